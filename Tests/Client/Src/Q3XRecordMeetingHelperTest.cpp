// The recording helper as the meeting scene makes it (from the application
// context) against the management server fixture over TLS: the start and
// stop calls with the meeting id, the storage-quota fault and the other
// faults, the 30 s watchdog on the simulated clock, the recorder's gateway
// remote set, replaced and removed; and the recorder's state reports, from
// another thread and from the recorder's site of a loopback meeting, reaching
// the view on the main thread with the state last reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/Q3XRecordMeetingHelperFactory.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Client/Src/impl/Q3XRecordMeetingHelperImpl.h"
#include "Comm/Q3XCommFramework.h"
#include "Fixtures/Q3XManagementServerFixture.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XRecordHelperContext.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::record_meeting_helper_test {
namespace {

using test::TLogCapture;
using enum TQ3XFFmpegControllerState;

// The meeting view as the helper drives it: each recording call as a line,
// and whether every call came on the main thread.
class TRecordingView final : public TInterfacedObject, public IQ3XInMeetingView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingView, IQ3XSceneView)
  void RecorderStateHasChanged(TQ3XFFmpegControllerState AState) override {
    // The view's calls become plain text, so a test compares a whole sequence, order included,
    // with one list of strings such as "state csNone", "process rpsStarting".
    Add("state " + std::string(FFmpegControllerStateName(AState)));
  }
  void IsRecorderGatewayDefined(bool AValue) override { Add(AValue ? "recorder yes" : "recorder no"); }
  void HasRecordingFeature(bool AValue) override { Add(AValue ? "feature yes" : "feature no"); }
  void RecordProcessHasChanged(TQ3XRecordProcessState AValue) override {
    // Indexed by the number of the enum value, so the four names must stand in the enum's own
    // order, and a state added to the enum needs its name here too.
    static const char* const names[] = {"rpsNone", "rpsStarting", "rpsRunning", "rpsTerminating"};
    Add(std::string("process ") + names[static_cast<int>(AValue)]);
  }
  void NotifyRecordProcessError(const std::string& AMessage) override { Add("error " + AMessage); }

  // From here on the interface is filled in with empty bodies. A call to one of these leaves no
  // line in Calls, so the exact comparisons in the tests don't notice it.
  void Activate() override {}
  void UpdateAudioVideo(bool, bool) override {}
  void UpdateRights(TQ3XInMeetingRights) override {}
  void SetRightOffset(bool) override {}
  void IsOrganizer(bool) override {}
  void ShowChatScene() override {}
  void ShowInfosScene() override {}
  void ShowAttendeesScene() override {}
  void ShowSharingScene() override {}
  std::string GetSecondStageCurrentScene() override { return {}; }
  void CloseSecondStage() override {}
  void DialogClose() override {}
  void ShowMonitoringAlert(bool) override {}
  void UpdateAttendees(const TQ3XAttendees&) override {}
  void UpdatePassiveRemoteRoom(const Ptr<IQ3XPassiveRemoteRoom>&, int32_t) override {}
  void WatermarkSetup(const std::string&) override {}
  void RefreshToolbar() override {}
  void SetOnClickDropDownDevice(TQ3XOnClickDropDownDevice) override {}
  void SetOnClickDevice(TQ3XOnClickDevice) override {}
  void SetItemDevicePopup(const std::vector<TQ3XDeviceType>&, const std::vector<Ptr<IQztList<std::string>>>&,
                          const std::vector<std::string>&) override {}
  void ShowSpeaker(bool) override {}
  void SetAttendeesWaiting(bool) override {}
  void ResetReactionTag() override {}

  // In order of arrival and without a lock: the tests read it from the main thread. View outlives
  // a single Make, so tests clear the list to start a comparison from a known point.
  std::vector<std::string> Calls;
  // A call from a wrong thread is counted here and still recorded in Calls, so a test has to check
  // both.
  int OffMain = 0;

 private:
  void Add(const std::string& ACall) {
    if (!IsMainThread()) ++OffMain;
    Calls.push_back(ACall);
  }
};

// A recorder of this program: what the helper asks of it.
class TRecorder final : public TInterfacedObject, public IQ3XGatewayRemote {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XGatewayRemote)
  void SendMessage(const std::string&) override {}
  void SendDTMF(const std::string&) override {}
  void SendFECC(const std::string&) override {}
  // The callback is noted but not kept, so this recorder can't report a state back. Tests of state
  // reports call the helper directly or use a real TQ3XGatewayRemote.
  void RegisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>&) override { Calls.push_back("register"); }
  void UnregisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>&) override { Calls.push_back("unregister"); }
  void MessageReceived(const std::string&) override {}
  void DTMFReceived(const std::string&) override {}
  void FECCReceived(const std::string&) override {}
  void SendResumeRecord() override { Calls.push_back("resume"); }
  void SendPauseRecord() override { Calls.push_back("pause"); }
  void SendStopRecord() override { Calls.push_back("stop"); }
  void RecordStateReceived(TQ3XFFmpegControllerState) override {}
  std::vector<std::string> Calls;
};

using TAnswers = std::vector<test::THttpAnswer>;

// View and FStrings come with the fixture object, but Server and Helper stay empty until the test
// calls Make; Impl, Sent and ServerLog dereference them and may be used only after that.
class RecordMeetingHelperTest : public testing::Test {
 protected:
  // The certificates are made once and shared by the tests of the suite, which only read them.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Recording Test", "recording"); }
  static void TearDownTestSuite() {
    delete Tls;
    Tls = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, which
    // therefore has to cope with an empty Helper and Server.
    ASSERT_TRUE(Tls->CA.Ok());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    // The tests compare message texts word for word in English.
    SetLanguage(wlEn);
  }
  void TearDown() override {
    // The order matters: finalize the helper, release it, run what is still queued for the main
    // thread, and only then drop the server. The null check lets this run when Make was not
    // reached, or a second time after a test has called it itself.
    if (Helper) Query<IQ3XFinalizable>(Helper)->Finalize();
    Helper = nullptr;
    Deliver();
    Server.reset();
  }
  // The server answers the start and the stop with AStart and AStop; the
  // helper of meeting 812 is made from the context, the user with the
  // recording feature unless AFeature is false.
  void Make(TAnswers AStart, TAnswers AStop = {}, bool AFeature = true) {
    test::TManagementServerOptions options;
    // The answer lists are captured by value, so the routes don't depend on Make's parameters
    // still being there when the fixture calls the lambda.
    options.MoreRoutes = [AStart, AStop](test::THttpFixture& AHttp) {
      test::RouteSoap(AHttp, "MeetingService", "startRecordingMeeting", AStart);
      test::RouteSoap(AHttp, "MeetingService", "stopRecordingMeeting", AStop);
    };
    Server = std::make_unique<test::TManagementServerFixture>(Tls->Chain, Tls->Leaf.KeyFile, options);
    // The feature is switched off with "True" rather than "false": that also proves the value is
    // compared with its case, since a tolerant comparison would report "feature yes".
    Helper = CreateRecordMeetingHelper(
        test::RecordHelperContext(Server->Http().Url("/meet/"), AFeature ? "true" : "True"),
        Ptr<IQ3XInMeetingView>(View), 812);
    ASSERT_NE(Helper, nullptr);
  }
  // The cast to a reference throws std::bad_cast if the factory returns another class, so no null
  // check is needed. It opens up ProcessState and WatchdogRunning for the tests.
  TQ3XRecordMeetingHelperImpl& Impl() { return dynamic_cast<TQ3XRecordMeetingHelperImpl&>(*Helper); }
  // The SOAP requests of AOperation so far, as their meeting id.
  std::vector<std::string> Sent(const std::string& AOperation) {
    std::vector<std::string> ids;
    for (const auto& r : Server->Http().Requests()) {
      const test::TSoapRequestView soap = test::ParseSoapRequest(r.Body);
      // Start and stop go to the same service, so the target alone can't tell them apart; the
      // operation name is taken from the request body.
      if (r.Target.starts_with("/meet/services/MeetingService") && soap.Operation == AOperation)
        ids.push_back(soap.Arg("arg0"));
    }
    return ids;
  }
  std::string ServerLog() {
    std::string all;
    for (const std::string& l : Server->Log()) all += l + "\n";
    return all;
  }
  // Searches the whole of Calls, including lines from before the wait. Clear the list first if the
  // same line may already be in it, or the wait ends at once.
  bool WaitFor(const std::string& ACall) {
    return test::TMediaSites::PumpUntil(
        [&] { return std::find(View->Calls.begin(), View->Calls.end(), ACall) != View->Calls.end(); });
  }
  static void Deliver() {
    // Repeats until a pass finds nothing to run, so calls queued by the delivered calls are run
    // too. It doesn't wait for work another thread has yet to queue; PumpUntil is for that.
    while (ProcessMainThreadQueue() > 0) {
    }
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  TStringsModule FStrings;
  std::unique_ptr<test::TManagementServerFixture> Server;
  // The q3x:: is needed because the fixture's own Make hides the function of that name, here and
  // in the test bodies.
  Ptr<TRecordingView> View = q3x::Make<TRecordingView>();
  Ptr<IQ3XRecordMeetingHelper> Helper;
};

using TCalls = std::vector<std::string>;

TEST_F(RecordMeetingHelperTest, AStartPostsTheMeetingIdAndWaitsForTheRecorderWhichRunsTheRecording) {
  Make({test::SoapAnswer("startRecordingMeeting", "")}, {test::SoapAnswer("stopRecordingMeeting", "")});
  EXPECT_EQ(View->Calls, (TCalls{"feature yes", "state csNone"}));
  View->Calls.clear();
  Helper->StartRecord();
  // Nothing has been pumped since StartRecord, so the view must hear of the start at once, without
  // waiting for the server's answer.
  EXPECT_EQ(View->Calls, TCalls{"process rpsStarting"});
  EXPECT_TRUE(Impl().WatchdogRunning());
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return !Sent("startRecordingMeeting").empty(); }))
      << ServerLog();
  EXPECT_EQ(Sent("startRecordingMeeting"), TCalls{"812"});
  // A success changes nothing: the recorder's arrival ends the start.
  for (int i = 0; i < 20; ++i) Deliver();
  EXPECT_EQ(Impl().ProcessState(), rpsStarting);
  EXPECT_EQ(View->Calls, TCalls{"process rpsStarting"});

  auto recorder = q3x::Make<TRecorder>();
  // The recorder's arrival stops the watchdog and moves the process to rpsRunning, and the view
  // hears that before "recorder yes".
  Helper->SetRecGatewayRemote(Ptr<IQ3XGatewayRemote>(recorder));
  EXPECT_FALSE(Impl().WatchdogRunning());
  EXPECT_EQ(View->Calls, (TCalls{"process rpsStarting", "process rpsRunning", "recorder yes"}));
  Helper->PauseRecord();
  Helper->ResumeRecord();
  Helper->StopRecord();
  EXPECT_EQ(Impl().ProcessState(), rpsTerminating);
  // The stop may reach the recorder after StopRecord has returned, hence the wait for four calls:
  // register, pause, resume, stop.
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return recorder->Calls.size() == 4; }));
  EXPECT_EQ(recorder->Calls, (TCalls{"register", "pause", "resume", "stop"}));
  // Checked without a further wait: once the recorder has heard the stop, the server must already
  // have its request.
  EXPECT_EQ(Sent("stopRecordingMeeting"), TCalls{"812"});
  EXPECT_EQ(Impl().ProcessState(), rpsTerminating) << "until the recorder leaves";
  View->Calls.clear();
  Helper->SetRecGatewayRemote(nullptr);
  EXPECT_EQ(recorder->Calls.back(), "unregister");
  EXPECT_EQ(View->Calls, (TCalls{"process rpsNone", "recorder no"}));
}

TEST_F(RecordMeetingHelperTest, StartFaultsShowTheQuotaTextOnlyForTheExactQuotaFault) {
  struct TCase {
    const char* Fault;
    const char* Class;
    const char* Shown;
  };
  // The second case differs from the first by one "!" and keeps the class, so a match by prefix or
  // by exception class would show the quota text and fail.
  const TCase cases[] = {
      {"Subscription storage quota exceeded", "FileStorageException",
       "error The recording is not possible because you have reached the storage quota assigned to your "
       "subscription. Please contact your administrator."},
      {"Subscription storage quota exceeded!", "FileStorageException",
       "error The recording is not possible. Please contact your administrator."},
      {"Recording not allowed", "MeetingException",
       "error The recording is not possible. Please contact your administrator."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Fault);
    // Cleared before Make, not after it, so the two lines the helper sends when it is made are
    // part of each case's expected list.
    View->Calls.clear();
    Make({test::SoapFault(c.Fault, c.Class)});
    TLogCapture log;
    Helper->StartRecord();
    ASSERT_TRUE(WaitFor("process rpsNone"));
    // On a fault the error text comes before rpsNone, so waiting for rpsNone is enough to have the
    // whole list. The watchdog reports the two the other way round.
    EXPECT_EQ(View->Calls,
              (TCalls{"feature yes", "state csNone", "process rpsStarting", c.Shown, "process rpsNone"}));
    EXPECT_FALSE(Impl().WatchdogRunning());
    bool logged = false;
    // One matching line is enough. For the third case it reads "StartRecord Webservice
    // error:MeetingException: Recording not allowed".
    for (const std::string& t : log->Texts())
      logged |= t == std::string("StartRecord Webservice error:") + c.Class + ": " + c.Fault;
    EXPECT_TRUE(logged);
    // Called by hand so that the next case starts without the old helper and server. gtest calls
    // it again after the last case, when both are already empty.
    TearDown();
  }
}

TEST_F(RecordMeetingHelperTest, AStopFaultIsOnlyLoggedAndTheRecorderStillStops) {
  Make({}, {test::SoapFault("Meeting not recorded", "MeetingException")});
  auto recorder = q3x::Make<TRecorder>();
  // Set without a StartRecord before it, so the recorder's list will hold just two calls, register
  // and stop.
  Helper->SetRecGatewayRemote(Ptr<IQ3XGatewayRemote>(recorder));
  View->Calls.clear();
  TLogCapture log;
  Helper->StopRecord();
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return recorder->Calls.size() == 2; }));
  EXPECT_EQ(recorder->Calls.back(), "stop");
  // The comparison is exact, so it also proves that no error line reached the view.
  EXPECT_EQ(View->Calls, TCalls{"process rpsTerminating"});
  bool logged = false;
  // Unlike the line for a failed start, this one holds the fault text without the exception class.
  for (const std::string& t : log->Texts()) logged |= t == "StopRecord Webservice error:Meeting not recorded";
  EXPECT_TRUE(logged);
}

TEST_F(RecordMeetingHelperTest, WithoutARecorderTheWatchdogEndsTheStartAfterThirtySeconds) {
  // Stands before Make and StartRecord so that the watchdog is armed on simulated time; the test
  // then needs no real wait.
  test::TSimulatedTime time;
  Make({test::SoapAnswer("startRecordingMeeting", "")}, {}, false);
  EXPECT_EQ(View->Calls.front(), "feature no") << "\"Gateway_REC\" must be \"true\" exactly";
  Helper->StartRecord();
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return !Sent("startRecordingMeeting").empty(); }))
      << ServerLog();
  View->Calls.clear();
  // Tests the limit from both sides: one unit short of kRecordStartTimeout nothing may happen, and
  // the single unit added next reaches it exactly and must end the start.
  time->Advance(kRecordStartTimeout - 1);
  Deliver();
  EXPECT_TRUE(View->Calls.empty());
  time->Advance(1);
  Deliver();
  EXPECT_EQ(View->Calls, (TCalls{"process rpsNone",
                                 "error The recording is not possible. Please contact your administrator."}));
  EXPECT_FALSE(Impl().WatchdogRunning());
  // Pause and resume need a recorder; a stop without one still asks the
  // server and waits.
  Helper->PauseRecord();
  Helper->ResumeRecord();
  Helper->StopRecord();
  // The watchdog had already put the process back to rpsNone, yet StopRecord moves it to
  // rpsTerminating: a stop isn't refused because no recording runs.
  EXPECT_EQ(Impl().ProcessState(), rpsTerminating);
  View->Calls.clear();
  Helper->SetRecGatewayRemote(nullptr);
  EXPECT_EQ(View->Calls, TCalls{"recorder no"}) << "no recorder was set: no state changes";
  EXPECT_EQ(Impl().ProcessState(), rpsTerminating);
}

TEST_F(RecordMeetingHelperTest, ASecondRecorderReplacesTheFirst) {
  Make({});
  auto first = q3x::Make<TRecorder>(), second = q3x::Make<TRecorder>();
  Helper->SetRecGatewayRemote(Ptr<IQ3XGatewayRemote>(first));
  View->Calls.clear();
  // Replacing runs through a removal: the first recorder is unregistered and the process passes
  // through rpsNone before rpsRunning. The view gets no "recorder no" in between, only the final
  // "recorder yes".
  Helper->SetRecGatewayRemote(Ptr<IQ3XGatewayRemote>(second));
  EXPECT_EQ(first->Calls, (TCalls{"register", "unregister"}));
  EXPECT_EQ(second->Calls, TCalls{"register"});
  EXPECT_EQ(View->Calls, (TCalls{"process rpsNone", "process rpsRunning", "recorder yes"}));
}

// Reports from another thread: the view hears them on the main thread,
// each queued call with the state the helper holds when it runs; a repeated
// state and an unknown value are not reported.
TEST_F(RecordMeetingHelperTest, StateReportsFromAnotherThreadReachTheViewOnTheMainThreadWithTheLatestState) {
  Make({});
  View->Calls.clear();
  TLogCapture log;
  // Joined at once, so the four reports are finished before the main thread looks at the view or
  // drains the queue.
  std::thread([&] {
    Impl().RecordStateReceived(csReady);
    Impl().RecordStateReceived(csReady);
    Impl().RecordStateReceived(static_cast<TQ3XFFmpegControllerState>(9));
    Impl().RecordStateReceived(csRecording);
  }).join();
  EXPECT_TRUE(View->Calls.empty()) << "queued to the main thread";
  Deliver();
  // The first csReady queues a call, its repeat and the 9 queue none, and csRecording queues a
  // second. Both run after the thread has ended, when the helper already holds csRecording, so
  // that state appears twice and csReady not at all.
  EXPECT_EQ(View->Calls, (TCalls{"state csRecording", "state csRecording"}));
  EXPECT_EQ(View->OffMain, 0);
  size_t dropped = 0;
  for (const std::string& t : log->Texts()) dropped += t == "RecordStateReceived: unknown state 9 dropped";
  EXPECT_EQ(dropped, 1u) << "the unknown state is dropped with a warning";
}

// The recorder's gateway remote on its own site of a loopback meeting: its
// reports arrive through the framework, on the framework's thread.
TEST_F(RecordMeetingHelperTest, TheRecordersSiteReportsThroughTheMeeting) {
  Make({});
  test::TMediaSites sites;
  test::TMediaSite& gateway = sites.Add(71);
  test::TMediaSite& participant = sites.Add(72);
  // The gateway remote takes a writer in its constructor; what it writes plays no part in this
  // test, so it is discarded.
  class TWriter final : public TInterfacedObject, public IQ3XOutputWriter {
   public:
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
    void Write(const std::string&, bool) override {}
    void WriteError(const std::string&, bool) override {}
  };
  auto remote = q3x::Make<TQ3XGatewayRemote>(MakeAs<IQ3XOutputWriter, TWriter>(), false);
  Ptr<IQ3XCommFramework> gatewayFramework(gateway.Client->framework);
  // The remote has to be published first: the participant's proxy below is made from the address
  // of this server object, which is also used further down to pose as the recorder's site.
  Ptr<IQ3XInterfaceProxyCommServer> published = gatewayFramework->GetProxyServerFactory()->CreateProxyServer(
      IInterfacePtr(Ptr<IQ3XGatewayRemote>(remote)), IQ3XGatewayRemote::IID, TQ3XCommAddress());
  Ptr<IQ3XCommFramework> participantFramework(participant.Client->framework);
  const Ptr<IQ3XGatewayRemote> proxy =
      As<IQ3XGatewayRemote>(participantFramework->GetProxyClientFactory()->CreateProxyClient(
          IQ3XGatewayRemote::IID, published->GetCommAddress(), mpHigh));
  Helper->SetRecGatewayRemote(proxy);
  // The registration travels through the meeting, so it arrives some time after the call. A report
  // sent before that would find no callback to go to.
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return remote->CallbackCount() == 1; }));
  View->Calls.clear();
  remote->RecordStateReceived(csRecording);
  ASSERT_TRUE(WaitFor("state csRecording"));
  EXPECT_EQ(View->OffMain, 0);
  // A framework call from another site does not speak for the recorder.
  const auto* target = static_cast<const IQ3XRemotableObject*>(&Impl());
  {
    TLogCapture log;
    // The scope makes the direct call below look like a framework call to this object from the
    // given address. Both scopes pass the same 7, so the site is what separates the dropped report
    // from the accepted one.
    TQ3XRemoteCallScope scope(target, MakeCommAddress(participant.Site() + 1, 7));
    Impl().RecordStateReceived(csStopped);
    bool dropped = false;
    for (const std::string& t : log->Texts()) dropped |= t.ends_with("dropped: not the recorder's");
    EXPECT_TRUE(dropped);
  }
  {
    TQ3XRemoteCallScope scope(target, MakeCommAddress(published->GetCommAddress().SiteId(), 7));
    Impl().RecordStateReceived(csReady);
  }
  ASSERT_TRUE(WaitFor("state csReady"));
  EXPECT_EQ(std::count(View->Calls.begin(), View->Calls.end(), "state csStopped"), 0);
  // The sites and frameworks are locals and are gone before TearDown runs, so the recorder is
  // removed here, while the unregistering can still cross the meeting and be waited for.
  Helper->SetRecGatewayRemote(nullptr);
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return remote->CallbackCount() == 0; }));
}

}  // namespace
}  // namespace q3x::record_meeting_helper_test
