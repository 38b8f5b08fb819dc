// The sign-up form's checks (the order of the messages, the address
// pattern with its step limit, the server's password rules) and the
// activation scenes' texts, which carry a typed address inside markup.
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Signup/Impl/Q3XSignupSceneControllerImpl.h"
#include "Client/Src/UI/Scene/WaitingForUserActivation/Impl/Q3XWaitingForUserActivationImpl.h"
#include "Client/Src/UI/Scene/WaitingForUserActivationRetro/Impl/Q3XWaitingForUserActivationRetroImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XXSession.h"
#include "WebServices/impl/RESTQCLImpl.h"
#include "WebServices/impl/RESTUserRegistrationImpl.h"

namespace q3x::signup_checks_test {

// Builds the server rules the checks run against: a password of at least 8 units, a firstname of
// at most 3, and the character rules switched by the arguments. ALower defaults to false, so the
// table rows that don't pass it run without the lowercase rule.
Ptr<rest::ISignUpConstraintsDto> Constraints(bool AUpper, bool ASpecial, bool ALower = false) {
  auto password = MakeAs<rest::ISignUpPasswordConstraintsDto, rest::TSignUpPasswordConstraintsDto>();
  password->SetminimumSize(TValue(8));
  password->SetoneUppercaseRequired(TValue(AUpper));
  password->SetoneSpecialCharacterRequired(TValue(ASpecial));
  password->SetoneLowercaseRequired(TValue(ALower));
  auto first = MakeAs<rest::ISignUpFirstnameConstraintsDto, rest::TSignUpFirstnameConstraintsDto>();
  // Small enough to probe both sides of the limit with short names: "Ann" fits exactly and "Anne"
  // is one over.
  first->SetmaxLength(TValue(3));
  auto c = MakeAs<rest::ISignUpConstraintsDto, rest::TSignUpConstraintsDto>();
  c->Setpassword(password);
  c->Setfirstname(first);
  return c;
}

// Shared base for tests that compare message texts. The strings module must exist and the language
// must be English before any check runs, because the expectations are the English sentences.
class SignupChecksTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no check runs without its strings.
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
  }
  TStringsModule FStrings;
};

// Each row gives the inputs and the one message expected. Where a row has several faults, the
// message shows which check runs first: with both email and firstname empty, only the email is
// named. The lastname is fixed to "Lee" in the loop and gets its own check after the table.
TEST_F(SignupChecksTest, TheFirstFailingCheckGivesItsMessage) {
  struct TCase {
    const char* Email;
    const char* First;
    const char* Password;
    // Passed to Constraints() for this row, so the same password can fail under one set of rules
    // and pass under another, as "abcdefg!" does.
    bool Upper, Special;
    const char* Message;  // "" passes
  } cases[] = {
      // Only the first of several empty fields is named.
      {"", "", "Abcdefg!", true, true, "You must enter your email."},
      {"a@b.co", "", "Abcdefg!", true, true, "You must enter your firstname."},
      {"a@b.co", "Ann", "", true, true, "You must enter your password."},
      // The address pattern.
      {"a@b", "Ann", "Abcdefg!", true, true, "Invalid email address."},
      {"a@b.c1", "Ann", "Abcdefg!", true, true, "Invalid email address."},
      {"a@b.c", "Ann", "Abcdefg!", true, true, "Invalid email address."},
      {".a@b.co", "Ann", "Abcdefg!", true, true, "Invalid email address."},
      {"a@b.co\n", "Ann", "Abcdefg!", true, true, "Invalid email address."},
      {"Ann <a@b.co>", "Ann", "Abcdefg!", true, true, ""},
      {"\"a b\"@x.io", "Ann", "Abcdefg!", true, true, ""},
      {"a@[192.168.0.1]", "Ann", "Abcdefg!", true, true, ""},
      {"Ann <a@b.co", "Ann", "Abcdefg!", true, true, "Invalid email address."},
      // The name's maximum, in UTF-16 units: one emoji counts two.
      {"a@b.co", "Anne", "Abcdefg!", true, true, "Firstname must be at most 3 characters."},
      {"a@b.co", "A\xF0\x9F\x98\x80", "Abcdefg!", true, true, ""},
      {"a@b.co", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "Abcdefg!", true, true,
       "Firstname must be at most 3 characters."},
      // The password's minimum is the limit in the message; an emoji counts two.
      {"a@b.co", "Ann", "Abcdef!", true, true, "Password must be at least 8 characters."},
      {"a@b.co", "Ann", "Abcde!\xF0\x9F\x98\x80", true, true, ""},
      // Each rule applies only when the server asks for it; a space is a
      // special character.
      {"a@b.co", "Ann", "abcdefg!", true, true, "Password must contain at least one uppercase letter."},
      {"a@b.co", "Ann", "abcdefg!", false, true, ""},
      {"a@b.co", "Ann", "Abcdefgh", true, true, "Password must contain at least one special character."},
      {"a@b.co", "Ann", "Abcd efg", true, true, ""},
  };
  for (const TCase& c : cases) {
    // Names the failing row in the output, since all rows share one EXPECT_EQ.
    SCOPED_TRACE(std::string(c.Email) + " / " + c.First + " / " + c.Password);
    EXPECT_EQ(SignupFieldsError(c.Email, c.First, "Lee", TQ3XSecureString(std::string(c.Password)),
                                Constraints(c.Upper, c.Special)),
              c.Message);
  }
  // A null constraints pointer is allowed and doesn't switch off the required-field checks: the
  // empty lastname is still reported.
  EXPECT_EQ(SignupFieldsError("a@b.co", "Ann", "", TQ3XSecureString(std::string("x")), nullptr),
            "You must enter your lastname.");
  // Without constraints no length or character rule is checked.
  EXPECT_EQ(SignupFieldsError("a@b.co", "Anne-Marie", "Lee", TQ3XSecureString(std::string("x")), nullptr),
            "");
  // Eight units long, so the minimum is met and only the lowercase rule, the one rule switched on
  // here, can fail.
  EXPECT_EQ(SignupFieldsError("a@b.co", "Ann", "Lee", TQ3XSecureString(std::string("ABCDEFG!")),
                              Constraints(false, false, true)),
            "Password must contain at least one lowercase letter.");
}

// Guards the address check against inputs that make a backtracking pattern explode. It must finish
// on them and still accept a long address that is plainly valid.
TEST_F(SignupChecksTest, AnAdversarialLocalPartEndsAtTheStepLimit) {
  // Atoms and blanks the display-name branch and the local part both try:
  // without a limit the backtracking grows without bound.
  std::string local;
  while (local.size() < 1024) local += "a ";
  // The first text has no domain, and the second ends in a top-level part with a digit, which the
  // pattern refuses. The third is 1024 plain letters before a good domain, so a limit set too low
  // would show up as a wrong refusal.
  for (const std::string& text : {local + "@", local + "!@b.c1", std::string(1024, 'a') + "@b.co"}) {
    const bool jit = IsValidSignupEmail(text);
    // Both ways of running the pattern must agree, or an address could be accepted by one and
    // refused by the other.
    EXPECT_EQ(jit, IsValidSignupEmailInterpreted(text));
    // The expected answer is read off the text itself: of the three, only the last ends in
    // "@b.co".
    EXPECT_EQ(jit, text.ends_with("@b.co"));
  }
}

TEST_F(SignupChecksTest, ATypedAddressStaysTextInTheActivationSentences) {
  const std::string header = ActivationHeaderHtml("Sent to %s. Enter it.", "a<i>@x.io");
  EXPECT_EQ(header, "Sent to <b>a&lt;i&gt;@x.io</b>. Enter it.");
  // The conversion to Pango markup must leave the entities escaped. Decoding them would turn the
  // typed <i> into a tag.
  EXPECT_EQ(ui::HtmlToPangoMarkup(header), "Sent to <b>a&lt;i&gt;@x.io</b>. Enter it.");
  // With no %s in the sentence the address is dropped and the text comes back unchanged.
  EXPECT_EQ(ActivationHeaderHtml("No placeholder", "a@b.co"), "No placeholder");
  // The double quote is escaped as well as the angle brackets.
  EXPECT_EQ(
      RetroHeaderHtml("At %s.", "x\"<a href=y>@z.io"),
      "<font size=\"14\"><font color=\"#2F374B\">At <b>x&quot;&lt;a href=y&gt;@z.io</b>.</font></font>");
  // The footer closes the text colour before the address and gives the address a colour of its
  // own, so the words after it stand only in the outer size tag.
  EXPECT_EQ(RetroFooterHtml("Contact %s now.", "s<b>@v.io"),
            "<font size=\"14\"><font color=\"#2F374B\">Contact </font><font color=\"#ED7121\">s&lt;b&gt;@v.io"
            "</font> now.</font>");
}

// Decides whether a pushed message concerns the user who is waiting. The channel must match
// exactly, including case and trailing blanks, while the address may differ in ASCII case.
TEST(UserActivationMessageTest, OnlyTheExactChannelAndTheAddressInAnyAsciiCaseCount) {
  const IInterfacePtr mine(
      TQ3XJSonUserActivationResult::Deserialize(R"({"email":"New.User@Vexlo.INVALID"})"));
  struct TCase {
    // Held as a plain interface so the table can also carry a payload of another type and a null
    // one; both must give false, not a crash.
    IInterfacePtr Payload;
    const char* Channel;
    bool Continues;
  } cases[] = {
      {mine, "UserActivation", true},
      {mine, "useractivation", false},
      {mine, "UserActivation ", false},
      {IInterfacePtr(TQ3XJSonUserActivationResult::Deserialize(R"({"email":"other@vexlo.invalid"})")),
       "UserActivation", false},
      {IInterfacePtr(Make<TQ3XBoolean>(true)), "UserActivation", false},
      {nullptr, "UserActivation", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Channel);
    EXPECT_EQ(IsUserActivationFor(c.Payload, c.Channel, "new.user@vexlo.invalid"), c.Continues);
  }
  // Only ASCII letters fold.
  const IInterfacePtr accented(TQ3XJSonUserActivationResult::Deserialize(R"({"email":"\u00c9@x.io"})"));
  // The payload holds a capital E acute (bytes C3 89) and the argument the small one (C3 A9). A
  // Unicode-aware fold would make them equal, so this pins the ASCII-only comparison.
  EXPECT_FALSE(IsUserActivationFor(accented, "UserActivation", "\xC3\xA9@x.io"));
}

namespace drv = ui::test;

// The controller the code view talks to: what it was asked, in order.
class TFakeActivationController final : public TQ3XWeakInterfacedObject,
                                        public IQ3XWaitingForUserActivationSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XWaitingForUserActivationSceneController)
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return "waitingForUserActivationScene"; }
  void SupportButtonClickAction() override { Calls.push_back("support"); }
  // Joins the arguments with single blanks, so a test can compare code, captcha and the remember
  // flag as one string, such as "otp 123456 XY remember".
  void ValidateOtp(const std::string& AOtp, const std::string& ACaptcha, bool ARememberMe) override {
    Calls.push_back("otp " + AOtp + " " + ACaptcha + (ARememberMe ? " remember" : ""));
  }
  void ValidateSignup(const std::string& AOtp) override { Calls.push_back("signup " + AOtp); }
  void RequestOtp() override { Calls.push_back("request"); }
  void RefreshCaptcha() override { Calls.push_back("refresh"); }
  Ptr<IQ3XWaitingForUserActivationSceneInfos> GetSceneInfos() override { return nullptr; }
  std::vector<std::string> Calls;
};

// Runs the code view in a real, focused window with the recording controller behind it, so tests
// drive it through keys and clicks and then read Calls.
class ActivationViewTest : public SignupChecksTest {
 protected:
  // The order matters: the GTK session and the app come before any widget, and the strings are
  // loaded before the view is created.
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    SignupChecksTest::SetUp();
    FForm = std::make_unique<ui::Form>();
    FView = TInterfacedFrame::Create<TQ3XWaitingForUserActivationFmxSceneView>();
    // Holds a reference for the whole test, while FView is a raw pointer used for the concrete
    // type's methods.
    FKeep = Ptr<IQ3XWaitingForUserActivationView>(FView);
    FController = Make<TFakeActivationController>();
    FView->SetController(Ptr<IQ3XWaitingForUserActivationSceneController>(FController));
    FView->setParent(FForm.get());
    FView->setAlign(ui::Align::Client);
    FForm->setBounds(0, 0, 700, 900);
    FForm->show();
    // TypeCode() and drv::Key() send key input, which needs the form to have the focus.
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  }
  // Also runs when SetUp() stopped early, hence the null test. The view is finalized while its
  // parent form still exists.
  void TearDown() override {
    if (FView) FView->Finalize();
    FForm.reset();
  }
  template <class T>
  T* Named(const std::string& AName) {
    return drv::Find<T>(*FView, AName);
  }
  // Replaces the field's content by typing, so the text passes through the field's own key
  // handling. The first pump lets the focus change settle before the keys arrive, the second lets
  // them take effect before the caller looks.
  void TypeCode(const std::string& AText) {
    auto* edit = Named<ui::Edit>("EditOtp");
    edit->setText("");
    edit->setFocus();
    drv::Pump(50);
    drv::Type(AText);
    drv::Pump(50);
  }
  std::unique_ptr<ui::Form> FForm;
  TQ3XWaitingForUserActivationFmxSceneView* FView = nullptr;
  Ptr<IQ3XWaitingForUserActivationView> FKeep;
  Ptr<TFakeActivationController> FController;
};

TEST_F(ActivationViewTest, TheCodeFieldTakesDigitsOnlyAndOkWaitsForTheServersLength) {
  FView->SetTOTPLength(6);
  FView->SetMode(smSignup);
  auto* ok = Named<ui::Button>("OKButton");
  EXPECT_EQ(Named<ui::Edit>("EditOtp")->maxLength(), 6);
  TypeCode("12a3-4");
  // The letter and the dash are dropped, leaving four of the six digits, so OK stays disabled.
  EXPECT_EQ(Named<ui::Edit>("EditOtp")->text(), "1234");
  EXPECT_FALSE(ok->enabled());
  TypeCode("123456");
  EXPECT_TRUE(ok->enabled());
  // Enter sends a code of any length; the remember-me row is the sign-in's.
  TypeCode("12");
  drv::Key(GDK_KEY_Return);
  drv::Pump(50);
  // Exactly one call: completing six digits earlier enabled OK but sent nothing by itself. In
  // smSignup the code goes to ValidateSignup().
  EXPECT_EQ(FController->Calls, std::vector<std::string>{"signup 12"});
  EXPECT_FALSE(Named<ui::Control>("RememberMeLayout")->visible());
  FView->SetMode(smLogin);
  EXPECT_TRUE(Named<ui::Control>("RememberMeLayout")->visible());
}

TEST_F(ActivationViewTest, TheCaptchaShowsWithAPictureAndItsRefreshOnlyThen) {
  FView->SetTOTPLength(6);
  FView->SetMode(smLogin);
  FView->SetCaptchaBmp(nullptr);
  EXPECT_FALSE(Named<ui::Control>("CaptchaLayout")->visible());
  // A click on the hidden captcha's refresh button must not reach the controller.
  Named<ui::Button>("RefreshCaptchaBtn")->doClick();
  EXPECT_TRUE(FController->Calls.empty());
  ui::Bitmap picture;
  picture.width = 40;
  picture.height = 20;
  picture.pixels.assign(40 * 20, 0xFF336699);
  // Stale text that the new picture must clear, since an answer belongs to the picture it was
  // typed for.
  Named<ui::Edit>("CaptchaEdit")->setText("old");
  FView->SetCaptchaBmp(&picture);
  EXPECT_TRUE(Named<ui::Control>("CaptchaLayout")->visible());
  EXPECT_EQ(Named<ui::Edit>("CaptchaEdit")->text(), "");
  // Lets the layout run, so that the positions compared below are current.
  drv::Pump(50);
  // The captcha stands between the code field and OK.
  EXPECT_GT(Named<ui::Control>("CaptchaLayout")->position().y, Named<ui::Control>("EditOtp")->position().y);
  EXPECT_LT(Named<ui::Control>("CaptchaLayout")->position().y, Named<ui::Control>("OKButton")->position().y);
  Named<ui::Button>("RefreshCaptchaBtn")->doClick();
  TypeCode("123456");
  Named<ui::Edit>("CaptchaEdit")->setText(" XY ");
  Named<ui::Button>("OKButton")->doClick();
  // The blanks around " XY " are trimmed before sending. The test never touches the remember-me
  // box, so its presence here shows it starts ticked. A single "refresh" also confirms that the
  // earlier click on the hidden button was ignored.
  EXPECT_EQ(FController->Calls, (std::vector<std::string>{"refresh", "otp 123456 XY remember"}));
  // A message shows the error area and gives OK back; a notice hides it.
  FView->SetErrorMessage("Invalid code");
  EXPECT_TRUE(Named<ui::Control>("bottomLayout")->visible());
  EXPECT_TRUE(Named<ui::Button>("OKButton")->enabled());
  FView->ShowCodeSent();
  EXPECT_FALSE(Named<ui::Control>("bottomLayout")->visible());
  EXPECT_TRUE(Named<ui::Control>("CodeSentPanel")->visible());
}

// Follows a typed address through the view: an empty one hides the header, and one with markup
// characters is escaped in html() yet reads as typed in text().
TEST_F(ActivationViewTest, TheHeaderShowsTheTypedAddressBoldAsText) {
  FView->SetSignupEmail("");
  EXPECT_FALSE(Named<ui::Control>("HtLabelHeader")->visible());
  FView->SetSignupEmail("a<i>@x.io");
  auto* header = Named<ui::HtmlLabel>("HtLabelHeader");
  EXPECT_TRUE(header->visible());
  EXPECT_NE(header->html().find("<b>a&lt;i&gt;@x.io</b>"), std::string::npos) << header->html();
  EXPECT_NE(header->text().find("a<i>@x.io"), std::string::npos) << header->text();
  // Gives the window time to draw before the screenshot is taken.
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "activation-header-typed-address"));
}

}  // namespace q3x::signup_checks_test
