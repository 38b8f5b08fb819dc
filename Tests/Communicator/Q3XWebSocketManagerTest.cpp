#include "Communicator/impl/Q3XWebSocketManagerImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "Packages/Network/HTTP1/Q3XWebSocketClient.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBuffer.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XWebSocketPeer.h"

namespace q3x::websocket_manager_test {

using namespace std::chrono_literals;
using test::TWebSocketPeer;
using TClock = std::chrono::steady_clock;

// What the callbacks of a manager saw, in order, from whichever thread.
struct TRecorder {
  std::mutex Lock;
  std::vector<std::string> Events;  // "connect", "disconnect", "data:..", "binary:..", "error:.."
  std::vector<TBytes> Binaries;
  std::set<std::thread::id> Threads;
  bool OnMainThread = false;
  TClock::time_point ConnectedAt, DisconnectedAt;
  std::function<void()> OnConnectExtra;

  void Add(const std::string& AEvent) {
    std::lock_guard g(Lock);
    Events.push_back(AEvent);
    Threads.insert(std::this_thread::get_id());
    OnMainThread = OnMainThread || IsMainThread();
  }
  void Hook(IQ3XWebSocketManager& AManager) {
    AManager.SetOnConnect([this] {
      ConnectedAt = TClock::now();
      Add("connect");
      if (OnConnectExtra) OnConnectExtra();
    });
    AManager.SetOnDisconnect([this] {
      DisconnectedAt = TClock::now();
      Add("disconnect");
    });
    AManager.SetOnData([this](const std::string& AMsg) { Add("data:" + AMsg); });
    AManager.SetOnBinaryData([this](const TBytes& AMsg) {
      {
        std::lock_guard g(Lock);
        Binaries.push_back(AMsg);
      }
      Add("binary:" + std::to_string(AMsg.size()));
    });
    AManager.SetOnError([this](const std::string& AMsg) { Add("error:" + AMsg); });
  }
  size_t Count(const std::string& AEvent) {
    std::lock_guard g(Lock);
    return static_cast<size_t>(std::count(Events.begin(), Events.end(), AEvent));
  }
  size_t CountPrefix(const std::string& APrefix) {
    std::lock_guard g(Lock);
    return static_cast<size_t>(std::count_if(Events.begin(), Events.end(),
                                             [&](const std::string& e) { return e.rfind(APrefix, 0) == 0; }));
  }
  std::vector<std::string> Snapshot() {
    std::lock_guard g(Lock);
    return Events;
  }
  // Pumps the main-thread queue until AEvent was seen ATimes.
  bool WaitFor(const std::string& AEvent, size_t ATimes = 1, uint32_t ATimeoutMs = 10000) {
    return WaitPumping([&] { return Count(AEvent) >= ATimes; }, ATimeoutMs);
  }
  bool WaitForPrefix(const std::string& APrefix, uint32_t ATimeoutMs = 10000) {
    return WaitPumping([&] { return CountPrefix(APrefix) > 0; }, ATimeoutMs);
  }
};

// Runs the main-thread queue for a while (to let events that should not
// come show up).
void PumpFor(std::chrono::milliseconds ADuration) {
  const auto end = TClock::now() + ADuration;
  WaitPumping([&] { return TClock::now() >= end; }, static_cast<uint32_t>(ADuration.count() + 1000));
}

bool Logged(test::TLogCapture& ALog, const std::string& AText) {
  const auto texts = ALog->Texts();
  return std::find(texts.begin(), texts.end(), AText) != texts.end();
}

// The certificates and servers, each made on first use: a test run in a
// process of its own pays only for what it uses.
struct TWsPeers {
  test::TTestCA CA{"Vexlo WebSocket Test"};
  test::TTestCert Good = CA.IssueLeaf("good", "localhost", "DNS:localhost,IP:127.0.0.1");
  std::string GoodChain = test::WriteChainFile(CA.Folder() + "/good-chain.pem", Good, CA.Intermediate());
  std::unique_ptr<TWebSocketPeer> TlsPeer, PlainPeer;
  TWebSocketPeer& Tls() {
    if (!TlsPeer) TlsPeer = std::make_unique<TWebSocketPeer>(GoodChain, Good.KeyFile);
    return *TlsPeer;
  }
  TWebSocketPeer& Plain() {
    if (!PlainPeer) PlainPeer = std::make_unique<TWebSocketPeer>();
    return *PlainPeer;
  }
};

class WebSocketManager : public testing::Test {
 protected:
  static void TearDownTestSuite() {
    delete Peers;
    Peers = nullptr;
  }
  void SetUp() override {
    if (!Peers) Peers = new TWsPeers;
    ASSERT_TRUE(Peers->CA.Ok());
    QztTLSSetTrustFolder(Peers->CA.TrustDir().c_str());
  }
  void TearDown() override { QztTLSSetTrustFolder(nullptr); }

  static TWebSocketPeer& Tls() {
    TWebSocketPeer& peer = Peers->Tls();
    EXPECT_TRUE(peer.Ok());
    return peer;
  }
  static TWebSocketPeer& Plain() {
    TWebSocketPeer& peer = Peers->Plain();
    EXPECT_TRUE(peer.Ok());
    return peer;
  }
  static Ptr<TQ3XWebSocketManagerImpl> NewManager(const Ptr<IQ3XProxySettingsRetriever>& ARetriever = nullptr,
                                                  const TQ3XWebSocketTimings& ATimings = {}) {
    return Make<TQ3XWebSocketManagerImpl>(ARetriever, ATimings);
  }

  static inline TWsPeers* Peers = nullptr;
};

TEST_F(WebSocketManager, ExchangesTextAndBinaryOverTlsOnTheMainThread) {
  test::TLogCapture log;
  auto m = NewManager();
  TRecorder r;
  r.Hook(*m);
  m->Connect("127.0.0.1", "/meet/qcl", Tls().Port());
  ASSERT_TRUE(r.WaitFor("connect")) << testing::PrintToString(r.Snapshot());
  EXPECT_TRUE(m->Connected());
  EXPECT_TRUE(Logged(log, "TQ3XWebSocketManagerImpl.Connect: 127.0.0.1 /meet/qcl"));
  EXPECT_TRUE(Logged(log, "TQ3XWebSocketManagerImpl.OnConnect"));

  m->WriteText("path");
  ASSERT_TRUE(r.WaitFor("data:/meet/qcl"));
  m->WriteText("hello there");
  ASSERT_TRUE(r.WaitFor("data:hello there"));
  const TBytes bytes{0, 1, 2, 0x7F, 0x80, 0xFF, 0};
  m->WriteBinary(bytes);
  ASSERT_TRUE(r.WaitFor("binary:7"));
  EXPECT_EQ(r.Binaries.at(0), bytes);

  // The received-message line: the event name alone, or the name, a line
  // feed and the payload; the data callback gets the whole text.
  m->WriteText("say:UPDATE_MEETINGS");
  ASSERT_TRUE(r.WaitFor("data:UPDATE_MEETINGS"));
  EXPECT_TRUE(Logged(log, "[WEBSOCKET] UPDATE_MEETINGS"));
  m->WriteText(R"(say:UPDATE_ACTIVITY {"id": 7, "kind": "x y"})");
  ASSERT_TRUE(r.WaitFor(R"(data:UPDATE_ACTIVITY {"id": 7, "kind": "x y"})"));
  EXPECT_TRUE(Logged(log, "[WEBSOCKET] UPDATE_ACTIVITY\n{\"id\": 7, \"kind\": \"x y\"}"));
  EXPECT_TRUE(Logged(log, "[WEBSOCKET] hello\nthere"));

  m->Disconnect();
  EXPECT_FALSE(m->Connected());
  ASSERT_TRUE(r.WaitFor("disconnect"));
  PumpFor(200ms);
  EXPECT_EQ(r.Count("disconnect"), 1u);
  EXPECT_EQ(r.CountPrefix("error:"), 0u);
  EXPECT_TRUE(Logged(log, "TQ3XWebSocketManagerImpl.OnDisconnect:"));
  // Every callback ran on the main thread.
  EXPECT_TRUE(r.OnMainThread);
  EXPECT_EQ(r.Threads.size(), 1u);
  EXPECT_EQ(*r.Threads.begin(), std::this_thread::get_id());
}

TEST_F(WebSocketManager, WrongParametersOpenNothing) {
  struct TCase {
    std::string Host;
    int32_t Port;
    std::string Warning;
  };
  const TCase cases[] = {
      {"127.0.0.1", 0, "TQ3XWebSocketManagerImpl trying to connect using wrong parameters (127.0.0.1 /p 0)"},
      {"127.0.0.1", -5,
       "TQ3XWebSocketManagerImpl trying to connect using wrong parameters (127.0.0.1 /p -5)"},
      {"", 8443, "TQ3XWebSocketManagerImpl trying to connect using wrong parameters ( /p 8443)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Warning);
    test::TLogCapture log;
    auto retriever = Make<test::TFixedProxyRetriever>();
    auto m = NewManager(Ptr<IQ3XProxySettingsRetriever>(retriever));
    TRecorder r;
    r.Hook(*m);
    m->Connect(c.Host, "/p", c.Port);
    const auto lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Level, lvWarning);
    EXPECT_EQ(lines[0].Text, c.Warning);
    EXPECT_EQ(lines[0].Category, "TQ3XWebSocketManagerImpl");
    EXPECT_TRUE(retriever->Asked.empty());
    PumpFor(100ms);
    EXPECT_TRUE(r.Snapshot().empty());
  }
}

TEST_F(WebSocketManager, WritesBeforeTheConnectedEventAreDropped) {
  test::TLogCapture log;
  auto m = NewManager();
  TRecorder r;
  r.Hook(*m);
  m->Connect("127.0.0.1", "/", Tls().Port());
  m->WriteText("early");
  m->WriteBinary({1, 2, 3});
  EXPECT_TRUE(Logged(log, "TQ3XWebSocketManagerImpl.WriteText: can not send msg if not connected"));
  EXPECT_TRUE(Logged(log, "TQ3XWebSocketManagerImpl.WriteBinary: can not send msg if not connected"));
  ASSERT_TRUE(r.WaitFor("connect"));
  m->WriteText("marker");
  ASSERT_TRUE(r.WaitFor("data:marker"));
  // Nothing was kept for later: the marker is the only echo.
  EXPECT_EQ(r.Snapshot(), (std::vector<std::string>{"connect", "data:marker"}));
  // A second Connect while connected is refused.
  log->Reset();
  m->Connect("127.0.0.1", "/", Tls().Port());
  EXPECT_TRUE(Logged(log, "TQ3XWebSocketManagerImpl trying to connect to 127.0.0.1 while already connected"));
  PumpFor(100ms);
  EXPECT_EQ(r.Count("connect"), 1u);
  EXPECT_EQ(r.Count("disconnect"), 0u);
}

TEST_F(WebSocketManager, DisableTLSReachesAPlainServer) {
  auto m = NewManager();
  TRecorder r;
  r.Hook(*m);
  m->DisableTLS();
  m->Connect("127.0.0.1", "/plain", Plain().Port());
  ASSERT_TRUE(r.WaitFor("connect")) << testing::PrintToString(r.Snapshot());
  m->WriteText("path");
  ASSERT_TRUE(r.WaitFor("data:/plain"));
  EXPECT_FALSE(m->Client().Settings().TLS);
}

TEST_F(WebSocketManager, TheRequestPathAlwaysStartsWithASlash) {
  const std::pair<std::string, std::string> cases[] = {
      {"?meetingid=42", "/?meetingid=42"}, {"", "/"}, {"/meet/qcl?x=1", "/meet/qcl?x=1"}};
  for (const auto& [path, seen] : cases) {
    auto m = NewManager();
    TRecorder r;
    r.Hook(*m);
    m->DisableTLS();
    m->Connect("127.0.0.1", path, Plain().Port());
    ASSERT_TRUE(r.WaitFor("connect")) << path << testing::PrintToString(r.Snapshot());
    m->WriteText("path");
    EXPECT_TRUE(r.WaitFor("data:" + seen)) << path << testing::PrintToString(r.Snapshot());
  }
}

TEST_F(WebSocketManager, CallbacksRunOnTheSocketThreadAfterDisableEventInMainThread) {
  auto m = NewManager();
  TRecorder r;
  r.Hook(*m);
  m->DisableEventInMainThread();
  m->Connect("127.0.0.1", "/", Tls().Port());
  // No pumping: the events must come without the main thread.
  auto waitFor = [&](const std::string& AEvent) {
    for (int i = 0; i < 1000 && r.Count(AEvent) == 0; ++i) std::this_thread::sleep_for(10ms);
    return r.Count(AEvent) > 0;
  };
  ASSERT_TRUE(waitFor("connect"));
  m->WriteText("x");
  m->WriteBinary({9});
  ASSERT_TRUE(waitFor("binary:1"));
  m->Disconnect();
  ASSERT_TRUE(waitFor("disconnect"));
  EXPECT_EQ(r.Snapshot(), (std::vector<std::string>{"connect", "data:x", "binary:1", "disconnect"}));
  EXPECT_FALSE(r.OnMainThread);
  EXPECT_EQ(r.Threads.size(), 1u);
}

TEST_F(WebSocketManager, ASocketThreadCallbackMayWaitForTheOwnerConnecting) {
  auto m = NewManager();
  m->DisableEventInMainThread();
  std::promise<void> inCallback, ownerDone;
  std::atomic<int> calls{0};
  std::atomic<bool> waited{false};
  m->SetOnError([&](const std::string&) {
    if (calls++ != 0) return;
    inCallback.set_value();
    waited = ownerDone.get_future().wait_for(5s) == std::future_status::ready;
  });
  // Nothing listens on port 1: the attempt fails on the socket thread.
  m->Connect("127.0.0.1", "/", 1);
  ASSERT_EQ(inCallback.get_future().wait_for(10s), std::future_status::ready);
  m->Connect("127.0.0.1", "/", 1);
  ownerDone.set_value();
  for (int i = 0; i < 1000 && calls < 2; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(waited) << "the owner's Connect waited for the running callback";
  m->SetOnError(nullptr);
}

TEST_F(WebSocketManager, QueuedWritesFromManyThreadsKeepTheirOrder) {
  auto m = NewManager();
  TRecorder r;
  r.Hook(*m);
  m->UseQueueToSend();
  m->Connect("127.0.0.1", "/", Tls().Port());
  ASSERT_TRUE(r.WaitFor("connect"));
  EXPECT_EQ(m->Client().Settings().QueueBinaryLevel, 1);
  // Four writers at once; each message says who wrote it and its rank, and
  // the sizes vary so that some writes take several socket writes.
  constexpr int kWriters = 4, kEach = 60;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        TBytes msg(3 + static_cast<size_t>((i * 7919) % 40000), static_cast<uint8_t>(i));
        msg[0] = static_cast<uint8_t>(w);
        msg[1] = static_cast<uint8_t>(i);
        m->WriteBinary(msg);
      }
    });
  for (auto& t : writers) t.join();
  ASSERT_TRUE(WaitPumping([&] { return r.CountPrefix("binary:") >= kWriters * kEach; }, 20000));
  std::vector<int> next(kWriters, 0);
  for (const TBytes& msg : r.Binaries) {
    ASSERT_GE(msg.size(), 3u);
    ASSERT_LT(msg[0], kWriters);
    EXPECT_EQ(msg[1], next[msg[0]]) << "writer " << int(msg[0]);
    EXPECT_EQ(msg.size(), 3 + static_cast<size_t>((msg[1] * 7919) % 40000));
    next[msg[0]] = msg[1] + 1;
  }
  EXPECT_EQ(next, std::vector<int>(kWriters, kEach));
}

TEST_F(WebSocketManager, HeartbeatDropsAFrozenServerOnce) {
  TWebSocketPeer peer(Peers->GoodChain, Peers->Good.KeyFile);
  ASSERT_TRUE(peer.Ok());
  // Answered pings keep the connection: several rounds go by (a generous
  // time-out, so that a loaded machine does not miss a pong).
  auto steady = NewManager(nullptr, {200, 1000, 5000, 5000});
  TRecorder rs;
  rs.Hook(*steady);
  steady->Connect("127.0.0.1", "/", peer.Port());
  ASSERT_TRUE(rs.WaitFor("connect"));
  PumpFor(1000ms);
  EXPECT_EQ(rs.Count("disconnect"), 0u);
  steady->Disconnect();
  ASSERT_TRUE(rs.WaitFor("disconnect"));

  const TQ3XWebSocketTimings timings{200, 100, 5000, 5000};
  auto m = NewManager(nullptr, timings);
  TRecorder r;
  r.Hook(*m);
  // This connection's server freezes the moment it opens.
  m->DisableEventInMainThread();
  r.OnConnectExtra = [&] { peer.Freeze(); };
  m->Connect("127.0.0.1", "/", peer.Port());
  ASSERT_TRUE(r.WaitFor("connect"));
  ASSERT_TRUE(r.WaitFor("disconnect", 1, 20000));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(r.DisconnectedAt - r.ConnectedAt);
  EXPECT_GE(took.count(), 300) << "one interval and one time-out";
  EXPECT_FALSE(m->Connected());
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(r.Count("disconnect"), 1u);
  EXPECT_EQ(r.CountPrefix("error:"), 0u);
  peer.Thaw();
}

TEST_F(WebSocketManager, DefaultTimings) {
  auto m = NewManager();
  EXPECT_EQ(m->Timings().PingIntervalMs, 20000u);
  EXPECT_EQ(m->Timings().PongTimeoutMs, 10000u);
  EXPECT_EQ(m->Timings().ConnectTimeoutMs, 5000);
  EXPECT_EQ(m->Timings().ReadTimeoutMs, 5000);
  m->Connect("127.0.0.1", "/meet/qcl", 8443);
  const TQ3XWebSocketClientSettings s = m->Client().Settings();
  EXPECT_TRUE(s.HeartBeat.Enabled);
  EXPECT_EQ(s.HeartBeat.Interval, 20000u);
  EXPECT_EQ(s.HeartBeat.Timeout, 10000u);
  EXPECT_EQ(s.ConnectTimeout, 5000);
  EXPECT_EQ(s.ReadTimeout, 5000);
  EXPECT_TRUE(s.TLS);
  EXPECT_FALSE(s.WatchDogEnabled);
  EXPECT_FALSE(s.Proxy.Enabled);
  EXPECT_EQ(s.Parameters, "/meet/qcl");
  EXPECT_EQ(m->Client().NotifyEvents(), neAsynchronous);

  // The factory passes injected timings on.
  const auto made = CreateWebSocketManager(nullptr, {200, 100, 300, 400});
  auto* impl = dynamic_cast<TQ3XWebSocketManagerImpl*>(made.get());
  ASSERT_NE(impl, nullptr);
  EXPECT_EQ(impl->Timings().PingIntervalMs, 200u);
  EXPECT_EQ(impl->Timings().PongTimeoutMs, 100u);
  EXPECT_EQ(impl->Timings().ConnectTimeoutMs, 300);
  EXPECT_EQ(impl->Timings().ReadTimeoutMs, 400);
}

// Received messages are bounded (1 MiB for the push channel): one of that
// size arrives, a larger one gives one error and one disconnection.
TEST_F(WebSocketManager, AMessageOverTheLimitEndsTheConnection) {
  auto m = NewManager();
  EXPECT_EQ(m->Timings().MaxMessageSize, uint64_t{1} << 20);
  TRecorder r;
  r.Hook(*m);
  m->DisableTLS();
  m->Connect("127.0.0.1", "/", Plain().Port());
  ASSERT_TRUE(r.WaitFor("connect"));
  EXPECT_EQ(m->Client().Settings().MaxMessageSize, uint64_t{1} << 20);
  const std::string fits(size_t{1} << 20, 'a');
  m->WriteText(fits);
  ASSERT_TRUE(r.WaitFor("data:" + fits));
  m->WriteText(fits + "b");
  ASSERT_TRUE(r.WaitFor("disconnect"));
  PumpFor(300ms);
  EXPECT_EQ(r.CountPrefix("error:"), 1u) << testing::PrintToString(r.Snapshot().size());
  EXPECT_EQ(r.Count("disconnect"), 1u);
  EXPECT_EQ(r.CountPrefix("data:"), 1u);
}

// A secret goes out like any text, in its place among the others.
TEST_F(WebSocketManager, SecretTextIsSentInOrder) {
  auto m = NewManager();
  TRecorder r;
  r.Hook(*m);
  m->Connect("127.0.0.1", "/", Tls().Port());
  ASSERT_TRUE(r.WaitFor("connect"));
  m->WriteText("one");
  m->WriteSecretText("AUTH ann@example.org jwt:0123456789abcdef0123456789abcdef");
  m->WriteText("three");
  ASSERT_TRUE(r.WaitFor("data:three"));
  EXPECT_EQ(r.Snapshot(),
            (std::vector<std::string>{"connect", "data:one",
                                      "data:AUTH ann@example.org jwt:0123456789abcdef0123456789abcdef",
                                      "data:three"}));
  m->Disconnect();
  ASSERT_TRUE(r.WaitFor("disconnect"));
}

// A burst of small messages leaves in few socket writes; each still reaches
// the peer whole and in order, secrets among them, with heartbeat pings
// going out meanwhile, and the last one (which asks the peer to close) is
// not held back waiting for another.
TEST_F(WebSocketManager, ABurstOfSmallMessagesArrivesWholeAndInOrder) {
  TQ3XWebSocketTimings timings;
  timings.PingIntervalMs = 1;
  auto m = NewManager(nullptr, timings);
  TRecorder r;
  r.Hook(*m);
  m->Connect("127.0.0.1", "/", Tls().Port());
  ASSERT_TRUE(r.WaitFor("connect"));
  std::vector<std::string> expected{"connect"};
  for (int i = 0; i < 600; ++i) {
    const std::string text = "m" + std::to_string(i) + std::string(static_cast<size_t>(i % 300), 'x');
    if (i % 97 == 5)
      m->WriteSecretText(text);
    else
      m->WriteText(text);
    expected.push_back("data:" + text);
  }
  m->WriteText("close");
  expected.push_back("disconnect");
  ASSERT_TRUE(r.WaitFor("disconnect"));
  EXPECT_EQ(r.Snapshot(), expected);
}

TEST_F(WebSocketManager, AnAbruptCloseIsOneDisconnection) {
  for (const bool tls : {true, false}) {
    SCOPED_TRACE(tls ? "wss" : "ws");
    TWebSocketPeer& peer = tls ? Tls() : Plain();
    auto m = NewManager();
    TRecorder r;
    r.Hook(*m);
    if (!tls) m->DisableTLS();
    m->Connect("127.0.0.1", "/", peer.Port());
    ASSERT_TRUE(r.WaitFor("connect"));
    m->WriteText("abort");
    ASSERT_TRUE(r.WaitFor("disconnect"));
    EXPECT_FALSE(m->Connected());
    PumpFor(300ms);
    EXPECT_EQ(r.Snapshot(), (std::vector<std::string>{"connect", "disconnect"}));
    // A later write is dropped with the not-connected line.
    test::TLogCapture log;
    m->WriteText("late");
    EXPECT_TRUE(Logged(log, "TQ3XWebSocketManagerImpl.WriteText: can not send msg if not connected"));
  }
}

TEST_F(WebSocketManager, RefusedCertificatesReachOnlyTheErrorCallback) {
  // A leaf of the trusted authority for another host, and one for this
  // host from an authority nobody trusts.
  const test::TTestCert other = Peers->CA.IssueLeaf("other", "other.example", "DNS:other.example");
  test::TTestCA untrusted("Untrusted");
  const test::TTestCert stranger = untrusted.IssueLeaf("stranger", "localhost", "DNS:localhost,IP:127.0.0.1");
  const std::string dir = Peers->CA.Folder();
  for (const auto& [chain, key] :
       {std::pair{test::WriteChainFile(dir + "/other-chain.pem", other, Peers->CA.Intermediate()),
                  other.KeyFile},
        std::pair{test::WriteChainFile(dir + "/stranger-chain.pem", stranger, untrusted.Intermediate()),
                  stranger.KeyFile}}) {
    SCOPED_TRACE(chain);
    TWebSocketPeer peer(chain, key);
    ASSERT_TRUE(peer.Ok());
    test::TLogCapture log;
    auto m = NewManager();
    TRecorder r;
    r.Hook(*m);
    m->Connect("127.0.0.1", "/", peer.Port());
    ASSERT_TRUE(r.WaitForPrefix("error:"));
    PumpFor(200ms);
    const auto events = r.Snapshot();
    ASSERT_EQ(events.size(), 1u) << testing::PrintToString(events);
    EXPECT_GT(events[0].size(), std::string("error:").size());
    EXPECT_FALSE(m->Connected());
    const auto texts = log->Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
      return t.rfind("TQ3XWebSocketManagerImpl.OnException: ", 0) == 0;
    }));
  }
}

TEST_F(WebSocketManager, ThroughTinyproxyWithBasicCredentials) {
  test::TProxyPeer proxy(test::TProxyPeer::TKind::TinyproxyBasic, "bob", "s3cret-pw", "", {Tls().Port()});
  ASSERT_TRUE(proxy.Ok());
  auto retriever = Make<test::TFixedProxyRetriever>();
  retriever->Port = proxy.Port();
  retriever->Login = "bob";
  retriever->Password = "s3cret-pw";
  test::TLogCapture log;
  auto m = NewManager(Ptr<IQ3XProxySettingsRetriever>(retriever));
  TRecorder r;
  r.Hook(*m);
  m->Connect("127.0.0.1", "/meet/qcl", Tls().Port());
  ASSERT_TRUE(r.WaitFor("connect")) << testing::PrintToString(r.Snapshot());
  m->WriteText("say:AUTH_OK");
  ASSERT_TRUE(r.WaitFor("data:AUTH_OK"));
  EXPECT_EQ(retriever->Asked, std::vector<std::string>{"https://127.0.0.1:" + std::to_string(Tls().Port())});
  EXPECT_TRUE(Logged(
      log, "Websocket configured with proxy: 127.0.0.1:" + std::to_string(proxy.Port()) + " login=bob"));
  for (const std::string& line : log->Texts()) EXPECT_EQ(line.find("s3cret-pw"), std::string::npos) << line;
  EXPECT_NE(proxy.AccessLog().find("CONNECT 127.0.0.1:" + std::to_string(Tls().Port())), std::string::npos)
      << proxy.AccessLog();
  // The client keeps the login, not the password.
  EXPECT_EQ(m->Client().Settings().Proxy.Username, "bob");
  EXPECT_TRUE(m->Client().Settings().Proxy.Password.IsEmpty());

  // A wrong password: the proxy refuses the tunnel, the error callback hears
  // of it and nothing opens.
  retriever->Password = "wrong";
  auto refused = NewManager(Ptr<IQ3XProxySettingsRetriever>(retriever));
  TRecorder rr;
  rr.Hook(*refused);
  refused->Connect("127.0.0.1", "/meet/qcl", Tls().Port());
  ASSERT_TRUE(rr.WaitForPrefix("error:"));
  EXPECT_EQ(rr.Count("connect"), 0u);
}

TEST_F(WebSocketManager, ProxyLookupUrl) {
  const std::pair<int32_t, std::string> cases[] = {
      {443, "https://127.0.0.1"}, {8443, "https://127.0.0.1:8443"}, {80, "https://127.0.0.1:80"}};
  for (const auto& [port, url] : cases) {
    auto retriever = Make<test::TFixedProxyRetriever>();
    auto m = NewManager(Ptr<IQ3XProxySettingsRetriever>(retriever));
    m->DisableTLS();
    m->Connect("127.0.0.1", "/", port);
    EXPECT_EQ(retriever->Asked, std::vector<std::string>{url});
    EXPECT_FALSE(m->Client().Settings().Proxy.Enabled);
  }
}

}  // namespace q3x::websocket_manager_test
