#include "Client/Src/UI/Scene/Signup/Impl/Q3XSignupSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Signup/Q3XOnboardingSceneFactories.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <glib.h>
#include <pcre2.h>

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/ServerSelection/Q3XSignInRules.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XSceneRouting.h"
#include "UI/impl/Q3XGdprDisclaimerFactoryImpl.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XRESTHelper.h"
#include "WebServices/Q3XRestErrors.h"
#include "WebServices/RESTQCL.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x {

namespace {

constexpr const char* kSignupRestBase = "https://{qmds-server}/meet/services/json";

// The address pattern, byte for byte as the server's sign-up page uses it.
constexpr const char kSignupEmailPattern[] =
    R"re(^((?>[a-zA-Z\d!#$%&'*+\-/=?^_`{|}~]+\x20*|"((?=[\x01-\x7f])[^"\\]|\\[\x01-\x7f])*"\x20*)*(?<angle><))?((?!\.)(?>\.?[a-zA-Z\d!#$%&'*+\-/=?^_`{|}~]+)+|"((?=[\x01-\x7f])[^"\\]|\\[\x01-\x7f])*")@(((?!-)[a-zA-Z\d\-]+(?<!-)\.)+[a-zA-Z]{2,}|\[(((?(?<!\[)\.)(25[0-5]|2[0-4]\d|[01]?\d?\d)){4}|[a-zA-Z\d\-]*[a-zA-Z\d]:((?=[\x01-\x7f])[^\\\[\]]|\\[\x01-\x7f])+)\])(?(angle)>)$)re";

// The compiled pattern, made once. "$" ends the text only (no final line
// break before it), so the whole text is what matches.
struct TSignupEmailRegex {
  pcre2_code* Code = nullptr;
  bool Jit = false;
  TSignupEmailRegex() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kSignupEmailPattern), PCRE2_ZERO_TERMINATED,
                         PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
    if (Code) Jit = pcre2_jit_compile(Code, PCRE2_JIT_COMPLETE) == 0;
  }
  ~TSignupEmailRegex() { pcre2_code_free(Code); }
  TSignupEmailRegex(const TSignupEmailRegex&) = delete;
  TSignupEmailRegex& operator=(const TSignupEmailRegex&) = delete;
};

const TSignupEmailRegex& SignupEmailRegex() {
  static const TSignupEmailRegex regex;
  return regex;
}

bool MatchSignupEmail(const std::string& AEmail, bool AUseJit) {
  const TSignupEmailRegex& regex = SignupEmailRegex();
  if (!regex.Code) return false;
  std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(
      pcre2_match_context_create(nullptr), &pcre2_match_context_free);
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(regex.Code, nullptr), &pcre2_match_data_free);
  if (!context || !data) return false;
  pcre2_set_match_limit(context.get(), kSignupEmailMatchLimit);
  pcre2_set_depth_limit(context.get(), kSignupEmailMatchLimit);
  const uint32_t options = AUseJit && regex.Jit ? 0 : PCRE2_NO_JIT;
  const int rc = pcre2_match(regex.Code, reinterpret_cast<PCRE2_SPTR>(AEmail.data()), AEmail.size(), 0,
                             options, data.get(), context.get());
  return rc >= 0;
}

// The length in UTF-16 code units (an invalid byte counts one).
int64_t Utf16Length(const std::string& AText) {
  int64_t units = 0;
  gchar* valid = g_utf8_make_valid(AText.data(), static_cast<gssize>(AText.size()));
  for (const gchar* p = valid; *p; p = g_utf8_next_char(p)) units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
  g_free(valid);
  return units;
}

// A maximum length the constraint carries; nothing when it is absent.
bool MaxLengthOf(const TValue& AValue, int32_t& ALimit) {
  if (AValue.IsEmpty()) return false;
  ALimit = AValue.AsInteger();
  return true;
}

// The GDPR disclaimer as the sign-up form uses it.
class TQ3XSignupDisclaimerAdapter final : public TInterfacedObject, public IQ3XSignupDisclaimer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSignupDisclaimer)
  explicit TQ3XSignupDisclaimerAdapter(const Ptr<IQ3XGdprDisclaimerController>& ADisclaimer)
      : FDisclaimer(ADisclaimer) {}
  void SetOnLabelClicked(std::function<void()> AEvent) override {
    FDisclaimer->SetOnLabelClicked(std::move(AEvent));
  }
  void SetOnResize(std::function<void(float AHeight)> AEvent) override {
    FDisclaimer->SetOnResize([AEvent = std::move(AEvent)](ui::Control* ASender) {
      if (ASender && AEvent) AEvent(ASender->height());
    });
  }
  void SetParent(ui::Control* AParent) override { FDisclaimer->SetParent(AParent); }
  void SetAlign(ui::Align AAlign) override { FDisclaimer->SetAlign(AAlign); }

 private:
  Ptr<IQ3XGdprDisclaimerController> FDisclaimer;
};

std::string SuccessText(bool ASuccess) { return ASuccess ? "True" : "False"; }

}  // namespace

bool IsValidSignupEmail(const std::string& AEmail) { return MatchSignupEmail(AEmail, true); }
bool IsValidSignupEmailInterpreted(const std::string& AEmail) { return MatchSignupEmail(AEmail, false); }

std::string SignupFieldsError(const std::string& AEmail, const std::string& AFirstname,
                              const std::string& ALastname, const TQ3XSecureString& APassword,
                              const Ptr<rest::ISignUpConstraintsDto>& AConstraints) {
  if (AEmail.empty()) return GetRSText("RS_EMPTY_EMAIL");
  if (AFirstname.empty()) return GetRSText("RS_EMPTY_FIRSTNAME");
  if (ALastname.empty()) return GetRSText("RS_EMPTY_LASTNAME");
  if (APassword.IsEmpty()) return GetRSText("RS_EMPTY_PASSWORD");
  if (!IsValidSignupEmail(AEmail)) return GetRSText("RS_SYNTAX_EMAIL");
  int32_t limit = 0;
  if (Ptr<rest::ISignUpFirstnameConstraintsDto> f = AConstraints ? AConstraints->Getfirstname() : nullptr;
      f && MaxLengthOf(f->GetmaxLength(), limit) && Utf16Length(AFirstname) > limit)
    return Format(GetRSText("RS_SYNTAX_FIRSTNAME_MAX"), limit);
  if (Ptr<rest::ISignUpLastnameConstraintsDto> l = AConstraints ? AConstraints->Getlastname() : nullptr;
      l && MaxLengthOf(l->GetmaxLength(), limit) && Utf16Length(ALastname) > limit)
    return Format(GetRSText("RS_SYNTAX_LASTNAME_MAX"), limit);
  const TQ3XPasswordRules rules = PasswordRulesOf(AConstraints);
  std::string password = static_cast<std::string>(APassword);
  const TQ3XPasswordMarks marks = MarkPassword(password, rules);
  WipeString(password);
  if (!marks.MinimumSize) return Format(GetRSText("RS_SYNTAX_PASSWORD_MIN"), rules.MinimumSize);
  if (rules.OneLowercase && !marks.OneLowercase) return GetRSText("RS_SYNTAX_PASSWORD_ONELOWERCASE");
  if (rules.OneUppercase && !marks.OneUppercase) return GetRSText("RS_SYNTAX_PASSWORD_ONEUPPERCASE");
  if (rules.OneDigit && !marks.OneDigit) return GetRSText("RS_SYNTAX_PASSWORD_ONEDIGIT");
  if (rules.OneSpecialChar && !marks.OneSpecialChar) return GetRSText("RS_SYNTAX_PASSWORD_ONESPECIALCHAR");
  return {};
}

namespace {

class TQ3XSignupSceneController final : public TQ3XFinalizableWeakInterfacedObject,
                                        public IQ3XSignupSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSignupSceneController)
  TQ3XSignupSceneController(const Ptr<IQ3XStageController>& AStageController,
                            const Ptr<IQ3XSignupView>& AView, const Ptr<IQ3XConnectInfos>& AConnectInfos,
                            const Ptr<IQ3XSecurePasswordStore>& APasswordStore,
                            const Ptr<IQ3XApplicationContext>& AApplicationContext,
                            const Ptr<IQ3XVersionInfos>& AVersionInfos,
                            const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                            const Ptr<IQ3XAsyncSignUpServiceREST>& AAsyncSignupServiceREST,
                            const Ptr<IQ3XBus>& ABus, const Ptr<IQ3XHelpService>& AHelpService,
                            const Ptr<IQ3XGdprDisclaimerController>& AGdprDisclaimerController)
      : FView(AView),
        FConnectInfos(AConnectInfos),
        FPasswordStore(APasswordStore),
        FApplicationContext(AApplicationContext),
        FVersionInfos(AVersionInfos),
        FPendingOperations(APendingOperations),
        FAsyncSignupServiceREST(AAsyncSignupServiceREST),
        FBus(ABus),
        FHelpService(AHelpService),
        FGdprDisclaimerController(AGdprDisclaimerController) {
    Q3X_ASSERT(AStageController, "sc");
    FStageController = WeakRef(AStageController);
    Q3X_ASSERT(FView, "av");
    Q3X_ASSERT(FConnectInfos, "ci");
    Q3X_ASSERT(FPasswordStore, "pe");
    Q3X_ASSERT(FApplicationContext, "ac");
    Q3X_ASSERT(FVersionInfos, "vi");
    Q3X_ASSERT(FPendingOperations, "po");
    Q3X_ASSERT(FAsyncSignupServiceREST, "assr");
    Q3X_ASSERT(FBus, "bus");
    Q3X_ASSERT(FHelpService, "FHelpService");
    Q3X_ASSERT(FGdprDisclaimerController, "FGdprDisclaimerController");
    FAsyncSignupServiceREST->Setup(FConnectInfos, nullptr, kSignupRestBase);
    // The disclaimer is the controller's own: a weak self keeps the cycle
    // out of its handler.
    Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XSignupSceneController>(this));
    FGdprDisclaimerController->SetOnPrivacyUpdated([self](const Ptr<rest_users::IPrivacy>& APrivacy) {
      Ptr<IQ3XSignupSceneController> c;
      WeakRefGetAs(self, c);
      if (auto* controller = dynamic_cast<TQ3XSignupSceneController*>(c.get()))
        controller->PrivacyUpdated(APrivacy);
    });
  }

  void Initialize() override {
    if (TQ3XApplicationParams* link = GetApplicationParams(); link && link->Action() == "createAccount") {
      FView->SetMail(link->Login());
      FView->GiveFocus();
      link->Empty();
    }
    FView->ChangeSceneState(assGetConstraints);
    FView->SetErrorMessage("");
    FView->SetServerInfo(FVersionInfos->GetServerName());
    RequestConstraints();
    if (Ptr<rest_users::IPrivacy> privacy = FGdprDisclaimerController->GetPrivacy())
      FView->ShowPrivacyURL(!privacy->GetPrivacyUrl().empty());
  }
  void Activate() override { FView->GiveFocus(); }
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FView); }
  std::string GetSceneName() override { return "signupScene"; }
  Ptr<rest::ISignUpConstraintsDto> GetConstraints() override { return FConstraints; }

  void Signup(const std::string& AEmail, const std::string& AFirstname, const std::string& ALastname,
              const TQ3XSecureString& APassword) override {
    const std::string error = SignupFieldsError(AEmail, AFirstname, ALastname, APassword, FConstraints);
    if (!error.empty()) {
      FView->SetErrorMessage(error);
      FView->ChangeSceneState(assSignupError);
      return;
    }
    FView->ChangeSceneState(assSignup);
    // The credential's hash and its keyring write take about a tenth of a
    // second: they run on the web-service pool, then the sign-up is sent
    // from the main thread, in the same order.
    Ptr<IQ3XSignupSceneController> self(this);
    Ptr<IQ3XSecurePasswordStore> store = FPasswordStore;
    const std::string account = GetWalletLogin(AEmail, FConnectInfos->GetQMDSAddress());
    QueueProc(GetWebserviceThreadPool(),
              [self, store, account, AEmail, AFirstname, ALastname, APassword]() mutable {
                TQ3XSecureString credential, reference;
                try {
                  credential = HashPasswordScryptSha1(AEmail, APassword);
                  reference = store->EncodePassword(account, credential);
                } catch (const std::exception& E) {
                  LogHook()->LogError(nullptr, "The sign-up's credential could not be made: %s",
                                      {TFormatArg(E.what())});
                  credential = TQ3XSecureString();
                }
                // Only the main thread holds the controller from here on.
                ForceQueue([self = std::move(self), AEmail, AFirstname, ALastname, credential, reference] {
                  auto* c = dynamic_cast<TQ3XSignupSceneController*>(self.get());
                  if (c && !c->IsFinalized())
                    c->SendSignup(AEmail, AFirstname, ALastname, credential, reference);
                });
              });
  }

  void ShowSelectServer() override {
    if (auto s = Stage()) s->PopToFirst();
  }
  void OpenLogin() override {
    if (auto s = Stage())
      s->PopUntilAndPush("authSelectionScene", IInterfacePtr(FConnectInfos), "connectSwitchScene", true);
  }
  void OpenPrivacyURL() override {
    Ptr<rest_users::IPrivacy> privacy = FGdprDisclaimerController->GetPrivacy();
    Q3X_ASSERT(privacy, "GetPrivacy");
    FHelpService->OpenURL(privacy->GetPrivacyUrl());
  }
  void OpenGdprPolicy() override {
    Q3X_ASSERT(FGdprDisclaimerController->GetPrivacy(), "GetPrivacy");
    if (auto s = Stage()) s->PushScene("gdprPolicySCene", IInterfacePtr(Make<TQ3XBoolean>(true)), true);
  }
  void OpenSupport() override {
    if (!FVersionInfos->GetSupportPath().empty()) FHelpService->OpenURL(FVersionInfos->GetSupportPath());
  }

  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    // Answers still on their way find the scene gone.
    FPendingOperations->Unlink();
    FinalizeIntf(FView);
    FinalizeIntf(FGdprDisclaimerController);
  }

 private:
  Ptr<IQ3XStageController> Stage() {
    Ptr<IQ3XStageController> s;
    WeakRefGetAs(FStageController, s);
    return s;
  }

  void SendSignup(const std::string& AEmail, const std::string& AFirstname, const std::string& ALastname,
                  const TQ3XSecureString& ACredential, const TQ3XSecureString& AReference) {
    if (ACredential.IsEmpty()) {
      FView->ChangeSceneState(assInput);
      return;
    }
    Ptr<rest::ISignUpUserDto> body =
        TQ3XRESTHelper::NewSignUpUserDto(AFirstname, ALastname, AEmail, ACredential);
    auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    request->SetManaged(false);
    Ptr<IQ3XSignupSceneController> self(this);
    FPendingOperations->Start(
        FAsyncSignupServiceREST->SignUpUser(request, body),
        MakeAs<IQ3XObserver, TObserverCallback>([self, AEmail, AReference](const IInterfacePtr& ASubject) {
          if (auto* c = dynamic_cast<TQ3XSignupSceneController*>(self.get()))
            c->SignupAnswered(ASubject, AEmail, AReference);
        }));
  }

  void PrivacyUpdated(const Ptr<rest_users::IPrivacy>& APrivacy) {
    Q3X_ASSERT(APrivacy, "APrivacy");
    FView->ShowPrivacyURL(!APrivacy->GetPrivacyUrl().empty());
  }

  void RequestConstraints() {
    auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    request->SetManaged(false);
    Ptr<IQ3XSignupSceneController> self(this);
    FPendingOperations->Start(FAsyncSignupServiceREST->GetSignUpConstraints(request, nullptr),
                              MakeAs<IQ3XObserver, TObserverCallback>([self](const IInterfacePtr& ASubject) {
                                if (auto* c = dynamic_cast<TQ3XSignupSceneController*>(self.get()))
                                  c->ConstraintsAnswered(ASubject);
                              }));
  }

  void ConstraintsAnswered(const IInterfacePtr& ASubject) {
    Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(ASubject);
    if (!response) return;
    FConstraints = Query<rest::ISignUpConstraintsDto>(ASubject);
    if (!FConstraints) return;
    Ptr<IQ3XJX2ResponseInfos> infos = response->GetInfos();
    const bool success = infos && infos->GetSuccess().AsBoolean();
    LogOutcome("OTP RequestConstraints Success=%s StatusCode=%d StatusText=%s", infos, success);
    if (success) {
      FView->ChangeSceneState(assInput);
      return;
    }
    FView->SetErrorMessage(GetRestErrorMessage(response, FConnectInfos));
    FView->ChangeSceneState(assGetConstraintsError);
  }

  void SignupAnswered(const IInterfacePtr& ASubject, const std::string& AEmail,
                      const TQ3XSecureString& AReference) {
    Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(ASubject);
    if (!response) return;
    Ptr<IQ3XJX2ResponseInfos> infos = response->GetInfos();
    const bool success = infos && infos->GetSuccess().AsBoolean();
    LogOutcome("OTP SignUp Success=%s StatusCode=%d StatusText=%s", infos, success);
    if (!success) {
      FView->SetErrorMessage(GetRestErrorMessage(response, FConnectInfos));
      FView->ChangeSceneState(assSignupError);
      return;
    }
    FView->ResetPassword();
    FView->ChangeSceneState(assInput);
    Ptr<IQ3XStageController> s = Stage();
    Ptr<IQ3XSceneRouting> routing = SceneRouting();
    if (!s || !routing) return;
    if (FVersionInfos->GetProtocolVersion() < TQ3XProtocolVersion("17.1.7"))
      routing->RoutWaitingForUserActivationRetro(s, FConnectInfos, AEmail, AReference);
    else
      routing->RoutWaitingForUserActivation(s, FConnectInfos, AEmail, AReference);
  }

  void LogOutcome(const char* AFormat, const Ptr<IQ3XJX2ResponseInfos>& AInfos, bool ASuccess) {
    LogHook()->LogInfo(
        this, AFormat,
        {TFormatArg(SuccessText(ASuccess)), TFormatArg(AInfos ? AInfos->GetStatusCode().AsInteger() : -1),
         TFormatArg(AInfos ? AInfos->GetStatusText().ToString() : std::string())});
  }

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XSignupView> FView;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XSecurePasswordStore> FPasswordStore;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XVersionInfos> FVersionInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncSignUpServiceREST> FAsyncSignupServiceREST;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XGdprDisclaimerController> FGdprDisclaimerController;
  Ptr<rest::ISignUpConstraintsDto> FConstraints;
};

}  // namespace

TQ3XSignupSceneFactory::TQ3XSignupSceneFactory(
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserWebServiceFactory,
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const Ptr<IQ3XAsyncSignUpServiceREST>& AAsyncSignupServiceREST)
    : FAsyncUserWebServiceFactory(AAsyncUserWebServiceFactory),
      FApplicationContext(AApplicationContext),
      FAsyncSignupServiceREST(AAsyncSignupServiceREST) {
  Q3X_ASSERT(FAsyncUserWebServiceFactory, "Assertion failure");
  Q3X_ASSERT(FApplicationContext, "ac");
  Q3X_ASSERT(FAsyncSignupServiceREST, "assr");
  // The registry may make the factory before the context holds the
  // server communication manager: the disclaimer factory then comes with
  // the first scene.
  GdprDisclaimerFactory(false);
}

Ptr<IQ3XGdprDisclaimerFactory> TQ3XSignupSceneFactory::GdprDisclaimerFactory(bool ARequired) {
  if (!FGdprDisclaimerFactory) {
    Ptr<IQ3XQMDSComMgr> comMgr =
        Query<IQ3XQMDSComMgr>(FApplicationContext->GetContextObjectIntf(cCtxQMDSComMgr));
    if (ARequired) Q3X_ASSERT(comMgr, "LQMDSComMgr");
    if (comMgr)
      FGdprDisclaimerFactory =
          MakeAs<IQ3XGdprDisclaimerFactory, TQ3XGdprDisclaimerFactory>(comMgr->GetAsyncUserServiceFactory());
  }
  return FGdprDisclaimerFactory;
}

Ptr<IQ3XSceneController> TQ3XSignupSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController, "na");
  Ptr<IQ3XConnectInfos> connectInfos = Query<IQ3XConnectInfos>(ASceneModel);
  Q3X_ASSERT(connectInfos, "s");
  Ptr<IQ3XOSTools> osTools = Query<IQ3XOSTools>(FApplicationContext->GetContextObjectIntf(cCtxOSTools));
  if (!osTools) osTools = MakeAs<IQ3XOSTools, TQ3XOSTools>();
  Ptr<IQ3XVersionInfos> versionInfos =
      Query<IQ3XVersionInfos>(FApplicationContext->GetContextObjectIntf(cCtxVersionInfos));
  Q3X_ASSERT(versionInfos, "vi");
  Ptr<IQ3XConnectInfos> contextConnectInfos =
      Query<IQ3XConnectInfos>(FApplicationContext->GetContextObjectIntf(cCtxConnectInfos));
  Q3X_ASSERT(contextConnectInfos, "LConnectInfos");
  auto helpService = MakeAs<IQ3XHelpService, TQ3XHelpService>();
  Ptr<IQ3XGdprDisclaimerController> disclaimer =
      GdprDisclaimerFactory(true)->CreateGdprDisclaimer(contextConnectInfos, true, "RS_CREATE_MY_ACCOUNT");
  Q3X_ASSERT(disclaimer, "FGdprDisclaimerController");
  auto* frame = TInterfacedFrame::Create<TQ3XSignupFmxSceneView>(
      osTools, MakeAs<IQ3XSignupDisclaimer, TQ3XSignupDisclaimerAdapter>(disclaimer));
  Ptr<IQ3XSignupView> view(frame);
  auto controller = MakeAs<IQ3XSignupSceneController, TQ3XSignupSceneController>(
      AStageController, view, connectInfos, CreateSecurePasswordStore(), FApplicationContext, versionInfos,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), FAsyncSignupServiceREST,
      Query<IQ3XBus>(FApplicationContext->GetContextObjectIntf(cCtxInternalAppBus)), helpService, disclaimer);
  frame->SetController(controller);
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

Ptr<IQ3XSceneFactory> MakeSignupSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XSignupSceneFactory>(A.at(0).ObjectAs<IQ3XAsyncServiceFactory>(),
                                                          A.at(1).ObjectAs<IQ3XApplicationContext>(),
                                                          A.at(2).ObjectAs<IQ3XAsyncSignUpServiceREST>());
}

}  // namespace q3x
