// The connect switch, the sign-in choice and the password sign-in: their
// views (one centred column under a title, an error bar at the bottom),
// controllers and factories.
#pragma once

#include <functional>
#include <string>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XSignInRules.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XConnectSwitchSceneInfos.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncCaptchaServiceREST.h"
#include "WebServices/Async/Q3XAsyncLoginServiceREST.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncUserServiceREST.h"
#include "WebServices/Async/Q3XTokenManager.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

// A scene view of one centred column: FMXScene > Background > centerLayout
// (title, then the items stacked from the top) and the bottom error bar.
class TQ3XColumnSceneView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  ~TQ3XColumnSceneView() override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

 protected:
  void BuildColumn(const std::string& ATitle, float AWidth);
  ui::Button* AddButton(const std::string& AName, const std::string& AStyle, const std::string& AText,
                        float ATop);
  ui::Label* AddLabel(const std::string& AName, const std::string& AText, float ATop);
  // A link line: text with links in the theme's link look (12 px), whose
  // link clicks reach AOnLink with the link's address.
  ui::HtmlLabel* AddHtmlLabel(const std::string& AName, float ATop,
                              std::function<void(const std::string& AHref)> AOnLink);
  ui::Edit* AddEdit(const std::string& AName, const std::string& APrompt, float ATop);
  void ShowState(bool AWaiting, bool AForm, bool AError);
  void SetErrorText(const std::string& AText);
  void Place(ui::Control* AControl, float AHeight, float ATop);

  ui::Rectangle* FMXScene = nullptr;
  ui::Panel* FBackground = nullptr;
  ui::Layout* FCenterLayout = nullptr;
  ui::Label* FTitleLbl = nullptr;
  ui::Layout* FVertScrollBox = nullptr;
  ui::Label* FWaitingAni = nullptr;
  ui::Layout* FBottomLayout = nullptr;
  ui::Panel* FErrorPanel = nullptr;
  ui::Label* FErrorlabel = nullptr;
  float FColumnWidth = 368;
};

// --- connect switch ----------------------------------------------------------------

struct IQ3XConnectSwitchController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XConnectSwitchController, IQ3XSceneController, "{C1E8773F-8231-4A6B-846F-8BC287154A86}")
  virtual void goBack() = 0;
  virtual void ShowSelectServer() = 0;
  virtual void Signup() = 0;
  virtual void ConnectByAuth() = 0;
  virtual void connectByPinCode() = 0;
  virtual void OpenSupport() = 0;
  virtual void OpenFaq() = 0;
};

struct IQ3XConnectSwitchView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XConnectSwitchView, IQ3XSceneView, "{146ED2F5-E326-4589-93F6-66CF6AF19EB0}")
  virtual void SetServerInfo(const std::string& AServerName) = 0;
  virtual void SetPinCodeEnabled(bool AValue) = 0;
};

class TQ3XConnectFMXSwitchView final : public TQ3XColumnSceneView, public IQ3XConnectSwitchView {
 public:
  Q3X_IMPLEMENTS(TQ3XColumnSceneView, IQ3XConnectSwitchView)
  TQ3XConnectFMXSwitchView();
  // Its handlers go before its members do.
  ~TQ3XConnectFMXSwitchView() override;
  void SetController(const Ptr<IQ3XConnectSwitchController>& AController);
  void SetServerInfo(const std::string& AServerName) override;
  void SetPinCodeEnabled(bool AValue) override;

 private:
  void UpdateTranslations();
  Ptr<IQ3XConnectSwitchController> Controller();
  ui::Button* FSelectServerBtn;
  ui::Button* FLoginAccessButton;
  ui::Button* FSignupButton;
  ui::Button* FPinCodeAccessButton;
  ui::HtmlLabel* FSupportHtLabel;
  Ptr<IQ3XWeakRef> FConnectSwitchController;
  std::string FServerName;
};

class TQ3XConnectSwitchController final : public TQ3XFinalizableWeakInterfacedObject,
                                          public IQ3XConnectSwitchController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XConnectSwitchController)
  TQ3XConnectSwitchController(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                              const Ptr<IQ3XStageController>& AStageController,
                              const Ptr<IQ3XConnectSwitchView>& AConnectSwitchView,
                              const Ptr<IQ3XVersionInfos>& AVersionInfos,
                              const Ptr<IQ3XHelpService>& AHelpService,
                              TQ3XConnectSwitchAutoAction AAutoAction);
  void Initialize() override;
  void Activate() override;
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FConnectSwitchView; }
  std::string GetSceneName() override { return "connectSwitchScene"; }
  void goBack() override;
  void ShowSelectServer() override;
  void Signup() override;
  void ConnectByAuth() override;
  void connectByPinCode() override;
  void OpenSupport() override;
  void OpenFaq() override;
  void Finalize() override;

 private:
  void OpenAuthSelection(TQ3XAuthSelectionAutoAction AAction);
  Ptr<IQ3XStageController> Stage();
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XConnectSwitchView> FConnectSwitchView;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XVersionInfos> FVersionInfos;
  Ptr<IQ3XHelpService> FHelpService;
  TQ3XConnectSwitchAutoAction FAutoAction;
};

class TQ3XConnectSwitchSceneFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  explicit TQ3XConnectSwitchSceneFactory(const Ptr<IQ3XApplicationContext>& AAppCtx);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FAppCtx;
};

// --- sign-in choice --------------------------------------------------------------------

struct IQ3XAuthSelectionSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XAuthSelectionSceneController, IQ3XSceneController,
                "{5A1E9C37-0D2B-4F64-9E8A-3B7C6D1F2E95}")
  virtual void ShowSelectServer() = 0;
  virtual void OpenSignup() = 0;
  virtual void OpenSso() = 0;
  virtual void RequestOtp(const std::string& ALogin) = 0;
  virtual void OpenAuthenticate(const std::string& ALogin) = 0;
  virtual void OpenSupport() = 0;
};

class TQ3XAuthSelectionFmxSceneView final : public TQ3XColumnSceneView {
 public:
  TQ3XAuthSelectionFmxSceneView();
  // Its handlers go before its members do.
  ~TQ3XAuthSelectionFmxSceneView() override;
  void SetController(const Ptr<IQ3XAuthSelectionSceneController>& AController);
  void SetLogin(const std::string& ALogin);
  void SetErrorMessage(const std::string& AErrorMessage) { SetErrorText(AErrorMessage); }
  void ChangeSceneState(int AState);  // 0 waiting, 1 login, 2 login error
  void SetServerInfo(const std::string& AServerName);
  void SetMethods(bool APassword, bool AOTP, bool ASSO);
  void SetSsoButtonText(const std::string& AText);
  void GiveFocus();

 private:
  void LoginFieldRule();
  Ptr<IQ3XAuthSelectionSceneController> Controller();
  ui::Button* FSelectServerBtn;
  ui::Button* FSsoBtn;
  ui::Edit* FLoginEdit;
  ui::Button* FLoginBtn;
  ui::Button* FLoginOTPBtn;
  ui::HtmlLabel* FSignupHtLabel;
  ui::HtmlLabel* FSupportHtLabel;
  Ptr<IQ3XWeakRef> FController;
  bool FPassword = true, FOTP = false, FSSO = false;
};

// --- password sign-in ---------------------------------------------------------------------

enum class TQ3XAuthenticateAutoAction : uint8_t {
  aaaNone,
  aaaLoginWithPassword,
  aaaLoginSSO,
  aaaLoginWithRememberMeToken,
  aaaAlreadyLoggedIn
};
using enum TQ3XAuthenticateAutoAction;

struct IQ3XAuthenticateSceneInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XAuthenticateSceneInfos, IInterface, "{9E3C2B71-4A5D-4C8E-B06F-2D1A7E9C3B84}")
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  virtual TQ3XAuthenticateAutoAction GetAutoAction() = 0;
  virtual bool GetRememberMeOTP() = 0;
};

class TQ3XAuthenticateSceneInfos final : public TInterfacedObject, public IQ3XAuthenticateSceneInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAuthenticateSceneInfos)
  TQ3XAuthenticateSceneInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                             TQ3XAuthenticateAutoAction AAutoAction, bool ARememberMeOTP)
      : FConnectInfos(AConnectInfos), FAutoAction(AAutoAction), FRememberMeOTP(ARememberMeOTP) {}
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FConnectInfos; }
  TQ3XAuthenticateAutoAction GetAutoAction() override { return FAutoAction; }
  bool GetRememberMeOTP() override { return FRememberMeOTP; }

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  TQ3XAuthenticateAutoAction FAutoAction;
  bool FRememberMeOTP;
};

struct IQ3XAuthenticateSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XAuthenticateSceneController, IQ3XSceneController,
                "{6B2F8D14-3C9E-4A71-8E5D-0F4C2B7A9D63}")
  virtual void Login(const std::string& ALogin, const TQ3XSecureString& APassword,
                     const std::string& ACaptcha, bool ARememberPwd) = 0;
  virtual void ForgotPassword() = 0;
  virtual void SetRememberPasswordFalseAndForgetIt() = 0;
  virtual void OpenSignup() = 0;
  virtual void RefreshCaptcha() = 0;
  virtual void OpenSupport() = 0;
};

// The mask the password field shows while a password is held.
inline constexpr const char* kPasswordMask = "**********";

class TQ3XAuthenticateFmxSceneView final : public TQ3XColumnSceneView {
 public:
  TQ3XAuthenticateFmxSceneView();
  // Its handlers go before its members do.
  ~TQ3XAuthenticateFmxSceneView() override;
  void SetController(const Ptr<IQ3XAuthenticateSceneController>& AController);
  bool GetRememberMe() const { return FRememberCkBox->isChecked(); }
  void SetLogin(const std::string& ALogin);
  void SetPassword(const TQ3XSecureString& APassword);
  void SetRememberPassword(bool ARemember);
  // Nil hides the captcha area; a picture is copied.
  void SetCaptchaBmp(const ui::Bitmap* ACaptchaBmp);
  void SetServerInfo(const std::string& AServerName);
  void SetErrorMessage(const std::string& AErrorMessage) { SetErrorText(AErrorMessage); }
  void ChangeSceneState(int AState);  // 0 waiting, 1 login, 2 login error
  void GiveFocus();
  const TQ3XSecureString& HiddenPassword() const { return FHiddenPassword; }

 private:
  void LoginBtnClick();
  Ptr<IQ3XAuthenticateSceneController> Controller();
  ui::Edit* FLoginEdit;
  ui::Edit* FPwdEdit;
  ui::CheckBox* FRememberCkBox;
  ui::Button* FLoginBtn;
  ui::Label* FCapsLockOnLabel;
  ui::Layout* FCaptchaLayout;
  ui::Edit* FCaptchaEdit;
  ui::Image* FCaptchaImg;
  std::string FServerName;
  Ptr<IQ3XWeakRef> FController;
  TQ3XSecureString FHiddenPassword;
  bool FOwnChange = false;
};

}  // namespace q3x
