#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XGdprPolicySceneImpl.h"

#include <algorithm>
#include <string>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XConnectionSceneFactories.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

namespace {

// A colour of the active style as the policy's sheet writes it: "#" and six
// hexadecimal digits for an opaque colour, the name of a named one; empty
// when the style has no such colour.
std::string GdprPolicyColor(const std::string& AName) {
  const std::optional<ui::AlphaColor> color = ui::StyleBook::activeStyle().brush(AName);
  if (!color) return {};
  std::string text = ui::AlphaColorToString(*color);
  for (size_t at = text.find("#FF"); at != std::string::npos; at = text.find("#FF", at + 1))
    text.replace(at, 3, "#");
  return text;
}

}  // namespace

std::string GdprPolicyCss(const std::string& ABodyColor, const std::string& ALinkColor,
                          const std::string& AHoverColor, const std::string& AFontFamily) {
  std::string css = "body {color: " + ABodyColor + ";" + "background-color: white;";
  if (!AFontFamily.empty()) css += "font-family: \"" + AFontFamily + "\";";
  css += "font-size: 11;";
  css += "text-align: justify;";
  css += "}";
  css += "h1 {font-size: 12; margin: 12px auto 0 px;}";
  css += "a:link {color: " + ALinkColor + "}";
  css += "a:hover {color: " + AHoverColor + "}";
  return css;
}

// --- the view -------------------------------------------------------------------------

TQ3XGdprPolicyFmxSceneView::TQ3XGdprPolicyFmxSceneView(bool AIsForSignup,
                                                       const Ptr<IQ3XHelpService>& AHelpService)
    : FHelpService(AHelpService), FIsForSignup(AIsForSignup) {
  Q3X_ASSERT(FHelpService, "FHelpService");
  setName("GdprPolicyFrame");
  BuildColumn("Create a Vexlo account", 760);
  FBackground->setPadding({20, 20, 20, 0});
  FAboutPolicyLbl = AddLabel("AboutPolicyLbl", "About the Processing of Your Personal Data", 8);
  FAboutPolicyLbl->setStyleName("gdpr_policy_aboutstyle");
  FPrivacyLayout = AddNamedControl<ui::Layout>(this, FVertScrollBox, "PrivacyLayout", ui::Align::Bottom);
  FPrivacyLayout->setHeight(20);
  FPrivacyLayout->setMargins({0, 12, 0, 0});
  FPrivacyLayout->setVisible(false);
  FPrivacyLabel = AddNamedControl<ui::Label>(this, FPrivacyLayout, "PrivacyLabel", ui::Align::Client);
  FPrivacyLabel->setStyleName("link1a_buttonstyle");
  FPrivacyLabel->setText("Privacy policy");
  FPrivacyLabel->setHitTest(true);
  FPrivacyLabel->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->OpenPrivacyURL();
  };
  // The server's HTML: shown without its scripts and without loads, laid
  // out as the policy texts are written (no doctype); its links go to the
  // desktop's browser, never into the view.
  FGdprPolicyPanel =
      AddNamedControl<ui::HtmlView>(this, FVertScrollBox, "GdprPolicyPanel", ui::Align::Client);
  FGdprPolicyPanel->setMargins({4, 24, 4, 8});
  FGdprPolicyPanel->setQuirksMode(true);
  FGdprPolicyPanel->onLinkRefused = [this](const std::string& AURL) { LinkClicked(AURL); };
  StylePolicy();
  // A theme switch styles the panel again and asks for the text again.
  FStyleListener = ui::StyleBook::addListener([this] {
    StylePolicy();
    if (auto c = Controller()) c->RequestTextUpdate();
  });
}

TQ3XGdprPolicyFmxSceneView::~TQ3XGdprPolicyFmxSceneView() {
  if (FStyleListener) ui::StyleBook::removeListener(FStyleListener);
  DetachHandlers(*this);
}

void TQ3XGdprPolicyFmxSceneView::Finalize() {
  if (FStyleListener) ui::StyleBook::removeListener(FStyleListener);
  FStyleListener = 0;
  TQ3XColumnSceneView::Finalize();
}

void TQ3XGdprPolicyFmxSceneView::SetController(const Ptr<IQ3XGdprPolicySceneController>& AController) {
  Q3X_ASSERT(AController, "FController");
  FController = WeakRef(AController);
  // The content is styled: its text is asked for.
  AController->RequestTextUpdate();
}

Ptr<IQ3XGdprPolicySceneController> TQ3XGdprPolicyFmxSceneView::Controller() {
  Ptr<IQ3XGdprPolicySceneController> c;
  WeakRefGetAs(FController, c);
  return c;
}

void TQ3XGdprPolicyFmxSceneView::StylePolicy() {
  FGdprPolicyPanel->addUserStyleSheet(
      GdprPolicyCss(GdprPolicyColor("body_color"), GdprPolicyColor("link_color"),
                    GdprPolicyColor("link_hover_color"), ui::TextLayout::defaultFontFamily()));
}

void TQ3XGdprPolicyFmxSceneView::SetPolicyText(const std::string& AText) {
  if (AText.empty()) return;
  // The server's page is parsed on the main thread: a page past the bound
  // is refused whole (cut HTML would show something else) and the panel
  // stays as it was.
  if (AText.size() > kGdprPolicyMaxBytes) {
    LogHook()->LogWarning(this, "The privacy policy of %d bytes is over the %d bytes shown",
                          {int32_t(std::min<size_t>(AText.size(), INT32_MAX)), int32_t(kGdprPolicyMaxBytes)});
    return;
  }
  FGdprPolicyPanel->loadHtml(AText);
}

void TQ3XGdprPolicyFmxSceneView::ShowPrivacyURL(bool AVisible) { FPrivacyLayout->setVisible(AVisible); }

void TQ3XGdprPolicyFmxSceneView::LinkClicked(const std::string& AURL) {
  LogHook()->LogInfo(this, "GDPR Link clicked: %s", {TFormatArg(AURL)});
  // The help service opens web and mail addresses only.
  FHelpService->OpenURL(AURL);
}

// --- the controller ---------------------------------------------------------------------

TQ3XGdprPolicySceneController::TQ3XGdprPolicySceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XGdprPolicyView>& AGdprPolicyView,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XHelpService>& AHelpService, bool AIsForSignup,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XAsyncUserServiceEx>& AUserService)
    : FGdprPolicyView(AGdprPolicyView),
      FConnectInfos(AConnectInfos),
      FPendingOperations(APendingOperations),
      FUserService(AUserService),
      FHelpService(AHelpService),
      FIsForSignup(AIsForSignup) {
  Q3X_ASSERT(AStageController, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(FGdprPolicyView, "gpv");
  Q3X_ASSERT(FConnectInfos, "ci");
  Q3X_ASSERT(FHelpService, "FHelpService");
  Q3X_ASSERT(FPendingOperations, "FPendingOperations");
  Q3X_ASSERT(FUserService, "FUserService");
  // The privacy texts are public: asked without credentials, whatever
  // login the connect infos hold.
  FUserService->SetUp("", TQ3XSecureString(), FConnectInfos->GetQMDSAddress());
}

void TQ3XGdprPolicySceneController::RequestTextUpdate() {
  Ptr<IQ3XGdprPolicySceneController> self(this);
  FPendingOperations->Start(FUserService->GetPrivacy(),
                            MakeAs<IQ3XObserver, TObserverCallback>([self](const IInterfacePtr& ASubject) {
                              if (auto* c = dynamic_cast<TQ3XGdprPolicySceneController*>(self.get()))
                                c->PrivacyAnswered(ASubject);
                            }));
}

void TQ3XGdprPolicySceneController::PrivacyAnswered(const IInterfacePtr& ASubject) {
  // An error leaves the panel as it was.
  Ptr<rest_users::IPrivacy> privacy = Query<rest_users::IPrivacy>(ASubject);
  if (!privacy) return;
  FPrivacy = privacy;
  FGdprPolicyView->ShowPrivacyURL(!privacy->GetPrivacyUrl().empty());
  FGdprPolicyView->SetPolicyText(privacy->GetGdprFullText());
}

void TQ3XGdprPolicySceneController::OpenPrivacyURL() {
  if (FPrivacy) FHelpService->OpenURL(FPrivacy->GetPrivacyUrl());
}

void TQ3XGdprPolicySceneController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FPendingOperations->Unlink();
  FinalizeIntf(FGdprPolicyView);
}

// --- the factory --------------------------------------------------------------------------

TQ3XGdprPolicySceneFactory::TQ3XGdprPolicySceneFactory(
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncServiceFactory>& AAsyncServiceFactory)
    : FConnectInfos(AConnectInfos), FAsyncServiceFactory(AAsyncServiceFactory) {
  Q3X_ASSERT(FConnectInfos, "FConnectInfos");
  Q3X_ASSERT(FAsyncServiceFactory, "FAsyncServiceFactory");
}

Ptr<IQ3XSceneController> TQ3XGdprPolicySceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController, "AStageController");
  Ptr<IQ3XBoolean> forSignup = Query<IQ3XBoolean>(ASceneModel);
  Q3X_ASSERT(forSignup, "LSceneInfos");
  auto help = MakeAs<IQ3XHelpService, TQ3XHelpService>();
  auto* frame = TInterfacedFrame::Create<TQ3XGdprPolicyFmxSceneView>(forSignup->GetValue(), help);
  auto operations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  Ptr<IQ3XAsyncUserServiceEx> service =
      Query<IQ3XAsyncUserServiceEx>(FAsyncServiceFactory->CreateAsyncService());
  Q3X_ASSERT(service, "FUserService");
  auto controller =
      Make<TQ3XGdprPolicySceneController>(AStageController, Ptr<IQ3XGdprPolicyView>(frame), FConnectInfos,
                                          help, forSignup->GetValue(), operations, service);
  frame->SetController(Ptr<IQ3XGdprPolicySceneController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

Ptr<IQ3XSceneFactory> MakeGdprPolicySceneFactory(const TQ3XSceneFactoryArguments& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XGdprPolicySceneFactory>(A.at(0).ObjectAs<IQ3XConnectInfos>(),
                                                              A.at(1).ObjectAs<IQ3XAsyncServiceFactory>());
}

}  // namespace q3x
