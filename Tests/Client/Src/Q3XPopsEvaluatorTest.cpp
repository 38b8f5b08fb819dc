// The point-of-presence evaluator and its pingers against real PoPs: nginx
// over TLS on several loopback addresses, each answering "/ping.html" after
// its own delay, a closed address, a relay that slows the connection set-up
// and tinyproxy with a login; the management server's answers come from
// its stand-in. The timed steps run on the simulated clock.
#include <gtest/gtest.h>

#include <algorithm>

// A source before this one in its unity batch may leave Xlib's short macro
// names ("Status", "Success") defined.
#include "Packages/Utils/Native/Q3XXlibMacrosEnd.h"

#include "Client/Src/Q3XPingableQSV.h"
#include "Client/Src/impl/Q3XPopPingerImpl.h"
#include "Client/Src/impl/Q3XPopsEvaluatorImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XPopPeers.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/impl/Q3XAsyncServerServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::pops_evaluator_test {

using test::TLoggedLine;

// The addresses of the PoPs: 250 ms (far beyond the fast one, however
// busy the machine), 12 ms, closed, another page, a
// 100 MB page, an answer after 2.8 s.
const std::string KSlow = "127.0.0.2", KFast = "127.0.0.3", KClosed = "127.0.0.4", KOther = "127.0.0.5",
                  KLarge = "127.0.0.6", KLate = "127.0.0.7";

bool Pump(const std::function<bool()>& ADone, uint32_t AMs = 20000) { return WaitPumping(ADone, AMs); }

// Every client gets a retriever that names no proxy.
class TNoProxyRetrievers final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

class PopsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    CA = new test::TTestCA("Vexlo PoP Test");
    const test::TTestCert leaf = CA->IssueLeaf(
        "pops", "localhost",
        "DNS:localhost,IP:127.0.0.1,IP:127.0.0.2,IP:127.0.0.3,IP:127.0.0.5,IP:127.0.0.6,IP:127.0.0.7");
    const std::string chain =
        test::WriteChainFile(CA->Folder() + "/pops-chain.pem", leaf, CA->Intermediate());
    CA->StartOcsp();
    QztTLSSetTrustFolder(CA->TrustDir().c_str());
    Pops = new test::TPopServer(chain, leaf.KeyFile,
                                {{KSlow, 0.250, "", 0},
                                 {KFast, 0.012, "", 0},
                                 {KOther, 0, "<html>another page</html>", 0},
                                 {KLarge, 0, "", uint64_t{100} << 20},
                                 {KLate, 2.8, "", 0}});
  }
  static void TearDownTestSuite() {
    delete Pops;
    QztTLSSetTrustFolder(nullptr);
    delete CA;
  }

  void SetUp() override {
    ASSERT_TRUE(CA->Ok());
    ASSERT_TRUE(Pops->Ok());
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
    test::RouteSoap(Server, "ServerService", "setListPingableQSV",
                    {test::SoapAnswer("setListPingableQSV", "")});
  }
  void TearDown() override {
    for (const Ptr<TQ3XPopsEvaluator>& e : Evaluators)
      if (!e->IsFinalized()) e->Finalize();
    Evaluators.clear();
    // The pingers still running end before the next test.
    Pump([&] { return Running() <= 0; }, 40000);
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
  }

  std::string Pop(const std::string& AAddress) const { return Pops->Pop(AAddress); }

  // The management server lists these PoPs, one answer per getServers.
  void ServeLists(const std::vector<std::vector<std::string>>& ALists) {
    std::vector<test::THttpAnswer> answers;
    for (const std::vector<std::string>& list : ALists) {
      std::string xml;
      for (const std::string& p : list) xml += "<string>" + p + "</string>";
      answers.push_back(test::SoapAnswer("getServers", xml));
    }
    test::RouteSoap(Server, "ServerService", "getServers", answers);
  }

  Ptr<TQ3XPopsEvaluator> NewEvaluator(TQ3XPopsEvaluatorLimits ALimits = {}) {
    const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
        MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
            MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
            MakeAs<IQ3XWebServiceFactory, TQ3XServerWebServiceFactoryImpl>(FactoryHelper, Retrievers),
            CreateProxySettingsCache(), GetMainAsyncCallSender());
    const Ptr<IQ3XAsyncServerService> service = MakeAs<IQ3XAsyncServerService, TQ3XAsyncServerService>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, Pool));
    const Ptr<TQ3XPopsEvaluator> e = Make<TQ3XPopsEvaluator>(
        Infos, service, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
        Ptr<IQ3XProxySettingsRetriever>(Proxy), ALimits);
    e->RegisterObserver(Observer);
    Evaluators.push_back(e);
    return e;
  }

  // The reports the server received, each as its list of "name=ping".
  std::vector<std::vector<std::string>> Reports() {
    std::vector<std::vector<std::string>> r;
    for (const test::THttpRecordedRequest& req : Server.Requests()) {
      if (test::ParseSoapRequest(req.Body).Operation != "setListPingableQSV") continue;
      std::vector<std::string> entries;
      const std::string& b = req.Body;
      for (size_t at = b.find("<name>"); at != std::string::npos; at = b.find("<name>", at + 1)) {
        const size_t end = b.find("</name>", at);
        const size_t ping = b.find("<pingValue>", end);
        entries.push_back(b.substr(at + 6, end - at - 6) + "=" +
                          b.substr(ping + 11, b.find("</pingValue>", ping) - ping - 11));
      }
      r.push_back(entries);
    }
    return r;
  }
  size_t Requests(const std::string& AOperation) {
    size_t n = 0;
    for (const test::THttpRecordedRequest& req : Server.Requests())
      n += test::ParseSoapRequest(req.Body).Operation == AOperation;
    return n;
  }

  size_t Logged(const std::string& AText) {
    const std::vector<std::string> texts = Log->Texts();
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), AText));
  }
  size_t LoggedStarting(const std::string& APrefix) {
    size_t n = 0;
    for (const std::string& t : Log->Texts()) n += t.starts_with(APrefix);
    return n;
  }
  size_t Started() {
    size_t n = 0;
    for (const std::string& t : Log->Texts())
      n += t.starts_with("TQ3XPopPinger.PingPop ") && t.ends_with(" start ping");
    return n;
  }
  // Pingers started and not yet released (since the log was last reset).
  int64_t Running() {
    return static_cast<int64_t>(Started()) - static_cast<int64_t>(LoggedStarting("TQ3XPopPinger.Destroy "));
  }
  // Waits until the evaluation has ended on its timer (real clock).
  bool Evaluated(size_t ACount = 1) {
    return Pump([&] { return LoggedStarting("PopsEvaluator PreferredPop: ") >= ACount; });
  }
  // The ping time a PoP reported, -1 when none.
  int PingOf(const std::string& APop) {
    for (const std::string& t : Log->Texts())
      if (t.starts_with("PopsEvaluator " + APop + " = ")) return std::stoi(t.substr(17 + APop.size()));
    return -1;
  }

  static inline test::TTestCA* CA = nullptr;
  static inline test::TPopServer* Pops = nullptr;

  TStringsModule Strings;
  test::TDeviceInfosSetup DeviceInfos;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
  test::TLogCapture Log;
  // One worker: the management server's answers come in the order asked.
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(1, "PopsTest");
  Ptr<IQ3XWebServiceFactoryHelper> FactoryHelper =
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>();
  Ptr<IQ3XProxySettingsRetrieverFactory> Retrievers =
      MakeAs<IQ3XProxySettingsRetrieverFactory, TNoProxyRetrievers>();
  Ptr<test::TFixedProxyRetriever> Proxy = Make<test::TFixedProxyRetriever>();
  int Notified = 0;
  Ptr<IQ3XObserver> Observer = closure::IQ3XObserver([this](const IInterfacePtr&) { ++Notified; });
  std::vector<Ptr<TQ3XPopsEvaluator>> Evaluators;
};

TEST_F(PopsTest, TheFastestPopIsPreferredAndTheReachableOnesAreReported) {
  const std::string slow = Pop(KSlow), fast = Pop(KFast), closed = Pop(KClosed);
  // The 250 ms PoP twice, and a closed one twice in other case.
  ServeLists({{closed, slow, fast, slow, "LOCALHOST:1", "localhost:1"}});
  const auto e = NewEvaluator();
  e->UpdatePops();
  ASSERT_TRUE(Evaluated());
  // Sorted without regard to case, duplicates dropped, each pinged once.
  EXPECT_EQ(Logged("PopsEvaluator: evaluate Pops: " + slow + ", " + fast + ", " + closed + ", LOCALHOST:1"),
            1u);
  EXPECT_EQ(Started(), 4u);
  EXPECT_EQ(Logged("TQ3XPopPinger.PingPop localhost:1 start ping"), 0u);
  EXPECT_EQ(e->GetPreferredPop(), fast);
  EXPECT_EQ(Logged("PopsEvaluator " + closed + " not reachable"), 1u);
  EXPECT_EQ(Logged("PopsEvaluator PreferredPop: " + fast), 1u);
  ASSERT_TRUE(Pump([&] { return Requests("setListPingableQSV") == 1; }));
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].size(), 2u);
  const int fastMs = PingOf(fast), slowMs = PingOf(slow);
  EXPECT_GE(fastMs, 12);
  EXPECT_GE(slowMs, 250);
  EXPECT_LT(fastMs, slowMs);
  std::vector<std::string> sent = reports[0];
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{slow + "=" + std::to_string(slowMs),
                                            fast + "=" + std::to_string(fastMs)}));
  // The report text names each reachable PoP as "host=Nms, ".
  bool reportLine = false;
  for (const std::string& t : Log->Texts())
    if (t.starts_with("PopsEvaluator: send reachable QSV list: "))
      reportLine = t.find(fast + "=" + std::to_string(fastMs) + "ms, ") != std::string::npos &&
                   t.find(slow + "=" + std::to_string(slowMs) + "ms, ") != std::string::npos &&
                   t.ends_with(", ");
  EXPECT_TRUE(reportLine);
  EXPECT_EQ(Notified, 1);

  // The closed PoP gets the relay; a reachable one, and one met in other
  // case, are compared as written.
  EXPECT_EQ(e->GetReachablePop(closed), fast);
  EXPECT_EQ(Logged("PopsEvaluator: meeting's Pop " + closed + " not reachable, choose relay Pop " + fast +
                   " instead"),
            1u);
  EXPECT_EQ(e->GetReachablePop(slow), slow);
  EXPECT_EQ(Logged("PopsEvaluator: using meeting's Pop " + slow), 1u);
  // The report's answer notifies nobody.
  ASSERT_TRUE(Pump([&] { return Running() <= 0; }, 40000));
  EXPECT_EQ(Notified, 1);
}

TEST_F(PopsTest, ThePingTimeLeavesOutASlowConnectionSetUp) {
  test::TDelayRelay relay(KFast, Pops->Port(), 300);
  const std::string relayed = "127.0.0.1:" + std::to_string(relay.Port());
  ServeLists({{relayed, Pop(KSlow)}});
  const auto e = NewEvaluator();
  e->UpdatePops();
  ASSERT_TRUE(Evaluated());
  const int ms = PingOf(relayed);
  EXPECT_GE(ms, 12);
  EXPECT_LT(ms, 200) << "the 300 ms set-up counted";
  bool line = false;
  for (const std::string& t : Log->Texts())
    if (t.starts_with("\U0001F3D3 " + relayed + "   [Connect: ")) {
      line = true;
      EXPECT_GE(std::stoi(t.substr(t.find("[Connect: ") + 10)), 300) << t;
      EXPECT_TRUE(t.ends_with("]   [WELCOME: True]")) << t;
      EXPECT_NE(t.find("ms]   [Download: " + std::to_string(ms) + " ms]"), std::string::npos) << t;
    }
  EXPECT_TRUE(line);
}

// -- the pinger on its own -------------------------------------------------

class PopPingerTest : public PopsTest {
 protected:
  // A pinger of APop, started, and the end of its thread awaited.
  Ptr<TQ3XPopPinger> PingAndWait(const std::string& APop) {
    const Ptr<TQ3XPopPinger> p = Make<TQ3XPopPinger>("https://" + APop + "/ping.html");
    p->SetProxySettings(Proxy->ProxySettingsForURL("https://" + APop + "/ping.html"));
    p->PingPop();
    EXPECT_TRUE(Pump(
        [&] { return p->GetPingState() == psFinished || LoggedStarting("TQ3XPingingThread.Execute: ") > 0; },
        40000));
    return p;
  }
  std::string WelcomeOf(const std::string& APop) {
    for (const std::string& t : Log->Texts())
      if (t.starts_with("\U0001F3D3 " + APop + " ")) return t.substr(t.find("[WELCOME: ") + 10);
    return {};
  }
};

TEST_F(PopPingerTest, OnePingPerPingerAndItsStates) {
  const Ptr<TQ3XPopPinger> p = Make<TQ3XPopPinger>("https://" + Pop(KFast) + "/ping.html");
  EXPECT_EQ(p->GetPopFQDN(), Pop(KFast));
  EXPECT_EQ(p->GetPingState(), psNotStarted);
  EXPECT_EQ(p->GetPingTimeMs(), -1);
  p->PingPop();
  p->PingPop();
  EXPECT_EQ(Logged("TQ3XPopPinger.PingPop " + Pop(KFast) + " start ping"), 1u);
  EXPECT_EQ(Logged("TQ3XPopPinger.PingPop " + Pop(KFast) + " already started, skip ping"), 1u);
  ASSERT_TRUE(Pump([&] { return p->GetPingState() == psFinished; }));
  EXPECT_GE(p->GetPingTimeMs(), 12);
  EXPECT_EQ(
      Logged("TQ3XPopPinger " + Pop(KFast) + " ping time " + std::to_string(p->GetPingTimeMs()) + " ms"), 1u);
  EXPECT_EQ(WelcomeOf(Pop(KFast)), "True]");
  EXPECT_EQ(Requests("getServers"), 0u);
  EXPECT_EQ(static_cast<uint8_t>(psError), 3);
}

TEST_F(PopPingerTest, FailuresStayRunningAndOtherPagesStillCount) {
  struct TCase {
    std::string Pop;
    TQ3XPingState State;
    std::string Welcome;
  };
  const std::vector<TCase> cases = {
      {"pop.name.invalid", psRunning, ""},
      {Pop(KClosed), psRunning, ""},
      {Pop(KOther), psFinished, "False]"},
      // Of the 100 MB page only the first 64 KiB are read.
      {Pop(KLarge), psFinished, "False]"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Pop);
    Log->Reset();
    const Ptr<TQ3XPopPinger> p = PingAndWait(c.Pop);
    EXPECT_EQ(p->GetPingState(), c.State);
    EXPECT_EQ(WelcomeOf(c.Pop), c.Welcome);
    if (c.State == psRunning) {
      EXPECT_EQ(p->GetPingTimeMs(), -1);
      EXPECT_EQ(LoggedStarting("TQ3XPingingThread.Execute: "), 1u);
    } else {
      EXPECT_GE(p->GetPingTimeMs(), 0);
    }
  }
}

TEST_F(PopPingerTest, AListedNameThatWouldChangeTheRequestIsNeverSent) {
  for (const char* name : {"a b", "pop\r\nX-Injected: 1", "pop/other", "user@pop", "pop?x", "", "pop\t",
                           "pop:", "pop:0", "pop:65536", "pop:44a", ":443", "[::1", "[]", "[::1]x", "pop%2f"})
    EXPECT_FALSE(IsPingablePopName(name)) << name;
  for (const char* name : {"pop.example.org", "127.0.0.3:8443", "[::1]:443", "Pop-1_a.example.org"})
    EXPECT_TRUE(IsPingablePopName(name)) << name;

  const std::string before = Pops->AccessLog();
  const std::string injected = Pop(KFast) + "/ping.html HTTP/1.1\r\nX: y\r\n\r\nGET ";
  const Ptr<TQ3XPopPinger> p = PingAndWait(injected);
  EXPECT_EQ(p->GetPingState(), psRunning);
  EXPECT_EQ(LoggedStarting("HTTPDownloader GET "), 0u);
  EXPECT_EQ(Pops->AccessLog(), before);
}

// The cut body at the HTTP client itself: exactly the limit comes, the
// connection is closed, the time is measured, the next request works.
TEST_F(PopPingerTest, TheHttpClientReadsAtMostItsBodyLimit) {
  const auto download = [](const std::string& AURL, size_t& ASize, bool& AConnected) {
    auto client = std::make_unique<TQ3XProxyManager>();
    client->SetProxySettings(nullptr);
    client->DecodeContent = false;
    client->BodyReadLimit = KPopPingBodyReadLimit;
    const Ptr<TQ3XHTTPDownloader> d = Make<TQ3XHTTPDownloader>(std::move(client));
    ASize = d->Get(AURL).size();
    AConnected = d->HTTPClient().Connected();
    return d->GetDLTime();
  };
  size_t size = 0;
  bool connected = true;
  EXPECT_GE(download("https://" + Pop(KLarge) + "/ping.html", size, connected), 0);
  EXPECT_EQ(size, KPopPingBodyReadLimit);
  EXPECT_FALSE(connected);
  download("https://" + Pop(KFast) + "/ping.html", size, connected);
  EXPECT_EQ(size, KPopWelcomePage.size());
}

// -- timed steps on the simulated clock -------------------------------------

class PopsTimedTest : public PopsTest {
 protected:
  void SetUp() override {
    PopsTest::SetUp();
    Time = std::make_unique<test::TSimulatedTime>();
  }
  void TearDown() override {
    PopsTest::TearDown();
    Time.reset();
  }
  // Runs AWait on a worker thread; true when it returned within AMs (real).
  static bool ReturnsOnWorker(const std::function<void()>& AWait,
                              const std::function<void()>& AMeanwhile = {}, int AMs = 5000) {
    std::atomic<bool> done{false};
    TQ3XJoinableThread worker([&] {
      AWait();
      done = true;
    });
    if (AMeanwhile) AMeanwhile();
    const bool returned = Pump([&] { return done.load(); }, AMs);
    if (!returned) return false;
    worker.Join();
    return true;
  }
  std::unique_ptr<test::TSimulatedTime> Time;
};

TEST_F(PopsTimedTest, APopAnsweringAfterTheEvaluationTimeDoesNotCount) {
  ServeLists({{Pop(KLate), Pop(KFast)}});
  const auto e = NewEvaluator();
  e->UpdatePops();
  ASSERT_TRUE(Pump([&] { return LoggedStarting("TQ3XPopPinger " + Pop(KFast) + " ping time ") == 1; }));
  (*Time)->Advance(2499);
  EXPECT_EQ(LoggedStarting("PopsEvaluator PreferredPop: "), 0u);
  (*Time)->Advance(1);
  ASSERT_TRUE(Evaluated());
  EXPECT_EQ(Logged("PopsEvaluator " + Pop(KLate) + " not reachable"), 1u);
  EXPECT_EQ(e->GetPreferredPop(), Pop(KFast));
  ASSERT_TRUE(Pump([&] { return Requests("setListPingableQSV") == 1; }));
  ASSERT_EQ(Reports().at(0).size(), 1u);
  // Its late answer only reaches its own, orphaned pinger.
  ASSERT_TRUE(
      Pump([&] { return LoggedStarting("TQ3XPopPinger " + Pop(KLate) + " ping time ") == 1; }, 10000));
  EXPECT_EQ(e->GetReachablePop(Pop(KLate)), Pop(KFast));
  (*Time)->Advance(5000);
  EXPECT_EQ(LoggedStarting("PopsEvaluator PreferredPop: "), 1u);
  EXPECT_EQ(Logged("PopsEvaluator FPopPingerList empty"), 0u);
}

TEST_F(PopsTimedTest, AOnePopListPingsAndReportsNothingAndReleasesTheWait) {
  ServeLists({{Pop(KFast)}});
  const auto e = NewEvaluator();
  e->UpdatePops();
  ASSERT_TRUE(Pump([&] { return Notified == 1; }));
  EXPECT_EQ(e->GetPreferredPop(), Pop(KFast));
  EXPECT_EQ(Logged("PopsEvaluator: QMDS sent only one Pop (" + Pop(KFast) + "), don't evaluate connectivity"),
            1u);
  EXPECT_TRUE(ReturnsOnWorker([&] { e->WaitForUpdatePopsCompletion(); }));
  (*Time)->Advance(3000);
  EXPECT_EQ(Started(), 0u);
  EXPECT_EQ(Requests("setListPingableQSV"), 0u);
  EXPECT_EQ(e->GetReachablePop(Pop(KSlow)), Pop(KSlow));
}

TEST_F(PopsTimedTest, AnEmptyListOrAServerErrorWarnsNotifiesAndReleasesTheWait) {
  // The server answers the first request with an empty list, the next
  // with a fault.
  test::RouteSoap(
      Server, "ServerService", "getServers",
      {test::SoapAnswer("getServers", ""), test::SoapFault("No servers today", "ServerException")});
  for (const std::string warning : {"PopsEvaluator: QMDS sent an empty Pop list",
                                    "PopsEvaluator: webservice error when trying get Pop list from QMDS: "
                                    "ServerException - No servers today"}) {
    SCOPED_TRACE(warning);
    Log->Reset();
    Notified = 0;
    const auto e = NewEvaluator();
    // A preferred PoP from an earlier list stays.
    e->EvaluatePops({Pop(KFast)});
    e->UpdatePops();
    EXPECT_TRUE(ReturnsOnWorker([&] { e->WaitForUpdatePopsCompletion(); }));
    EXPECT_EQ(Notified, 2);
    bool warned = false;
    for (const TLoggedLine& l : Log->Lines()) warned = warned || (l.Level == lvWarning && l.Text == warning);
    EXPECT_TRUE(warned);
    EXPECT_EQ(e->GetPreferredPop(), Pop(KFast));
  }
}

// Through the proxy both pings pass; their times are not compared: the
// proxy relays each answer with its own pauses (its writes wait for our
// acknowledgements), tens of milliseconds that hide the two PoPs' 28 ms apart.
TEST_F(PopsTimedTest, PingsGoThroughAProxyWithALoginThatNoLogLineShows) {
  test::TProxyPeer proxy(test::TProxyPeer::TKind::TinyproxyBasic, "bob", "pr0xy-s3cret", {}, {Pops->Port()});
  ASSERT_TRUE(proxy.Ok());
  Proxy->Port = proxy.Port();
  Proxy->Login = "bob";
  Proxy->Password = "pr0xy-s3cret";
  ServeLists({{Pop(KSlow), Pop(KFast)}});
  const auto e = NewEvaluator();
  e->UpdatePops();
  // The evaluation's tick waits for both pings, however busy the machine.
  ASSERT_TRUE(Pump([&] {
    return LoggedStarting("TQ3XPopPinger " + Pop(KSlow) + " ping time ") == 1 &&
           LoggedStarting("TQ3XPopPinger " + Pop(KFast) + " ping time ") == 1;
  }));
  (*Time)->Advance(2500);
  ASSERT_TRUE(Evaluated());
  EXPECT_GE(PingOf(Pop(KSlow)), 250);
  EXPECT_GE(PingOf(Pop(KFast)), 12);
  EXPECT_EQ(Logged("HTTPDownloader GET https://" + Pop(KFast) +
                   "/ping.html (proxy) 127.0.0.1:" + std::to_string(proxy.Port())),
            1u);
  // The retriever was asked for each ping URL.
  EXPECT_EQ(Proxy->Asked, (std::vector<std::string>{"https://" + Pop(KSlow) + "/ping.html",
                                                    "https://" + Pop(KFast) + "/ping.html"}));
  ASSERT_TRUE(Pump([&] { return Running() <= 0; }, 40000));
  // Neither in clear nor as the Basic credential.
  for (const TLoggedLine& l : Log->Lines()) {
    EXPECT_EQ(l.Text.find("pr0xy-s3cret"), std::string::npos) << l.Text;
    EXPECT_EQ(l.Text.find("Ym9iOnByMHh5LXMzY3JldA"), std::string::npos) << l.Text;
  }
}

TEST_F(PopsTimedTest, OfTwoQuickUpdatesOnlyTheSecondListIsEvaluated) {
  // The server holds its first answer until the second update is asked for
  // (an update asked before its request left is simply replaced).
  std::vector<test::THttpAnswer> answers{
      test::SoapAnswer("getServers",
                       "<string>" + Pop(KSlow) + "</string><string>" + Pop(KClosed) + "</string>"),
      test::SoapAnswer("getServers",
                       "<string>" + Pop(KFast) + "</string><string>" + Pop(KOther) + "</string>")};
  answers[0].DelayMs = 1500;
  test::RouteSoap(Server, "ServerService", "getServers", answers);
  const auto e = NewEvaluator();
  e->UpdatePops();
  ASSERT_TRUE(Pump([&] { return Requests("getServers") == 1; }));
  e->UpdatePops();
  ASSERT_TRUE(Pump([&] { return Requests("getServers") == 2; }));
  ASSERT_TRUE(Pump([&] { return LoggedStarting("PopsEvaluator: evaluate Pops: ") == 1; }));
  // Time for a late first answer to come, were it not dropped.
  Pump([] { return false; }, 300);
  EXPECT_EQ(LoggedStarting("PopsEvaluator: evaluate Pops: "), 1u);
  EXPECT_EQ(Logged("PopsEvaluator: evaluate Pops: " + Pop(KFast) + ", " + Pop(KOther)), 1u);
  ASSERT_TRUE(Pump([&] {
    return LoggedStarting("TQ3XPopPinger " + Pop(KOther) + " ping time ") == 1 &&
           LoggedStarting("TQ3XPopPinger " + Pop(KFast) + " ping time ") == 1;
  }));
  (*Time)->Advance(2500);
  ASSERT_TRUE(Evaluated());
  // The report is an asynchronous call of the server service.
  EXPECT_TRUE(Pump([&] { return Requests("setListPingableQSV") == 1u; }));
}

TEST_F(PopsTimedTest, PingsStillUnderWayCountAtTheNewListsTickAndAreNotRepeated) {
  ServeLists({{Pop(KLate), Pop(KSlow)}, {Pop(KLate), Pop(KFast)}});
  const auto e = NewEvaluator();
  e->UpdatePops();
  ASSERT_TRUE(Pump([&] { return Started() == 2; }));
  (*Time)->Advance(1000);
  e->UpdatePops();
  ASSERT_TRUE(Pump([&] { return Started() == 3; }));
  EXPECT_EQ(Logged("PopsEvaluator stop evaluation already started"), 1u);
  ASSERT_TRUE(Pump([&] { return LoggedStarting("TQ3XPopPinger " + Pop(KFast) + " ping time ") == 1; }));
  // The first timer was stopped: nothing ends at 2500 ms of the first list.
  (*Time)->Advance(1500);
  EXPECT_EQ(LoggedStarting("PopsEvaluator PreferredPop: "), 0u);
  (*Time)->Advance(1000);
  ASSERT_TRUE(Evaluated());
  EXPECT_EQ(Logged("TQ3XPopPinger.PingPop " + Pop(KLate) + " start ping"), 1u);
  EXPECT_EQ(Logged("PopsEvaluator " + Pop(KLate) + " not reachable"), 1u);
  EXPECT_EQ(e->GetPreferredPop(), Pop(KFast));
}

TEST_F(PopsTimedTest, TheWaitIsForWorkersAndEndsAtFinalizeOrAfterItsBound) {
  ServeLists({{Pop(KFast), Pop(KSlow)}});
  const auto e = NewEvaluator({64, 35000});
  EXPECT_ANY_THROW(e->WaitForUpdatePopsCompletion());
  EXPECT_TRUE(
      test::LoggedAssert(Log, "TQ3XPopsEvaluator.WaitForUpdatePopsCompletion event is set in main thread!"));

  // No update has ended: the wait lasts its bound, then goes on with a
  // warning.
  EXPECT_TRUE(ReturnsOnWorker([&] { e->WaitForUpdatePopsCompletion(); },
                              [&] {
                                (*Time)->AwaitWaiters(1);
                                (*Time)->Advance(34999);
                                EXPECT_EQ(LoggedStarting("PopsEvaluator: the Pop update did not end"), 0u);
                                (*Time)->Advance(1);
                              }));
  EXPECT_EQ(Logged("PopsEvaluator: the Pop update did not end within 35000 ms, going on with the Pops known"),
            1u);

  // An update under way whose evaluator is finalized releases the worker.
  e->UpdatePops();
  EXPECT_TRUE(ReturnsOnWorker([&] { e->WaitForUpdatePopsCompletion(); },
                              [&] {
                                (*Time)->AwaitWaiters(1);
                                e->Finalize();
                              }));
  EXPECT_EQ(LoggedStarting("PopsEvaluator: the Pop update did not end"), 1u);
  // No answer reaches it afterwards.
  Pump([] { return false; }, 300);
  EXPECT_EQ(LoggedStarting("PopsEvaluator: evaluate Pops: "), 0u);
}

TEST_F(PopsTimedTest, AThousandPopListStartsAtMostItsPingerLimit) {
  std::vector<std::string> list;
  for (int i = 1; i <= 1000; ++i) list.push_back("127.0.0.9:" + std::to_string(i));
  ServeLists({list});
  const auto e = NewEvaluator();
  EXPECT_EQ(e->Limits().MaxPingers, 64);
  e->UpdatePops();
  ASSERT_TRUE(Pump([&] { return LoggedStarting("PopsEvaluator: evaluate Pops: ") == 1; }));
  EXPECT_EQ(Started(), 64u);
  EXPECT_EQ(Logged("PopsEvaluator: 936 Pops past the first 64 are not pinged and count as unreachable"), 1u);
  (*Time)->Advance(2500);
  ASSERT_TRUE(Evaluated());
  EXPECT_EQ(LoggedStarting("PopsEvaluator 127.0.0.9:"), 64u);
  EXPECT_EQ(e->GetPreferredPop(), "127.0.0.9:1");
}

TEST_F(PopsTimedTest, ABlankOrLineBreakInAListedPopCountsAsUnreachable) {
  ServeLists({{Pop(KFast) + "\r\nX-Injected: 1", Pop(KSlow), "bad pop"}});
  const auto e = NewEvaluator();
  e->UpdatePops();
  ASSERT_TRUE(Pump([&] {
    return LoggedStarting("TQ3XPopPinger " + Pop(KSlow) + " ping time ") == 1 &&
           LoggedStarting("TQ3XPingingThread.Execute: ") == 2;
  }));
  (*Time)->Advance(2500);
  ASSERT_TRUE(Evaluated());
  EXPECT_EQ(LoggedStarting("HTTPDownloader GET "), 1u);
  EXPECT_EQ(Logged("PopsEvaluator bad pop not reachable"), 1u);
  EXPECT_EQ(e->GetPreferredPop(), Pop(KSlow));
  ASSERT_TRUE(Pump([&] { return Requests("setListPingableQSV") == 1; }));
  EXPECT_EQ(Reports().at(0).size(), 1u);
}

}  // namespace q3x::pops_evaluator_test
