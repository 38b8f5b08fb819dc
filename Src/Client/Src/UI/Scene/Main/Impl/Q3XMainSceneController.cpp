/*
 * Drives the main scene of a signed-in user: it fills a menu stage and a main stage with scenes
 * and keeps the view's counters, the online status and the meeting connection in step. The
 * constructor wires listeners and bus channels, Initialize starts timers, first scenes and server
 * events, Activate and Deactivate attach and detach observers, and Finalize ends subscriptions,
 * timers and events. News comes in through observers of periodic look-ups, through
 * BusMessageReceived, and through Update for the stages, the menu and look-up failures. Too many
 * failures in a row or a sign-out message on the bus lead to BeforeLogOut, whose FLoggedOut flag
 * stops a second sign-out from those sources.
 */
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainSceneControllerImpl.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "Client/Src/UI/Scene/ConversationList/Q3XConversationListController.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainSceneAction.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMethod2CadencerEvent.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XConnectionHostController.h"
#include "UI/Q3XJsonMeetingConnectInfos.h"
#include "UI/Q3XSceneRouting.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XWebController.h"
#include "WebServices/Q3XConversationInfos.h"
#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/RESTActivities.h"
#include "WebServices/RESTQCL.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

namespace {

// Several of these names are compared as well as pushed: ShowSettings and LogOut look for the
// settings scene on top, MenuNotification for the web view, StageNotification for the shortcut
// scene. A different spelling in one place would make such a test fail without any error.
constexpr char kShortCutScene[] = "shortCutScene";
constexpr char kSettingsScene[] = "settingsScene";
constexpr char kWebViewScene[] = "webViewScene";
constexpr char kInMeetingScene[] = "inMeetingScene";
constexpr char kMeetingDisconnectionScene[] = "meetingDisconnectionScene";
constexpr char kConnectionHostScene[] = "connectionHostScene";
constexpr char kServerSelectionScene[] = "serverSelectionScene";
// Failed periodic look-ups in a row, without and with "jwt" in the message,
// after which the user is signed out.
constexpr int32_t kMaxWebServiceFailures = 7;
constexpr int32_t kMaxJwtWebServiceFailures = 60;

// The form in which a text of the server or of other people enters the
// log: one line of at most kMainSceneLogTextMax bytes, control characters
// and backslashes escaped, cut between characters.
constexpr size_t kMainSceneLogTextMax = 512;

// Builds the result piece by piece, where a piece is an escape or a run of bytes taken together; a
// piece is appended whole or not at all. A tab, for example, becomes the four characters \x09, and
// one backslash becomes two.
std::string MainSceneLogText(std::string_view AText) {
  std::string out;
  size_t i = 0;
  while (i < AText.size()) {
    // Where char is signed, a byte from 0x80 up would be negative without this cast and would pass
    // the test for control characters below.
    const auto c = static_cast<unsigned char>(AText[i]);
    std::string piece;
    size_t len = 1;
    if (c < 0x20 || c == 0x7F) {
      piece = Format("\\x%.2x", static_cast<int32_t>(c));
    } else if (c == '\\') {
      piece = "\\\\";
    } else {
      len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      piece = std::string(AText.substr(i, len));
    }
    // The dots come on top of the limit, so a cut text can reach 515 bytes, while a text whose
    // pieces add up to exactly 512 comes back whole and without dots.
    if (out.size() + piece.size() > kMainSceneLogTextMax) return out + "...";
    out += piece;
    i += len;
  }
  return out;
}

// The number of items of the list AObservable that offer I and pass
// APredicate; nothing when AObservable is no list.
template <class I, class P>
std::optional<int32_t> MainSceneCountOf(const IInterfacePtr& AObservable, P APredicate) {
  // No list and an empty list are different results: without a list the callers leave their last
  // figure standing, while an empty list gives 0 and does reset it.
  Ptr<IQ3XInterfaceList> list = Query<IQ3XInterfaceList>(AObservable);
  if (!list) return std::nullopt;
  int32_t n = 0;
  const int32_t count = list->GetCount();
  for (int32_t i = 0; i < count; ++i)
    if (Ptr<I> item = Query<I>(list->Get(i)))
      if (APredicate(item)) ++n;
  return n;
}

// The answer of a meeting look-up, for a controller that is still alive
// and not finalized; a late answer does nothing.
class TMainSceneLookUpObserver : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  using TAnswer = std::function<void(TQ3XMainSceneController&, const IInterfacePtr&)>;
  // The controller is held weakly, so a look-up that takes long does not keep a closed main scene
  // in memory.
  TMainSceneLookUpObserver(Ptr<IQ3XWeakRef> AController, TAnswer AAnswer)
      : FController(std::move(AController)), FAnswer(std::move(AAnswer)) {}
  // The weak reference is turned into a strong one for the length of the call, so the controller
  // cannot be destroyed while FAnswer runs. The cast to the class is needed because FAnswer calls
  // methods of the implementation, which the interface does not offer.
  void Update(const IInterfacePtr& AObservable) override {
    Ptr<IQ3XMainSceneController> controller;
    if (!WeakRefGetAs(FController, controller)) return;
    auto* impl = dynamic_cast<TQ3XMainSceneController*>(controller.get());
    if (impl && !impl->IsFinalized()) FAnswer(*impl, AObservable);
  }

 private:
  Ptr<IQ3XWeakRef> FController;
  TAnswer FAnswer;
};

}  // namespace

// A request for the menu manager's interface is forwarded to FMainMenuManager while one is set.
// Without one it falls through to the tests below like a request for any other interface.
HRESULT TQ3XMainSceneController::QueryInterface(const TGUID& iid, void** obj) noexcept {
  if (iid == IQ3XMainMenuManager::IID && FMainMenuManager) return FMainMenuManager->QueryInterface(iid, obj);
  if (detail::QueryInterfaces<IQ3XMeetingConnectorListener, IQ3XBusReceiver, IQ3XObserver,
                              IQ3XOnlineStatusListener, IQ3XMainSceneController, IQ3XSceneController>(
          this, iid, obj))
    return S_OK;
  return TQ3XFinalizableWeakInterfacedObject::QueryInterface(iid, obj);
}

// Asserts that each dependency is there and stores it; most are kept as strong pointers for the
// life of the scene. It also registers this object with the stages, the meeting connector, the
// program's registry and the bus, but starts no timer and shows no scene: that is left to
// Initialize.
TQ3XMainSceneController::TQ3XMainSceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XStageController>& ASubStageMainController,
    const Ptr<IQ3XStageController>& ASubStageMenuController, const Ptr<IQ3XMainSceneView>& AMainView,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyPendingContacts,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMessages,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyUnreadActivities,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XMeetingNotifier>& AMeetingNotifier,
    const Ptr<IQ3XCadencer>& ADetectUserAwayCadencer, const Ptr<IQ3XUserAwayDetector>& AUserAwayDetector,
    const Ptr<IQ3XDelayedUINotificationManager>& ADelayedUINotificationManager,
    const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr, const Ptr<IQ3XCadencer>& APOPEvaluatorCadencer,
    const Ptr<IQ3XPopsEvaluator>& APopsEvaluator, const Ptr<IQ3XTokenManager>& ATokenManager,
    const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations, const Ptr<IQ3XBus>& ABus,
    const Ptr<IQ3XAsyncActivitiesService>& AActivitiesService, const Ptr<IQ3XHelpService>& AHelpService) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // Held weakly, so this scene does not keep the stage that shows it alive. Code that needs the
  // stage goes through OuterStage and must expect null.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(ASubStageMenuController != nullptr, "ssc");
  FSubStageMenuController = ASubStageMenuController;
  Q3X_ASSERT(ASubStageMainController != nullptr, "ssc");
  FSubStageMainController = ASubStageMainController;
  Q3X_ASSERT(AMainView != nullptr, "mlv");
  FMainView = AMainView;
  Q3X_ASSERT(AMyPendingContacts != nullptr, "mpc");
  FMyPendingContacts = AMyPendingContacts;
  Q3X_ASSERT(AMyMessages != nullptr, "mme");
  FMyMessages = AMyMessages;
  Q3X_ASSERT(AMyMeetings != nullptr, "mm");
  FMyMeetings = AMyMeetings;
  Q3X_ASSERT(AMyUnreadActivities != nullptr, "FMyUnreadActivities");
  FMyUnreadActivities = AMyUnreadActivities;
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "amcs");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AMeetingNotifier != nullptr, "mn");
  FMeetingNotifier = AMeetingNotifier;
  Q3X_ASSERT(ADetectUserAwayCadencer != nullptr, "uac");
  FDetectUserAwayCadencer = ADetectUserAwayCadencer;
  Q3X_ASSERT(AUserAwayDetector != nullptr, "uad");
  FUserAwayDetector = AUserAwayDetector;
  Q3X_ASSERT(ADelayedUINotificationManager != nullptr, "duinm");
  FDelayedUINotificationManager = ADelayedUINotificationManager;
  Q3X_ASSERT(AQMDSComMgr != nullptr, "atcm");
  FQMDSComMgr = AQMDSComMgr;
  Q3X_ASSERT(APOPEvaluatorCadencer != nullptr, "Assertion failure");
  FPOPEvaluatorCadencer = APOPEvaluatorCadencer;
  Q3X_ASSERT(APopsEvaluator != nullptr, "Assertion failure");
  FPopsEvaluator = APopsEvaluator;
  Q3X_ASSERT(ATokenManager != nullptr, "Assertion failure");
  FTokenManager = ATokenManager;
  Q3X_ASSERT(AActivitiesService != nullptr, "FActivitiesService");
  FActivitiesService = AActivitiesService;
  FSceneStack = MakeAs<IQ3XSceneStack, TQ3XSceneStack>();
  FOnlineStatus = UserOnlineStatusType::ONLINE;
  FAutoAway = false;
  FUserWasAway = false;
  // Both stages report to Update, but StageNotification reacts to the main stage alone.
  FSubStageMainController->SetObserver(Ptr<IQ3XObserver>(this));
  FSubStageMenuController->SetObserver(Ptr<IQ3XObserver>(this));
  // The controller is a listener in its own list: a status change reaches the view through
  // OnlineStatusChanged, by the same road as for other listeners.
  AddListener(Ptr<IQ3XOnlineStatusListener>(this));
  if (Ptr<IQ3XMeetingConnector> connector = FMeetingConnectionService->GetMeetingConnector())
    connector->AddListener(Ptr<IQ3XMeetingConnectorListener>(this));
  Q3X_ASSERT(AMeetingService != nullptr, "Assertion failure");
  FMeetingService = AMeetingService;
  Q3X_ASSERT(APendingOperations != nullptr, "Assertion failure");
  FPendingOperations = APendingOperations;
  // Finalize compares this registration with itself to learn whether a newer main scene has taken
  // over.
  SetMainSceneController(Ptr<IQ3XMainSceneController>(this));
  Q3X_ASSERT(ABus != nullptr, "FBus");
  FBus = ABus;
  Q3X_ASSERT(AHelpService != nullptr, "FHelpService");
  FHelpService = AHelpService;
  const Ptr<IQ3XBusReceiver> receiver(this);
  // BusMessageReceived compares against the same strings. A channel added there must be added here
  // too, or its messages do not arrive.
  for (const char* channel : {"Activity.Delete", "NativeNotificationAction", "Activity.Infos", "Ws.AuthError",
                              "Force.Logout", "Credentials.Expired", "Activity.ResetCount"})
    FBus->Subscribe(receiver, channel, true);
}

// The destructor stops nothing of the session: a controller kept alive
// past the next sign-in (by a pending answer, or the registry) would stop
// the new session's push channel. Finalize stops it instead.
TQ3XMainSceneController::~TQ3XMainSceneController() { FOnlineStatusListeners.clear(); }

// Gives null once the outer stage is gone; WebServiceFailure and LogOut both test for that.
Ptr<IQ3XStageController> TQ3XMainSceneController::OuterStage() {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

Ptr<IQ3XSceneView> TQ3XMainSceneController::GetSceneView() { return Ptr<IQ3XSceneView>(FMainView); }

// The services get the connect infos first, because the scenes, the timers and the server events
// started further down work with this session. The meeting of a start link comes last, when both
// stages already have their first scene.
void TQ3XMainSceneController::Initialize() {
  for (const Ptr<IQ3XAsyncService>& s :
       std::initializer_list<Ptr<IQ3XAsyncService>>{FMyMeetings, FMyPendingContacts, FMyMessages,
                                                    FMyUnreadActivities, FMeetingService, FActivitiesService})
    s->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  // This operation may be absent, which is why it is tested here as well as in Activate and
  // Deactivate.
  if (Ptr<IQ3XAsyncServicePeriodicOperation> ws = FQMDSComMgr->GetPeriodicOp_GetMyWorkspacesInformations())
    ws->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FMainView->SetUserName(FConnectInfos->GetFirstName(), FConnectInfos->GetLastName());
  // Both timers run until Finalize asks them to terminate. That is a request, so CheckIfUserAway
  // also tests IsFinalized for a tick that still comes afterwards.
  FDetectUserAwayCadencer->Start(Method2CadencerEvent(this, &TQ3XMainSceneController::CheckIfUserAway), 3000);
  FPOPEvaluatorCadencer->Start(Method2CadencerEvent(this, &TQ3XMainSceneController::EvaluatePops), 600000);
  // Pushed first and therefore the bottom of the main stage, to which ShowInWebView goes back with
  // PopToFirstAndPush as long as no PopAllAndPush has replaced the bottom scene.
  FSubStageMainController->PushScene(kShortCutScene, nullptr, true);
  ShowContactList();
  FQMDSComMgr->StartUserEventsRefresh(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  // Tells Finalize that there are server events to stop. A controller that was built but not
  // initialized leaves the flag unset and so does not stop the events of another one.
  FUserEventsStarted = true;
  FHelpService->SetConnectInfos(FConnectInfos);
  ConnectToURLMeeting();
}

// One list for Activate and Deactivate keeps their registrations in pairs. Entries can be null, so
// both callers test them. The answers of these operations go to Update, where they serve to count
// failures in a row and not to fill the view.
std::vector<Ptr<IQ3XAsyncServicePeriodicOperation>> TQ3XMainSceneController::WatchedOperations() {
  return {FQMDSComMgr->GetPeriodicOp_GetMyPendingReceivedContact(), FQMDSComMgr->GetPeriodicOp_GetVersion(),
          FQMDSComMgr->GetPeriodicOp_GetMyMeetingsToAttend(), FQMDSComMgr->GetPeriodicOp_GetMyLastMessages(),
          FQMDSComMgr->GetPeriodicOp_GetMyContactList()};
}

// Deactivate names the same pairs of operation and observer. A registration added here needs its
// counterpart there, or answers would go on reaching a scene that is no longer active.
void TQ3XMainSceneController::Activate() {
  FMyMeetings->AddObserver(Method2Observer(this, &TQ3XMainSceneController::MyMeetingsObserver), true);
  FMyMessages->AddObserver(Method2Observer(this, &TQ3XMainSceneController::MyMessagesObserver), true);
  FMyPendingContacts->AddObserver(Method2Observer(this, &TQ3XMainSceneController::MyPendingContactsObserver),
                                  true);
  FMyUnreadActivities->AddObserver(
      Method2Observer(this, &TQ3XMainSceneController::MyUnreadActivitiesObserver), true);
  // The notifier hears the same meeting answers as MyMeetingsObserver, as an observer in its own
  // right, so the counter and the notifications do not depend on each other.
  FMyMeetings->AddObserver(Ptr<IQ3XObserver>(FMeetingNotifier), true);
  // Through this registration the menu's state changes reach Update, which passes them to
  // MenuNotification.
  if (FMainMenuManager) FMainMenuManager->RegisterObserver(Ptr<IQ3XObserver>(this));
  for (const auto& op : WatchedOperations())
    if (op) op->AddObserver(Ptr<IQ3XObserver>(this), true);
  if (Ptr<IQ3XAsyncServicePeriodicOperation> ws = FQMDSComMgr->GetPeriodicOp_GetMyWorkspacesInformations())
    ws->AddObserver(Method2Observer(this, &TQ3XMainSceneController::MyWorkspacesInformationsObserver), true);
}

// Takes back the registrations of Activate and only then empties the notifier and both stages, so
// no look-up observer of this scene is left when its scenes go. The timers, the bus channels and
// the server events go on until Finalize.
void TQ3XMainSceneController::Deactivate() {
  FMyMeetings->RemoveObserver(Method2Observer(this, &TQ3XMainSceneController::MyMeetingsObserver));
  FMyPendingContacts->RemoveObserver(
      Method2Observer(this, &TQ3XMainSceneController::MyPendingContactsObserver));
  FMyMessages->RemoveObserver(Method2Observer(this, &TQ3XMainSceneController::MyMessagesObserver));
  FMyUnreadActivities->RemoveObserver(
      Method2Observer(this, &TQ3XMainSceneController::MyUnreadActivitiesObserver));
  FMyMeetings->RemoveObserver(Ptr<IQ3XObserver>(FMeetingNotifier));
  for (const auto& op : WatchedOperations())
    if (op) op->RemoveObserver(Ptr<IQ3XObserver>(this));
  if (Ptr<IQ3XAsyncServicePeriodicOperation> ws = FQMDSComMgr->GetPeriodicOp_GetMyWorkspacesInformations())
    ws->RemoveObserver(Method2Observer(this, &TQ3XMainSceneController::MyWorkspacesInformationsObserver));
  if (FMainMenuManager) FMainMenuManager->UnregisterObserver(Ptr<IQ3XObserver>(this));
  FMeetingNotifier->FlushAllNotifications();
  FSubStageMenuController->FlushAllScenes();
  FSubStageMainController->FlushAllScenes();
}

void TQ3XMainSceneController::Finalize() {
  if (IsFinalized()) return;
  // Called before the rest is taken down, so that IsFinalized is already true for a callback that
  // arrives in between, and a second call of Finalize returns at once.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // One call without a channel name stands against the seven subscriptions made in the
  // constructor.
  FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
  if (Ptr<IQ3XMeetingConnector> connector = FMeetingConnectionService->GetMeetingConnector())
    connector->RemoveListener(Ptr<IQ3XMeetingConnectorListener>(this));
  // The push channel or polling of this session stops only while this is
  // still the program's main scene: a newer one has its own.
  if (FUserEventsStarted && GetMainSceneController().get() == static_cast<IQ3XMainSceneController*>(this)) {
    // After a sign-out BeforeLogOut has already made this call and FUserEventsStarted is still
    // set, so the events can be stopped twice for one session.
    FQMDSComMgr->StopUserEventsRefresh();
    SetMainSceneController(nullptr);
  }
  FUserEventsStarted = false;
  FDetectUserAwayCadencer->AskToTerminate();
  FPOPEvaluatorCadencer->AskToTerminate();
  // The stage interfaces are asked whether they can be finalized; a stage that does not offer this
  // is skipped.
  if (Ptr<IQ3XFinalizable> f = Query<IQ3XFinalizable>(FSubStageMenuController)) f->Finalize();
  if (Ptr<IQ3XFinalizable> f = Query<IQ3XFinalizable>(FSubStageMainController)) f->Finalize();
  ClearSceneStack();
  RemoveListener(Ptr<IQ3XOnlineStatusListener>(this));
  // From here on the pointer is null, which is why the methods for recordings and transcriptions
  // test it before use.
  FHelpService.reset();
  // The view's frame is finalized with its scene.
  FinalizeIntf(FMainView);
}

// -- navigation

IInterfacePtr TQ3XMainSceneController::ListModel() {
  // The scenes that get this model sit on the menu stage, yet the stage named in it is the main
  // one. A list can thus open something on the main stage while it stays in the menu itself.
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", IInterfacePtr(FConnectInfos));
  model->AddSceneModel("StageController", IInterfacePtr(FSubStageMainController));
  return IInterfacePtr(model);
}

// Without a menu manager this does nothing, and the callers still push their scene and select
// their tab.
void TQ3XMainSceneController::OpenMenu() {
  if (FMainMenuManager) FMainMenuManager->Show();
}

// Kept apart from ShowMyContacts because Initialize needs the list in place without opening the
// menu.
void TQ3XMainSceneController::ShowContactList() {
  FSubStageMenuController->PopAllAndPush("contactListScene", ListModel(), true);
  FMainView->SetSelectedTab(TQ3XMainSceneViewTabs::msvtContacts);
}

void TQ3XMainSceneController::ShowMyMeetings() {
  OpenMenu();
  FSubStageMenuController->PopAllAndPush("meetingListScene", ListModel(), true);
  FMainView->SetSelectedTab(TQ3XMainSceneViewTabs::msvtMeetings);
}

void TQ3XMainSceneController::ShowMyContacts() {
  OpenMenu();
  ShowContactList();
}

void TQ3XMainSceneController::ShowMyMessages() {
  OpenMenu();
  FSubStageMenuController->PopAllAndPush("conversationListScene", ListModel(), true);
  FMainView->SetSelectedTab(TQ3XMainSceneViewTabs::msvtMessages);
}

void TQ3XMainSceneController::ShowMyWorkspaces() {
  OpenMenu();
  FSubStageMenuController->PopAllAndPush("workspaceListScene", ListModel(), true);
  FMainView->SetSelectedTab(TQ3XMainSceneViewTabs::msvtWorkspaces);
}

void TQ3XMainSceneController::ShowMyActivity() {
  OpenMenu();
  FSubStageMenuController->PopAllAndPush("ActivityListScene", ListModel(), true);
  FMainView->SetSelectedTab(TQ3XMainSceneViewTabs::msvtActivity);
}

// Unlike the list scenes, the status scene gets this controller as its model and not the connect
// infos.
void TQ3XMainSceneController::ShowMyOnlineStatus() {
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("mainScene", IInterfacePtr(Ptr<IQ3XMainSceneController>(this)));
  FSubStageMenuController->PopAllAndPush("onlineStatusScene", IInterfacePtr(model), true);
  FMainView->SetSelectedTab(TQ3XMainSceneViewTabs::msvtOnlineStatus);
}

// Works as a toggle: with the settings on top of the main stage a call closes them, otherwise it
// opens them. LogOut uses the same test to close them.
void TQ3XMainSceneController::ShowSettings() {
  if (FSubStageMainController->GetLastSceneName() == kSettingsScene)
    FSubStageMainController->PopScene();
  else
    FSubStageMainController->PushScene(kSettingsScene, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)),
                                       true);
}

void TQ3XMainSceneController::ShowMeetingInfos(uint32_t Id) {
  ShowMyMeetings();
  (void)Id;  // the meeting list's controller comes with the meeting list scene
}

// The scene goes onto the stage of the caller, while the model names this controller's own main
// stage. The two may be different stages.
void TQ3XMainSceneController::ShowMeetingInfosInStage(
    uint32_t Id, const Ptr<IQ3XStageController>& ASubStageMainController) {
  Q3X_ASSERT(ASubStageMainController != nullptr, "ASubStageMainController not assigned");
  OpenMenu();
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", IInterfacePtr(FConnectInfos));
  model->AddSceneModel("MeetingListingInfos",
                       IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(static_cast<int32_t>(Id))));
  model->AddSceneModel("StageController", IInterfacePtr(FSubStageMainController));
  ASubStageMainController->PushScene("meetingScene", IInterfacePtr(model), true);
}

// Relies on ShowMyMessages having put the conversation list on top of the menu stage by the time
// GetLastScene is read. If the scene found there is no conversation list, the messages are shown
// without a conversation being selected.
void TQ3XMainSceneController::ShowConversation(int64_t Id) {
  ShowMyMessages();
  if (Ptr<IQ3XConversationListController> list =
          Query<IQ3XConversationListController>(FSubStageMenuController->GetLastScene()))
    list->ViewConversation(Id);
}

void TQ3XMainSceneController::ShowConversationInStage(
    uint32_t Id, const Ptr<IQ3XStageController>& ASubStageMainController) {
  Q3X_ASSERT(ASubStageMainController != nullptr, "ASubStageMainController not assigned");
  OpenMenu();
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", IInterfacePtr(FConnectInfos));
  // The holder is signed: an id above 2147483647 is stored as the negative number with the same 32
  // bits, so 4294967295 is held as -1.
  model->AddSceneModel("ConversationId",
                       IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(static_cast<int32_t>(Id))));
  model->AddSceneModel("PrevPossible", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
  model->AddSceneModel("MainStageController", IInterfacePtr(FSubStageMainController));
  ASubStageMainController->PushScene("messageListScene", IInterfacePtr(model), true);
}

// Hides the menu only when it is open or opening and already shows the contacts. Open on another
// tab, it switches to the contacts; closed or closing, it opens again with them.
void TQ3XMainSceneController::ShowOrHideMyContacts() {
  if (!FMainMenuManager) return;
  const TQ3XMainMenuState state = FMainMenuManager->GetMenuState();
  if ((state == TQ3XMainMenuState::mOpen || state == TQ3XMainMenuState::mOpening) &&
      FMainView->GetSelectedTab() == TQ3XMainSceneViewTabs::msvtContacts)
    FMainMenuManager->Hide();
  else
    ShowMyContacts();
}

// -- the scenes remembered while the menu is hidden

void TQ3XMainSceneController::ClearSceneStack() {
  while (FSceneStack->Count() > 0) FSceneStack->Pop();
}

void TQ3XMainSceneController::StageNotification(const Ptr<IQ3XProperties>& ABag) {
  Ptr<IQ3XStageController> sender =
      AsStageController(ABag->GetParam(RawByteString(kStageNotifySenderStageController)));
  Ptr<IQ3XSceneController> scene =
      AsSceneController(ABag->GetParam(RawByteString(kStageNotifySceneController)));
  // Notifications from the menu stage end here, as do bags whose sender or scene is not of the
  // expected type. The record below describes the main stage and would lose its order if scenes of
  // the other stage were mixed in.
  if (!sender || !scene || !SameObject(sender, FSubStageMainController)) return;
  if (ABag->ContainsParam(RawByteString(kStageNotifyPushScene))) {
    // The first scene that hides the menu starts the record, and while the record is not empty
    // later scenes join it without being asked. Push A, which hides the menu, then B: the count is
    // 2. Popping B leaves 1, popping A leaves 0, and only then is the menu shown again.
    if (FSceneStack->Count() > 0 || FMainView->HideMenuIfNeeded(scene->GetSceneName()))
      FSceneStack->Push(scene);
    else if (scene->GetSceneName() == kShortCutScene)
      FMainView->UpdateVisibleStatusOfMenu();
  } else if (ABag->ContainsParam(RawByteString(kStageNotifyPopScene)) && FSceneStack->Count() > 0) {
    // The scene that leaves should be the last one recorded. If it is another one, the record no
    // longer matches the stage and is dropped as a whole.
    Ptr<IQ3XSceneController> top = FSceneStack->Pop();
    if (!SameObject(top, scene))
      ClearSceneStack();
    else if (FSceneStack->Count() == 0)
      FMainView->ShowMenu();
  }
}

void TQ3XMainSceneController::MenuNotification() {
  // Reads the manager without a test: Update calls this method only while FMainMenuManager is set.
  const TQ3XMainMenuState state = FMainMenuManager->GetMenuState();
  if (state == TQ3XMainMenuState::mOpen) {
    // The last figures are kept in fields so that an opened menu can show them at once, without
    // waiting for the next answers.
    FMainView->UpdateNewMeetingsCount(FStartedMeetings);
    FMainView->UpdateNewMessagesCount(FUnreadMessages);
    FMainView->UpdateNewPendingContactsCount(FPendingContacts);
    FMainView->UpdateNewActivitiesCount(FUnreadActivities);
  }
  FMainView->MainMenuStateChange(state);
  // A web page keeps clear of a menu that covers it.
  if (FSubStageMainController->GetLastSceneName() == kWebViewScene)
    if (Ptr<IQ3XWebController> web = Query<IQ3XWebController>(FSubStageMainController->GetLastScene())) {
      // Closing counts as covering too, so the page keeps its margin until the menu has gone. In
      // overlay mode with a menu 300 wide, the margin is 300 while it is open, opening or closing
      // and 0 in other states; outside overlay mode it is 0 throughout.
      const bool moving = state == TQ3XMainMenuState::mOpen || state == TQ3XMainMenuState::mOpening ||
                          state == TQ3XMainMenuState::mClosing;
      web->SetMargin(FMainMenuManager->GetOverlayMode() && moving ? FMainMenuManager->GetWidth() : 0);
    }
}

// Sorts what arrives by its interface, and the order matters: stage and menu notifications must
// leave before the last part, which takes whatever remains for the answer of a look-up and would
// reset the failure counters on it.
void TQ3XMainSceneController::Update(const IInterfacePtr& AObservable) {
  if (Ptr<IQ3XProperties> bag = Query<IQ3XProperties>(AObservable)) {
    if (bag->ContainsParam(RawByteString(kStageNotifySenderStageController)) &&
        bag->ContainsParam(RawByteString(kStageNotifySceneController)))
      StageNotification(bag);
    // A bag without the two stage keys is dropped here as well, so it does not pass for a
    // successful look-up.
    return;
  }
  if (FMainMenuManager && Query<IQ3XMainMenuManager>(AObservable)) {
    MenuNotification();
    return;
  }
  // An answer of one of the periodic look-ups. Once signed out, a late one
  // changes nothing.
  if (FLoggedOut || IsFinalized()) return;
  if (Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(AObservable)) {
    WebServiceFailure(error);
    return;
  }
  // One success from any watched operation clears both counters, so the limits count failures in a
  // row over these operations together. Six plain failures, a success and six more do not sign the
  // user out.
  FMaxRetryWebServiceAfterError = 0;
  FMaxRetryJwtWebServiceAfterError = 0;
}

void TQ3XMainSceneController::WebServiceFailure(const Ptr<IQ3XWebServiceError>& AError) {
  // The message is lowered first, so "JWT expired" and "jwt expired" are counted alike. A failure
  // raises one of the two counters, not both.
  if (AsciiLowerCopy(AError->GetExceptionMsg(wseNone)).find("jwt") != std::string::npos)
    ++FMaxRetryJwtWebServiceAfterError;
  else
    ++FMaxRetryWebServiceAfterError;
  // The counters are not added up: 6 plain failures and 59 with "jwt" still return here, while a
  // seventh plain one or a sixtieth with "jwt" goes on.
  if (FMaxRetryWebServiceAfterError < kMaxWebServiceFailures &&
      FMaxRetryJwtWebServiceAfterError < kMaxJwtWebServiceFailures)
    return;
  LogHook()->LogWarning(
      this, "MaxRetryWebServiceAfterError reached (%d, %d), disconnecting.",
      {TFormatArg(FMaxRetryWebServiceAfterError), TFormatArg(FMaxRetryJwtWebServiceAfterError)});
  // Reset before the meeting test: when a running meeting prevents the sign-out, counting starts
  // again at zero and a full new run of failures is needed for the next attempt.
  FMaxRetryWebServiceAfterError = 0;
  FMaxRetryJwtWebServiceAfterError = 0;
  if (FMeetingConnectionService->GetConnected()) return;
  // The stage is fetched before anything is cleared. Without it there is no place for the
  // connection host scene, and the session is left as it is.
  Ptr<IQ3XStageController> stage = OuterStage();
  if (!stage) return;
  // The main stage discards this scene: keep it alive to the end.
  Ptr<IQ3XMainSceneController> self(this);
  // Must come before the model is built: the model carries the same FConnectInfos object, which by
  // then has been cleared of the ended session's credentials.
  BeforeLogOut();
  Ptr<IQ3XSceneModelList> model = CreateConnectionHostSceneModel(
      FConnectInfos, true, true, EQ3XBackButtonSettings{EQ3XBackButtonSetting::visible},
      kServerSelectionScene, IInterfacePtr(FConnectInfos));
  stage->PopAllAndPush(kConnectionHostScene, IInterfacePtr(model), true);
}

// -- counters

void TQ3XMainSceneController::MyMeetingsObserver(const IInterfacePtr& AObservable) {
  // Only meetings count: an item of another kind is skipped.
  if (const auto started = MainSceneCountOf<IQ3XMeetingListingInfos>(
          AObservable, [](const Ptr<IQ3XMeetingListingInfos>& m) { return m->GetStarted(); })) {
    FStartedMeetings = *started;
    FMainView->UpdateNewMeetingsCount(FStartedMeetings);
  }
}

void TQ3XMainSceneController::MyMessagesObserver(const IInterfacePtr& AObservable) {
  if (const auto unread = MainSceneCountOf<IQ3XConversationMessageInfos>(
          AObservable, [](const Ptr<IQ3XConversationMessageInfos>& m) { return !m->GetIsRead(); })) {
    FUnreadMessages = *unread;
    FMainView->UpdateNewMessagesCount(FUnreadMessages);
  }
}

// Takes the length of the list as it is, without looking at the items, unlike the counts of
// meetings and messages. An answer that is no list leaves the last figure standing.
void TQ3XMainSceneController::MyPendingContactsObserver(const IInterfacePtr& AObservable) {
  Ptr<IQ3XInterfaceList> list = Query<IQ3XInterfaceList>(AObservable);
  if (!list) return;
  FPendingContacts = list->GetCount();
  FMainView->UpdateNewPendingContactsCount(FPendingContacts);
}

// Does not set the counter itself. The message comes back through BusMessageReceived, which does,
// so figures sent on the channel by someone else are handled in the same way.
void TQ3XMainSceneController::MyUnreadActivitiesObserver(const IInterfacePtr& AObservable) {
  // The figures go to every subscriber of the channel, this controller too.
  if (Query<rest_activities::IActivitiesInfo>(AObservable)) FBus->Send("Activity.Infos", AObservable);
}

// This figure is not kept in a field, so MenuNotification does not repeat it when the menu opens.
void TQ3XMainSceneController::MyWorkspacesInformationsObserver(const IInterfacePtr& AObservable) {
  if (Ptr<IWorkspacesInformations> infos = Query<IWorkspacesInformations>(AObservable))
    FMainView->UpdateNewWorkspacesInfosCount(
        static_cast<int32_t>(static_cast<uint32_t>(infos->GetTotalUnreadMessages())));
}

// -- online status

void TQ3XMainSceneController::NotifyOnlineStatusListeners() {
  // Over a copy: a listener may add or remove listeners, itself too, while
  // it is told.
  const std::vector<Ptr<IQ3XOnlineStatusListener>> listeners = FOnlineStatusListeners;
  // Serves as the sender and also keeps the controller alive until the last listener has been
  // told. The test for null in the loop is needed because FreeListener leaves empty entries in the
  // list.
  const Ptr<IQ3XMainSceneController> self(this);
  for (const Ptr<IQ3XOnlineStatusListener>& listener : listeners)
    if (listener) listener->OnlineStatusChanged(self, FOnlineStatus);
}

// The listeners and the service are given the field and not AStatus. If a listener changes the
// status while it is told, the later listeners and the final call to the service get the newer
// value, so the service does not end up with the outdated one.
void TQ3XMainSceneController::ChangeOnlineStatus(UserOnlineStatusType AStatus) {
  FOnlineStatus = AStatus;
  NotifyOnlineStatusListeners();
  FQMDSComMgr->SetOnlineStatus(FOnlineStatus);
}

void TQ3XMainSceneController::SetMyOnlineStatus(UserOnlineStatusType AStatus) {
  // The user's own choice of away or offline is kept in its forced form,
  // which the away check never changes.
  if (AStatus == UserOnlineStatusType::OFFLINE)
    AStatus = UserOnlineStatusType::FORCE_OFFLINE;
  else if (AStatus == UserOnlineStatusType::AWAY)
    AStatus = UserOnlineStatusType::FORCE_AWAY;
  ChangeOnlineStatus(AStatus);
  // From here on the status is the user's own choice, so an automatic AWAY that was in force
  // before this call no longer counts.
  FAutoAway = false;
}

void TQ3XMainSceneController::OnlineStatusChanged(const Ptr<IQ3XMainSceneController>&,
                                                  UserOnlineStatusType AOnlineStatus) {
  FMainView->UpdateMyOnlineStatus(AOnlineStatus);
}

// Moves the status between ONLINE and an AWAY that it set itself, and leaves other statuses alone.
// For example, ONLINE with the user away becomes AWAY, and the first tick that finds the user back
// makes it ONLINE again; FORCE_AWAY passes through untouched.
void TQ3XMainSceneController::CheckIfUserAway() {
  if (IsFinalized()) return;
  const bool away = FUserAwayDetector->IsUserAway();
  if (FOnlineStatus == UserOnlineStatusType::ONLINE ||
      (FOnlineStatus == UserOnlineStatusType::AWAY && FAutoAway)) {
    if (away && FOnlineStatus == UserOnlineStatusType::ONLINE) {
      ChangeOnlineStatus(UserOnlineStatusType::AWAY);
      // This flag is what lets a later tick undo the change. It stays true after the return to
      // ONLINE, where it has no effect because it is read only together with AWAY.
      FAutoAway = true;
    } else if (!away && FOnlineStatus == UserOnlineStatusType::AWAY) {
      ChangeOnlineStatus(UserOnlineStatusType::ONLINE);
    }
  }
  // Acts on a change against the previous tick, not on every tick, and whatever the online status
  // is: notifications are delayed for an absent user even when the status is a forced one.
  if (away != FUserWasAway) FDelayedUINotificationManager->SetDelayed(away);
  FUserWasAway = away;
}

void TQ3XMainSceneController::InsertListener(int32_t AIndex, const Ptr<IQ3XOnlineStatusListener>& AListener) {
  // Removing first keeps a listener from standing in the list twice. AIndex therefore counts in
  // the list without it: moving one of three listeners with AIndex 3 puts it at position 2, the
  // end of the two that remain. A negative index means the front, one that is too large the end.
  RemoveListener(AListener);
  if (!AListener) return;
  const size_t at = std::min(static_cast<size_t>(std::max(AIndex, 0)), FOnlineStatusListeners.size());
  FOnlineStatusListeners.insert(FOnlineStatusListeners.begin() + static_cast<ptrdiff_t>(at), AListener);
}

// A listener that is already in the list moves to its end. Null is ignored.
void TQ3XMainSceneController::AddListener(const Ptr<IQ3XOnlineStatusListener>& AListener) {
  RemoveListener(AListener);
  if (AListener) FOnlineStatusListeners.push_back(AListener);
}

// Empties the entry but keeps its place, so the indexes of the other listeners do not shift.
// RemoveListener, in contrast, erases the entry and closes the gap.
void TQ3XMainSceneController::FreeListener(int32_t AIndex) {
  if (AIndex >= 0 && static_cast<size_t>(AIndex) < FOnlineStatusListeners.size())
    FOnlineStatusListeners[static_cast<size_t>(AIndex)].reset();
}

void TQ3XMainSceneController::RemoveListener(const Ptr<IQ3XOnlineStatusListener>& AListener) {
  if (!AListener) return;
  // Compared by object and not by pointer value, since pointers to one object can differ when it
  // has several base classes. Stopping at the first match is enough, because AddListener and
  // InsertListener remove a listener before they put it in.
  auto it =
      std::find_if(FOnlineStatusListeners.begin(), FOnlineStatusListeners.end(),
                   [&AListener](const Ptr<IQ3XOnlineStatusListener>& l) { return SameObject(l, AListener); });
  if (it != FOnlineStatusListeners.end()) FOnlineStatusListeners.erase(it);
}

// -- points of presence

void TQ3XMainSceneController::EvaluatePops() {
  if (FPopsEvaluator) FPopsEvaluator->UpdatePops();
}

// -- meeting connection

Ptr<IQ3XMeetingConnectInfos> TQ3XMainSceneController::MeetingConnectInfos(
    const std::string& AUniqueMeetingId) {
  // The meeting is looked for on the server of the signed-in session. An empty id is passed on as
  // it is, which ConnectToURLMeeting relies on for its test.
  auto infos = MakeAs<IQ3XMeetingConnectInfos, TQ3XJsonMeetingConnectInfos>();
  infos->SetQMDSAddress(FConnectInfos->GetQMDSAddress());
  infos->SetMeetingUID(AUniqueMeetingId);
  return infos;
}

void TQ3XMainSceneController::ConnectToMeeting(const std::string& AUniqueMeetingId) {
  // The notification for this meeting has no further use once the user is joining. It goes even if
  // no routing is available and the method ends below.
  FMeetingNotifier->CancelNotification(AUniqueMeetingId);
  Ptr<IQ3XSceneRouting> routing = SceneRouting();
  if (!routing) return;
  // The callback holds the service and not this controller, so it can still connect if the main
  // scene is gone by the time the setup finishes.
  Ptr<IQ3XMeetingConnectionService> service = FMeetingConnectionService;
  routing->RoutMainToMeetingSetup(FSubStageMainController, FConnectInfos,
                                  MeetingConnectInfos(AUniqueMeetingId),
                                  [service, AUniqueMeetingId] { service->Connect(AUniqueMeetingId, ""); });
}

void TQ3XMainSceneController::AsyncConnectToMeeting(const std::string& AUniqueMeetingId) {
  // With a meeting running or being set up, the main stage is first taken back to the shortcut
  // scene, so the new setup does not start on top of the old meeting's scenes.
  if (FMeetingConnectionService->GetConnected() || FMeetingConnectionService->GetConnecting())
    FSubStageMainController->PopAllAndPush(kShortCutScene, nullptr, true);
  Ptr<IQ3XSceneRouting> routing = SceneRouting();
  if (!routing) return;
  Ptr<IQ3XMeetingConnectionService> service = FMeetingConnectionService;
  routing->RoutMainToMeetingSetup(
      FSubStageMainController, FConnectInfos, MeetingConnectInfos(AUniqueMeetingId),
      [service, AUniqueMeetingId] { service->AsyncConnect(AUniqueMeetingId, ""); });
}

// Joins the meeting named in the application parameters, if there is one. Initialize calls it on
// each start of the scene, so without a meeting id it returns and leaves the parameters as they
// are.
void TQ3XMainSceneController::ConnectToURLMeeting() {
  TQ3XApplicationParams* params = GetApplicationParams();
  if (!params) return;
  // Copied now because the parameters are emptied below and the routing still needs it. The PIN
  // also decides which id is used: with one it is the short meeting id, without one the unique id.
  const std::string pin = params->PinCode();
  Ptr<IQ3XMeetingConnectInfos> infos =
      MeetingConnectInfos(pin.empty() ? params->UniqueMeetingId() : params->ShortMeetingId());
  if (infos->GetMeetingUID().empty()) return;
  // The link is used once.
  params->Empty();
  // The parameters are emptied before this test, so the link counts as used even if there is no
  // routing.
  Ptr<IQ3XSceneRouting> routing = SceneRouting();
  if (!routing) return;
  const std::string uid = infos->GetMeetingUID();
  // This callback, unlike the ones that hold the service, needs the controller itself. A weak
  // reference lets it do nothing once the scene has gone, and does not keep the scene alive while
  // the user is still busy with the routing's steps.
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XMainSceneController>(this));
  routing->RoutMainToMeeting(
      FSubStageMainController, FConnectInfos, infos, pin, [](const std::string&) {},
      [self, uid] {
        Ptr<IQ3XMainSceneController> controller;
        if (WeakRefGetAs(self, controller)) controller->ConnectToMeeting(uid);
      });
}

// Changes the view and the stage and so must run on the main thread. The in-meeting scene replaces
// whatever was on the main stage and gets the connector as its model.
void TQ3XMainSceneController::OnMeetingConnected(const Ptr<IQ3XMeetingConnector>& Sender) {
  Q3X_ASSERT(IsMainThread(), "pmne");
  FMainView->SetUseInMeetingStyle(true);
  FSubStageMainController->PopAllAndPush(kInMeetingScene, IInterfacePtr(Sender), true);
}

void TQ3XMainSceneController::OnMeetingDisconnected(const Ptr<IQ3XMeetingConnector>& Sender,
                                                    TQ3XDisconnectionKind AKind) {
  FMainView->SetUseInMeetingStyle(false);
  Q3X_ASSERT(IsMainThread(), "mmne");
  // An ending that was meant leads back to the shortcut scene. An unwanted one leads to a scene of
  // its own that is given the meeting id.
  switch (AKind) {
    case TQ3XDisconnectionKind::StopMeeting:
    case TQ3XDisconnectionKind::NormalDisconnection:
      FSubStageMainController->PopAllAndPush(kShortCutScene, nullptr, true);
      break;
    case TQ3XDisconnectionKind::UnWantedDisconnection: {
      // "<unique meeting id>@<server>": the id alone; none without the
      // separator.
      const std::string id = Sender ? Sender->CurrentMeetingId() : std::string();
      // "abc@host" gives "abc". The first separator counts, so "a@b@c" gives "a". Without a Sender
      // the text is empty, no separator is found, and the scene gets an empty id.
      const size_t at = id.find('@');
      FSubStageMainController->PopAllAndPush(
          kMeetingDisconnectionScene,
          IInterfacePtr(Make<TQ3XString>(at == std::string::npos ? std::string() : id.substr(0, at))), true);
      break;
    }
  }
}

void TQ3XMainSceneController::OnMeetingConnectionError(const Ptr<IQ3XMeetingConnector>&) {}

// -- logout

void TQ3XMainSceneController::BeforeLogOut() {
  // Set before anything else, so that a look-up answer or a further sign-out message arriving from
  // now on is ignored by Update and BusMessageReceived.
  FLoggedOut = true;
  // Stopped before the tokens are cleared below, so the manager is no longer at work on them when
  // they go.
  if (FTokenManager->IsManaging()) FTokenManager->StopManage();
  FQMDSComMgr->StopUserEventsRefresh();
  // The password, the one-time identifiers and the REST tokens go with the
  // session.
  FConnectInfos->Clear();
  FConnectInfos->SetOAuthId(TQ3XSecureString());
  // The REST part may be absent; then there are no tokens to drop.
  if (Ptr<IQ3XRESTConnectInfos> rest = FConnectInfos->GetREST()) {
    rest->Clear();
    rest->SetTokens(nullptr);
  }
}

// Takes this scene off the outer stage and so returns to the one beneath it, whereas
// WebServiceFailure replaces the whole outer stage. The session is cleared first and in any case,
// even when the outer stage no longer exists.
void TQ3XMainSceneController::LogOut() {
  // The main stage discards this scene: keep it alive to the end.
  Ptr<IQ3XMainSceneController> self(this);
  BeforeLogOut();
  if (FSubStageMainController->GetLastSceneName() == kSettingsScene) FSubStageMainController->PopScene();
  if (Ptr<IQ3XStageController> stage = OuterStage()) stage->PopScene();
}

// -- deep-link actions

bool TQ3XMainSceneController::ExecuteAction(const std::string& AAction) {
  // The log gets the escaped and shortened form, while the parser below works on the text as it
  // came.
  LogHook()->LogDebug(this, "%s ExecuteAction: %s", {ClassName(), MainSceneLogText(AAction)});
  const TQ3XMainSceneAction action = ParseMainSceneAction(AAction);
  using K = TQ3XMainSceneActionKind;
  switch (action.Kind) {
    case K::None:
      return false;
    case K::Conversation:
      // Loses nothing: a conversation id lies between 0 and 4294967295, which is the range of this
      // type. A meeting id can be larger or negative and is passed on below in its full 64 bits.
      ShowConversation(static_cast<uint32_t>(action.Id));
      break;
    case K::Meeting:
      RequestMeetingToJoin(action.Id);
      break;
    case K::OpenMeeting:
      RequestMeetingToOpen(action.Id);
      break;
    case K::RejectCall:
      RejectCall(static_cast<uint32_t>(action.Id));
      break;
    case K::Contact:
      ShowContactFromAction();
      break;
    case K::Recording:
      if (UseWebview())
        ShowRecordingInWebView(action.MeetingUid);
      else
        ShowRecording(action.MeetingUid);
      break;
    case K::Transcription:
      if (UseWebview())
        ReadTranscriptionInWebView(action.MeetingUid);
      else
        ReadTranscription(action.MeetingUid);
      break;
    case K::Secured:
      ShowMyActivity();
      break;
  }
  // True means that the action was recognized and begun. A look-up it started may still fail
  // later, and that is not reported to the caller.
  return true;
}

// FUseWebview, when set, takes the place of the system's answer. The question is asked again for
// each action, so a change takes effect with the next one.
bool TQ3XMainSceneController::UseWebview() {
  return FUseWebview ? FUseWebview() : MakeAs<IQ3XOSUITools, TQ3XOSUITools>()->UseWebview();
}

void TQ3XMainSceneController::ShowContactFromAction() {
  OpenMenu();
  ShowMyContacts();
}

// Shared by the two kinds of meeting action, which differ only in the method that takes the
// answer. The method pointer is captured and not this: the observer supplies the controller when
// the answer comes, if it is still there.
void TQ3XMainSceneController::StartMeetingLookUp(
    int64_t AMeetingId, void (TQ3XMainSceneController::*AObserver)(const IInterfacePtr&)) {
  Ptr<IQ3XAsyncServiceOperation> op = FMeetingService->GetMeetingFullInfos(AMeetingId);
  if (!op) return;
  FPendingOperations->Start(op, MakeAs<IQ3XObserver, TMainSceneLookUpObserver>(
                                    WeakRef(Ptr<IQ3XMainSceneController>(this)),
                                    [AObserver](TQ3XMainSceneController& c, const IInterfacePtr& answer) {
                                      (c.*AObserver)(answer);
                                    }));
}

void TQ3XMainSceneController::RequestMeetingToJoin(int64_t AMeetingId) {
  StartMeetingLookUp(AMeetingId, &TQ3XMainSceneController::MeetingNotificationObserver);
}

void TQ3XMainSceneController::RequestMeetingToOpen(int64_t AMeetingId) {
  StartMeetingLookUp(AMeetingId, &TQ3XMainSceneController::OpenMeetingNotificationObserver);
}

// An answer that is no meeting, such as an error, is ignored and nothing is shown. A meeting that
// has started is joined at once; for one that has not, the meeting list opens instead.
void TQ3XMainSceneController::MeetingNotificationObserver(const IInterfacePtr& AObservable) {
  Ptr<IQ3XMeetingFullInfos> meeting = Query<IQ3XMeetingFullInfos>(AObservable);
  if (!meeting) return;
  if (meeting->GetStarted())
    AsyncConnectToMeeting(meeting->GetUniqueMeetingId());
  else
    ShowMyMeetings();
}

void TQ3XMainSceneController::OpenMeetingNotificationObserver(const IInterfacePtr& AObservable) {
  if (Ptr<IQ3XMeetingFullInfos> meeting = Query<IQ3XMeetingFullInfos>(AObservable))
    ShowMeetingInfos(static_cast<uint32_t>(meeting->GetMeetingId()));
}

void TQ3XMainSceneController::RejectCall(uint32_t AMeetingId) {
  // The call is declined under the e-mail address of the signed-in user, so the connect infos must
  // still be filled when this runs.
  Ptr<IQ3XAsyncServiceOperation> op =
      FMeetingService->RejectCall(static_cast<int64_t>(AMeetingId), FConnectInfos->GetEmail());
  if (op) FPendingOperations->Start(op, Method2Observer(this, &TQ3XMainSceneController::UpdateRejectCall));
}

// Neither a success nor a failure of declining a call is shown.
void TQ3XMainSceneController::UpdateRejectCall(const IInterfacePtr&) {}

// -- recordings and transcriptions

void TQ3XMainSceneController::ShowRecording(const std::string& AMeetingUid) {
  if (FHelpService) FHelpService->OpenQmdsURL(FHelpService->GetMeetingAttachmentsUri(AMeetingUid));
}

void TQ3XMainSceneController::ReadTranscription(const std::string& AMeetingUid) {
  // Opens the same attachments page as ShowRecording; separate pages for the two exist only in the
  // web view variants.
  if (FHelpService) FHelpService->OpenQmdsURL(FHelpService->GetMeetingAttachmentsUri(AMeetingUid));
}

// Uses FHelpService without a test, so callers must make sure that it is set, as both do. A page
// of another origin still opens, but with an empty script and therefore without the automatic
// sign-in.
void TQ3XMainSceneController::ShowInWebView(const char* ATitleId, const std::string& AUrl) {
  // The script signs the page in with the user's password: it goes only
  // with a page of the signed-in server.
  Ptr<IQ3XString> script = IsSameOriginUrl(AUrl, FConnectInfos->GetQMDSAddress())
                               ? FHelpService->GetJavascriptLogin()
                               : Make<TQ3XString>(std::string());
  auto params =
      MakeAs<IQ3XWebParam, TQ3XWebParam>(Make<TQ3XString>(GetRSText(ATitleId)), Make<TQ3XString>(AUrl),
                                         script, MakeAs<IQ3XProperties, TQ3XProperties>(), wmSSO);
  // Goes back to the first scene before pushing, so a second recording or transcription replaces
  // the page on show and does not pile up on it.
  FSubStageMainController->PopToFirstAndPush(kWebViewScene, IInterfacePtr(params), true);
}

void TQ3XMainSceneController::ShowRecordingInWebView(const std::string& AMeetingUid) {
  if (FHelpService)
    ShowInWebView("RS_RECORDING_1", FHelpService->GetViewRecordingPage(Make<TQ3XString>(AMeetingUid)));
}

void TQ3XMainSceneController::ReadTranscriptionInWebView(const std::string& AMeetingUid) {
  if (FHelpService)
    ShowInWebView("RS_TRANSCRIPTION_1",
                  FHelpService->GetReadTranscriptionPage(Make<TQ3XString>(AMeetingUid)));
}

// -- bus channels

void TQ3XMainSceneController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                 const std::string& ASourceChannel) {
  // This channel carries the full figure and replaces the counter, which corrects whatever the
  // single steps below have made of it. A payload of another type changes nothing.
  if (ASourceChannel == "Activity.Infos") {
    if (Ptr<rest_activities::IActivitiesInfo> infos = Query<rest_activities::IActivitiesInfo>(APayLoad)) {
      FUnreadActivities = infos->GetNbActivitiesNotRead();
      FMainView->UpdateNewActivitiesCount(FUnreadActivities);
    }
  } else if (ASourceChannel == "Activity.Delete") {
    // Counts down at once, without waiting for the next full figure: 3 becomes 2. The floor keeps
    // a deletion at 0 from giving a negative count.
    FUnreadActivities = std::max(FUnreadActivities - 1, 0);
    FMainView->UpdateNewActivitiesCount(FUnreadActivities);
  } else if (ASourceChannel == "Activity.ResetCount") {
    FUnreadActivities = 0;
    FMainView->UpdateNewActivitiesCount(0);
  } else if (ASourceChannel == "NativeNotificationAction") {
    Ptr<IQ3XString> text = Query<IQ3XString>(APayLoad);
    LogHook()->LogDebug(this, "%s cBusChannel_NativeNotificationAction: %s",
                        {ClassName(), MainSceneLogText(text ? text->GetValue() : std::string())});
  } else if (ASourceChannel == "Ws.AuthError" || ASourceChannel == "Force.Logout" ||
             ASourceChannel == "Credentials.Expired") {
    // Signed out already: the scene is on its way out.
    if (FLoggedOut || IsFinalized()) return;
    // The three channels differ only here: an authentication error is logged when it carries a
    // text, and expired credentials are ignored during a meeting. A forced logout or an
    // authentication error signs the user out even while a meeting is running.
    if (ASourceChannel == "Ws.AuthError") {
      if (Ptr<IQ3XString> text = Query<IQ3XString>(APayLoad))
        LogHook()->LogWarning(this, "WebService error, disconnect user %s",
                              {TFormatArg(MainSceneLogText(text->GetValue()))});
    } else if (ASourceChannel == "Credentials.Expired" && FMeetingConnectionService->GetConnected()) {
      // A running meeting keeps the user signed in.
      return;
    }
    LogOut();
  }
}

}  // namespace q3x
