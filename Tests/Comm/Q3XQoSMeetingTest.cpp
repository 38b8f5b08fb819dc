// The QoS manager of a client stack logged in to the loopback meeting
// server, built by the factory, on the simulated clock: the exchange with
// the server's QoS exchanger, congestion when the server reports half of
// what arrived, the server falling silent, and records from strangers.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/QoS/Impl/Q3XQosFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/QoS/Impl/Q3XQosSceneImpl.h"
#include "Comm/Q3XMeetingClientHarness.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Network/Qos/Q3XQoSScoreEvaluator.h"
#include "Packages/Network/Qos/Q3XQoSTestSupport.h"
#include "Packages/Network/Qos/impl/Q3XQoSManagerFactoryImpl.h"
#include "Packages/Network/Qos/impl/Q3XQoSManagerImpl.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XNoUINotifications.h"
#include "Support/Q3XPanelSceneTest.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"

namespace q3x::qos_meeting_test {

using meetingserver::TMeetingServer;
using test::TQoSRecorder;

// The harness's client, telling its QoS manager of what it receives as the
// communicator does, and counting the server's QoS records.
struct TQoSClient : test::TMeetingClient {
  using TMeetingClient::TMeetingClient;
  void Receive(const TQ3XByteArray& AData) override {
    if (Site.load() > 0 && monitor) monitor->HandleReceiveMsg(AData);
    if (Site.load() > 0 && AData && !AData->empty() && (*AData)[0] == 'I') ++qosRecords;
    TMeetingClient::Receive(AData);
  }
  Ptr<IQ3XNetworkMonitor> monitor;
  std::atomic<int64_t> qosRecords{0};
};

class TNoReceiver : public TInterfacedObject, public IQ3XCommReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommReceiver)
  void Receive(const Ptr<IQ3XCommReceivedMsg>&) override {}
};

struct QoSMeeting : ::testing::Test {
  test::TSimulatedTime sim;
  test::TLogCapture log;
  std::shared_ptr<TMeetingServer> server = std::make_shared<TMeetingServer>();
  Ptr<TQ3XQoSManagerFactory> factory = Make<TQ3XQoSManagerFactory>();
  std::vector<Ptr<TQoSClient>> clients;
  Ptr<TQoSClient> client;
  Ptr<IQ3XNetworkMonitor> qos;
  Ptr<TQoSRecorder> recorder = Make<TQoSRecorder>();
  Ptr<IQ3XCommPrioritizedMsgSender> traffic;

  Ptr<TQoSClient> LoggedIn(int32_t ASite) {
    server->SetNextSessionId(ASite);
    auto c = Make<TQoSClient>(server, "abc@h");
    clients.push_back(c);
    EXPECT_TRUE(c->LogIn()) << "site " << ASite;
    return c;
  }
  void SetUp() override {
    server->SetNextSessionId(12);
    client = Make<TQoSClient>(server, "abc@h");
    clients.push_back(client);
    qos = factory->CreateQoSManager(client->framework->GetCommEndPointFactory(), false, "al");
    client->network->SetNetworkMonitor(qos);
    client->monitor = qos;
    ASSERT_NE(dynamic_cast<TQ3XQoSManager*>(qos.get()), nullptr);
    ASSERT_GE(dynamic_cast<TQ3XQoSManager*>(qos.get())->RemoteRecordsTaken(), 0)
        << "the exchanger of the factory";
    As<IQ3XQoSAwareList>(qos)->Add(recorder);
    ASSERT_TRUE(client->LogIn());
    // The communicator's session start.
    qos->SetID(client->Site);
    traffic =
        As<IQ3XCommPrioritizedMsgSender>(client->framework->GetCommEndPointFactory()->CreateCommEndPointEx(
            MakeAs<IQ3XCommReceiver, TNoReceiver>(), rtInThread, MakeCommAddress(12, 5000), mpHigh));
  }
  void TearDown() override {
    if (!Query<IQ3XIsFinalized>(qos)->IsFinalized()) As<IQ3XFinalizable>(qos)->Finalize();
    if (const auto f = Query<IQ3XFinalizable>(traffic)) f->Finalize();
    for (auto& c : clients) c->Stop();
  }
  // One QoS period. With traffic the client first sends 300 bytes at high
  // priority, enough for the upload to be judged. The server's records
  // reach the client on the fixture's own threads and its exchanger on the
  // framework's receiving thread: waits until the exchanger has handed them
  // on, or it would judge them late while the clock runs on.
  void Tick(bool ATraffic = true) {
    if (ATraffic)
      traffic->SendPrioritizedMsg(MakeCommAddress(0, 5000), TQ3XCommMsg(RawByteString(std::string(300, 'x'))),
                                  mpHigh, false);
    sim->Advance(100);
    nowMs += 100;
    const int64_t reports = server->QoSReports();
    if (reports > lastReports) {
      lastReports = reports;
      lastReportMs = nowMs;
    }
    auto* manager = dynamic_cast<TQ3XQoSManager*>(qos.get());
    EXPECT_TRUE(WaitPumping(
        [&] {
          return client->qosRecords.load() >= reports &&
                 (!manager || manager->RemoteRecordsTaken() >= reports);
        },
        10000));
  }
  int64_t nowMs = 0, lastReports = 0, lastReportMs = 0;
  // Ticks until ADone holds, at most AMax times; the ticks it took, or -1.
  int TickUntil(const std::function<bool(const TQoSRecorder::TResult&)>& ADone, int AMax,
                bool ATraffic = true) {
    for (int i = 1; i <= AMax; ++i) {
      Tick(ATraffic);
      if (ADone(recorder->Last())) return i;
    }
    return -1;
  }
  // The blocks of the client's exchanger the server read from index AFrom.
  std::vector<std::string> NewExchangerBlocks(size_t AFrom) {
    const auto all = server->Blocks();
    std::vector<std::string> out;
    for (size_t i = AFrom; i < all.size(); ++i)
      if (all[i].find(" 12.1012 > ") != std::string::npos) out.push_back(all[i]);
    return out;
  }
  bool Logged(const std::string& APrefix) {
    for (const std::string& t : log->Texts())
      if (t.starts_with(APrefix)) return true;
    return false;
  }
};

TEST_F(QoSMeeting, EveryTickTheRecordThenTheProbeAndTheListenersTold) {
  const size_t before = recorder->Count(), blocks = server->Blocks().size();
  Tick(false);
  EXPECT_EQ(recorder->Count(), before + 1);
  const auto sent = NewExchangerBlocks(blocks);
  ASSERT_EQ(sent.size(), 2u);
  // "<site> <kind> <seq> <src> > <dests> <hex>"
  EXPECT_TRUE(sent[0].starts_with("12 I ")) << sent[0];
  EXPECT_NE(sent[0].find(" 12.1012 > 0.1012 "), std::string::npos) << sent[0];
  EXPECT_EQ(sent[0].size() - sent[0].rfind(' ') - 1, 42u) << "21 bytes";
  EXPECT_TRUE(sent[1].starts_with("12 r ")) << sent[1];
  EXPECT_TRUE(sent[1].ends_with(" 12.1012 > 0.1012 50")) << sent[1];
  for (int i = 0; i < 9; ++i) Tick(false);
  EXPECT_EQ(recorder->Count(), before + 10) << "one result per 100 ms";
  EXPECT_EQ(recorder->Last().Up, TQ3XNetworkFlowAnalysis::Create(1717986917, nsOptimal));
  // The server's verdict on its own sending comes back on the fixture's
  // threads: on a busy machine a tick or two after its record.
  const auto verdict = TQ3XNetworkFlowAnalysis::Create(meetingserver::cQoSServerUploadMax, nsOptimal);
  EXPECT_GE(TickUntil([&](const TQoSRecorder::TResult& R) { return R.Down == verdict; }, 20, false), 0)
      << "the server's verdict on its own sending";
  const meetingserver::TWire heard = server->QoSHeard(12);
  ASSERT_EQ(heard.size(), 21u);
  const auto record = TQ3XUpDownNetworkFlowsInfo::ReadFrom(heard.data());
  EXPECT_EQ(record.Upload, TQ3XNetworkFlowAnalysis::Create(1717986917, nsOptimal));
  EXPECT_GT(record.DownloadHigh.SequenceNumber, 0u) << "the server's records arrived";
  EXPECT_GT(record.DownloadHigh.Bandwidth, 0);
}

TEST_F(QoSMeeting, HalfOfWhatWasSentIsACongestionThenTheMaximumGrowsBack) {
  for (int i = 0; i < 30; ++i) Tick();
  EXPECT_EQ(recorder->Last().Up.State, nsOptimal) << "the server receives all";
  server->SetQoSFraction(0.5);
  ASSERT_GT(TickUntil([](const auto& r) { return r.Up.State == nsBad; }, 30), 0);
  const auto congested = recorder->Last();
  // What arrived at the server, halved, times 0.8: about 0.4 of what the
  // client sends.
  EXPECT_GT(congested.Up.Max, uint32_t(0.3 * congested.CurrentUp));
  EXPECT_LT(congested.Up.Max, uint32_t(0.5 * congested.CurrentUp));
  server->SetQoSFraction(1);
  ASSERT_GT(TickUntil([](const auto& r) { return r.Up.State != nsBad; }, 40), 0);
  const uint32_t recovering = recorder->Last().Up.Max;
  for (int i = 0; i < 30; ++i) Tick();
  EXPECT_EQ(recorder->Last().Up.State, nsOptimal);
  EXPECT_GT(recorder->Last().Up.Max, recovering) << "grows back";
  EXPECT_LT(recorder->Last().Up.Max, 1717986917u);
}

TEST_F(QoSMeeting, AServerSilentPast800MsMakesTheDownloadBad) {
  for (int i = 0; i < 10; ++i) Tick(false);
  server->SetQoSSilent(true);
  while (nowMs + 100 - lastReportMs <= 800) {
    Tick(false);
    ASSERT_NE(recorder->Last().Down.State, nsBad) << nowMs - lastReportMs << " ms after the last record";
  }
  // The first tick past 800 ms (or the next, should the last record have
  // reached the exchanger a tick late).
  ASSERT_GT(TickUntil([](const auto& r) { return r.Down.State == nsBad; }, 2, false), 0);
  const auto late = recorder->Last();
  EXPECT_EQ(late.Down.Max, uint32_t(late.CurrentDown)) << "capped at the client's last sent download";
  EXPECT_EQ(late.Up.State, nsOptimal) << "the upload verdict stays";
  server->SetQoSSilent(false);
  ASSERT_GT(TickUntil([](const auto& r) { return r.Down.State != nsBad; }, 12, false), 0);
}

TEST_F(QoSMeeting, ARecordFromAnotherParticipantIsDropped) {
  Ptr<TQoSClient> intruder = LoggedIn(3);
  // An end point at the same object number on its own site, sending a
  // record claiming a message the client never sent and a bad network.
  auto forged =
      As<IQ3XCommPrioritizedMsgSender>(intruder->framework->GetCommEndPointFactory()->CreateCommEndPointEx(
          MakeAs<IQ3XCommReceiver, TNoReceiver>(), rtInThread, MakeCommAddress(3, 1012), mpHigh));
  TQ3XUpDownNetworkFlowsInfo lie;
  lie.DownloadHigh = {1, 0xFFFFFFF0u};
  lie.Upload = {1, nsBad};
  std::string bytes(21, '\0');
  lie.WriteTo(reinterpret_cast<uint8_t*>(bytes.data()));
  forged->SendPrioritizedMsg(MakeCommAddress(12, 1012), TQ3XCommMsg(RawByteString(bytes)), mpHigh, false);
  EXPECT_TRUE(WaitPumping([&] { return Logged("[ASSERT] sid 3.1012<>0 "); }, 20000));
  for (int i = 0; i < 3; ++i) Tick(false);
  EXPECT_FALSE(Logged("Exception during analyse network of QoS")) << "the lie never reached the manager";
  EXPECT_EQ(recorder->Last().Down.State, nsOptimal);
  As<IQ3XFinalizable>(forged)->Finalize();
}

TEST_F(QoSMeeting, TheFactoryListsTheBandwidthManagerAndTheEvaluatorFirstAndAFinalizedManagerIsDeaf) {
  const Ptr<IQ3XInterfaceList> list = As<IQ3XInterfaceList>(As<IQ3XQoSAwareList>(qos));
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_TRUE(Supports<IQ3XBandwidthManager>(list->Get(0)));
  EXPECT_TRUE(SameObject(list->Get(0), As<IQ3XBandwidthManager>(qos)));
  EXPECT_NE(dynamic_cast<TQ3XQoSScoreEvaluator*>(list->Get(1).get()), nullptr);
  EXPECT_TRUE(SameObject(list->Get(2), Ptr<IQ3XQoSAware>(recorder)));

  // A second connection attempt on the same clock: a manager of its own.
  const Ptr<IQ3XNetworkMonitor> second =
      factory->CreateQoSManager(client->framework->GetCommEndPointFactory(), false, "al");
  EXPECT_FALSE(SameObject(second, qos));

  Tick(false);
  As<IQ3XFinalizable>(qos)->Finalize();
  const size_t results = recorder->Count(), blocks = server->Blocks().size();
  for (int i = 0; i < 5; ++i) sim->Advance(100);
  EXPECT_EQ(recorder->Count(), results);
  EXPECT_TRUE(NewExchangerBlocks(blocks).empty());
  As<IQ3XFinalizable>(second)->Finalize();
}

// The network quality panel over this client's QoS manager: the server's
// answers reach its gauges on the main thread, and its silence turns the
// download's state word bad.
struct QoSMeetingPanel : QoSMeeting {
  struct TPanelTexts : test::TPanelSceneTest {
    void TestBody() override {}
    using test::TPanelSceneTest::SetUp;
    using test::TPanelSceneTest::TearDown;
  } texts;
  void SetUp() override {
    texts.SetUp();
    QoSMeeting::SetUp();
  }
  void TearDown() override {
    QoSMeeting::TearDown();
    texts.TearDown();
  }
};

TEST_F(QoSMeetingPanel, ThePanelShowsTheServersAnswersAndItsSilenceAsBad) {
  auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  context->AddContextObject(cCtxQoSManager, IInterfacePtr(qos));
  context->AddContextObject(cCtxCPUManager, MakeAs<IQ3XCPUManager, TQ3XCPUManager>([] { return 20; }));
  context->AddContextObject(cCtxCPUUsageManager, MakeAs<IQ3XCPUUsageManager, TQ3XCPUUsageManager>());
  auto factory =
      Make<TQ3XQosSceneFactory>(Ptr<IQ3XUINotificationManager>(Make<test::TNoUINotifications>()), context);
  auto stage = Make<test::TTestStageController>();
  Ptr<IQ3XSceneController> scene = factory->CreateScene(nullptr, Ptr<IQ3XStageController>(stage));
  ASSERT_NE(scene, nullptr);
  auto* view = dynamic_cast<TQ3XQosFmxSceneView*>(Query<IQ3XFmxSceneView>(scene->GetSceneView()).get());
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 10; ++i) Tick();
  ProcessMainThreadQueue();
  EXPECT_TRUE(view->Download.Gauge->ValueLabel->text().ends_with(" KB/s"))
      << view->Download.Gauge->ValueLabel->text();
  EXPECT_NE(view->Download.StateLabel->text(), "Bad");
  server->SetQoSSilent(true);
  ASSERT_GT(TickUntil([](const auto& r) { return r.Down.State == nsBad; }, 20, false), 0);
  ProcessMainThreadQueue();
  EXPECT_EQ(view->Download.StateLabel->text(), "Bad");
  FinalizeIntf(scene);
  scene.reset();
  ProcessMainThreadQueue();
}

}  // namespace q3x::qos_meeting_test
