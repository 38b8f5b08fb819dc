// The automatic network client: its rules over two scripted inner clients,
// then the real fallback from QUIC to the HTTP tunnel on loopback addresses
// (127.0.0.23 and .24 with UDP 443 closed, the tunnel front end on TCP 443;
// .25 through squid with Digest; .28 and .29 served by vexlo_meetingd).
#include <gtest/gtest.h>

#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Communicator/Q3XClientCommunicator.h"
#include "Communicator/Q3XCommunicatorTestSupport.h"
#include "Fixtures/MeetingServer/Q3XMeetingServer.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTunnelFrontEnd.h"
#include "Packages/Network/Core/Client/Q3XAutoNetworkClient.h"
#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Network/HTTP1/Q3XHTTP1NetworkClient.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Network/Quic/Q3XQuicNetworkClient.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XNetworkClientRecorder.h"
#include "Support/Q3XPipedChild.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace {

// An inner client that notes what it is asked and lets the test report
// its events.
class TScriptedClient final : public TInterfacedObject, public IQ3XNetworkClient, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClient, IQ3XFinalizable)
  explicit TScriptedClient(std::string AName) : FName(std::move(AName)) {}
  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>&) override { Calls.push_back("proxy"); }
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>&) override { Calls.push_back("monitor"); }
  void Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
               const Ptr<IQ3XNetworkClientCallback>& ACallback) override {
    Calls.push_back("connect " + AAddress + (AParams ? " params" : ""));
    Callback = ACallback;
  }
  void Disconnect() override { Calls.push_back("disconnect"); }
  void Send(const TQ3XByteArray&) override { Calls.push_back("send"); }
  void Send(const TQ3XByteArray&, bool, TQ3XMsgPriority) override { Calls.push_back("send"); }
  void Send(const TQ3XByteArray&, int64_t, bool, TQ3XMsgPriority) override { Calls.push_back("send"); }
  std::string GetNetworkLayerName() override { return FName; }
  void Finalize() override {
    Calls.push_back("finalize");
    Callback = nullptr;
  }
  std::vector<std::string> Calls;
  Ptr<IQ3XNetworkClientCallback> Callback;

 private:
  std::string FName;
};

struct TAutoRig {
  Ptr<TScriptedClient> Quic = Make<TScriptedClient>("Quic");
  Ptr<TScriptedClient> Http1 = Make<TScriptedClient>("Https");
  Ptr<TQ3XAutoNetworkClient> Auto = Make<TQ3XAutoNetworkClient>(Quic, Http1);
  Ptr<test::TRecordingNetworkCallback> Events = Make<test::TRecordingNetworkCallback>();
  Ptr<IQ3XProperties> Params = MakeAs<IQ3XProperties, TQ3XProperties>();
  ~TAutoRig() { Auto->Finalize(); }
  void SendAll() {
    auto data = std::make_shared<TBytes>(TBytes{1, 2});
    Auto->Send(data);
    Auto->Send(data, true, mpHigh);
    Auto->Send(data, 7, false, mpNormal);
  }
};

TEST(AutoNetworkClient, QuicFirstThenOneHttp1Attempt) {
  EXPECT_THROW(Make<TQ3XAutoNetworkClient>(nullptr, Make<TScriptedClient>("Https")), EAbort);
  EXPECT_THROW(Make<TQ3XAutoNetworkClient>(Make<TScriptedClient>("Quic"), nullptr), EAbort);

  // Before any Connected nothing reaches an inner client, and the layer has
  // no name.
  TAutoRig rig;
  rig.Auto->SetNetworkMonitor(nullptr);
  rig.Auto->Connect("10.0.0.1", rig.Params, rig.Events);
  rig.SendAll();
  rig.Auto->Disconnect();
  EXPECT_EQ(rig.Auto->GetNetworkLayerName(), "");
  EXPECT_EQ(rig.Quic->Calls, (std::vector<std::string>{"monitor", "connect 10.0.0.1 params"}));
  EXPECT_EQ(rig.Http1->Calls, (std::vector<std::string>{"monitor"}));

  // QUIC fails: the caller hears nothing, HTTP1 is tried with the same
  // address and parameters; its Connected is the caller's one.
  rig.Quic->Callback->ConnectionFail(ceTimeout, "Timeout");
  EXPECT_EQ(rig.Events->Count(), 0u);
  EXPECT_EQ(rig.Http1->Calls.back(), "connect 10.0.0.1 params");
  rig.Http1->Callback->Connected();
  EXPECT_EQ(rig.Events->Events(), (std::vector<std::string>{"Connected"}));
  EXPECT_EQ(rig.Auto->GetNetworkLayerName(), "Https");
  rig.SendAll();
  EXPECT_EQ(std::count(rig.Http1->Calls.begin(), rig.Http1->Calls.end(), "send"), 3);
  EXPECT_EQ(std::count(rig.Quic->Calls.begin(), rig.Quic->Calls.end(), "send"), 0);
  rig.Http1->Callback->Receive(std::make_shared<TBytes>(TBytes{9}));
  rig.Http1->Callback->Disconnected();
  EXPECT_EQ(rig.Events->Events(), (std::vector<std::string>{"Connected", "Receive", "Disconnected"}));
}

TEST(AutoNetworkClient, WhatReachesTheCaller) {
  {
    // Both fail: the second failure is the caller's, with HTTP1's reason.
    TAutoRig rig;
    rig.Auto->Connect("a", rig.Params, rig.Events);
    rig.Quic->Callback->ConnectionFail(ceRejected, "connection refused");
    rig.Http1->Callback->ConnectionFail(ceRejected, "Connect failed");
    EXPECT_EQ(rig.Events->Events(), (std::vector<std::string>{"ConnectionFail 1 Connect failed"}));
  }
  {
    // QUIC up, then Disconnected: it reaches the caller, no HTTP1 attempt.
    TAutoRig rig;
    rig.Auto->Connect("a", rig.Params, rig.Events);
    rig.Quic->Callback->Connected();
    EXPECT_EQ(rig.Auto->GetNetworkLayerName(), "Quic");
    rig.Quic->Callback->Disconnected();
    EXPECT_EQ(rig.Events->Events(), (std::vector<std::string>{"Connected", "Disconnected"}));
    EXPECT_EQ(rig.Http1->Calls.size(), 0u);
    // A failure of QUIC after it had connected still starts the HTTP1
    // attempt instead of reaching the caller.
    rig.Quic->Callback->ConnectionFail(ceRejected, "later");
    EXPECT_EQ(rig.Http1->Calls, (std::vector<std::string>{"connect a params"}));
    EXPECT_EQ(rig.Events->Count(), 2u);
  }
  {
    // Finalize reaches both inner clients; nothing is reported afterwards.
    TAutoRig rig;
    rig.Auto->Connect("a", rig.Params, rig.Events);
    Ptr<IQ3XNetworkClientCallback> inner = rig.Quic->Callback;
    rig.Auto->Finalize();
    EXPECT_EQ(rig.Quic->Calls.back(), "finalize");
    EXPECT_EQ(rig.Http1->Calls.back(), "finalize");
    inner->Connected();
    EXPECT_EQ(rig.Events->Count(), 0u);
  }
}

// -- the real fallback ----------------------------------------------------------

struct TMonitorDouble : TInterfacedObject, IQ3XNetworkMonitor, IQ3XQoSAwareList {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkMonitor, IQ3XQoSAwareList)
  void HandlePushMsgInQueue(const TQ3XByteArray&) override {}
  void HandleReceiveMsg(const TQ3XByteArray&) override {}
  void SetID(int32_t AId) override { Id = AId; }
  int32_t GetID() override { return Id; }
  std::atomic<int32_t> Id{0};
  void Add(const Ptr<IQ3XQoSAware>&) override {}
  void Remove(const Ptr<IQ3XQoSAware>&) override {}
  void Clear() override {}
  void NotifyAll(const TQ3XNetworkFlowAnalysis&, const TQ3XNetworkFlowAnalysis&, int32_t, int32_t) override {}
};

bool Logged(test::TLogCapture& ALog, const std::string& AText) {
  for (const std::string& t : ALog->Texts())
    if (t.find(AText) != std::string::npos) return true;
  return false;
}

class AutoNetworkClientFallback : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    CA = new test::TTestCA("Vexlo Auto Test");
    Leaf = CA->IssueLeaf("auto", "127.0.0.23",
                         "IP:127.0.0.23,IP:127.0.0.24,IP:127.0.0.25,IP:127.0.0.28,IP:127.0.0.29");
    Chain = test::WriteChainFile(CA->Folder() + "/auto-chain.pem", Leaf, CA->Intermediate());
    CA->StartOcsp();
    QztTLSSetTrustFolder(CA->TrustDir().c_str());
    InitializeQuicNetworkClientUnit();
    InitializeHTTP1NetworkClientUnit();
    InitializeAutoNetworkClientUnit();
  }
  static void TearDownTestSuite() {
    QztTLSSetTrustFolder(nullptr);
    delete CA;
  }
  void SetUp() override { ASSERT_TRUE(CA->Ok()); }

  Ptr<IQ3XNetworkClient> NewAuto() {
    Ptr<IQ3XNetworkClient> client = GetNetworkClientCreator(nlAuto)();
    client->SetNetworkMonitor(Make<TMonitorDouble>());
    return client;
  }
  static Ptr<IQ3XProperties> Params() {
    Ptr<IQ3XProperties> params = MakeAs<IQ3XProperties, TQ3XProperties>();
    params->SetParam(RawByteString("nickname"), TQ3XVariant(std::string("zoe")));
    params->SetParam(RawByteString("login"), TQ3XVariant(std::string("zoe")));
    params->SetParam(RawByteString("meetingid"), TQ3XVariant(std::string("77")));
    params->SetParam(RawByteString("osversion"), TQ3XVariant(std::string("Linux")));
    return params;
  }

  static inline test::TTestCA* CA = nullptr;
  static inline test::TTestCert Leaf;
  static inline std::string Chain;
};

TEST_F(AutoNetworkClientFallback, QuicClosedThenTheTunnel) {
  test::TLogCapture log;
  auto server = std::make_shared<meetingserver::TMeetingServer>();
  meetingserver::TMeetingServerTunnelFrontEnd front(server, "127.0.0.23", 443, Chain, Leaf.KeyFile);
  Ptr<IQ3XNetworkClient> client = NewAuto();
  auto events = Make<test::TRecordingNetworkCallback>();
  client->Connect("127.0.0.23", Params(), events);
  ASSERT_TRUE(events->WaitFor("Connected")) << testing::PrintToString(events->Events());
  ASSERT_TRUE(events->WaitForPackets(1));  // the session id
  EXPECT_TRUE(Logged(log, "quic transport layer connection fail so try with http1 transport layer"));
  EXPECT_TRUE(Logged(log, "connected with http1 transport layer"));
  EXPECT_EQ(client->GetNetworkLayerName(), "Https");
  const auto seen = events->Events();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "Connected"), 1);
  EXPECT_EQ(seen[0], "Connected");
  FinalizeIntf(client);
  front.Stop();

  // Nothing on either port: the caller gets the tunnel's failure.
  Ptr<IQ3XNetworkClient> lonely = NewAuto();
  auto failed = Make<test::TRecordingNetworkCallback>();
  lonely->Connect("127.0.0.24", Params(), failed);
  ASSERT_TRUE(failed->WaitFor("ConnectionFail"));
  const auto fail = failed->Events();
  ASSERT_EQ(fail.size(), 1u);
  EXPECT_EQ(fail[0].rfind("ConnectionFail 1 Connect failed: ", 0), 0u) << fail[0];
  EXPECT_TRUE(Logged(log, "http1 transport layer connection fail"));
  FinalizeIntf(lonely);
}

// The fallback through squid with Digest: both tunnel connections go
// through CONNECT with the proxy account of the cache.
TEST_F(AutoNetworkClientFallback, TheTunnelThroughSquidWithDigest) {
  test::TProxyPeer proxy(test::TProxyPeer::TKind::SquidDigest, "bob", "s3cretPW");
  ASSERT_TRUE(proxy.Ok());
  auto server = std::make_shared<meetingserver::TMeetingServer>();
  meetingserver::TMeetingServerTunnelFrontEnd front(server, "127.0.0.25", 443, Chain, Leaf.KeyFile);
  Ptr<IQ3XProxySettingsCache> cache = CreateProxySettingsCache();
  Ptr<IQ3XProxySettings> settings = CreateProxySettings(nullptr, CreateSecurePasswordStore());
  settings->SetActive(true);
  settings->SetProxy("127.0.0.1");
  settings->SetPort(proxy.Port());
  settings->SetLogin("bob");
  settings->SetPassword(TQ3XSecureString(std::string_view("s3cretPW")));
  cache->Add("https://127.0.0.25/Q3X_http_tunneled_connection/index.html", settings);
  Ptr<IQ3XNetworkClient> client = NewAuto();
  client->SetProxytSettings(cache);
  auto events = Make<test::TRecordingNetworkCallback>();
  client->Connect("127.0.0.25", Params(), events);
  ASSERT_TRUE(events->WaitFor("Connected")) << testing::PrintToString(events->Events()) << proxy.AccessLog();
  ASSERT_TRUE(events->WaitForPackets(1));
  EXPECT_EQ(client->GetNetworkLayerName(), "Https");
  EXPECT_NE(proxy.AccessLog().find("CONNECT 127.0.0.25:443 bob "), std::string::npos) << proxy.AccessLog();
  FinalizeIntf(client);
  front.Stop();
}

struct TNoProxyCache : TInterfacedObject, IQ3XProxySettingsCache {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache)
  void Clear() override {}
  void Add(const std::string&, const Ptr<IQ3XProxySettings>&) override {}
  void Remove(const std::string&) override {}
};

// One client stack over nlAuto: a communicator with recording handlers.
struct TAutoStack {
  TAutoStack() {
    Context->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(Make<TNoProxyCache>()));
    Communicator = CreateClientCommunicator(
        Ptr<IQ3XApplicationContext>(Context), nlAuto,
        MakeAs<IQ3XCommFrameworkFactory, test::TClientFrameworkFactory>(Ptr<IQ3XApplicationContext>(Context)),
        [this](const Ptr<IQ3XCommEndPointFactory>&, bool, const std::string&) {
          Qos = Make<TMonitorDouble>();
          return Ptr<IQ3XNetworkMonitor>(Qos);
        });
    Communicator->SetOnConnected([this](TObject*) { Events.push_back("Connected"); });
    Communicator->SetOnConnectRejected(
        [this](int32_t ACode) { Events.push_back("Rejected " + std::to_string(ACode)); });
    Communicator->SetOnDisconnected(
        [this](const std::string& AReason) { Events.push_back("Disconnected " + AReason); });
    Communicator->SetOnConnectionError([this](TObject*) { Events.push_back("ConnectionError"); });
  }
  ~TAutoStack() { FinalizeIntf(Communicator); }
  void Connect(const std::string& ALogin, const std::string& AAddress) {
    TQ3XServer server;
    server.SetAddress(AAddress);
    server.SetLogin(ALogin);
    server.SetPassword("pw");
    Communicator->Connect(ALogin, server, "room@127.0.0.28", false);
  }
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<TMonitorDouble> Qos;
  Ptr<IQ3XClientCommunicator> Communicator;
  std::vector<std::string> Events;
};

// The program's server with QUIC and the tunnel on 127.0.0.28 and the
// tunnel alone on 127.0.0.29: one stack comes in over QUIC, the other over
// the tunnel, and both are in the meeting.
TEST_F(AutoNetworkClientFallback, TwoStacksMeetThroughTheMeetingServerProgram) {
  test::TLogCapture log;
  test::TPipedChild child;
  ASSERT_TRUE(child.Start({VEXLO_MEETINGD, "--quic", "127.0.0.28:443", Chain, Leaf.KeyFile, "--tunnel",
                           "127.0.0.28:443", Chain, Leaf.KeyFile, "--tunnel", "127.0.0.29:443", Chain,
                           Leaf.KeyFile, "--login", "alice:pw", "--login", "bob:pw"},
                          {}, true));
  ASSERT_TRUE(child.WaitForOutput("ready quic 127.0.0.28:443\n", 20000)) << child.ErrText;
  TAutoStack alice, bob;
  alice.Connect("alice", "127.0.0.28");
  bob.Connect("bob", "127.0.0.29");
  ASSERT_TRUE(WaitPumping([&] { return !alice.Events.empty() && !bob.Events.empty(); }, 60000));
  EXPECT_EQ(alice.Events, std::vector<std::string>{"Connected"});
  EXPECT_EQ(bob.Events, std::vector<std::string>{"Connected"});
  // Bob has no QUIC way in; alice's QUIC attempt may itself fall back on a
  // loaded machine, so only bob's tunnel is certain.
  EXPECT_TRUE(Logged(log, "connected with http1 transport layer"));
  EXPECT_NE(alice.Qos->Id, bob.Qos->Id);
  const size_t before = child.OutText.size();
  ASSERT_TRUE(child.WriteLine("sites"));
  ASSERT_TRUE(child.WaitForOutput("end\n", 20000));
  const std::string sites = child.OutText.substr(before);
  EXPECT_NE(sites.find(std::to_string(alice.Qos->Id)), std::string::npos) << sites;
  EXPECT_NE(sites.find(std::to_string(bob.Qos->Id)), std::string::npos) << sites;
}

}  // namespace
}  // namespace q3x
