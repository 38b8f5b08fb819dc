// The meeting scene's controller over recording doubles of the meeting's
// parts: the content set-up once and after the current event, the alert on
// the simulated clock, the waiting room from push activities and the first
// answer, raised hands on the sender's tile under the author the meeting
// knows, leaving once (rooms removed, the wait on the main loop, the stop),
// leaving on suspend, and a teardown that leaves nothing registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/ActivityList/Q3XActivityJson.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Q3XAudioVideoClientContracts.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingControllerImpl.h"
#include "Common/Q3XCommunicationManager.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Support/Q3XHeldServiceCall.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XTestThemeChanger.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/impl/RESTMeetingAttendeeImpl.h"

namespace q3x::test {
namespace {

// One journal for every double, so that orders across parts show.
using TJournal = std::vector<std::string>;

class TRecordingView final : public TInterfacedObject,
                             public IQ3XInMeetingView,
                             public IQ3EventsCommunicationManagerListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingView, IQ3XSceneView, IQ3EventsCommunicationManagerListener)
  void MeetingKindChanged(TQ3XMeetingKind) override {}
  void InComm() override {}
  void OutOfComm() override {}
  explicit TRecordingView(TJournal& AJournal) : J(AJournal) {}
  void Activate() override { J.push_back("view Activate"); }
  void UpdateAudioVideo(bool A, bool V) override { J.push_back(Format("view UpdateAudioVideo %d %d", A, V)); }
  void UpdateRights(TQ3XInMeetingRights) override { ++Rights; }
  void SetRightOffset(bool) override {}
  void IsOrganizer(bool AValue) override { Organizer = AValue; }
  void ShowChatScene() override {}
  void ShowInfosScene() override {}
  void ShowAttendeesScene() override {}
  void ShowSharingScene() override {}
  std::string GetSecondStageCurrentScene() override { return ""; }
  void CloseSecondStage() override {}
  void DialogClose() override {}
  void ShowMonitoringAlert(bool AEnable) override { Alerts.push_back(AEnable); }
  void UpdateAttendees(const TQ3XAttendees&) override { ++Attendees; }
  void UpdatePassiveRemoteRoom(const Ptr<IQ3XPassiveRemoteRoom>&, int32_t) override {}
  void RecorderStateHasChanged(TQ3XFFmpegControllerState) override {}
  void IsRecorderGatewayDefined(bool) override {}
  void HasRecordingFeature(bool) override {}
  void RecordProcessHasChanged(TQ3XRecordProcessState) override {}
  void NotifyRecordProcessError(const std::string&) override {}
  void WatermarkSetup(const std::string&) override {}
  void RefreshToolbar() override {}
  void SetOnClickDropDownDevice(TQ3XOnClickDropDownDevice AProc) override { DropDown = std::move(AProc); }
  void SetOnClickDevice(TQ3XOnClickDevice AProc) override { Device = std::move(AProc); }
  void SetItemDevicePopup(const std::vector<TQ3XDeviceType>&, const std::vector<Ptr<IQztList<std::string>>>&,
                          const std::vector<std::string>&) override {}
  void ShowSpeaker(bool Value) override { Speaker.push_back(Value); }
  void SetAttendeesWaiting(bool AValue) override { Waiting.push_back(AValue); }
  void ResetReactionTag() override { ++ResetReaction; }

  TJournal& J;
  std::vector<bool> Alerts, Waiting, Speaker;
  int Rights = 0, Attendees = 0, ResetReaction = 0;
  bool Organizer = false;
  TQ3XOnClickDropDownDevice DropDown;
  TQ3XOnClickDevice Device;
};

class TTile final : public TInterfacedObject, public IQ3XAudioVideoClientController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioVideoClientController)
  bool PlayingVideo() override { return false; }
  bool IsIgnoringConference() override { return false; }
  int32_t SessionID() override { return 0; }
  Ptr<IQ3XAudioVideoClient> GetAudioVideoClient() override { return nullptr; }
  void SetNickName(const std::string&) override {}
  void SetReaction(TQ3XReactions AReaction, bool AVisible) override {
    Reactions.push_back(Format("%d %d", static_cast<int>(AReaction), AVisible));
  }
  void TogglePodium() override {}
  void ExclusivePodium() override {}
  void DisconnectUser() override {}
  void ApartCommunication() override {}
  void OutOfAllComm() override {}
  void SetNoGatewayRemoteControls(bool) override {}
  std::vector<std::string> Reactions;
};

// The rights, the chat and the local communication of the meeting, each
// counting who listens.
class TRights final : public TInterfacedObject, public IQ3XInMeetingRightsManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingRightsManager)
  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>&) override {}
  void AskRight(TQ3XInMeetingRight) override {}
  TQ3XInMeetingRights GetMyRights() override { return {}; }
  Ptr<IQ3XAttendee> GetMyAttendee() override { return nullptr; }
  int32_t GetMyID() override { return 1; }
  bool GiveRights(const Ptr<IQ3XAttendee>&, TQ3XInMeetingRights) override { return false; }
  TQ3XAttendees GetAttendeeList() override { return {}; }
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override { L.push_back(A); }
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override { std::erase(L, A); }
  void DisconnectAttendee(int32_t) override {}
  bool IsSpecialGatewayUser(int32_t) override { return false; }
  std::vector<Ptr<IQ3XInMeetingRightsChangeAware>> L;
};

class TChat final : public TInterfacedObject, public IQ3XChatManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatManager, IQ3XChatSender)
  void SendText(const std::string&, const std::string&) override {}
  void SendAvailableFile(const Ptr<IQ3XFileTransfer>&) override {}
  void SendAcceptFile(const std::string&, const std::string&) override {}
  void SendCancel(const std::string&, const std::string&) override {}
  void SendUploadComplete(const std::string&) override {}
  void SetChatCallBack(const Ptr<IQ3XChatCallBack>&) override {}
  void SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>&) override {}
  void AddChatUserService(const std::string&, int32_t) override {}
  void RemoveChatUserService(const std::string&) override {}
  std::string GetLocalAdressChatService() override { return ""; }
  std::string GetLocalNickname() override { return "Me"; }
  void RegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>& A) override { L.push_back(A); }
  void UnRegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>& A) override { std::erase(L, A); }
  // A text of ASite as the chat chain hands it on.
  void Receive(int32_t ASite, const std::string& ANick, const std::string& AText) {
    const auto listeners = L;
    for (const auto& l : listeners) l->OnReceivedText(ASite, ANick, AText);
  }
  std::vector<Ptr<IQ3XChatChangeAware>> L;
};

class TComm final : public TInterfacedObject, public IQ3XLocalCommunicationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLocalCommunicationManager)
  void SwitchMeetingKind(TQ3XMeetingKind) override {}
  void EnterInComm(TQ3XSessionID, TQ3XSessionID) override {}
  void OutOfAllComm(TQ3XSessionID) override {}
  void Init() override {}
  void NeedUpdate() override {}
  TQ3XMeetingKind GetMeetindKind() override { return {}; }
  void RegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>& A) override { L.push_back(A); }
  void UnRegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>& A) override { std::erase(L, A); }
  bool IsInComm() override { return false; }
  std::vector<Ptr<IQ3EventsCommunicationManagerListener>> L;
};

class TContent final : public TInterfacedObject, public IQ3XInMeetingContentManager, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingContentManager, IQ3XFinalizable)
  explicit TContent(TJournal& AJournal) : J(AJournal) {}
  void Init() override {
    const Ptr<IQ3XAudioVideoMeetingSettings> s(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
    J.push_back(Format("content Init noSend=%d noReceive=%d", s->GetNoSendVideo(), s->GetNoReceiveVideo()));
    Inited = true;
  }
  bool IsInit() override { return Inited; }
  void Share(const Ptr<IQ3XSharingInfos>&) override {}
  void CloseAppSharing(const Ptr<IQ3XApplicationSharingSenderSceneController>&) override {}
  Ptr<IQ3XAudioVideoClientController> GetAudioVideoClientControllerBySessionId(int32_t ASession) override {
    const auto it = Tiles.find(ASession);
    return it == Tiles.end() ? nullptr : Ptr<IQ3XAudioVideoClientController>(it->second);
  }
  Ptr<IQ3XInterfaceList> GetSharingsSentList() override { return nullptr; }
  void SendOrStopAudio() override {}
  void SendOrStopVideo() override {}
  void SendAudio() override {}
  void StopAudio() override {}
  void Sendvideo() override {}
  void Stopvideo() override {}
  void SwitchVideo() override {}
  void PresentationStarted() override {}
  void RegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>& A) override { Observers.push_back(A); }
  void UnRegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>& A) override { std::erase(Observers, A); }
  void AskToShare() override {}
  void AskToSendAudioVideo() override {}
  Ptr<IQ3XInMeetingRightsManager> GetInMeetingRightsManager() override { return Ptr<IQ3XInMeetingRightsManager>(Rights); }
  Ptr<IQ3XChatManager> GetChatManager() override { return Ptr<IQ3XChatManager>(Chat); }
  Ptr<IQ3XLocalCommunicationManager> GetLocalCommunicationManager() override {
    return Ptr<IQ3XLocalCommunicationManager>(Comm);
  }
  void CloseAllSharing() override {}
  void HandleMessage(const std::string&) override {}
  void HandleDTMF(const std::string&) override {}
  void HandleFECC(const std::string&) override {}
  void HandleRecorderState(TQ3XFFmpegControllerState) override {}
  void StartRecord() override {}
  void StopRecord() override {}
  void ResumeRecord() override {}
  void PauseRecord() override {}
  void ChatMessageReceived(const std::string& AAuthor, const std::string& AText, TDateTime) override {
    Messages.push_back(AAuthor + ": " + AText);
  }
  void RightsReceived(TQ3XInMeetingRights) override {}
  void EnableOrDisableBlurring() override {}
  bool GetWantToBlurring() override { return false; }
  void Finalize() override { J.push_back("content Finalize"); }

  TJournal& J;
  bool Inited = false;
  std::map<int32_t, Ptr<TTile>> Tiles;
  std::vector<Ptr<IQ3XObserver>> Observers;
  std::vector<std::string> Messages;
  Ptr<TRights> Rights = Make<TRights>();
  Ptr<TChat> Chat = Make<TChat>();
  Ptr<TComm> Comm = Make<TComm>();
};

class TUserEntry final : public TInterfacedObject, public IQ3XConnectedUserEntry {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserEntry)
  TUserEntry(int32_t ASession, std::string ANick) : FSession(ASession), FNick(std::move(ANick)) {}
  int32_t GetSessionID() override { return FSession; }
  std::string GetNickName() override { return FNick; }
  bool GetLocalUser() override { return false; }
  TQ3XInMeetingRights GetRights() override { return {}; }

 private:
  int32_t FSession;
  std::string FNick;
};

class TUsers final : public TInterfacedObject, public IQ3XConnectedUserList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserList)
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& A) override { L.push_back(A); }
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& A) override { std::erase(L, A); }
  void UnregisterAllChangeListeners() override { L.clear(); }
  bool IsUserConnected(const std::string&) override { return false; }
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t ASession) override {
    const auto it = Nicks.find(ASession);
    return it == Nicks.end() ? nullptr : MakeAs<IQ3XConnectedUserEntry, TUserEntry>(ASession, it->second);
  }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return nullptr; }
  std::map<int32_t, std::string> Nicks;
  std::vector<Ptr<IQ3XConnectedUserChangeAware>> L;
};

class TConnector final : public TQ3XWeakInterfacedObject, public IQ3XMeetingConnector {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMeetingConnector)
  explicit TConnector(TJournal& AJournal) : J(AJournal) {}
  void Connect(const TQ3XServer&, const std::string&, const std::string&, const std::string&,
               const std::string&) override {}
  bool Disconnect() override {
    J.push_back("connector Disconnect");
    return true;
  }
  void StopMeeting() override { J.push_back(Format("connector StopMeeting at %d", int(ClockNow() - Start))); }
  Ptr<IQ3XClientCommunicator> GetClientCommunicator() override { return nullptr; }
  std::string CurrentMeetingId() override { return ""; }
  std::string CurrentPinId() override { return ""; }
  void AddListener(const Ptr<IQ3XMeetingConnectorListener>&) override {}
  void RemoveListener(const Ptr<IQ3XMeetingConnectorListener>&) override {}
  void BroadcastConnected() override {}
  void BroadcastDisconnected(TQ3XDisconnectionKind) override {}
  TJournal& J;
  int64_t Start = 0;
};

class TRooms final : public TInterfacedObject, public IQ3XPassiveRemoteRoom {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPassiveRemoteRoom)
  explicit TRooms(TJournal& AJournal) : J(AJournal) {}
  bool CanModerate() override { return true; }
  int32_t GetItemsCount() override { return 1; }
  std::string GetLogin(int32_t) override { return "room"; }
  int32_t GetLoginIndex(const std::string&) override { return 0; }
  std::string GetTitle(int32_t) override { return "Room"; }
  bool IsAvailable(int32_t) override { return true; }
  EPassiveRemoteRoomState GetState(int32_t) override { return EPassiveRemoteRoomState::connected; }
  void Invite(int32_t, const TProcessMessagesCallback&) override {}
  void Remove(int32_t, const TProcessMessagesCallback&) override {}
  void RemoveAll(const TProcessMessagesCallback&) override { J.push_back("rooms RemoveAll"); }
  void InsertListener(int32_t, const Ptr<IQ3XPassiveRemoteRoomListener>&) override {}
  void AddListener(const Ptr<IQ3XPassiveRemoteRoomListener>& A) override { L.push_back(A); }
  void FreeListener(int32_t) override {}
  void RemoveListener(const Ptr<IQ3XPassiveRemoteRoomListener>& A) override { std::erase(L, A); }
  TJournal& J;
  std::vector<Ptr<IQ3XPassiveRemoteRoomListener>> L;
};

class TMenu final : public TInterfacedObject, public IQ3XMainMenuManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainMenuManager)
  void Show() override {}
  void Hide() override { HiddenAt.push_back(ClockNow()); }
  void ShowHide() override {}
  void SetPanels(ui::Control*, ui::Control*) override {}
  TQ3XMainMenuState GetMenuState() override { return TQ3XMainMenuState::mOpen; }
  void SetOverlayMode(bool) override {}
  bool GetOverlayMode() override { return false; }
  float GetWidth() override { return 300; }
  void RegisterObserver(const Ptr<IQ3XObserver>& A) override { L.push_back(A); }
  void UnregisterObserver(const Ptr<IQ3XObserver>& A) override { std::erase(L, A); }
  std::vector<int64_t> HiddenAt;
  std::vector<Ptr<IQ3XObserver>> L;
};

class TInviteHelper final : public TInterfacedObject, public IQ3XInviteInMeetingHelper, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInviteInMeetingHelper, IQ3XFinalizable)
  void ShowMeetingAttendeesSelection(const Ptr<IQ3XStageController>&) override {}
  void SetIsOrganizer(bool) override {}
  bool IsOrganizer() override { return true; }
  void Finalize() override { ++Finalized; }
  int Finalized = 0;
};

class TCPU final : public TInterfacedObject, public IQ3XCPUManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCPUManager)
  void Add(const Ptr<IQ3XCPUAware>& A) override { L.push_back(A); }
  void Delete(const Ptr<IQ3XCPUAware>& A) override { std::erase(L, A); }
  void Clear() override { L.clear(); }
  TQ3XCPUStatus GetStatus() override { return {}; }
  TCPUState GetState() override { return cpuGood; }
  double GetUsage() override { return 0; }
  void Remove(const Ptr<IQ3XCPUAware>& A) override { Delete(A); }
  std::vector<Ptr<IQ3XCPUAware>> L;
};

// The main-thread adapter holds its delegate until it is finalized.
class TQoSAdapter final : public TInterfacedObject, public IQ3XQoSAwareInMainThread {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQoSAwareInMainThread, IQ3XFinalizable)
  explicit TQoSAdapter(IInterfacePtr ADelegate) : Delegate(std::move(ADelegate)) {}
  void Finalize() override { Delegate = nullptr; }
  IInterfacePtr Delegate;
};

class TQoSFactory final : public TInterfacedObject, public IQ3XQoSAwareInMainThreadFactory, public IQ3XQoSAwareList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQoSAwareInMainThreadFactory, IQ3XQoSAwareList)
  Ptr<IQ3XQoSAwareInMainThread> CreateQoSAware(const IInterfacePtr& ADelegate,
                                               const Ptr<IQ3XQoSAwareList>&) override {
    Adapter = Make<TQoSAdapter>(ADelegate);
    return Ptr<IQ3XQoSAwareInMainThread>(Adapter);
  }
  void Add(const Ptr<IQ3XQoSAware>&) override {}
  void Remove(const Ptr<IQ3XQoSAware>&) override {}
  void Clear() override {}
  void NotifyAll(const TQ3XNetworkFlowAnalysis&, const TQ3XNetworkFlowAnalysis&, int32_t, int32_t) override {}
  Ptr<TQoSAdapter> Adapter;
};

// The attendee web service: every call is held until the test answers it.
class TAttendeeService final : public TInterfacedObject, public IQ3XAsyncMeetingAttendeeService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncMeetingAttendeeService, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override { ++SetUps; }
#define Q3X_CONTROLLER_TEST_AF(Name, Params, Captures, Answer, Call) \
  Ptr<IQ3XAsyncServiceOperation> Name(Q3X_AF_ARGS Params) override { return Hold(#Name); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
  Q3X_ASYNC_MEETINGATTENDEE_METHODS(Q3X_CONTROLLER_TEST_AF)
#pragma GCC diagnostic pop
#undef Q3X_CONTROLLER_TEST_AF
  Ptr<IQ3XAsyncServiceOperation> Hold(std::string AName) {
    Calls.push_back(Make<THeldServiceCall>(std::move(AName)));
    return Ptr<IQ3XAsyncServiceOperation>(Calls.back());
  }
  std::vector<Ptr<THeldServiceCall>> Calls;
  int SetUps = 0;
};

IInterfacePtr Infos(int AWaiting) {
  std::string list;
  for (int i = 0; i < AWaiting; ++i)
    list += std::string(i ? "," : "") + R"({"userKey":"k)" + std::to_string(i) + R"(","fullname":"W"})";
  return IInterfacePtr(TQ3XJSonMeetingAttendeeInfosResult::Deserialize(
      R"({"id":"M1","subject":"S","duration":30,"state":"STARTED","attendees":[],"waitingList":[)" + list + "]}"));
}

// A waiting-room push activity of AMeeting about user AKey.
IInterfacePtr WaitingEvent(const std::string& ASubType, const std::string& AMeeting, const std::string& AKey) {
  std::string data = activity_json::Meeting(
      ASubType, false, "STARTED", "", activity_json::User("o@x.org", "O"), 2, "[]",
      R"(,"target":"ORGANIZER","waitingUser":{"userKey":")" + AKey + R"(","fullname":"Wendy","requestId":"R"})");
  const std::string marker = R"("uniqueId":"U7")";
  data.replace(data.find(marker), marker.size(), R"("uniqueId":")" + AMeeting + "\"");
  return IInterfacePtr(activity_json::Activity("a-" + ASubType, "e", "MEETING", data));
}

class InMeetingControllerTest : public testing::Test {
 protected:
  void SetUp() override { TimersBefore = TQ3XUITimer::RunningCount(); }
  void TearDown() override {
    if (Controller) Finish();
    ProcessMainThreadQueue();
    Meeting()->ResetScope(EQ3XAudioVideoMeetingSettingsScope::Meeting);
  }
  static Ptr<IQ3XAudioVideoMeetingSettings> Meeting() {
    return Ptr<IQ3XAudioVideoMeetingSettings>(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
  }

  void Make(bool AWithRooms, bool AAudioOnly = false) {
    TQ3XInMeetingControllerArgs a;
    a.StageController = MakeAs<IQ3XStageController, TTestStageController>();
    a.SecondStageController = MakeAs<IQ3XStageController, TTestStageController>();
    a.ReactionsStageController = MakeAs<IQ3XStageController, TTestStageController>();
    a.InMeetingView = Ptr<IQ3XInMeetingView>(View);
    a.InMeetingContentManager = Ptr<IQ3XInMeetingContentManager>(Content);
    a.MeetingConnector = Ptr<IQ3XMeetingConnector>(Connector);
    a.MainMenuManager = Ptr<IQ3XMainMenuManager>(Menu);
    a.InviteInMeetingHelper = Ptr<IQ3XInviteInMeetingHelper>(Invite);
    a.QoSAwareInMainThreadFactory = Ptr<IQ3XQoSAwareInMainThreadFactory>(QoS);
    a.QosAwareList = Ptr<IQ3XQoSAwareList>(QoS);
    a.CPUManager = Ptr<IQ3XCPUManager>(CPU);
    a.ConnectedUserList = Ptr<IQ3XConnectedUserList>(Users);
    if (AWithRooms) a.PassiveRemoteRoom = Ptr<IQ3XPassiveRemoteRoom>(Rooms);
    a.ThemeChanger = MakeAs<IQ3XThemeChanger, TTestThemeChanger>();
    a.MeetingUID = "M1";
    a.MeetingAudioOnly = AAudioOnly;
    a.ChatManager = Ptr<IQ3XChatManager>(Content->Chat);
    a.MeetingAttendeeService = Ptr<IQ3XAsyncMeetingAttendeeService>(Attendees);
    a.ConnectInfos = CreateConnectInfos();
    a.PendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
    a.OSTools = Ptr<IQ3XOSTools>(Tools);
    Controller = q3x::Make<TQ3XInMeetingController>(a);
  }
  // Initialize as the factory does, then the queued set-up.
  void Start() {
    Controller->Initialize();
    ProcessMainThreadQueue();
  }
  void Finish() {
    Controller->Finalize();
    Weak = WeakRef(Ptr<IQ3XInMeetingController>(Controller));
    Controller = nullptr;
  }
  void Push(const IInterfacePtr& AEvent) {
    GetBus()->Send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, AEvent);
    ProcessMainThreadQueue();
  }

  TJournal J;
  Ptr<TRecordingView> View = q3x::Make<TRecordingView>(J);
  Ptr<TContent> Content = q3x::Make<TContent>(J);
  Ptr<TConnector> Connector = q3x::Make<TConnector>(J);
  Ptr<TRooms> Rooms = q3x::Make<TRooms>(J);
  Ptr<TMenu> Menu = q3x::Make<TMenu>();
  Ptr<TInviteHelper> Invite = q3x::Make<TInviteHelper>();
  Ptr<TQoSFactory> QoS = q3x::Make<TQoSFactory>();
  Ptr<TCPU> CPU = q3x::Make<TCPU>();
  Ptr<TUsers> Users = q3x::Make<TUsers>();
  Ptr<TAttendeeService> Attendees = q3x::Make<TAttendeeService>();
  Ptr<TCountingOSTools> Tools = q3x::Make<TCountingOSTools>();
  Ptr<TQ3XInMeetingController> Controller;
  Ptr<IQ3XWeakRef> Weak;
  size_t TimersBefore = 0;
};

// The content is set up after the current event, once, with the
// audio-only switches already set; the side menu closes a second later.
TEST_F(InMeetingControllerTest, SetsTheContentUpOnceAfterTheCurrentEventAndHidesTheMenuASecondLater) {
  TSimulatedTime time;
  Make(false, true);
  Controller->Initialize();
  EXPECT_FALSE(Content->Inited) << "Initialize runs the set-up from the queue";
  const int64_t t0 = ClockNow();
  ProcessMainThreadQueue();
  EXPECT_EQ(J, (TJournal{"content Init noSend=1 noReceive=1"}));
  Controller->InitContent();
  Controller->Initialize();
  ProcessMainThreadQueue();
  EXPECT_EQ(std::count(J.begin(), J.end(), "content Init noSend=1 noReceive=1"), 1);
  EXPECT_EQ(Content->Chat->L.size(), 1u);
  EXPECT_EQ(Content->Rights->L.size(), 1u);
  EXPECT_EQ(Users->L.size(), 1u);
  ASSERT_EQ(Attendees->Calls.size(), 1u);
  EXPECT_EQ(Attendees->Calls[0]->Name, "GetInfos");
  EXPECT_EQ(View->Speaker, (std::vector<bool>{false})) << "no audio device: the loudspeaker button stays hidden";

  time->Advance(999);
  EXPECT_TRUE(Menu->HiddenAt.empty());
  time->Advance(1);
  ASSERT_EQ(Menu->HiddenAt.size(), 1u);
  EXPECT_EQ(Menu->HiddenAt[0] - t0, 1000);
  time->Advance(5000);
  EXPECT_EQ(Menu->HiddenAt.size(), 1u);

  Controller->Activate();
  EXPECT_TRUE(View->Organizer);
  EXPECT_EQ(Menu->L.size(), 1u);
  Controller->Deactivate();
  EXPECT_TRUE(Menu->L.empty());
}

// A bad report shows the alert at once; it goes off at the second tick
// after the last bad one; reports that are not bad change nothing.
TEST_F(InMeetingControllerTest, MonitoringAlertFollowsBadReportsOnTheClock) {
  TSimulatedTime time;
  Make(false);
  const TQ3XNetworkFlowAnalysis good{1000, nsOptimal}, medium{1000, nsMedium}, bad{1000, nsBad};
  struct TStep {
    const char* What;
    std::function<void()> Act;
    std::vector<bool> Shown;  // what the view was told since the step before
  };
  const std::vector<TStep> steps = {
      {"ticks while nothing is due switch it off", [&] { time->Advance(1000); }, {false}},
      {"a bad upload shows it at once", [&] { Controller->HandleQoSResults(bad, good, 0, 0); }, {true}},
      {"still on at the next tick", [&] { time->Advance(1000); }, {true}},
      {"a good report does not switch it off",
       [&] {
         Controller->HandleQoSResults(good, medium, 0, 0);
         Controller->HandleCpuResults({10, cpuGood});
       },
       {}},
      {"off at the second tick", [&] { time->Advance(1000); }, {false}},
      {"a bad processor shows it", [&] { Controller->HandleCpuResults({99.5, cpuBad}); }, {true}},
      {"a bad download while shown only keeps it",
       [&] {
         time->Advance(1000);
         Controller->HandleQoSResults(good, bad, 0, 0);
       },
       {true}},
      {"two ticks after the last bad one", [&] { time->Advance(2000); }, {true, false}},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.What);
    View->Alerts.clear();
    s.Act();
    EXPECT_EQ(View->Alerts, s.Shown);
  }
}

// The waiting indicator: push activities of this meeting count user keys;
// the first answer sets it without filling the list.
TEST_F(InMeetingControllerTest, WaitingRoomFollowsPushActivitiesOfThisMeeting) {
  TLogCapture log;
  Make(false);
  Start();
  ASSERT_EQ(Attendees->Calls.size(), 1u);
  Attendees->Calls[0]->Answer(Infos(2));
  EXPECT_EQ(View->Waiting, (std::vector<bool>{true}));

  struct TCase {
    const char* What;
    IInterfacePtr Event;
    std::vector<bool> Told;
  };
  const std::vector<TCase> cases = {
      {"another meeting", WaitingEvent("ATTENDEE_REQUEST", "M2", "k9"), {}},
      {"an approval the list does not hold", WaitingEvent("ATTENDEE_REQUEST_APPROVED", "M1", "k0"), {false}},
      {"a request", WaitingEvent("ATTENDEE_REQUEST", "M1", "u1"), {true}},
      {"the same request again", WaitingEvent("ATTENDEE_REQUEST", "M1", "u1"), {true}},
      {"another kind of meeting activity", WaitingEvent("UPDATE", "M1", "u1"), {}},
      {"approved", WaitingEvent("ATTENDEE_REQUEST_APPROVED", "M1", "u1"), {false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    View->Waiting.clear();
    Push(c.Event);
    EXPECT_EQ(View->Waiting, c.Told);
  }
  const std::vector<std::string> texts = log->Texts();
  auto logged = [&](const std::string& AText) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(AText) != t.npos; });
  };
  EXPECT_TRUE(logged("WAIT Request User u1 Wendy, 1 waiting"));
  EXPECT_TRUE(logged("WAIT Approved User u1 Wendy, 0 waiting"));
  EXPECT_FALSE(logged("User k9"));
}

// "hand" raises the hand on the sender's tile and "!hand" lowers it; the
// author given on is the meeting's nickname of the site, not the one the
// sender wrote.
TEST_F(InMeetingControllerTest, ChatReactionsReachTheSendersTileUnderTheAuthorTheMeetingKnows) {
  Make(false);
  Start();
  auto tile = q3x::Make<TTile>();
  Content->Tiles[2] = tile;
  Users->Nicks[2] = "Bob";
  Content->Chat->Receive(2, "Bob", "hand");
  Content->Chat->Receive(2, "Alice", "!hand");
  Content->Chat->Receive(2, "Bob", "applaud");  // shown elsewhere, not on the tile
  Content->Chat->Receive(7, "Carl", "hand");     // no tile, unknown site
  EXPECT_EQ(tile->Reactions, (std::vector<std::string>{"4 1", "4 0"}));
  EXPECT_EQ(Content->Messages,
            (std::vector<std::string>{"Bob: hand", "Bob: !hand", "Bob: applaud", "Carl: hand"}));
}

// Leaving: with rooms they are removed first and the meeting stops 500 ms
// later on the main loop, which keeps running; without rooms at once; a
// second Disconnect and Finalize stop nothing again.
TEST_F(InMeetingControllerTest, DisconnectRemovesTheRoomsWaitsOnTheMainLoopAndStopsOnce) {
  for (const bool rooms : {true, false}) {
    SCOPED_TRACE(rooms ? "with rooms" : "without rooms");
    J.clear();
    TSimulatedTime time;
    Make(rooms);
    Start();
    J.clear();
    Connector->Start = ClockNow();
    Controller->Disconnect();
    Controller->Disconnect();
    if (rooms) {
      EXPECT_EQ(J, (TJournal{"rooms RemoveAll"}));
      bool ran = false;
      ForceQueue([&] { ran = true; });
      time->Advance(499);
      EXPECT_TRUE(ran) << "the main loop runs during the wait";
      EXPECT_EQ(J.size(), 1u);
      time->Advance(1);
      EXPECT_EQ(J, (TJournal{"rooms RemoveAll", "connector StopMeeting at 500"}));
    } else {
      EXPECT_EQ(J, (TJournal{"connector StopMeeting at 0"}));
    }
    Finish();
    time->Advance(1000);
    ProcessMainThreadQueue();
    EXPECT_EQ(std::count_if(J.begin(), J.end(), [](const std::string& s) { return s.starts_with("connector Stop"); }),
              1);
  }
}

// A suspend from the sleep watcher's thread leaves once on the main thread;
// resume and lock change nothing.
TEST_F(InMeetingControllerTest, SuspendLeavesOnTheMainThread) {
  Make(false);
  Start();
  J.clear();
  ASSERT_EQ(Tools->Observers.size(), 1u);
  Tools->FireFromAnotherThread(stResume);
  Tools->FireFromAnotherThread(stLock);
  Tools->FireFromAnotherThread(stSuspend);
  EXPECT_TRUE(J.empty()) << "handed to the main thread";
  ProcessMainThreadQueue();
  EXPECT_EQ(J, (TJournal{"connector StopMeeting at 0"}));
  Tools->FireFromAnotherThread(stSuspend);
  ProcessMainThreadQueue();
  EXPECT_EQ(J.size(), 1u);
}

// After Finalize nothing holds the controller or hears from it: no bus
// member, listener, observer, timer or cycle is left.
TEST_F(InMeetingControllerTest, FinalizeLeavesNothingRegistered) {
  {
    TSimulatedTime time;
    Make(true);
    Start();
    Controller->Activate();
    Finish();
    time->Advance(1000);
  }
  ProcessMainThreadQueue();
  Ptr<IQ3XInMeetingController> gone;
  EXPECT_FALSE(WeakRefGetAs(Weak, gone)) << "the controller outlived its last reference";
  EXPECT_TRUE(Content->Chat->L.empty());
  EXPECT_TRUE(Content->Rights->L.empty());
  EXPECT_TRUE(Content->Comm->L.empty());
  EXPECT_TRUE(Content->Observers.empty());
  EXPECT_TRUE(Users->L.empty());
  EXPECT_TRUE(Rooms->L.empty());
  EXPECT_TRUE(Menu->L.empty());
  EXPECT_TRUE(CPU->L.empty());
  EXPECT_TRUE(Tools->Observers.empty());
  EXPECT_EQ(QoS->Adapter->Delegate, nullptr);
  EXPECT_EQ(Invite->Finalized, 1);
  EXPECT_EQ(TQ3XUITimer::RunningCount(), TimersBefore);
  // The bus no longer delivers to it.
  View->Waiting.clear();
  Push(WaitingEvent("ATTENDEE_REQUEST", "M1", "u1"));
  EXPECT_TRUE(View->Waiting.empty());
  EXPECT_EQ(std::count(J.begin(), J.end(), "connector Disconnect"), 1);
}

}  // namespace
}  // namespace q3x::test
