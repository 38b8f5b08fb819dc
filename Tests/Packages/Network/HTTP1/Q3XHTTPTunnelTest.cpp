#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "Fixtures/MeetingServer/Q3XMeetingServerCodec.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTunnelFrontEnd.h"
#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Network/HTTP1/Q3XHTTPTunnelClientMgr.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::http_tunnel_test {

using meetingserver::TMeetingServer;
using meetingserver::TMeetingServerTunnelFrontEnd;
using meetingserver::TWire;

constexpr char kHost[] = "127.0.0.5";
constexpr char kMeeting[] = "123";

// The messages a tunnel hands over, in order.
class TReceived final : public TInterfacedObject, public IQ3XMsgReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMsgReceiver)
  void Receive(const TQ3XByteArray& AData) override {
    {
      std::lock_guard g(FLock);
      FMessages.push_back(*AData);
    }
    FChanged.notify_all();
  }
  // The next message, waiting (bounded) for it.
  bool Next(TBytes& AMsg, int ATimeoutMs = 20000) {
    std::unique_lock g(FLock);
    if (!FChanged.wait_for(g, std::chrono::milliseconds(ATimeoutMs), [&] { return !FMessages.empty(); }))
      return false;
    AMsg = std::move(FMessages.front());
    FMessages.pop_front();
    return true;
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TBytes> FMessages;
};

bool Logged(test::TLogCapture& ALog, const std::string& AText) {
  for (const std::string& t : ALog->Texts())
    if (t.find(AText) != std::string::npos) return true;
  return false;
}

// Waits (bounded) until ACondition holds.
template <class F>
bool Eventually(F&& ACondition, int ATimeoutMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// One participant on a tunnel: its manager, what it received, its site.
struct TParticipant {
  Ptr<TReceived> Received = Make<TReceived>();
  int32_t Site = 0;
  std::atomic<int> Lost{0};
  // Last: it goes first, while what its events touch is still there.
  TThreadPtr<TQ3XHTTPTunnelClientMgr> Mgr;

  explicit TParticipant(const Ptr<IQ3XProxySettingsCache>& ACache = nullptr, bool ASkipProxy = false,
                        int64_t ALimit = cHTTPTunnelConnectionLimit) {
    Mgr = NewThread<TQ3XHTTPTunnelClientMgr>(ACache, ASkipProxy);
    Mgr->SetMsgReceiver(Ptr<IQ3XMsgReceiver>(Received));
    Mgr->SetSecurity(true);
    Mgr->SetConnectionLimit(ALimit);
    Mgr->OnConnectionLost = [this](TObject*) { ++Lost; };
  }
  bool Connect(const std::string& AUser, const std::string& ALogin = "al") {
    TQ3XServer server;
    server.SetAddress(kHost);
    server.SetTCPPort(443);
    server.SetLogin(ALogin);
    if (!Mgr->Connect(AUser, server, kMeeting, "Linux-6.1")) return false;
    TBytes first;
    if (!Received->Next(first)) return false;
    // The session id, decimal in UTF-16LE.
    std::string text;
    for (size_t i = 0; i + 1 < first.size(); i += 2) text += char(first[i]);
    Site = std::stoi(text);
    return true;
  }
  // Writes AMsg whole, as the sending thread does: the rest of a message
  // interrupted by a replacement goes once the replacement is done.
  bool SendWhole(const TBytes& AMsg) {
    const int32_t n = Mgr->Send(AMsg);
    if (n == int32_t(AMsg.size())) return true;
    while (Mgr->ChunkWriter().HasPendingMessage()) {
      if (Mgr->SendReconnecting() || !Mgr->IsConnected()) return false;
      Mgr->ChunkWriter().SendPendingMessage();
    }
    return true;
  }
};

// A block from AFrom's site to object 5 of ATo's site, scrambled with the
// meeting's key, as the server routes it.
TBytes BlockFor(const TParticipant& AFrom, const TParticipant& ATo, size_t AContentSize) {
  meetingserver::TBlock block;
  block.Kind = 'T';
  block.Seq = 1;
  block.Src = {AFrom.Site, 1310897609};
  block.Dests = {{ATo.Site, 5}};
  block.Content.resize(AContentSize);
  for (size_t i = 0; i < AContentSize; ++i) block.Content[i] = uint8_t(i * 13 + 1);
  TWire wire = meetingserver::EncodeBlock(block);
  meetingserver::Scramble(wire, meetingserver::MeetingKey(kMeeting));
  return TBytes(wire.begin(), wire.end());
}

// The content of a block a participant received.
TWire ContentOf(const TBytes& AReceived) {
  TWire wire(AReceived.begin(), AReceived.end());
  meetingserver::Scramble(wire, meetingserver::MeetingKey(kMeeting));
  meetingserver::TBlock block;
  if (!meetingserver::DecodeBlock(wire, block)) return {};
  return block.Content;
}

class HttpTunnel : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    CA = new test::TTestCA("Vexlo Tunnel Test");
    Leaf = CA->IssueLeaf("tunnel", kHost, "IP:127.0.0.5,IP:127.0.0.6");
    Chain = test::WriteChainFile(CA->Folder() + "/tunnel-chain.pem", Leaf, CA->Intermediate());
    CA->StartOcsp();
    QztTLSSetTrustFolder(CA->TrustDir().c_str());
  }
  static void TearDownTestSuite() {
    QztTLSSetTrustFolder(nullptr);
    delete CA;
  }
  void SetUp() override {
    ASSERT_TRUE(CA->Ok());
    SetHTTPTunnelRandomSource([] { return int32_t(0x1A2B); });
    Server = std::make_shared<TMeetingServer>();
    Front = std::make_unique<TMeetingServerTunnelFrontEnd>(Server, kHost, 443, Chain, Leaf.KeyFile);
  }
  void TearDown() override {
    if (Front) Front->Stop();
    SetHTTPTunnelRandomSource(nullptr);
  }

  // Sends a block of AContentSize bytes from A to B and checks that B gets
  // it intact.
  void Exchange(TParticipant& A, TParticipant& B, size_t AContentSize) {
    const TBytes block = BlockFor(A, B, AContentSize);
    ASSERT_TRUE(A.SendWhole(block));
    TBytes got;
    ASSERT_TRUE(B.Received->Next(got)) << AContentSize;
    TWire expected(AContentSize);
    for (size_t i = 0; i < AContentSize; ++i) expected[i] = uint8_t(i * 13 + 1);
    EXPECT_EQ(ContentOf(got), expected) << AContentSize;
  }

  static inline test::TTestCA* CA = nullptr;
  static inline test::TTestCert Leaf;
  static inline std::string Chain;
  std::shared_ptr<TMeetingServer> Server;
  std::unique_ptr<TMeetingServerTunnelFrontEnd> Front;
};

TEST_F(HttpTunnel, RequestsAndMessagesBothWays) {
  TParticipant alice, bob;
  // Reads give up after 200 ms of silence, so that Disconnect finds the
  // reading thread between two reads soon.
  alice.Mgr->ChunkReader().SetReadTimeout(200);
  ASSERT_TRUE(alice.Connect("alice", "al\r\nice"));
  ASSERT_TRUE(bob.Connect("bob"));
  EXPECT_TRUE(alice.Mgr->IsConnected());
  const std::string tunnel = "/Q3X_http_tunneled_connection/index.html?username=alice1A2B&meetingid=123";
  const auto requests = Front->Requests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Target, tunnel + "&contentlength=2146435072&transportlayer=HTTPS");
  EXPECT_EQ(requests[0].Header("Content-Length"), "");
  const std::string post = tunnel + "&transportlayer=HTTPS&login=al%0D%0Aice&osversion=Linux-6.1";
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(requests[i].Method, "POST");
    EXPECT_EQ(requests[i].Target, post);
  }
  EXPECT_EQ(requests[1].Header("Content-Length"), "0");
  EXPECT_EQ(requests[2].Header("Content-Length"), "2146435072");
  // One chunk, several chunks, both ways.
  for (const size_t size : {size_t(10), size_t(70000)}) {
    Exchange(alice, bob, size);
    Exchange(bob, alice, size);
  }
  test::TLogCapture log;
  alice.Mgr->StopSending();
  EXPECT_EQ(alice.Mgr->Send(BlockFor(alice, bob, 10)), 0);
  EXPECT_TRUE(Logged(log, "FStopSending active"));
  alice.Mgr->Disconnect();
  EXPECT_TRUE(Logged(log, "Receiving stopped, disconnecting."));
  EXPECT_FALSE(alice.Mgr->IsConnected());
}

TEST_F(HttpTunnel, EndMarkersOfTheServerReplaceTheGet) {
  TParticipant alice, bob;
  ASSERT_TRUE(alice.Connect("alice"));
  ASSERT_TRUE(bob.Connect("bob"));
  test::TLogCapture log;
  // A marker in the middle of a message: the rest comes on the next GET.
  Front->SetServerLimit(40000);
  Exchange(alice, bob, 70000);
  Front->SetServerLimit(2146435072);
  // A marker before a message.
  Front->SendMarkerSoon();
  Exchange(alice, bob, 100);
  const auto texts = log->Texts();
  const auto reached =
      std::find(texts.begin(), texts.end(), "Client RECV: Connection limit reached, disconnect");
  ASSERT_NE(reached, texts.end());
  EXPECT_NE(std::find(reached, texts.end(), "Client RECV: Reconnected"), texts.end());
  EXPECT_TRUE(bob.Mgr->IsConnected());
  EXPECT_EQ(bob.Lost, 0);
}

TEST_F(HttpTunnel, SendLimitReplacesThePost) {
  TParticipant alice(nullptr, false, 40000), bob;
  ASSERT_TRUE(alice.Connect("alice"));
  ASSERT_TRUE(bob.Connect("bob"));
  std::vector<bool> changes;
  alice.Mgr->OnSendReconnectingChange = [&](bool AOn) { changes.push_back(AOn); };
  test::TLogCapture log;
  Exchange(alice, bob, 70000);
  EXPECT_TRUE(Logged(log, "Client SEND: Maximum connection bytes sent, disconnecting"));
  EXPECT_TRUE(Logged(log, "Client SEND: Reconnected"));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(alice.Lost, 0);
  Exchange(alice, bob, 20000);
  // A replacement the server refuses: the tunnel is lost.
  Front->SetRefusePosts(true);
  const TBytes block = BlockFor(alice, bob, 70000);
  EXPECT_LT(alice.Mgr->Send(block), 70000);
  EXPECT_TRUE(Logged(log, "Client SEND: Reconnect Sender not connected !!!"));
  EXPECT_GE(alice.Lost, 1);
  EXPECT_FALSE(alice.Mgr->IsConnected());
}

TEST_F(HttpTunnel, RedirectsStayWithinTheServersOrigin) {
  TMeetingServerTunnelFrontEnd other(Server, "127.0.0.6", 443, Chain, Leaf.KeyFile);
  {
    test::TLogCapture log;
    Front->SetRedirect("https://127.0.0.6/Q3X_http_tunneled_connection/index.html?username=x", 1);
    TParticipant alice;
    EXPECT_FALSE(alice.Mgr->Connect(
        "alice",
        [] {
          TQ3XServer s;
          s.SetAddress(kHost);
          s.SetTCPPort(443);
          return s;
        }(),
        kMeeting, "v"));
    EXPECT_TRUE(other.Requests().empty());
    int warnings = 0;
    for (const auto& line : log->Lines())
      if (line.Level == lvWarning && line.Text.find("127.0.0.6") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
  }
  // The server's own origin, named whole or by a relative reference whose
  // query holds an address.
  for (const bool relative : {false, true}) {
    const std::string name = relative ? "carol" : "bob";
    const std::string target = "/Q3X_http_tunneled_connection/index.html?username=" + name +
                               "1A2B&meetingid=123&contentlength=2146435072&transportlayer=HTTPS&moved=1";
    const std::string location = relative ? target + "&u=https://127.0.0.5/" : "https://127.0.0.5" + target;
    SCOPED_TRACE(location);
    Front->SetRedirect(location, 1);
    TParticipant participant;
    ASSERT_TRUE(participant.Connect(name));
    bool followed = false;
    for (const auto& r : Front->Requests()) followed = followed || r.Target == (relative ? location : target);
    EXPECT_TRUE(followed);
  }
}

TEST_F(HttpTunnel, DisconnectDuringABlockedRead) {
  // The read is blocked once the messages of the connection have come. On a
  // busy machine a late chunk (a whole message or a fragment of one) can end
  // the read during the wait, and the disconnection then takes its other
  // road; a fresh connection tries again until a read stays blocked.
  bool blocked = false;
  for (int attempt = 0; attempt < 5 && !blocked; ++attempt) {
    SCOPED_TRACE(attempt);
    TParticipant alice;
    // A user of its own each time: the server may still hold the last one.
    ASSERT_TRUE(alice.Connect("alice" + std::to_string(attempt)));
    alice.Mgr->SetDisconnectWaitMs(100);
    ASSERT_TRUE(Eventually([&] { return alice.Mgr->Receiving(); }));
    test::TLogCapture log;
    const auto start = std::chrono::steady_clock::now();
    alice.Mgr->Disconnect();
    blocked = Logged(log, "Receiving not stopped! Disconnect anyway.");
    EXPECT_TRUE(blocked || Logged(log, "Receiving stopped, disconnecting."))
        << testing::PrintToString(log->Texts());
    // Well before the reader's own 10000 ms time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9000));
    EXPECT_FALSE(alice.Mgr->IsConnected());
  }
  EXPECT_TRUE(blocked);
}

TEST_F(HttpTunnel, ReadTimeoutsLeaveTheGetOpen) {
  test::TLogCapture log;
  TParticipant alice, bob;
  alice.Mgr->ChunkReader().SetReadTimeout(50);
  ASSERT_TRUE(alice.Connect("alice"));
  ASSERT_TRUE(bob.Connect("bob"));
  ASSERT_TRUE(Eventually([&] { return Logged(log, "EIdReadTimeout Read timed out."); }));
  EXPECT_TRUE(alice.Mgr->IsConnected());
  Exchange(bob, alice, 40000);
  EXPECT_EQ(Front->Requests().size(), 6u);
}

// The proxy the cache holds for the tunnel's URL.
Ptr<IQ3XProxySettingsCache> CacheWithProxy(uint16_t APort, const std::string& AUser,
                                           const std::string& APassword) {
  Ptr<IQ3XProxySettingsCache> cache = CreateProxySettingsCache();
  Ptr<IQ3XProxySettings> s = CreateProxySettings(nullptr, CreateSecurePasswordStore());
  s->SetActive(true);
  s->SetProxy("127.0.0.1");
  s->SetPort(APort);
  s->SetLogin(AUser);
  s->SetPassword(TQ3XSecureString(std::string_view(APassword)));
  cache->Add("https://127.0.0.5/Q3X_http_tunneled_connection/index.html", s);
  return cache;
}

// The proxy the cache holds for the tunnel's URL carries both connections
// through CONNECT with its account; its password reaches no log.
TEST_F(HttpTunnel, ThroughProxies) {
  using TKind = test::TProxyPeer::TKind;
  for (const TKind kind : {TKind::SquidBasic, TKind::SquidDigest, TKind::TinyproxyBasic}) {
    SCOPED_TRACE(int(kind));
    test::TProxyPeer proxy(kind, "bob", "s3cretPW");
    ASSERT_TRUE(proxy.Ok());
    test::TLogCapture log;
    TParticipant alice(CacheWithProxy(proxy.Port(), "bob", "s3cretPW")), carol;
    // The suffix is fixed here and the server keeps a session per user
    // name: each round signs in under names of its own.
    const std::string round = std::to_string(int(kind));
    ASSERT_TRUE(alice.Connect("alice" + round)) << proxy.AccessLog();
    ASSERT_TRUE(carol.Connect("carol" + round));
    Exchange(alice, carol, 40000);
    Exchange(carol, alice, 40000);
    EXPECT_EQ(alice.Mgr->ReceivingConnection().ConnectionKind(), ctSSLProxy);
    if (kind != TKind::TinyproxyBasic) {
      EXPECT_TRUE(Eventually([&] {
        return proxy.AccessLog().find("CONNECT 127.0.0.5:443 bob ") != std::string::npos;
      })) << proxy.AccessLog();
    }
    EXPECT_EQ(proxy.AccessLog().find("s3cretPW"), std::string::npos);
    for (const std::string& line : log->Texts()) EXPECT_EQ(line.find("s3cretPW"), std::string::npos) << line;
    // The reads are cut after a short wait, not ended by their own time-out.
    for (TParticipant* p : {&alice, &carol}) {
      p->Mgr->SetDisconnectWaitMs(100);
      p->Mgr->Disconnect();
      EXPECT_FALSE(p->Mgr->IsConnected());
    }
  }
}

TEST_F(HttpTunnel, SkipProxyTrialWithoutCacheEntry) {
  Ptr<IQ3XProxySettingsCache> cache = CreateProxySettingsCache();
  test::TLogCapture log;
  TParticipant alice(cache, true);
  ASSERT_TRUE(alice.Connect("alice"));
  EXPECT_TRUE(Logged(log, "HTTP tunnel try skip proxy retriever"));
  EXPECT_TRUE(Logged(log, "HTTP tunnel skip proxy retriever succeed"));
  // The no-proxy entry stays for the tunnel's URL.
  Ptr<IQ3XProxySettings> kept = Query<IQ3XProxySettingsRetriever>(cache)->ProxySettingsForURL(
      "https://127.0.0.5/Q3X_http_tunneled_connection/index.html");
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->GetActive());
  // The trial's GET is the tunnel's: one GET in all.
  int gets = 0;
  for (const auto& r : Front->Requests()) gets += r.Method == "GET";
  EXPECT_EQ(gets, 1);
}

}  // namespace q3x::http_tunnel_test
