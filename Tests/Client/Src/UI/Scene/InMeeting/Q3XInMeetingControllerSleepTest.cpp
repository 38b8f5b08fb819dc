// The meeting scene's controller leaves the meeting when the computer goes
// to sleep: the mocked login manager on a private system bus signals
// PrepareForSleep, the program's sleep watcher hears it, and the controller
// stops the meeting once, on the main thread; waking stops nothing. A
// process of its own (the sleep watcher keeps its first system bus
// connection).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "Client/Src/UI/Scene/InMeeting/InMeetingControllerDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XMockedLogind.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XTestThemeChanger.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x::test {
namespace {

using namespace in_meeting_controller;

// A connector that notes whether each stop came on the main thread.
class TThreadConnector final : public TQ3XWeakInterfacedObject, public IQ3XMeetingConnector {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMeetingConnector)
  void Connect(const TQ3XServer&, const std::string&, const std::string&, const std::string&,
               const std::string&) override {}
  bool Disconnect() override { return true; }
  void StopMeeting() override {
    ++Stops;
    if (!IsMainThread()) ++OffMain;
  }
  Ptr<IQ3XClientCommunicator> GetClientCommunicator() override { return nullptr; }
  std::string CurrentMeetingId() override { return ""; }
  std::string CurrentPinId() override { return ""; }
  void AddListener(const Ptr<IQ3XMeetingConnectorListener>&) override {}
  void RemoveListener(const Ptr<IQ3XMeetingConnectorListener>&) override {}
  void BroadcastConnected() override {}
  void BroadcastDisconnected(TQ3XDisconnectionKind) override {}
  int Stops = 0, OffMain = 0;
};

// Hears the resumes, after the controller did.
class TResumeSeen final : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr& AObservable) override {
    Ptr<IQ3XSystemEventParam> e;
    if (Supports(AObservable, e) && e->GetSystemEventType() == stResume) ++Count;
  }
  int Count = 0;
};

// Runs the main context and the main-thread queue until ADone (10 s of real
// time at most, a safety bound).
bool PumpUntil(const std::function<bool()>& ADone) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ADone()) {
    if (std::chrono::steady_clock::now() > end) return false;
    RunMainContextUntilIdle();
    ProcessMainThreadQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(InMeetingControllerSleepTest, PrepareForSleepStopsTheMeetingOnceOnTheMainThread) {
  TMockedLogind logind;
  const std::string failure = logind.Start();
  ASSERT_TRUE(failure.empty()) << failure;

  TJournal journal;
  auto content = Make<TContent>(journal);
  auto connector = Make<TThreadConnector>();
  auto qos = Make<TQoSFactory>();
  auto tools = Make<TCountingOSTools>(GetOSTools());
  TQ3XInMeetingControllerArgs a;
  a.StageController = MakeAs<IQ3XStageController, TTestStageController>();
  a.SecondStageController = MakeAs<IQ3XStageController, TTestStageController>();
  a.ReactionsStageController = MakeAs<IQ3XStageController, TTestStageController>();
  a.InMeetingView = MakeAs<IQ3XInMeetingView, TRecordingView>(journal);
  a.InMeetingContentManager = Ptr<IQ3XInMeetingContentManager>(content);
  a.MeetingConnector = Ptr<IQ3XMeetingConnector>(connector);
  a.MainMenuManager = MakeAs<IQ3XMainMenuManager, TMenu>();
  a.InviteInMeetingHelper = MakeAs<IQ3XInviteInMeetingHelper, TInviteHelper>();
  a.QoSAwareInMainThreadFactory = Ptr<IQ3XQoSAwareInMainThreadFactory>(qos);
  a.QosAwareList = Ptr<IQ3XQoSAwareList>(qos);
  a.CPUManager = MakeAs<IQ3XCPUManager, TCPU>();
  a.ThemeChanger = MakeAs<IQ3XThemeChanger, TTestThemeChanger>();
  a.MeetingUID = "M1";
  a.ChatManager = Ptr<IQ3XChatManager>(content->Chat);
  a.MeetingAttendeeService = MakeAs<IQ3XAsyncMeetingAttendeeService, TAttendeeService>();
  a.ConnectInfos = CreateConnectInfos();
  a.PendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  a.OSTools = Ptr<IQ3XOSTools>(tools);
  auto controller = Make<TQ3XInMeetingController>(a);
  ASSERT_EQ(tools->Registered, 1);
  auto resumes = Make<TResumeSeen>();
  GetOSTools()->RegisterSysEvents(Ptr<IQ3XObserver>(resumes));

  ASSERT_TRUE(logind.EmitPrepareForSleep(true));
  ASSERT_TRUE(PumpUntil([&] { return connector->Stops > 0; }));
  ASSERT_TRUE(logind.EmitPrepareForSleep(false));
  ASSERT_TRUE(PumpUntil([&] { return resumes->Count > 0; }));
  ASSERT_TRUE(logind.EmitPrepareForSleep(true));
  ASSERT_TRUE(logind.EmitPrepareForSleep(false));
  ASSERT_TRUE(PumpUntil([&] { return resumes->Count > 1; }));
  EXPECT_EQ(connector->Stops, 1);
  EXPECT_EQ(connector->OffMain, 0);

  GetOSTools()->UnRegisterSysEvents(Ptr<IQ3XObserver>(resumes));
  controller->Finalize();
  EXPECT_EQ(tools->Unregistered, 1);
  EXPECT_EQ(connector->Stops, 1);
  controller = nullptr;
  ProcessMainThreadQueue();
}

}  // namespace
}  // namespace q3x::test
