/*
 * Runs one meeting window from set-up to teardown. The constructor takes the services and starts
 * the alert timer and the subscriptions, Initialize queues the content set-up, and Finalize ends
 * the registrations and leaves the meeting. In between, user actions go mostly to the content
 * manager, while notifications from the bus, the rights, the devices and the QoS end in view
 * calls. Many notification handlers first test IsFinalized, since a call may still arrive after
 * the teardown. Leaving can outlast the controller: a stop that must wait is kept in a list at
 * file level together with its timer and connector.
 */
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingControllerImpl.h"

#include <algorithm>
#include <string_view>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Q3XAudioVideoClientContracts.h"
#include "Client/Src/UI/Scene/Reactions/Q3XReactions.h"
#include "Common/Media/Device/Q3XDeviceManagerIntf.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XAudioVideoServerController.h"
#include "Common/Q3XCommunicationManager.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "WebServices/Q3XMeetingAttendeeInfos.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

// Picks the route by priority, not by the order of the list: a wired or USB headset wins over
// Bluetooth, and the speaker is what remains. With a BluetoothSCO and a WiredHeadset both present
// the result is Headphones; an empty list gives Speaker.
TAudioRoute CurrentAudioRoute(const TAudioDeviceList& ADevices) {
  using T = TAudioDevice::TType;
  auto has = [&](T AType) {
    return std::any_of(ADevices.begin(), ADevices.end(),
                       [&](const TAudioDevice& d) { return d.Type == AType; });
  };
  if (has(T::WiredHeadphones) || has(T::WiredHeadset) || has(T::USBHeadset)) return TAudioRoute::Headphones;
  if (has(T::BluetoothSCO)) return TAudioRoute::Bluetooth;
  return TAudioRoute::Speaker;
}

namespace {

// Wraps the process-wide settings singleton, so a value set here outlives this controller unless
// its scope is reset, which Finalize does for the Meeting scope.
Ptr<IQ3XAudioVideoMeetingSettings> MeetingSettings() {
  return Ptr<IQ3XAudioVideoMeetingSettings>(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
}

// Gives the word used in the waiting-room log lines. A type outside the three handled ones gives
// an empty text rather than an error.
std::string_view WaitingTypeText(rest_activities::TMeetingActivityType AType) {
  using enum rest_activities::TMeetingActivityType;
  switch (AType) {
    case ATTENDEE_REQUEST:
      return "Request";
    case ATTENDEE_REQUEST_APPROVED:
      return "Approved";
    case ATTENDEE_REQUEST_REJECTED:
      return "Rejected";
    default:
      return "";
  }
}

}  // namespace

// The meeting is stopped on the main loop once the rooms' removal had its
// time; the pending stop keeps the connector alive until then, also when
// the controller goes meanwhile.
struct TQ3XInMeetingController::TPendingStop {
  std::unique_ptr<TQ3XUITimer> Timer;
  // Also marks the state: set while the stop still waits, empty once the timer has taken it.
  // Finalize reads this to decide who closes the connection.
  Ptr<IQ3XMeetingConnector> Connector;
  // The teardown came during the wait: the connection closes after the stop.
  bool DisconnectAfter = false;
};

namespace {

// The stops that wait, held here: the controller may go before its stop.
// Main thread only.
std::vector<std::shared_ptr<TQ3XInMeetingController::TPendingStop>>& PendingStops() {
  // Built at the first call and kept until the program ends, so an entry does not depend on any
  // controller's life.
  static std::vector<std::shared_ptr<TQ3XInMeetingController::TPendingStop>> stops;
  return stops;
}

// Builds a one-shot stop. The list owns the entry, the entry owns its timer, and the caller may
// keep a weak pointer to learn whether the stop is still due. AWaitMs is in milliseconds.
std::shared_ptr<TQ3XInMeetingController::TPendingStop> StopAfterWait(
    const Ptr<IQ3XMeetingConnector>& AConnector, uint32_t AWaitMs) {
  auto pending = std::make_shared<TQ3XInMeetingController::TPendingStop>();
  pending->Connector = AConnector;
  pending->Timer = std::make_unique<TQ3XUITimer>();
  // Kept off until the interval and the handler are set, so that no tick can come on a
  // half-prepared timer.
  pending->Timer->SetEnabled(false);
  pending->Timer->SetInterval(AWaitMs);
  // The handler belongs to the timer, which belongs to the entry: a shared pointer captured here
  // would form a cycle and the entry would never be freed.
  const std::weak_ptr<TQ3XInMeetingController::TPendingStop> weak = pending;
  pending->Timer->SetOnTimer([weak](TObject*) {
    const auto self = weak.lock();
    // An empty Connector means an earlier tick has already taken the stop, so a second tick does
    // nothing.
    if (!self || !self->Connector) return;
    self->Timer->SetEnabled(false);
    // Moving the connector out marks the stop as begun before StopMeeting runs. A Finalize that
    // comes from inside that call then finds no pending stop and disconnects by itself, instead of
    // setting a flag for later. The local pointer keeps the connector alive to the end of the
    // handler.
    const Ptr<IQ3XMeetingConnector> connector = std::move(self->Connector);
    // The timer goes after its own tick, not from inside it.
    ForceQueue([self] { std::erase(PendingStops(), self); });
    connector->StopMeeting();
    // Read after the stop, because the connection has to stay open while the meeting is being
    // stopped.
    if (self->DisconnectAfter) connector->Disconnect();
  });
  pending->Timer->SetEnabled(true);
  PendingStops().push_back(pending);
  return pending;
}

}  // namespace

// Checks and stores the services, then registers the controller where it needs no meeting content.
// What depends on the content being set up waits for InitContent. The order matters in places: the
// view must be stored before the recorder state, the watermark and the click handlers are given to
// it.
TQ3XInMeetingController::TQ3XInMeetingController(const TQ3XInMeetingControllerArgs& AArgs) {
  // 1. What the meeting is.
  FMeetingUID = AArgs.MeetingUID;
  FMeetingName = AArgs.MeetingName;
  FMeetingAudioOnly = AArgs.MeetingAudioOnly;
  FServerName = AArgs.ServerName;
  FMeetingCreator = AArgs.MeetingCreator;
  FDisconnecting = false;
  // 2. The required parts.
  Q3X_ASSERT(AArgs.StageController != nullptr, "snn");
  // The host stage is held weakly, so this controller does not keep it alive; whoever uses it must
  // resolve the reference first.
  FStageController = WeakRef(AArgs.StageController);
  Q3X_ASSERT(AArgs.SecondStageController != nullptr, "snn");
  FSecondStageController = AArgs.SecondStageController;
  Q3X_ASSERT(AArgs.ReactionsStageController != nullptr, "rsc");
  FReactionsStageController = AArgs.ReactionsStageController;
  Q3X_ASSERT(AArgs.InMeetingView != nullptr, "snv");
  FInMeetingView = AArgs.InMeetingView;
  Q3X_ASSERT(AArgs.InMeetingContentManager != nullptr, "imcmv");
  FInMeetingContentManager = AArgs.InMeetingContentManager;
  Q3X_ASSERT(AArgs.MeetingConnector != nullptr, "imcmv");
  // Weak as well: Disconnect and Finalize resolve it at the moment of use and skip their call when
  // the connector is gone.
  FMeetingConnector = WeakRef(AArgs.MeetingConnector);
  Q3X_ASSERT(AArgs.MainMenuManager != nullptr, "mmm");
  FMainMenuManager = AArgs.MainMenuManager;
  Q3X_ASSERT(AArgs.InviteInMeetingHelper != nullptr, "iimi");
  FInviteInMeetingHelper = AArgs.InviteInMeetingHelper;
  Q3X_ASSERT(AArgs.QoSAwareInMainThreadFactory != nullptr, "qosawna");
  Q3X_ASSERT(AArgs.QosAwareList != nullptr, "qosawlna");
  Q3X_ASSERT(AArgs.ThemeChanger != nullptr, "cch");
  FThemeChanger = AArgs.ThemeChanger;
  // 3. The optional parts.
  FDeviceManager = AArgs.DeviceManager;
  FAudioVideoConfig = AArgs.AudioVideoConfig;
  FSoundRecordingConfigController = AArgs.SoundRecordingConfigController;
  FSoundPlaybackConfigController = AArgs.SoundPlaybackConfigController;
  FWebcamConfigController = AArgs.WebcamConfigController;
  FUserConnectionType = AArgs.UserConnectionType;
  FConnectedUserList = AArgs.ConnectedUserList;
  // 4.
  FRecorderState = TQ3XFFmpegControllerState::csNone;
  // Gives the view a defined recorder state before any recording has started.
  FInMeetingView->RecorderStateHasChanged(FRecorderState);
  FAllowScreenSharing = AArgs.AllowScreenSharing;
  FAllowDesktopSharing = AArgs.AllowDesktopSharing;
  // 5. QoS results reach the controller on the main thread.
  FQoSAwareInMainThread = AArgs.QoSAwareInMainThreadFactory->CreateQoSAware(
      IInterfacePtr(Ptr<IQ3XQoSAware>(static_cast<IQ3XQoSAware*>(this))), AArgs.QosAwareList);
  // 6.
  Q3X_ASSERT(AArgs.CPUManager != nullptr, "FCPUManager not nil");
  FCPUManager = AArgs.CPUManager;
  // From here processor results may arrive; Finalize takes the registration back with Delete.
  FCPUManager->Add(Ptr<IQ3XCPUAware>(static_cast<IQ3XCPUAware*>(this)));
  // 7. The alert runs for the controller's whole life.
  FMonitoringAlertCountdown = -1;
  FMonitoringAlertTimer = std::make_unique<TQ3XUITimer>();
  FMonitoringAlertTimer->SetInterval(cInMeetingMonitoringTickMs);
  // The raw this is sound because the controller owns the timer and Finalize switches it off.
  FMonitoringAlertTimer->SetOnTimer([this](TObject*) { MonitoringAlertTick(); });
  FMonitoringAlertTimer->SetEnabled(true);
  // 8.
  const Ptr<IQ3XBusReceiver> receiver(static_cast<IQ3XBusReceiver*>(this));
  GetBus()->Subscribe(receiver, cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, true);
  GetBus()->Subscribe(receiver, cBusChannel_RequestHandRemoval, true);
  // 9.
  FHideMenuTimer = std::make_unique<TQ3XUITimer>();
  // Stays off until InitContent starts it, so the menu's delay counts from the content set-up and
  // not from the construction.
  FHideMenuTimer->SetEnabled(false);
  FHideMenuTimer->SetInterval(cInMeetingHideMenuDelayMs);
  FHideMenuTimer->SetOnTimer([this](TObject*) { HideMenuTick(); });
  // 10.
  if (const Ptr<IQ3XLocalCommunicationManager> comm =
          FInMeetingContentManager->GetLocalCommunicationManager())
    if (const auto listener = Query<IQ3EventsCommunicationManagerListener>(FInMeetingView))
      comm->RegisterListener(listener);
  // 11.
  FPassiveRemoteRoom = AArgs.PassiveRemoteRoom;
  if (FPassiveRemoteRoom)
    FPassiveRemoteRoom->AddListener(
        Ptr<IQ3XPassiveRemoteRoomListener>(static_cast<IQ3XPassiveRemoteRoomListener*>(this)));
  // 12.
  if (FThemeChanger->WatermarkPresent()) FInMeetingView->WatermarkSetup(FThemeChanger->WatermarkFilePath());
  // 13. The view holds these: they reach the controller weakly.
  const Ptr<IQ3XWeakRef> weak =
      WeakRef(Ptr<IQ3XInMeetingController>(static_cast<IQ3XInMeetingController*>(this)));
  FInMeetingView->SetOnClickDropDownDevice([weak](const std::vector<TQ3XDeviceType>& ATypes) {
    Ptr<IQ3XInMeetingController> c;
    // The weak reference was made from this controller's own interface, so what it resolves to is
    // this class and the static_cast holds. A click after the controller is gone does nothing.
    if (WeakRefGetAs(weak, c)) static_cast<TQ3XInMeetingController*>(c.get())->OnClickDropDownDevice(ATypes);
  });
  FInMeetingView->SetOnClickDevice([weak](TQ3XDeviceType AType, const std::string& AName) {
    Ptr<IQ3XInMeetingController> c;
    if (WeakRefGetAs(weak, c)) static_cast<TQ3XInMeetingController*>(c.get())->ChangeDevice(AType, AName);
  });
  // 14.
  FAudioDevices.clear();
  // 15.
  Q3X_ASSERT(AArgs.ChatManager != nullptr, "cm");
  FChatManager = AArgs.ChatManager;
  FInMeetingView->RefreshToolbar();
  Q3X_ASSERT(AArgs.ConnectInfos != nullptr, "ci");
  FConnectInfos = AArgs.ConnectInfos;
  Q3X_ASSERT(AArgs.MeetingAttendeeService != nullptr, "mas");
  FMeetingAttendeeService = AArgs.MeetingAttendeeService;
  // Must come before InitializeWaitingRoom, which asks this service for the attendee infos.
  FMeetingAttendeeService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  Q3X_ASSERT(AArgs.PendingOperations != nullptr, "po");
  FPendingOperations = AArgs.PendingOperations;
  // 16.
  FForceSpeaker = false;
  FWaitingList.clear();
  Q3X_ASSERT(AArgs.OSTools != nullptr, "ost");
  FOSTools = AArgs.OSTools;
  // The OS tools hold the observer, and it the controller only weakly. The
  // sleep watcher may tell from its own thread: the event is looked at on
  // the main thread, after the current event, where the controller is
  // resolved (so that it never goes on the watcher's thread).
  FSysEventsObserver = closure::IQ3XObserver([weak](const IInterfacePtr& AObservable) {
    ForceQueue([weak, AObservable] {
      Ptr<IQ3XInMeetingController> c;
      if (WeakRefGetAs(weak, c)) static_cast<TQ3XInMeetingController*>(c.get())->SysEvents(AObservable);
    });
  });
  // The same observer object is kept in the field, since Finalize has to hand it back to
  // unregister.
  FOSTools->RegisterSysEvents(FSysEventsObserver);
}

// The meeting's end lets the shared voice engine go; its holders keep theirs.
TQ3XInMeetingController::~TQ3XInMeetingController() { ReleaseVoiceEngine(); }

Ptr<IQ3XSceneView> TQ3XInMeetingController::GetSceneView() { return Query<IQ3XSceneView>(FInMeetingView); }

// The set-up does not run here but in a later main-loop turn. The captured self keeps the
// controller alive until then, though it may have been finalized meanwhile, hence the test inside.
void TQ3XInMeetingController::Initialize() {
  const IInterfacePtr self(static_cast<IQ3XInMeetingController*>(this));
  ForceQueue([this, self] {
    if (IsFinalized()) return;
    const Ptr<IQ3XAudioVideoMeetingSettings> settings = MeetingSettings();
    // An audio-only meeting neither receives nor sends video. Both values must be in place before
    // InitContent starts the content.
    settings->SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope::Meeting, FMeetingAudioOnly);
    settings->SetNoSendVideo(EQ3XAudioVideoMeetingSettingsScope::Meeting, FMeetingAudioOnly);
    InitContent();
  });
}

// Asks the content manager afresh at each call and gives null once the manager is gone, so callers
// test the result.
Ptr<IQ3XInMeetingRightsManager> TQ3XInMeetingController::RightsManager() {
  return FInMeetingContentManager ? FInMeetingContentManager->GetInMeetingRightsManager() : nullptr;
}

void TQ3XInMeetingController::InitContent() {
  // IsInit makes a second call harmless: without it the listeners below would be registered twice.
  if (!FInMeetingContentManager || FInMeetingContentManager->IsInit()) return;
  if (FConnectedUserList)
    FConnectedUserList->RegisterChangeListener(
        Ptr<IQ3XConnectedUserChangeAware>(static_cast<IQ3XConnectedUserChangeAware*>(this)));
  FInMeetingContentManager->Init();
  FInMeetingContentManager->RegisterAsAudioVideoObserver(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
  // Kept in a field so that Finalize unregisters from the same object, without asking the content
  // manager again.
  FRightsManager = RightsManager();
  if (FRightsManager) {
    // The current rights are pushed once by hand, as the registration below is for later changes.
    FInMeetingView->UpdateRights(FRightsManager->GetMyRights());
    FRightsManager->RegisterAsRightsChangeAware(
        Ptr<IQ3XInMeetingRightsChangeAware>(static_cast<IQ3XInMeetingRightsChangeAware*>(this)));
  }
  FContentChatManager = FInMeetingContentManager->GetChatManager();
  if (FContentChatManager)
    FContentChatManager->RegisterAsChatChangeAware(
        Ptr<IQ3XChatChangeAware>(static_cast<IQ3XChatChangeAware*>(this)));
  // Starts the delay after which HideMenuTick closes the side menu once.
  FHideMenuTimer->SetEnabled(true);
  RefreshAttendees();
  RefreshSpeakerButton();
  FInMeetingView->RefreshToolbar();
  InitializeWaitingRoom();
}

void TQ3XInMeetingController::Activate() {
  // The stage activates a scene when its slide ends, also one that left the
  // meeting meanwhile.
  if (IsFinalized()) return;
  // Runs at each activation, so it brings the view up to date with what may have changed while the
  // scene was inactive: the menu's state, the organizer flag and the passive rooms.
  FInMeetingView->Activate();
  FMainMenuManager->RegisterObserver(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
  // The menu observer tells of changes from now on; the present state has to be read once. The
  // argument is true when the menu is closed.
  FInMeetingView->SetRightOffset(FMainMenuManager->GetMenuState() == TQ3XMainMenuState::mClose);
  FIsOrganizer = FInviteInMeetingHelper->IsOrganizer();
  FInMeetingView->IsOrganizer(FIsOrganizer);
  if (FPassiveRemoteRoom) {
    const Ptr<IQ3XPassiveRemoteRoom> rooms = FPassiveRemoteRoom;
    const int32_t count = rooms->GetItemsCount();
    // Later changes come room by room through StateChanged; this loop gives the view the starting
    // state of each room.
    for (int32_t i = 0; i < count; ++i) FInMeetingView->UpdatePassiveRemoteRoom(rooms, i);
  }
  FInMeetingView->RefreshToolbar();
}

// Ends the menu registration made by Activate. Finalize does the same, for a scene that is torn
// down without being deactivated.
void TQ3XInMeetingController::Deactivate() {
  if (FMainMenuManager)
    FMainMenuManager->UnregisterObserver(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
}

void TQ3XInMeetingController::HideMenuTick() {
  // Makes the timer a one-shot: left on, it would close the menu again at each interval, even
  // after the user had reopened it.
  FHideMenuTimer->SetEnabled(false);
  if (FMainMenuManager) FMainMenuManager->Hide();
}

// Runs once per second. After a trigger the countdown is 1: the first tick still shows the alert
// and lowers it to 0, the second hides it and lowers it to -1, where it rests. The alert therefore
// lasts between one and two seconds after the last bad result.
void TQ3XInMeetingController::MonitoringAlertTick() {
  if (FInMeetingView) FInMeetingView->ShowMonitoringAlert(FMonitoringAlertCountdown > 0);
  if (FMonitoringAlertCountdown >= 0) --FMonitoringAlertCountdown;
}

void TQ3XInMeetingController::MonitoringAlertTrigger() {
  // Shows the alert at once rather than at the next tick. With the countdown still at 1 it is
  // already visible, and the trigger merely prolongs it.
  if (FMonitoringAlertCountdown < 1) FInMeetingView->ShowMonitoringAlert(true);
  FMonitoringAlertCountdown = 1;
}

void TQ3XInMeetingController::HandleCpuResults(const TQ3XCPUStatus& ACPUStatus) {
  if (IsFinalized()) return;
  // Other processor states do not clear the alert; it runs out through the countdown.
  if (ACPUStatus.CPUState == cpuBad) MonitoringAlertTrigger();
}

void TQ3XInMeetingController::HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload,
                                               const TQ3XNetworkFlowAnalysis& ADownload, int32_t, int32_t) {
  if (IsFinalized()) return;
  // One bad direction is enough: a good download does not hide a bad upload.
  if (AUpload.State == nsBad || ADownload.State == nsBad) MonitoringAlertTrigger();
}

// Hands the view the whole attendee list instead of a difference, so a missed notification is made
// good by the next one.
void TQ3XInMeetingController::RefreshAttendees() {
  if (const Ptr<IQ3XInMeetingRightsManager> rights = RightsManager())
    FInMeetingView->UpdateAttendees(rights->GetAttendeeList());
}

void TQ3XInMeetingController::UserConnected(int32_t ASessionID, const std::string&, bool) {
  if (IsFinalized()) return;
  if (const Ptr<IQ3XInMeetingRightsManager> rights = RightsManager())
    if (ASessionID == rights->GetMyID()) FInMeetingView->UpdateRights(rights->GetMyRights());
  RefreshAttendees();
}

void TQ3XInMeetingController::UserDisconnected(int32_t) {
  if (IsFinalized()) return;
  RefreshAttendees();
}

void TQ3XInMeetingController::OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) {
  if (IsFinalized()) return;
  const Ptr<IQ3XInMeetingRightsManager> rights = RightsManager();
  // A change for another attendee leaves our own rights alone and merely refreshes the list; a
  // null attendee does the same.
  if (AAttendee && rights && AAttendee->GetSessionID() == rights->GetMyID()) {
    FInMeetingView->UpdateRights(AAttendee->GetRights());
    FInMeetingContentManager->RightsReceived(AAttendee->GetRights());
  }
  RefreshAttendees();
}

void TQ3XInMeetingController::Update(const IInterfacePtr& AObservable) {
  if (IsFinalized()) return;
  // One Update serves two kinds of observable, told apart by the interface they support: the audio
  // and video controller registered through the content manager, and the main menu.
  if (const auto tile = Query<IQ3XAudioVideoServerController>(AObservable))
    FInMeetingView->UpdateAudioVideo(tile->PlayingAudio(), tile->PlayingVideo());
  if (const auto menu = Query<IQ3XMainMenuManager>(AObservable))
    FInMeetingView->SetRightOffset(menu->GetMenuState() == TQ3XMainMenuState::mClose);
}

void TQ3XInMeetingController::OnReceivedText(int32_t ASiteID, const std::string& ANickname,
                                             const std::string& AText) {
  if (IsFinalized()) return;
  // The sample's nickname is what the sender chose to write: the author is
  // who the meeting knows at that site.
  std::string author;
  const Ptr<IQ3XConnectedUserEntry> entry =
      FConnectedUserList ? FConnectedUserList->FindUserBySessionID(ASiteID) : nullptr;
  if (entry) {
    author = entry->GetNickName();
  } else {
    author = ANickname;
    LogHook()->LogWarning(this, Format("Chat text of unknown site %d", ASiteID));
  }
  // The text goes to the chat before it is looked at as a reaction, so a reaction is recorded
  // there too.
  FInMeetingContentManager->ChatMessageReceived(author, AText, Now());
  const int32_t r = ReactionFromString(AText);
  // A negative value means the text is no reaction. The test must come first, because the value is
  // cast to the enum right after it.
  if (r < 0 || !TQ3XReactionsHelper{static_cast<TQ3XReactions>(r)}.VisibleOnAudioVideo()) return;
  if (const Ptr<IQ3XAudioVideoClientController> tile =
          FInMeetingContentManager->GetAudioVideoClientControllerBySessionId(ASiteID))
    tile->SetReaction(static_cast<TQ3XReactions>(r), !AText.starts_with('!'));
}

void TQ3XInMeetingController::StateChanged(const Ptr<IQ3XPassiveRemoteRoom>& ASender, int32_t AIndex) {
  if (FInMeetingView) FInMeetingView->UpdatePassiveRemoteRoom(ASender, AIndex);
}

void TQ3XInMeetingController::SysEvents(const IInterfacePtr& AObservable) {
  Ptr<IQ3XSystemEventParam> event;
  // Of the system events just the suspend matters, and it leaves the meeting while the program can
  // still send.
  if (Supports(AObservable, event) && event->GetSystemEventType() == stSuspend) Disconnect();
}

// Serves both channels subscribed in the constructor. Activities of another meeting are dropped by
// comparing the unique id with FMeetingUID.
void TQ3XInMeetingController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                 const std::string& ASourceChannel) {
  using namespace rest_activities;
  if (ASourceChannel == cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY) {
    const Ptr<IActivity> activity = Query<IActivity>(APayLoad);
    if (activity && activity->GetType() == TActivityType::MEETING) {
      const Ptr<IMeetingActivityData> data = Query<IMeetingActivityData>(activity->GetData());
      if (!data || data->GetUniqueId() != FMeetingUID) return;
      const TMeetingActivityType type = data->GetType();
      const Ptr<IQ3XMeetingUser> user = data->GetWaitingUser();
      switch (type) {
        case TMeetingActivityType::ATTENDEE_REQUEST: {
          if (user) {
            const std::string key = user->GetUserKey();
            // A request may be announced more than once: a key already listed is not added again,
            // so one approval is enough to remove it.
            if (std::find(FWaitingList.begin(), FWaitingList.end(), key) == FWaitingList.end())
              FWaitingList.push_back(key);
            LogHook()->LogInfo(this, Format("WAIT %s User %s %s, %d waiting", WaitingTypeText(type), key,
                                            user->GetFullname(), static_cast<int32_t>(FWaitingList.size())));
          }
          if (const Ptr<IQ3XMeetingUser> organizer = data->GetAnswerMaker())
            LogHook()->LogInfo(
                this, Format("WAIT Organizer %s %s ", organizer->GetUserKey(), organizer->GetFullname()));
          // Set even when the activity names no user, since the request itself says that someone
          // waits.
          FInMeetingView->SetAttendeesWaiting(true);
          break;
        }
        case TMeetingActivityType::ATTENDEE_REQUEST_APPROVED:
        case TMeetingActivityType::ATTENDEE_REQUEST_REJECTED: {
          if (!user) break;
          const std::string key = user->GetUserKey();
          if (const auto it = std::find(FWaitingList.begin(), FWaitingList.end(), key);
              it != FWaitingList.end())
            FWaitingList.erase(it);
          LogHook()->LogInfo(this, Format("WAIT %s User %s %s, %d waiting", WaitingTypeText(type), key,
                                          user->GetFullname(), static_cast<int32_t>(FWaitingList.size())));
          // The mark goes out with the last known key: with two keys listed, the first answer
          // leaves it on and the second switches it off.
          FInMeetingView->SetAttendeesWaiting(!FWaitingList.empty());
          break;
        }
        default:
          break;
      }
      return;
    }
  }
  if (ASourceChannel == cBusChannel_RequestHandRemoval) {
    // The hand is lowered as if the user had done it, and the view's own tag is cleared
    // separately.
    RaiseHand(false);
    if (FInMeetingView) FInMeetingView->ResetReactionTag();
  }
}

// Asks for those who were already waiting before the bus subscription could tell of them. The
// answer comes later: self keeps the controller alive for it, and an answer of another kind, such
// as a failure, changes nothing.
void TQ3XInMeetingController::InitializeWaitingRoom() {
  const IInterfacePtr self(static_cast<IQ3XInMeetingController*>(this));
  FPendingOperations->Start(FMeetingAttendeeService->GetInfos(FMeetingUID),
                            closure::IQ3XObserver(
                                [this](const IInterfacePtr& AAnswer) {
                                  if (IsFinalized()) return;
                                  Ptr<IQ3XMeetingAttendeeInfos> infos;
                                  if (!Supports<IQ3XMeetingAttendeeInfos>(AAnswer, infos)) return;
                                  const Ptr<IQ3XInterfaceList> list = infos->GetWaitingList();
                                  FInMeetingView->SetAttendeesWaiting(list && list->GetCount() > 0);
                                },
                                {self}));
}

void TQ3XInMeetingController::OnAudioDevicesAdded(const std::vector<TAudioDevice>& AAudioDevices) {
  if (IsFinalized()) return;
  FAudioDevices.insert(FAudioDevices.end(), AAudioDevices.begin(), AAudioDevices.end());
  ApplyAudioRoute();
}

void TQ3XInMeetingController::OnAudioDevicesRemoved(const std::vector<TAudioDevice>& AAudioDevices) {
  if (IsFinalized()) return;
  for (const TAudioDevice& gone : AAudioDevices)
    if (const auto it = std::find_if(FAudioDevices.begin(), FAudioDevices.end(),
                                     [&](const TAudioDevice& d) { return d.Id == gone.Id; });
        it != FAudioDevices.end())
      FAudioDevices.erase(it);
  ApplyAudioRoute();
}

void TQ3XInMeetingController::RefreshSpeakerButton() {
  const TAudioRoute route = CurrentAudioRoute(FAudioDevices);
  // Forcing the speaker makes sense only against a headset. When the headset is unplugged the
  // choice is dropped, so plugging one in again starts with the headset.
  if (FForceSpeaker && route == TAudioRoute::Speaker) FForceSpeaker = false;
  FInMeetingView->ShowSpeaker(route != TAudioRoute::Speaker);
}

// No audio-route service is installed in this program: only the button.
void TQ3XInMeetingController::ApplyAudioRoute() { RefreshSpeakerButton(); }

void TQ3XInMeetingController::SwitchSpeakerValue() {
  // With no headset known the refresh sets the value back to false at once, so the switch has an
  // effect just while another route exists.
  FForceSpeaker = !FForceSpeaker;
  ApplyAudioRoute();
}

void TQ3XInMeetingController::OnClickDropDownDevice(const std::vector<TQ3XDeviceType>&) {}

void TQ3XInMeetingController::ChangeDevice(TQ3XDeviceType, const std::string&) {}

// Reached from the user, from a system suspend and from Finalize; FDisconnecting lets the first
// call through and turns the later ones into no-ops.
void TQ3XInMeetingController::Disconnect() {
  LogHook()->LogDebug(this, "Q3XInMeetingController.Disconnect");
  if (FDisconnecting) return;
  FDisconnecting = true;
  Ptr<IQ3XMeetingConnector> connector;
  if (!FMeetingConnector || !WeakRefGetAs(FMeetingConnector, connector)) return;
  if (FPassiveRemoteRoom) {
    // No nested main loop: the rooms' removal goes out, and the meeting is
    // stopped from the main loop once it had its time.
    FPassiveRemoteRoom->RemoveAll(nullptr);
    // Just a weak pointer is kept. It tells Finalize whether the stop is still due, while the list
    // owns the entry.
    FPendingStop = StopAfterWait(connector, cInMeetingRoomsRemovalWaitMs);
    return;
  }
  connector->StopMeeting();
}

void TQ3XInMeetingController::SendOrStopAudio() {
  if (FInMeetingContentManager) FInMeetingContentManager->SendOrStopAudio();
}

void TQ3XInMeetingController::SendOrStopVideo() {
  if (!FInMeetingContentManager) return;
  const Ptr<IQ3XAudioVideoMeetingSettings> settings = MeetingSettings();
  // True in an audio-only meeting: the first press lifts both the send and the receive block, then
  // starts the video directly. Otherwise the press is a plain toggle.
  if (settings->GetNoSendVideo()) {
    settings->ApplyNoSendVideoToMeeting(false);
    settings->ApplyNoReceiveVideoToMeeting(false);
    FInMeetingContentManager->Sendvideo();
  } else {
    FInMeetingContentManager->SendOrStopVideo();
  }
}

void TQ3XInMeetingController::SwitchVideo() {
  if (FInMeetingContentManager) FInMeetingContentManager->SwitchVideo();
}

void TQ3XInMeetingController::AskShare() {
  if (FInMeetingContentManager) FInMeetingContentManager->AskToShare();
}

void TQ3XInMeetingController::AskSendAudioVideo() {
  if (FInMeetingContentManager) FInMeetingContentManager->AskToSendAudioVideo();
}

// Without a content manager or a local communication manager the answer is false, so the caller
// need not test for either.
bool TQ3XInMeetingController::IsInComm() {
  if (!FInMeetingContentManager) return false;
  const Ptr<IQ3XLocalCommunicationManager> comm = FInMeetingContentManager->GetLocalCommunicationManager();
  return comm && comm->IsInComm();
}

void TQ3XInMeetingController::StartRecord() {
  if (FInMeetingContentManager) FInMeetingContentManager->StartRecord();
}

void TQ3XInMeetingController::StopRecord() {
  if (FInMeetingContentManager) FInMeetingContentManager->StopRecord();
}

void TQ3XInMeetingController::ResumeRecord() {
  if (FInMeetingContentManager) FInMeetingContentManager->ResumeRecord();
}

void TQ3XInMeetingController::PauseRecord() {
  if (FInMeetingContentManager) FInMeetingContentManager->PauseRecord();
}

bool TQ3XInMeetingController::GetWantToBlurring() {
  return FInMeetingContentManager && FInMeetingContentManager->GetWantToBlurring();
}

void TQ3XInMeetingController::Finalize() {
  if (IsFinalized()) return;
  // Sets the finalized state first, so that notifications caused by the steps below are turned
  // away by the IsFinalized tests.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FOSTools->UnRegisterSysEvents(FSysEventsObserver);
  FSysEventsObserver = nullptr;
  GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)));
  // The settings are shared by the whole process: left as they are, the audio-only values would
  // carry over into the next meeting.
  MeetingSettings()->ResetScope(EQ3XAudioVideoMeetingSettingsScope::Meeting);
  // Has to run while FPassiveRemoteRoom is still set, and before the pending stop is looked at
  // further down, because this call may create it.
  Disconnect();
  FMonitoringAlertTimer->SetEnabled(false);
  FHideMenuTimer->SetEnabled(false);
  FCPUManager->Delete(Ptr<IQ3XCPUAware>(static_cast<IQ3XCPUAware*>(this)));
  FCPUManager = nullptr;
  FinalizeAndNil(FQoSAwareInMainThread);
  // Both registrations are reached through the content manager and the view, so they end before
  // those two are finalized below.
  if (FInMeetingContentManager) {
    if (const Ptr<IQ3XLocalCommunicationManager> comm =
            FInMeetingContentManager->GetLocalCommunicationManager())
      if (const auto listener = Query<IQ3EventsCommunicationManagerListener>(FInMeetingView))
        comm->UnRegisterListener(listener);
    FInMeetingContentManager->UnRegisterAsAudioVideoObserver(
        Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
  }
  if (FRightsManager)
    FRightsManager->UnRegisterAsRightsChangeAware(
        Ptr<IQ3XInMeetingRightsChangeAware>(static_cast<IQ3XInMeetingRightsChangeAware*>(this)));
  FRightsManager = nullptr;
  if (FContentChatManager)
    FContentChatManager->UnRegisterAsChatChangeAware(
        Ptr<IQ3XChatChangeAware>(static_cast<IQ3XChatChangeAware*>(this)));
  FContentChatManager = nullptr;
  if (FMainMenuManager)
    FMainMenuManager->UnregisterObserver(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
  // Lets go of the waiting-room request that may still be running.
  FPendingOperations->Unlink();
  FinalizeAndNil(FInviteInMeetingHelper);
  FinalizeAndNil(FInMeetingContentManager);
  FinalizeIntf(FInMeetingView);
  if (FSecondStageController) {
    // The scenes leave the stage before the stage itself is finalized.
    FSecondStageController->FlushAllScenes();
    FinalizeAndNil(FSecondStageController);
  }
  if (FReactionsStageController) {
    FReactionsStageController->FlushAllScenes();
    FinalizeAndNil(FReactionsStageController);
  }
  // While the stop waits, the connection closes after it, as it would after
  // a wait on the spot.
  if (const auto pending = FPendingStop.lock(); pending && pending->Connector) {
    // Disconnecting here would close the connection before the delayed stop. With passive rooms
    // the timer stops the meeting after 500 ms and then disconnects; without them Disconnect has
    // already stopped it, and the other branch closes the connection now.
    pending->DisconnectAfter = true;
  } else {
    Ptr<IQ3XMeetingConnector> connector;
    if (FMeetingConnector && WeakRefGetAs(FMeetingConnector, connector)) connector->Disconnect();
  }
  if (FConnectedUserList)
    FConnectedUserList->UnregisterChangeListener(
        Ptr<IQ3XConnectedUserChangeAware>(static_cast<IQ3XConnectedUserChangeAware*>(this)));
  if (FPassiveRemoteRoom) {
    // Removed after Disconnect has used the rooms; clearing the field makes GetPassiveRemoteRoom
    // return null from here on.
    FPassiveRemoteRoom->RemoveListener(
        Ptr<IQ3XPassiveRemoteRoomListener>(static_cast<IQ3XPassiveRemoteRoomListener*>(this)));
    FPassiveRemoteRoom = nullptr;
  }
}

}  // namespace q3x
