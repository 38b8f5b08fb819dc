/*
 * Runs a push channel against a TLS server fixture on localhost and checks what it writes, logs,
 * asks of its host and announces on the bus. A test opens the channel with Open or Authenticate,
 * pushes text events from the server, then reads the traces left in the server's received lines,
 * the host's call list, the bus log and the log capture. Those traces appear asynchronously, so
 * the waits pump the main thread until the expected one shows up, for 15 seconds at most.
 * Credentials, the server's auth answer and the workspace flag are set before the channel opens
 * when the first sign-in depends on them. Certificates are made once and shared, while server,
 * host and recorders are new for each test.
 */
#include "WebServices/Async/impl/Q3XPushChannelImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Fixtures/Q3XPushFixture.h"
#include "Packages/Network/HTTP1/Q3XWebSocketClient.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/RESTActivities.h"

namespace q3x::push_channel_test {

// The manager's side: records what the channel asks of it.
class TRecordingHost final : public TInterfacedObject, public IQ3XPushChannelHost {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPushChannelHost)
  TRecordingHost() : Infos(CreateConnectInfos()) {
    Infos->SetLogin("alice@example.org");
    Infos->SetPassword(TQ3XSecureString("jwt:S1"));
  }
  bool IsFinalized() override { return false; }
  // Hands out the same object at each call, so a password that a test sets through Infos is what
  // the next sign-in sends.
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return Infos; }
  bool IsWorkspaceEnabled() override { return WorkspaceEnabled; }
  void RestartUserEventsPeriodicWebservices(int32_t AInterval) override {
    // The interval is part of the recorded text, which lets tests tell push mode (600000) from the
    // fall back to polling (22700).
    Add("restart-user-events:" + std::to_string(AInterval));
  }
  void StopConversationCadencer() override { Add("stop-conversation"); }
  void StopWorkspaceMembersCadencer() override { Add("stop-workspace-members"); }
  void EnableConversationPeriodicWebservices() override { Add("enable-conversation"); }
  void RestartWorkspaceMembersCadencer() override { Add("restart-workspace-members"); }
  void RefreshAllPeriodicOperations() override { Add("refresh-all"); }
  // Recorded by enum number: the meetings event shows as "refresh:0" and the contacts event as
  // "refresh:1". Reordering TQ3XPushRefresh therefore changes what the tests must expect.
  void Refresh(TQ3XPushRefresh AOperation) override { Add("refresh:" + std::to_string(int(AOperation))); }

  // All recording goes through here under the lock, since the channel may call from its own
  // threads while the test reads.
  void Add(const std::string& ACall) {
    std::lock_guard g(Lock);
    Calls.push_back(ACall);
  }
  // Empties the record in the same step as it returns it, so a call arriving meanwhile is kept for
  // the next Take. Tests use it after Authenticate to drop the four calls of entering push mode.
  std::vector<std::string> Take() {
    std::lock_guard g(Lock);
    return std::exchange(Calls, {});
  }
  // Leaves the record as it is. The count starts from the last Take, so waits that follow one must
  // not rely on earlier calls.
  size_t Count(const std::string& ACall) {
    std::lock_guard g(Lock);
    return static_cast<size_t>(std::count(Calls.begin(), Calls.end(), ACall));
  }

  Ptr<IQ3XConnectInfos> Infos;
  bool WorkspaceEnabled = true;
  // Guards Calls only. Infos and WorkspaceEnabled are read without it, which is why the flag is
  // set before the channel opens.
  std::mutex Lock;
  std::vector<std::string> Calls;
};

class TRetrieverFactory final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override { return Retriever; }
  // One retriever for the whole test, so proxy settings can be put in before opening and the
  // questions it was asked read afterwards.
  Ptr<test::TFixedProxyRetriever> Retriever = Make<test::TFixedProxyRetriever>();
};

// Every bus message of the channel, in order.
class TBusLog final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& AChannel) override {
    std::lock_guard g(Lock);
    // Keeps the payload pointer itself, which lets a test check that two channels carried the same
    // object.
    Messages.emplace_back(AChannel, APayLoad);
  }
  std::vector<std::pair<std::string, IInterfacePtr>> Snapshot() {
    std::lock_guard g(Lock);
    return Messages;
  }
  std::mutex Lock;
  std::vector<std::pair<std::string, IInterfacePtr>> Messages;
};

// The log hears these channels only, so an expected message count is a count over these five.
const char* const cChannels[] = {"QMDSComMgr.Websocket.IsConnected", "QMDSComMgr.Websocket.ANALYSE_ACTIVITY",
                                 "QMDSComMgr.Websocket.UPDATE_ACTIVITY", "QMDSComMgr.Websocket.READ_ACTIVITY",
                                 "QMDSComMgr.UpdateWorkspaceMembers"};

// The members depend on their order: the CA issues the leaf, and the chain file is written from
// both.
struct TPushPeers {
  test::TTestCA CA{"Vexlo Push Test"};
  // The leaf must name localhost, because Open connects by that name.
  test::TTestCert Leaf = CA.IssueLeaf("push", "localhost", "DNS:localhost,IP:127.0.0.1");
  std::string Chain = test::WriteChainFile(CA.Folder() + "/push-chain.pem", Leaf, CA.Intermediate());
};

class PushChannel : public testing::Test {
 protected:
  // The pointer is inherited by the parameterised fixtures, whose suites end with this same
  // function. Setting it to null makes the next suite's SetUp build new peers instead of using
  // deleted ones.
  static void TearDownTestSuite() {
    delete Peers;
    Peers = nullptr;
  }
  void SetUp() override {
    if (!Peers) Peers = new TPushPeers;
    ASSERT_TRUE(Peers->CA.Ok());
    // Makes the client accept certificates of the test CA. It has to come before any connection,
    // and TearDown takes it back with nullptr.
    QztTLSSetTrustFolder(Peers->CA.TrustDir().c_str());
    Server = std::make_unique<test::TPushFixture>(Peers->Chain, Peers->Leaf.KeyFile);
    for (const char* c : cChannels) GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(Bus), c, true);
  }
  // The channel is finalized while its server still runs, and the bus log is taken off the shared
  // bus before the next test. The null check covers a test that stopped before Open, since
  // TearDown runs even when an assertion in SetUp fails.
  void TearDown() override {
    if (Channel) Channel->Finalize();
    Channel = nullptr;
    GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(Bus));
    Server.reset();
    QztTLSSetTrustFolder(nullptr);
  }

  // A channel connected to the fixture; the restart check is left to the
  // test (ten minutes: it does not tick on its own).
  void Open(TQ3XPushChannelSettings ASettings = {}) {
    // Overwrites the caller's value too, so settings passed in count for the other fields only,
    // such as the ping timings.
    ASettings.RestartCheckPeriodMs = 600000;
    Channel = Make<TQ3XPushChannel>(Ptr<IQ3XPushChannelHost>(Host),
                                    Ptr<IQ3XProxySettingsRetrieverFactory>(Factory), ASettings);
    Channel->Start("https://localhost:" + std::to_string(Server->Port()));
  }
  // Counts whole lines that equal AMsg, in any position, and is content with more than ATimes.
  // Pass 2 to wait for a second sign-in with an unchanged token, as the first AUTH stays in the
  // record.
  bool ServerGot(const std::string& AMsg, size_t ATimes = 1) {
    return WaitPumping(
        [&] {
          const auto r = Server->Received();
          return static_cast<size_t>(std::count(r.begin(), r.end(), AMsg)) >= ATimes;
        },
        15000);
  }
  bool HostGot(const std::string& ACall, size_t ATimes = 1) {
    return WaitPumping([&] { return Host->Count(ACall) >= ATimes; }, 15000);
  }
  // Searches everything logged since the test began for an exact text. A line already written by
  // an earlier step satisfies it at once, so it cannot show that something happened a second time.
  bool Logged(const std::string& AText) {
    return WaitPumping(
        [&] {
          const auto t = Log->Texts();
          return std::find(t.begin(), t.end(), AText) != t.end();
        },
        15000);
  }
  // Signs in and waits for push mode.
  void Authenticate() {
    // An ASSERT in a helper leaves only the helper: after a failure here the calling test still
    // goes on with its next line.
    Open();
    ASSERT_TRUE(Logged("QMDSComMgr: websocket started"));
    ASSERT_TRUE(Channel->IsAuthenticated());
  }
  // Sends AMsg, then a marker whose effect shows that AMsg was handled.
  void PushAndSettle(const std::string& AMsg) {
    // The count is taken before the pushes, so earlier markers do not end the wait. AMsg must not
    // itself cause "refresh:1", or the wait could end before the marker is handled. It also relies
    // on messages being handled in the order they were pushed.
    const size_t before = Host->Count("refresh:1");
    Server->Push(AMsg);
    Server->Push("UPDATE_CONTACTS");
    ASSERT_TRUE(HostGot("refresh:1", before + 1));
  }

  static inline TPushPeers* Peers = nullptr;
  // Made by the tests that drive the timers; it outlives the channel.
  std::unique_ptr<test::TSimulatedTime> Time;
  test::TLogCapture Log;
  Ptr<TRecordingHost> Host = Make<TRecordingHost>();
  Ptr<TRetrieverFactory> Factory = Make<TRetrieverFactory>();
  Ptr<TBusLog> Bus = Make<TBusLog>();
  std::unique_ptr<test::TPushFixture> Server;
  Ptr<TQ3XPushChannel> Channel;
};

TEST(PushChannelNames, EventNamesMatchWithoutRegardToCaseAndUpTo255Characters) {
  struct TCase {
    std::string Name;
    bool Found;
    TWebSocketEvent Event;
  } cases[] = {
      {"AUTH_OK", true, TWebSocketEvent::AUTH_OK},
      {"update_meetings", true, TWebSocketEvent::UPDATE_MEETINGS},
      {"Update_Workspace_Messages", true, TWebSocketEvent::UPDATE_WORKSPACE_MESSAGES},
      {"UPDATE_MEETING", false, {}},
      {"", false, {}},
      {"UPDATE_MEETINGS" + std::string(241, ' '), false, {}},  // 256 characters
      {std::string(300, 'A'), false, {}},
  };
  // The long name is 15 characters plus 241 spaces, one more than the 255 allowed.
  // "UPDATE_MEETING" shows that a mere beginning of a name is not a match.
  for (const TCase& c : cases) {
    // Starts at a value that no case expects, so a lookup that returns true without setting it
    // fails. After a miss the value is not looked at.
    TWebSocketEvent e = TWebSocketEvent::AUTH_KO;
    EXPECT_EQ(WebSocketEventFromName(c.Name, e), c.Found) << c.Name;
    if (c.Found) {
      EXPECT_EQ(e, c.Event) << c.Name;
    }
  }
}

TEST(PushChannelNames, EndpointPortDefaultsTo443) {
  struct TCase {
    std::string Address, Host;
    int32_t Port;
  } cases[] = {{"https://qmds.example.org", "qmds.example.org", 443},
               {"https://qmds.example.org:8443", "qmds.example.org", 8443}};
  for (const TCase& c : cases) {
    std::string host;
    // Starts at 0, so the 443 of the address without a port has to come from the function.
    int32_t port = 0;
    PushChannelEndpoint(c.Address, host, port);
    EXPECT_EQ(host, c.Host) << c.Address;
    EXPECT_EQ(port, c.Port) << c.Address;
  }
}

TEST_F(PushChannel, AuthenticatesAndEntersPushMode) {
  Authenticate();
  EXPECT_EQ(Server->Targets(), std::vector<std::string>{"/meet/qcl"});
  EXPECT_EQ(Server->Received(), std::vector<std::string>{"AUTH alice@example.org jwt:S1"});
  // The order counts: user events slow down to ten minutes, the two cadencers stop, and only then
  // is everything refreshed once to catch up.
  EXPECT_EQ(Host->Take(), (std::vector<std::string>{"restart-user-events:600000", "stop-conversation",
                                                    "stop-workspace-members", "refresh-all"}));
  // The connected state reaches the bus through the main thread's queue,
  // after the log line Authenticate waits for.
  ASSERT_TRUE(WaitPumping([&] { return !Bus->Snapshot().empty(); }, 15000));
  const auto bus = Bus->Snapshot();
  EXPECT_EQ(bus[0].first, "QMDSComMgr.Websocket.IsConnected");
  EXPECT_TRUE(Query<IQ3XBoolean>(bus[0].second)->GetValue());
}

struct TAuthCase {
  std::string Login, Password, Line;  // Line empty: no AUTH is written
};

class PushChannelAuthLine : public PushChannel, public testing::WithParamInterface<TAuthCase> {};

TEST_P(PushChannelAuthLine, IsWrittenOnlyForAJwtToken) {
  const TAuthCase& c = GetParam();
  // Set before Open, because the AUTH line is made from the host's infos when the connection comes
  // up.
  Host->Infos->SetLogin(c.Login);
  Host->Infos->SetPassword(TQ3XSecureString(c.Password));
  Open();
  // IsConnected true comes in either case.
  ASSERT_TRUE(WaitPumping([&] { return !Bus->Snapshot().empty(); }, 15000));
  if (c.Line.empty()) {
    EXPECT_TRUE(Logged("TQ3XQMDSComMgrImpl.OnConnect error: we must connect with a jwt token"));
    // Looked at after the error line was awaited, so the channel has already decided not to write.
    EXPECT_TRUE(Server->Received().empty());
  } else {
    EXPECT_TRUE(ServerGot(c.Line));
  }
}

// Any token starting with "jwt" in lower case passes, "jwt_unauthenticated:U7" included, while
// "JWT:S1" does not. An empty login is still sent and leaves two spaces in a row in the line.
INSTANTIATE_TEST_SUITE_P(Tokens, PushChannelAuthLine,
                         testing::Values(TAuthCase{"alice@example.org", "jwt_unauthenticated:U7",
                                                   "AUTH alice@example.org jwt_unauthenticated:U7"},
                                         TAuthCase{"", "jwt:S1", "AUTH  jwt:S1"},
                                         TAuthCase{"alice@example.org", "JWT:S1", ""},
                                         TAuthCase{"alice@example.org", "plain-password", ""}));

TEST_F(PushChannel, OnlyTheAuthAnswersActBeforeAuthentication) {
  // With an empty answer the server stays silent after AUTH, so the channel is connected but not
  // authenticated until the test pushes the answer.
  Server->SetAuthAnswer("");
  Open();
  ASSERT_TRUE(ServerGot("AUTH alice@example.org jwt:S1"));
  Server->Push("UPDATE_MEETINGS");
  Server->Push("ONLINE_STATUS_ACK");
  Server->Push("UPDATE_ACTIVITY {}");
  // Pushed last, so once the start is logged the three events before it have been handled. The
  // lower case shows that auth answers match without regard to case too.
  Server->Push("auth_ok");
  ASSERT_TRUE(Logged("QMDSComMgr: websocket started"));
  // "refresh:0" is what the meetings event would have caused; the "refresh-all" of entering push
  // mode is a different entry.
  EXPECT_EQ(Host->Count("refresh:0"), 0u);
  EXPECT_EQ(Bus->Snapshot().size(), 1u);  // IsConnected only
}

TEST_F(PushChannel, EventsRefreshTheirListsOrReachTheBus) {
  Authenticate();
  Host->Take();
  PushAndSettle("update_meetings");
  PushAndSettle("UPDATE_VERSION");
  // A refusal that arrives after authentication is ignored: it adds no host call and the channel
  // stays authenticated.
  PushAndSettle("AUTH_KO again");
  PushAndSettle("UPDATE_MESSAGES");
  PushAndSettle("UPDATE_WORKSPACES");
  // Each "refresh:1" is the marker of one PushAndSettle. That leaves 0 for meetings, nothing for
  // UPDATE_VERSION and AUTH_KO, 2 and 3 for messages, and 5, 6 and 7 for workspaces.
  EXPECT_EQ(Host->Take(), (std::vector<std::string>{"refresh:0", "refresh:1", "refresh:1", "refresh:1",
                                                    "refresh:2", "refresh:3", "refresh:1", "refresh:5",
                                                    "refresh:6", "refresh:7", "refresh:1"}));
  EXPECT_TRUE(Channel->IsAuthenticated());

  const std::string activity =
      R"({"activityUID":"a-1","entityUID":"e-1","type":"POLL","creationDatetime":null,"readDatetime":null})";
  const size_t before = Bus->Snapshot().size();
  Server->Push("UPDATE_ACTIVITY " + activity);
  // One activity event makes two bus messages, first for analysis and then for the update.
  ASSERT_TRUE(WaitPumping([&] { return Bus->Snapshot().size() >= before + 2; }, 15000));
  const auto bus = Bus->Snapshot();
  ASSERT_GE(bus.size(), 3u);
  EXPECT_EQ(bus[bus.size() - 2].first, "QMDSComMgr.Websocket.ANALYSE_ACTIVITY");
  EXPECT_EQ(bus[bus.size() - 1].first, "QMDSComMgr.Websocket.UPDATE_ACTIVITY");
  // Both messages carry the very same object, so the payload is read once and then shared.
  EXPECT_EQ(bus[bus.size() - 2].second.get(), bus[bus.size() - 1].second.get());
  EXPECT_TRUE(Query<rest_activities::IActivity>(bus.back().second));
}

TEST_F(PushChannel, APayloadThatDoesNotReadIsLoggedAndDropped) {
  Authenticate();
  const size_t before = Bus->Snapshot().size();
  PushAndSettle("UPDATE_ACTIVITY this is not json");
  PushAndSettle("UPDATE_WORKSPACE_MEMBERS [1,");
  // Neither text reached the bus, and PushAndSettle has shown that both were handled before this
  // count.
  EXPECT_EQ(Bus->Snapshot().size(), before);
  EXPECT_TRUE(Logged("QMDSComMgr: unreadable payload of UPDATE_ACTIVITY dropped"));
  EXPECT_TRUE(Logged("QMDSComMgr: unreadable payload of UPDATE_WORKSPACE_MEMBERS dropped"));
  EXPECT_TRUE(Channel->IsAuthenticated());
}

TEST_F(PushChannel, WorkspaceEventsNeedWorkspacesEnabled) {
  Host->WorkspaceEnabled = false;
  Authenticate();
  Host->Take();
  PushAndSettle("UPDATE_WORKSPACES");
  PushAndSettle(R"(UPDATE_WORKSPACE_MEMBERS {"uid":"w-1"})");
  PushAndSettle("UPDATE_WORKSPACE_MESSAGES");
  // Only the three markers are left: without workspaces even the event with a well-formed payload
  // is dropped.
  EXPECT_EQ(Host->Take(), (std::vector<std::string>{"refresh:1", "refresh:1", "refresh:1"}));
}

struct TRefusalCase {
  std::string Answer, Logged;
};

class PushChannelRefusal : public PushChannel, public testing::WithParamInterface<TRefusalCase> {};

TEST_P(PushChannelRefusal, FallsBackAndRetriesWithTheRenewedToken) {
  Server->SetAuthAnswer(GetParam().Answer);
  Open();
  ASSERT_TRUE(Logged(GetParam().Logged));
  // The refusal brings polling back at its short interval, 22700 ms.
  ASSERT_TRUE(HostGot("restart-user-events:22700"));
  EXPECT_TRUE(Logged("QMDSComMgr: websocket disconnected"));
  EXPECT_TRUE(Channel->RestartPending());
  EXPECT_EQ(Host->Count("restart-workspace-members"), 1u);
  EXPECT_EQ(Host->Count("enable-conversation"), 1u);

  // Changed while the channel is down: the retry reads the host's infos again and signs in with
  // S2, not with the token that was refused.
  Host->Infos->SetPassword(TQ3XSecureString("jwt:S2"));
  Server->SetAuthAnswer("AUTH_OK");
  // Called by hand, since Open set the check's period to ten minutes. It acts because the refusal
  // left a restart pending.
  Channel->WebSocketRestartCheck();
  EXPECT_TRUE(
      Logged("QMDSComMgr: retry websocket mode with https://localhost:" + std::to_string(Server->Port())));
  EXPECT_TRUE(ServerGot("AUTH alice@example.org jwt:S2"));
  EXPECT_TRUE(Logged("QMDSComMgr: websocket started"));
  EXPECT_EQ(Server->Connections(), 2);
}

// The text after AUTH_KO is appended to the log line after a colon; without one the line ends at
// "failed".
INSTANTIATE_TEST_SUITE_P(
    Answers, PushChannelRefusal,
    testing::Values(TRefusalCase{"AUTH_KO expired", "QMDSComMgr: websocket authentication failed: expired"},
                    TRefusalCase{"AUTH_KO", "QMDSComMgr: websocket authentication failed"}));

// Arms the acknowledgement timer from a thread that is not the main thread,
// as the scheduler's ticks do.
void SendFromScheduler(TQ3XPushChannel& AChannel, UserOnlineStatusType AStatus) {
  // Joined at once, so the send is over when the helper returns and the references the thread
  // holds stay valid.
  std::thread([&] { AChannel.SendOnlineStatus(AStatus); }).join();
}

TEST_F(PushChannel, AWithheldAcknowledgementRestartsTheChannel) {
  // Made before the channel, so that the channel's timers run on the simulated clock.
  Time = std::make_unique<test::TSimulatedTime>();
  test::TSimulatedTime& time = *Time;
  Authenticate();
  Server->SetAcknowledgeOnlineStatus(false);
  SendFromScheduler(*Channel, UserOnlineStatusType::ONLINE);
  ASSERT_TRUE(ServerGot("ONLINE_STATUS ONLINE"));
  time->Advance(2000);
  // A second status within the three seconds replaces the first timer.
  SendFromScheduler(*Channel, UserOnlineStatusType::BUSY);
  ASSERT_TRUE(ServerGot("ONLINE_STATUS BUSY"));
  // The clock now stands at 4000 ms. The first timer would have fired at 3000; the second, armed
  // at 2000, is due at 5000, so the channel is still up.
  time->Advance(2000);
  EXPECT_TRUE(Channel->IsAuthenticated());
  EXPECT_TRUE(Channel->AckTimerArmed());
  // Reaches 5000 ms, exactly three seconds after the second status, and the missing answer counts
  // as a stalled connection.
  time->Advance(1000);
  ASSERT_TRUE(Logged("QMDSComMgr: stalled connexion detected: restart websocket"));
  ASSERT_TRUE(HostGot("restart-user-events:22700"));
  EXPECT_FALSE(Channel->AckTimerArmed());

  Host->Infos->SetPassword(TQ3XSecureString("jwt:S2"));
  Channel->WebSocketRestartCheck();
  EXPECT_TRUE(ServerGot("AUTH alice@example.org jwt:S2"));
}

TEST_F(PushChannel, AnAcknowledgementDisarmsTheTimer) {
  Time = std::make_unique<test::TSimulatedTime>();
  test::TSimulatedTime& time = *Time;
  Authenticate();
  SendFromScheduler(*Channel, UserOnlineStatusType::ONLINE);
  ASSERT_TRUE(WaitPumping([&] { return !Channel->AckTimerArmed(); }, 15000));
  // Longer than the three seconds of the timer, so one left armed would have fired and ended the
  // authenticated state.
  time->Advance(5000);
  EXPECT_TRUE(Channel->IsAuthenticated());
}

TEST_F(PushChannel, AStalledServerEndsInFallBackAndARestart) {
  Server->SetStallAfterAuth(true);
  TQ3XPushChannelSettings settings;
  // This test runs in real time. A ping each 200 ms and a 400 ms wait for the pong let the silent
  // server be noticed well within the waits.
  settings.Timings.PingIntervalMs = 200;
  settings.Timings.PongTimeoutMs = 400;
  Open(settings);
  ASSERT_TRUE(Logged("QMDSComMgr: websocket started"));
  ASSERT_TRUE(HostGot("restart-user-events:22700"));
  EXPECT_FALSE(Channel->IsAuthenticated());
  EXPECT_TRUE(Channel->RestartPending());
  // Lifted before the retry, or the new connection would stall as well.
  Server->SetStallAfterAuth(false);
  Channel->WebSocketRestartCheck();
  // The token did not change, so the retry shows only as a second copy of the same line.
  EXPECT_TRUE(ServerGot("AUTH alice@example.org jwt:S1", 2));
}

TEST_F(PushChannel, SleepSaysGoodbyeOnlyWhenAuthenticatedAndResumeMarksARestart) {
  const Ptr<IQ3XSystemEventParam> suspend = Make<TQ3XSystemEventParam>(stSuspend);
  const Ptr<IQ3XSystemEventParam> resume = Make<TQ3XSystemEventParam>(stResume);
  // Not authenticated: nothing is written.
  Server->SetAuthAnswer("");
  Open();
  ASSERT_TRUE(ServerGot("AUTH alice@example.org jwt:S1"));
  Channel->Update(suspend);
  // Still connected: resume changes nothing.
  Channel->Update(resume);
  EXPECT_FALSE(Channel->RestartPending());
  Server->Push("AUTH_OK");
  ASSERT_TRUE(Logged("QMDSComMgr: websocket started"));
  // Just the AUTH: the suspend before authentication wrote neither a status nor a goodbye.
  EXPECT_EQ(Server->Received().size(), 1u);

  Channel->Update(suspend);
  ASSERT_TRUE(ServerGot("DISCONNECT"));
  EXPECT_EQ(Server->Received(), (std::vector<std::string>{"AUTH alice@example.org jwt:S1",
                                                          "ONLINE_STATUS OFFLINE", "DISCONNECT"}));
  ASSERT_TRUE(HostGot("restart-user-events:22700"));
  // A connection lost through sleep does not ask for a restart by itself; the resume below does.
  // Until then the restart check would have nothing to do.
  EXPECT_FALSE(Channel->RestartPending());
  Channel->Update(resume);
  EXPECT_TRUE(Channel->RestartPending());
  EXPECT_TRUE(Logged("QMDSComMgr: system resumed from sleep: reconnect websocket"));
  Channel->WebSocketRestartCheck();
  EXPECT_TRUE(ServerGot("AUTH alice@example.org jwt:S1", 2));
}

TEST_F(PushChannel, SignOutWritesOfflineThenDisconnect) {
  Authenticate();
  Channel->Stop();
  ASSERT_TRUE(ServerGot("DISCONNECT"));
  // The offline status has to go out before DISCONNECT, while the connection still carries it.
  EXPECT_EQ(Server->Received(), (std::vector<std::string>{"AUTH alice@example.org jwt:S1",
                                                          "ONLINE_STATUS OFFLINE", "DISCONNECT"}));
  EXPECT_TRUE(Logged("QMDSComMgr: disconnect websocket"));
  ASSERT_TRUE(Logged("QMDSComMgr: websocket disconnected"));
  // Unlike a refusal or a stall, a sign-out leaves no restart pending, so the check below opens no
  // second connection.
  EXPECT_FALSE(Channel->RestartPending());
  Channel->WebSocketRestartCheck();
  EXPECT_EQ(Server->Connections(), 1);
}

TEST_F(PushChannel, ThroughTinyproxyTheSameAuthArrives) {
  test::TProxyPeer proxy(test::TProxyPeer::TKind::TinyproxyBasic, "bob", "s3cret-pw", "", {Server->Port()});
  ASSERT_TRUE(proxy.Ok());
  // Filled in before Authenticate, because the proxy is looked up when the channel connects.
  Factory->Retriever->Port = proxy.Port();
  Factory->Retriever->Login = "bob";
  Factory->Retriever->Password = "s3cret-pw";
  Authenticate();
  EXPECT_EQ(Server->Received(), std::vector<std::string>{"AUTH alice@example.org jwt:S1"});
  // The AUTH line would look the same over a direct connection; this shows that the channel did
  // ask for proxy settings.
  EXPECT_FALSE(Factory->Retriever->Asked.empty());
}

}  // namespace q3x::push_channel_test
