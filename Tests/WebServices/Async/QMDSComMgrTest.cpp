// The server communication manager against the management server's
// stand-ins: its HTTP side (SOAP and JSON services) and its push channel.
// The real server serves both on one port; here the push channel reaches
// the push fixture through a small tunnel that stands for that port, while
// the web services reach the HTTP fixture directly. Cadencers are recorded
// as they start and stop, and the random parts come from a seeded
// generator whose draws are recorded too.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Fixtures/Q3XPushFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XPushTunnel.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/Q3XAsyncUserService.h"
#include "WebServices/Async/Q3XQMDSComMgrFactory.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x::qmds_com_mgr_test {

using test::TPushTunnel;
using test::TTunnelRetrieverFactory;

// What the cadencers and the random parts did, in order: "user
// events:start:23719", "user events:stop", "random:2000=1019".
class TEventLog {
 public:
  void Add(std::string AEntry) {
    std::lock_guard g(FLock);
    FEntries.push_back(std::move(AEntry));
  }
  // Returns a copy. The readers below work on such copies and do not take FLock themselves, as a
  // std::mutex must not be locked twice by one thread.
  std::vector<std::string> Entries() {
    std::lock_guard g(FLock);
    return FEntries;
  }
  // The intervals the cadencer ACadencer was started at, in order.
  std::vector<int32_t> Starts(const std::string& ACadencer) {
    std::vector<int32_t> r;
    // The name is followed directly by ":start:", so a cadencer whose name merely begins like
    // another's is not mixed up with it. "user events:start:23719" gives 23719.
    const std::string head = ACadencer + ":start:";
    for (const std::string& e : Entries())
      if (e.starts_with(head)) r.push_back(std::stoi(e.substr(head.size())));
    return r;
  }
  // The start number AIndex of ACadencer was at ABase plus the draw of
  // random(ABound) made just before it.
  bool StartIsBasePlusItsDraw(const std::string& ACadencer, size_t AIndex, int32_t ABase, int32_t ABound) {
    // AIndex counts from 0. With "random:2000=1019" directly before "user events:start:23719", a
    // base of 22700 holds, as 22700 + 1019 = 23719. The draw must be the neighbouring entry:
    // anything logged between the two makes the answer false.
    const std::vector<std::string> all = Entries();
    const std::string head = ACadencer + ":start:", draw = "random:" + std::to_string(ABound) + "=";
    size_t seen = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      // The counter moves only on starts of this cadencer, because the right side of || is not
      // evaluated for other entries.
      if (!all[i].starts_with(head) || seen++ != AIndex) continue;
      return i > 0 && all[i - 1].starts_with(draw) &&
             std::stoi(all[i].substr(head.size())) == ABase + std::stoi(all[i - 1].substr(draw.size()));
    }
    // Reached when the cadencer was started AIndex times or fewer.
    return false;
  }

 private:
  std::mutex FLock;
  std::vector<std::string> FEntries;
};

class TRecordingCadencer final : public TQ3XMulticastRestartCadencer {
 public:
  TRecordingCadencer(std::string AName, std::shared_ptr<TEventLog> ALog)
      : FName(std::move(AName)), FLog(std::move(ALog)) {}
  // Logged before the real start, so the entry stands ahead of anything a tick may add, and
  // directly after the draw that made the interval.
  void Start(int32_t AInterval) override {
    FLog->Add(FName + ":start:" + std::to_string(AInterval));
    TQ3XMulticastRestartCadencer::Start(AInterval);
  }
  void AskToTerminate() override {
    // Checked before the base class ends the run. Stopping a cadencer that is not running leaves
    // no entry, so a ":stop" stands for a run that really ended.
    if (IsActive()) FLog->Add(FName + ":stop");
    TQ3XMulticastRestartCadencer::AskToTerminate();
  }

 private:
  const std::string FName;
  // Shared, so a cadencer goes on writing to the log it was made with even after a test has put a
  // new one in the fixture.
  std::shared_ptr<TEventLog> FLog;
};

// The values announced on a bus channel: conversation ids (IQ3XInt64),
// connection states (IQ3XBoolean).
template <typename TPayload, typename TValue>
class TBusValues final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string&) override {
    // There is no lock here, unlike in TEventLog: messages must arrive on the thread that reads
    // Values, which the tests get by pumping the main thread.
    Values.push_back(As<TPayload>(APayLoad)->GetValue());
  }
  std::vector<TValue> Values;
};
using TConversationIds = TBusValues<IQ3XInt64, int64_t>;
using TConnectedStates = TBusValues<IQ3XBoolean, bool>;

// The channels of the messages a bus delivered.
class TBusChannels final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr&, const std::string& AChannel) override {
    // Keeps the channel names only. It listens on the application's bus, where the manager's
    // announcements must not appear, so an empty list is the good result.
    Names.push_back(AChannel);
  }
  std::vector<std::string> Names;
};

// Tells whether an answer came.
class TMarker final : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr&) override { Told = true; }
  bool Told = false;
};

const test::THttpAnswer KJsonEmpty(200, "OK", {{"Content-Type", "application/json"}}, R"({"items":[]})");

// What the lists and the online status ask of the management server, each
// answered with an empty result.
struct TListCall {
  const char* Name;
  const char* Service;  // SOAP service, or nullptr for a JSON path
  const char* What;     // SOAP operation or JSON path
};
// The order is relied on: the push test takes entry 1 as the meetings list. Two entries share
// ContactService, so the operation is needed to tell their requests apart.
const TListCall KListCalls[] = {
    {"version", "VersionService", "getVersionInfosForPlatform"},
    {"meetings", "MeetingService", "getMyMeetingsToAttend"},
    {"last messages", "MessageService", "getLastMessageForAllConversations"},
    {"contacts", "ContactService", "getMyContactList"},
    {"pending contacts", "ContactService", "getMyPendingReceivedContact"},
    {"unread activities", nullptr, "/meet/services/json/activities/info"},
    {"workspaces", nullptr, "/meet/services/json/workspaces"},
    {"workspaces informations", nullptr, "/meet/services/json/workspaces/info"},
};

class QMDSComMgrTest : public testing::Test {
 protected:
  // The fixture members read Tls when each test object is built, which is after this has run.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo ComMgr Test", "commgr"); }
  static void TearDownTestSuite() {
    delete Tls;
    Tls = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(Tls->CA.Ok());
    ASSERT_NE(Tunnel.Port(), 0);
    // The entries without a service are JSON paths and are answered on GET.
    for (const TListCall& c : KListCalls)
      if (c.Service)
        test::RouteSoap(Server, c.Service, c.What, {test::SoapAnswer(c.What, "")});
      else
        Server.Route("GET", c.What, {KJsonEmpty});
    // The manager's own events list (it only logs it).
    Server.Route("GET", "/meet/services/json/events",
                 {test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}},
                                    R"({"items":[{"event":"meeting.created","timestamp":"t1"}]})")});
    // The online status: answered at once, or held while a test says so and
    // then refused.
    Server.RawRoute("POST", "/meet/services/UserService", [this](test::THttpRawStream& AStream, const auto&) {
      // Runs on the fixture's side while the test changes Holding from its own thread, hence the
      // lock around both fields.
      std::unique_lock l(HoldLock);
      // Remembered from before the wait: Holding is false again by the time the call is released,
      // yet a call that was held must get the fault and not the normal answer.
      const bool held = Holding;
      if (held) {
        // Counts all the calls held so far in the test and is not lowered on release.
        ++Held;
        HoldChanged.notify_all();
        // The wait gives up the lock, so Hold can get in. Its 20 second limit keeps a failed test
        // from blocking the server for good.
        HoldChanged.wait_for(l, std::chrono::seconds(20), [&] { return !Holding; });
      }
      // Released before writing, so a slow client does not block Hold or another status call.
      l.unlock();
      AStream.Write(RawAnswer(held ? test::SoapFault("late") : test::SoapAnswer("updateMyOnlineStatus", "")));
    });
    // The proxy cache and the retriever factory are required: creating a manager without either of
    // them raises.
    Context->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(Make<test::TNoProxyCache>()));
    Context->AddContextObject(cCtxProxySettingsRetrieverFactory, IInterfacePtr(Retrievers));
    Context->AddContextObject(cCtxFeaturesManager, IInterfacePtr(Features));
    SetFeatures({{"WorkspacesEnabled", "true"}});
    Infos->SetQMDSAddress(Server.Url("/meet/"));
    Infos->SetLogin("alice@example.org");
    Infos->SetPassword(TQ3XSecureString("jwt:S1"));
    // The manager's own bus: what it and its channel announce goes there,
    // not to the application's.
    Bus->Subscribe(Ptr<IQ3XBusReceiver>(ConversationIds), "QMDSComMgr.SET_CONVERSATION_REFRESH", true);
    Bus->Subscribe(Ptr<IQ3XBusReceiver>(Connected), "QMDSComMgr.Websocket.IsConnected", true);
    // The same two channels as on the manager's own bus, so that an announcement sent to the wrong
    // bus is seen.
    for (const char* channel : {"QMDSComMgr.SET_CONVERSATION_REFRESH", "QMDSComMgr.Websocket.IsConnected"})
      GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(OnAppBus), channel, true);
  }
  void TearDown() override {
    // Finalized before the reference is dropped, while the servers and the tunnel still stand.
    // Tests that finalize the manager themselves set Mgr to null, which skips this.
    if (Mgr) FinalizeIntf(Mgr);
    Mgr = nullptr;
    GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(OnAppBus));
  }

  void SetFeatures(const std::map<std::string, std::string>& APairs) {
    IQ3XStrStrMapPtr map = NewUStrUStrMap();
    for (const auto& [k, v] : APairs) map->AddOrSetValue(k, v);
    Features->SetFeatures(map);
  }
  void Create() {
    TQ3XQMDSComMgrSettings settings;
    // A fixed seed, so the random parts of the intervals repeat from run to run.
    const TQ3XComMgrRandom seeded = SeededComMgrRandom(20261217);
    // Takes the log by value, so this manager keeps its own log when a test later replaces the
    // fixture's.
    settings.Random = [seeded, log = Log](int32_t ABound) {
      const int32_t r = seeded(ABound);
      // Written before the value is returned, which puts the draw ahead of the start that uses it,
      // as StartIsBasePlusItsDraw requires.
      log->Add("random:" + std::to_string(ABound) + "=" + std::to_string(r));
      return r;
    };
    settings.CreateCadencer = [log = Log](std::string_view AName) {
      return MakeAs<IQ3XMulticastCadencerController, TRecordingCadencer>(std::string(AName), log);
    };
    Mgr = CreateQMDSComMgr(Context, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
                           Bus, Ptr<IQ3XOSTools>(OSTools), settings);
    ASSERT_TRUE(Mgr);
  }
  // Makes a new manager at each call and overwrites Mgr. A test that signs in more than once
  // finalizes the previous manager first.
  void SignIn() {
    Create();
    Mgr->StartUserEventsRefresh(Infos);
  }
  // Signs in and waits for push mode.
  void SignInAuthenticated() {
    SignIn();
    ASSERT_TRUE(Logged("QMDSComMgr: websocket started"));
    ASSERT_TRUE(Mgr->IsWebSocketEnable());
  }

  bool Logged(const std::string& AText) {
    return WaitPumping(
        [&] {
          const auto t = LogCapture->Texts();
          return std::find(t.begin(), t.end(), AText) != t.end();
        },
        20000);
  }
  // Does not wait. To be meaningful it has to follow a wait for something that comes after the
  // lines it counts.
  size_t LoggedCount(const std::string& AText) {
    const auto t = LogCapture->Texts();
    return static_cast<size_t>(std::count(t.begin(), t.end(), AText));
  }
  bool PushGot(const std::string& AMsg) {
    return WaitPumping(
        [&] {
          const auto r = Push.Received();
          return std::find(r.begin(), r.end(), AMsg) != r.end();
        },
        20000);
  }
  // The requests the HTTP fixture got for one list.
  size_t Calls(const TListCall& ACall) {
    size_t n = 0;
    for (const test::THttpRecordedRequest& r : Server.Requests()) {
      // Cuts off the query. Without a '?' find gives npos, and substr then keeps the whole target.
      const std::string path = r.Target.substr(0, r.Target.find('?'));
      // Operations of a SOAP service share one path, so the request body decides. JSON calls are
      // compared by the whole path, so "/workspaces/info" does not count as "/workspaces".
      if (ACall.Service ? path == std::string("/meet/services/") + ACall.Service &&
                              test::ParseSoapRequest(r.Body).Operation == ACall.What
                        : r.Method == "GET" && path == ACall.What)
        ++n;
    }
    return n;
  }
  size_t OnlineStatusCalls(const std::string& AStatus) {
    size_t n = 0;
    for (const test::THttpRecordedRequest& r : Server.Requests()) {
      const test::TSoapRequestView v = test::ParseSoapRequest(r.Body);
      // Looks at the first argument of the operation, after making sure that there is one.
      // Requests for other operations fall out at the name.
      if (v.Operation == "updateMyOnlineStatus" && !v.Args.empty() && v.Args[0].second == AStatus) ++n;
    }
    return n;
  }
  // The newest start or stop of the cadencer decides, so the log is read from its end. After
  // "workspaces:start:22801" and "workspaces:stop" the answer is false, as it is for a cadencer
  // that was not started at all.
  bool Active(const std::string& ACadencer) {
    const std::vector<std::string> e = Log->Entries();
    for (auto it = e.rbegin(); it != e.rend(); ++it) {
      if (it->starts_with(ACadencer + ":start:")) return true;
      if (*it == ACadencer + ":stop") return false;
    }
    return false;
  }

  // A raw route writes its own bytes, so the answer is put together here. The Content-Length tells
  // the client where the body ends.
  static std::string RawAnswer(const test::THttpAnswer& AAnswer) {
    std::string raw = "HTTP/1.1 " + std::to_string(AAnswer.Status) + " " + AAnswer.Reason + "\r\n";
    for (const auto& [name, value] : AAnswer.Headers) raw += name + ": " + value + "\r\n";
    return raw + "Connection: close\r\nContent-Length: " + std::to_string(AAnswer.Body.size()) + "\r\n\r\n" +
           AAnswer.Body;
  }
  // Waits until ACount status calls are held.
  bool AwaitHeld(int ACount) {
    return WaitPumping(
        [&] {
          std::lock_guard g(HoldLock);
          // An exact match on the running total: if more calls than ACount were held, this waits
          // in vain and returns false.
          return Held == ACount;
        },
        20000);
  }
  void Hold(bool AValue) {
    {
      // Changed under the lock, so a handler that has just seen the old value cannot miss the
      // wake-up below.
      std::lock_guard g(HoldLock);
      Holding = AValue;
    }
    HoldChanged.notify_all();
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  // These four stand before Server and so are destroyed after it, because its status route uses
  // them through the captured fixture.
  std::mutex HoldLock;
  std::condition_variable HoldChanged;
  bool Holding = false;
  int Held = 0;
  test::TLogCapture LogCapture;
  test::THttpFixture Server{Tls->Chain, Tls->Leaf.KeyFile};
  test::TPushFixture Push{Tls->Chain, Tls->Leaf.KeyFile};
  // The next two follow a chain: the tunnel needs the push fixture's port, and the retriever
  // factory needs the tunnel's. Members are built in the order they are declared, so this order
  // must stay.
  TPushTunnel Tunnel{Push.Port()};
  Ptr<TTunnelRetrieverFactory> Retrievers = Make<TTunnelRetrieverFactory>(Tunnel.Port());
  Ptr<TQ3XUserFeaturesManager> Features = Make<TQ3XUserFeaturesManager>(false);
  Ptr<IQ3XApplicationContext> Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  Ptr<test::TFakeOSTools> OSTools = Make<test::TFakeOSTools>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TConversationIds> ConversationIds = Make<TConversationIds>();
  Ptr<TConnectedStates> Connected = Make<TConnectedStates>();
  Ptr<TBusChannels> OnAppBus = Make<TBusChannels>();
  // Create hands this to the manager's settings. A test that wants a fresh log has to replace it
  // before signing in.
  std::shared_ptr<TEventLog> Log = std::make_shared<TEventLog>();
  Ptr<IQ3XQMDSComMgr> Mgr;
};

TEST_F(QMDSComMgrTest, EveryGetterReturnsTheSameObjectAtEveryCall) {
  Create();
  EXPECT_EQ(LoggedCount("QMDSComMgr.CreateWebsocket"), 1u) << "one connection object at creation";
  std::vector<IInterfacePtr> factories;
// Asks each getter twice and expects one object. It also keeps the object's identity, for the
// check below that no two getters share a factory.
#define Q3X_TEST_SAME_FACTORY(Getter)                     \
  {                                                       \
    const Ptr<IQ3XAsyncServiceFactory> a = Mgr->Getter(); \
    EXPECT_TRUE(a) << #Getter;                            \
    EXPECT_TRUE(SameObject(a, Mgr->Getter())) << #Getter; \
    factories.push_back(Identity(a));                     \
  }
  Q3X_QMDS_FACTORY_GETTERS(Q3X_TEST_SAME_FACTORY)
#undef Q3X_TEST_SAME_FACTORY
#define Q3X_TEST_SAME_PERIODIC(Getter)                              \
  {                                                                 \
    const Ptr<IQ3XAsyncServicePeriodicOperation> a = Mgr->Getter(); \
    EXPECT_TRUE(a) << #Getter;                                      \
    EXPECT_TRUE(SameObject(a, Mgr->Getter())) << #Getter;           \
  }
  Q3X_QMDS_PERIODIC_GETTERS(Q3X_TEST_SAME_PERIODIC)
#undef Q3X_TEST_SAME_PERIODIC
  std::sort(factories.begin(), factories.end(),
            [](const IInterfacePtr& A, const IInterfacePtr& B) { return A.get() < B.get(); });
  // Sorting by address puts equal pointers side by side, so one pass over neighbours finds a
  // factory returned by two getters. The vector holds references, so no address can be used again
  // meanwhile.
  EXPECT_EQ(std::adjacent_find(factories.begin(), factories.end()), factories.end())
      << "one factory per service";
}

TEST_F(QMDSComMgrTest, CreationNeedsItsContextObjectsAndArguments) {
  const struct {
    const char* Missing;  // context object left out, or "po" for no operation list
    const char* Tag;
  } cases[] = {{cCtxProxySettingsCache, "psc"},
               {cCtxProxySettingsRetrieverFactory, "LProxySettingsRetriever"},
               {"po", "po"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Missing);
    // A capture for each case, so the assertion text of one case cannot satisfy the next.
    test::TLogCapture log;
    const Ptr<IQ3XApplicationContext> context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    // Copies over what the case does not leave out. "po" names no context object, so there both
    // are present and only the operation list is null.
    for (const char* name : {cCtxProxySettingsCache, cCtxProxySettingsRetrieverFactory})
      if (std::string(name) != c.Missing)
        context->AddContextObject(name, Context->GetContextObjectIntf(name));
    const Ptr<IQ3XAsyncServiceOperationList> list =
        std::string(c.Missing) == "po"
            ? nullptr
            : MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
    EXPECT_ANY_THROW(CreateQMDSComMgr(context, list, GetBus(), Ptr<IQ3XOSTools>(OSTools)));
    EXPECT_TRUE(test::LoggedAssert(log, c.Tag));
  }
}

TEST_F(QMDSComMgrTest, PushModeSlowsPollingAndRefreshesEveryListOnce) {
  SignInAuthenticated();
  EXPECT_EQ(Push.Received(), std::vector<std::string>{"AUTH alice@example.org jwt:S1"});
  // Polling at sign-in, then the ten minutes of push mode, each with a
  // random part drawn anew.
  EXPECT_EQ(Log->Starts("online status"), std::vector<int32_t>{60000});
  // Two starts each: the first at sign-in, the second when push mode begins. A draw below 2000
  // keeps them within 22700 to 24699 and 600000 to 601999.
  for (const char* cadencer : {"user events", "workspaces"}) {
    const std::vector<int32_t> starts = Log->Starts(cadencer);
    ASSERT_EQ(starts.size(), 2u) << cadencer;
    EXPECT_TRUE(starts[0] >= 22700 && starts[0] < 24700) << cadencer << " " << starts[0];
    EXPECT_TRUE(starts[1] >= 600000 && starts[1] < 602000) << cadencer << " " << starts[1];
  }
  // The ranges alone would also accept one draw used twice; this ties each start to the draw made
  // just before it.
  EXPECT_TRUE(Log->StartIsBasePlusItsDraw("user events", 0, 22700, 2000));
  EXPECT_TRUE(Log->StartIsBasePlusItsDraw("user events", 1, 600000, 2000));
  // One call per list, and the status of the sign-in over the user service
  // (the channel was not authenticated yet).
  for (const TListCall& c : KListCalls) {
    // Waits for the first call, then asks for exactly one, so a list refreshed both at sign-in and
    // on entering push mode would show.
    EXPECT_TRUE(WaitPumping([&] { return Calls(c) >= 1; }, 20000)) << c.Name;
    EXPECT_EQ(Calls(c), 1u) << c.Name;
  }
  EXPECT_EQ(OnlineStatusCalls("ONLINE"), 1u);

  Push.Push("update_meetings");
  // Index 1 is the meetings list: its one call so far plus the one caused by the event.
  EXPECT_TRUE(WaitPumping([&] { return Calls(KListCalls[1]) == 2; }, 20000));
  // Now the status goes over the channel.
  Mgr->SetOnlineStatus(UserOnlineStatusType::BUSY);
  EXPECT_TRUE(PushGot("ONLINE_STATUS BUSY"));
  // The same status must not go out over the user service as well.
  EXPECT_EQ(OnlineStatusCalls("BUSY"), 0u);
  EXPECT_TRUE(WaitPumping([&] { return !Connected->Values.empty(); }, 20000));
  EXPECT_EQ(Connected->Values, std::vector<bool>{true});
  EXPECT_EQ(OnAppBus->Names, std::vector<std::string>{}) << "nothing on the application's bus";
}

TEST_F(QMDSComMgrTest, TheOnlineStatusTickRepeatsTheLastStatusOverTheChannel) {
  test::TSimulatedTime time;
  // Keeps the channel unauthenticated, so that the first status has to take the way over the user
  // service.
  Push.SetAuthAnswer("");
  SignIn();
  ASSERT_TRUE(PushGot("AUTH alice@example.org jwt:S1"));
  // Before the channel is authenticated the status goes over the user
  // service; the tick after it repeats it over the channel.
  Mgr->SetOnlineStatus(UserOnlineStatusType::AWAY);
  EXPECT_TRUE(WaitPumping([&] { return OnlineStatusCalls("AWAY") == 1; }, 20000));
  Push.Push("AUTH_OK");
  ASSERT_TRUE(Logged("QMDSComMgr: websocket started"));
  // The online status cadencer runs at 60000 ms without a random part, so this gives one tick.
  time->Advance(60000);
  EXPECT_TRUE(PushGot("ONLINE_STATUS AWAY"));
  // Still the one call from before: the tick used the channel and did not repeat the status over
  // the service.
  EXPECT_EQ(OnlineStatusCalls("AWAY"), 1u);
  // The simulated time is a local of this test and is gone before TearDown runs, so the manager
  // and its timers have to end here.
  FinalizeIntf(Mgr);
  Mgr = nullptr;
}

TEST_F(QMDSComMgrTest, TheChannelGoesToTheAddressPortOr443) {
  const struct {
    std::string Address, Asked, Target;
  } cases[] = {{"https://localhost/meet/", "https://localhost", "localhost:443"},
               {"https://localhost:8443/meet/", "https://localhost:8443", "localhost:8443"}};
  // The push fixture and the tunnel keep their records across the cases, so connections and
  // targets are compared with the number of sign-ins so far.
  size_t signIns = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Address);
    Infos->SetQMDSAddress(c.Address);
    SignIn();
    ++signIns;
    EXPECT_TRUE(Logged("QMDSComMgr: try connect websocket on " + c.Address));
    EXPECT_TRUE(WaitPumping([&] { return Push.Connections() == static_cast<int>(signIns); }, 20000));
    const auto asked = Retrievers->Asked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), c.Asked), asked.end());
    const auto targets = Tunnel.Targets();
    ASSERT_EQ(targets.size(), signIns);
    EXPECT_EQ(targets.back(), c.Target);
    FinalizeIntf(Mgr);
    Mgr = nullptr;
  }
}

TEST_F(QMDSComMgrTest, RefreshesNeedASignedInUser) {
  Create();
  // Without a sign-in the manager returns null and logs the reason; it does not raise.
  EXPECT_FALSE(Mgr->StartConversationRefresh(5));
  EXPECT_TRUE(Logged("StartUserEventsRefresh should have been called before StartConversationRefresh"));
  EXPECT_FALSE(Mgr->StartWorkspaceMembersRefresh("w-1"));
  EXPECT_TRUE(Logged("StartUserEventsRefresh should have been called before StartWorkspaceMembersRefresh"));
  EXPECT_TRUE(Log->Starts("conversation").empty());
}

TEST_F(QMDSComMgrTest, ConversationAndMembersRefreshesPollOnlyWithoutThePushChannel) {
  Push.SetAuthAnswer("");
  SignIn();
  ASSERT_TRUE(PushGot("AUTH alice@example.org jwt:S1"));
  const Ptr<IQ3XAsyncServicePeriodicOperation> first = Mgr->StartConversationRefresh(5);
  ASSERT_TRUE(first);
  const Ptr<IQ3XAsyncServicePeriodicOperation> second = Mgr->StartConversationRefresh(6);
  ASSERT_TRUE(second);
  EXPECT_FALSE(SameObject(first, second));
  // There is one conversation refresh at a time: starting the one for 6 finalizes the one for 5.
  EXPECT_TRUE(IsIntfFinalized(first));
  EXPECT_FALSE(IsIntfFinalized(second));
  // Conversations poll at a plain 5000 ms, unlike the workspace members below, which add a draw
  // under 1000.
  EXPECT_EQ(Log->Starts("conversation"), (std::vector<int32_t>{5000, 5000}));
  EXPECT_TRUE(Active("conversation"));
  Mgr->StopConversationRefresh();
  EXPECT_TRUE(IsIntfFinalized(second));
  EXPECT_FALSE(Active("conversation"));
  EXPECT_TRUE(WaitPumping([&] { return ConversationIds->Values.size() == 4; }, 20000));
  // Each start announces its id and each end announces -1. The second start ends the first
  // refresh, which puts a -1 between 5 and 6.
  EXPECT_EQ(ConversationIds->Values, (std::vector<int64_t>{5, -1, 6, -1}));

  ASSERT_TRUE(Mgr->StartWorkspaceMembersRefresh("w-1"));
  ASSERT_EQ(Log->Starts("workspace members").size(), 1u);
  EXPECT_TRUE(Log->StartIsBasePlusItsDraw("workspace members", 0, 5000, 1000));
  Mgr->StopWorkspaceMembersRefresh();
  EXPECT_FALSE(Active("workspace members"));

  // Once authenticated, the push events alone refresh them.
  Push.Push("AUTH_OK");
  ASSERT_TRUE(Logged("QMDSComMgr: websocket started"));
  EXPECT_TRUE(Mgr->StartConversationRefresh(7));
  EXPECT_TRUE(Mgr->StartWorkspaceMembersRefresh("w-2"));
  // In push mode both calls still return an operation, but the counts stay at 2 and 1 because no
  // cadencer is started for them.
  EXPECT_EQ(Log->Starts("conversation").size(), 2u);
  EXPECT_EQ(Log->Starts("workspace members").size(), 1u);
  EXPECT_TRUE(WaitPumping([&] { return ConversationIds->Values.size() == 5; }, 20000));
  // The conversation is announced in push mode too, even though nothing polls for it.
  EXPECT_EQ(ConversationIds->Values.back(), 7);
}

TEST_F(QMDSComMgrTest, TheWorkspacesCadencerRunsOnlyWhenTheFeatureIsExactlyTrue) {
  const struct {
    const char* Option;  // nullptr: the user has no such feature
    bool Runs;
  } cases[] = {{"true", true}, {"TRUE", false}, {"false", false}, {nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Option ? c.Option : "(none)");
    if (c.Option)
      SetFeatures({{"WorkspacesEnabled", c.Option}});
    else
      SetFeatures({});
    // Replaced before SignIn, since Create captures it. Otherwise a start from an earlier case
    // could make Active answer for this one.
    Log = std::make_shared<TEventLog>();
    SignIn();
    // The value is compared exactly, so "TRUE" counts as off, just like a missing feature.
    EXPECT_EQ(Active("workspaces"), c.Runs);
    EXPECT_TRUE(Active("user events"));
    FinalizeIntf(Mgr);
    Mgr = nullptr;
  }
}

TEST_F(QMDSComMgrTest, SignOutSaysGoodbyeAndLeavesNothingPolling) {
  SignInAuthenticated();
  Mgr->StopUserEventsRefresh();
  ASSERT_TRUE(PushGot("DISCONNECT"));
  EXPECT_EQ(Push.Received(), (std::vector<std::string>{"AUTH alice@example.org jwt:S1",
                                                       "ONLINE_STATUS OFFLINE", "DISCONNECT"}));
  // The loss of the channel, reported after the sign-out, starts no polling
  // for the user who left.
  ASSERT_TRUE(Logged("QMDSComMgr: websocket disconnected"));
  // Checked after the disconnect was logged, because that is the moment when a manager with a
  // signed-in user goes back to polling.
  EXPECT_FALSE(Active("user events"));
  EXPECT_FALSE(Active("workspaces"));
  EXPECT_FALSE(Active("online status"));
  EXPECT_FALSE(Mgr->IsWebSocketEnable());
  // The manager no longer listens for system events, so a later suspend or resume does not reach
  // it.
  EXPECT_TRUE(OSTools->Observers.empty());
  // The goodbye went over the channel alone, with no second copy over the user service.
  EXPECT_EQ(OnlineStatusCalls("OFFLINE"), 0u);
  EXPECT_EQ(LoggedCount("[WEBSOCKET] Set online status to OFFLINE"), 1u);
}

// A receiver of the announcement that raises: the stop still ends its
// refresh and the failure reaches the caller.
class TRaisingReceiver final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr&, const std::string&) override {
    throw EQ3XException("receiver failed");
  }
};

TEST_F(QMDSComMgrTest, AnAnnouncementReceiverThatRaisesReachesTheCallerOfTheStop) {
  Push.SetAuthAnswer("");
  SignIn();
  ASSERT_TRUE(Mgr->StartConversationRefresh(5));
  const auto raising = Make<TRaisingReceiver>();
  // Subscribed with false, unlike the fixture's receivers. The exception has to pass through
  // StopConversationRefresh itself, so the receiver must be called within that stop.
  Bus->Subscribe(Ptr<IQ3XBusReceiver>(raising), "QMDSComMgr.SET_CONVERSATION_REFRESH", false);
  EXPECT_THROW(Mgr->StopConversationRefresh(), EQ3XException);
  // Taken off again before TearDown finalizes the manager, so that no later announcement can raise
  // there.
  Bus->UnSubscribe(Ptr<IQ3XBusReceiver>(raising));
  // The cadencer was stopped although the announcement failed.
  EXPECT_FALSE(Active("conversation"));
}

TEST_F(QMDSComMgrTest, AnOnlineStatusAnswerThatComesAfterTheSignOutReachesNoObserver) {
  Push.SetAuthAnswer("");
  // The server holds the answer (a fault) to the status of the sign-in
  // until the user has left.
  Hold(true);
  SignIn();
  // Makes sure that the sign-in's status call has reached the server; signing out sooner would not
  // test a late answer.
  ASSERT_TRUE(AwaitHeld(1));
  Mgr->StopUserEventsRefresh();
  // The fault goes out only now, after the user has left.
  Hold(false);
  // A call of our own to the same service, answered after the held ones.
  const auto user = As<IQ3XAsyncUserService>(Mgr->GetAsyncUserServiceFactory()->CreateAsyncService());
  user->SetUp(Infos);
  const Ptr<TMarker> marker = Make<TMarker>();
  // Serves as a fence: once this later call has been answered, the late fault has had its chance
  // to reach an observer.
  user->UpdateMyOnlineStatus(UserOnlineStatusType::AWAY)->Start(Ptr<IQ3XObserver>(marker));
  ASSERT_TRUE(WaitPumping([&] { return marker->Told; }, 20000));
  // This is the line the manager writes when a status call fails for a signed-in user, so its
  // absence shows that the late fault was dropped.
  for (const std::string& t : LogCapture->Texts())
    EXPECT_FALSE(t.starts_with("QMDSComMgr got webservice error")) << t;
}

TEST_F(QMDSComMgrTest, TheEventsAndAFailedOnlineStatusAreLogged) {
  test::TSimulatedTime time;
  Push.SetAuthAnswer("");
  Hold(true);
  SignIn();
  ASSERT_TRUE(AwaitHeld(1));
  Hold(false);
  // The text of the fault, "late", ends the line, which ties the message to the call that was
  // held.
  EXPECT_TRUE(WaitPumping(
      [&] {
        for (const std::string& t : LogCapture->Texts())
          if (t.starts_with("QMDSComMgr got webservice error when trying update online status: ") &&
              t.ends_with(" - late"))
            return true;
        return false;
      },
      20000));
  // Polling: the workspaces cadencer's tick runs the events list, which is
  // logged and "dispatched".
  time->Advance(24700);
  ASSERT_TRUE(Logged("Dispatching event meeting.created"));
  EXPECT_EQ(LoggedCount("QMDSComMgr got events"), 1u);
  EXPECT_EQ(LoggedCount("Received event meeting.created"), 1u);
  // Push mode: a workspaces event runs it at once, and it is only logged.
  // The channel's answer goes once the fixture holds the connection and
  // its AUTH (pushed sooner, it would reach no connection).
  ASSERT_TRUE(PushGot("AUTH alice@example.org jwt:S1"));
  Push.Push("AUTH_OK");
  ASSERT_TRUE(Logged("QMDSComMgr: websocket started"));
  Push.Push("UPDATE_WORKSPACES");
  ASSERT_TRUE(WaitPumping([&] { return LoggedCount("Received event meeting.created") == 2; }, 20000));
  // Still the one from polling: the event that came through push mode was received but not
  // dispatched.
  EXPECT_EQ(LoggedCount("Dispatching event meeting.created"), 1u);
  // Ends the manager while the simulated time, a local of this test, still exists.
  FinalizeIntf(Mgr);
  Mgr = nullptr;
}

TEST_F(QMDSComMgrTest, ASuspendSaysGoodbyeOnTheAuthenticatedChannelAndPollingComesBack) {
  SignInAuthenticated();
  // Refreshed by the push events while authenticated.
  ASSERT_TRUE(Mgr->StartConversationRefresh(9));
  ASSERT_TRUE(Mgr->StartWorkspaceMembersRefresh("w-9"));
  // Both refreshes exist without a running cadencer, so the starts found further down can only
  // come from the loss of the channel.
  EXPECT_FALSE(Active("conversation"));
  EXPECT_FALSE(Active("workspace members"));
  // The one observer is the manager, which passes the suspend on to its channel.
  ASSERT_EQ(OSTools->Observers.size(), 1u);
  OSTools->Fire(stSuspend);
  ASSERT_TRUE(PushGot("DISCONNECT"));
  EXPECT_EQ(Push.Received(), (std::vector<std::string>{"AUTH alice@example.org jwt:S1",
                                                       "ONLINE_STATUS OFFLINE", "DISCONNECT"}));
  ASSERT_TRUE(Logged("QMDSComMgr: websocket disconnected"));
  const std::vector<int32_t> starts = Log->Starts("user events");
  // One start at sign-in, one on entering push mode and one on the fall back. The assertion also
  // guards the index used next.
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_TRUE(starts[2] >= 22700 && starts[2] < 24700) << starts[2];
  EXPECT_FALSE(Mgr->IsWebSocketEnable());
  // The conversation and the workspace members poll again.
  EXPECT_EQ(Log->Starts("conversation"), std::vector<int32_t>{5000});
  // Neither refresh had to be asked for again: the manager kept both and started their cadencers
  // when push mode ended.
  EXPECT_TRUE(Active("conversation"));
  ASSERT_EQ(Log->Starts("workspace members").size(), 1u);
  // The draw is made when polling resumes, so it stands directly before this first start.
  EXPECT_TRUE(Log->StartIsBasePlusItsDraw("workspace members", 0, 5000, 1000));
  EXPECT_TRUE(Active("workspace members"));
}

}  // namespace q3x::qmds_com_mgr_test
