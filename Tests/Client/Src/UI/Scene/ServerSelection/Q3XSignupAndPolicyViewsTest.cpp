// The sign-up form's password rules and what it hands its controller, and
// the privacy policy's style sheet, on real windows under Xvfb.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XGdprPolicySceneImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XSignupViewImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"
#include "Support/Q3XXSession.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::signup_policy_views_test {

namespace drv = ui::test;

TEST(PasswordRulesTest, EachRuleIsMarkedByTheUnicodeCategories) {
  const TQ3XPasswordRules all{4, true, true, true, true};
  struct TCase {
    const char* Password;
    bool Length, Lower, Upper, Digit, Special;
  } cases[] = {
      {"abc", false, true, false, false, false},
      {"Abc1!", true, true, true, true, true},
      // An accented letter is a letter, not a special character.
      {"\xC3\xA9", false, true, false, false, false},
      {" ", false, false, false, false, true},
      {"A1 ", false, false, true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Password);
    const TQ3XPasswordMarks m = MarkPassword(c.Password, all);
    EXPECT_EQ(m.MinimumSize, c.Length);
    EXPECT_EQ(m.OneLowercase, c.Lower);
    EXPECT_EQ(m.OneUppercase, c.Upper);
    EXPECT_EQ(m.OneDigit, c.Digit);
    EXPECT_EQ(m.OneSpecialChar, c.Special);
  }
  // A rule the server does not ask for is never marked met.
  const TQ3XPasswordMarks none = MarkPassword("Abc1!", TQ3XPasswordRules{});
  EXPECT_TRUE(none.MinimumSize);
  EXPECT_FALSE(none.OneLowercase || none.OneUppercase || none.OneDigit || none.OneSpecialChar);
  // A character beyond the basic plane counts two, as the server counts.
  EXPECT_TRUE(MarkPassword("\xF0\x9F\x98\x80\xF0\x9F\x98\x80", all).MinimumSize);
}

TEST(PasswordRulesTest, ThePanelGoesBesideTheFieldOrAboveItWhenThereIsNoRoom) {
  const ui::PointF beside = PasswordPanelPlace({400, 100, 368, 44}, 300, 120);
  EXPECT_FLOAT_EQ(beside.x, 84);
  EXPECT_FLOAT_EQ(beside.y, 62);
  const ui::PointF above = PasswordPanelPlace({200, 100, 368, 44}, 300, 120);
  EXPECT_FLOAT_EQ(above.x, 252);
  EXPECT_FLOAT_EQ(above.y, -36);
}

TEST(GdprPolicyCssTest, TheSheetIsOneRunWithoutSeparators) {
  EXPECT_EQ(GdprPolicyCss("#112233", "Red", "#445566", "Cantarell"),
            "body {color: #112233;background-color: white;font-family: \"Cantarell\";font-size: 11;"
            "text-align: justify;}h1 {font-size: 12; margin: 12px auto 0 px;}a:link {color: Red}"
            "a:hover {color: #445566}");
  EXPECT_EQ(GdprPolicyCss("", "", "", "").find("font-family"), std::string::npos);
}

// The controller the sign-up view talks to: constraints given, the sign-up
// arguments kept.
class TFakeSignupController final : public TQ3XWeakInterfacedObject, public IQ3XSignupSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XSignupSceneController)
  explicit TFakeSignupController(Ptr<rest::ISignUpConstraintsDto> AConstraints)
      : FConstraints(std::move(AConstraints)) {}
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return "signupScene"; }
  Ptr<rest::ISignUpConstraintsDto> GetConstraints() override { return FConstraints; }
  void Signup(const std::string& AEmail, const std::string& AFirstname, const std::string& ALastname,
              const TQ3XSecureString& APassword) override {
    Sent = {AEmail, AFirstname, ALastname, static_cast<std::string>(APassword)};
  }
  void ShowSelectServer() override {}
  void OpenLogin() override {}
  void OpenPrivacyURL() override {}
  void OpenGdprPolicy() override {}
  void OpenSupport() override {}
  std::vector<std::string> Sent;

 private:
  Ptr<rest::ISignUpConstraintsDto> FConstraints;
};

Ptr<rest::ISignUpConstraintsDto> Constraints(int AMinimumSize, bool ADigit) {
  auto password = MakeAs<rest::ISignUpPasswordConstraintsDto, rest::TSignUpPasswordConstraintsDto>();
  password->SetminimumSize(TValue(AMinimumSize));
  password->SetoneDigitRequired(TValue(ADigit));
  auto c = MakeAs<rest::ISignUpConstraintsDto, rest::TSignUpConstraintsDto>();
  c->Setpassword(password);
  return c;
}

class SignupAndPolicyViewsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
    FForm = std::make_unique<ui::Form>();
  }
  void Show(ui::Control* AView, int AWidth) {
    AView->setParent(FForm.get());
    AView->setAlign(ui::Align::Client);
    FForm->setBounds(0, 0, AWidth, 760);
    FForm->show();
    ASSERT_TRUE(drv::WaitFrame(*FForm));
  }
  TStringsModule FStrings;
  std::unique_ptr<ui::Form> FForm;
};

TEST_F(SignupAndPolicyViewsTest, TheFormSendsTrimmedNamesALowerCasedMailAndThePasswordAsTyped) {
  auto* view = TInterfacedFrame::Create<TQ3XSignupFmxSceneView>(MakeAs<IQ3XOSTools, TQ3XOSTools>(), nullptr);
  Ptr<IQ3XSignupView> keep(view);
  auto controller = Make<TFakeSignupController>(Constraints(4, true));
  view->SetController(Ptr<IQ3XSignupSceneController>(controller));
  Show(view, 1000);
  view->ChangeSceneState(assInput);
  drv::Find<ui::Edit>(*view, "firstnameEdit")->setText(" Ann ");
  drv::Find<ui::Edit>(*view, "lastnameEdit")->setText("Lee\t");
  drv::Find<ui::Edit>(*view, "emailEdit")->setText(" Ann.Lee@Example.ORG ");
  drv::Find<ui::Edit>(*view, "passwordEdit")->setText("Abc1! ");
  drv::Find<ui::Control>(*view, "SignupBtn")->onClick(nullptr);
  EXPECT_EQ(controller->Sent, (std::vector<std::string>{"ann.lee@example.org", "Ann", "Lee", "Abc1! "}));
  view->Finalize();
}

TEST_F(SignupAndPolicyViewsTest, TheRulesPanelHoldsALineForEachRuleAndGoesAboveTheFieldWhenNarrow) {
  struct TCase {
    int MinimumSize;
    bool Digit;
    float Height;
  } cases[] = {{8, true, 120}, {0, false, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Height);
    auto* view =
        TInterfacedFrame::Create<TQ3XSignupFmxSceneView>(MakeAs<IQ3XOSTools, TQ3XOSTools>(), nullptr);
    Ptr<IQ3XSignupView> keep(view);
    auto controller = Make<TFakeSignupController>(Constraints(c.MinimumSize, c.Digit));
    view->SetController(Ptr<IQ3XSignupSceneController>(controller));
    // Narrow: no room left of the field.
    Show(view, 420);
    view->ChangeSceneState(assInput);
    drv::Pump(50);
    view->PasswordEdit()->setText("abc1");
    view->PasswordFocused(true);
    ASSERT_NE(view->PasswordPopup(), nullptr);
    EXPECT_FLOAT_EQ(view->PasswordPopup()->height(), c.Height);
    if (c.Height > 0) {
      EXPECT_EQ(view->RuleLine(0)->styleName(), "floatingpopup_item_off_style") << "4 characters of 8";
      EXPECT_EQ(view->RuleLine(3)->styleName(), "floatingpopup_item_on_style");
      EXPECT_EQ(view->RuleLine(1), nullptr);
      const ui::RectF field = view->PasswordEdit()->absoluteRect();
      const ui::RectF panel = view->PasswordPopup()->absoluteRect();
      EXPECT_LT(panel.bottom(), field.y + 1) << "above the field";
      EXPECT_NEAR(panel.right(), field.right() - 16, 1);
      drv::Pump(50);
      EXPECT_TRUE(drv::SaveShot(*FForm, "signup-rules-above-the-field"));
    }
    view->PasswordFocused(false);
    EXPECT_FALSE(view->PasswordPopup()->visible());
    view->Finalize();
    view->setParent(nullptr);
  }
}

TEST_F(SignupAndPolicyViewsTest, EachRestyleOfThePolicyAddsOneSheetInTheNewColours) {
  auto help = MakeAs<IQ3XHelpService, TQ3XHelpService>();
  auto* view = TInterfacedFrame::Create<TQ3XGdprPolicyFmxSceneView>(true, help);
  Ptr<IQ3XGdprPolicyView> keep(view);
  Show(view, 1000);
  const int before = view->PolicyPanel()->userStyleSheetCount();
  ASSERT_GE(before, 1);
  const std::string saved = ui::DefaultStyleText();
  ui::StyleBook book;
  std::string error;
  ASSERT_TRUE(book.loadFromText(saved +
                                    "\nobject Brush\n  StyleName = 'body_color'\n  Color = xFF123456\nend\n"
                                    "object Brush\n  StyleName = 'link_color'\n  Color = xFFFFFFFF\nend\n",
                                &error))
      << error;
  ui::StyleBook::switchTo(book);
  EXPECT_EQ(view->PolicyPanel()->userStyleSheetCount(), before + 1);
  const std::string& last = view->PolicyPanel()->userStyleSheets().back();
  EXPECT_NE(last.find("body {color: #123456;"), std::string::npos) << last;
  EXPECT_NE(last.find("a:link {color: White}"), std::string::npos) << last;
  ui::StyleBook plain;
  plain.loadFromText(saved);
  ui::StyleBook::switchTo(plain);
  EXPECT_EQ(view->PolicyPanel()->userStyleSheetCount(), before + 2) << "the list grows at each restyle";
  view->Finalize();
}

}  // namespace q3x::signup_policy_views_test
