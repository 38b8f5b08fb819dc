// The sign-up form ("signupScene"): names, e-mail and password, with the
// server's password rules listed beside the password field and marked met
// or not while the user types, the caps-lock hint and the links (sign in,
// support, privacy policy, select a server). The controller validates and
// sends; the view hands it what was typed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "WebServices/RESTQCL.h"

namespace q3x {

enum class TQ3XSignupSceneState : uint8_t {
  assGetConstraints,
  assGetConstraintsError,
  assInput,
  assSignup,
  assSignupError
};
using enum TQ3XSignupSceneState;

// The controller of "signupScene" as its view uses it.
struct IQ3XSignupSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XSignupSceneController, IQ3XSceneController, "{E2B94C17-5A3F-4D08-9C61-7F2A0B8D3E45}")
  // The server's constraints; nil while they are not known.
  virtual Ptr<rest::ISignUpConstraintsDto> GetConstraints() = 0;
  virtual void Signup(const std::string& AEmail, const std::string& AFirstname, const std::string& ALastname,
                      const TQ3XSecureString& APassword) = 0;
  virtual void ShowSelectServer() = 0;
  virtual void OpenLogin() = 0;
  virtual void OpenPrivacyURL() = 0;
  virtual void OpenGdprPolicy() = 0;
  virtual void OpenSupport() = 0;
};

// What the sign-up form asks of the GDPR disclaimer under it (a name of its
// own: the disclaimer's controller contract is another interface).
struct IQ3XSignupDisclaimer : virtual IInterface {
  Q3X_INTERFACE(IQ3XSignupDisclaimer, IInterface, "{7D1A3E58-B26C-4F94-8E07-1C5B9A2D6F30}")
  virtual void SetOnLabelClicked(std::function<void()> AEvent) = 0;
  // Called with the disclaimer's new height.
  virtual void SetOnResize(std::function<void(float AHeight)> AEvent) = 0;
  virtual void SetParent(ui::Control* AParent) = 0;
  virtual void SetAlign(ui::Align AAlign) = 0;
};

struct IQ3XSignupView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XSignupView, IQ3XSceneView, "{3A6F0C92-D814-4B57-A2E9-5C0D7B1F8E63}")
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void ChangeSceneState(TQ3XSignupSceneState ASceneState) = 0;
  virtual void SetServerInfo(const std::string& AServerName) = 0;
  virtual void SetMail(const std::string& AMail) = 0;
  virtual void ShowPrivacyURL(bool AVisible) = 0;
  virtual void GiveFocus() = 0;
  virtual void ResetPassword() = 0;
};

// The password rules a server asks for.
struct TQ3XPasswordRules {
  int32_t MinimumSize = 0;
  bool OneLowercase = false, OneUppercase = false, OneDigit = false, OneSpecialChar = false;
};
TQ3XPasswordRules PasswordRulesOf(const Ptr<rest::ISignUpConstraintsDto>& AConstraints);

// Which rules a password meets, for the rules that apply (the others
// false): the length in characters (UTF-16 code units), a lowercase and an
// uppercase letter and a decimal digit by their Unicode categories, and a
// character that is neither a letter nor a digit.
struct TQ3XPasswordMarks {
  bool MinimumSize = false, OneLowercase = false, OneUppercase = false, OneDigit = false,
       OneSpecialChar = false;
};
TQ3XPasswordMarks MarkPassword(const std::string& APassword, const TQ3XPasswordRules& ARules);

// Where the rules panel goes, in the coordinates of the field's parent
// frame (AField the field's rectangle there): 16 left of the field and
// centred on it; when that starts left of 0, above the field instead,
// ending 16 inside its right edge.
ui::PointF PasswordPanelPlace(const ui::RectF& AField, float APanelWidth, float APanelHeight);

class TQ3XSignupFmxSceneView final : public TQ3XColumnSceneView, public IQ3XSignupView {
 public:
  Q3X_IMPLEMENTS(TQ3XColumnSceneView, IQ3XSignupView)
  TQ3XSignupFmxSceneView(const Ptr<IQ3XOSTools>& AOSTools, const Ptr<IQ3XSignupDisclaimer>& AGdprDisclaimer);
  ~TQ3XSignupFmxSceneView() override;
  void SetController(const Ptr<IQ3XSignupSceneController>& AController);
  void SetErrorMessage(const std::string& AErrorMessage) override { SetErrorText(AErrorMessage); }
  void ChangeSceneState(TQ3XSignupSceneState ASceneState) override;
  void SetServerInfo(const std::string& AServerName) override;
  void SetMail(const std::string& AMail) override;
  void ShowPrivacyURL(bool AVisible) override;
  void GiveFocus() override;
  void ResetPassword() override;
  void Finalize() override;

  // The rules panel and its lines (null before it is made or when the rule
  // does not apply), for the placing timer and the tests.
  ui::StyledControl* PasswordPopup() const { return FPasswordPopup; }
  ui::Label* RuleLine(int AIndex) const;  // 0 length … 4 special character
  ui::Edit* PasswordEdit() const { return FPasswordEdit; }
  // Builds, marks and places the panel as the field's focus does.
  void PasswordFocused(bool AFocused);
  void PlacePasswordPopup();

 private:
  void BuildPasswordPopup();
  void MarkPasswordRules();
  void SignupBtnClick();
  void FocusFirstEmpty(std::initializer_list<ui::Edit*> AOrder);
  Ptr<IQ3XSignupSceneController> Controller();
  Ptr<IQ3XOSTools> FOSTools;
  Ptr<IQ3XSignupDisclaimer> FGdprDisclaimer;
  ui::StyledControl* FPasswordPopup = nullptr;
  ui::Label* FRuleLines[5] = {};
  ui::Button* FSelectServerBtn;
  ui::Label* FCapsLockOnLabel;
  ui::Edit* FFirstnameEdit;
  ui::Edit* FLastnameEdit;
  ui::Edit* FEmailEdit;
  ui::Edit* FPasswordEdit;
  ui::Layout* FGdprLayout;
  ui::Label* FPrivacyLabel;
  ui::Timer* FCapsLockCheckTimer;
  ui::Timer* FPlaceTimer;
  Ptr<IQ3XWeakRef> FSignupController;
  std::string FServerName;
  float FMaxCenterLayoutWidth = 368;
};

}  // namespace q3x
