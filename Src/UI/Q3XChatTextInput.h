// The message entry bar of the chat screens: a styled panel holding a
// multi-line text input with a placeholder over it, a send button and, in
// the meeting chat, a send-file and an emoji button.
//
// Enter sends (Shift+Enter makes a new line) when the text is not blank;
// the send button is enabled exactly when the text is not blank. An "@"
// typed at the end of the text, as its first character or after a blank,
// starts a mention: the host is told when it starts, what is typed after
// the "@", and when the "@" is deleted; while a mention list is open the
// host may take Up, Down, Enter and Escape. Positions are character
// (code point) offsets into the text. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIStyledControl.h"

namespace q3x::ui {
class Memo;
}  // namespace q3x::ui

namespace q3x {

enum class EQ3XChatTextInputKind { privateChat, publicChat };

class TQ3XChatTextInput : public ui::StyledControl {
 public:
  // Each may be unset.
  struct TMentionEvents {
    // A mention has started.
    std::function<void()> Open;
    // The mention ended because its "@" was deleted.
    std::function<void()> Close;
    // The characters typed after the "@".
    std::function<void(const std::string& AFilter)> Filter;
    // True when the mention list consumed the key (a virtual key number).
    std::function<bool(uint16_t AKey)> KeyDown;
  };
  using PMentionEvents = TMentionEvents*;
  // MentionPos while no mention is in progress.
  static constexpr int32_t NoMention = std::numeric_limits<int32_t>::min();
  static constexpr int MaxTextLength = 5000;

  // The meeting chat uses publicChat (dark style, file and emoji buttons),
  // the conversation view privateChat.
  TQ3XChatTextInput(ui::Object* AOwner, EQ3XChatTextInputKind AInputKind);
  ~TQ3XChatTextInput() override;

  std::string Text() const;
  void SetText(const std::string& AText);
  std::string PlaceHolderText() const;
  void SetPlaceHolderText(const std::string& AText);

  // Removes all lines of the input.
  void Clear();
  // Shows the input when it is hidden and focuses it (a focus request on
  // the panel lands on the input too).
  void SetFocus();
  // Puts the caret at the end of the text.
  void MoveCaretToTheEnd();
  // Shows the input, lays it out anew and focuses it through the toolkit.
  void SetFocusOnActivate();
  bool IsFocused() const;

  // The handlers get the input; OnSend reads Text before the input clears.
  ui::NotifyHandler OnSend, OnSendFile, OnShowEmoji;
  // The host fills the mention closures in place.
  PMentionEvents OnMention() { return &FOnMention; }

  ui::Button* SendButton() const { return FSendButton; }
  ui::Button* SendFileButton() const { return FSendFileButton; }
  ui::Button* EmojiButton() const { return FEmojiButton; }
  ui::Memo* Edit() const { return FEdit; }
  // The character offset of the "@" of the mention in progress, or NoMention.
  int32_t MentionPos() const { return FMentionPos; }
  void SetMentionPos(int32_t AValue) { FMentionPos = AValue; }

 private:
  void EditChangeTracking();
  void EditKeyDown(uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState AShift);
  void SendButtonClick();
  void EditEnter();
  void EditExit();
  void SwitchFocusEffect(bool AOn);

  ui::Button* FSendFileButton = nullptr;
  ui::Button* FSendButton = nullptr;
  ui::Button* FEmojiButton = nullptr;
  ui::Memo* FEdit = nullptr;
  ui::Label* FPlaceHolder = nullptr;
  TMentionEvents FOnMention;
  int32_t FMentionPos = NoMention;
};

}  // namespace q3x
