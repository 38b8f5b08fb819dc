// The account activation scene ("waitingForUserActivationScene"): the user
// types the one-time code the server e-mailed, to confirm a new account
// (smSignup) or to sign in without a password (smLogin, with a captcha when
// the server asks for one). It also continues when the push channel reports
// the account's activation, asks for a new code and opens the support page.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Client/Src/UI/Scene/WaitingForUserActivation/Impl/Q3XUserActivationSceneBase.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "UI/Q3XConnectSwitchSceneInfos.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncCaptchaServiceREST.h"
#include "WebServices/Async/Q3XAsyncLoginServiceREST.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncSignUpServiceREST.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

struct IQ3XWaitingForUserActivationSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XWaitingForUserActivationSceneController, IQ3XSceneController,
                "{5E0B8C21-94A7-4F3D-B862-1D7A4C9E3F05}")
  virtual void SupportButtonClickAction() = 0;
  virtual void ValidateOtp(const std::string& AOtp, const std::string& ACaptcha, bool ARememberMe) = 0;
  virtual void ValidateSignup(const std::string& AOtp) = 0;
  virtual void RequestOtp() = 0;
  virtual void RefreshCaptcha() = 0;
  // The scene model the scene was made with.
  virtual Ptr<IQ3XWaitingForUserActivationSceneInfos> GetSceneInfos() = 0;
};

struct IQ3XWaitingForUserActivationView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XWaitingForUserActivationView, IQ3XSceneView, "{A93D6E47-0B1C-4A82-95F4-7C2E8D1B6A39}")
  virtual void SetSignupEmail(const std::string& Value) = 0;
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void ShowCodeSent() = 0;
  virtual void SetTOTPLength(int32_t AValue) = 0;
  virtual void SetMode(TQ3XWaitingForUserActivationSceneMode AMode) = 0;
  virtual void SetUserIsDisabled(bool AValue) = 0;
  // Nil hides the captcha; the view copies the picture.
  virtual void SetCaptchaBmp(const ui::Bitmap* ACaptchaBmp) = 0;
};

enum class TQ3XWaitingForUserActivationMessage : uint8_t { amCodeSent, amDisabled };
using enum TQ3XWaitingForUserActivationMessage;

// The header sentence with the e-mail address shown bold: the address is
// escaped, so what the user typed stays text.
std::string ActivationHeaderHtml(const std::string& ASentence, const std::string& AEmail);
// AText with "&", "<", ">", '"' and "'" written as character references.
std::string EscapeHtmlText(const std::string& AText);

class TQ3XWaitingForUserActivationFmxSceneView final : public TQ3XColumnSceneView,
                                                       public IQ3XWaitingForUserActivationView {
 public:
  Q3X_IMPLEMENTS(TQ3XColumnSceneView, IQ3XWaitingForUserActivationView)
  TQ3XWaitingForUserActivationFmxSceneView();
  ~TQ3XWaitingForUserActivationFmxSceneView() override;
  void SetController(const Ptr<IQ3XWaitingForUserActivationSceneController>& AController);
  void Finalize() override;

  void SetSignupEmail(const std::string& Value) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void ShowCodeSent() override;
  void SetTOTPLength(int32_t AValue) override;
  void SetMode(TQ3XWaitingForUserActivationSceneMode AMode) override;
  void SetUserIsDisabled(bool AValue) override;
  void SetCaptchaBmp(const ui::Bitmap* ACaptchaBmp) override;

  void OKButtonClick();

 private:
  Ptr<IQ3XWaitingForUserActivationSceneController> Controller();
  void ShowMessagePanel();
  void UpdateTranslations();
  void EditOtpChange();

  ui::HtmlLabel* FHtLabelHeader;
  ui::Label* FLabelOTP;
  ui::Edit* FEditOtp;
  ui::Layout* FCaptchaLayout;
  ui::Edit* FCaptchaEdit;
  ui::Image* FCaptchaImg;
  ui::Button* FOKButton;
  ui::Layout* FRememberMeLayout;
  ui::CheckBox* FRememberMeCheckBox;
  ui::HtmlLabel* FHtLabelNotReceived;
  ui::HtmlLabel* FHtLabelRequestNewCode;
  ui::Layout* FCodeSentLayout;
  ui::Panel* FCodeSentSeparator;
  ui::Panel* FCodeSentPanel;
  ui::Label* FCodeSentLabel;
  ui::HtmlLabel* FHtLabelHelp;
  Ptr<IQ3XWeakRef> FController;
  std::string FEmail;
  TQ3XWaitingForUserActivationSceneMode FMode = smSignup;
  int32_t FTOtpLength = 0;
  TQ3XWaitingForUserActivationMessage FMessage = amCodeSent;
  bool FFiltering = false;
};

class TQ3XWaitingForUserActivationSceneFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XWaitingForUserActivationSceneFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                           const Ptr<IQ3XAsyncSignUpServiceREST>& AAsyncSignupServiceREST,
                                           const Ptr<IQ3XAsyncLoginServiceREST>& AAsyncLoginServiceREST,
                                           const Ptr<IQ3XAsyncCaptchaServiceREST>& AAsyncCaptchaServiceREST);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XAsyncSignUpServiceREST> FAsyncSignupServiceREST;
  Ptr<IQ3XAsyncLoginServiceREST> FAsyncLoginServiceREST;
  Ptr<IQ3XAsyncCaptchaServiceREST> FAsyncCaptchaServiceREST;
};

}  // namespace q3x
