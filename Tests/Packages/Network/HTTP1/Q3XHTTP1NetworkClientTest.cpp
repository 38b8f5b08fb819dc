// The HTTP1 network client against the meeting server fixture's tunnel
// front end (HTTPS on 127.0.0.20:443) and against openssl s_server on
// 127.0.0.21:443: the login, the queues, the joining of fragments, the
// poll and the watchdog on the simulated clock, Finalize during the set-up,
// and the reasons of failed connections.
#include <gtest/gtest.h>

#include <chrono>

#include "Fixtures/MeetingServer/Q3XMeetingServerCodec.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTunnelFrontEnd.h"
#include "Packages/Network/HTTP1/Q3XHTTP1NetworkClient.h"
#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Network/HTTP1/Q3XNetworkSenderThread.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XNetworkClientRecorder.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestCA.h"

namespace q3x {
namespace {

using meetingserver::TMeetingServer;
using meetingserver::TMeetingServerTunnelFrontEnd;
using meetingserver::TWire;

constexpr char kTunnelHost[] = "127.0.0.20";
constexpr char kTlsHost[] = "127.0.0.21";
constexpr char kClosedHost[] = "127.0.0.22";
constexpr char kMeetingId[] = "4711";

// A QoS manager double: the transports tell it of what they push, and the
// test tells the listeners of an upload capacity.
struct TQoSListDouble : TInterfacedObject, IQ3XNetworkMonitor, IQ3XQoSAwareList {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkMonitor, IQ3XQoSAwareList)
  void HandlePushMsgInQueue(const TQ3XByteArray&) override { ++Pushed; }
  void HandleReceiveMsg(const TQ3XByteArray&) override {}
  void SetID(int32_t) override {}
  int32_t GetID() override { return 0; }
  void Add(const Ptr<IQ3XQoSAware>& A) override {
    std::lock_guard g(Lock);
    Listeners.push_back(A);
  }
  void Remove(const Ptr<IQ3XQoSAware>& A) override {
    std::lock_guard g(Lock);
    std::erase(Listeners, A);
  }
  void Clear() override {}
  void NotifyAll(const TQ3XNetworkFlowAnalysis& AUp, const TQ3XNetworkFlowAnalysis& ADown, int32_t,
                 int32_t) override {
    std::vector<Ptr<IQ3XQoSAware>> copy;
    {
      std::lock_guard g(Lock);
      copy = Listeners;
    }
    for (const auto& l : copy) l->HandleQoSResults(AUp, ADown, 0, 0);
  }
  void Upload(uint32_t AMax) { NotifyAll(TQ3XNetworkFlowAnalysis::Create(AMax, nsOptimal), {}, 0, 0); }
  std::mutex Lock;
  std::vector<Ptr<IQ3XQoSAware>> Listeners;
  std::atomic<int> Pushed{0};
};

Ptr<IQ3XProperties> ConnectParams(const std::string& ANickname) {
  Ptr<IQ3XProperties> params = MakeAs<IQ3XProperties, TQ3XProperties>();
  params->SetParam(RawByteString("nickname"), TQ3XVariant(ANickname));
  params->SetParam(RawByteString("login"), TQ3XVariant(ANickname + "-login"));
  params->SetParam(RawByteString("meetingid"), TQ3XVariant(std::string(kMeetingId)));
  params->SetParam(RawByteString("osversion"), TQ3XVariant(std::string("Linux-6.1")));
  return params;
}

// One participant: its client, its callback and its site.
struct TPeer {
  Ptr<TQoSListDouble> Monitor = Make<TQoSListDouble>();
  Ptr<test::TRecordingNetworkCallback> Events = Make<test::TRecordingNetworkCallback>();
  Ptr<TQ3XHTTP1NetworkClient> Client = Make<TQ3XHTTP1NetworkClient>();
  int32_t Site = 0;

  TPeer() { Client->SetNetworkMonitor(Monitor); }
  ~TPeer() { Client->Finalize(); }
  void Connect(const std::string& AName, const std::string& AHost = kTunnelHost) {
    Client->Connect(AHost, ConnectParams(AName), Events);
  }
  // Connected, then the session id as the first packet (UTF-16 decimal).
  bool LoggedIn() {
    if (!Events->WaitFor("Connected") || !Events->WaitForPackets(1)) return false;
    const TBytes first = Events->Packets()[0];
    std::string text;
    for (size_t i = 0; i + 1 < first.size(); i += 2) text += char(first[i]);
    Site = std::stoi(text);
    return Site > 0;
  }
};

// A scrambled block of AContentSize bytes from AFrom to object 5 of ATo.
TQ3XByteArray BlockTo(const TPeer& AFrom, const TPeer& ATo, size_t AContentSize, uint8_t ASeed) {
  meetingserver::TBlock block;
  block.Kind = 'T';
  block.Seq = ASeed;
  block.Src = {AFrom.Site, 1310897609};
  block.Dests = {{ATo.Site, 5}};
  block.Content.resize(AContentSize);
  for (size_t i = 0; i < AContentSize; ++i) block.Content[i] = uint8_t(i * 7 + ASeed);
  TWire wire = meetingserver::EncodeBlock(block);
  meetingserver::Scramble(wire, meetingserver::MeetingKey(kMeetingId));
  return std::make_shared<TBytes>(wire.begin(), wire.end());
}

// The first content byte of a received block, which tells the blocks apart.
uint8_t SeedOf(const TBytes& APacket) {
  TWire wire(APacket.begin(), APacket.end());
  meetingserver::Scramble(wire, meetingserver::MeetingKey(kMeetingId));
  meetingserver::TBlock block;
  if (!meetingserver::DecodeBlock(wire, block) || block.Content.empty()) return 0;
  return block.Content[0];
}

int Count(const std::vector<std::string>& AEvents, const std::string& AEvent) {
  return int(std::count(AEvents.begin(), AEvents.end(), AEvent));
}

// Moves the simulated clock on in steps of AStepMs (running the main
// thread's entries) until APrefix was recorded; false after AMaxSteps.
bool AdvanceUntil(test::TSimulatedTime& ATime, test::TRecordingNetworkCallback& AEvents,
                  const std::string& APrefix, int64_t AStepMs, int AMaxSteps) {
  for (int i = 0; i < AMaxSteps; ++i) {
    ProcessMainThreadQueue();
    ATime->Advance(AStepMs);
    if (AEvents.WaitFor(APrefix, 10)) return true;
  }
  return false;
}

class HTTP1NetworkClient : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    CA = new test::TTestCA("Vexlo HTTP1 Test");
    Leaf = CA->IssueLeaf("http1", kTunnelHost, std::string("IP:") + kTunnelHost);
    OtherHost = CA->IssueLeaf("http1-other", "other.example", "DNS:other.example");
    Chain = test::WriteChainFile(CA->Folder() + "/http1-chain.pem", Leaf, CA->Intermediate());
    OtherChain = test::WriteChainFile(CA->Folder() + "/http1-other-chain.pem", OtherHost, CA->Intermediate());
    Untrusted = new test::TTestCA("Vexlo HTTP1 Untrusted");
    UntrustedLeaf = Untrusted->IssueLeaf("http1-untrusted", kTlsHost, std::string("IP:") + kTlsHost);
    UntrustedChain = test::WriteChainFile(Untrusted->Folder() + "/http1-untrusted-chain.pem", UntrustedLeaf,
                                          Untrusted->Intermediate());
    CA->StartOcsp();
    Untrusted->StartOcsp();
    QztTLSSetTrustFolder(CA->TrustDir().c_str());
  }
  static void TearDownTestSuite() {
    QztTLSSetTrustFolder(nullptr);
    delete Untrusted;
    delete CA;
  }
  void SetUp() override {
    ASSERT_TRUE(CA->Ok());
    ASSERT_TRUE(Untrusted->Ok());
  }
  void StartFrontEnd() {
    Server = std::make_shared<TMeetingServer>();
    Front = std::make_unique<TMeetingServerTunnelFrontEnd>(Server, kTunnelHost, 443, Chain, Leaf.KeyFile);
  }
  void TearDown() override {
    if (Front) Front->Stop();
  }

  static inline test::TTestCA* CA = nullptr;
  static inline test::TTestCA* Untrusted = nullptr;
  static inline test::TTestCert Leaf, OtherHost, UntrustedLeaf;
  static inline std::string Chain, OtherChain, UntrustedChain;
  std::shared_ptr<TMeetingServer> Server;
  std::unique_ptr<TMeetingServerTunnelFrontEnd> Front;
};

TEST_F(HTTP1NetworkClient, LoginQueuesFragmentsAndThePoll) {
  test::TSimulatedTime time;
  StartFrontEnd();
  TPeer alice, bob;
  EXPECT_EQ(alice.Client->GetNetworkLayerName(), "Https");
  alice.Connect("alice");
  bob.Connect("bob");
  ASSERT_TRUE(alice.LoggedIn()) << testing::PrintToString(alice.Events->Events());
  ASSERT_TRUE(bob.LoggedIn()) << testing::PrintToString(bob.Events->Events());
  const auto requests = Front->Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_NE(requests[0].Target.find("meetingid=4711"), std::string::npos);

  // A block of 1300 bytes leaves in the sender's fragments, the fixture
  // joins them, and bob gets it whole, once.
  alice.Client->Send(BlockTo(alice, bob, 1300, 1));
  ASSERT_TRUE(bob.Events->WaitForPackets(2));
  EXPECT_EQ(SeedOf(bob.Events->Packets()[1]), 1);
  EXPECT_GE(alice.Monitor->Pushed.load(), 1);

  // Normal priority goes to the normal queue: with a budget of 0 it waits
  // while a high one passes, and leaves once the budget is raised.
  alice.Monitor->Upload(25);
  alice.Client->Send(BlockTo(alice, bob, 300, 2), false, mpNormal);
  alice.Client->Send(BlockTo(alice, bob, 300, 3));
  ASSERT_TRUE(bob.Events->WaitForPackets(3));
  EXPECT_EQ(SeedOf(bob.Events->Packets()[2]), 3);
  alice.Monitor->Upload(125000);
  for (int i = 0; i < 2000 && !bob.Events->WaitForPackets(4, 10); ++i) time->Advance(cSendWindowMs + 1);
  ASSERT_TRUE(bob.Events->WaitForPackets(4));
  EXPECT_EQ(SeedOf(bob.Events->Packets()[3]), 2);

  // Three fragments of one message reach the callback once, after the third.
  const TQ3XByteArray block = BlockTo(alice, bob, 1200, 4);
  const TWire whole(block->begin(), block->end());
  const std::vector<TWire> fragments = meetingserver::SplitFragments(whole);
  ASSERT_EQ(fragments.size(), 3u);
  for (size_t i = 0; i < fragments.size(); ++i) {
    EXPECT_EQ(bob.Events->Packets().size(), 4u) << i;
    bob.Client->Receive(std::make_shared<TBytes>(fragments[i].begin(), fragments[i].end()));
  }
  ASSERT_EQ(bob.Events->Packets().size(), 5u);
  EXPECT_EQ(bob.Events->Packets()[4], TBytes(whole.begin(), whole.end()));

  // The fixture closes: the next 500 ms tick reports Disconnected, and so
  // does each following one while the tunnel stays down.
  Front->CloseAll();
  ASSERT_TRUE(AdvanceUntil(time, *alice.Events, "Disconnected", cHTTP1ConnectionPollMs, 2000));
  const int before = Count(alice.Events->Events(), "Disconnected");
  time->Advance(cHTTP1ConnectionPollMs);
  EXPECT_EQ(Count(alice.Events->Events(), "Disconnected"), before + 1);
  EXPECT_EQ(Count(alice.Events->Events(), "Connected"), 1);

  // Disconnect takes the tunnel down and reports nothing more.
  alice.Client->Disconnect();
  const size_t after = alice.Events->Count();
  time->Advance(5 * cHTTP1ConnectionPollMs);
  EXPECT_EQ(alice.Events->Count(), after);
  alice.Client->Send(BlockTo(alice, bob, 10, 5));
}

TEST_F(HTTP1NetworkClient, WatchdogWhileThePostIsNeverAnsweredAndFinalizeDuringTheAttempts) {
  test::TSimulatedTime time;
  StartFrontEnd();
  Front->SetSilentPosts(true);
  TPeer carol;
  // Connect returns before the tunnel is up: the fixture has not even
  // answered yet.
  carol.Connect("carol");
  EXPECT_EQ(carol.Events->Count(), 0u);
  ASSERT_TRUE(Front->WaitForRequests(2, 20000));
  // The main loop keeps running meanwhile.
  bool ran = false;
  ForceQueue([&] { ran = true; });
  ProcessMainThreadQueue();
  EXPECT_TRUE(ran);
  time->Advance(cHTTP1ConnectWatchdogMs - 1);
  EXPECT_EQ(carol.Events->Count(), 0u);
  time->Advance(1);
  ASSERT_TRUE(carol.Events->WaitFor("ConnectionFail", 20000));
  EXPECT_EQ(carol.Events->Events(), (std::vector<std::string>{"ConnectionFail 0 Timeout error"}));
  carol.Client->Finalize();

  // A second attempt, ended by Finalize while the POST waits: Finalize
  // returns, and nothing is reported afterwards.
  TPeer dave;
  const size_t before = Front->Requests().size();
  dave.Connect("dave");
  ASSERT_TRUE(Front->WaitForRequests(before + 2, 20000));
  const auto started = std::chrono::steady_clock::now();
  dave.Client->Finalize();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  time->Advance(2 * cHTTP1ConnectWatchdogMs);
  ProcessMainThreadQueue();
  EXPECT_EQ(dave.Events->Count(), 0u);
}

TEST_F(HTTP1NetworkClient, ReasonsOfFailedConnections) {
  const std::string certificateText = GetRSText("RSCertificateCheckFailed") + "\n\r\n\r" +
                                      GetRSText("RSCertificateCheckFailedAdvise") + " (" +
                                      GetRSText("RSServer") + ": " + kTlsHost + ")";
  struct {
    const char* Name;
    const test::TTestCert* Leaf;
    const std::string* Chain;
    std::string Expected;  // the whole event, or its start for a socket error
  } cases[] = {
      {"certificate for another host", &OtherHost, &OtherChain, "ConnectionFail 2 " + certificateText},
      {"untrusted issuer", &UntrustedLeaf, &UntrustedChain, "ConnectionFail 2 " + certificateText},
      {"nothing listening", nullptr, nullptr, "ConnectionFail 1 Connect failed: EIdSocketError "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<test::TTlsServer> tls;
    if (c.Leaf)
      tls = std::make_unique<test::TTlsServer>(CA->Folder(), *c.Leaf, *c.Chain,
                                               test::TTlsServer::TVersion::Tls13, false,
                                               std::vector<std::string>{}, std::string(kTlsHost) + ":443");
    TPeer peer;
    peer.Connect("erin", c.Leaf ? kTlsHost : kClosedHost);
    ASSERT_TRUE(peer.Events->WaitFor("ConnectionFail"));
    const auto events = peer.Events->Events();
    ASSERT_EQ(events.size(), 1u);
    if (c.Leaf)
      EXPECT_EQ(events[0], c.Expected);
    else
      EXPECT_EQ(events[0].rfind(c.Expected, 0), 0u) << events[0];
  }
}

// The reasons decided from what a connection raised, for errors the
// loopback peers cannot make (a connect time-out) and the TLS marks.
TEST(HTTP1ConnectFailure, ReasonFromTheError) {
  const std::string cert = GetRSText("RSCertificateCheckFailed") + "\n\r\n\r" +
                           GetRSText("RSCertificateCheckFailedAdvise") + " (" + GetRSText("RSServer") +
                           ": h.example)";
  struct {
    std::function<void()> Raise;
    TQ3XConnectionError Error;
    std::string Text;
  } cases[] = {
      {[] { throw EIdConnectTimeout(); }, ceTimeout, "Connect failed: EIdConnectTimeout Connect timed out."},
      {[] {
         throw EIdOSSLUnderlyingCryptoError("Error connecting with SSL.\nx",
                                            TQ3XTlsCertificateRefusal::crPin);
       },
       ceCertificate, cert},
      {[] {
         throw EIdOSSLUnderlyingCryptoError("Error connecting with SSL.\nerror:0A000086:SSL routines::x",
                                            TQ3XTlsCertificateRefusal::crCertificate);
       },
       ceCertificate, cert},
      // A protocol failure is no certificate refusal, whatever its text.
      {[] { throw EIdOSSLUnderlyingCryptoError("Error connecting with SSL.\nerror:14090086:x"); }, ceRejected,
       "Connect failed: EIdOSSLUnderlyingCryptoError Error connecting with SSL.\nerror:14090086:x"},
  };
  for (const auto& c : cases) {
    try {
      c.Raise();
    } catch (const std::exception& e) {
      const auto [error, text] = HTTP1ConnectFailure(e, "h.example");
      EXPECT_EQ(error, c.Error) << text;
      EXPECT_EQ(text, c.Text);
    }
  }
}

}  // namespace
}  // namespace q3x
