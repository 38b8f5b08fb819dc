/*
 * Turns conversation messages into list entries in two forms: HTML markup filled from a template,
 * and styled items of a list box. Both choose the left or right variant through IsOwnMessage and
 * write the date with MessageDateText. List items get their texts and click handler in
 * ApplyMessageStyle, which is passed along as a callback when the item is created. One click
 * listener is shared by the whole factory and dropped in Finalize.
 */
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XFmxSceneMessageItemFactoryImpl.h"

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"

namespace q3x {

namespace message_item_factory_detail {

// The element AId of the template, searched in the template's document.
std::string TemplateInnerHtml(const Ptr<ICrossElement>& ATemplate, const std::string& AId) {
  if (!ATemplate) return {};
  const Ptr<ICrossElement> element = ATemplate->getElementById(AId);
  return element ? element->getInnerHTML() : std::string();
}

}  // namespace message_item_factory_detail

using namespace message_item_factory_detail;

std::string MessageDateText(TDateTime ADate) {
  return FormatDateTime(GetRSText("RSDateFormat"), ADate) + " " +
         FormatDateTime(GetRSText("RSTimeFormat"), ADate);
}

TQ3XFmxSceneMessageItemFactory::TQ3XFmxSceneMessageItemFactory(std::string ACurrentUserEmail)
    : FCurrentUserEmail(std::move(ACurrentUserEmail)) {}

bool TQ3XFmxSceneMessageItemFactory::IsOwnMessage(const IQ3XConversationMessageInfosPtr& AMessage) const {
  // The comparison ignores ASCII case, so "Ann" and "ANN" are the same sender. A null message
  // counts as not the user's own.
  return AMessage && AsciiLowerCopy(FCurrentUserEmail) == AsciiLowerCopy(AMessage->GetSenderEmail());
}

std::string TQ3XFmxSceneMessageItemFactory::CreateHtmlItem(const IInterfacePtr& AItemInfos,
                                                           const Ptr<ICrossElement>& AHtmlItemTemplate,
                                                           const std::string& ABaseClassId, bool AIsEnabled,
                                                           TCrossProcParamList& AProcParamList) {
  // The markup is looked up once and kept, so a different template passed later has no effect. An
  // element that was missing or empty is searched for again on the next call.
  if (FHtmlLeftItem.empty()) FHtmlLeftItem = TemplateInnerHtml(AHtmlItemTemplate, "leftItem");
  if (FHtmlRightItem.empty()) FHtmlRightItem = TemplateInnerHtml(AHtmlItemTemplate, "rightItem");
  const auto message = Query<IQ3XConversationMessageInfos>(AItemInfos);
  // An item of another kind gives an empty string, and no click listener is added for it.
  if (!message) return {};
  const std::string& markup = IsOwnMessage(message) ? FHtmlLeftItem : FHtmlRightItem;
  std::string result = "<div ";
  result += GetDisabledCssClass(AIsEnabled);
  result += ">";
  // Message text and sender name go through conversion and escaping first, so that characters such
  // as < in them are shown and not read as markup.
  result +=
      FillMessageTemplate(markup, MessageTextToHtml(message->GetMessage()),
                          MessageHtmlEscape(message->GetSenderName()), MessageDateText(message->GetDate()));
  result += "</div>";
  AProcParamList.push_back(CreateHtmlItemClickListener(ABaseClassId, AItemInfos, ClickedControlBackground));
  return result;
}

void TQ3XFmxSceneMessageItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                bool AIsEnabled, int32_t) {
  // The newest listener replaces the previous one for items created earlier too, because the
  // bubbles read this field when they are clicked.
  FClickListener = AListener;
  const auto message = Query<IQ3XConversationMessageInfos>(AItemInfos);
  Q3X_ASSERT(message != nullptr, "m");
  scene_item_factories::AddFactoryItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this), kMessageItemHeight,
                                       IsOwnMessage(message) ? kLeftMessageItemStyle : kRightMessageItemStyle,
                                       AIsEnabled, AItemInfos,
                                       [this](ui::Control* ASender) { ApplyMessageStyle(ASender); });
}

// The listener parameter is ignored and the one from CreateItem stays in use. Unlike CreateItem,
// no left or right style is passed on.
void TQ3XFmxSceneMessageItemFactory::UpdateItem(ui::ListBox* AListBox, int32_t AIndex,
                                                const IInterfacePtr& AItemInfos,
                                                const IQ3XFmxSceneItemClickListenerPtr&, bool AIsEnabled) {
  Q3X_ASSERT(Supports<IQ3XConversationMessageInfos>(AItemInfos), "m");
  scene_item_factories::RestyleItem(AListBox, AIndex, AIsEnabled, AItemInfos);
}

// The bubble belongs to the item's style and is looked up here, where it can be found. An item
// without a message or a style without a "Bubble" is left without a click handler.
void TQ3XFmxSceneMessageItemFactory::ApplyMessageStyle(ui::Control* ASender) {
  auto* item = dynamic_cast<ui::ListBoxItem*>(ASender);
  if (!item) return;
  const auto message = Query<IQ3XConversationMessageInfos>(TFmxObjectHelper::GetIntf(item));
  if (!message) return;
  item->stylesData["SenderName"] = message->GetSenderName();
  item->stylesData["Message"] = message->GetMessage();
  item->stylesData["Date"] = MessageDateText(message->GetDate());
  if (ui::Control* bubble = FindStyledControl(item, "Bubble")) {
    // The click handler passes on only the bubble, so the message is attached to it.
    TFmxObjectHelper::SetIntf(bubble, message);
    bubble->onClick = [this](ui::Control* AClicked) {
      if (FClickListener) DispatchItemClick(FClickListener, AClicked, ClickedControlBackground);
    };
  }
}

// This entry has no message and no style callback, so its texts are set directly: the notice takes
// the sender's place, and message and date stay blank.
void TQ3XFmxSceneMessageItemFactory::CreateTooMuchItem(ui::ListBox* AListBox) {
  ui::ListBoxItem* item =
      scene_item_factories::AddFactoryItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this), kMessageItemHeight,
                                           kRightMessageItemStyle, true, nullptr, nullptr);
  item->stylesData["SenderName"] = GetRSText("RSTooMuchItems");
  item->stylesData["Message"] = "";
  item->stylesData["Date"] = "";
}

void TQ3XFmxSceneMessageItemFactory::RemoveAndFinalizeItem(ui::ListBoxItem* AItem) {
  RemoveAndFinalizeListItem(AItem);
}

void TQ3XFmxSceneMessageItemFactory::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  // Bubbles still on screen test this field before dispatching, so clicks after this do nothing.
  FClickListener = nullptr;
}

}  // namespace q3x
