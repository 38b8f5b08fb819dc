#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XSignupViewImpl.h"

#include <glib.h>

#include <string>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XSignInRules.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"

namespace q3x {

namespace {

bool IsLetterType(GUnicodeType AType) {
  return AType == G_UNICODE_LOWERCASE_LETTER || AType == G_UNICODE_UPPERCASE_LETTER ||
         AType == G_UNICODE_TITLECASE_LETTER || AType == G_UNICODE_MODIFIER_LETTER ||
         AType == G_UNICODE_OTHER_LETTER;
}

bool BoolOf(const TValue& AValue) { return !AValue.IsEmpty() && AValue.AsBoolean(); }

constexpr float kRuleLineHeight = 40;
constexpr float kPasswordPopupWidth = 300;

}  // namespace

TQ3XPasswordRules PasswordRulesOf(const Ptr<rest::ISignUpConstraintsDto>& AConstraints) {
  TQ3XPasswordRules r;
  Ptr<rest::ISignUpPasswordConstraintsDto> p = AConstraints ? AConstraints->Getpassword() : nullptr;
  if (!p) return r;
  r.MinimumSize = p->GetminimumSize().IsEmpty() ? 0 : p->GetminimumSize().AsInteger();
  r.OneLowercase = BoolOf(p->GetoneLowercaseRequired());
  r.OneUppercase = BoolOf(p->GetoneUppercaseRequired());
  r.OneDigit = BoolOf(p->GetoneDigitRequired());
  r.OneSpecialChar = BoolOf(p->GetoneSpecialCharacterRequired());
  return r;
}

TQ3XPasswordMarks MarkPassword(const std::string& APassword, const TQ3XPasswordRules& ARules) {
  TQ3XPasswordMarks m;
  gchar* valid = g_utf8_make_valid(APassword.data(), static_cast<gssize>(APassword.size()));
  int32_t units = 0;
  bool lower = false, upper = false, digit = false, special = false;
  for (const gchar* p = valid; *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    units += c > 0xFFFF ? 2 : 1;
    const GUnicodeType type = g_unichar_type(c);
    lower = lower || type == G_UNICODE_LOWERCASE_LETTER;
    upper = upper || type == G_UNICODE_UPPERCASE_LETTER;
    const bool isDigit = type == G_UNICODE_DECIMAL_NUMBER;
    digit = digit || isDigit;
    special = special || (!isDigit && !IsLetterType(type));
  }
  g_free(valid);
  m.MinimumSize = units >= ARules.MinimumSize;
  m.OneLowercase = ARules.OneLowercase && lower;
  m.OneUppercase = ARules.OneUppercase && upper;
  m.OneDigit = ARules.OneDigit && digit;
  m.OneSpecialChar = ARules.OneSpecialChar && special;
  return m;
}

ui::PointF PasswordPanelPlace(const ui::RectF& AField, float APanelWidth, float APanelHeight) {
  ui::PointF p{AField.x - 16 - APanelWidth, AField.y + AField.height / 2 - APanelHeight / 2};
  if (p.x < 0) p = {AField.x + AField.width - APanelWidth - 16, AField.y - 16 - APanelHeight};
  return p;
}

TQ3XSignupFmxSceneView::TQ3XSignupFmxSceneView(const Ptr<IQ3XOSTools>& AOSTools,
                                               const Ptr<IQ3XSignupDisclaimer>& AGdprDisclaimer)
    : FOSTools(AOSTools), FGdprDisclaimer(AGdprDisclaimer) {
  Q3X_ASSERT(FOSTools, "FOSTools not nil");
  setName("SignupFrame");
  BuildColumn("Create a Vexlo account", FMaxCenterLayoutWidth);
  FSelectServerBtn = AddButton("SelectServerBtn", "serverChange_buttonstyle", "", 8);
  FCapsLockOnLabel = AddLabel("CapsLockOnLabel", "Caps Lock On", 8);
  FCapsLockOnLabel->setHeight(16);
  FCapsLockOnLabel->setStyleName("g_labelstyle");
  FCapsLockOnLabel->setVisible(false);
  auto* names = new ui::Layout(this);
  names->setName("nameLayout");
  Place(names, 44, 8);
  FFirstnameEdit = AddNamedControl<ui::Edit>(this, names, "firstnameEdit", ui::Align::Left);
  FLastnameEdit = AddNamedControl<ui::Edit>(this, names, "lastnameEdit", ui::Align::Client);
  FLastnameEdit->setMargins({18, 0, 0, 0});
  for (ui::Edit* e : {FFirstnameEdit, FLastnameEdit}) e->setStyleName("textbox_loginStyle");
  FFirstnameEdit->setTextPrompt(GetRSText("RSFirstName"));
  FLastnameEdit->setTextPrompt(GetRSText("RSLastname"));
  names->onResize = [this, names](ui::Control*) {
    FFirstnameEdit->setWidth(std::max((names->width() - 18) / 2, 0.f));
  };
  FEmailEdit = AddEdit("emailEdit", GetRSText("RSEmail"), 16);
  FPasswordEdit = AddEdit("passwordEdit", GetRSText("RSPassword"), 16);
  FPasswordEdit->setPassword(true);
  for (ui::Edit* e : {FEmailEdit, FFirstnameEdit, FLastnameEdit}) e->setMaxLength(100);
  FGdprLayout = new ui::Layout(this);
  FGdprLayout->setName("GdprLayout");
  Place(FGdprLayout, 0, 16);
  auto* signup = AddButton("SignupBtn", "validate_buttonstyle", GetRSText("RS_CREATE_MY_ACCOUNT"), 16);
  auto* login = AddLabel("loginHtLabel", GetRSText("RSAlreadyHaveAccount") + " " + GetRSText("RSSignIn"), 16);
  auto* support =
      AddLabel("supportHtLabel", GetRSText("RSNeedHelp") + " " + GetRSText("RSContactSupport"), 8);
  FPrivacyLabel = AddLabel("PrivacyLabel", "Privacy policy", 8);
  FPrivacyLabel->setStyleName("link_light_buttonstyle");
  for (ui::Label* l : {login, support, FPrivacyLabel}) l->setHitTest(true);
  ShowPrivacyURL(false);
  SetServerInfo("");

  signup->onClick = [this](ui::Control*) { SignupBtnClick(); };
  login->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->OpenLogin();
  };
  support->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->OpenSupport();
  };
  FPrivacyLabel->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->OpenPrivacyURL();
  };
  FSelectServerBtn->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->ShowSelectServer();
  };
  // Enter moves to the first empty field; it never sends the form.
  for (ui::Edit* e : {FFirstnameEdit, FLastnameEdit, FEmailEdit, FPasswordEdit})
    e->onKeyUp = [this](ui::Control*, uint16_t& AKey, char32_t&, ui::ShiftState) {
      if (AKey == ui::vk::Return) FocusFirstEmpty({FEmailEdit, FFirstnameEdit, FLastnameEdit, FPasswordEdit});
    };
  FPasswordEdit->onEnter = [this](ui::Control*) { PasswordFocused(true); };
  FPasswordEdit->onExit = [this](ui::Control*) { PasswordFocused(false); };
  FPasswordEdit->onChange = [this](ui::Control*) { MarkPasswordRules(); };

  if (FGdprDisclaimer) {
    FGdprDisclaimer->SetParent(FGdprLayout);
    FGdprDisclaimer->SetAlign(ui::Align::Top);
    FGdprDisclaimer->SetOnLabelClicked([this] {
      if (auto c = Controller()) c->OpenGdprPolicy();
    });
    FGdprDisclaimer->SetOnResize([this](float AHeight) { FGdprLayout->setHeight(AHeight); });
  }
  FCapsLockCheckTimer = new ui::Timer(this);
  FCapsLockCheckTimer->setInterval(300);
  FCapsLockCheckTimer->setOnTimer(
      [this](ui::Timer*) { FCapsLockOnLabel->setVisible(FOSTools->IsCapsLockOn()); });
  FCapsLockCheckTimer->setEnabled(true);
  FPlaceTimer = new ui::Timer(this);
  FPlaceTimer->setInterval(100);
  FPlaceTimer->setOnTimer([this](ui::Timer*) { PlacePasswordPopup(); });
}

// The rules panel is the view's own: it goes with the view.
TQ3XSignupFmxSceneView::~TQ3XSignupFmxSceneView() { DetachHandlers(*this); }

void TQ3XSignupFmxSceneView::Finalize() {
  FGdprDisclaimer = nullptr;
  TQ3XColumnSceneView::Finalize();
}

void TQ3XSignupFmxSceneView::SetController(const Ptr<IQ3XSignupSceneController>& AController) {
  Q3X_ASSERT(AController, "ac");
  FSignupController = WeakRef(AController);
}

Ptr<IQ3XSignupSceneController> TQ3XSignupFmxSceneView::Controller() {
  Ptr<IQ3XSignupSceneController> c;
  WeakRefGetAs(FSignupController, c);
  return c;
}

void TQ3XSignupFmxSceneView::ChangeSceneState(TQ3XSignupSceneState ASceneState) {
  ShowState(false, false, false);
  FVertScrollBox->setEnabled(false);
  switch (ASceneState) {
    case assGetConstraints:
    case assSignup:
      ShowState(true, false, false);
      break;
    case assGetConstraintsError:
      ShowState(false, true, true);
      break;
    case assInput: {
      Ptr<IQ3XSignupSceneController> c = Controller();
      Ptr<rest::ISignUpConstraintsDto> constraints = c ? c->GetConstraints() : nullptr;
      if (!constraints) break;
      if (auto f = constraints->Getfirstname(); f && !f->GetmaxLength().IsEmpty())
        FFirstnameEdit->setMaxLength(f->GetmaxLength().AsInteger());
      if (auto l = constraints->Getlastname(); l && !l->GetmaxLength().IsEmpty())
        FLastnameEdit->setMaxLength(l->GetmaxLength().AsInteger());
      ShowState(false, true, false);
      FVertScrollBox->setEnabled(true);
      break;
    }
    case assSignupError:
      ShowState(false, true, true);
      FVertScrollBox->setEnabled(true);
      break;
  }
}

void TQ3XSignupFmxSceneView::SetServerInfo(const std::string& AServerName) {
  FServerName = AServerName;
  // The name is the server's: shown as plain text.
  FSelectServerBtn->setText(FormatArgs(GetRSText("RSConnectToVideoConference"), {TFormatArg(FServerName)}));
}

void TQ3XSignupFmxSceneView::SetMail(const std::string& AMail) { FEmailEdit->setText(AMail); }

void TQ3XSignupFmxSceneView::ShowPrivacyURL(bool AVisible) { FPrivacyLabel->setVisible(AVisible); }

void TQ3XSignupFmxSceneView::FocusFirstEmpty(std::initializer_list<ui::Edit*> AOrder) {
  for (ui::Edit* e : AOrder)
    if (e->text().empty()) {
      e->setFocus();
      return;
    }
}

void TQ3XSignupFmxSceneView::GiveFocus() {
  FocusFirstEmpty({FFirstnameEdit, FLastnameEdit, FEmailEdit, FPasswordEdit});
}

void TQ3XSignupFmxSceneView::ResetPassword() { FPasswordEdit->setText(""); }

void TQ3XSignupFmxSceneView::SignupBtnClick() {
  SetErrorMessage("");
  ChangeSceneState(assSignup);
  Ptr<IQ3XSignupSceneController> c = Controller();
  if (!c) return;
  // The names and the e-mail are trimmed, the e-mail lower-cased; the
  // password goes as typed: sign-in sends it untrimmed too, so a trailing
  // blank stays part of it.
  std::string password = FPasswordEdit->text();
  c->Signup(LowerAscii(TrimControlCharacters(FEmailEdit->text())),
            TrimControlCharacters(FFirstnameEdit->text()), TrimControlCharacters(FLastnameEdit->text()),
            TQ3XSecureString(password));
}

ui::Label* TQ3XSignupFmxSceneView::RuleLine(int AIndex) const {
  return AIndex >= 0 && AIndex < 5 ? FRuleLines[AIndex] : nullptr;
}

void TQ3XSignupFmxSceneView::BuildPasswordPopup() {
  Ptr<IQ3XSignupSceneController> c = Controller();
  Ptr<rest::ISignUpConstraintsDto> constraints = c ? c->GetConstraints() : nullptr;
  if (!constraints) return;
  const TQ3XPasswordRules rules = PasswordRulesOf(constraints);
  // On the root of the field's control tree, so that it floats above the scene.
  ui::Control* root = FPasswordEdit;
  while (root->parentControl()) root = root->parentControl();
  FPasswordPopup = new ui::StyledControl(this);
  FPasswordPopup->setName("PasswordPopup");
  FPasswordPopup->setParent(root);
  FPasswordPopup->setStyleLookup("floatingpopupstyle");
  FPasswordPopup->setWidth(kPasswordPopupWidth);
  const bool applies[5] = {rules.MinimumSize > 0, rules.OneLowercase, rules.OneUppercase, rules.OneDigit,
                           rules.OneSpecialChar};
  const std::string texts[5] = {
      FormatArgs(GetRSText("RS_CONSTRAINT_PASSWORD_MIN"), {TFormatArg(rules.MinimumSize)}),
      GetRSText("RS_CONSTRAINT_PASSWORD_ONELOWERCASE"), GetRSText("RS_CONSTRAINT_PASSWORD_ONEUPPERCASE"),
      GetRSText("RS_CONSTRAINT_PASSWORD_ONEDIGIT"), GetRSText("RS_CONSTRAINT_PASSWORD_ONESPECIALCHAR")};
  float top = 20;
  int lines = 0;
  for (int i = 0; i < 5; ++i) {
    if (!applies[i]) continue;
    auto* line = new ui::Label(FPasswordPopup);
    line->setName("PasswordRule" + std::to_string(i));
    line->setParent(FPasswordPopup);
    line->setBounds({0, top, kPasswordPopupWidth, kRuleLineHeight});
    line->setText(texts[i]);
    top += kRuleLineHeight;
    FRuleLines[i] = line;
    ++lines;
  }
  FPasswordPopup->setHeight(lines > 0 ? lines * kRuleLineHeight + 40 : 0);
  FPasswordPopup->setVisible(false);
}

void TQ3XSignupFmxSceneView::MarkPasswordRules() {
  if (!FPasswordPopup) return;
  Ptr<IQ3XSignupSceneController> c = Controller();
  const TQ3XPasswordRules rules = PasswordRulesOf(c ? c->GetConstraints() : nullptr);
  const TQ3XPasswordMarks m = MarkPassword(FPasswordEdit->text(), rules);
  const bool met[5] = {m.MinimumSize, m.OneLowercase, m.OneUppercase, m.OneDigit, m.OneSpecialChar};
  for (int i = 0; i < 5; ++i)
    if (FRuleLines[i])
      FRuleLines[i]->setStyleName(met[i] ? "floatingpopup_item_on_style" : "floatingpopup_item_off_style");
}

void TQ3XSignupFmxSceneView::PlacePasswordPopup() {
  if (!FPasswordPopup) return;
  ui::Control* parent = FPasswordPopup->parentControl();
  if (!parent) return;
  const ui::PointF at = parent->absoluteToLocal(FPasswordEdit->localToAbsolute({0, 0}));
  const ui::PointF p = PasswordPanelPlace({at.x, at.y, FPasswordEdit->width(), FPasswordEdit->height()},
                                          FPasswordPopup->width(), FPasswordPopup->height());
  FPasswordPopup->setPosition(p);
  FPasswordPopup->bringToFront();
}

void TQ3XSignupFmxSceneView::PasswordFocused(bool AFocused) {
  if (AFocused && !FPasswordPopup) BuildPasswordPopup();
  if (!FPasswordPopup) return;
  MarkPasswordRules();
  PlacePasswordPopup();
  FPasswordPopup->setVisible(AFocused);
  // The panel follows the field only while it shows.
  FPlaceTimer->setEnabled(AFocused);
}

}  // namespace q3x
