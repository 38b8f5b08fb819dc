// The chat entry bar on a private X server, typed into through XTest: the
// mention events, when Enter sends, the send button's state, the length
// limit, the buttons of each kind and Unicode input.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XChatTextInput.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::chat_text_input_test {

namespace drv = ui::test;

// What the host saw, in order: "open", "close", "filter:<text>", "key:<n>",
// "send:<text>".
class ChatTextInputTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    // GTK's own input method, whose Ctrl+Shift+U enters a character by its code.
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(80, 80, 420, 160);
  }
  void TearDown() override {
    ui::Form::HideAll();
    FForm.reset();
  }
  TQ3XChatTextInput* NewInput(EQ3XChatTextInputKind AKind) {
    auto* input = new TQ3XChatTextInput(FForm.get(), AKind);
    input->setParent(FForm.get());
    input->setBounds({10, 10, 400, 60});
    input->SetPlaceHolderText("Write a message");
    auto* events = input->OnMention();
    events->Open = [this] { Seen.push_back("open"); };
    events->Close = [this] { Seen.push_back("close"); };
    events->Filter = [this](const std::string& AText) { Seen.push_back("filter:" + AText); };
    input->OnSend = [this, input](ui::Control* ASender) {
      EXPECT_EQ(ASender, input);
      Seen.push_back("send:" + input->Text());
    };
    return input;
  }
  // Shows the form with the input focused.
  void Focus(TQ3XChatTextInput* AInput) {
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    AInput->setFocus();  // the panel's focus goes to the text input
    ASSERT_TRUE(drv::PumpUntil([&] { return AInput->IsFocused(); }));
  }
  static bool TextBecomes(TQ3XChatTextInput* AInput, const std::string& AText) {
    return drv::PumpUntil([&] { return AInput->Text() == AText; });
  }
  std::vector<std::string> Take() { return std::exchange(Seen, {}); }
  std::unique_ptr<ui::Form> FForm;
  std::vector<std::string> Seen;
};

TEST_F(ChatTextInputTest, AnAtAtTheEndAfterABlankOpensAMentionThatFiltersUntilItsAtGoes) {
  TQ3XChatTextInput* input = NewInput(EQ3XChatTextInputKind::publicChat);
  EXPECT_EQ(input->MentionPos(), TQ3XChatTextInput::NoMention);
  Focus(input);
  drv::Type("hi @");
  ASSERT_TRUE(TextBecomes(input, "hi @"));
  EXPECT_EQ(input->MentionPos(), 3);
  EXPECT_EQ(Take(), (std::vector<std::string>{"open", "filter:"}));
  drv::Type("jo");
  ASSERT_TRUE(TextBecomes(input, "hi @jo"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"filter:j", "filter:jo"}));
  for (int i = 0; i < 3; ++i) drv::Key(GDK_KEY_BackSpace);
  ASSERT_TRUE(TextBecomes(input, "hi "));
  EXPECT_EQ(Take(), (std::vector<std::string>{"filter:j", "filter:", "close"}));
  EXPECT_EQ(input->MentionPos(), TQ3XChatTextInput::NoMention);
  drv::SaveShot(*FForm, "chat-input-mention");

  // Only the end of the text counts, and only after a blank or at the start.
  struct TCase {
    const char* Text;
    int32_t MentionPos;
  } cases[] = {{"@", 0}, {"a@", TQ3XChatTextInput::NoMention}, {"x\n@", 2}, {"\xC3\xA9t\xC3\xA9 @", 4}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    input->Clear();
    input->SetMentionPos(TQ3XChatTextInput::NoMention);
    Take();
    input->SetText(c.Text);
    EXPECT_EQ(input->MentionPos(), c.MentionPos);
    EXPECT_EQ(!Take().empty(), c.MentionPos >= 0);
  }
  // An "@" typed in the middle of a text opens nothing.
  input->SetText("see  now");
  input->SetMentionPos(TQ3XChatTextInput::NoMention);
  input->Edit()->setCaretPosition({0, 4});
  Take();
  drv::Type("@");
  ASSERT_TRUE(TextBecomes(input, "see @ now"));
  EXPECT_TRUE(Take().empty());
}

TEST_F(ChatTextInputTest, EnterSendsATextThatIsNotBlankAndTheInputKeepsTheFocus) {
  TQ3XChatTextInput* input = NewInput(EQ3XChatTextInputKind::privateChat);
  EXPECT_FALSE(input->SendButton()->enabled());
  Focus(input);
  drv::Type("  ");
  drv::Key(GDK_KEY_Return, ui::ssShift);
  drv::Type(" ");
  ASSERT_TRUE(TextBecomes(input, "  \n "));
  EXPECT_FALSE(input->SendButton()->enabled());
  drv::Key(GDK_KEY_Return);
  // The keys come in order: once the next one is in, the Enter was handled.
  drv::Type("x");
  ASSERT_TRUE(TextBecomes(input, "  \n x"));
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(input->IsFocused());

  input->Clear();
  drv::Type("hello");
  drv::Key(GDK_KEY_Return, ui::ssShift);
  drv::Type("you");
  ASSERT_TRUE(TextBecomes(input, "hello\nyou"));
  EXPECT_TRUE(input->SendButton()->enabled());
  drv::SaveShot(*FForm, "chat-input-two-lines");
  drv::Key(GDK_KEY_Return);
  ASSERT_TRUE(TextBecomes(input, ""));
  EXPECT_EQ(Take(), (std::vector<std::string>{"send:hello\nyou"}));
  EXPECT_TRUE(input->IsFocused());
  EXPECT_FALSE(input->SendButton()->enabled());

  // The three blank rules differ: a no-break space is white space (the
  // button stays off) but above code 32 (Enter sends it); a control
  // character is not white space (the button is on) but below 32 (nothing
  // is sent).
  input->SetText("\xC2\xA0");
  EXPECT_FALSE(input->SendButton()->enabled());
  drv::Key(GDK_KEY_Return);
  ASSERT_TRUE(TextBecomes(input, ""));
  EXPECT_EQ(Take(), (std::vector<std::string>{"send:\xC2\xA0"}));
  input->SetText("\x01");
  EXPECT_TRUE(input->SendButton()->enabled());
  drv::Key(GDK_KEY_Return);
  input->MoveCaretToTheEnd();
  drv::Type("x");
  ASSERT_TRUE(TextBecomes(input, "\x01x"));
  EXPECT_TRUE(Take().empty());
}

TEST_F(ChatTextInputTest, AnOpenMentionListTakesItsKeysBeforeTheInput) {
  TQ3XChatTextInput* input = NewInput(EQ3XChatTextInputKind::publicChat);
  bool consume = true;
  input->OnMention()->KeyDown = [&](uint16_t AKey) {
    Seen.push_back("key:" + std::to_string(AKey));
    return consume;
  };
  Focus(input);
  drv::Type("@bo");
  ASSERT_TRUE(TextBecomes(input, "@bo"));
  Take();
  for (uint32_t key : {GDK_KEY_Up, GDK_KEY_Down, GDK_KEY_Return, GDK_KEY_Escape}) drv::Key(key);
  ASSERT_TRUE(drv::PumpUntil([&] { return Seen.size() >= 4; }));
  EXPECT_EQ(Take(), (std::vector<std::string>{"key:38", "key:40", "key:13", "key:27"}));
  EXPECT_EQ(input->Text(), "@bo");
  // Declined: Enter sends as usual; other keys are not asked about.
  consume = false;
  drv::Type("b");
  drv::Key(GDK_KEY_Return);
  ASSERT_TRUE(TextBecomes(input, ""));
  EXPECT_EQ(Take(), (std::vector<std::string>{"filter:bob", "key:13", "send:@bob", "close"}));
}

TEST_F(ChatTextInputTest, LimitKindsAndUnicodeInput) {
  TQ3XChatTextInput* input = NewInput(EQ3XChatTextInputKind::publicChat);
  EXPECT_TRUE(input->SendFileButton()->visible());
  EXPECT_TRUE(input->EmojiButton()->visible());
  EXPECT_EQ(input->styleLookup(), "dark_chat_Panelstyle");
  EXPECT_EQ(input->Edit()->styleName(), "dark_chat_memostyle");
  TQ3XChatTextInput* conversation = NewInput(EQ3XChatTextInputKind::privateChat);
  conversation->setBounds({10, 80, 400, 60});
  EXPECT_FALSE(conversation->SendFileButton()->visible());
  EXPECT_FALSE(conversation->EmojiButton()->visible());
  EXPECT_EQ(conversation->styleLookup(), "chat_Panelstyle");
  EXPECT_EQ(conversation->SendButton()->styleName(), "send_buttonstyle");
  EXPECT_EQ(conversation->SendButton()->width(), 44);
  int files = 0, emojis = 0;
  input->OnSendFile = [&](ui::Control*) { ++files; };
  input->OnShowEmoji = [&](ui::Control*) { ++emojis; };
  Focus(input);
  drv::SaveShot(*FForm, "chat-input-kinds");
  drv::Click(*input->SendFileButton());
  drv::Click(*input->EmojiButton());
  ASSERT_TRUE(drv::PumpUntil([&] { return files == 1 && emojis == 1; }));

  // Ctrl+Shift+U, the code, then a space: the input method's Unicode entry.
  input->SetFocus();
  ASSERT_TRUE(drv::PumpUntil([&] { return input->IsFocused(); }));
  drv::Key(GDK_KEY_u, ui::ssCtrl | ui::ssShift);
  drv::Type("2603");
  drv::Key(GDK_KEY_space);
  ASSERT_TRUE(TextBecomes(input, "\xE2\x98\x83")) << input->Text();
  drv::SaveShot(*FForm, "chat-input-snowman");

  // The 5001st character is refused (counted in characters, not bytes).
  input->SetText(std::string(4999, 'a') + "\xE2\x98\x83");
  input->MoveCaretToTheEnd();
  drv::Type("z");
  // A Backspace after it: once the snowman is gone, the "z" was handled
  // (and refused).
  drv::Key(GDK_KEY_BackSpace);
  ASSERT_TRUE(TextBecomes(input, std::string(4999, 'a'))) << input->Text().substr(4990);
}

TEST_F(ChatTextInputTest, TheStylesGlowShowsWhileTheInputHasTheFocus) {
  ui::StyleBook book;
  std::string error;
  ASSERT_TRUE(book.loadFromText(std::string(ui::DefaultStyleText()) + R"STYLE(
object Panel
  StyleName = 'chat_Panelstyle'
  object RoundRect
    StyleName = 'focusEffect'
    Align = Client
  end
end
)STYLE",
                                &error))
      << error;
  // The test's template comes after the default one: a later template of
  // the same name wins. A second book's CSS classes can make GLib outgrow
  // its first quark table, which it drops on purpose.
  test::ExpectWebEngineQuarkBlock();
  ui::StyleBook::switchTo(book);
  TQ3XChatTextInput* input = NewInput(EQ3XChatTextInputKind::privateChat);
  auto* other = new ui::Edit(FForm.get());
  other->setParent(FForm.get());
  other->setBounds({10, 100, 100, 24});
  auto* glow = input->findStyleResource<ui::DrawnControl>("focusEffect");
  ASSERT_NE(glow, nullptr);
  EXPECT_FALSE(glow->focusEffect());
  Focus(input);
  EXPECT_TRUE(glow->focusEffect());
  other->setFocus();
  ASSERT_TRUE(drv::PumpUntil([&] { return other->isFocused(); }));
  EXPECT_FALSE(glow->focusEffect());
  ui::StyleBook plain;
  plain.loadFromText(ui::DefaultStyleText());
  ui::StyleBook::switchTo(plain);
}

}  // namespace q3x::chat_text_input_test
