/*
 * Builds list box rows from conversation entries in two stages. CreateItem picks the row style
 * from the read flag and registers a callback; the callback, ApplyConversationStyle, later finds
 * the entry through the row, fills the texts and wires the click. UpdateItem only swaps the entry
 * and restyles. The rows share one click listener, held by the factory rather than by the row.
 */
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XFmxSceneConversationItemFactoryImpl.h"

#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XLang.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

TQ3XFmxSceneConversationItemFactory::TQ3XFmxSceneConversationItemFactory(
    const Ptr<IQ3XStringUtils>& AStringUtils) {
  Q3X_ASSERT(AStringUtils != nullptr, "s");
  FStringUtils = AStringUtils;
}

void TQ3XFmxSceneConversationItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                     const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                     bool AIsEnabled, int32_t) {
  // Replaces the listener for earlier rows too, since their click handlers read this field when
  // clicked.
  FClickListener = AListener;
  const auto entry = Query<IQ3XConversationMessageInfos>(AItemInfos);
  Q3X_ASSERT(entry != nullptr, "cm");
  // The row gets its texts in the callback and not here, because they go into the style's data.
  scene_item_factories::AddFactoryItem(
      AListBox, IQ3XFmxSceneItemFactoryPtr(this), kConversationItemHeight,
      entry->GetIsRead() ? kConversationItemStyle : kUnreadConversationItemStyle, AIsEnabled, AItemInfos,
      [this](ui::Control* ASender) { ApplyConversationStyle(ASender); });
}

void TQ3XFmxSceneConversationItemFactory::UpdateItem(ui::ListBox* AListBox, int32_t AIndex,
                                                     const IInterfacePtr& AItemInfos,
                                                     const IQ3XFmxSceneItemClickListenerPtr&,
                                                     bool AIsEnabled) {
  Q3X_ASSERT(Supports<IQ3XConversationMessageInfos>(AItemInfos), "cm");
  // The listener passed to UpdateItem is ignored; clicks keep going to the one from the last
  // CreateItem.
  scene_item_factories::RestyleItem(AListBox, AIndex, AIsEnabled, AItemInfos);
}

void TQ3XFmxSceneConversationItemFactory::FillTexts(ui::ListBoxItem* AItem, const std::string& ATitle,
                                                    const std::string& AMessage, TDateTime ADate) {
  AItem->stylesData["UsersName"] = FStringUtils->TruncText(ATitle, kConversationTitleLength, "...");
  // Labels of the view layer show an "&" as typed: no accelerator marks.
  AItem->stylesData["Message"] = FStringUtils->TruncText(AMessage, kConversationMessageLength, "...");
  AItem->stylesData["DateTime"] = FormatDateTime(GetRSText("RSDateTimeFormat"), ADate);
}

void TQ3XFmxSceneConversationItemFactory::ApplyConversationStyle(ui::Control* ASender) {
  Q3X_ASSERT(ASender != nullptr, "s");
  auto* item = dynamic_cast<ui::ListBoxItem*>(ASender);
  Q3X_ASSERT(item != nullptr, "i");
  const auto entry = Query<IQ3XConversationMessageInfos>(TFmxObjectHelper::GetIntf(item));
  Q3X_ASSERT(entry != nullptr, "cm");
  // A disabled row takes no mouse hits.
  item->setHitTest(item->enabled());
  const std::string name = entry->GetConversationName();
  // An unnamed conversation is titled with its participants: name "" and users "Ann, Bob" give
  // "Ann, Bob".
  FillTexts(item, name.empty() ? entry->GetUsersName() : name, entry->GetMessage(), entry->GetDate());
  if (auto* background = dynamic_cast<ui::Panel*>(FindStyledControl(item, "Background"))) {
    // The click hands on the panel, not the row, so the panel must carry the entry itself.
    TFmxObjectHelper::SetIntf(background, entry);
    background->onClick = [this](ui::Control* AClicked) {
      // The enabled state is tested again at click time, as it may have changed since styling.
      if (FClickListener && AClicked && AClicked->enabled())
        DispatchItemClick(FClickListener, AClicked, ClickedControlBackground);
    };
  }
}

void TQ3XFmxSceneConversationItemFactory::CreateTooMuchItem(ui::ListBox* AListBox) {
  // The row has no entry, so no style callback is given: ApplyConversationStyle would fail its
  // "cm" assertion. The texts are set directly below, and no click handler is attached.
  ui::ListBoxItem* item = scene_item_factories::AddFactoryItem(
      AListBox, IQ3XFmxSceneItemFactoryPtr(this), kConversationItemHeight, kConversationItemStyle, true,
      nullptr, nullptr);
  FillTexts(item, GetRSText("RSTooMuchItems"), "", TDateTime(0));
}

}  // namespace q3x
