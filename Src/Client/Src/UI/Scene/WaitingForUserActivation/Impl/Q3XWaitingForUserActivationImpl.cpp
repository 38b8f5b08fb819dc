/*
 * Runs the screen on which a user enters a one-time code, either to confirm a sign-up or to log
 * in. The view filters and submits the code; the controller sends it through a REST service and
 * handles the answer as an asynchronous callback, which moves the stage on or puts an error, a
 * notice or a captcha back into the view. A push message about the account's activation can also
 * move the stage on without any code. The scene mode decides the service called, the texts and the
 * next scene. The connect infos carry login, challenge and tokens between these steps, and the
 * factory at the end wires the parts together.
 */
#include "Client/Src/UI/Scene/WaitingForUserActivation/Impl/Q3XWaitingForUserActivationImpl.h"
#include "Client/Src/UI/Scene/Signup/Q3XOnboardingSceneFactories.h"

#include <glib.h>

#include <memory>
#include <string>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XSignInRules.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XFMXHelper.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XRESTHelper.h"
#include "WebServices/Q3XRestErrors.h"
#include "WebServices/RESTQCL.h"
#include "WebServices/RESTUserRegistration.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x {

namespace {

// Passed on with its placeholder unresolved to each service's Setup, next to the connect infos.
constexpr const char* kActivationRestBase = "https://{qmds-server}/meet/services/json";

std::string ActivationSuccessText(bool ASuccess) { return ASuccess ? "True" : "False"; }

// The code of the answer's REST exception; 0 without one.
int ActivationExceptionCode(const Ptr<IQ3XJX2ResponseInfos>& AInfos, Ptr<rest::IRestExceptionData>& AData) {
  // AData is set even when 0 is returned, so a caller can tell an answer without an error body
  // (null) from a body without a code (not null).
  AData = AInfos ? AInfos->GetRestExceptionData() : nullptr;
  if (!AData || AData->Getcode().IsEmpty()) return 0;
  return AData->Getcode().AsInteger();
}

// Both codes end in the same "RSInvalidCode" text. 1004 gives true; 1011 gives false and is left
// to the caller's other cases.
bool IsInvalidCode(int ACode) { return ACode == 1004 || ACode == 1014; }

// Holds the configuration's lock for a scope, so that an early return or an exception still
// unlocks it.
class TActivationConfigLock {
 public:
  explicit TActivationConfigLock(const Ptr<IQ3XClientConfig>& AConfig) : FConfig(AConfig) { FConfig->Lock(); }
  ~TActivationConfigLock() { FConfig->Unlock(); }
  // A copy would call Unlock a second time for a single Lock.
  TActivationConfigLock(const TActivationConfigLock&) = delete;
  TActivationConfigLock& operator=(const TActivationConfigLock&) = delete;

 private:
  Ptr<IQ3XClientConfig> FConfig;
};

// Each request goes through FPendingOperations, which the base class unlinks in Finalize. The
// stage is held weakly and looked up again whenever an answer needs it, because it may be gone by
// then.
class TQ3XWaitingForUserActivationSceneController final
    : public TQ3XUserActivationSceneController<IQ3XWaitingForUserActivationSceneController,
                                               IQ3XWaitingForUserActivationView,
                                               IQ3XWaitingForUserActivationSceneInfos> {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XWaitingForUserActivationSceneController,
                 IQ3XBusReceiver)
  TQ3XWaitingForUserActivationSceneController(
      const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XWaitingForUserActivationView>& AView,
      const Ptr<IQ3XWaitingForUserActivationSceneInfos>& ASceneInfos,
      const Ptr<IQ3XApplicationContext>& AApplicationContext, const Ptr<IQ3XVersionInfos>& AVersionInfos,
      const Ptr<IQ3XBus>& ABus, const Ptr<IQ3XAsyncSignUpServiceREST>& AAsyncSignupServiceREST,
      const Ptr<IQ3XAsyncLoginServiceREST>& AAsyncLoginServiceREST,
      const Ptr<IQ3XAsyncCaptchaServiceREST>& AAsyncCaptchaServiceREST) {
    Q3X_ASSERT(AStageController, "sc");
    FStageController = WeakRef(AStageController);
    FView = AView;
    Q3X_ASSERT(FView, "av");
    Q3X_ASSERT(ASceneInfos, "wfu");
    FConnectInfos = ASceneInfos->GetConnectInfos();
    Q3X_ASSERT(FConnectInfos, "ci");
    // The notice that the account is not activated shows once: the flag is
    // used up here.
    FView->SetUserIsDisabled(FConnectInfos->GetErrorState() == esUserIsDisabled);
    FConnectInfos->SetErrorState(esNone);
    // Must be set before SubscribeToActivation: an incoming bus message reads the sign-up e-mail
    // from it.
    FSceneInfos = ASceneInfos;
    FApplicationContext = AApplicationContext;
    Q3X_ASSERT(FApplicationContext, "ac");
    FVersionInfos = AVersionInfos;
    Q3X_ASSERT(FVersionInfos, "vi");
    FBus = ABus;
    // Asserts and uses FBus, so it has to follow the assignment above.
    SubscribeToActivation();
    FPendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
    FAsyncSignupServiceREST = AAsyncSignupServiceREST;
    Q3X_ASSERT(FAsyncSignupServiceREST, "assr");
    // The factory hands the same service objects to each scene it makes, so they are set up again
    // here with this scene's connect infos.
    FAsyncSignupServiceREST->Setup(FConnectInfos, nullptr, kActivationRestBase);
    FAsyncLoginServiceREST = AAsyncLoginServiceREST;
    Q3X_ASSERT(FAsyncLoginServiceREST, "aslr");
    FAsyncLoginServiceREST->Setup(FConnectInfos, nullptr, kActivationRestBase);
    FAsyncCaptchaServiceREST = AAsyncCaptchaServiceREST;
    Q3X_ASSERT(FAsyncCaptchaServiceREST, "acsr");
    FAsyncCaptchaServiceREST->Setup(FConnectInfos, nullptr, kActivationRestBase);
  }

  // Runs after the view has received its controller. The null bitmap hides the captcha row until
  // the server asks for one.
  void Initialize() override {
    FView->SetTOTPLength(FVersionInfos->GetTOTPLength());
    FView->SetCaptchaBmp(nullptr);
  }
  // The e-mail and mode come from the scene model at activation, not at construction. Only a
  // sign-up has credentials to store; a login leaves the configuration untouched.
  void Activate() override {
    FView->SetSignupEmail(FSceneInfos->GetSignupEmail());
    FView->SetMode(FSceneInfos->GetMode());
    if (FSceneInfos->GetMode() == smSignup) StoreSignupCredentials();
  }
  std::string GetSceneName() override { return "waitingForUserActivationScene"; }

  // The answer arrives later in ValidateSignupAnswered; nothing is returned to the view from here.
  void ValidateSignup(const std::string& AOtp) override {
    LogHook()->LogInfo(this, "OTP ValidateSignup");
    auto body = MakeAs<rest::ISignUpValidationDto, rest::TSignUpValidationDto>();
    body->Setemail(FSceneInfos->GetSignupEmail());
    body->Setcode(AOtp);
    Start(FAsyncSignupServiceREST->ValidateSignUp(NewRequest(), body),
          [](TQ3XWaitingForUserActivationSceneController& AThis, const IInterfacePtr& A) {
            AThis.ValidateSignupAnswered(A);
          });
  }

  void ValidateOtp(const std::string& AOtp, const std::string& ACaptcha, bool ARememberMe) override {
    LogHook()->LogInfo(this, "ValidateOtp %s %s",
                       {TFormatArg(ACaptcha), TFormatArg(ActivationSuccessText(ARememberMe))});
    // Besides feeding the request body, this sets the login that RequestCaptcha later reads from
    // the connect infos.
    FConnectInfos->SetLogin(FSceneInfos->GetSignupEmail());
    auto body = MakeAs<rest::ILoginWithOtpDto, rest::TLoginWithOtpDto>();
    body->Setlogin(FConnectInfos->GetLogin());
    body->Setotp(AOtp);
    body->SetdeviceInfo(TQ3XRESTHelper::GetDeviceInfoDto());
    body->Setcaptcha(ACaptcha);
    // The challenge belongs to the captcha picture received last and must travel with the text
    // typed for it; CaptchaAnswered keeps it in the connect infos.
    body->Setchallenge(FConnectInfos->GetChallenge());
    // Start cannot be used here: its handler is a plain function pointer, which has no room for
    // the captured ARememberMe.
    Ptr<IQ3XWaitingForUserActivationSceneController> self(this);
    FPendingOperations->Start(
        FAsyncLoginServiceREST->LoginWithOtp(NewRequest(), body),
        MakeAs<IQ3XObserver, TObserverCallback>([self, ARememberMe](const IInterfacePtr& A) {
          if (auto* c = dynamic_cast<TQ3XWaitingForUserActivationSceneController*>(self.get()))
            c->ValidateOtpAnswered(A, ARememberMe);
        }));
  }

  // A login asks for a fresh code, a sign-up for a new registration e-mail. Both answers end in
  // CodeRequestAnswered and differ only in the log format passed along.
  void RequestOtp() override {
    if (FSceneInfos->GetMode() == smLogin) {
      LogHook()->LogInfo(this, "OTP DoRequestOtpREST");
      auto body = MakeAs<rest::ILoginRequestOtpDto, rest::TLoginRequestOtpDto>();
      body->Setlogin(FSceneInfos->GetSignupEmail());
      Start(FAsyncLoginServiceREST->GenerateOtp(NewRequest(), body),
            [](TQ3XWaitingForUserActivationSceneController& AThis, const IInterfacePtr& A) {
              AThis.CodeRequestAnswered(A, "OTP DoRequestOtpREST Success=%s StatusCode=%d StatusText=%s");
            });
      return;
    }
    LogHook()->LogInfo(this, "OTP DoRegenerateRegistrationEmailREST");
    auto body = MakeAs<rest::ISignUpEmailDto, rest::TSignUpEmailDto>();
    body->Setemail(FSceneInfos->GetSignupEmail());
    Start(FAsyncSignupServiceREST->RegenerateUserRegistrationEmail(NewRequest(), body),
          [](TQ3XWaitingForUserActivationSceneController& AThis, const IInterfacePtr& A) {
            AThis.CodeRequestAnswered(
                A, "OTP DoRegenerateRegistrationEmailREST Success=%s StatusCode=%d StatusText=%s");
          });
  }

  void RefreshCaptcha() override { RequestCaptcha(false); }

 private:
  // The push channel needs no code from the user and takes the same way on as an accepted sign-up
  // code.
  void UserActivated() override { ContinueToAuthSelection(); }

  using THandler = void (*)(TQ3XWaitingForUserActivationSceneController&, const IInterfacePtr&);

  // A new object for each call, so that the query RequestCaptcha adds never ends up in another
  // request.
  static Ptr<IQ3XJX2RequestInfos> NewRequest() {
    auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    request->SetManaged(false);
    return request;
  }

  // The callback holds a strong reference, so the controller still exists when the answer comes.
  // The handler gets the controller as an argument because a function pointer cannot capture it.
  void Start(const Ptr<IQ3XAsyncServiceOperation>& AOperation, THandler AHandler) {
    Ptr<IQ3XWaitingForUserActivationSceneController> self(this);
    FPendingOperations->Start(
        AOperation, MakeAs<IQ3XObserver, TObserverCallback>([self, AHandler](const IInterfacePtr& A) {
          if (auto* c = dynamic_cast<TQ3XWaitingForUserActivationSceneController*>(self.get()))
            AHandler(*c, A);
        }));
  }

  // Null once the stage is gone; callers test for that before they push a scene.
  Ptr<IQ3XStageController> Stage() {
    Ptr<IQ3XStageController> s;
    WeakRefGetAs(FStageController, s);
    return s;
  }

  // Logs an answer and tells whether it succeeded. The format must take a string, a number and a
  // string, in that order. Without response infos it logs "False", -1 and an empty text, and
  // returns false.
  bool LogOutcome(const char* AFormat, const Ptr<IQ3XJX2ResponseInfos>& AInfos) {
    const bool success = AInfos && AInfos->GetSuccess().AsBoolean();
    LogHook()->LogInfo(this, AFormat,
                       {TFormatArg(ActivationSuccessText(success)),
                        TFormatArg(AInfos ? AInfos->GetStatusCode().AsInteger() : -1),
                        TFormatArg(AInfos ? AInfos->GetStatusText().ToString() : std::string())});
    return success;
  }

  // Keeps the sign-up e-mail and a keyring reference of the sign-up
  // password in the server's entry: a password that is no reference yet is
  // stored in the keyring first, and only a reference is ever written.
  void StoreSignupCredentials() {
    Ptr<IQ3XClientConfig> config = ClientConfig();
    if (!config) return;
    // Held until the function returns, so the change to the entry and TrySave happen under one
    // lock.
    TActivationConfigLock lock(config);
    const std::string address = FConnectInfos->GetQMDSAddress();
    TQ3XRSServers* servers = config->GetRSServers();
    // Without a server list or an entry for this address no login or password is written, but the
    // remember flag below is still set and saved.
    if (TQ3XRSServer* entry = servers ? servers->GetRSServerByAddress(address) : nullptr) {
      const std::string email = FSceneInfos->GetSignupEmail();
      TQ3XSecureString password = FSceneInfos->GetSignupPassword();
      // An empty password is not sent to the keyring, and one that is already a reference is not
      // stored twice.
      if (!password.IsEmpty() && !IsKeyringReference(password))
        password = CreateSecurePasswordStore()->EncodePassword(GetWalletLogin(email, address), password);
      entry->SetLogin(email);
      // The last filter before the configuration: if the step above produced no reference, the
      // entry gets an empty password, not the plain one.
      entry->SetPassword(KeyringReferenceOrEmpty(password));
    }
    config->SetRememberMe(true);
    config->TrySave();
  }

  void ValidateSignupAnswered(const IInterfacePtr& ASubject) {
    Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(ASubject);
    // A notification that is no REST response is ignored and leaves the view unchanged.
    if (!response) return;
    Ptr<IQ3XJX2ResponseInfos> infos = response->GetInfos();
    if (LogOutcome("OTP ValidateSignup Success=%s StatusCode=%d StatusText=%s", infos)) {
      ContinueToAuthSelection();
      return;
    }
    Ptr<rest::IRestExceptionData> data;
    const int code = ActivationExceptionCode(infos, data);
    // Code 1004 shows the invalid code text; another code, or an answer without an error body,
    // shows the general REST message. Either way SetErrorMessage enables the button again.
    FView->SetErrorMessage(data && IsInvalidCode(code) ? GetRSText("RSInvalidCode")
                                                       : GetRestErrorMessage(response, FConnectInfos));
  }

  void ValidateOtpAnswered(const IInterfacePtr& ASubject, bool ARememberMe) {
    Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(ASubject);
    // The subject must offer both interfaces: the response tells the outcome, the token holds the
    // login's result.
    Ptr<rest::IUserToken> token = Query<rest::IUserToken>(ASubject);
    if (!response || !token) return;
    Ptr<IQ3XJX2ResponseInfos> infos = response->GetInfos();
    if (LogOutcome("OTP ValidateOtp Success=%s StatusCode=%d StatusText=%s", infos)) {
      // The tokens go into the connect infos before the push, because the next scene receives
      // those infos and is told that the user is already logged in.
      if (Ptr<IQ3XRESTConnectInfos> rest = FConnectInfos->GetREST()) rest->SetTokens(token);
      if (Ptr<IQ3XStageController> s = Stage())
        s->PushScene("authenticateScene",
                     IInterfacePtr(MakeAs<IQ3XAuthenticateSceneInfos, TQ3XAuthenticateSceneInfos>(
                         FConnectInfos, aaaAlreadyLoggedIn, ARememberMe)),
                     true);
      return;
    }
    Ptr<rest::IRestExceptionData> data;
    // This call also fills data, so it must come before the null test.
    const int code = ActivationExceptionCode(infos, data);
    if (!data) {
      // No error body (no answer, a bare server error): the user still
      // learns why nothing happened.
      FView->SetErrorMessage(GetRestErrorMessage(response, FConnectInfos));
      return;
    }
    LogHook()->LogInfo(this, "OTP ValidateOtp Exception Code=%d Message=%s",
                       {TFormatArg(code), TFormatArg(data->Getmessage().ToString())});
    if (IsInvalidCode(code)) {
      FView->SetErrorMessage(GetRSText("RSInvalidCode"));
      return;
    }
    // These two codes additionally fetch a captcha. The message below shows at once, while the
    // picture appears when its own answer arrives; SetErrorMessage leaves the captcha row alone,
    // so the two do not disturb each other.
    if (code == 1011 || code == 1029) RequestCaptcha(true);
    FView->SetErrorMessage(GetRestErrorMessage(response, FConnectInfos));
  }

  // Shared end of both ways to ask for a new code: success shows the notice, failure the error,
  // and each replaces the other in the view.
  void CodeRequestAnswered(const IInterfacePtr& ASubject, const char* AFormat) {
    Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(ASubject);
    if (!response) return;
    if (LogOutcome(AFormat, response->GetInfos()))
      FView->ShowCodeSent();
    else
      FView->SetErrorMessage(GetRestErrorMessage(response, FConnectInfos));
  }

  // A new captcha for the connect infos' login; ALog: the one a refused
  // code asked for (its challenge is logged).
  void RequestCaptcha(bool ALog) {
    // Repeated although the constructor did it: the service object is shared by the factory's
    // scenes, so another scene may have set it up with its own connect infos since.
    FAsyncCaptchaServiceREST->Setup(FConnectInfos, nullptr, kActivationRestBase);
    Ptr<IQ3XJX2RequestInfos> request = NewRequest();
    auto query = Make<TIJX2StrValueDic>();
    // ValidateOtp has set this login by now: a captcha is first requested by its answer, and the
    // refresh button works only while a captcha is visible.
    query->Add("login", TValue(FConnectInfos->GetLogin()));
    request->SetQuery(Ptr<IJX2StrValueDic>(query));
    Ptr<IQ3XWaitingForUserActivationSceneController> self(this);
    FPendingOperations->Start(FAsyncCaptchaServiceREST->GetCaptcha(request, nullptr),
                              MakeAs<IQ3XObserver, TObserverCallback>([self, ALog](const IInterfacePtr& A) {
                                auto* c =
                                    dynamic_cast<TQ3XWaitingForUserActivationSceneController*>(self.get());
                                Ptr<rest::ICaptchaDto> captcha = Query<rest::ICaptchaDto>(A);
                                // An answer that carries no captcha leaves the picture and the
                                // stored challenge as they were.
                                if (c && captcha) c->CaptchaAnswered(captcha, ALog);
                              }));
  }

  void CaptchaAnswered(const Ptr<rest::ICaptchaDto>& ACaptcha, bool ALog) {
    // The bitmap is owned here and destroyed when the function ends, so the view may use the
    // pointer only during the call. A null picture hides the captcha row.
    std::unique_ptr<ui::Bitmap> picture = TQ3XRESTHelper::CaptchaBitmapFromCaptchaDto(ACaptcha);
    FView->SetCaptchaBmp(picture.get());
    // A missing challenge becomes an empty text, so that the one of an earlier captcha does not
    // stay behind.
    const std::string challenge =
        ACaptcha->Getchallenge().IsEmpty() ? std::string() : ACaptcha->Getchallenge().ToString();
    FConnectInfos->SetChallenge(challenge);
    if (ALog) LogHook()->LogInfo(this, "OTP GetCaptcha challenge=%s", {TFormatArg(challenge)});
  }

  void ContinueToAuthSelection() {
    // Cleared before the stage is looked up, so no old error state remains in the connect infos
    // handed to the next scene.
    FConnectInfos->SetErrorState(esNone);
    Ptr<IQ3XStageController> s = Stage();
    if (!s) return;
    // A confirmed sign-up still has to log in with its password; in login mode the next scene is
    // told that the user is already logged in.
    const TQ3XAuthSelectionAutoAction action =
        FSceneInfos->GetMode() == smSignup ? saaLoginWithPassword : saaAlreadyLoggedIn;
    s->PopUntilAndPush("authSelectionScene",
                       IInterfacePtr(MakeAs<IQ3XAuthSelectionSceneInfos, TQ3XAuthSelectionSceneInfos>(
                           FConnectInfos, action)),
                       "connectSwitchScene", true);
  }

  Ptr<IQ3XAsyncSignUpServiceREST> FAsyncSignupServiceREST;
  Ptr<IQ3XAsyncLoginServiceREST> FAsyncLoginServiceREST;
  Ptr<IQ3XAsyncCaptchaServiceREST> FAsyncCaptchaServiceREST;
};

}  // namespace

std::string EscapeHtmlText(const std::string& AText) {
  // The length is passed explicitly, so the text need not end with a zero byte. GLib returns a
  // newly allocated string, which is copied before g_free releases it. The input a&b comes back as
  // a&amp;b.
  gchar* escaped = g_markup_escape_text(AText.data(), static_cast<gssize>(AText.size()));
  std::string out(escaped ? escaped : "");
  g_free(escaped);
  return out;
}

bool IsUserActivationFor(const IInterfacePtr& APayLoad, const std::string& ASourceChannel,
                         const std::string& AEmail) {
  if (ASourceChannel != "UserActivation") return false;
  // A payload of another type gives null here and so counts as no activation.
  Ptr<IQ3XUserActivation> activation = Query<IQ3XUserActivation>(APayLoad);
  return activation && SameTextAscii(activation->GetEmail(), AEmail);
}

std::string ActivationHeaderHtml(const std::string& ASentence, const std::string& AEmail) {
  // The sentence is the program's own; only its first "%s" takes the value.
  const size_t at = ASentence.find("%s");
  const std::string bold = "<b>" + EscapeHtmlText(AEmail) + "</b>";
  if (at == std::string::npos) return ASentence;
  // For "Sent to %s." the placeholder is at 8: the first 8 characters, the bold address, then the
  // text from 10 on, a single full stop. A sentence without a placeholder is returned unchanged
  // and does not show the address.
  return ASentence.substr(0, at) + bold + ASentence.substr(at + 2);
}

// --- the view --------------------------------------------------------------------------

TQ3XWaitingForUserActivationFmxSceneView::TQ3XWaitingForUserActivationFmxSceneView() {
  setName("WaitingForUserActivationFrame");
  BuildColumn("", 368);
  FTitleLbl->setStyleName("otp_titlestyle");
  FTitleLbl->setWordWrap(true);
  // Creates one HTML label of the column; the four link and text labels below differ only in name,
  // height and top distance.
  auto html = [this](const std::string& AName, float AHeight, float ATop) {
    auto* l = new ui::HtmlLabel(this);
    l->setName(AName);
    l->setWordWrap(true);
    Place(l, AHeight, ATop);
    return l;
  };
  Ptr<IQ3XFMXHelper> helper = MakeAs<IQ3XFMXHelper, TQ3XFMXHelper>();
  FHtLabelHeader = html("HtLabelHeader", 64, 16);
  auto* separator = new ui::Panel(this);
  separator->setName("LineSeparator");
  separator->setStyleName("horizontal_separatorstyle");
  Place(separator, 1, 16);
  FLabelOTP = AddLabel("LabelOTP", "", 16);
  FLabelOTP->setStyleName("scene_labelstyle");
  FEditOtp = AddEdit("EditOtp", "", 16);
  FEditOtp->setStyleName("center_textbox_style");
  FCaptchaLayout = new ui::Layout(this);
  FCaptchaLayout->setName("CaptchaLayout");
  // Of the 110 units the edit takes 44 at the bottom. The remaining 66 hold the refresh button, 28
  // wide on the right, and the picture, which has 50 left in height after its margins of 8.
  Place(FCaptchaLayout, 110, 0);
  FCaptchaEdit = AddNamedControl<ui::Edit>(this, FCaptchaLayout, "CaptchaEdit", ui::Align::Bottom);
  FCaptchaEdit->setHeight(44);
  FCaptchaEdit->setStyleName("textbox_loginStyle");
  FCaptchaEdit->setTextPrompt("Captcha");
  auto* refresh = AddNamedControl<ui::Button>(this, FCaptchaLayout, "RefreshCaptchaBtn", ui::Align::Right);
  refresh->setWidth(28);
  refresh->setStyleName("refresh_captcha_button");
  FCaptchaImg = AddNamedControl<ui::Image>(this, FCaptchaLayout, "CaptchaImg", ui::Align::Client);
  FCaptchaImg->setMargins({8, 8, 8, 8});
  FOKButton = AddButton("OKButton", "validate_buttonstyle", "", 16);
  FRememberMeLayout = new ui::Layout(this);
  FRememberMeLayout->setName("RememberMeLayout");
  Place(FRememberMeLayout, 32, 10);
  FRememberMeCheckBox =
      AddNamedControl<ui::CheckBox>(this, FRememberMeLayout, "RememberMeCheckBox", ui::Align::Client);
  FRememberMeCheckBox->setText("Remember me");
  FHtLabelNotReceived = html("HtLabelNotReceived", 40, 16);
  FHtLabelRequestNewCode = html("HtLabelRequestNewCode", 24, 0);
  FCodeSentLayout = new ui::Layout(this);
  FCodeSentLayout->setName("CodeSentLayout");
  // Holds either a thin separator line or the notice panel; ShowMessagePanel switches from the
  // first to the second.
  Place(FCodeSentLayout, 64, 0);
  FCodeSentSeparator = AddNamedControl<ui::Panel>(this, FCodeSentLayout, "CodeSentSeparator", ui::Align::Top);
  FCodeSentSeparator->setHeight(1);
  FCodeSentSeparator->setStyleName("horizontal_separatorstyle");
  FCodeSentPanel = AddNamedControl<ui::Panel>(this, FCodeSentLayout, "CodeSentPanel", ui::Align::Client);
  FCodeSentPanel->setStyleName("error_panelstyle");
  FCodeSentLabel = AddNamedControl<ui::Label>(this, FCodeSentPanel, "CodeSentLabel", ui::Align::Client);
  FCodeSentLabel->setStyleName("info_labelstyle");
  FCodeSentLabel->setWordWrap(true);
  FCodeSentLabel->setMargins({44, 0, 16, 0});
  FHtLabelHelp = html("HtLabelHelp", 24, 12);
  helper->SetLinkCSS(FHtLabelRequestNewCode, 12, "");
  helper->SetLinkCSS(FHtLabelHelp, 12, "");
  helper->SetLinkCSS(FHtLabelHeader, 16, "font-weight: 400;line-height: 20px;letter-spacing: 0.16px;");
  helper->SetLinkCSS(FHtLabelNotReceived, 12, "");

  // The starting state: the header waits for an address, the error area for a message, the notice
  // for its cause and the button for a complete code.
  FHtLabelHeader->setVisible(false);
  FBottomLayout->setVisible(false);
  FCodeSentPanel->setVisible(false);
  FCodeSentSeparator->setVisible(true);
  FOKButton->setEnabled(false);
  FRememberMeCheckBox->setChecked(true);

  FEditOtp->onChange = [this](ui::Control*) { EditOtpChange(); };
  // Enter in the code field or in the captcha field submits in the same way as the button.
  auto enter = [this](ui::Control*, uint16_t& AKey, char32_t&, ui::ShiftState) {
    if (AKey == ui::vk::Return) OKButtonClick();
  };
  FEditOtp->onKeyUp = enter;
  FCaptchaEdit->onKeyUp = enter;
  FOKButton->onClick = [this](ui::Control*) { OKButtonClick(); };
  refresh->onClick = [this](ui::Control*) {
    // Without a visible captcha there is nothing to replace, so no request is sent.
    if (!FCaptchaLayout->visible()) return;
    if (auto c = Controller()) c->RefreshCaptcha();
  };
  FHtLabelRequestNewCode->onLinkClick = [this](ui::HtmlLabel*, const std::string&) {
    // Removes an earlier error right away; the answer brings either the notice or a new error.
    FBottomLayout->setVisible(false);
    if (auto c = Controller()) c->RequestOtp();
  };
  FHtLabelHelp->onLinkClick = [this](ui::HtmlLabel*, const std::string&) {
    if (auto c = Controller()) c->SupportButtonClickAction();
  };
  // Has to come last, since it writes to labels created throughout this constructor.
  UpdateTranslations();
}

TQ3XWaitingForUserActivationFmxSceneView::~TQ3XWaitingForUserActivationFmxSceneView() {
  // The handlers capture this, so they are detached before the view's members are destroyed.
  DetachHandlers(*this);
}

void TQ3XWaitingForUserActivationFmxSceneView::Finalize() {
  // From here on Controller() returns null, so a late click or key press does nothing.
  FController = nullptr;
  TQ3XColumnSceneView::Finalize();
}

void TQ3XWaitingForUserActivationFmxSceneView::SetController(
    const Ptr<IQ3XWaitingForUserActivationSceneController>& AController) {
  Q3X_ASSERT(AController, "ac");
  // Weak because the controller holds the view strongly; two strong references would keep both
  // alive forever.
  FController = WeakRef(AController);
}

Ptr<IQ3XWaitingForUserActivationSceneController> TQ3XWaitingForUserActivationFmxSceneView::Controller() {
  Ptr<IQ3XWaitingForUserActivationSceneController> c;
  // Covers the time before SetController and after Finalize. Callers must test the result, as the
  // controller itself may also be gone.
  if (FController) WeakRefGetAs(FController, c);
  return c;
}

void TQ3XWaitingForUserActivationFmxSceneView::UpdateTranslations() {
  // The one place that writes the translated texts. Setters change FMode, FEmail or FMessage first
  // and then call this, so it can run at any time and as often as needed.
  const bool signup = FMode == smSignup;
  FTitleLbl->setText(GetRSText(signup ? "RSOTPConfirmWithOTP" : "RSOTPConnectWithOTP"));
  FOKButton->setText(GetRSText(signup ? "RSOTPConfirm" : "RSOTPConnect"));
  FHtLabelHeader->setHtml(ActivationHeaderHtml(GetRSText("RSOTPEmailSent"), FEmail));
  FLabelOTP->setText(GetRSText("RSOTP"));
  FHtLabelNotReceived->setHtml(GetRSText("RSOTPCheckSpam"));
  FHtLabelRequestNewCode->setHtml(GetRSText("RSCodeExpired") + ", <a href=\"\">" +
                                  GetRSText("RSAskForNewCode") + "</a>");
  FHtLabelHelp->setHtml(GetRSText("RSNeedHelp") + " <a href=\"\">" + GetRSText("RSContactSupport") + "</a>");
  // One label serves both notices; each value other than amCodeSent selects the disabled account
  // text.
  FCodeSentLabel->setText(GetRSText(FMessage == amCodeSent ? "RSNewCodeSent" : "RSAccountDisabled"));
}

void TQ3XWaitingForUserActivationFmxSceneView::SetSignupEmail(const std::string& Value) {
  if (Value != FEmail) {
    FEmail = Value;
    UpdateTranslations();
  }
  // Outside the comparison, so the header's visibility is also right when the address did not
  // change.
  FHtLabelHeader->setVisible(!FEmail.empty());
}

void TQ3XWaitingForUserActivationFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  SetErrorText(AErrorMessage);
  FBottomLayout->setVisible(true);
  // OKButtonClick disabled the button for the running request; after an error the user can submit
  // again without editing the code.
  FOKButton->setEnabled(true);
  // Takes the room away from an earlier notice, so that it does not compete with the error.
  // ShowMessagePanel restores the 64.
  FCodeSentLayout->setHeight(1);
}

void TQ3XWaitingForUserActivationFmxSceneView::ShowCodeSent() {
  // Set before ShowMessagePanel, which picks the text through UpdateTranslations.
  FMessage = amCodeSent;
  FCaptchaLayout->setVisible(false);
  ShowMessagePanel();
}

void TQ3XWaitingForUserActivationFmxSceneView::SetUserIsDisabled(bool AValue) {
  // False does not take back a notice that is already visible; it only avoids showing one.
  if (!AValue) return;
  FMessage = amDisabled;
  ShowMessagePanel();
}

void TQ3XWaitingForUserActivationFmxSceneView::ShowMessagePanel() {
  // Undoes the height of 1 that SetErrorMessage leaves behind. Hiding the error area below keeps
  // notice and error from showing together.
  FCodeSentLayout->setHeight(64);
  FCodeSentPanel->setVisible(true);
  FCodeSentSeparator->setVisible(false);
  FBottomLayout->setVisible(false);
  UpdateTranslations();
}

void TQ3XWaitingForUserActivationFmxSceneView::SetTOTPLength(int32_t AValue) {
  // EditOtpChange compares the typed length with this value. A length of 6 limits the field to 6
  // characters and prompts with six dashes.
  FTOtpLength = AValue;
  FEditOtp->setMaxLength(AValue > 0 ? AValue : 0);
  // The test keeps a negative length from turning into a huge unsigned count.
  FEditOtp->setTextPrompt(std::string(AValue > 0 ? static_cast<size_t>(AValue) : 0, '-'));
}

void TQ3XWaitingForUserActivationFmxSceneView::SetMode(TQ3XWaitingForUserActivationSceneMode AMode) {
  // Must precede UpdateTranslations, which chooses the title and the button text by mode.
  FMode = AMode;
  UpdateTranslations();
  // Only ValidateOtp takes the remember choice, so a sign-up does not offer it.
  FRememberMeLayout->setVisible(AMode == smLogin);
}

void TQ3XWaitingForUserActivationFmxSceneView::SetCaptchaBmp(const ui::Bitmap* ACaptchaBmp) {
  // Text typed for the previous picture is worthless for a new one, so it is cleared in both
  // cases.
  FCaptchaEdit->setText("");
  if (!ACaptchaBmp) {
    FCaptchaLayout->setVisible(false);
    return;
  }
  FCaptchaImg->setBitmap(*ACaptchaBmp);
  // Directly below the code field: the top-aligned stack orders by place.
  const ui::Bounds m = FEditOtp->margins();
  // With the code field at 200, a height of 40 and margins of 16 above and 0 below, the row goes
  // to 256, past the field's end at 240.
  FCaptchaLayout->setPosition(
      {FCaptchaLayout->position().x, FEditOtp->position().y + FEditOtp->height() + m.top + m.bottom});
  FCaptchaLayout->setVisible(true);
}

void TQ3XWaitingForUserActivationFmxSceneView::EditOtpChange() {
  // Writing the filtered text back can raise the change event again; the flag makes that nested
  // call return at once.
  if (FFiltering) return;
  // Only the digits 0 to 9 stay in the field, also when pasted.
  const std::string typed = FEditOtp->text();
  std::string digits;
  for (char c : typed)
    if (c >= '0' && c <= '9') digits += c;
  // The field is rewritten only if something was dropped: "12a4" becomes "124", while "1234" is
  // left alone.
  if (digits != typed) {
    FFiltering = true;
    FEditOtp->setText(digits);
    FFiltering = false;
  }
  const std::string code = TrimControlCharacters(digits);
  // With a length of 6, five digits keep the button disabled and six enable it. Only ASCII digits
  // are left, so bytes and characters count the same.
  FOKButton->setEnabled(static_cast<int32_t>(code.size()) == FTOtpLength);
}

void TQ3XWaitingForUserActivationFmxSceneView::OKButtonClick() {
  Ptr<IQ3XWaitingForUserActivationSceneController> c = Controller();
  // Tested before anything changes, so a missing controller does not leave the button disabled
  // with no answer to come.
  if (!c) return;
  // Prevents a second click while the request runs. SetErrorMessage enables the button again, and
  // so does an edit that completes the code.
  FOKButton->setEnabled(false);
  // Hiding the row keeps its text, which is still read below. The row returns only with a new
  // picture from the server.
  FCaptchaLayout->setVisible(false);
  FBottomLayout->setVisible(false);
  const std::string code = TrimControlCharacters(FEditOtp->text());
  // A sign-up sends the code alone; a login adds the captcha text, whether or not one was asked
  // for, and the remember choice.
  if (FMode == smSignup)
    c->ValidateSignup(code);
  else
    c->ValidateOtp(code, TrimControlCharacters(FCaptchaEdit->text()), FRememberMeCheckBox->isChecked());
}

// --- the factory -----------------------------------------------------------------------

TQ3XWaitingForUserActivationSceneFactory::TQ3XWaitingForUserActivationSceneFactory(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const Ptr<IQ3XAsyncSignUpServiceREST>& AAsyncSignupServiceREST,
    const Ptr<IQ3XAsyncLoginServiceREST>& AAsyncLoginServiceREST,
    const Ptr<IQ3XAsyncCaptchaServiceREST>& AAsyncCaptchaServiceREST)
    : FApplicationContext(AApplicationContext),
      FAsyncSignupServiceREST(AAsyncSignupServiceREST),
      FAsyncLoginServiceREST(AAsyncLoginServiceREST),
      FAsyncCaptchaServiceREST(AAsyncCaptchaServiceREST) {
  // All four are required and are checked when the factory is made, not when the first scene
  // opens. The three services are then shared by its scenes.
  Q3X_ASSERT(FApplicationContext, "ac");
  Q3X_ASSERT(FAsyncSignupServiceREST, "assr");
  Q3X_ASSERT(FAsyncLoginServiceREST, "alsr");
  Q3X_ASSERT(FAsyncCaptchaServiceREST, "acsr");
}

Ptr<IQ3XSceneController> TQ3XWaitingForUserActivationSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Ptr<IQ3XVersionInfos> versionInfos;
  // Comes first because it asserts the stage, the scene model and the version infos; if one is
  // absent, no frame has been created yet.
  const auto infos = ActivationSceneInfos<IQ3XWaitingForUserActivationSceneInfos>(
      ASceneModel, AStageController, FApplicationContext, versionInfos);
  auto* frame = TInterfacedFrame::Create<TQ3XWaitingForUserActivationFmxSceneView>();
  // Takes hold of the new frame. The raw pointer stays usable below because this reference and the
  // controller's keep the frame alive.
  Ptr<IQ3XWaitingForUserActivationView> view(frame);
  auto controller =
      MakeAs<IQ3XWaitingForUserActivationSceneController, TQ3XWaitingForUserActivationSceneController>(
          AStageController, view, infos, FApplicationContext, versionInfos,
          Query<IQ3XBus>(FApplicationContext->GetContextObjectIntf(cCtxInternalAppBus)),
          FAsyncSignupServiceREST, FAsyncLoginServiceREST, FAsyncCaptchaServiceREST);
  // Connects the view to its controller first and initializes afterwards, since Initialize already
  // writes to the view.
  return StartActivationScene(frame, controller);
}

Ptr<IQ3XSceneFactory> MakeWaitingForUserActivationSceneFactory(
    const std::vector<TQ3XSceneFactoryArgument>& A) {
  // The arguments are taken by position: context, sign-up, login, captcha. With fewer than four,
  // at() throws std::out_of_range; further ones are ignored.
  return MakeAs<IQ3XSceneFactory, TQ3XWaitingForUserActivationSceneFactory>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XAsyncSignUpServiceREST>(),
      A.at(2).ObjectAs<IQ3XAsyncLoginServiceREST>(), A.at(3).ObjectAs<IQ3XAsyncCaptchaServiceREST>());
}

}  // namespace q3x
