// The sign-in choice ("authSelectionScene") and the password sign-in
// ("authenticateScene"), with the column view both draw on.
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XPopsEvaluator.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageMarkup.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XConnectionSceneFactories.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XSceneRouting.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XRESTHelper.h"
#include "WebServices/Q3XRestErrors.h"
#include "WebServices/RESTQCL.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x {

namespace {

// The part in braces is not filled in here: each Setup call hands this text over together with the
// connect infos.
constexpr const char* kRestBase = "https://{qmds-server}/meet/services/json";

// Holds the configuration's lock for a scope, so that an early return or an exception still
// unlocks it. A null configuration is accepted and nothing is locked. The reference it keeps makes
// sure the object is still there for Unlock.
class TSignInConfigLock {
 public:
  explicit TSignInConfigLock(const Ptr<IQ3XClientConfig>& AConfig) : FConfig(AConfig) {
    if (FConfig) FConfig->Lock();
  }
  ~TSignInConfigLock() {
    if (FConfig) FConfig->Unlock();
  }
  TSignInConfigLock(const TSignInConfigLock&) = delete;
  TSignInConfigLock& operator=(const TSignInConfigLock&) = delete;

 private:
  Ptr<IQ3XClientConfig> FConfig;
};

// The result points into the configuration's own list, so callers take a TSignInConfigLock first
// and use the entry only while it is held. Null means no configuration or no entry for that
// address, and every caller tests for it.
TQ3XRSServer* ServerEntry(const Ptr<IQ3XClientConfig>& AConfig, const std::string& AAddress) {
  TQ3XRSServers* servers = AConfig ? AConfig->GetRSServers() : nullptr;
  return servers ? servers->GetRSServerByAddress(AAddress) : nullptr;
}

}  // namespace

// --- the column view -------------------------------------------------------------------

TQ3XColumnSceneView::~TQ3XColumnSceneView() { DetachHandlers(*this); }
// The derived views detach in their own destructors as well: when the base destructor runs,
// members such as FController are already destroyed, and a handler that fired in between would
// reach into them.
TQ3XAuthSelectionFmxSceneView::~TQ3XAuthSelectionFmxSceneView() { DetachHandlers(*this); }
TQ3XAuthenticateFmxSceneView::~TQ3XAuthenticateFmxSceneView() { DetachHandlers(*this); }

// Builds the frame that both sign-in views share: a centred column with title, waiting line and
// form box, and below it a strip for errors. It has to run before the Add methods, since Place
// puts their controls into FVertScrollBox, which is made here. The waiting line and the error
// strip start hidden.
void TQ3XColumnSceneView::BuildColumn(const std::string& ATitle, float AWidth) {
  FColumnWidth = AWidth;
  const TQ3XSceneColumn built = BuildSceneColumn(this, ATitle);
  FMXScene = built.Scene;
  FBackground = built.Background;
  FCenterLayout = built.Center;
  FTitleLbl = built.Title;
  FWaitingAni = AddNamedControl<ui::Label>(this, FCenterLayout, "WaitingAni", ui::Align::Top);
  FWaitingAni->setHeight(58);
  FWaitingAni->setMargins({20, 50, 20, 0});
  FWaitingAni->setStyleName("scene_centered_big_titlestyle");
  FWaitingAni->setText("\xE2\x80\xA2 \xE2\x80\xA2 \xE2\x80\xA2");
  FWaitingAni->setVisible(false);
  FVertScrollBox = AddNamedControl<ui::Layout>(this, FCenterLayout, "VertScrollBox", ui::Align::Client);
  FBottomLayout = AddNamedControl<ui::Layout>(this, FBackground, "bottomLayout", ui::Align::Bottom);
  FBottomLayout->setHeight(70);
  FBottomLayout->setMargins({0, 0, 0, 12});
  FBottomLayout->setVisible(false);
  FErrorPanel = AddNamedControl<ui::Panel>(this, FBottomLayout, "ErrorPanel", ui::Align::Client);
  FErrorPanel->setStyleName("error_panelstyle");
  FErrorlabel = AddNamedControl<ui::Label>(this, FErrorPanel, "Errorlabel", ui::Align::Client);
  FErrorlabel->setMargins({5, 5, 5, 5});
  FErrorlabel->setWordWrap(true);
  FErrorlabel->setStyleName("error_labelstyle");
  // Keeps the column centred. With a column width of 368, a background 400 wide gives 368 at x 16,
  // and one 300 wide gives 280 at x 10, a margin of 10 on both sides. The 82 taken from the height
  // is the error strip's 70 plus its margin of 12; it is reserved while the strip is hidden too,
  // so the form does not move when an error appears.
  FBackground->onResize = [this](ui::Control*) {
    const float w = FBackground->width();
    const float column = w >= FColumnWidth ? FColumnWidth : std::max(w - 20, 0.f);
    FCenterLayout->setBounds({(w - column) / 2, 0, column, std::max(FBackground->height() - 82, 0.f)});
  };
}

void TQ3XColumnSceneView::Place(ui::Control* AControl, float AHeight, float ATop) {
  AddTopLine(AControl, FVertScrollBox, AHeight, ATop);
}

ui::Button* TQ3XColumnSceneView::AddButton(const std::string& AName, const std::string& AStyle,
                                           const std::string& AText, float ATop) {
  auto* b = new ui::Button(this);
  b->setName(AName);
  b->setStyleName(AStyle);
  b->setText(AText);
  Place(b, 44, ATop);
  return b;
}

ui::Label* TQ3XColumnSceneView::AddLabel(const std::string& AName, const std::string& AText, float ATop) {
  auto* l = new ui::Label(this);
  l->setName(AName);
  l->setText(AText);
  l->setWordWrap(true);
  Place(l, 24, ATop);
  return l;
}

// The callback is moved into the handler and called without a test, so it must not be empty.
ui::HtmlLabel* TQ3XColumnSceneView::AddHtmlLabel(const std::string& AName, float ATop,
                                                 std::function<void(const std::string& AHref)> AOnLink) {
  auto* l = new ui::HtmlLabel(this);
  l->setName(AName);
  l->setWordWrap(true);
  Place(l, 24, ATop);
  MakeAs<IQ3XFMXHelper, TQ3XFMXHelper>()->SetLinkCSS(l, 12, "");
  l->onLinkClick = [AOnLink = std::move(AOnLink)](ui::HtmlLabel*, const std::string& AHref) {
    AOnLink(AHref);
  };
  return l;
}

namespace {

// A button drawn as a link: no frame, no background, no padding, its text
// at the left at AFontSize pixels in the colour of its style.
void MakeLinkButton(ui::Button& AButton, int AFontSize) {
  auto* button = static_cast<GtkWidget*>(AButton.gtkWidget());
  // Also false for a null widget, so a button without a GTK widget behind it is left as it is.
  if (!GTK_IS_BUTTON(button)) return;
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  GtkCssProvider* css = gtk_css_provider_new();
  const std::string rules =
      "button { border: none; box-shadow: none; background-image: none; "
      "background-color: transparent; padding: 0; margin: 0; min-height: 0; "
      "min-width: 0; outline-offset: 0; font-size: " +
      std::to_string(AFontSize) + "px; }";
  // The provider is attached to this button's own style context below, so these rules reach no
  // other button. The null last argument means that a parse error would not be reported here.
  gtk_css_provider_load_from_data(css, rules.c_str(), -1, nullptr);
  // Above the style book's screen-wide rules, which give the colour only.
  gtk_style_context_add_provider(gtk_widget_get_style_context(button), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  // The style context holds its own reference to the provider; this gives back the one from
  // gtk_css_provider_new.
  g_object_unref(css);
  // The two calls do different jobs: xalign puts the text at the left within the label, and halign
  // keeps the label itself at the left of the button instead of filling or centring it.
  if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(button)); label && GTK_IS_LABEL(label)) {
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
  }
  // The Tab key then passes over the link and goes on to the next field.
  gtk_widget_set_can_focus(button, FALSE);
}

// "%s <a href="">%s</a>": a text and its link, both translated texts,
// escaped so that a translation shows as written.
std::string LinkLineHtml(const std::string& AText, const std::string& ALink) {
  // The href is empty because the click handlers ignore it: a label made this way has one link,
  // and the handler was chosen when the label was added.
  return MessageHtmlEscape(AText) + " <a href=\"\">" + MessageHtmlEscape(ALink) + "</a>";
}
}  // namespace

ui::Edit* TQ3XColumnSceneView::AddEdit(const std::string& AName, const std::string& APrompt, float ATop) {
  auto* e = new ui::Edit(this);
  e->setName(AName);
  e->setStyleName("textbox_loginStyle");
  e->setTextPrompt(APrompt);
  Place(e, 44, ATop);
  return e;
}

// Switches the three areas independently. Both views reach it through ChangeSceneState, which
// turns one state number into these flags.
void TQ3XColumnSceneView::ShowState(bool AWaiting, bool AForm, bool AError) {
  FWaitingAni->setVisible(AWaiting);
  FVertScrollBox->setVisible(AForm);
  FBottomLayout->setVisible(AError);
}

void TQ3XColumnSceneView::SetErrorText(const std::string& AText) { FErrorlabel->setText(AText); }

// --- the sign-in choice ------------------------------------------------------------------

class TQ3XAuthSelectionSceneController final : public TQ3XFinalizableWeakInterfacedObject,
                                               public IQ3XAuthSelectionSceneController {
 public:
  // The factory builds the controller, links it to the view and calls Initialize, which fills the
  // fields from the launch link or the stored server entry. Activate then runs whenever the scene
  // is shown and acts on the connect infos' error state or, without one, on the automatic action.
  // From there the road leads to "authenticateScene", to "webViewScene" for single sign-on, or to
  // the activation scene after a one-time password request.
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XAuthSelectionSceneController)
  TQ3XAuthSelectionSceneController(const Ptr<IQ3XStageController>& AStage,
                                   TQ3XAuthSelectionFmxSceneView* AView, const IInterfacePtr& ASceneModel,
                                   const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                   const Ptr<IQ3XHelpService>& AHelpService,
                                   const Ptr<IQ3XVersionInfos>& AVersionInfos, const std::string& ASsoUrl,
                                   const Ptr<IQ3XAsyncLoginServiceREST>& ALogin)
      : FView(Ptr<IQ3XSceneView>(AView)),
        FViewObject(AView),
        FPendingOperations(APendingOperations),
        FHelpService(AHelpService),
        FVersionInfos(AVersionInfos),
        FAsyncLoginServiceREST(ALogin),
        FSSOUrl(ASsoUrl) {
    Q3X_ASSERT(AStage, "sc");
    // Weak, so this scene does not keep the stage alive. Stage() returns null once the stage is
    // gone, which is why its callers test the result.
    FStageController = WeakRef(AStage);
    // The model comes in two forms. Scene infos bring their own automatic action; for bare connect
    // infos it is derived: sign in with the password if both login and password are filled,
    // otherwise wait for the user.
    if (Ptr<IQ3XAuthSelectionSceneInfos> infos = Query<IQ3XAuthSelectionSceneInfos>(ASceneModel)) {
      FConnectInfos = infos->GetConnectInfos();
      FAutoAction = infos->GetAutoAction();
    } else if ((FConnectInfos = Query<IQ3XConnectInfos>(ASceneModel))) {
      FAutoAction = !FConnectInfos->GetLogin().empty() && !FConnectInfos->GetPassword().IsEmpty()
                        ? saaLoginWithPassword
                        : saaNone;
    }
    Q3X_ASSERT(FConnectInfos, "ci");
    Q3X_ASSERT(FPendingOperations, "po");
    Q3X_ASSERT(FHelpService, "hs");
    Q3X_ASSERT(FVersionInfos, "vi");
    Q3X_ASSERT(ALogin, "alsr");
    // Comes after the asserts because it uses both the service and the connect infos they check.
    // The one-time password request relies on this setup and makes none of its own.
    ALogin->Setup(FConnectInfos, nullptr, kRestBase);
    FOSUITools = MakeAs<IQ3XOSUITools, TQ3XOSUITools>();
  }
  void Initialize() override {
    FViewObject->ChangeSceneState(1);
    // Login and password may still belong to an earlier attempt or another server; they are
    // emptied before one of the sources below fills them.
    FConnectInfos->SetLogin("");
    FConnectInfos->SetPassword(TQ3XSecureString());
    // Without a server entry read, the methods are those of an entry that
    // is not single sign-on only.
    TQ3XAuthSelectionMethods methods = DefaultMethods();
    const TQ3XApplicationParams* link = GetApplicationParams();
    // The link wins over the stored entry when it has an address and a login and is no "otpSignup"
    // link. If it names another server, the stored entry is not read either, and login and
    // password stay empty as set above.
    if (link && !link->Q3XUrl().empty() && !link->Login().empty() && link->Action() != "otpSignup") {
      // A link's login and password are for the server the link names.
      if (LinkCredentialsApply(link->QMDSAddress(), FConnectInfos->GetQMDSAddress())) {
        FConnectInfos->SetLogin(link->Login());
        if (!link->Password().IsEmpty()) FConnectInfos->SetPassword(link->Password());
      } else {
        LogHook()->LogWarning(this,
                              "The launch link names another server: its login and password are not used");
      }
    } else {
      Ptr<IQ3XClientConfig> config = ClientConfig();
      // Held to the end of this block, which covers all uses of entry.
      TSignInConfigLock lock(config);
      if (TQ3XRSServer* entry = ServerEntry(config, FConnectInfos->GetQMDSAddress())) {
        FConnectInfos->SetLogin(TrimControlCharacters(entry->Login()));
        FConnectInfos->SetPassword(entry->Password());
        // With no stored password there is nothing to sign in with, so the scene waits for the
        // user instead of going on by itself.
        if (FAutoAction == saaLoginWithPassword && entry->Password().IsEmpty()) FAutoAction = saaNone;
        // Replaces the defaults as a whole, in the order password, one-time password, single
        // sign-on: the last one alone is offered.
        if (entry->OnlySSO()) methods = {false, false, true};
      }
    }
    FViewObject->SetErrorMessage("");
    FViewObject->SetLogin(FConnectInfos->GetLogin());
    // An empty custom text leaves the caption "SSO" that the view's constructor gave the button.
    if (!FVersionInfos->GetSsoCustomText().empty())
      FViewObject->SetSsoButtonText(FVersionInfos->GetSsoCustomText());
    FViewObject->SetServerInfo(FVersionInfos->GetServerName());
    // Follows SetLogin because SetMethods ends in LoginFieldRule, which looks at the login field
    // to decide which buttons to show.
    FViewObject->SetMethods(methods.Password, methods.OTP, methods.SSO);
  }
  void Activate() override {
    FConnectInfos->SetFullname("");
    FViewObject->GiveFocus();
    switch (FConnectInfos->GetErrorState()) {
      case esNone: {
        // A sign-in that failed at once can pop back while the push to it is
        // still being shown: the scene is then activated again, and the
        // message of that failure stays until the user goes on.
        if (!FKeepErrorMessage) FViewObject->SetErrorMessage("");
        // After a completed sign-in the password scene has put the e-mail into the login and the
        // login that was used into the user name. The user name is preferred, so the user finds
        // again what was typed.
        FViewObject->SetLogin(!FConnectInfos->GetUserName().empty() ? FConnectInfos->GetUserName()
                                                                    : FConnectInfos->GetLogin());
        switch (FAutoAction) {
          case saaLoginWithPassword:
          case saaAlreadyLoggedIn:
          case saaLoginWithRememberMeToken:
            OpenAuthenticate(FConnectInfos->GetLogin());
            break;
          case saaLoginOTP:
          case saaConfirmAccountOtp:
            DoRequestOtpREST(FConnectInfos->GetLogin());
            break;
          case saaLoginSSO:
            OpenSso();
            break;
          case saaNone:
            break;
        }
        break;
      }
      // Both states mean that the stored credential is of no more use. It is removed from the
      // connect infos and from the saved entry, so that the next start does not try it again.
      // After a failed single sign-on the login goes too; with expired credentials it stays, and
      // just the password has to be entered again.
      case esSSOAuthenticationFailed:
      case esCredentialsExpired: {
        const bool sso = FConnectInfos->GetErrorState() == esSSOAuthenticationFailed;
        if (sso) FConnectInfos->SetLogin("");
        FConnectInfos->SetPassword(TQ3XSecureString());
        Ptr<IQ3XClientConfig> config = ClientConfig();
        {
          // The inner braces end the lock before the view is touched.
          TSignInConfigLock lock(config);
          if (TQ3XRSServer* entry = ServerEntry(config, FConnectInfos->GetQMDSAddress())) {
            entry->SetPassword(TQ3XSecureString());
            config->TrySave();
          }
        }
        if (sso) FViewObject->SetLogin("");
        FViewObject->ChangeSceneState(2);
        FViewObject->SetErrorMessage(
            GetRSText(sso ? "RS_ERR_ERRONEOUS_LOGIN_INFOS" : "RSCredentialsExpired"));
        // The failure is dealt with once. The next activation takes the esNone branch, where
        // FKeepErrorMessage stops the message from being wiped.
        FConnectInfos->SetErrorState(esNone);
        FKeepErrorMessage = true;
        break;
      }
      case esUserIsDisabled:
        // The account is not activated yet: the error state stays for the
        // activation road.
        if (!(FVersionInfos->GetProtocolVersion() < TQ3XProtocolVersion("17.1.7"))) {
          // The answer ends in PushWaitingForUserActivation, which reads the error state again to
          // choose the sign-up mode and hand the password on. Clearing the state here would turn
          // this into a plain login.
          DoRequestOtpREST(FConnectInfos->GetLogin());
        } else if (auto s = Stage()) {
          if (Ptr<IQ3XSceneRouting> routing = SceneRouting())
            routing->RoutWaitingForUserActivationRetro(s, FConnectInfos, FConnectInfos->GetLogin(),
                                                       FConnectInfos->GetPassword());
        }
        break;
    }
    // The automatic action is good for one activation: without this, going back to the scene would
    // start the sign-in again. It must come after the switch, because OpenAuthenticate still reads
    // the field there.
    FAutoAction = saaNone;
  }
  void Deactivate() override { FPendingOperations->Unlink(); }
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return "authSelectionScene"; }
  void ShowSelectServer() override {
    if (auto s = Stage()) s->PopToFirst();
  }
  void OpenSignup() override {
    if (auto s = Stage())
      s->PopUntilAndPush("signupScene", IInterfacePtr(FConnectInfos), "connectSwitchScene", true);
  }
  void OpenSso() override {
    FKeepErrorMessage = false;
    // The single sign-on page is shown in a web view; where none can be used, the call is logged
    // and the scene stays as it is.
    if (!UseWebview()) {
      LogHook()->LogWarning(this, "OpenSso not implemented");
      return;
    }
    auto params = MakeAs<IQ3XWebParam, TQ3XWebParam>(
        Make<TQ3XString>(GetRSText("RSSSOAuthentication")), Make<TQ3XString>(FVersionInfos->GetSsoUrl()),
        FHelpService->GetJavascriptSso(), MakeAs<IQ3XProperties, TQ3XProperties>(), wmSSO);
    params->SetSurfMode(wmSSO);
    params->SetHeader(false);
    // The callback holds the controller until it has accepted a code.
    auto state = std::make_shared<TSsoCallbackState>();
    state->Stage = FStageController;
    state->Self = Ptr<IQ3XAuthSelectionSceneController>(this);
    params->SetProc([state](const std::string& ACode) {
      // An empty code is ignored and the callback stays ready; after the first real code later
      // calls do nothing, so the sign-in scene is not pushed twice.
      if (state->Done || ACode.empty()) return;
      state->Done = true;
      // Moving the reference out ends the callback's hold on the controller, while the local keeps
      // it alive until this call returns.
      Ptr<IQ3XAuthSelectionSceneController> self = std::move(state->Self);
      auto* c = dynamic_cast<TQ3XAuthSelectionSceneController*>(self.get());
      if (!c) return;
      // The authorization code travels to the sign-in in the password slot.
      std::string code = ACode;
      // Must be set before the push: the password scene's Initialize takes the code from this slot
      // as soon as it sees aaaLoginSSO.
      c->FConnectInfos->SetPassword(TQ3XSecureString(code));
      Ptr<IQ3XStageController> stage;
      WeakRefGetAs(state->Stage, stage);
      if (stage)
        stage->PushScene("authenticateScene",
                         IInterfacePtr(MakeAs<IQ3XAuthenticateSceneInfos, TQ3XAuthenticateSceneInfos>(
                             c->FConnectInfos, aaaLoginSSO, false)),
                         true);
    });
    if (auto s = Stage()) s->PushScene("webViewScene", IInterfacePtr(params), true);
  }
  void RequestOtp(const std::string& ALogin) override {
    FKeepErrorMessage = false;
    DoRequestOtpREST(ALogin);
  }
  void OpenAuthenticate(const std::string& ALogin) override {
    FKeepErrorMessage = false;
    FConnectInfos->SetLogin(ALogin);
    TQ3XAuthenticateAutoAction action = aaaNone;
    // The remember-me action has no line here and goes over as aaaNone. The password scene then
    // looks into the stored entry itself and picks the token road if it finds one. The same
    // happens after a click on the sign-in button: a stored credential for that login is used at
    // once.
    if (FAutoAction == saaLoginWithPassword) action = aaaLoginWithPassword;
    if (FAutoAction == saaLoginSSO) action = aaaLoginSSO;
    if (FAutoAction == saaAlreadyLoggedIn) action = aaaAlreadyLoggedIn;
    if (auto s = Stage())
      s->PushScene("authenticateScene",
                   IInterfacePtr(MakeAs<IQ3XAuthenticateSceneInfos, TQ3XAuthenticateSceneInfos>(
                       FConnectInfos, action, false)),
                   true);
  }
  void OpenSupport() override {
    if (!FVersionInfos->GetSupportPath().empty()) FHelpService->OpenURL(FVersionInfos->GetSupportPath());
  }
  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    FinalizeIntf(FView);
    FPendingOperations->Unlink();
  }

 private:
  struct TQ3XAuthSelectionMethods {
    bool Password = true, OTP = false, SSO = false;
  };
  struct TSsoCallbackState {
    Ptr<IQ3XWeakRef> Stage;
    Ptr<IQ3XAuthSelectionSceneController> Self;
    bool Done = false;
  };
  bool UseWebview() { return FOSUITools->UseWebview(); }
  // Password sign-in is offered by default. Single sign-on needs both an address from the server
  // and a usable web view; the one-time password depends on the server alone.
  TQ3XAuthSelectionMethods DefaultMethods() {
    TQ3XAuthSelectionMethods m;
    m.SSO = !FSSOUrl.empty() && UseWebview();
    m.OTP = FVersionInfos->GetOTPEnabled();
    return m;
  }
  Ptr<IQ3XStageController> Stage() {
    Ptr<IQ3XStageController> s;
    WeakRefGetAs(FStageController, s);
    return s;
  }
  void DoRequestOtpREST(const std::string& ALogin) {
    LogHook()->LogInfo(this, "OTP DoRequestOtpREST %s", {TFormatArg(ALogin)});
    auto body = MakeAs<rest::ILoginRequestOtpDto, rest::TLoginRequestOtpDto>();
    body->Setlogin(ALogin);
    auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    request->SetManaged(false);
    // The observer holds this reference, so the controller still exists when the answer comes,
    // even if the stage has let it go.
    Ptr<IQ3XAuthSelectionSceneController> self(this);
    FPendingOperations->Start(
        FAsyncLoginServiceREST->GenerateOtp(request, body),
        MakeAs<IQ3XObserver, TObserverCallback>([self, ALogin](const IInterfacePtr& ASubject) {
          if (auto* c = dynamic_cast<TQ3XAuthSelectionSceneController*>(self.get()))
            c->OtpRequestAnswered(ALogin, ASubject);
        }));
  }
  void OtpRequestAnswered(const std::string& ALogin, const IInterfacePtr& ASubject) {
    Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(ASubject);
    if (!response) return;
    Ptr<IQ3XJX2ResponseInfos> infos = response->GetInfos();
    // An answer without infos counts as failed and is logged with status code -1.
    const bool success = infos && infos->GetSuccess().AsBoolean();
    LogHook()->LogInfo(
        this, "OTP DoRequestOtpREST Success=%s StatusCode=%d StatusText=%s",
        {TFormatArg(success ? "True" : "False"), TFormatArg(infos ? infos->GetStatusCode().AsInteger() : -1),
         TFormatArg(infos ? infos->GetStatusText().ToString() : std::string())});
    if (success) {
      PushWaitingForUserActivation(ALogin);
      return;
    }
    Ptr<rest::IRestExceptionData> data = infos ? infos->GetRestExceptionData() : nullptr;
    // Error code 1000 gets its own text about the e-mail or identifier; other failures get the
    // general text for REST errors.
    const bool invalid = data && data->Getcode().AsInteger() == 1000;
    FViewObject->SetErrorMessage(invalid ? GetRSText("RSInvalidEmailOrIdentifier")
                                         : GetRestErrorMessage(response, FConnectInfos));
    // State 2 shows the form together with the error strip, so the user can correct the login and
    // try again.
    FViewObject->ChangeSceneState(2);
  }
  // Chooses between sign-up and login mode. It is sign-up when the account is disabled or the
  // launch link asks for "otpSignup", and then the password goes along; in login mode an empty one
  // is passed, so a stored password does not travel to a scene that has no need for it.
  void PushWaitingForUserActivation(const std::string& ALogin) {
    Ptr<IQ3XStageController> s = Stage();
    if (!s) return;
    const bool disabled = FConnectInfos->GetErrorState() == esUserIsDisabled;
    LogHook()->LogInfo(this, "OTP PushWaitingForUserActivation Login=%s Disabled=%s",
                       {TFormatArg(ALogin), TFormatArg(disabled ? "True" : "False")});
    const TQ3XApplicationParams* link = GetApplicationParams();
    const bool signup = disabled || (link && link->Action() == "otpSignup");
    auto infos = MakeAs<IQ3XWaitingForUserActivationSceneInfos, TQ3XWaitingForUserActivationSceneInfos>(
        FConnectInfos, ALogin, signup ? FConnectInfos->GetPassword() : TQ3XSecureString(),
        signup ? smSignup : smLogin);
    // Older servers confirm by mail: their scene comes from the routing,
    // with the model and the procedure it needs.
    if (FVersionInfos->GetProtocolVersion() < TQ3XProtocolVersion("17.1.7")) {
      // Takes the password back out of infos, so that the rule about when it is passed on holds
      // for older servers too.
      if (Ptr<IQ3XSceneRouting> routing = SceneRouting())
        routing->RoutWaitingForUserActivationRetro(s, FConnectInfos, ALogin, infos->GetSignupPassword());
      return;
    }
    s->PushScene("waitingForUserActivationScene", IInterfacePtr(infos), true);
  }

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XSceneView> FView;
  // The same object as FView, with its full type. FView holds the reference; this plain pointer
  // may be used only while that one is held.
  TQ3XAuthSelectionFmxSceneView* FViewObject;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XVersionInfos> FVersionInfos;
  Ptr<IQ3XAsyncLoginServiceREST> FAsyncLoginServiceREST;
  Ptr<IQ3XOSUITools> FOSUITools;
  // Decides whether single sign-on is offered. The page that OpenSso opens is read from the
  // version infos at that moment.
  std::string FSSOUrl;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  // Set from the scene model, possibly withdrawn by Initialize, and used up by the first Activate.
  TQ3XAuthSelectionAutoAction FAutoAction = saaNone;
  // The message of an error state stays through a repeated activation.
  bool FKeepErrorMessage = false;
};

TQ3XAuthSelectionFmxSceneView::TQ3XAuthSelectionFmxSceneView() {
  setName("AuthSelectionFrame");
  BuildColumn("Connect to Vexlo", 368);
  FSelectServerBtn = AddButton("SelectServerBtn", "serverChange_buttonstyle", "", 24);
  FSsoBtn = AddButton("SsoBtn", "border_shellButtonStyle", "SSO", 16);
  FLoginEdit = AddEdit("LoginEdit", "Email or identifier", 16);
  FLoginBtn = AddButton("LoginBtn", "validate_fadein_buttonstyle", "Sign in", 16);
  FLoginOTPBtn =
      AddButton("LoginOTPBtn", "validate_fadein_buttonstyle", "Quick sign in (One-time password)", 16);
  FSignupHtLabel = AddHtmlLabel("SignupHtLabel", 32, [this](const std::string&) {
    if (auto c = Controller()) c->OpenSignup();
  });
  FSupportHtLabel = AddHtmlLabel("SupportHtLabel", 12, [this](const std::string&) {
    if (auto c = Controller()) c->OpenSupport();
  });
  FSignupHtLabel->setHtml(LinkLineHtml(GetRSText("RSNeedAnAccount"), GetRSText("RSCreateOne")));
  FSupportHtLabel->setHtml(LinkLineHtml(GetRSText("RSNeedHelp"), GetRSText("RSContactSupport")));
  // State 1 takes an earlier error off the screen before the new request starts.
  FLoginOTPBtn->onClick = [this](ui::Control*) {
    ChangeSceneState(1);
    if (auto c = Controller()) c->RequestOtp(TrimControlCharacters(FLoginEdit->text()));
  };
  // The three buttons stay hidden until SetMethods tells which ways of signing in the server
  // offers.
  FLoginBtn->setVisible(false);
  FLoginOTPBtn->setVisible(false);
  FSsoBtn->setVisible(false);
  FLoginEdit->onChange = [this](ui::Control*) { LoginFieldRule(); };
  // Shared by the button and the Return key, so both trim the login and clear the error in the
  // same way.
  auto signIn = [this] {
    ChangeSceneState(1);
    if (auto c = Controller()) c->OpenAuthenticate(TrimControlCharacters(FLoginEdit->text()));
  };
  FLoginBtn->onClick = [signIn](ui::Control*) { signIn(); };
  FLoginEdit->onKeyDown = [signIn](ui::Control*, uint16_t& AKey, char32_t& AChar, ui::ShiftState) {
    if (AKey != ui::vk::Return) return;
    // Setting key and character to zero marks Return as used, so it is not processed further after
    // the sign-in has started.
    AKey = 0;
    AChar = 0;
    signIn();
  };
  FSelectServerBtn->onClick = [this](ui::Control*) {
    // The button is off while the scene changes, so a second click cannot ask for the change
    // again.
    FSelectServerBtn->setEnabled(false);
    if (auto c = Controller()) c->ShowSelectServer();
    FSelectServerBtn->setEnabled(true);
  };
  FSsoBtn->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->OpenSso();
  };
}

void TQ3XAuthSelectionFmxSceneView::SetController(const Ptr<IQ3XAuthSelectionSceneController>& AController) {
  Q3X_ASSERT(AController, "ac");
  // Weak because the controller holds the view through FView: a strong reference back would keep
  // both alive for good.
  FController = WeakRef(AController);
}

Ptr<IQ3XAuthSelectionSceneController> TQ3XAuthSelectionFmxSceneView::Controller() {
  Ptr<IQ3XAuthSelectionSceneController> c;
  WeakRefGetAs(FController, c);
  return c;
}

void TQ3XAuthSelectionFmxSceneView::SetLogin(const std::string& ALogin) {
  FLoginEdit->setText(TrimControlCharacters(ALogin));
}

void TQ3XAuthSelectionFmxSceneView::SetSsoButtonText(const std::string& AText) { FSsoBtn->setText(AText); }

void TQ3XAuthSelectionFmxSceneView::GiveFocus() {
  // A field with a login in it does not take the focus, nor does a hidden one, as on a server with
  // single sign-on alone.
  if (FLoginEdit->text().empty() && FLoginEdit->visible()) FLoginEdit->setFocus();
}

// 0 shows the waiting line alone, 1 the form, 2 the form with the error strip. A number outside
// these shows the form.
void TQ3XAuthSelectionFmxSceneView::ChangeSceneState(int AState) {
  ShowState(AState == 0, AState != 0, AState == 2);
}

void TQ3XAuthSelectionFmxSceneView::SetServerInfo(const std::string& AServerName) {
  // The name is the server's: shown as plain text.
  FSelectServerBtn->setText(FormatArgs(GetRSText("RSConnectToVideoConference"), {TFormatArg(AServerName)}));
}

void TQ3XAuthSelectionFmxSceneView::SetMethods(bool APassword, bool AOTP, bool ASSO) {
  FPassword = APassword;
  FOTP = AOTP;
  FSSO = ASSO;
  FSsoBtn->setVisible(ASSO);
  // One field serves both methods, so it is hidden only when neither password nor one-time
  // password is offered.
  FLoginEdit->setVisible(APassword || AOTP);
  LoginFieldRule();
}

// Shows a sign-in button when its method is offered and the field has text. It runs at every
// change of the field; comparing first means that the visibility is set when the field turns empty
// or filled, not at each further letter.
void TQ3XAuthSelectionFmxSceneView::LoginFieldRule() {
  const bool filled = !FLoginEdit->text().empty();
  if (FLoginBtn->visible() != (FPassword && filled)) FLoginBtn->setVisible(FPassword && filled);
  if (FLoginOTPBtn->visible() != (FOTP && filled)) FLoginOTPBtn->setVisible(FOTP && filled);
}

class TQ3XAuthSelectionSceneFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XAuthSelectionSceneFactory(const Ptr<IQ3XHelpService>& AHelpService,
                                const Ptr<IQ3XApplicationContext>& AContext,
                                const Ptr<IQ3XAsyncLoginServiceREST>& ALogin)
      : FHelpService(AHelpService), FApplicationContext(AContext), FAsyncLoginServiceREST(ALogin) {
    Q3X_ASSERT(AHelpService, "ahs");
    Q3X_ASSERT(AContext, "ac");
    Q3X_ASSERT(ALogin, "alsr");
  }
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override {
    Q3X_ASSERT(AStageController, "na");
    Q3X_ASSERT(Query<IQ3XConnectInfos>(ASceneModel) || Query<IQ3XAuthSelectionSceneInfos>(ASceneModel), "s");
    // Read when a scene is made, not when the factory is, so the scene gets the infos that are in
    // the context at that time. They must be there before this scene is pushed, or the assert
    // below fails.
    Ptr<IQ3XVersionInfos> version =
        Query<IQ3XVersionInfos>(FApplicationContext->GetContextObjectIntf(cCtxVersionInfos));
    Q3X_ASSERT(version, "vi");
    auto operations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
    auto* frame = TInterfacedFrame::Create<TQ3XAuthSelectionFmxSceneView>();
    auto controller =
        Make<TQ3XAuthSelectionSceneController>(AStageController, frame, ASceneModel, operations, FHelpService,
                                               version, version->GetSsoUrl(), FAsyncLoginServiceREST);
    // The view gets its controller before Initialize runs, as Initialize fills the view and the
    // view's handlers look the controller up.
    frame->SetController(Ptr<IQ3XAuthSelectionSceneController>(controller));
    controller->Initialize();
    return Ptr<IQ3XSceneController>(controller);
  }

 private:
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XAsyncLoginServiceREST> FAsyncLoginServiceREST;
};

Ptr<IQ3XSceneFactory> MakeAuthSelectionSceneFactory(const TQ3XSceneFactoryArguments& A) {
  // The arguments are taken by position: help service, context, login service. Whoever supplies
  // the list must keep that order.
  return MakeAs<IQ3XSceneFactory, TQ3XAuthSelectionSceneFactory>(
      A.at(0).ObjectAs<IQ3XHelpService>(), A.at(1).ObjectAs<IQ3XApplicationContext>(),
      A.at(2).ObjectAs<IQ3XAsyncLoginServiceREST>());
}

// --- the password sign-in -----------------------------------------------------------------

class TQ3XAuthenticateSceneController final : public TQ3XFinalizableWeakInterfacedObject,
                                              public IQ3XAuthenticateSceneController,
                                              public IQ3XObserver {
 public:
  // The road through this class: Initialize finds out how to sign in and may send a request at
  // once; otherwise Login does so when the user clicks. Answers come to RESTUpdate, or to
  // SsoAnswered for single sign-on. A success goes on to StartManageToken, then to
  // DoGetMyInformationREST once the token manager calls back, and MyInformation passes the user to
  // Update, which saves the login and opens "mainScene". A refusal leads back to the form or to
  // the choice scene.
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XAuthenticateSceneController, IQ3XObserver)
  struct TServices {
    Ptr<IQ3XAsyncLoginServiceREST> Login;
    Ptr<IQ3XAsyncCaptchaServiceREST> Captcha;
    Ptr<IQ3XAsyncUserServiceREST> User;
    Ptr<IQ3XHelpService> Help;
    Ptr<IQ3XMeetingConnectionService> Meetings;
    Ptr<IQ3XApplicationContext> Context;
    Ptr<IQ3XVersionInfos> Version;
    Ptr<IQ3XTokenManager> Tokens;
  };
  TQ3XAuthenticateSceneController(const Ptr<IQ3XStageController>& AStage, TQ3XAuthenticateFmxSceneView* AView,
                                  const IInterfacePtr& ASceneModel, TServices AServices)
      : FView(Ptr<IQ3XSceneView>(AView)), FViewObject(AView), S(std::move(AServices)) {
    Q3X_ASSERT(AStage, "sc");
    FStageController = WeakRef(AStage);
    // Bare connect infos stand for a sign-in with the password they contain; scene infos say
    // themselves what is to be done.
    if (Ptr<IQ3XAuthenticateSceneInfos> infos = Query<IQ3XAuthenticateSceneInfos>(ASceneModel)) {
      FConnectInfos = infos->GetConnectInfos();
      FAutoAction = infos->GetAutoAction();
      FRememberMeOTP = infos->GetRememberMeOTP();
    } else {
      FConnectInfos = Query<IQ3XConnectInfos>(ASceneModel);
      FAutoAction = aaaLoginWithPassword;
    }
    Q3X_ASSERT(FConnectInfos, "ci");
    Q3X_ASSERT(S.Login && S.Captcha && S.User && S.Help && S.Meetings && S.Context && S.Version && S.Tokens,
               "deps");
    FSecurePasswordStore = CreateSecurePasswordStore();
    FPendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  }

  void Initialize() override {
    Ptr<IQ3XClientConfig> config = ClientConfig();
    Q3X_ASSERT(config, "cc");
    FViewObject->ChangeSceneState(1);
    switch (FAutoAction) {
      case aaaNone:
      case aaaLoginWithPassword:
      case aaaLoginWithRememberMeToken: {
        FAuthType = atPassword;
        // Kept until the end of this case. The view calls further down can lead to code that takes
        // the lock itself, so it must be released before them.
        TSignInConfigLock lock(config);
        FRememberPassword = config->GetRememberMe();
        TQ3XRSServer* entry = ServerEntry(config, FConnectInfos->GetQMDSAddress());
        // A stored password is used only if it belongs to this login. If the user chose another
        // one, the entry is left alone and the password has to be typed.
        if (entry && TrimControlCharacters(entry->Login()) == FConnectInfos->GetLogin() &&
            !entry->Password().IsEmpty()) {
          // Has to come before the next line, because ReadRememberMeToken looks for the credential
          // in the connect infos, not in the entry.
          FConnectInfos->SetPassword(entry->Password());
          FRememberMeToken = ReadRememberMeToken();
          // The stored credential decides, whatever action was asked for. One that reads as
          // "jwt:abc" gives the token "abc" and the remember-me road; one without a token prefix
          // is used as a password. So aaaNone also turns into an automatic sign-in when the entry
          // has a credential for this login.
          if (FRememberMeToken.IsEmpty()) {
            FAutoAction = aaaLoginWithPassword;
          } else {
            FAuthType = atRememberMeToken;
            FAutoAction = aaaLoginWithRememberMeToken;
          }
        }
        break;
      }
      case aaaLoginSSO:
        FAuthType = atSSO;
        break;
      case aaaAlreadyLoggedIn:
        FAuthType = atReadyLoggedIn;
        // After a sign-in done elsewhere, the choice to be remembered was made there and arrives
        // with the scene infos.
        FRememberPassword = FRememberMeOTP;
        break;
    }
    FViewObject->SetErrorMessage("");
    if (FAutoAction != aaaLoginSSO) FViewObject->SetLogin(FConnectInfos->GetLogin());
    // During single sign-on the password slot has the authorization code. FRememberPassword is
    // false on that road, so the view gets an empty password and not the code.
    FViewObject->SetPassword(FRememberPassword ? FConnectInfos->GetPassword() : TQ3XSecureString());
    // With false, the view calls back into SetRememberPasswordFalseAndForgetIt, which empties the
    // password of the saved entry. The sign-in below is not affected, since it works with the copy
    // in the connect infos.
    if (FAuthType == atPassword) FViewObject->SetRememberPassword(FRememberPassword);
    FViewObject->SetServerInfo(S.Version->GetServerName());
    FViewObject->SetCaptchaBmp(nullptr);
    FConnectInfos->SetChallenge("");
    // A second switch, because the first may have changed the action, and because requests should
    // start after the view is filled and the old challenge is gone.
    switch (FAutoAction) {
      case aaaLoginWithPassword:
        if (!FConnectInfos->GetPassword().IsEmpty())
          DoLoginWithPasswordREST(FConnectInfos->GetLogin(), FConnectInfos->GetPassword(),
                                  FConnectInfos->GetCaptcha());
        break;
      case aaaLoginSSO:
        // The password slot carries the authorization code.
        DoLoginSsoREST(FConnectInfos->GetPassword());
        break;
      case aaaLoginWithRememberMeToken:
        DoLoginWithRememberMeTokenREST(FRememberMeToken);
        break;
      case aaaAlreadyLoggedIn:
        if (Ptr<IQ3XRESTConnectInfos> rest = FConnectInfos->GetREST()) {
          // The lock covers just the reading of the pointer. It is released before
          // StartManageToken, which takes the same lock.
          rest->Lock();
          Ptr<rest::IUserToken> tokens = rest->GetTokens();
          rest->Unlock();
          if (tokens) StartManageToken(tokens);
        }
        break;
      case aaaNone:
        break;
    }
    // The automatic action is used up; from here on sign-ins come from the user through Login.
    FAutoAction = aaaNone;
  }
  void Activate() override {
    FConnectInfos->SetFullname("");
    // When the password is not to be remembered, the field and the saved entry are emptied each
    // time the scene is shown, so going back to it does not find the old password.
    if (FAuthType == atPassword && !FRememberPassword) {
      SetRememberPasswordFalseAndForgetIt();
      FViewObject->SetPassword(TQ3XSecureString());
    }
    FViewObject->GiveFocus();
  }
  void Deactivate() override { FPendingOperations->Unlink(); }
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return "authenticateScene"; }

  void Login(const std::string& ALogin, const TQ3XSecureString& APassword, const std::string& ACaptcha,
             bool ARememberPwd) override {
    const std::string login = TrimControlCharacters(ALogin);
    // Nothing is sent without both values. If both are missing, the message speaks of the login.
    if (login.empty() || APassword.IsEmpty()) {
      FViewObject->SetErrorMessage(GetRSText(login.empty() ? "RS_EMPTY_LOGIN" : "RS_EMPTY_PASSWORD"));
      if (TQ3XApplicationParams* link = GetApplicationParams()) link->Empty();
      FViewObject->ChangeSceneState(2);
      return;
    }
    FViewObject->ChangeSceneState(0);
    FConnectInfos->SetLogin(login);
    // The server says whether it wants a delegated sign-in; SignInCredential depends on it for the
    // choice between hash and Base64.
    FConnectInfos->SetDelegateAuth(S.Version->GetDelegateAuth());
    TQ3XSecureString credential;
    try {
      credential =
          SignInCredential(login, APassword, FConnectInfos->GetDelegateAuth(), *FSecurePasswordStore);
    } catch (const EQ3XSCryptError&) {
      // No credential can be made: nothing is sent.
      FViewObject->SetErrorMessage(GetRSText("RS_ERR_ERRONEOUS_LOGIN_INFOS"));
      FViewObject->ChangeSceneState(2);
      return;
    }
    if (!credential.StartsWith("wc:", false) && !credential.StartsWith("jwt:", false)) {
      // The keyring is written at every attempt, before the server answers.
      FConnectInfos->SetPassword(FSecurePasswordStore->EncodePassword(
          GetWalletLogin(login, FConnectInfos->GetQMDSAddress()), credential));
    } else {
      FConnectInfos->SetPassword(credential);
    }
    // Kept for Update, which runs several answers later and decides by it what is saved.
    FRememberPassword = ARememberPwd;
    DoLoginWithPasswordREST(login, credential, ACaptcha);
  }
  void ForgotPassword() override {
    S.Help->SetConnectInfos(FConnectInfos);
    S.Help->OpenForgotPasswordPage();
  }
  void SetRememberPasswordFalseAndForgetIt() override {
    FRememberPassword = false;
    Ptr<IQ3XClientConfig> config = ClientConfig();
    TSignInConfigLock lock(config);
    if (TQ3XRSServer* entry = ServerEntry(config, FConnectInfos->GetQMDSAddress())) {
      // The login stays in the entry, so the user finds it filled in next time; just the password
      // is dropped.
      entry->SetLogin(FConnectInfos->GetLogin());
      entry->SetPassword(TQ3XSecureString());
      config->SetRememberMe(false);
      config->TrySave();
    }
  }
  void OpenSignup() override {
    if (auto s = Stage())
      s->PopUntilAndPush("signupScene", IInterfacePtr(FConnectInfos), "connectSwitchScene", true);
  }
  void RefreshCaptcha() override { RequestCaptcha(false); }
  void OpenSupport() override {
    if (!S.Version->GetSupportPath().empty()) S.Help->OpenURL(S.Version->GetSupportPath());
  }
  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    FinalizeIntf(FView);
    FPendingOperations->Unlink();
  }

  void Update(const IInterfacePtr& ASubject) override {
    // The rest touches the view, the stage and the scenes, which belong to the main thread.
    Q3X_ASSERT(IsMainThread(), "TQ3XAuthenticateSceneController.Update");
    Ptr<IQ3XUserInfos> user = Query<IQ3XUserInfos>(ASubject);
    if (!user) return;
    // Brings the form back in place of the waiting line, so the scene is usable when the user
    // returns to it after signing out.
    FViewObject->ChangeSceneState(1);
    Ptr<IQ3XClientConfig> config = ClientConfig();
    {
      // The braces limit the lock to the saving; the services and scenes that follow are called
      // without it.
      TSignInConfigLock lock(config);
      if (TQ3XRSServer* entry = ServerEntry(config, FConnectInfos->GetQMDSAddress())) {
        entry->SetLogin(FConnectInfos->GetLogin());
        // What is saved depends on how the user signed in: a password reference, a remember-me
        // token, or nothing new. Each branch just changes values in memory; TrySave after the
        // switch writes them once.
        switch (FAuthType) {
          case atPassword:
            config->SetRememberMe(FRememberPassword);
            if (FRememberPassword) {
              // Only a keyring reference is ever stored in the configuration.
              entry->SetPassword(IsKeyringReference(FPasswordEnc) ? FPasswordEnc : TQ3XSecureString());
            } else {
              // Login has put the credential into the keyring before the server answered. As it is
              // not to be remembered, the item under the same wallet login is overwritten with
              // fifteen zeros.
              FSecurePasswordStore->EncodePassword(
                  GetWalletLogin(FConnectInfos->GetLogin(), FConnectInfos->GetQMDSAddress()),
                  TQ3XSecureString(std::string(15, '0')));
            }
            break;
          case atSSO:
            FViewObject->SetLogin(user->GetEmail());
            // Without a remember-me token the next start could not sign in by itself, so no login
            // is kept for it either.
            if (TokenObjectRememberMe().IsEmpty()) {
              entry->SetLogin("");
            } else {
              // Entry and keyring item go under the same e-mail. The next start takes the login
              // from the entry and looks the token up under it, so different names would lose the
              // token.
              entry->SetLogin(user->GetEmail());
              entry->SetPassword(KeyringOnly(StoreRememberMeToken(user->GetEmail())));
              config->SetRememberMe(true);
            }
            break;
          case atReadyLoggedIn:
            // The token is kept under the e-mail, the login the entry gets
            // and the next start reads it under.
            if (FRememberMeOTP && !TokenObjectRememberMe().IsEmpty()) {
              entry->SetLogin(user->GetEmail());
              entry->SetPassword(KeyringOnly(StoreRememberMeToken(user->GetEmail())));
              config->SetRememberMe(true);
            } else {
              entry->SetPassword(TQ3XSecureString());
              config->SetRememberMe(false);
            }
            break;
          // The credential that has just worked stays stored as it is.
          case atRememberMeToken:
            break;
        }
        config->TrySave();
      }
    }
    FConnectInfos->SetFirstName(user->GetFirstName());
    FConnectInfos->SetLastName(user->GetLastName());
    FConnectInfos->SetEmail(user->GetEmail());
    FConnectInfos->SetCaptcha("");
    FConnectInfos->SetChallenge("");
    FViewObject->SetCaptchaBmp(nullptr);
    // The order counts: the user name takes over the login used for signing in before the next
    // line replaces that login with the e-mail. The saving above also relies on the login not
    // being replaced yet.
    FConnectInfos->SetUserName(FConnectInfos->GetLogin());
    FConnectInfos->SetLogin(user->GetEmail());
    S.Help->SetConnectInfos(FConnectInfos);
    if (Ptr<IQ3XMeetingConnectionService> meetings = Query<IQ3XMeetingConnectionService>(
            S.Context->GetContextObjectIntf(cCtxMeetingConnectionService)))
      meetings->SetConnectInfos(FConnectInfos);
    if (Ptr<IQ3XUserFeaturesManager> features =
            Query<IQ3XUserFeaturesManager>(S.Context->GetContextObjectIntf(cCtxFeaturesManager))) {
      if (user->GetFeatures()) features->SetFeatures(user->GetFeatures());
    } else {
      LogHook()->LogWarning(this, "FeaturesManager not found. Features not saved");
    }
    // Prepares the field for a later return: the mask if the password is remembered, otherwise
    // empty.
    FViewObject->SetPassword(FRememberPassword ? FConnectInfos->GetPassword() : TQ3XSecureString());
    FConnectInfos->SetIsAnonymous(false);
    // The points of presence are timed for the signed-in user: a meeting
    // joined next waits for that timing to end.
    if (Ptr<IQ3XPopsEvaluator> pops =
            Query<IQ3XPopsEvaluator>(S.Context->GetContextObjectIntf(cCtxPopsEvaluator)))
      pops->UpdatePops();
    // The sign-in stage is taken back to the choice scene before the main scene opens on the main
    // stage, so the password scene is not waiting underneath. This controller may be dropped by
    // that, but the observer that led here still holds a reference to it until the method ends.
    if (auto s = Stage()) s->PopUntil("authSelectionScene", true);
    if (Ptr<IQ3XStageController> main =
            Query<IQ3XStageController>(S.Context->GetContextObjectIntf(cCtxMainStageController))) {
      S.Context->SetUserConnectionType(UserConnectByClassicAuth);
      main->PushScene("mainScene", IInterfacePtr(FConnectInfos), true);
    }
  }

 private:
  Ptr<IQ3XStageController> Stage() {
    Ptr<IQ3XStageController> s;
    WeakRefGetAs(FStageController, s);
    return s;
  }

  void DoLoginWithPasswordREST(const std::string& ALogin, const TQ3XSecureString& ACredential,
                               const std::string& ACaptcha) {
    LogHook()->LogInfo(this, "OTP DoLoginWithPasswordREST %s", {TFormatArg(ALogin)});
    auto body = MakeAs<rest::ILoginWithPasswordAndCaptchaDto, rest::TLoginWithPasswordAndCaptchaDto>();
    body->Setusername(ALogin);
    // Keeps the stored form as it is now, since Update may save it only after the server has
    // accepted the sign-in.
    FPasswordEnc = FConnectInfos->GetPassword();
    TQ3XSecureString password = ACredential;
    // A "wc:" value is a reference into the keyring, not a password, and means nothing to the
    // server; the real credential is read under the wallet login made from login and address. If
    // that fails or yields nothing, the field is emptied and no request is sent.
    if (ACredential.StartsWith("wc:", false)) {
      try {
        password = FSecurePasswordStore->DecodePassword(
            GetWalletLogin(ALogin, FConnectInfos->GetQMDSAddress()), ACredential);
      } catch (const std::exception&) {
        LogHook()->LogInfo(this, "Could not decode password, aborting login");
        FViewObject->SetPassword(TQ3XSecureString());
        return;
      }
      if (password.IsEmpty()) {
        LogHook()->LogInfo(this, "Could not decode password, aborting login");
        FViewObject->SetPassword(TQ3XSecureString());
        return;
      }
      // A stored single sign-on remember-me token signs in as single sign-on.
      if (static_cast<std::string>(password).find("remember_me") != std::string::npos) FAuthType = atSSO;
    }
    body->Setpassword(password);
    body->Setcaptcha(ACaptcha);
    // Belongs to the captcha text in the same request: it came with the picture the user has read.
    // It is empty if no captcha was asked for.
    body->Setchallenge(FConnectInfos->GetChallenge());
    body->SetdeviceInfo(TQ3XRESTHelper::GetDeviceInfoDto());
    auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    // RESTUpdate serves two kinds of request and accepts tags 1 and 2; an answer with another tag
    // is logged and dropped. The token request below uses 2.
    request->SetTag(1);
    request->SetManaged(false);
    S.Login->Setup(FConnectInfos, nullptr, kRestBase);
    const bool old = OlderServer();
    // Servers before 17.1.7 are asked through the operations ending in _1. The body is the same
    // for both.
    Ptr<IQ3XAsyncServiceOperation> op =
        old ? S.Login->LoginWithPassword_1(request, body) : S.Login->LoginWithPassword(request, body);
    // Start takes a plain function pointer, so the lambda must not capture; it gets the controller
    // as an argument instead.
    Start(op, [](TQ3XAuthenticateSceneController& AThis, const IInterfacePtr& A) { AThis.RESTUpdate(A); });
  }

  void DoLoginWithRememberMeTokenREST(const TQ3XSecureString& AToken) {
    auto body = MakeAs<rest::ILoginWithRememberMeTokenDto, rest::TLoginWithRememberMeTokenDto>();
    // The token goes out without its prefix, as RememberMeTokenOf returned it.
    body->SetrememberMeToken(AToken);
    body->SetdeviceInfo(TQ3XRESTHelper::GetDeviceInfoDto());
    auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    request->SetTag(2);
    request->SetManaged(false);
    S.Login->Setup(FConnectInfos, nullptr, kRestBase);
    Ptr<IQ3XAsyncServiceOperation> op = OlderServer() ? S.Login->LoginWithRememberMeToken_1(request, body)
                                                      : S.Login->LoginWithRememberMeToken(request, body);
    Start(op, [](TQ3XAuthenticateSceneController& AThis, const IInterfacePtr& A) { AThis.RESTUpdate(A); });
  }

  void DoLoginSsoREST(const TQ3XSecureString& ACode) {
    LogHook()->LogInfo(this, "OTP DoLoginSsoREST");
    auto body = MakeAs<rest::ILoginWithAuthorizationCodeDto, rest::TLoginWithAuthorizationCodeDto>();
    // The code is encoded for the request here; the password slot holds it as the web view
    // delivered it.
    body->Setcode(TQ3XRESTHelper::EncodeAuthorizationCode(static_cast<std::string>(ACode)));
    body->SetdeviceInfo(TQ3XRESTHelper::GetDeviceInfoDto());
    auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    request->SetManaged(false);
    Ptr<IQ3XAsyncServiceOperation> op = OlderServer() ? S.Login->LoginWithAuthorizationCode_1(request, body)
                                                      : S.Login->LoginWithAuthorizationCode(request, body);
    S.Login->Setup(FConnectInfos, nullptr, kRestBase);
    Start(op, [](TQ3XAuthenticateSceneController& AThis, const IInterfacePtr& A) { AThis.SsoAnswered(A); });
  }

  void SsoAnswered(const IInterfacePtr& ASubject) {
    Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(ASubject);
    // The answer object is asked for both interfaces: the response tells whether the call
    // succeeded, the token has the data. If one is missing, the answer is ignored.
    Ptr<rest::IUserToken> token = Query<rest::IUserToken>(ASubject);
    if (!response || !token) return;
    Ptr<IQ3XJX2ResponseInfos> infos = response->GetInfos();
    const bool success = infos && infos->GetSuccess().AsBoolean();
    LogHook()->LogInfo(
        this, "OTP DoLoginSsoREST Success=%s StatusCode=%d StatusText=%s",
        {TFormatArg(success ? "True" : "False"), TFormatArg(infos ? infos->GetStatusCode().AsInteger() : -1),
         TFormatArg(infos ? infos->GetStatusText().ToString() : std::string())});
    if (success) {
      StartManageToken(token);
    } else if (auto s = Stage()) {
      // A refused single sign-on goes back without a message.
      s->PopUntil("authSelectionScene", true);
    }
  }

  // Asks for a new captcha for the connect infos' login; AFromRefusal: the
  // answer to a refused sign-in (the form comes back at once and the
  // challenge is logged).
  void RequestCaptcha(bool AFromRefusal) {
    S.Captcha->Setup(FConnectInfos, nullptr, kRestBase);
    auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    request->SetManaged(false);
    auto query = Make<TIJX2StrValueDic>();
    // The captcha is asked for a certain login, so the connect infos must have the login being
    // tried. Login sets it before it sends the sign-in.
    query->Add("login", TValue(FConnectInfos->GetLogin()));
    request->SetQuery(Ptr<IJX2StrValueDic>(query));
    // Keeps the controller alive until the picture has arrived or the observer is released.
    Ptr<IQ3XAuthenticateSceneController> self(this);
    FPendingOperations->Start(
        S.Captcha->GetCaptcha(request, nullptr),
        MakeAs<IQ3XObserver, TObserverCallback>([self, AFromRefusal](const IInterfacePtr& ASubject) {
          auto* c = dynamic_cast<TQ3XAuthenticateSceneController*>(self.get());
          Ptr<rest::ICaptchaDto> captcha = Query<rest::ICaptchaDto>(ASubject);
          if (!c) return;
          // The old picture and challenge stay in place when the answer is of no use.
          if (!captcha || !Query<IQ3XJX2Response>(ASubject)) {
            LogHook()->LogWarning(c, "%s does not implement interface %s",
                                  {TFormatArg("The captcha answer"), TFormatArg("ICaptchaDto")});
            return;
          }
          c->CaptchaAnswered(captcha, AFromRefusal);
        }));
    if (AFromRefusal) FViewObject->ChangeSceneState(1);
  }

  void CaptchaAnswered(const Ptr<rest::ICaptchaDto>& ACaptcha, bool ALog) {
    // The bitmap exists until this method returns, and the view passes it on to its image control
    // within the call. Without a picture the pointer is null, and the view hides the captcha area.
    std::unique_ptr<ui::Bitmap> picture = TQ3XRESTHelper::CaptchaBitmapFromCaptchaDto(ACaptcha);
    FViewObject->SetCaptchaBmp(picture.get());
    // Goes back to the server with the next sign-in, so picture and challenge have to be replaced
    // together.
    FConnectInfos->SetChallenge(ACaptcha->Getchallenge().ToString());
    if (ALog)
      LogHook()->LogInfo(this, "RequestCaptcha challenge=%s",
                         {TFormatArg(ACaptcha->Getchallenge().ToString())});
  }

  // 17.1.7 itself does not count as older.
  bool OlderServer() { return S.Version->GetProtocolVersion() < TQ3XProtocolVersion("17.1.7"); }

  // The remember-me token of the stored credential in the connect infos'
  // password (a keyring reference is read first); empty when none.
  TQ3XSecureString ReadRememberMeToken() {
    TQ3XSecureString credential = FConnectInfos->GetPassword();
    if (credential.StartsWith("wc:", false)) {
      try {
        credential = FSecurePasswordStore->DecodePassword(
            GetWalletLogin(FConnectInfos->GetLogin(), FConnectInfos->GetQMDSAddress()), credential);
      } catch (const std::exception&) {
        // A keyring that cannot be read is treated like a credential without a token, so
        // Initialize goes on with the password road instead of failing.
        return {};
      }
    }
    return RememberMeTokenOf(credential);
  }

  // The remember-me token of the connect infos' token object.
  TQ3XSecureString TokenObjectRememberMe() {
    TQ3XSecureString token;
    if (Ptr<IQ3XRESTConnectInfos> rest = FConnectInfos->GetREST()) {
      // The token text is copied while the lock is held, since the record is shared with other
      // users of the connect infos.
      rest->Lock();
      if (Ptr<rest::IUserToken> t = rest->GetTokens())
        token = TQ3XSecureString(t->GetrememberMeToken().ToString());
      rest->Unlock();
    }
    return token;
  }

  // Keeps the token object's remember-me token in the keyring item of
  // ALogin; the keyring reference, or the value itself when the keyring
  // refused it.
  TQ3XSecureString StoreRememberMeToken(const std::string& ALogin) {
    // StoredRememberMeToken adds the prefix by which the next start recognises the value: "abc" is
    // kept as "jwt:abc", and RememberMeTokenOf turns it back into "abc".
    return FSecurePasswordStore->EncodePassword(GetWalletLogin(ALogin, FConnectInfos->GetQMDSAddress()),
                                                StoredRememberMeToken(TokenObjectRememberMe()));
  }

  // Only a keyring reference goes into the configuration.
  static TQ3XSecureString KeyringOnly(const TQ3XSecureString& AValue) {
    return IsKeyringReference(AValue) ? AValue : TQ3XSecureString();
  }

  void Start(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
             void (*AHandler)(TQ3XAuthenticateSceneController&, const IInterfacePtr&)) {
    // The observer holds the controller strongly, so the handler does not run on a destroyed
    // object. The cast leads from the interface back to the class, whose private methods the
    // handlers call.
    Ptr<IQ3XAuthenticateSceneController> self(this);
    FPendingOperations->Start(
        AOperation, MakeAs<IQ3XObserver, TObserverCallback>([self, AHandler](const IInterfacePtr& A) {
          if (auto* c = dynamic_cast<TQ3XAuthenticateSceneController*>(self.get())) AHandler(*c, A);
        }));
  }

  void RESTUpdate(const IInterfacePtr& ASubject) {
    Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(ASubject);
    Ptr<rest::IUserToken> token = Query<rest::IUserToken>(ASubject);
    if (!response || !token) {
      LogHook()->LogInfo(this, "OTP RESTUpdate Unknown AObservable Interface");
      return;
    }
    Ptr<IQ3XJX2ResponseInfos> infos = response->GetInfos();
    const bool success = infos && infos->GetSuccess().AsBoolean();
    // The tag is found through the request that the answer refers to. Without infos or request it
    // is 0, which the test below treats as unknown.
    Ptr<IQ3XJX2RequestInfos> request = infos ? Query<IQ3XJX2RequestInfos>(infos->GetRequest()) : nullptr;
    const int tag = request ? request->GetTag().AsInteger() : 0;
    if (tag != 1 && tag != 2) {
      LogHook()->LogInfo(this, "OTP RESTUpdate Unknown Tag Request");
    } else if (success) {
      StartManageToken(token);
    } else {
      Ptr<rest::IRestExceptionData> data = infos ? infos->GetRestExceptionData() : nullptr;
      const bool hasCode = data != nullptr;
      const int code = hasCode ? data->Getcode().AsInteger() : 0;
      if (hasCode)
        LogHook()->LogInfo(this, "OTP RESTUpdate Exception Code=%d Message=%s",
                           {TFormatArg(code), TFormatArg(data->Getmessage().ToString())});
      // The code alone is not enough: the same refusal can mean typing the password again or,
      // after single sign-on or a stored token, going back to the choice scene.
      const TQ3XSignInRefusal refusal = SignInRefusal(hasCode, code, FAuthType);
      // Comes first because RequestCaptcha sets state 1; the message further down then sets state
      // 2, and the error stays visible over the captcha form.
      if (refusal.RequestCaptcha) RequestCaptcha(true);
      if (refusal.EmptyPassword) FViewObject->SetPassword(TQ3XSecureString());
      if (refusal.BackToAuthSelection) {
        // The state must be in the connect infos before the pop, because the choice scene's
        // Activate reads it when it is shown again. A refusal without a state leaves the present
        // one untouched.
        if (refusal.ErrorState != esNone)
          FConnectInfos->SetErrorState(static_cast<TQ3XConnectInfosErrorState>(refusal.ErrorState));
        if (auto s = Stage()) s->PopUntil("authSelectionScene", true);
      }
      // The choice scene explains the failure from the error state, or the way back is silent; a
      // message in this scene would not be seen.
      if (!refusal.ShowMessage) return;
      FViewObject->SetErrorMessage(GetRestErrorMessage(response, FConnectInfos));
      FViewObject->ChangeSceneState(2);
    }
    LogHook()->LogInfo(
        this, "OTP RESTUpdate Success=%s StatusCode=%d StatusText=%s",
        {TFormatArg(success ? "True" : "False"), TFormatArg(infos ? infos->GetStatusCode().AsInteger() : -1),
         TFormatArg(infos ? infos->GetStatusText().ToString() : std::string())});
  }

  void StartManageToken(const Ptr<rest::IUserToken>& AToken) {
    std::string remember = AToken->GetrememberMeToken().ToString();
    // The server need not send a new remember-me token with each sign-in. If it sends none, the
    // stored one is carried on, so the user does not lose it.
    if (remember.empty()) remember = static_cast<std::string>(ReadRememberMeToken());
    auto token = MakeAs<IQ3XUserToken, TQ3XUserToken>(
        AToken->GetrefreshToken().ToString(), AToken->GetrefreshTokenExpiryDelay().AsInteger(),
        AToken->GetsessionToken().ToString(), AToken->GetsessionTokenExpiryDelay().AsInteger(), remember);
    // The token object of the connect infos carries the remember-me token
    // too: what is remembered after the sign-in is read from it.
    if (Ptr<IQ3XRESTConnectInfos> rest = FConnectInfos->GetREST()) {
      rest->Lock();
      Ptr<rest::IUserToken> record = rest->GetTokens();
      // The record may not exist yet at this point; it is created so that there is a place for the
      // token.
      if (!record) {
        record = MakeAs<rest::IUserToken, rest::TUserToken>();
        rest->SetTokens(record);
      }
      // An empty value is written too. TokenObjectRememberMe then returns empty, and Update knows
      // that there is nothing to store.
      record->SetrememberMeToken(TValue(remember));
      rest->Unlock();
    }
    Ptr<IQ3XAuthenticateSceneController> self(this);
    // The user's data is requested from the callback, not right away, so the token manager has the
    // new tokens in hand before the next call goes out.
    S.Tokens->StartManage(token, FRememberPassword, false, [self] {
      if (auto* c = dynamic_cast<TQ3XAuthenticateSceneController*>(self.get())) c->DoGetMyInformationREST();
    });
  }

  void DoGetMyInformationREST() {
    LogHook()->LogInfo(this, "OTP DoGetMyInformationREST");
    S.User->Setup(FConnectInfos, nullptr, kRestBase);
    Start(S.User->GetMyInformation(nullptr, nullptr),
          [](TQ3XAuthenticateSceneController& AThis, const IInterfacePtr& A) { AThis.MyInformation(A); });
  }

  void MyInformation(const IInterfacePtr& ASubject) {
    Ptr<rest::IUserMeDto> me = Query<rest::IUserMeDto>(ASubject);
    Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(ASubject);
    if (!me || !response) return;
    Ptr<IQ3XJX2ResponseInfos> infos = response->GetInfos();
    const bool success = infos && infos->GetSuccess().AsBoolean();
    LogHook()->LogInfo(
        this, "OTP DoGetMyInformationREST Success=%s StatusCode=%d StatusText=%s email=%s",
        {TFormatArg(success ? "True" : "False"), TFormatArg(infos ? infos->GetStatusCode().AsInteger() : -1),
         TFormatArg(infos ? infos->GetStatusText().ToString() : std::string()),
         TFormatArg(me->Getemail().ToString())});
    // The sign-in itself was accepted, but without the user's data it cannot be finished. Update
    // is not called, so nothing is saved, and the form returns with the message.
    if (!success) {
      FViewObject->SetErrorMessage(GetRestErrorMessage(response, FConnectInfos));
      FViewObject->ChangeSceneState(2);
      return;
    }
    auto base = MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(
        EQ3XUserType(0), me->Getemail().ToString(), me->GetfirstName().ToString(),
        me->GetlastName().ToString(), me->Getlanguage().ToString(), me->GettimeZoneID().ToString());
    IQ3XFeaturesPtr features = NewUStrUStrMap();
    // A missing dictionary leaves the map empty. If a key occurs twice, its last value counts.
    if (Ptr<IJX2StrValueDic> dic = me->Getfeatures())
      for (int32_t i = 0; i < dic->Count(); ++i)
        features->AddOrSetValue(dic->KeyAt(i), dic->ValueAt(i).ToString());
    IQ3XUserTokenPtr token;
    if (Ptr<IQ3XRESTConnectInfos> rest = FConnectInfos->GetREST()) {
      // Copies the values under the lock, so the user infos do not depend on the shared record.
      // Without REST infos or a record the token stays null.
      rest->Lock();
      if (Ptr<rest::IUserToken> t = rest->GetTokens())
        token = MakeAs<IQ3XUserToken, TQ3XUserToken>(
            t->GetrefreshToken().ToString(), t->GetrefreshTokenExpiryDelay().AsInteger(),
            t->GetsessionToken().ToString(), t->GetsessionTokenExpiryDelay().AsInteger(),
            t->GetrememberMeToken().ToString());
      rest->Unlock();
    }
    // Called directly and not through an observer; this is the step that completes the sign-in.
    Update(IInterfacePtr(
        MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 0u, UserOnlineStatusType::ONLINE, token, features)));
  }

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XSceneView> FView;
  // The same object as FView, which holds the reference; valid no longer than that one.
  TQ3XAuthenticateFmxSceneView* FViewObject;
  TServices S;
  Ptr<IQ3XSecurePasswordStore> FSecurePasswordStore;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  TQ3XAuthenticateAutoAction FAutoAction = aaaNone;
  // Matters only for a user who arrives already signed in, where it tells whether the token is to
  // be kept.
  bool FRememberMeOTP = false;
  bool FRememberPassword = false;
  // Filled by Initialize when the stored credential is a remember-me token, without the prefix.
  TQ3XSecureString FRememberMeToken;
  // Decides how a refusal is handled and what Update saves. Besides Initialize,
  // DoLoginWithPasswordREST can change it, when the decoded credential turns out to be a single
  // sign-on token.
  TQ3XAuthType FAuthType = atPassword;
  // The password in its stored form as it was when the request went out. Update saves it only if
  // it is a keyring reference.
  TQ3XSecureString FPasswordEnc;
};

TQ3XAuthenticateFmxSceneView::TQ3XAuthenticateFmxSceneView() {
  setName("AuthenticateFrame");
  BuildColumn("Connect to Vexlo", 368);
  FCapsLockOnLabel = AddLabel("CapsLockOnLabel", "Caps Lock On", 76);
  FCapsLockOnLabel->setHeight(16);
  FCapsLockOnLabel->setVisible(false);
  FLoginEdit = AddEdit("LoginEdit", "Email or identifier", 0);
  FPwdEdit = AddEdit("PwdEdit", "Password", 16);
  FPwdEdit->setPassword(true);
  // The captcha area, shown only while the server asks for a captcha.
  FCaptchaLayout = new ui::Layout(this);
  FCaptchaLayout->setName("CaptchaLayout");
  Place(FCaptchaLayout, 110, 8);
  // The captcha edit, its button and the picture are children of this layout, so showing or hiding
  // it switches them together.
  FCaptchaLayout->setVisible(false);
  FCaptchaEdit = AddNamedControl<ui::Edit>(this, FCaptchaLayout, "CaptchaEdit", ui::Align::Bottom);
  FCaptchaEdit->setHeight(44);
  FCaptchaEdit->setStyleName("textbox_loginStyle");
  FCaptchaEdit->setTextPrompt("Captcha");
  auto* refresh = AddNamedControl<ui::Button>(this, FCaptchaLayout, "RefreshCaptchaBtn", ui::Align::Right);
  refresh->setWidth(28);
  refresh->setHeight(62);
  refresh->setMargins({0, 0, 16, 0});
  refresh->setStyleName("refresh_captcha_button");
  FCaptchaImg = AddNamedControl<ui::Image>(this, FCaptchaLayout, "CaptchaImg", ui::Align::Client);
  FCaptchaImg->setMargins({8, 8, 8, 8});
  refresh->onClick = [this](ui::Control*) {
    // A new picture makes sense only while the area is on show.
    if (!FCaptchaLayout->visible()) return;
    if (auto c = Controller()) c->RefreshCaptcha();
  };
  auto* forgot = AddButton("ForgotPwdButton", "link_light_buttonstyle", "Forgot your password", 8);
  MakeLinkButton(*forgot, 14);
  // 16 high, or the line of its 14 px font where that is taller: the
  // caption's last row of pixels is not cut.
  int minimum = 0, natural = 0;
  // Measured after MakeLinkButton, whose rules change the font and remove the padding; before that
  // the height would be that of a normal button. A minimum of 19 gives 19, one of 12 gives 16.
  gtk_widget_get_preferred_height(static_cast<GtkWidget*>(forgot->gtkWidget()), &minimum, &natural);
  forgot->setHeight(std::max(16, minimum));
  FRememberCkBox = new ui::CheckBox(this);
  FRememberCkBox->setName("RememberCkBox");
  FRememberCkBox->setStyleName("check_buttonstyle");
  FRememberCkBox->setText("Remember me");
  Place(FRememberCkBox, 32, 16);
  FLoginBtn = AddButton("LoginBtn", "validate_buttonstyle_disabled", "Sign in", 8);
  // Stays off until there is a password, whether typed or set by the controller.
  FLoginBtn->setEnabled(false);
  AddHtmlLabel("SignupHtLabel", 16, [this](const std::string&) {
    if (auto c = Controller()) c->OpenSignup();
  })->setHtml(LinkLineHtml(GetRSText("RSNeedAnAccount"), GetRSText("RSCreateOne")));
  AddHtmlLabel("SupportHtLabel", 16, [this](const std::string&) {
    if (auto c = Controller()) c->OpenSupport();
  })->setHtml(LinkLineHtml(GetRSText("RSNeedHelp"), GetRSText("RSContactSupport")));
  FPwdEdit->onChange = [this](ui::Control*) {
    // SetPassword and LoginBtnClick change the text themselves and look after the held password
    // and the button. Without this test their changes would be taken for typing.
    if (FOwnChange) return;
    const std::string text = FPwdEdit->text();
    // The mask stands for the password held: it is no new password.
    if (text != kPasswordMask) {
      std::string copy = text;
      FHiddenPassword = TQ3XSecureString(copy);
    }
    const bool filled = !text.empty();
    FLoginBtn->setEnabled(filled);
    FLoginBtn->setStyleName(filled ? "validate_buttonstyle_enabled" : "validate_buttonstyle_disabled");
  };
  FLoginBtn->onClick = [this](ui::Control*) { LoginBtnClick(); };
  // One handler for the three fields, so Return signs in from wherever the cursor is.
  auto enter = [this](ui::Control*, uint16_t& AKey, char32_t& AChar, ui::ShiftState) {
    if (AKey != ui::vk::Return) return;
    AKey = 0;
    AChar = 0;
    LoginBtnClick();
  };
  FLoginEdit->onKeyDown = enter;
  FPwdEdit->onKeyDown = enter;
  FCaptchaEdit->onKeyDown = enter;
  FRememberCkBox->onChange = [this](ui::Control*) {
    // A change made by SetRememberPassword is not the user's decision; that method calls the
    // controller itself where it is needed.
    if (FOwnChange) return;
    // Removing the tick forgets the saved password at once. Setting it has no effect until the
    // next sign-in, when LoginBtnClick passes it on.
    if (!FRememberCkBox->isChecked())
      if (auto c = Controller()) c->SetRememberPasswordFalseAndForgetIt();
  };
  forgot->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->ForgotPassword();
  };
}

void TQ3XAuthenticateFmxSceneView::SetController(const Ptr<IQ3XAuthenticateSceneController>& AController) {
  Q3X_ASSERT(AController, "ac");
  FController = WeakRef(AController);
}

Ptr<IQ3XAuthenticateSceneController> TQ3XAuthenticateFmxSceneView::Controller() {
  Ptr<IQ3XAuthenticateSceneController> c;
  WeakRefGetAs(FController, c);
  return c;
}

void TQ3XAuthenticateFmxSceneView::LoginBtnClick() {
  // The local reference keeps the controller alive through the whole click, whatever Login does to
  // the stage.
  Ptr<IQ3XAuthenticateSceneController> c = Controller();
  if (!c) return;
  // Hidden before Login, so that a captcha set in answer to this attempt is not hidden again by
  // the click that caused it.
  FCaptchaLayout->setVisible(false);
  c->Login(TrimControlCharacters(FLoginEdit->text()), FHiddenPassword, FCaptchaEdit->text(),
           FRememberCkBox->isChecked());
  // Replaces the typed text by the mask, so its length cannot be seen any more, while
  // FHiddenPassword keeps the real value for another try. The flag stops onChange from reacting to
  // this.
  FOwnChange = true;
  FPwdEdit->setText(kPasswordMask);
  FOwnChange = false;
  // Comes after Login, which needs the password. Without the tick it is not kept for another try
  // either.
  if (!FRememberCkBox->isChecked()) SetPassword(TQ3XSecureString());
}

void TQ3XAuthenticateFmxSceneView::SetLogin(const std::string& ALogin) {
  FLoginEdit->setText(TrimControlCharacters(ALogin));
}

// The field shows the mask in place of a password, which may also be a keyring reference, and
// FHiddenPassword holds the value itself. As the flag silences onChange, the button has to be
// switched here.
void TQ3XAuthenticateFmxSceneView::SetPassword(const TQ3XSecureString& APassword) {
  FOwnChange = true;
  FPwdEdit->setText(APassword.IsEmpty() ? std::string() : std::string(kPasswordMask));
  FOwnChange = false;
  FHiddenPassword = APassword;
  FLoginBtn->setEnabled(!APassword.IsEmpty());
  FLoginBtn->setStyleName(!APassword.IsEmpty() ? "validate_buttonstyle_enabled"
                                               : "validate_buttonstyle_disabled");
}

void TQ3XAuthenticateFmxSceneView::SetCaptchaBmp(const ui::Bitmap* ACaptchaBmp) {
  // Text typed for an earlier picture is of no use for a new one, so it is cleared in both cases.
  FCaptchaEdit->setText("");
  if (!ACaptchaBmp) {
    FCaptchaLayout->setVisible(false);
    return;
  }
  FCaptchaImg->setBitmap(*ACaptchaBmp);
  FCaptchaLayout->setVisible(true);
}

void TQ3XAuthenticateFmxSceneView::SetServerInfo(const std::string& AServerName) {
  FServerName = AServerName;
}

// The flag keeps the checkbox handler quiet. For false the controller is called here instead, even
// if the box had no tick before, so the saved password is emptied in any case.
void TQ3XAuthenticateFmxSceneView::SetRememberPassword(bool ARemember) {
  FOwnChange = true;
  FRememberCkBox->setChecked(ARemember);
  FOwnChange = false;
  if (!ARemember)
    if (auto c = Controller()) c->SetRememberPasswordFalseAndForgetIt();
}

void TQ3XAuthenticateFmxSceneView::ChangeSceneState(int AState) {
  ShowState(AState == 0, AState != 0, AState == 2);
}

// Goes to the first field that still needs input; with both filled, the focus stays where it is.
void TQ3XAuthenticateFmxSceneView::GiveFocus() {
  if (FLoginEdit->text().empty()) {
    FLoginEdit->setFocus();
  } else if (FPwdEdit->text().empty()) {
    FPwdEdit->setFocus();
  }
}

class TQ3XAuthenticateSceneFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XAuthenticateSceneFactory(const Ptr<IQ3XAsyncLoginServiceREST>& ALogin,
                               const Ptr<IQ3XAsyncCaptchaServiceREST>& ACaptcha,
                               const Ptr<IQ3XAsyncUserServiceREST>& AUser, const Ptr<IQ3XHelpService>& AHelp,
                               const Ptr<IQ3XMeetingConnectionService>& AMeetings,
                               const Ptr<IQ3XApplicationContext>& AContext)
      : FLogin(ALogin),
        FCaptcha(ACaptcha),
        FUser(AUser),
        FHelp(AHelp),
        FMeetings(AMeetings),
        FContext(AContext) {
    Q3X_ASSERT(ALogin && ACaptcha && AUser && AHelp && AMeetings && AContext, "deps");
  }
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override {
    Q3X_ASSERT(AStageController, "sc");
    TQ3XAuthenticateSceneController::TServices s;
    s.Login = FLogin;
    s.Captcha = FCaptcha;
    s.User = FUser;
    s.Help = FHelp;
    s.Meetings = FMeetings;
    s.Context = FContext;
    // Version infos and token manager are taken from the context for each new scene, so they must
    // have been put there before the scene is created; the asserts check this.
    s.Version = Query<IQ3XVersionInfos>(FContext->GetContextObjectIntf(cCtxVersionInfos));
    Q3X_ASSERT(s.Version, "vi");
    s.Tokens = Query<IQ3XTokenManager>(FContext->GetContextObjectIntf(cCtxTokenManager));
    Q3X_ASSERT(s.Tokens, "tm");
    auto* frame = TInterfacedFrame::Create<TQ3XAuthenticateFmxSceneView>();
    auto controller = Make<TQ3XAuthenticateSceneController>(AStageController, frame, ASceneModel, s);
    // Must come before Initialize: that calls SetRememberPassword, which for false goes through
    // the view's controller to forget the saved password. Without a controller this step would be
    // skipped silently.
    frame->SetController(Ptr<IQ3XAuthenticateSceneController>(controller));
    controller->Initialize();
    return Ptr<IQ3XSceneController>(controller);
  }

 private:
  Ptr<IQ3XAsyncLoginServiceREST> FLogin;
  Ptr<IQ3XAsyncCaptchaServiceREST> FCaptcha;
  Ptr<IQ3XAsyncUserServiceREST> FUser;
  Ptr<IQ3XHelpService> FHelp;
  Ptr<IQ3XMeetingConnectionService> FMeetings;
  Ptr<IQ3XApplicationContext> FContext;
};

// The arguments are taken by position, 0 to 2 and then 4 to 6, so the order of the supplied list
// must not change.
Ptr<IQ3XSceneFactory> MakeAuthenticateSceneFactory(const TQ3XSceneFactoryArguments& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XAuthenticateSceneFactory>(
      A.at(0).ObjectAs<IQ3XAsyncLoginServiceREST>(), A.at(1).ObjectAs<IQ3XAsyncCaptchaServiceREST>(),
      A.at(2).ObjectAs<IQ3XAsyncUserServiceREST>(), A.at(4).ObjectAs<IQ3XHelpService>(),
      A.at(5).ObjectAs<IQ3XMeetingConnectionService>(), A.at(6).ObjectAs<IQ3XApplicationContext>());
}

}  // namespace q3x
