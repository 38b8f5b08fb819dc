#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageFmxItemFactoryImpl.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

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
// What stands after a text cut for showing.
constexpr const char* kCutMarker = " [\xE2\x80\xA6]";

struct TCodeDeleter {
  void operator()(pcre2_code* c) const noexcept { pcre2_code_free(c); }
};
using TCode = std::unique_ptr<pcre2_code, TCodeDeleter>;

// Case-blind, "^" and "$" at every line; \s and \w are ASCII as in the
// patterns' own definition.
TCode Compile(const std::string& APattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  return TCode(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern.data()), APattern.size(),
                             PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error,
                             &offset, nullptr));
}

// Replaces, from the last match to the first, group 1 of each match (the
// whole match when the pattern has no group) by AFormat with the group's
// text in place of "%s".
std::string ReplaceMatches(const std::string& AText, const pcre2_code* ACode, const std::string& ABefore,
                           const std::string& AAfter) {
  if (!ACode) return AText;
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(ACode, nullptr);
  if (!md) return AText;
  uint32_t groups = 0;
  pcre2_pattern_info(ACode, PCRE2_INFO_CAPTURECOUNT, &groups);
  const int use = groups >= 1 ? 1 : 0;
  std::vector<std::pair<size_t, size_t>> spans;
  size_t start = 0;
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(AText.data());
  while (start <= AText.size()) {
    const int rc = pcre2_match(ACode, subject, AText.size(), start, 0, md, nullptr);
    if (rc < 0) break;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    if (ov[2 * use] != PCRE2_UNSET) spans.emplace_back(ov[2 * use], ov[2 * use + 1]);
    // An empty match moves on by one character.
    size_t next = ov[1];
    if (next == ov[0]) {
      next = ov[0] + 1;
      while (next < AText.size() && (static_cast<unsigned char>(AText[next]) & 0xC0) == 0x80) ++next;
    }
    start = next;
  }
  pcre2_match_data_free(md);
  if (spans.empty()) return AText;
  std::string out;
  out.reserve(AText.size() + spans.size() * (ABefore.size() + AAfter.size()));
  size_t at = 0;
  for (const auto& [b, e] : spans) {
    out.append(AText, at, b - at);
    out += ABefore;
    out.append(AText, b, e - b);
    out += AAfter;
    at = e;
  }
  out.append(AText, at);
  return out;
}

// Every character but ASCII letters, digits and "_" stands for itself
// behind a backslash; bytes of other characters go as they are.
std::string EscapeRegex(const std::string& AText) {
  std::string out;
  for (char c : AText) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && !std::isalnum(u) && c != '_') out += '\\';
    out += c;
  }
  return out;
}

const pcre2_code* LinkPattern() {
  // Only web addresses: the scheme must start a word, so "xhttp://" is no
  // link, and "file://" or "javascript:" stay text.
  static const TCode code = Compile("\\bhttps?://\\S+");
  return code.get();
}

std::string HtmlEncode(const std::string& AText) {
  std::string out;
  out.reserve(AText.size() + AText.size() / 8);
  for (char c : AText) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void ReplaceAll(std::string& AText, const std::string& AFrom, const std::string& ATo) {
  std::string out;
  out.reserve(AText.size());
  size_t at = 0;
  for (size_t hit = AText.find(AFrom); hit != std::string::npos; hit = AText.find(AFrom, at)) {
    out.append(AText, at, hit - at);
    out += ATo;
    at = hit + AFrom.size();
  }
  out.append(AText, at);
  AText = std::move(out);
}

std::optional<ui::AlphaColor> RowColor(ui::StyledControl* AItem, const char* AName) {
  if (auto* rect = AItem->findStyleResource<ui::Rectangle>(AName)) return rect->fillColor();
  return std::nullopt;
}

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

// ------------------------------------------------------------ the texts

struct TQ3XChatMentionPatterns::Impl {
  std::vector<TCode> codes;
};

TQ3XChatMentionPatterns::TQ3XChatMentionPatterns(std::vector<std::string> ANicknames)
    : FNicknames(std::move(ANicknames)), FImpl(std::make_unique<Impl>()) {
  FImpl->codes.reserve(FNicknames.size());
  for (const std::string& nick : FNicknames)
    FImpl->codes.push_back(Compile("(?:^|\\s)(@" + EscapeRegex(nick) + ")(?=$|\\s)"));
}

TQ3XChatMentionPatterns::~TQ3XChatMentionPatterns() = default;

std::string TQ3XChatMentionPatterns::Mark(const std::string& AText) const {
  std::string text = AText;
  // A text without "@" mentions nobody: the patterns need not run.
  if (text.find('@') == std::string::npos) return text;
  for (const TCode& code : FImpl->codes) text = ReplaceMatches(text, code.get(), "<span class=\"mention\">", "</span>");
  return text;
}

std::string BuildChatMessageHtml(const std::string& AText, const TQ3XChatMentionPatterns& AMentions) {
  std::string text = HtmlEncode(AText);
  // The link's text is its address: an encoded character stays encoded in
  // both.
  {
    std::string linked;
    const pcre2_code* code = LinkPattern();
    pcre2_match_data* md = code ? pcre2_match_data_create_from_pattern(code, nullptr) : nullptr;
    size_t at = 0, start = 0;
    while (md && start < text.size()) {
      if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0, md, nullptr) < 0)
        break;
      const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
      const std::string url = text.substr(ov[0], ov[1] - ov[0]);
      linked.append(text, at, ov[0] - at);
      linked += "<a href=\"" + url + "\">" + url + "</a>";
      at = ov[1];
      start = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
    }
    if (md) pcre2_match_data_free(md);
    linked.append(text, std::min(at, text.size()));
    text = std::move(linked);
  }
  text = AMentions.Mark(text);
  text = "<html><body><div class=\"msg\">" + text + "</div></body></html>";
  ReplaceAll(text, "\r\n", "<br/>");
  ReplaceAll(text, "\n", "<br/>");
  return text;
}

std::string BuildChatMessageHtml(const std::string& AText, const std::vector<std::string>& AAttendees) {
  const TQ3XChatMentionPatterns mentions(AAttendees);
  return BuildChatMessageHtml(AText, mentions);
}

std::string ChatMessageCss(const std::string& ALinkColor, const std::string& ATextColor,
                           const std::string& AMentionColor) {
  return Format(
      "a {  color: %s;  text-decoration: none;}.msg {  color: %s;  font-family: Tahoma, Arial, Helvetica, "
      "sans-serif;  word-wrap: break-word;  white-space: pre-wrap;  padding: 3px;}.mention {  padding: 2px;  "
      "background: %s;  border-radius: 5px;  line-height: 1.5;}",
      ALinkColor, ATextColor, AMentionColor);
}

std::string ChatCssColor(ui::AlphaColor AColor) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%08X", AColor);
  std::string text = buf;
  if (text.starts_with("#FF")) text.replace(0, 3, "#");
  return text;
}

std::string ChatShownText(const std::string& AText, bool& ACut) {
  ACut = AText.size() > cChatShownTextMaxBytes;
  if (!ACut) return AText;
  size_t end = cChatShownTextMaxBytes;
  while (end > 0 && (static_cast<unsigned char>(AText[end]) & 0xC0) == 0x80) --end;
  return AText.substr(0, end) + kCutMarker;
}

bool IsChatLinkUrl(const std::string& AUrl) {
  const std::string lower = AsciiLowerCopy(AUrl.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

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

void TQ3XChatMessageFmxItemFactory::CreateItemEx(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                 const IQ3XFmxSceneItemClickListenerPtr& AListener, bool,
                                                 int32_t,
                                                 const Ptr<IQ3XFmxSceneItemMouseDownListener>& AMouseDownListener) {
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
  // A joined row is drawn anew with the whole group.
  item->needStyleLookup();
  item->applyStyleLookup();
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

void TQ3XChatMessageFmxItemFactory::RenderMessageItem(ui::ListBoxItem* AItem, const Ptr<IQ3XChatMessage>& AMessage) {
  const std::optional<ui::AlphaColor> link = RowColor(AItem, "link_color");
  const std::optional<ui::AlphaColor> text = RowColor(AItem, "text_color");
  const std::optional<ui::AlphaColor> mention = ui::StyleBook::activeStyle().brush("mention_color");
  const std::string linkCss = link ? ChatCssColor(*link) : std::string();
  const std::string textCss = text ? ChatCssColor(*text) : std::string("#ffffff");
  const std::string mentionCss = mention ? ChatCssColor(*mention) : std::string();

  if (auto* clipboard = AItem->findStyleResource<ui::Control>("clipboard")) {
    TFmxObjectHelper::SetIntf(clipboard, AMessage);
    clipboard->onClick = [](ui::Control* ASender) {
      if (const Ptr<IQ3XChatMessage> m = MessageOf(ASender)) TQ3XClipboard::GetInstance()->SetText(m->GetTextContent());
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
    panel->setHtml(BuildChatMessageHtml(shown, MentionsOf(AMessage->GetAttendees())));
    panel->setSelectable(true);
    panel->onMouseDown = [this](ui::Control* ASender, ui::MouseButton AButton, ui::ShiftState, ui::PointF APoint) {
      HtmlMouseDown(dynamic_cast<ui::HtmlLabel*>(ASender), AButton, APoint);
    };
    TFmxObjectHelper::SetIntf(panel, AMessage);
    if (const std::optional<ui::AlphaColor> background = RowColor(AItem, "background_htpanel"))
      if (auto* backdrop = AItem->findStyleResource<ui::Rectangle>("HtmlBackground"))
        backdrop->setFillColor(*background);
  }

  if (!AMessage->CloseToPrevMessage())
    AItem->stylesData["Date"] = FormatDateTime(GetRSText("RSTimeFormat"), AMessage->GetTime());

  if (auto* sender = AItem->findStyleResource<ui::Label>("SenderName")) {
    sender->setText(AMessage->GetSenderNickName());
    double width = 0;
    if (TQ3XStylesHelper* styles = GlobalStylesHelper()) width = styles->GetControlWidth(sender, 14, ui::fsBold);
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

void TQ3XChatMessageFmxItemFactory::UpdateItem(ui::ListBox* AListBox, int32_t AIndex, const IInterfacePtr& AItemInfos,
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
  const auto message = MakeAs<IQ3XChatMessage, TQ3XChatMessage>(GetRSText("RSTooMuchItems"), "", TDateTime(0.0), true);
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
