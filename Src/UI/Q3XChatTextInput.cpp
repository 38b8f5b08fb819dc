#include "UI/Q3XChatTextInput.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <string_view>

#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace chat_input_detail {

// White space at both ends: what makes a text look empty (the send button).
bool IsWhiteSpaceChar(gunichar c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0) return true;
  const GUnicodeType type = g_unichar_type(c);
  return type == G_UNICODE_SPACE_SEPARATOR || type == G_UNICODE_LINE_SEPARATOR ||
         type == G_UNICODE_PARAGRAPH_SEPARATOR;
}

bool IsBlankAfterWhiteSpaceTrim(const std::string& AText) {
  for (const char* p = AText.c_str(); *p; p = g_utf8_next_char(p))
    if (!IsWhiteSpaceChar(g_utf8_get_char(p))) return false;
  return true;
}

// What may stand before an "@" that starts a mention.
bool StartsMention(gunichar c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

int32_t CodePointCount(const std::string& AText) {
  return static_cast<int32_t>(g_utf8_strlen(AText.c_str(), static_cast<gssize>(AText.size())));
}

gunichar CodePointAt(const std::string& AText, int32_t AIndex) {
  return g_utf8_get_char(g_utf8_offset_to_pointer(AText.c_str(), AIndex));
}

std::string FromCodePoint(const std::string& AText, int32_t AIndex) {
  return std::string(g_utf8_offset_to_pointer(AText.c_str(), AIndex));
}

}  // namespace chat_input_detail

TQ3XChatTextInput::TQ3XChatTextInput(ui::Object* AOwner, EQ3XChatTextInputKind AInputKind)
    : ui::StyledControl(AOwner) {
  const std::string prefix = AInputKind == EQ3XChatTextInputKind::publicChat ? "dark_" : "";
  const bool publicChat = AInputKind == EQ3XChatTextInputKind::publicChat;

  FSendButton = new ui::Button(this);
  FSendButton->setParent(this);
  FSendButton->setAlign(ui::Align::MostRight);
  FSendButton->setWidth(44);
  FSendButton->setStyleName("send_buttonstyle");
  FSendButton->setMargins({0, 0, 0, 0});
  FSendButton->onClick = [this](ui::Control*) { SendButtonClick(); };

  FSendFileButton = new ui::Button(this);
  FSendFileButton->setParent(this);
  FSendFileButton->setAlign(ui::Align::Right);
  FSendFileButton->setWidth(16);
  FSendFileButton->setStyleName("sendfile_buttonstyle");
  FSendFileButton->setMargins({8, 0, 16, 0});
  FSendFileButton->onClick = [this](ui::Control*) {
    if (OnSendFile) OnSendFile(this);
  };
  FSendFileButton->setVisible(publicChat);

  FEmojiButton = new ui::Button(this);
  FEmojiButton->setParent(this);
  FEmojiButton->setAlign(ui::Align::Right);
  FEmojiButton->setWidth(24);
  FEmojiButton->setStyleName("emoji_buttonstyle");
  FEmojiButton->setMargins({8, 0, 16, 0});
  FEmojiButton->onClick = [this](ui::Control*) {
    if (OnShowEmoji) OnShowEmoji(this);
  };
  FEmojiButton->setVisible(publicChat);

  FEdit = new ui::Memo(this);
  FEdit->setParent(this);
  FEdit->setShowScrollBars(false);
  FEdit->setStyleName(prefix + "chat_memostyle");
  FEdit->setMargins({0, 8, 0, 0});
  FEdit->onChangeTracking = [this](ui::Control*) { EditChangeTracking(); };
  FEdit->onKeyDown = [this](ui::Control*, uint16_t& k, char32_t& c, ui::ShiftState s) {
    EditKeyDown(k, c, s);
  };
  FEdit->setWordWrap(true);
  FEdit->setAlign(ui::Align::Client);
  FEdit->onEnter = [this](ui::Control*) { EditEnter(); };
  FEdit->onExit = [this](ui::Control*) { EditExit(); };
  FEdit->setMaxLength(MaxTextLength);

  FPlaceHolder = new ui::Label(this);
  FPlaceHolder->setParent(this);
  FPlaceHolder->setStyleName("placeholder_labelstyle");
  FPlaceHolder->setMargins({0, -2, 0, 0});
  FPlaceHolder->setAlign(ui::Align::Client);

  setStyleLookup(prefix + "chat_Panelstyle");
  setPadding({12, 4, 4, 4});
  // Focusing the panel focuses the text input.
  impl().focusWidget = Glib::wrap(static_cast<GtkWidget*>(FEdit->textWidget()));

  EditChangeTracking();
}

TQ3XChatTextInput::~TQ3XChatTextInput() {
  FEdit->setText(std::string());
  // The input outlives this part of the panel (children go last) and may
  // still lose the focus on its way out.
  FEdit->onChangeTracking = nullptr;
  FEdit->onKeyDown = nullptr;
  FEdit->onEnter = nullptr;
  FEdit->onExit = nullptr;
}

std::string TQ3XChatTextInput::Text() const { return FEdit->text(); }
void TQ3XChatTextInput::SetText(const std::string& AText) { FEdit->setText(AText); }
std::string TQ3XChatTextInput::PlaceHolderText() const { return FPlaceHolder->text(); }
void TQ3XChatTextInput::SetPlaceHolderText(const std::string& AText) { FPlaceHolder->setText(AText); }

void TQ3XChatTextInput::Clear() { FEdit->setText(std::string()); }

void TQ3XChatTextInput::SetFocus() {
  if (!FEdit->visible()) FEdit->setVisible(true);
  FEdit->setFocus();
}

void TQ3XChatTextInput::MoveCaretToTheEnd() {
  FEdit->setCaretPosition({std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()});
}

void TQ3XChatTextInput::SetFocusOnActivate() {
  if (!FEdit->visible()) FEdit->setVisible(true);
  FEdit->setAlign(ui::Align::None);
  FEdit->setWidth(0);
  FEdit->setAlign(ui::Align::Client);
  if (TQ3XStylesHelper* helper = GlobalStylesHelper()) helper->SetFocusOnActivate(FEdit);
}

bool TQ3XChatTextInput::IsFocused() const { return FEdit->isFocused(); }

void TQ3XChatTextInput::EditChangeTracking() {
  using namespace chat_input_detail;
  const std::string text = FEdit->text();
  const int32_t length = CodePointCount(text);
  FPlaceHolder->setVisible(text.empty());
  FSendButton->setEnabled(!IsBlankAfterWhiteSpaceTrim(text));
  // Only the end of the text is looked at: an "@" typed in the middle
  // starts nothing.
  if (length > 0 && CodePointAt(text, length - 1) == '@' && FMentionPos < 0 &&
      (length == 1 || StartsMention(CodePointAt(text, length - 2)))) {
    FMentionPos = length - 1;
    if (FOnMention.Open) FOnMention.Open();
  } else if (length - 1 < FMentionPos) {
    FMentionPos = NoMention;
    if (FOnMention.Close) FOnMention.Close();
  }
  if (FOnMention.Filter && FMentionPos >= 0) FOnMention.Filter(FromCodePoint(text, FMentionPos + 1));
}

void TQ3XChatTextInput::EditKeyDown(uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState AShift) {
  using namespace ui::vk;
  if (AKey == Return || AKey == Escape || AKey == Up || AKey == Down) {
    if (FOnMention.KeyDown && FOnMention.KeyDown(AKey)) {
      AKey = 0;
      AKeyChar = 0;
      return;
    }
  }
  if (AKey == Return && !(AShift & ui::ssShift)) {
    AKey = 0;
    AKeyChar = 0;
    SendButtonClick();
  }
}

void TQ3XChatTextInput::SendButtonClick() {
  if (!TrimBlanks(FEdit->text()).empty()) {
    if (OnSend) OnSend(this);
    Clear();
  }
  FEdit->setFocus();
}

void TQ3XChatTextInput::SwitchFocusEffect(bool AOn) {
  TQ3XStylesHelper* helper = GlobalStylesHelper();
  if (!helper) return;
  if (auto* glow = dynamic_cast<ui::DrawnControl*>(helper->GetChild(this, "focusEffect")))
    glow->setFocusEffect(AOn);
}

void TQ3XChatTextInput::EditEnter() { SwitchFocusEffect(true); }
void TQ3XChatTextInput::EditExit() { SwitchFocusEffect(false); }

}  // namespace q3x
