// The connect switch ("connectSwitchScene"): the crossroads once a server is
// accepted: change the server, sign in, create an account or join with a
// meeting code; the action the routing asked for runs at the first showing.
#include <string>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageMarkup.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XConnectionSceneFactories.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "UI/Q3XConnectSwitchSceneInfos.h"

namespace q3x {

// Builds the widgets first and wires them afterwards. Every handler asks Controller() at the
// moment of the click, so a click that arrives before SetController, or after the controller is
// gone, does nothing.
TQ3XConnectFMXSwitchView::TQ3XConnectFMXSwitchView() {
  setName("ConnectSwitchFrame");
  BuildColumn("Welcome to Vexlo", 400);
  // Created without text: UpdateTranslations writes its caption, which contains the server's name.
  FSelectServerBtn = AddButton("SelectServerBtn", "serverChange_buttonstyle", "", 24);
  FLoginAccessButton = AddButton("LoginAccessButton", "border_shellButtonStyle", "Sign in", 16);
  FSignupButton = AddButton("signupButton", "border_shellButtonStyle", "Create an account", 16);
  FPinCodeAccessButton =
      AddButton("PinCodeAccessButton", "border_shellButtonStyle", "Join with a meeting code", 16);
  // Its two links say which page they open.
  FSupportHtLabel = AddHtmlLabel("SupportHtLabel", 16, [this](const std::string& AHref) {
    // The two names tested below must match the href values that UpdateTranslations writes into
    // the label; any other href is ignored.
    Ptr<IQ3XConnectSwitchController> c = Controller();
    if (!c) return;
    if (AHref == "support")
      c->OpenSupport();
    else if (AHref == "faq")
      c->OpenFaq();
  });
  FSelectServerBtn->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->ShowSelectServer();
  };
  FLoginAccessButton->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->ConnectByAuth();
  };
  FSignupButton->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->Signup();
  };
  FPinCodeAccessButton->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->connectByPinCode();
  };
  // Must stay after the widgets are created, since it writes to both the support label and the
  // server button. FServerName is still empty here; SetServerInfo runs it again with the real
  // name.
  UpdateTranslations();
}

// The click handlers capture this, so they are dropped before the members they use are destroyed.
TQ3XConnectFMXSwitchView::~TQ3XConnectFMXSwitchView() { DetachHandlers(*this); }

// Holds the controller weakly, because the controller owns this view through FConnectSwitchView
// and a strong reference back would keep both alive.
void TQ3XConnectFMXSwitchView::SetController(const Ptr<IQ3XConnectSwitchController>& AController) {
  Q3X_ASSERT(AController, "csc");
  FConnectSwitchController = WeakRef(AController);
}

Ptr<IQ3XConnectSwitchController> TQ3XConnectFMXSwitchView::Controller() {
  Ptr<IQ3XConnectSwitchController> c;
  WeakRefGetAs(FConnectSwitchController, c);
  return c;
}

// The name is part of a translated sentence, so it is stored and the whole caption is rebuilt from
// it.
void TQ3XConnectFMXSwitchView::SetServerInfo(const std::string& AServerName) {
  FServerName = AServerName;
  UpdateTranslations();
}

void TQ3XConnectFMXSwitchView::SetPinCodeEnabled(bool AValue) { FPinCodeAccessButton->setVisible(AValue); }

// Rewrites both texts from scratch, so it can be called again at any time. The hrefs "support" and
// "faq" are keys read by the link handler in the constructor: change them in both places.
void TQ3XConnectFMXSwitchView::UpdateTranslations() {
  // The translated texts are escaped: a translation shows as written.
  FSupportHtLabel->setHtml(MessageHtmlEscape(GetRSText("RSNeedHelp")) + " <a href=\"support\">" +
                           MessageHtmlEscape(GetRSText("RSContactSupport")) + "</a> <a href=\"faq\">" +
                           MessageHtmlEscape(GetRSText("RSFaq")) + "</a>");
  // The server's name is shown as text, never read as markup.
  FSelectServerBtn->setText(FormatArgs(GetRSText("RSConnectToVideoConference"), {TFormatArg(FServerName)}));
}

TQ3XConnectSwitchController::TQ3XConnectSwitchController(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                         const Ptr<IQ3XStageController>& AStageController,
                                                         const Ptr<IQ3XConnectSwitchView>& AConnectSwitchView,
                                                         const Ptr<IQ3XVersionInfos>& AVersionInfos,
                                                         const Ptr<IQ3XHelpService>& AHelpService,
                                                         TQ3XConnectSwitchAutoAction AAutoAction) {
  Q3X_ASSERT(AStageController, "sc");
  Q3X_ASSERT(AConnectSwitchView, "csv");
  // CreateScene arrives here with null when its scene model is of neither kind it understands.
  Q3X_ASSERT(AConnectInfos, "ci");
  Q3X_ASSERT(AVersionInfos, "vi");
  Q3X_ASSERT(AHelpService, "hs");
  // The stage is kept weakly and the view strongly, so each use of the stage goes through Stage()
  // and tests the result.
  FStageController = WeakRef(AStageController);
  FConnectSwitchView = AConnectSwitchView;
  FConnectInfos = AConnectInfos;
  FVersionInfos = AVersionInfos;
  FHelpService = AHelpService;
  FAutoAction = AAutoAction;
}

Ptr<IQ3XStageController> TQ3XConnectSwitchController::Stage() {
  Ptr<IQ3XStageController> s;
  WeakRefGetAs(FStageController, s);
  return s;
}

// Reads the version information once: a later change of the server's name or of the PIN setting
// does not reach the view unless this runs again.
void TQ3XConnectSwitchController::Initialize() {
  FConnectSwitchView->SetServerInfo(FVersionInfos->GetServerName());
  FConnectSwitchView->SetPinCodeEnabled(FVersionInfos->GetPinCodeEnabled());
}

// Shared by the sign-in button, which passes saaNone, and by the automatic actions of Activate.
// The action travels with the connect infos in one model, and the authSelectionScene receives
// both.
void TQ3XConnectSwitchController::OpenAuthSelection(TQ3XAuthSelectionAutoAction AAction) {
  if (Ptr<IQ3XStageController> stage = Stage())
    stage->PushScene("authSelectionScene",
                     IInterfacePtr(MakeAs<IQ3XAuthSelectionSceneInfos, TQ3XAuthSelectionSceneInfos>(
                         FConnectInfos, AAction)),
                     true);
}

void TQ3XConnectSwitchController::Activate() {
  Ptr<IQ3XStageController> stage = Stage();
  // Without a stage nothing can be pushed, and returning before FAutoAction is cleared leaves the
  // action pending.
  if (!stage) return;
  // The action is copied and cleared before anything is pushed, so it runs once. With caaLoginOTP,
  // the first activation pushes authSelectionScene with saaLoginOTP; when the user comes back, the
  // next activation finds caaNone and stays on this scene. Clearing it after the push would risk
  // running it twice if the push led back here.
  const TQ3XConnectSwitchAutoAction action = FAutoAction;
  FAutoAction = caaNone;
  switch (action) {
    case caaNone:
      break;
    // This case and caaConnectByPin push the same scene with the same model as the matching
    // button; the sign-in cases differ from theirs only in the action they hand over.
    case caaCreateAccount:
      stage->PushScene("signupScene", IInterfacePtr(FConnectInfos), true);
      break;
    case caaLoginWithPassword:
      OpenAuthSelection(saaLoginWithPassword);
      break;
    case caaLoginOTP:
      OpenAuthSelection(saaLoginOTP);
      break;
    case caaLoginSSO:
      OpenAuthSelection(saaLoginSSO);
      break;
    case caaConnectByPin:
      stage->PushScene("connectByPinScene", IInterfacePtr(FConnectInfos), true);
      break;
    case caaConfirmAccountOtp:
      OpenAuthSelection(saaConfirmAccountOtp);
      break;
    case caaLoginWithRememberMeToken:
      OpenAuthSelection(saaLoginWithRememberMeToken);
      break;
  }
}

void TQ3XConnectSwitchController::goBack() {
  if (auto s = Stage()) s->PopScene();
}
// Drops every scene above the first one of the stack, where goBack removes just the top one.
void TQ3XConnectSwitchController::ShowSelectServer() {
  if (auto s = Stage()) s->PopToFirst();
}
void TQ3XConnectSwitchController::Signup() {
  if (auto s = Stage()) s->PushScene("signupScene", IInterfacePtr(FConnectInfos), true);
}
void TQ3XConnectSwitchController::ConnectByAuth() { OpenAuthSelection(saaNone); }
void TQ3XConnectSwitchController::connectByPinCode() {
  if (auto s = Stage()) s->PushScene("connectByPinScene", IInterfacePtr(FConnectInfos), true);
}
// An empty support path means there is no page to open, and the click has no effect.
void TQ3XConnectSwitchController::OpenSupport() {
  if (!FVersionInfos->GetSupportPath().empty()) FHelpService->OpenURL(FVersionInfos->GetSupportPath());
}
// The word is joined to the path without a separator: a path ending in "help/" gives "help/faq".
void TQ3XConnectSwitchController::OpenFaq() {
  if (!FVersionInfos->GetSupportPath().empty())
    FHelpService->OpenURL(FVersionInfos->GetSupportPath() + "faq");
}
// The controller owns the view, so finalizing the controller also finalizes the view.
void TQ3XConnectSwitchController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FinalizeIntf(FConnectSwitchView);
}

TQ3XConnectSwitchSceneFactory::TQ3XConnectSwitchSceneFactory(const Ptr<IQ3XApplicationContext>& AAppCtx) {
  Q3X_ASSERT(AAppCtx, "ac");
  FAppCtx = AAppCtx;
}

Ptr<IQ3XSceneController> TQ3XConnectSwitchSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController, "sc");
  Ptr<IQ3XConnectInfos> infos;
  TQ3XConnectSwitchAutoAction action = caaNone;
  // Two kinds of model are accepted: the scene infos, which carry connect infos and an automatic
  // action, or bare connect infos, for which the action stays caaNone.
  if (Ptr<IQ3XConnectSwitchSceneInfos> s = Query<IQ3XConnectSwitchSceneInfos>(ASceneModel)) {
    infos = s->GetConnectInfos();
    action = s->GetAutoAction();
  } else {
    infos = Query<IQ3XConnectInfos>(ASceneModel);
  }
  // The version infos and the help service must be in the application context before this scene is
  // created.
  Ptr<IQ3XVersionInfos> version = Query<IQ3XVersionInfos>(FAppCtx->GetContextObjectIntf(cCtxVersionInfos));
  Q3X_ASSERT(version, "vi");
  Ptr<IQ3XHelpService> help = Query<IQ3XHelpService>(FAppCtx->GetContextObjectIntf(cCtxHelpService));
  Q3X_ASSERT(help, "hs");
  // The frame's own type is kept beside the interface pointer because SetController is called on
  // it below; the Ptr made on the next line holds the reference.
  auto* frame = TInterfacedFrame::Create<TQ3XConnectFMXSwitchView>();
  Ptr<IQ3XConnectSwitchView> view(frame);
  auto controller = Make<TQ3XConnectSwitchController>(infos, AStageController, view, version, help, action);
  // The controller takes the view in its constructor, so the view can only learn its controller
  // now, before Initialize fills it in.
  frame->SetController(Ptr<IQ3XConnectSwitchController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

// Expects the application context as argument 0.
Ptr<IQ3XSceneFactory> MakeConnectSwitchSceneFactory(const TQ3XSceneFactoryArguments& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XConnectSwitchSceneFactory>(A.at(0).ObjectAs<IQ3XApplicationContext>());
}

}  // namespace q3x
