#include "Client/Src/UI/Scene/WaitingForUserActivationRetro/Impl/Q3XWaitingForUserActivationRetroImpl.h"
#include "Client/Src/UI/Scene/Signup/Q3XOnboardingSceneFactories.h"

#include <string>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XSignInRules.h"
#include "Client/Src/UI/Scene/WaitingForUserActivation/Impl/Q3XWaitingForUserActivationImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/RESTUserRegistration.h"

namespace q3x {

namespace {

constexpr const char* kRetroOuterOpen = "<font size=\"14\">";
constexpr const char* kRetroGreyOpen = "<font color=\"#2F374B\">";

// ASentence's first "%s" replaced by AValue; the sentence unchanged without
// one.
std::string RetroFill(const std::string& ASentence, const std::string& AValue) {
  const size_t at = ASentence.find("%s");
  if (at == std::string::npos) return ASentence;
  return ASentence.substr(0, at) + AValue + ASentence.substr(at + 2);
}

class TQ3XWaitingForUserActivationRetroSceneController final
    : public TQ3XUserActivationSceneController<IQ3XWaitingForUserActivationRetroSceneController,
                                               IQ3XWaitingForUserActivationRetroView,
                                               IQ3XWaitingForUserActivationRetroSceneInfos> {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XWaitingForUserActivationRetroSceneController,
                 IQ3XBusReceiver)
  TQ3XWaitingForUserActivationRetroSceneController(
      const Ptr<IQ3XStageController>& AStageController,
      const Ptr<IQ3XWaitingForUserActivationRetroView>& AView,
      const Ptr<IQ3XWaitingForUserActivationRetroSceneInfos>& ASceneInfos,
      const Ptr<IQ3XApplicationContext>& AApplicationContext, const Ptr<IQ3XVersionInfos>& AVersionInfos,
      const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
      const Ptr<IQ3XAsyncUserRegistrationService>& AUserRegistrationService, const Ptr<IQ3XBus>& ABus)
      : FUserRegistrationService(AUserRegistrationService) {
    FView = AView;
    FApplicationContext = AApplicationContext;
    FSceneInfos = ASceneInfos;
    FVersionInfos = AVersionInfos;
    FBus = ABus;
    FPendingOperations = APendingOperations;
    Q3X_ASSERT(AStageController, "sc");
    FStageController = WeakRef(AStageController);
    Q3X_ASSERT(FView, "av");
    Q3X_ASSERT(FSceneInfos, "wfu");
    FConnectInfos = FSceneInfos->GetConnectInfos();
    Q3X_ASSERT(FConnectInfos, "ci");
    Q3X_ASSERT(FApplicationContext, "ac");
    Q3X_ASSERT(FVersionInfos, "vi");
    Q3X_ASSERT(FPendingOperations, "po");
    Q3X_ASSERT(FUserRegistrationService, "urs");
    SubscribeToActivation();
    // Registration calls go to the server without the user's credentials.
    FUserRegistrationService->SetUp("", TQ3XSecureString(), FConnectInfos->GetQMDSAddress());
  }

  void Initialize() override { FView->SetSignupEmail(FSceneInfos->GetSignupEmail()); }
  void Activate() override {}
  std::string GetSceneName() override { return "waitingForUserActivationRetroScene"; }

  void ContinueClickAction() override {
    if (TQ3XWaitingForUserActivationRetroProc proc = FSceneInfos->GetProc()) proc();
  }
  void RegistrationEmail(const std::string& AEmail) override {
    Ptr<IQ3XWaitingForUserActivationRetroSceneController> self(this);
    FPendingOperations->Start(
        FUserRegistrationService->RegistrationEmail(AEmail),
        MakeAs<IQ3XObserver, TObserverCallback>([self](const IInterfacePtr& ASubject) {
          auto* c = dynamic_cast<TQ3XWaitingForUserActivationRetroSceneController*>(self.get());
          if (Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(ASubject); c && error)
            LogHook()->LogDebug(c, "%s signup exception %s",
                                {TFormatArg(c->ClassName()), TFormatArg(error->GetExceptionMsg(wseNone))});
        }));
  }

 private:
  void UserActivated() override { ContinueClickAction(); }

  Ptr<IQ3XAsyncUserRegistrationService> FUserRegistrationService;
};

}  // namespace

std::string RetroHeaderHtml(const std::string& ASentence, const std::string& AEmail) {
  return std::string(kRetroOuterOpen) + kRetroGreyOpen +
         RetroFill(ASentence, "<b>" + EscapeHtmlText(AEmail) + "</b>") + "</font></font>";
}

std::string RetroFooterHtml(const std::string& ASentence, const std::string& ASupportEmail) {
  // The grey element ends before the address; the rest of the sentence
  // stays in the outer element only.
  const size_t at = ASentence.find("%s");
  if (at == std::string::npos)
    return std::string(kRetroOuterOpen) + kRetroGreyOpen + ASentence + "</font></font>";
  return std::string(kRetroOuterOpen) + kRetroGreyOpen + ASentence.substr(0, at) +
         "</font><font color=\"#ED7121\">" + EscapeHtmlText(ASupportEmail) + "</font>" +
         ASentence.substr(at + 2) + "</font>";
}

// --- the view --------------------------------------------------------------------------

TQ3XWaitingForUserActivationRetroFmxSceneView::TQ3XWaitingForUserActivationRetroFmxSceneView() {
  setName("WaitingForUserActivationRetroFrame");
  BuildColumn("Validate your email address", 500);
  FHtLabelHeader = new ui::HtmlLabel(this);
  FHtLabelHeader->setName("HtLabelHeader");
  FHtLabelHeader->setWordWrap(true);
  Place(FHtLabelHeader, 60, 20);
  FHtLabelHeader->setVisible(false);
  auto* notReceived = AddLabel("NotReceiveLabel", "You did not receive the email?", 20);
  notReceived->setStyleName("scene_labelstyle");
  FLabelRelanceMail =
      AddButton("LabelRelanceMail", "scene_emailbuttonstyle", "Click here to send it back", 0);
  FLabelRelanceMail->setHeight(25);
  auto* support = new ui::Layout(this);
  support->setName("ContactSupportLayout");
  Place(support, 50, 20);
  FHtLabelFooter = AddNamedControl<ui::HtmlLabel>(this, support, "HtLabelFooter", ui::Align::Client);
  FHtLabelFooter->setWordWrap(true);
  FHtLabelFooter->setHitTest(true);
  // The texts are built once, in the language of the moment.
  FHtLabelFooter->setHtml(RetroFooterHtml(GetRSText("RSCheckSpamOrContactSupport"), kRetroSupportEmail));
  FOKButton = AddButton("OKButton", "validate_buttonstyle", "Continue", 64);
  FOKButton->setHeight(50);

  FHtLabelFooter->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->SupportButtonClickAction();
  };
  FOKButton->onClick = [this](ui::Control*) {
    Ptr<IQ3XWaitingForUserActivationRetroSceneController> c = Controller();
    if (!c || !FOKButton->enabled()) return;
    FOKButton->setEnabled(false);
    c->ContinueClickAction();
  };
  FLabelRelanceMail->onClick = [this](ui::Control*) {
    Ptr<IQ3XWaitingForUserActivationRetroSceneController> c = Controller();
    if (!c || !FLabelRelanceMail->enabled()) return;
    FLabelRelanceMail->setEnabled(false);
    c->RegistrationEmail(FEmail);
  };
}

TQ3XWaitingForUserActivationRetroFmxSceneView::~TQ3XWaitingForUserActivationRetroFmxSceneView() {
  DetachHandlers(*this);
}

void TQ3XWaitingForUserActivationRetroFmxSceneView::SetController(
    const Ptr<IQ3XWaitingForUserActivationRetroSceneController>& AController) {
  Q3X_ASSERT(AController, "ac");
  FController = WeakRef(AController);
}

Ptr<IQ3XWaitingForUserActivationRetroSceneController>
TQ3XWaitingForUserActivationRetroFmxSceneView::Controller() {
  Ptr<IQ3XWaitingForUserActivationRetroSceneController> c;
  if (FController) WeakRefGetAs(FController, c);
  return c;
}

void TQ3XWaitingForUserActivationRetroFmxSceneView::Finalize() {
  FController = nullptr;
  TQ3XColumnSceneView::Finalize();
}

void TQ3XWaitingForUserActivationRetroFmxSceneView::SetSignupEmail(const std::string& Value) {
  if (Value != FEmail) {
    FHtLabelHeader->setHtml(RetroHeaderHtml(GetRSText("RSConfirmRegistration"), Value));
    FEmail = Value;
  }
  FHtLabelHeader->setVisible(!FEmail.empty());
}

// --- the factory -----------------------------------------------------------------------

TQ3XWaitingForUserActivationRetroSceneFactory::TQ3XWaitingForUserActivationRetroSceneFactory(
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserRegistrationWebServiceFactory,
    const Ptr<IQ3XApplicationContext>& AApplicationContext)
    : FApplicationContext(AApplicationContext),
      FAsyncUserRegistrationWebServiceFactory(AAsyncUserRegistrationWebServiceFactory) {
  Q3X_ASSERT(FAsyncUserRegistrationWebServiceFactory, "urw");
  Q3X_ASSERT(FApplicationContext, "ac");
}

Ptr<IQ3XSceneController> TQ3XWaitingForUserActivationRetroSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Ptr<IQ3XVersionInfos> versionInfos;
  const auto infos = ActivationSceneInfos<IQ3XWaitingForUserActivationRetroSceneInfos>(
      ASceneModel, AStageController, FApplicationContext, versionInfos);
  auto* frame = TInterfacedFrame::Create<TQ3XWaitingForUserActivationRetroFmxSceneView>();
  Ptr<IQ3XWaitingForUserActivationRetroView> view(frame);
  auto controller = MakeAs<IQ3XWaitingForUserActivationRetroSceneController,
                           TQ3XWaitingForUserActivationRetroSceneController>(
      AStageController, view, infos, FApplicationContext, versionInfos,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      Query<IQ3XAsyncUserRegistrationService>(FAsyncUserRegistrationWebServiceFactory->CreateAsyncService()),
      Query<IQ3XBus>(FApplicationContext->GetContextObjectIntf(cCtxInternalAppBus)));
  return StartActivationScene(frame, controller);
}

Ptr<IQ3XSceneFactory> MakeWaitingForUserActivationRetroSceneFactory(
    const std::vector<TQ3XSceneFactoryArgument>& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XWaitingForUserActivationRetroSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(1).ObjectAs<IQ3XApplicationContext>());
}

}  // namespace q3x
