#include <gtest/gtest.h>

#include <thread>

#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Communicator/Q3XClientCommunicator.h"
#include "Communicator/Q3XCommunicatorTestSupport.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Network/Qos/Q3XCPUManager.h"
#include "Packages/Network/Qos/Q3XCPUUsageManager.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Support/Q3XPipedChild.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace {

using meetingserver::TLoginEntry;
using meetingserver::TMeetingServer;
using meetingserver::TMeetingServerTcpFrontEnd;
using test::TClientFrameworkFactory;
using test::TQoSDouble;

struct TCountingProxyCache : TInterfacedObject, IQ3XProxySettingsCache {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache)
  void Clear() override { ++Cleared; }
  void Add(const std::string&, const Ptr<IQ3XProxySettings>&) override {}
  void Remove(const std::string&) override {}
  std::atomic<int> Cleared{0};
};

// One communicator over nlTCP with recording handlers; the fixture serves
// it on 127.0.0.2:80, the transport's default port. Its QoS managers are
// doubles, or with ADoubleQoS false the communicator's own.
struct TCommunicatorRig {
  explicit TCommunicatorRig(std::shared_ptr<TMeetingServer> AServer, bool ADoubleQoS = true)
      : Server(std::move(AServer)) {
    InitializeTCPNetworkClientUnit();
    Context->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(Cache));
    TQ3XQoSManagerCreator qos;
    if (ADoubleQoS)
      qos = [this](const Ptr<IQ3XCommEndPointFactory>& AEndPoints, bool AServerSide,
                   const std::string& ALogin) {
        EXPECT_TRUE(AEndPoints);
        EXPECT_FALSE(AServerSide);
        QoSLogin = ALogin;
        Qos = Make<TQoSDouble>();
        Qos->OnReceive = QosReceiveHook;
        return Ptr<IQ3XNetworkMonitor>(Qos);
      };
    Communicator = CreateClientCommunicator(
        Ptr<IQ3XApplicationContext>(Context), nlTCP,
        MakeAs<IQ3XCommFrameworkFactory, TClientFrameworkFactory>(Ptr<IQ3XApplicationContext>(Context)),
        std::move(qos));
    Communicator->SetOnConnected([this](TObject*) { Note("Connected"); });
    Communicator->SetOnConnectRejected([this](int32_t ACode) { Note("Rejected " + std::to_string(ACode)); });
    Communicator->SetOnDisconnected(
        [this](const std::string& AReason) { Note("Disconnected '" + AReason + "'"); });
    Communicator->SetOnConnectionError([this](TObject*) { Note("ConnectionError"); });
  }
  ~TCommunicatorRig() { Finalize(); }

  void Connect(const std::string& ALogin, const std::string& APassword,
               const std::string& AAddress = "127.0.0.2", const std::string& AMeetingId = "abc@127.0.0.2") {
    TQ3XServer server;
    server.SetAddress(AAddress);
    server.SetTCPPort(80);
    server.SetLogin(ALogin);
    server.SetPassword(APassword);
    Communicator->Connect("Ann Lee", server, AMeetingId, false);
  }
  void Finalize() {
    if (Communicator) FinalizeIntf(Communicator);
  }
  void Note(std::string AEvent) {
    EXPECT_TRUE(IsMainThread()) << AEvent;
    Events.push_back(std::move(AEvent));
  }
  bool WaitFor(size_t ACount) {
    return WaitPumping([&] { return Events.size() >= ACount; }, 20000);
  }
  std::string NetworkLayer() {
    Ptr<IQ3XString> name;
    if (!Supports<IQ3XString>(Context->GetContextObjectIntf(cCtxNetworkLayer), name)) return {};
    return name->GetValue();
  }

  std::shared_ptr<TMeetingServer> Server;
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<TCountingProxyCache> Cache = Make<TCountingProxyCache>();
  Ptr<TQoSDouble> Qos;
  // Given to each QoS double made (see TQoSDouble::OnReceive).
  std::function<void(TQoSDouble&)> QosReceiveHook;
  std::string QoSLogin;
  Ptr<IQ3XClientCommunicator> Communicator;
  std::vector<std::string> Events;
};

struct ClientCommunicator : ::testing::Test {
  std::shared_ptr<TMeetingServer> Server = std::make_shared<TMeetingServer>();
  std::unique_ptr<TMeetingServerTcpFrontEnd> FrontEnd;
  void SetUp() override {
    // Port 80 of 127.0.0.2 may still be held by an earlier test's socket.
    for (int attempt = 0; attempt < 50 && !FrontEnd; ++attempt) {
      try {
        FrontEnd = std::make_unique<TMeetingServerTcpFrontEnd>(Server, "127.0.0.2", 80);
      } catch (const std::exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    ASSERT_TRUE(FrontEnd) << "127.0.0.2:80 cannot be bound";
  }
};

TEST_F(ClientCommunicator, LogsInOverTcpAndReportsTheEnd) {
  test::TLogCapture log;
  Server->SetNextSessionId(12);
  Server->SetLogin("alice", TLoginEntry{"pw"});
  TCommunicatorRig rig(Server);
  rig.Connect("alice", "pw");
  // Connect returned before anything was reported.
  EXPECT_TRUE(rig.Events.empty());
  EXPECT_EQ(rig.Cache->Cleared, 1);
  ASSERT_TRUE(rig.WaitFor(1));
  EXPECT_EQ(rig.Events, std::vector<std::string>{"Connected"});

  const auto queries = FrontEnd->Queries();
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_TRUE(queries[0].starts_with("?meetingid=abc@127.0.0.2&nickname=Ann%20Lee&login=alice&osversion="))
      << queries[0];
  EXPECT_TRUE(queries[0].ends_with("&transportlayer=TCP")) << queries[0];

  // Site 12 everywhere; the shared objects are published.
  EXPECT_EQ(rig.Context->LocalSessionID(), 12);
  EXPECT_EQ(rig.Qos->Id, 12);
  EXPECT_EQ(rig.QoSLogin, "alice");
  EXPECT_GE(rig.Qos->Received, 1);
  EXPECT_GE(rig.Qos->Pushed, 1);
  EXPECT_TRUE(rig.Context->GetContextObjectIntf(cCtxCommFrameWork));
  EXPECT_TRUE(rig.Context->GetContextObjectIntf(cCtxQoSManager));
  EXPECT_EQ(rig.NetworkLayer(), "TCP");
  const auto texts = log->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "[CONNECT]\nMeeting UID: abc\nServer:      127.0.0.2"),
            texts.end());

  // Connect while connected only logs and clears the cache again.
  rig.Connect("alice", "pw");
  EXPECT_EQ(rig.Cache->Cleared, 2);
  EXPECT_EQ(FrontEnd->Queries().size(), 1u);

  // The server closing the connection unasked: "DisconnectionUnwanted", once.
  ASSERT_TRUE(Server->CloseSite(12));
  ASSERT_TRUE(rig.WaitFor(2));
  EXPECT_EQ(rig.Events[1], "Disconnected 'DisconnectionUnwanted'");

  rig.Finalize();
  for (const char* name : {cCtxCommFrameWork, cCtxQoSManager, cCtxNetworkLayer})
    EXPECT_FALSE(rig.Context->GetContextObjectIntf(name)) << name;
  EXPECT_TRUE(rig.Qos->Finalized);
  RunMainContextUntilIdle();
  EXPECT_EQ(rig.Events.size(), 2u);
}

// The communicator's own objects: its CPU manager and CPU usage manager from
// construction to destruction, and without a creator of the owner's a QoS
// manager of its own factory for the attempt.
TEST_F(ClientCommunicator, ItsCPUManagersLiveWithItAndItMakesItsOwnQoSManager) {
  Server->SetNextSessionId(12);
  Server->SetLogin("alice", TLoginEntry{"pw"});
  auto rig = std::make_unique<TCommunicatorRig>(Server, false);
  const Ptr<TQ3XApplicationContext> context = rig->Context;
  EXPECT_TRUE(Query<IQ3XCPUManager>(context->GetContextObjectIntf(cCtxCPUManager)));
  EXPECT_TRUE(Query<IQ3XCPUUsageManager>(context->GetContextObjectIntf(cCtxCPUUsageManager)));
  rig->Connect("alice", "pw");
  ASSERT_TRUE(rig->WaitFor(1));
  EXPECT_EQ(rig->Events, std::vector<std::string>{"Connected"});
  EXPECT_TRUE(Query<IQ3XNetworkMonitor>(context->GetContextObjectIntf(cCtxQoSManager)));
  rig.reset();
  for (const char* name : {cCtxCPUManager, cCtxCPUUsageManager, cCtxQoSManager, cCtxCommFrameWork})
    EXPECT_FALSE(context->GetContextObjectIntf(name)) << name;
}

TEST_F(ClientCommunicator, AfterDisconnectTheEndIsExpected) {
  test::TLogCapture log;
  Server->SetNextSessionId(7);
  TCommunicatorRig rig(Server);
  rig.Connect("bob", "x", "127.0.0.2", "m9@other.example");
  ASSERT_TRUE(rig.WaitFor(1));
  // The server part differs from the address connected to: a relay.
  const auto texts = log->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "[CONNECT]\nMeeting UID: m9\nServer:      other.example\nRelay:       127.0.0.2"),
            texts.end());
  rig.Communicator->Disconnect();
  // The server ends the session it was told of.
  ASSERT_TRUE(WaitPumping([&] { return Server->Sites().empty() || Server->CloseSite(7); }, 20000));
  ASSERT_TRUE(rig.WaitFor(2));
  EXPECT_EQ(rig.Events, (std::vector<std::string>{"Connected", "Disconnected ''"}));
}

TEST_F(ClientCommunicator, RefusedLoginsGiveTheirCodes) {
  struct TCase {
    const char* Password;
    uint8_t Code;
    const char* Expected;
  };
  const TCase cases[] = {
      {"wrong", 0, "Rejected 2"},  // the fixture refuses a wrong password as invalid
      {"pw", uint8_t(TQ3XAuthErrCode::aecAlreadyConnected), "Rejected 8"},
      {"pw", uint8_t(TQ3XAuthErrCode::aecServerUnreachable), "Rejected 6"},
      {"pw", uint8_t(TQ3XAuthErrCode::aecUnknownError), "Rejected 0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    Server->SetLogin("carol", TLoginEntry{"pw", c.Code});
    TCommunicatorRig rig(Server);
    rig.Connect("carol", c.Password);
    ASSERT_TRUE(rig.WaitFor(1));
    EXPECT_EQ(rig.Events, std::vector<std::string>{c.Expected});
  }
}

TEST_F(ClientCommunicator, FirstPacketThatIsNoNumberIsSkipped) {
  test::TLogCapture log;
  Server->SetNonNumberFirst(true);
  Server->SetNextSessionId(21);
  TCommunicatorRig rig(Server);
  rig.Connect("dave", "pw");
  ASSERT_TRUE(rig.WaitFor(1));
  EXPECT_EQ(rig.Events, std::vector<std::string>{"Connected"});
  EXPECT_EQ(rig.Qos->Id, 21);
  const auto texts = log->Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "the first packet is not a sessionid"), 1);
}

TEST_F(ClientCommunicator, TransportFailuresReachTheOwner) {
  // A closed port: the rejection (code 0) comes after Connect returned.
  FrontEnd.reset();
  {
    TCommunicatorRig rig(Server);
    rig.Connect("erin", "pw");
    EXPECT_TRUE(rig.Events.empty());
    ASSERT_TRUE(rig.WaitFor(1));
    EXPECT_EQ(rig.Events, std::vector<std::string>{"Rejected 0"});
    EXPECT_FALSE(rig.Context->GetContextObjectIntf(cCtxCommFrameWork));
  }
  // Logins over a layer without encryption forbidden: refused before a
  // byte leaves, with the fixed text.
  FrontEnd = std::make_unique<TMeetingServerTcpFrontEnd>(Server, "127.0.0.2", 80);
  TCommunicatorRig rig(Server);
  auto ini = Make<TQ3XIniConfig>("/nonexistent/config.ini", "/nonexistent/master.ini");
  ini->Network()->AllowUnencryptedLogin = false;
  rig.Context->AddContextObject(cCtxIniConfig, IInterfacePtr(ini));
  test::TLogCapture log;
  rig.Connect("erin", "pw");
  ASSERT_TRUE(rig.WaitFor(1));
  EXPECT_EQ(rig.Events, std::vector<std::string>{"Rejected 0"});
  EXPECT_TRUE(FrontEnd->Queries().empty());
  EXPECT_TRUE(Server->Sites().empty());
  bool logged = false;
  for (const std::string& t : log->Texts())
    logged = logged || t.find("network layer without encryption") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(ClientCommunicator, SilentServerIsReportedOncePerAttempt) {
  test::TSimulatedTime sim;
  Server->SetNextSessionId(30);
  TCommunicatorRig rig(Server);
  rig.Connect("fay", "pw");
  ASSERT_TRUE(rig.WaitFor(1));
  // Nothing arrives any more: one report after about 8 s, however long the
  // silence lasts.
  sim->Advance(6500);
  RunMainContextUntilIdle();
  EXPECT_EQ(rig.Events.size(), 1u);
  sim->Advance(2000);
  ASSERT_TRUE(rig.WaitFor(2));
  EXPECT_EQ(rig.Events[1], "Disconnected 'DisconnectionUnwanted'");
  sim->Advance(10000);
  RunMainContextUntilIdle();
  EXPECT_EQ(rig.Events.size(), 2u);
}

TEST_F(ClientCommunicator, TeardownDuringConnectAndWhileBlocksArrive) {
  // During the connection attempt.
  {
    TCommunicatorRig rig(Server);
    rig.Connect("gus", "pw");
    rig.Finalize();
    RunMainContextUntilIdle();
    EXPECT_TRUE(rig.Events.empty());
  }
  // While the server sends: the session id and the login answer race the
  // teardown on the receiving thread, which starts the session (the login
  // asked of the framework) as the id comes. The teardown comes at a sweep
  // of moments over the few milliseconds in which both arrive.
  for (int round = 0; round < 40; ++round) {
    TCommunicatorRig rig(Server);
    rig.Connect("gus", "pw");
    std::this_thread::sleep_for(std::chrono::microseconds(round * 150));
    rig.Finalize();
    const size_t seen = rig.Events.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    RunMainContextUntilIdle();
    EXPECT_EQ(rig.Events.size(), seen);
  }
}

// A teardown while the receiving thread handles a packet (here held in the
// QoS manager's hands for a while) finalizes the attempt's objects only once
// that packet is handled: the session it starts as the id comes uses them.
TEST_F(ClientCommunicator, TeardownWaitsForThePacketInHand) {
  TCommunicatorRig rig(Server);
  std::atomic<bool> inHand{false}, tearing{false}, handled{false}, finalizedInHand{false};
  rig.QosReceiveHook = [&](TQoSDouble& AQos) {
    if (inHand.exchange(true)) return;
    for (int i = 0; i < 5000 && !tearing; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A teardown that did not wait has finalized the manager by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    finalizedInHand = AQos.Finalized.load();
    handled = true;
  };
  rig.Connect("gus", "pw");
  ASSERT_TRUE(WaitPumping([&] { return inHand.load(); }, 20000));
  tearing = true;
  rig.Finalize();
  ASSERT_TRUE(WaitPumping([&] { return handled.load(); }, 20000));
  EXPECT_FALSE(finalizedInHand);
  EXPECT_TRUE(rig.Qos->Finalized);
  RunMainContextUntilIdle();
  EXPECT_TRUE(rig.Events.empty());
}

TEST(ClientCommunicatorProgram, TwoClientStacksMeetThroughTheMeetingServerProgram) {
  test::TPipedChild child;
  ASSERT_TRUE(child.Start({VEXLO_MEETINGD, "--tcp", "127.0.0.5:80", "--login", "alice:pw", "--login",
                           "bob:pw", "--first-session", "40"},
                          {}, true));
  ASSERT_TRUE(child.WaitForOutput("ready tcp 127.0.0.5:80\n", 20000)) << child.ErrText;
  TCommunicatorRig alice(nullptr), bob(nullptr);
  alice.Connect("alice", "pw", "127.0.0.5", "room@127.0.0.5");
  bob.Connect("bob", "pw", "127.0.0.5", "room@127.0.0.5");
  ASSERT_TRUE(WaitPumping([&] { return !alice.Events.empty() && !bob.Events.empty(); }, 20000));
  EXPECT_EQ(alice.Events, std::vector<std::string>{"Connected"});
  EXPECT_EQ(bob.Events, std::vector<std::string>{"Connected"});
  EXPECT_NE(alice.Qos->Id, bob.Qos->Id);
  EXPECT_GE(std::min(alice.Qos->Id.load(), bob.Qos->Id.load()), 40);
  const size_t before = child.OutText.size();
  ASSERT_TRUE(child.WriteLine("sites"));
  ASSERT_TRUE(child.WaitForOutput("end\n", 20000));
  const std::string sites = child.OutText.substr(before);
  EXPECT_NE(sites.find(std::to_string(alice.Qos->Id)), std::string::npos) << sites;
  EXPECT_NE(sites.find(std::to_string(bob.Qos->Id)), std::string::npos) << sites;
  // The server closing one of them tells only that one.
  ASSERT_TRUE(child.WriteLine("close " + std::to_string(bob.Qos->Id)));
  ASSERT_TRUE(bob.WaitFor(2));
  EXPECT_EQ(bob.Events[1], "Disconnected 'DisconnectionUnwanted'");
  EXPECT_EQ(alice.Events.size(), 1u);
}

}  // namespace
}  // namespace q3x
