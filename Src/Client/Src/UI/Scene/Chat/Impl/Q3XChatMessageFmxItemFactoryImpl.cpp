#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageFmxItemFactoryImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListBoxItemFactoryAlive.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XClipboardHelper.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace chat_message_rows_detail {

constexpr const char* kMineStyle = "my_chat_listboxitemstyle";
constexpr const char* kReceivedStyle = "chat_listboxitemstyle";
std::optional<ui::AlphaColor> RowColor(ui::StyledControl* AItem, const char* AName) {
  if (auto* rect = AItem->findStyleResource<ui::Rectangle>(AName)) return rect->fillColor();
  return std::nullopt;
}

// The time text of a row's first message, owned by the row.
class TChatRowTime : public ui::Object {
 public:
  explicit TChatRowTime(ui::Object* AOwner) : ui::Object(AOwner) {}
  std::string Text;
};

Ptr<IQ3XChatMessage> MessageOf(const ui::Object* AObject) {
  return Query<IQ3XChatMessage>(TFmxObjectHelper::GetIntf(AObject));
}

int64_t WholeSecondsBetween(TDateTime A, TDateTime B) {
  const double ms = std::fabs(A.Value - B.Value) * 86400000.0;
  if (!std::isfinite(ms) || ms > 9.0e15) return INT64_MAX;
  return static_cast<int64_t>(std::llround(ms)) / 1000;
}

}  // namespace chat_message_rows_detail

using namespace chat_message_rows_detail;

// ------------------------------------------------------------ the rows

TQ3XChatMessageFmxItemFactory::TQ3XChatMessageFmxItemFactory(Ptr<IQ3XHelpService> AHelpService)
    : FHelpService(std::move(AHelpService)) {}

TQ3XChatMessageFmxItemFactory::~TQ3XChatMessageFmxItemFactory() = default;

void TQ3XChatMessageFmxItemFactory::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FClickListener.reset();
  FMouseDownListener.reset();
}

const TQ3XChatMentionPatterns& TQ3XChatMessageFmxItemFactory::MentionsOf(const std::vector<std::string>& A) {
  if (!FMentions || FMentions->Nicknames() != A) FMentions = std::make_unique<TQ3XChatMentionPatterns>(A);
  return *FMentions;
}

void TQ3XChatMessageFmxItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                               const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                               bool AIsEnabled, int32_t AInsertIndex) {
  CreateItemEx(AListBox, AItemInfos, AListener, AIsEnabled, AInsertIndex, nullptr);
}

ui::ListBoxItem* TQ3XChatMessageFmxItemFactory::CreateChatItem(ui::ListBox* AListBox, bool AMine) {
  auto* item = new TListBoxItemFactoryAlive(AListBox, IQ3XFmxSceneItemFactoryPtr(this));
  item->setSize({std::max(1.f, AListBox ? AListBox->width() : 1.f), cChatRowBaseHeight});
  item->setStyleLookup(AMine ? kMineStyle : kReceivedStyle);
  if (AListBox) AListBox->addItem(item);
  return item;
}

void TQ3XChatMessageFmxItemFactory::CreateItemEx(
    ui::ListBox* AListBox, const IInterfacePtr& AItemInfos, const IQ3XFmxSceneItemClickListenerPtr& AListener,
    bool, int32_t, const Ptr<IQ3XFmxSceneItemMouseDownListener>& AMouseDownListener) {
  FClickListener = AListener;
  FMouseDownListener = AMouseDownListener;
  const Ptr<IQ3XChatMessage> message = Query<IQ3XChatMessage>(AItemInfos);
  Q3X_ASSERT(message, "cm");
  if (!AListBox) return;
  ui::ListBoxItem* item = nullptr;
  if (AListBox->count() >= 2) {
    ui::ListBoxItem* last = AListBox->item(AListBox->count() - 1);
    const Ptr<IQ3XChatMessage> previous = MessageOf(last);
    if (previous && previous->GetSenderNickName() == message->GetSenderNickName() &&
        WholeSecondsBetween(previous->GetTime(), message->GetTime()) <= cChatJoinSeconds) {
      const std::string before = previous->GetTextContent();
      // A row past the bound takes no more: the next message starts a row.
      if (before.size() <= cChatJoinedTextMaxBytes &&
          before.size() + 1 + message->GetTextContent().size() <= cChatJoinedTextMaxBytes) {
        message->SetTextContent(before + '\n' + message->GetTextContent());
        message->SetCloseToPrevMessage(true);
        item = last;
      }
    }
  }
  if (!item) item = CreateChatItem(AListBox, !message->IsReceived());
  TFmxObjectHelper::SetIntf(item, message);
  item->onApplyStyleLookup = [this](ui::Control* ASender) { ApplyMessageStyle(ASender); };
  // A joined row is drawn anew in place with the whole group.
  ApplyMessageStyle(item);
  ScrollToBottom(AListBox);
}

void TQ3XChatMessageFmxItemFactory::ApplyMessageStyle(ui::Control* ASender) {
  Q3X_ASSERT(ASender, "s");
  auto* item = dynamic_cast<ui::ListBoxItem*>(ASender);
  Q3X_ASSERT(item, "i");
  const Ptr<IQ3XChatMessage> message = MessageOf(item);
  Q3X_ASSERT(message, "cm");
  RenderMessageItem(item, message);
  UpdateItemHeight(item);
}

void TQ3XChatMessageFmxItemFactory::RenderMessageItem(ui::ListBoxItem* AItem,
                                                      const Ptr<IQ3XChatMessage>& AMessage) {
  const std::optional<ui::AlphaColor> link = RowColor(AItem, "link_color");
  const std::optional<ui::AlphaColor> text = RowColor(AItem, "text_color");
  const std::optional<ui::AlphaColor> mention = ui::StyleBook::activeStyle().brush("mention_color");
  const std::string linkCss = link ? ChatCssColor(*link) : std::string();
  const std::string textCss = text ? ChatCssColor(*text) : std::string("#ffffff");
  const std::string mentionCss = mention ? ChatCssColor(*mention) : std::string();

  if (auto* clipboard = AItem->findStyleResource<ui::Control>("clipboard")) {
    TFmxObjectHelper::SetIntf(clipboard, AMessage);
    clipboard->onClick = [](ui::Control* ASender) {
      if (const Ptr<IQ3XChatMessage> m = MessageOf(ASender))
        TQ3XClipboard::GetInstance()->SetText(m->GetTextContent());
    };
    clipboard->setVisible(false);
  }

  auto* panel = AItem->findStyleResource<ui::HtmlLabel>("HtmlMessage");
  if (panel) {
    panel->styles() = {ChatMessageCss(linkCss, textCss, mentionCss)};
    panel->stylesChanged();
    bool cut = false;
    const std::string shown = ChatShownText(AMessage->GetTextContent(), cut);
    if (cut)
      LogHook()->LogWarning(this, "A chat message of %d bytes is shown cut to %d bytes",
                            {int32_t(std::min<size_t>(AMessage->GetTextContent().size(), INT32_MAX)),
                             int32_t(cChatShownTextMaxBytes)});
    panel->setHtml(ChatBreakLongRuns(BuildChatMessageHtml(shown, MentionsOf(AMessage->GetAttendees()))));
    panel->setSelectable(true);
    panel->onMouseDown = [this](ui::Control* ASender, ui::MouseButton AButton, ui::ShiftState,
                                ui::PointF APoint) {
      HtmlMouseDown(dynamic_cast<ui::HtmlLabel*>(ASender), AButton, APoint);
    };
    TFmxObjectHelper::SetIntf(panel, AMessage);
    if (const std::optional<ui::AlphaColor> background = RowColor(AItem, "background_htpanel"))
      if (auto* backdrop = AItem->findStyleResource<ui::Rectangle>("HtmlBackground"))
        backdrop->setFillColor(*background);
  }

  // A joined row keeps the time of its first message, also when its look
  // is built anew (a theme switch).
  TChatRowTime* first = nullptr;
  for (ui::Object* o : AItem->components())
    if ((first = dynamic_cast<TChatRowTime*>(o))) break;
  if (!AMessage->CloseToPrevMessage()) {
    if (!first) first = new TChatRowTime(AItem);
    first->Text = FormatDateTime(GetRSText("RSTimeFormat"), AMessage->GetTime());
  }
  if (first) AItem->stylesData["Date"] = first->Text;

  if (auto* sender = AItem->findStyleResource<ui::Label>("SenderName")) {
    sender->setText(AMessage->GetSenderNickName());
    double width = 0;
    if (TQ3XStylesHelper* styles = GlobalStylesHelper())
      width = styles->GetControlWidth(sender, 14, ui::fsBold);
    if (width <= 0) width = ui::GetTextWidth(*sender, AMessage->GetSenderNickName());
    sender->setWidth(static_cast<float>(width) + 12);
  }
}

void TQ3XChatMessageFmxItemFactory::HtmlMouseDown(ui::HtmlLabel* APanel, ui::MouseButton AButton,
                                                  ui::PointF APoint) {
  if (!APanel || AButton != ui::MouseButton::Right) return;
  const Ptr<IQ3XChatMessage> message = MessageOf(APanel);
  if (!message) return;
  message->SetSelectedTextContent(APanel->selectedText());
  const ui::PointF absolute = APanel->localToAbsolute(APoint);
  DispatchItemMouseDown(FMouseDownListener, APanel, 0, absolute.x, absolute.y);
}

void TQ3XChatMessageFmxItemFactory::LinkClicked(const std::string& AHref) {
  if (AHref.empty()) return;
  if (!IsChatLinkUrl(AHref)) {
    LogHook()->LogWarning(this, "A chat link that is no web address was not opened");
    return;
  }
  const Ptr<IQ3XHelpService> help = FHelpService ? FHelpService : MakeAs<IQ3XHelpService, TQ3XHelpService>();
  help->OpenURL(AHref);
}

void TQ3XChatMessageFmxItemFactory::UpdateItemHeight(ui::ListBoxItem* AItem) {
  auto* panel = AItem->findStyleResource<ui::HtmlLabel>("HtmlMessage");
  if (!panel) {
    AItem->setHeight(cChatRowBaseHeight);
    return;
  }
  panel->onLinkClick = [this](ui::HtmlLabel*, const std::string& AHref) { LinkClicked(AHref); };
  panel->onMouseWheel = [list = AItem->listBox()](ui::Control*, ui::ShiftState, int ADelta, bool& AHandled) {
    if (!list) return;
    list->setBarValue(std::clamp(list->barValue() - static_cast<float>(ADelta), 0.f, list->barMaximum()));
    AHandled = true;
  };
  float width = panel->width();
  if (width <= 1) width = std::max(1.f, AItem->width() - 20);
  AItem->setHeight(std::ceil(panel->contentHeight(width)) + cChatRowBaseHeight);
}

void TQ3XChatMessageFmxItemFactory::UpdateItem(ui::ListBox* AListBox, int32_t AIndex,
                                               const IInterfacePtr& AItemInfos,
                                               const IQ3XFmxSceneItemClickListenerPtr&, bool AIsEnabled) {
  const Ptr<IQ3XChatMessage> message = Query<IQ3XChatMessage>(AItemInfos);
  Q3X_ASSERT(message, "cm");
  if (!AListBox || AIndex < 0 || AIndex >= AListBox->count()) return;
  ui::ListBoxItem* item = AListBox->item(AIndex);
  item->setEnabled(AIsEnabled);
  TFmxObjectHelper::SetIntf(item, message);
  item->needStyleLookup();
  item->applyStyleLookup();
}

std::string TQ3XChatMessageFmxItemFactory::CreateHtmlItem(const IInterfacePtr&, const Ptr<ICrossElement>&,
                                                          const std::string&, bool, TCrossProcParamList&) {
  return scene_item_factories::NotImplementedHtml;
}

void TQ3XChatMessageFmxItemFactory::CreateTooMuchItem(ui::ListBox* AListBox) {
  if (!AListBox) return;
  ui::ListBoxItem* item = CreateChatItem(AListBox, false);
  const auto message =
      MakeAs<IQ3XChatMessage, TQ3XChatMessage>(GetRSText("RSTooMuchItems"), "", TDateTime(0.0), true);
  TFmxObjectHelper::SetIntf(item, message);
  item->onApplyStyleLookup = [this](ui::Control* ASender) { ApplyMessageStyle(ASender); };
  item->needStyleLookup();
  item->applyStyleLookup();
  ScrollToBottom(AListBox);
}

void TQ3XChatMessageFmxItemFactory::RemoveAndFinalizeItem(ui::ListBoxItem* AItem) {
  RemoveAndFinalizeListItem(AItem);
}

}  // namespace q3x
