// The meeting scene's controller over recording doubles of the meeting's
// parts: the content set-up once and after the current event, the alert on
// the simulated clock, the waiting room from push activities and the first
// answer, raised hands on the sender's tile under the author the meeting
// knows, leaving once (rooms removed, the wait on the main loop, the stop),
// leaving on suspend, and a teardown that leaves nothing registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/ActivityList/Q3XActivityJson.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Q3XAudioVideoClientContracts.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingControllerDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingWindowFixture.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingControllerImpl.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingFmxSceneViewImpl.h"
#include "Common/Q3XCommunicationManager.h"
#include "Packages/Network/Qos/impl/Q3XQoSAwareInMainThreadImpl.h"
#include "Packages/Network/Qos/impl/Q3XQoSAwareListImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XHeldServiceCall.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XTestThemeChanger.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XWindowedFmxStageViewer.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/impl/RESTMeetingAttendeeImpl.h"

namespace q3x::test {
namespace {

using namespace in_meeting_controller;

IInterfacePtr Infos(int AWaiting) {
  std::string list;
  for (int i = 0; i < AWaiting; ++i)
    list += std::string(i ? "," : "") + R"({"userKey":"k)" + std::to_string(i) + R"(","fullname":"W"})";
  return IInterfacePtr(TQ3XJSonMeetingAttendeeInfosResult::Deserialize(
      R"({"id":"M1","subject":"S","duration":30,"state":"STARTED","serverAddress":"qsv.x.org","attendees":[],"waitingList":[)" +
      list + "]}"));
}

// A waiting-room push activity of AMeeting about user AKey.
IInterfacePtr WaitingEvent(const std::string& ASubType, const std::string& AMeeting,
                           const std::string& AKey) {
  std::string data =
      activity_json::Meeting(ASubType, false, "STARTED", "", activity_json::User("o@x.org", "O"), 2, "[]",
                             R"(,"target":"ORGANIZER","waitingUser":{"userKey":")" + AKey +
                                 R"(","fullname":"Wendy","requestId":"R"})");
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
    MakeWith(a, AWithRooms, AAudioOnly);
  }
  // AArgs with the sources the test set already kept.
  void MakeWith(TQ3XInMeetingControllerArgs& a, bool AWithRooms, bool AAudioOnly = false) {
    a.StageController = MakeAs<IQ3XStageController, TTestStageController>();
    a.SecondStageController = MakeAs<IQ3XStageController, TTestStageController>();
    a.ReactionsStageController = MakeAs<IQ3XStageController, TTestStageController>();
    if (!a.InMeetingView) a.InMeetingView = Ptr<IQ3XInMeetingView>(View);
    a.InMeetingContentManager = Ptr<IQ3XInMeetingContentManager>(Content);
    a.MeetingConnector = Ptr<IQ3XMeetingConnector>(Connector);
    a.MainMenuManager = Ptr<IQ3XMainMenuManager>(Menu);
    a.InviteInMeetingHelper = Ptr<IQ3XInviteInMeetingHelper>(Invite);
    if (!a.QoSAwareInMainThreadFactory)
      a.QoSAwareInMainThreadFactory = Ptr<IQ3XQoSAwareInMainThreadFactory>(QoS);
    if (!a.QosAwareList) a.QosAwareList = Ptr<IQ3XQoSAwareList>(QoS);
    if (!a.CPUManager) a.CPUManager = Ptr<IQ3XCPUManager>(CPU);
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
  const int64_t t0 = Milliseconds();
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
  EXPECT_EQ(View->Speaker, (std::vector<bool>{false}))
      << "no audio device: the loudspeaker button stays hidden";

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
  Finish();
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
      {"a bad processor shows it",
       [&] {
         Controller->HandleCpuResults({99.5, cpuBad});
       },
       {true}},
      {"a bad download after a tick that left one more shows it again",
       [&] {
         time->Advance(1000);
         Controller->HandleQoSResults(good, bad, 0, 0);
       },
       {true, true}},
      {"a bad report while the countdown is full says nothing",
       [&] {
         Controller->HandleCpuResults({99.5, cpuBad});
       },
       {}},
      {"two ticks after the last bad one", [&] { time->Advance(2000); }, {true, false}},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.What);
    View->Alerts.clear();
    s.Act();
    EXPECT_EQ(View->Alerts, s.Shown);
  }
  Finish();
}

// The program's own sources: a bad network analysis told on the QoS list's
// thread reaches the alert through the main-thread adapter; a processor
// over its limit reaches it at the CPU manager's tick.
TEST_F(InMeetingControllerTest, TheProgramsNetworkAndProcessorSourcesRaiseTheAlert) {
  TSimulatedTime time;
  std::atomic<int32_t> usage{10};
  auto cpu = q3x::Make<TQ3XCPUManager>([&usage] { return usage.load(); });
  auto list = MakeAs<IQ3XQoSAwareList, TQ3XQoSAwareList>();
  TQ3XInMeetingControllerArgs a;
  a.CPUManager = Ptr<IQ3XCPUManager>(cpu);
  a.QosAwareList = list;
  a.QoSAwareInMainThreadFactory = MakeAs<IQ3XQoSAwareInMainThreadFactory, TQ3XQoSAwareInMainThreadFactory>();
  MakeWith(a, false);
  auto shown = [&] {
    return std::find(View->Alerts.begin(), View->Alerts.end(), true) != View->Alerts.end();
  };

  time->Advance(3000);
  EXPECT_FALSE(shown()) << "a processor below its limit";
  std::thread([&] { list->NotifyAll({1000, nsOptimal}, {1000, nsBad}, 0, 0); }).join();
  EXPECT_FALSE(shown()) << "delivered on the main thread, not on the list's";
  ProcessMainThreadQueue();
  EXPECT_TRUE(shown());

  time->Advance(3000);
  View->Alerts.clear();
  usage = 99;
  for (int i = 0; i < 3 && !shown(); ++i) time->Advance(1000);
  EXPECT_TRUE(shown());
  Finish();
  View->Alerts.clear();
  std::thread([&] { list->NotifyAll({1000, nsBad}, {1000, nsBad}, 0, 0); }).join();
  ProcessMainThreadQueue();
  usage = 99;
  time->Advance(2000);
  EXPECT_TRUE(View->Alerts.empty()) << "neither source reaches a finalized controller";
}

// The controller drives the meeting window itself (the real view in a
// window under Xvfb): the waiting room highlights the attendee button, a
// bad report gives the information button its alert style, and the quit
// button, clicked through XTest, stops the meeting once.
TEST_F(InMeetingControllerTest, DrivesTheMeetingWindowAndLeavesFromItsQuitButton) {
  namespace drv = ui::test;
  TMeetingWindow meeting;
  ASSERT_TRUE(meeting.Open());
  TQ3XInMeetingView* view = meeting.View;
  auto& window = meeting.Window;
  TQ3XInMeetingControllerArgs a;
  a.InMeetingView = meeting.Real;
  MakeWith(a, false);
  view->SetController(Ptr<IQ3XInMeetingController>(Controller));
  Start();
  Controller->Activate();
  view->UpdateRights({crCanModerate, crCanSendAudio, crCanSendVideo, crCanChat});
  ASSERT_TRUE(drv::WaitFrame(*window));

  Push(WaitingEvent("ATTENDEE_REQUEST", "M1", "u1"));
  ASSERT_TRUE(drv::WaitFrame(*window));
  EXPECT_NE(view->ButtonAttendees->styleLookup().find("highlighted"), std::string::npos)
      << view->ButtonAttendees->styleLookup();
  Controller->HandleQoSResults({1000, nsBad}, {1000, nsOptimal}, 0, 0);
  EXPECT_TRUE(view->ButtonInfos->styleLookup().starts_with("alert_")) << view->ButtonInfos->styleLookup();

  J.clear();
  drv::Click(*view->ButtonQuit);
  EXPECT_TRUE(drv::PumpUntil([&] {
    ProcessMainThreadQueue();
    return !Connector->StopAt.empty();
  }));
  drv::Click(*view->ButtonQuit);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(drv::WaitFrame(*window));
  ProcessMainThreadQueue();
  EXPECT_EQ(J, (TJournal{"connector StopMeeting"}));

  // The controller's teardown finalizes the view.
  Finish();
  meeting.Close();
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
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(AText) != t.npos; });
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
  Content->Chat->Receive(7, "Carl", "hand");    // no tile, unknown site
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
    Connector->Start = Milliseconds();
    Controller->Disconnect();
    Controller->Disconnect();
    if (rooms) {
      EXPECT_EQ(J, (TJournal{"rooms RemoveAll"}));
      bool ran = false;
      ForceQueue([&] { ran = true; });
      time->Advance(499);
      ProcessMainThreadQueue();
      EXPECT_TRUE(ran) << "the main loop runs during the wait";
      EXPECT_EQ(J.size(), 1u);
      time->Advance(1);
      EXPECT_EQ(J, (TJournal{"rooms RemoveAll", "connector StopMeeting"}));
      EXPECT_EQ(Connector->StopAt, (std::vector<int64_t>{500}));
    } else {
      EXPECT_EQ(J, (TJournal{"connector StopMeeting"}));
      EXPECT_EQ(Connector->StopAt, (std::vector<int64_t>{0}));
    }
    Finish();
    time->Advance(1000);
    ProcessMainThreadQueue();
    EXPECT_EQ(Connector->StopAt.size(), 1u);
    Connector->StopAt.clear();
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
  EXPECT_EQ(J, (TJournal{"connector StopMeeting"}));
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
  // The connection closes after the stop that waited for the rooms.
  const auto at = [&](const std::string& APrefix) {
    return std::find_if(J.begin(), J.end(), [&](const std::string& s) { return s.starts_with(APrefix); }) -
           J.begin();
  };
  EXPECT_EQ(std::count(J.begin(), J.end(), "connector Disconnect"), 1);
  EXPECT_LT(at("rooms RemoveAll"), at("connector StopMeeting"));
  EXPECT_LT(at("connector StopMeeting"), at("connector Disconnect"));
  EXPECT_LT(at("connector Disconnect"), static_cast<std::ptrdiff_t>(J.size()));
}

}  // namespace
}  // namespace q3x::test
