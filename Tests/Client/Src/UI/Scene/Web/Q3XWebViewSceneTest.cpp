// The web browser and the web view scene on a private X server against two
// real nginx servers (two origins over TLS with a leaf of a test CA, which
// the browsers' own contexts accept through the test seam): the channels
// in order, the navigation policy (other schemes, redirects, new windows,
// plain http), no bridge in the page, addresses logged without query and
// fragment, the caller's script run on its own origin only with strict
// answers, the header, margin and debug bar, and the network process of a
// closed scene gone while another web view lives on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Web/Impl/Q3XWebControllerImpl.h"
#include "Client/Src/UI/Scene/Web/Impl/Q3XWebFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Web/Impl/Q3XWebSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/Web/Impl/Q3XWebSceneResult.h"
#include "Common/Media/Web/Impl/Q3XWebBrowserImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/UI/Web/Q3XUIWebBrowser.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Support/Q3XFormStageView.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x::web_view_scene_test {

namespace drv = ui::test;

// Base64 of "ok ✓".
constexpr const char* kOkAnswer = "b2sg4pyT";

// The web engine's processes below this process whose name starts with
// AName ("WebKitWebProces", "WebKitNetworkPr").
std::set<pid_t> EngineProcessIds(const std::string& AName) {
  std::map<pid_t, pid_t> parents;
  std::map<pid_t, std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    pid_t ppid = 0;
    if (sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2 || state == 'Z') continue;
    parents[pid] = ppid;
    std::ifstream comm(entry.path() / "comm");
    std::getline(comm, names[pid]);
  }
  std::set<pid_t> found;
  for (const auto& [pid, name] : names) {
    if (!name.starts_with(AName)) continue;
    for (pid_t p = parents[pid]; p > 1; p = parents.count(p) ? parents[p] : 0)
      if (p == getpid()) {
        found.insert(pid);
        break;
      }
  }
  return found;
}
std::set<pid_t> WebProcessIds() { return EngineProcessIds("WebKitWebProces"); }
int NetworkProcesses() { return static_cast<int>(EngineProcessIds("WebKitNetworkPr").size()); }
// The web processes that were not there before: a web process of an earlier
// case may still be ending, so counts alone would mislead.
std::set<pid_t> NewWebProcesses(const std::set<pid_t>& ABefore) {
  std::set<pid_t> added;
  for (const pid_t pid : WebProcessIds())
    if (!ABefore.count(pid)) added.insert(pid);
  return added;
}
// Pumps until exactly one web process has come since ABefore: that one, or
// what came meanwhile after 20 s.
std::set<pid_t> WaitForOneNewWebProcess(const std::set<pid_t>& ABefore) {
  std::set<pid_t> added;
  drv::PumpUntil(
      [&] {
        added = NewWebProcesses(ABefore);
        return added.size() == 1;
      },
      20000);
  return added;
}
bool AnyWebProcessOf(const std::set<pid_t>& APids) {
  const std::set<pid_t> now = WebProcessIds();
  return std::any_of(APids.begin(), APids.end(), [&](pid_t APid) { return now.count(APid) != 0; });
}

// Records the four channels: channel, sender, address, success.
class TChannelRecorder : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  struct TEntry {
    std::string Channel, URL;
    uint64_t Sender = 0;
    bool Success = false;
  };
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override {
    TEntry e{ASourceChannel, {}, 0, false};
    Ptr<IQ3XWebBrowserMessage> m;
    if (Supports<IQ3XWebBrowserMessage>(APayLoad, m)) e.Sender = m->GetSenderId();
    Ptr<IQ3XWebResult> r;
    if (Supports<IQ3XWebResult>(APayLoad, r)) {
      e.URL = r->GetURL()->GetValue();
      e.Success = r->GetSuccess()->GetValue();
    }
    Entries.push_back(e);
  }
  size_t CountOf(const std::string& AChannel, uint64_t ASender = 0) const {
    size_t n = 0;
    for (const TEntry& e : Entries) n += e.Channel == AChannel && (ASender == 0 || e.Sender == ASender);
    return n;
  }
  std::vector<TEntry> Entries;
};

// Two nginx servers on 127.0.0.1 (origins A and B) serving the test pages
// over TLS and plain http, made once for the suite.
struct TWebPeers {
  test::TTempDir Pages;
  std::unique_ptr<test::TTestCA> CA;
  test::TTestCert Leaf;
  std::unique_ptr<test::TNginxPeer> A, B;
  std::string OriginA, OriginB;

  bool Make() {
    if (A && B) return true;
    CA = std::make_unique<test::TTestCA>("Vexlo Web");
    Leaf = CA->IssueLeaf("web", "127.0.0.1", "IP:127.0.0.1");
    if (!CA->Ok() || Leaf.Der.empty()) return false;
    const std::string chain = test::WriteChainFile(Pages.File("chain.pem"), Leaf, CA->Intermediate());
    auto page = [&](const std::string& AName, const std::string& ABody) {
      Pages.Write("p/" + AName, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + ABody +
                                    "</body></html>");
    };
    page("one.html", "one");
    page("two.html", "two");
    auto answer = [&](const std::string& AName, const std::string& AValue) {
      page(AName, "<script>window.answer = " + AValue + ";</script>answer");
    };
    answer("ok.html", std::string("'") + kOkAnswer + "'");
    answer("null.html", "null");
    answer("empty.html", "''");
    answer("garbled.html", "'%%%'");
    answer("oversized.html", "'AAAA'.repeat(20000)");
    page("probe.html",
         "<script>document.title = 'scripted'; window.probe = typeof (window.webkit && "
         "window.webkit.messageHandlers && window.webkit.messageHandlers.cross);</script>probe");
    page("other.html",
         "<script>window.calls = 0; function enableWebviewMode() { window.calls++; } "
         "window.answer = '" +
             std::string(kOkAnswer) + "';</script>other origin");
    page("opener.html", "<script>window.opened = String(window.open('about:blank'));</script>opener");
    const std::string locations = "  location /p/ { alias " + Pages.File("p") +
                                  "/; default_type text/html; }\n"
                                  "  location = /tofile { return 302 file:///etc/passwd; }\n"
                                  "  location = /tofile2 { return 302 /tofile; }\n"
                                  "  location = /todata { return 302 \"data:text/html,<b>data</b>\"; }\n"
                                  "  location = /hop2 { return 302 /hop1; }\n"
                                  "  location = /hop1 { return 302 /p/ok.html; }\n";
    A = std::make_unique<test::TNginxPeer>(chain, Leaf.KeyFile, locations);
    if (!A->Ok()) return false;
    // B sends one redirect to A's plain http port.
    B = std::make_unique<test::TNginxPeer>(chain, Leaf.KeyFile,
                                           locations + "  location = /tohttp { return 302 http://127.0.0.1:" +
                                               std::to_string(A->HttpPort()) + "/p/one.html; }\n");
    if (!A->Ok() || !B->Ok()) return false;
    OriginA = "https://127.0.0.1:" + std::to_string(A->HttpsPort());
    OriginB = "https://127.0.0.1:" + std::to_string(B->HttpsPort());
    ui::WebBrowser::allowCertificateForTests(Leaf.CertFile, "127.0.0.1");
    return true;
  }
};

TWebPeers& Peers() {
  static auto* peers = new TWebPeers;
  return *peers;
}

class WebTestBase : public testing::Test {
 protected:
  static void SetUpTestSuite() { GPeersMade = Peers().Make(); }
  // The servers go with the suite: none outlives the test program.
  static void TearDownTestSuite() {
    Peers().A.reset();
    Peers().B.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(GPeersMade) << "the nginx servers or the test CA did not start";
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    test::ExpectWebEngineQuarkBlock();
    FRecorder = Make<TChannelRecorder>();
    for (const char* c : {kWebViewInitializedChannel, kWebViewNavigateCompleteFirstChannel,
                          kWebViewNavigateCompleteHttpChannel, kWebViewNavigateCompleteBlankChannel})
      GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(FRecorder), c, true);
  }
  void TearDown() override { GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(FRecorder)); }

  // Waits until AChannel was heard ACount times from ASender.
  bool WaitFor(const std::string& AChannel, uint64_t ASender, size_t ACount = 1) {
    return drv::PumpUntil([&] { return FRecorder->CountOf(AChannel, ASender) >= ACount; }, 20000);
  }
  // Runs AScript through the browser; its answer.
  static std::string Eval(const Ptr<IQ3XWebBrowser>& ABrowser, const std::string& AScript) {
    bool done = false;
    std::string answer;
    ABrowser->ExecuteJavascript(AScript, [&](const std::string& AResult) {
      answer = AResult;
      done = true;
    });
    EXPECT_TRUE(drv::PumpUntil([&] { return done; }, 10000)) << AScript;
    return answer;
  }
  static Ptr<IQ3XString> Str(const std::string& AText) { return MakeAs<IQ3XString, TQ3XString>(AText); }

  static inline bool GPeersMade = false;
  Ptr<TChannelRecorder> FRecorder;
};

TEST(WebScriptResultTest, OnlyStrictBase64OfUtf8WithinTheBoundIsHandedOver) {
  struct TCase {
    std::string Answer;
    EWebScriptResult Expected;
    std::string Text;
  };
  const std::vector<TCase> cases = {
      {"", EWebScriptResult::None, ""},
      {" \t\r\n", EWebScriptResult::None, ""},
      {"null", EWebScriptResult::None, ""},
      {"  null\n", EWebScriptResult::None, ""},
      {kOkAnswer, EWebScriptResult::Text, "ok \xE2\x9C\x93"},
      {std::string(" ") + kOkAnswer + "\n", EWebScriptResult::Text, "ok \xE2\x9C\x93"},
      {"NULL", EWebScriptResult::Refused, ""},
      {"%%%", EWebScriptResult::Refused, ""},
      {"b2sg\r\n4pyT", EWebScriptResult::Refused, ""},  // the lenient decoder would skip the break
      {"b2sg4py", EWebScriptResult::Refused, ""},       // not a multiple of four
      {"b2=g4pyT", EWebScriptResult::Refused, ""},      // padding inside
      {"//4=", EWebScriptResult::Refused, ""},          // bytes FF FE: not UTF-8
      {std::string(kWebScriptResultMaxBytes, 'A'), EWebScriptResult::Text, std::string(49152, '\0')},
      {std::string(kWebScriptResultMaxBytes + 4, 'A'), EWebScriptResult::Refused, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Answer.substr(0, 40));
    std::string text = "left over";
    EXPECT_EQ(DecodeWebScriptResult(c.Answer, text), c.Expected);
    EXPECT_EQ(text, c.Text);
  }
}

TEST(WebBrowserPolicyTest, HttpsAboutBlankAndListedHttpOriginsAloneMayLoad) {
  ui::WebBrowser::Options listed;
  listed.httpOrigins = {"http://127.0.0.1:8080", "http://Fixture.Test"};
  const ui::WebBrowser::Options none;
  struct TCase {
    std::string URL;
    bool ListedOk, NoneOk;
  };
  const std::vector<TCase> cases = {
      {"about:blank", true, true},
      {"https://idp.example/login?x=1", true, true},
      {"HTTPS://idp.example/", true, true},
      {"https://127.0.0.1:9443/p", true, true},
      {"http://127.0.0.1:8080/page", true, false},
      {"HTTP://127.0.0.1:8080/page", true, false},
      {"http://127.0.0.1:8081/page", false, false},
      {"http://fixture.test/a", true, false},
      {"http://fixture.test:81/a", false, false},
      {"about:config", false, false},
      {"about:blank#x", false, false},
      {"file:///etc/passwd", false, false},
      {"data:text/html,<b>x</b>", false, false},
      {"javascript:alert(1)", false, false},
      {"blob:https://idp.example/1234", false, false},
      {"ftp://idp.example/", false, false},
      {"https://", false, false},
      {"", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.URL);
    EXPECT_EQ(ui::WebBrowser::navigationAllowed(c.URL, listed), c.ListedOk);
    EXPECT_EQ(ui::WebBrowser::navigationAllowed(c.URL, none), c.NoneOk);
  }
  EXPECT_EQ(ui::WebBrowser::loggableUri("https://u:p@idp.example:8443/cb/x?code=s3cret#token=t0k"),
            "https://idp.example:8443/cb/x");
  EXPECT_EQ(ui::WebBrowser::loggableUri("about:blank"), "about:blank");
  EXPECT_TRUE(ui::WebBrowser::sameOrigin("https://a.example/x", "HTTPS://A.example:443/y?z"));
  EXPECT_FALSE(ui::WebBrowser::sameOrigin("https://a.example/x", "https://a.example:8443/x"));
  EXPECT_FALSE(ui::WebBrowser::sameOrigin("https://a.example/x", "http://a.example/x"));
}

// A browser in a layout on a form of its own.
class WebBrowserTest : public WebTestBase {
 protected:
  void SetUp() override {
    WebTestBase::SetUp();
    if (HasFatalFailure()) return;
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(60, 60, 640, 480);
    FParent = new ui::Layout(FForm.get());
    FParent->setParent(FForm.get());
    FParent->setAlign(ui::Align::Client);
  }
  void TearDown() override {
    FBrowser = nullptr;
    ui::Form::HideAll();
    FForm.reset();
    WebTestBase::TearDown();
  }
  // Makes the browser, shows the form and waits until it is ready.
  void Start(bool ADebug = false, std::vector<std::string> AHttpOrigins = {}) {
    FBrowser = Make<TQ3XWebBrowser>(FParent, ADebug, std::move(AHttpOrigins));
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    ASSERT_TRUE(WaitFor(kWebViewInitializedChannel, FBrowser->GetId()));
  }
  // Navigates and waits for the next completion of this browser.
  TChannelRecorder::TEntry Load(const std::string& AURL) {
    const size_t before = Completions();
    FBrowser->Navigate(Str(AURL));
    EXPECT_TRUE(drv::PumpUntil([&] { return Completions() > before; }, 20000)) << AURL;
    for (auto it = FRecorder->Entries.rbegin(); it != FRecorder->Entries.rend(); ++it)
      if (it->Sender == FBrowser->GetId() && it->Channel != kWebViewInitializedChannel) return *it;
    return {};
  }
  size_t Completions() {
    size_t n = 0;
    for (const auto& e : FRecorder->Entries)
      n += e.Sender == FBrowser->GetId() && e.Channel != kWebViewInitializedChannel;
    return n;
  }

  std::unique_ptr<ui::Form> FForm;
  ui::Layout* FParent = nullptr;
  Ptr<TQ3XWebBrowser> FBrowser;
};

TEST_F(WebBrowserTest, CallsBeforeTheEngineIsReadyAreDroppedThenBlankFirstAndHttpComeInOrder) {
  FBrowser = Make<TQ3XWebBrowser>(FParent, false);
  FBrowser->Navigate(Str(Peers().OriginA + "/p/one.html"));
  bool scriptAnswered = false;
  FBrowser->ExecuteJavascript("1", [&](const std::string&) { scriptAnswered = true; });
  EXPECT_FALSE(FBrowser->IsInitialized());
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  ASSERT_TRUE(WaitFor(kWebViewInitializedChannel, FBrowser->GetId()));
  EXPECT_TRUE(FBrowser->IsInitialized());
  EXPECT_FALSE(scriptAnswered);
  EXPECT_EQ(Completions(), 0u);
  EXPECT_EQ(FBrowser->Browser()->currentUri(), "");

  EXPECT_EQ(Load("about:blank").Channel, kWebViewNavigateCompleteBlankChannel);
  const auto first = Load(Peers().OriginA + "/p/one.html");
  EXPECT_EQ(first.Channel, kWebViewNavigateCompleteFirstChannel);
  EXPECT_EQ(first.URL, Peers().OriginA + "/p/one.html");
  EXPECT_TRUE(first.Success);
  EXPECT_EQ(Load(Peers().OriginA + "/p/two.html").Channel, kWebViewNavigateCompleteHttpChannel);
  EXPECT_EQ(FBrowser->Count(), 2);
  std::vector<std::string> order;
  for (const auto& e : FRecorder->Entries)
    if (e.Sender == FBrowser->GetId()) order.push_back(e.Channel);
  EXPECT_EQ(order, (std::vector<std::string>{kWebViewInitializedChannel, kWebViewNavigateCompleteBlankChannel,
                                             kWebViewNavigateCompleteFirstChannel,
                                             kWebViewNavigateCompleteHttpChannel}));
  EXPECT_FALSE(FBrowser->Browser()->developerToolsEnabled());

  // An empty address completes nothing; an upper-case scheme is no "http".
  const size_t blanks = FRecorder->CountOf(kWebViewNavigateCompleteBlankChannel);
  FBrowser->OnNavigateComplete("", true, 0);
  FBrowser->OnNavigateComplete("HTTPS://127.0.0.1/", true, 0);
  EXPECT_TRUE(WaitFor(kWebViewNavigateCompleteBlankChannel, FBrowser->GetId(), blanks + 1));
  EXPECT_EQ(FRecorder->Entries.back().URL, "HTTPS://127.0.0.1/");
  EXPECT_EQ(FBrowser->Count(), 2);
}

TEST_F(WebBrowserTest, OtherSchemesNewWindowsAndUnlistedHttpAreRefused) {
  Start(true, {"http://127.0.0.1:" + std::to_string(Peers().B->HttpPort())});
  EXPECT_TRUE(FBrowser->Browser()->developerToolsEnabled());
  EXPECT_TRUE(Load(Peers().OriginA + "/p/one.html").Success);
  // Asked for, they never start.
  const std::vector<std::string> refusedUrls = {
      "file:///etc/passwd", "data:text/html,<b>x</b>", "javascript:alert(1)",
      "http://127.0.0.1:" + std::to_string(Peers().A->HttpPort()) + "/p/two.html"};
  for (const std::string& url : refusedUrls) {
    SCOPED_TRACE(url);
    const int refused = FBrowser->Browser()->refusedCount();
    FBrowser->Navigate(Str(url));
    EXPECT_GT(FBrowser->Browser()->refusedCount(), refused);
  }
  EXPECT_EQ(Eval(FBrowser, "document.body.textContent"), "one");

  // A page that opens a window gets none.
  EXPECT_TRUE(Load(Peers().OriginA + "/p/opener.html").Success);
  EXPECT_EQ(Eval(FBrowser, "window.opened"), "null");
  EXPECT_EQ(Eval(FBrowser, "String(window.open('" + Peers().OriginB + "/p/one.html'))"), "null");

  // Plain http of the listed origin loads.
  const std::string listed = "http://127.0.0.1:" + std::to_string(Peers().B->HttpPort()) + "/p/two.html";
  EXPECT_TRUE(Load(listed).Success);
  EXPECT_EQ(FBrowser->Browser()->currentUri(), listed);
  EXPECT_TRUE(FBrowser->Browser()->currentPageSecure());
  EXPECT_EQ(Eval(FBrowser, "document.body.textContent"), "two");
}

// A server's redirect to plain http of an origin not listed ends the load
// and counts as refused; a redirect to a data: page or a local file is
// refused by the engine itself and shows nothing of it.
TEST_F(WebBrowserTest, ARedirectToAnotherSchemeOrAnUnlistedOriginIsNotFollowed) {
  Start();
  EXPECT_TRUE(Load(Peers().OriginA + "/p/one.html").Success);
  const int refused = FBrowser->Browser()->refusedCount();
  EXPECT_FALSE(Load(Peers().OriginB + "/tohttp").Success);
  EXPECT_GT(FBrowser->Browser()->refusedCount(), refused);
  EXPECT_FALSE(Load(Peers().OriginA + "/todata").Success);
  EXPECT_NE(Eval(FBrowser, "document.body.textContent"), "data");
  // The engine cancels a redirect to a local file without ending the load:
  // the browser ends it as failed and shows no file.
  for (const char* path : {"/tofile", "/tofile2"}) {
    EXPECT_FALSE(Load(Peers().OriginA + path).Success) << path;
    EXPECT_FALSE(FBrowser->Browser()->currentUri().starts_with("file:")) << path;
  }
}

TEST_F(WebBrowserTest, PageScriptsRunWithoutAnyBridgeWhileAnHtmlViewKeepsItsOwn) {
  // The chat's kind of view beside it: its bridge reports the document's
  // height.
  auto* html = new ui::HtmlView(FForm.get());
  html->setParent(FParent);
  html->setAlign(ui::Align::Top);
  html->setHeight(120);
  html->loadHtml("<html><body><p style=\"height:60px\">chat</p></body></html>");
  Start();
  ASSERT_TRUE(drv::PumpUntil([&] { return html->engineLoaded() && html->documentHeight() > 0; }, 20000));
  Load(Peers().OriginA + "/p/probe.html");
  EXPECT_EQ(Eval(FBrowser, "document.title"), "scripted");
  EXPECT_EQ(Eval(FBrowser, "window.probe"), "undefined");
  EXPECT_EQ(Eval(FBrowser,
                 "typeof (window.webkit && window.webkit.messageHandlers && "
                 "Object.keys(window.webkit.messageHandlers).length ? 'handlers' : undefined)"),
            "undefined");
  // The HTML view still hears its bridge after the browser came.
  html->loadHtml("<html><body><p style=\"height:90px\">again</p></body></html>");
  EXPECT_TRUE(drv::PumpUntil([&] { return html->engineLoaded() && html->documentHeight() >= 90; }, 20000));
}

TEST_F(WebBrowserTest, LoggedAddressesHoldNeitherQueryNorFragment) {
  test::TLogCapture log;
  Start();
  const std::string url = Peers().OriginA + "/p/one.html?code=s3cret#token=t0k";
  EXPECT_TRUE(Load(url).Success);
  bool pathLogged = false;
  for (const std::string& line : log->Texts()) {
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(line.find("t0k"), std::string::npos) << line;
    pathLogged = pathLogged || line == "  URL = " + Peers().OriginA + "/p/one.html";
  }
  EXPECT_TRUE(pathLogged);
}

TEST_F(WebBrowserTest, DestroyingTheBrowserEndsItsWebProcessAndLeavesNoProcessOfItsOwn) {
  // Another web view of the program, on the shared context.
  auto* html = new ui::HtmlView(FForm.get());
  html->setParent(FParent);
  html->setAlign(ui::Align::Top);
  html->setHeight(80);
  html->loadHtml("<html><body>chat</body></html>");
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  ASSERT_TRUE(drv::PumpUntil([&] { return html->engineLoaded(); }, 20000));
  const std::set<pid_t> webBefore = WebProcessIds();
  const int networkBefore = NetworkProcesses();
  FBrowser = Make<TQ3XWebBrowser>(FParent, false);
  ASSERT_TRUE(WaitFor(kWebViewInitializedChannel, FBrowser->GetId()));
  Load(Peers().OriginA + "/p/one.html");
  const std::set<pid_t> own = WaitForOneNewWebProcess(webBefore);
  ASSERT_EQ(own.size(), 1u);
  FBrowser = nullptr;
  // Its web process ends; the engine's network process serves every context
  // of the program, and no other one is left.
  EXPECT_TRUE(drv::PumpUntil([&] { return !AnyWebProcessOf(own); }, 20000));
  EXPECT_LE(NetworkProcesses(), std::max(networkBefore, 1));
  // The main loop answers and the other view still loads.
  html->loadHtml("<html><body><p>after</p></body></html>");
  EXPECT_TRUE(drv::PumpUntil([&] { return html->engineLoaded(); }, 20000));
}

// The web view scene on a stage of a form.
class WebViewSceneTest : public WebTestBase {
 protected:
  void SetUp() override {
    WebTestBase::SetUp();
    if (HasFatalFailure()) return;
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, 720, 560);
    Ptr<IQ3XFmxStageView> view = Make<test::TFormStageView>(*FForm);
    FRegistry = Make<TQ3XGenericSceneFactory>();
    FStage = Make<TQ3XStageController>(
        view, Make<TQ3XSceneStack>(), FRegistry,
        Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                          Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
        false);
    FStage->SetObserver(MakeAs<IQ3XObserver, scene_test::TRecordingStageObserver>(FEvents));
  }
  void TearDown() override {
    if (FStage) {
      FStage->FlushAllScenes();
      FStage->Finalize();
      FStage.reset();
    }
    ui::Form::HideAll();
    FForm.reset();
    WebTestBase::TearDown();
  }
  // Pushes the scene with the parameters and waits for its browser.
  TQ3XWebFmxSceneView* Push(const Ptr<IQ3XWebParam>& AParam, bool ADebug = false) {
    FRegistry->RegisterFactory(kWebViewSceneName,
                               MakeAs<IQ3XSceneFactory, TQ3XWebSceneFactory>(GetBus(), ADebug));
    FScene = FStage->PushScene(kWebViewSceneName, AParam, false);
    if (!FScene) return nullptr;
    auto* view = dynamic_cast<TQ3XWebFmxSceneView*>(FScene->GetSceneView().get());
    drv::ShowAndFocus(*FForm);
    EXPECT_TRUE(drv::PumpUntil([&] { return view->GetWebBrowser() != nullptr; }, 10000));
    if (view->GetWebBrowser())
      EXPECT_TRUE(WaitFor(kWebViewInitializedChannel, view->GetWebBrowser()->GetId()));
    return view;
  }
  Ptr<IQ3XWebParam> Param(const std::string& AURL, const std::string& AScript, bool AHeader = true) {
    auto p = MakeAs<IQ3XWebParam, TQ3XWebParam>(Str("Sign in"), Str(AURL), Str(AScript), nullptr, wmSSO);
    p->SetHeader(AHeader);
    p->SetProc([this](const std::string& AResult) { FAnswers.push_back(AResult); });
    return p;
  }
  // Waits until ASender completed ACount loads and the answers of the
  // scripts run for them came.
  void WaitLoads(const Ptr<IQ3XWebBrowser>& ABrowser, size_t ACount) {
    ASSERT_TRUE(drv::PumpUntil(
        [&] {
          size_t n = 0;
          for (const auto& e : FRecorder->Entries)
            n += e.Sender == ABrowser->GetId() && e.Channel != kWebViewInitializedChannel;
          return n >= ACount;
        },
        20000));
    // Scripts answer in order: once this one answered, so did the scene's.
    Eval(ABrowser, "0");
  }
  // The scene may start its script for a load after the test's own, so an
  // answer that must come is waited for.
  void WaitAnswers(size_t ACount) {
    EXPECT_TRUE(drv::PumpUntil([&] { return FAnswers.size() >= ACount; }, 20000));
  }

  std::unique_ptr<ui::Form> FForm;
  Ptr<TQ3XGenericSceneFactory> FRegistry;
  Ptr<TQ3XStageController> FStage;
  Ptr<IQ3XSceneController> FScene;
  std::vector<std::string> FAnswers;
  scene_test::TEventLog FEvents = std::make_shared<std::vector<std::string>>();
};

TEST_F(WebViewSceneTest, TheDecodedAnswerReachesTheCallerOncePerLoadOfItsOrigin) {
  TQ3XWebFmxSceneView* view = Push(Param(Peers().OriginA + "/p/ok.html", "window.answer"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(FScene->GetSceneName(), "webViewScene");
  Ptr<IQ3XWebBrowser> browser = view->GetWebBrowser();
  WaitLoads(browser, 1);
  WaitAnswers(1);
  EXPECT_EQ(FAnswers, (std::vector<std::string>{"ok \xE2\x9C\x93"}));
  EXPECT_EQ(FRecorder->CountOf(kWebViewNavigateCompleteFirstChannel, browser->GetId()), 1u);

  // Two redirects on the same origin: one load completes, one answer.
  Ptr<IQ3XWebController> controller = Query<IQ3XWebController>(FScene);
  controller->Navigate(Str(Peers().OriginA + "/hop2"));
  WaitLoads(browser, 2);
  WaitAnswers(2);
  EXPECT_EQ(FAnswers.size(), 2u);
  // Answers that are not strict Base64 of UTF-8, or nothing, call nothing.
  size_t loads = 2;
  for (const std::string page : {"null.html", "empty.html", "garbled.html", "oversized.html"}) {
    SCOPED_TRACE(page);
    controller->Navigate(Str(Peers().OriginA + "/p/" + page));
    WaitLoads(browser, ++loads);
    EXPECT_EQ(FAnswers.size(), 2u);
  }
}

TEST_F(WebViewSceneTest, TheScriptNeverRunsOnAnotherOriginNorOnABlankPage) {
  TQ3XWebFmxSceneView* view =
      Push(Param(Peers().OriginA + "/p/one.html", "enableWebviewMode(); window.answer"));
  ASSERT_NE(view, nullptr);
  Ptr<IQ3XWebBrowser> browser = view->GetWebBrowser();
  WaitLoads(browser, 1);
  Query<IQ3XWebController>(FScene)->Navigate(Str(Peers().OriginB + "/p/other.html"));
  WaitLoads(browser, 2);
  EXPECT_EQ(Eval(browser, "String(window.calls)"), "0");
  Query<IQ3XWebController>(FScene)->Navigate(Str("about:blank"));
  WaitLoads(browser, 3);
  EXPECT_TRUE(FAnswers.empty());

  // Another browser's messages do not move this scene.
  auto other = Make<TQ3XWebBrowser>(view->lytScene, false);
  other->OnInitialized();
  other->OnNavigateComplete(Peers().OriginA + "/p/ok.html", true, 0);
  Eval(browser, "0");
  EXPECT_EQ(browser->GetId() != other->GetId(), true);
  EXPECT_EQ(dynamic_cast<TQ3XWebBrowser*>(browser.get())->Browser()->currentUri(), "about:blank");
  EXPECT_TRUE(FAnswers.empty());
}

TEST_F(WebViewSceneTest, HeaderMarginAndDebugBarFollowTheirSettings) {
  TQ3XWebFmxSceneView* view = Push(Param(Peers().OriginA + "/p/one.html", ""), true);
  ASSERT_NE(view, nullptr);
  WaitLoads(view->GetWebBrowser(), 1);
  EXPECT_EQ(view->titleLbl->text(), "Sign in");
  EXPECT_TRUE(view->MenuPanel->visible());
  EXPECT_TRUE(view->NavigateLayout->visible());
  EXPECT_EQ(view->NavigateEdit->text(), Peers().OriginA + "/p/one.html");
  EXPECT_EQ(view->NavigateButton->text(), "Go");
  drv::SaveShot(*FForm, "web-view-debug-bar");

  Ptr<IQ3XWebController> controller = Query<IQ3XWebController>(FScene);
  controller->SetMargin(200);
  EXPECT_EQ(view->MarginLayout->width(), 200);
  EXPECT_FALSE(view->titleLbl->visible());
  EXPECT_TRUE(view->CloseButton->visible());
  EXPECT_EQ(view->CloseButton->parent(), view->headerLayout);
  controller->SetMargin(0);
  EXPECT_TRUE(view->titleLbl->visible());

  // "Go" loads what was typed, through the same policy.
  view->NavigateEdit->setText(Peers().OriginA + "/p/two.html");
  drv::Click(*view->NavigateButton);
  WaitLoads(view->GetWebBrowser(), 2);
  EXPECT_EQ(Eval(view->GetWebBrowser(), "document.body.textContent"), "two");
  drv::SaveShot(*FForm, "web-view-header");
}

TEST_F(WebViewSceneTest, WithoutHeaderNoTitleNorCloseButtonShows) {
  TQ3XWebFmxSceneView* view = Push(Param(Peers().OriginA + "/p/one.html", "", false));
  ASSERT_NE(view, nullptr);
  WaitLoads(view->GetWebBrowser(), 1);
  EXPECT_FALSE(view->MenuPanel->visible());
  EXPECT_FALSE(view->NavigateLayout->visible());
  drv::SaveShot(*FForm, "web-view-no-header");
}

TEST_F(WebViewSceneTest, TheCloseButtonPopsTheSceneAndItsWebProcessGoes) {
  const std::set<pid_t> webBefore = WebProcessIds();
  const int networkBefore = NetworkProcesses();
  TQ3XWebFmxSceneView* view = Push(Param(Peers().OriginA + "/p/one.html", ""));
  ASSERT_NE(view, nullptr);
  WaitLoads(view->GetWebBrowser(), 1);
  const std::set<pid_t> own = WaitForOneNewWebProcess(webBefore);
  ASSERT_EQ(own.size(), 1u);
  drv::Click(*view->CloseButton);
  // A stage never pops its last scene: it asks its owner to leave.
  ASSERT_TRUE(drv::PumpUntil(
      [&] {
        return std::find(FEvents->begin(), FEvents->end(), "AskToLeaveTheStage webViewScene") !=
               FEvents->end();
      },
      10000));
  EXPECT_FALSE(view->GetWebBrowser() &&
               dynamic_cast<TQ3XWebBrowser*>(view->GetWebBrowser().get())->Browser()->visible());
  FStage->FlushAllScenes();
  FScene = nullptr;
  EXPECT_TRUE(drv::PumpUntil([&] { return !AnyWebProcessOf(own); }, 20000));
  EXPECT_LE(NetworkProcesses(), std::max(networkBefore, 1));
}

TEST_F(WebViewSceneTest, AModelOfAnotherKindMakesNoScene) {
  test::TLogCapture log;
  auto factory = MakeAs<IQ3XSceneFactory, TQ3XWebSceneFactory>(GetBus(), false);
  EXPECT_ANY_THROW(factory->CreateScene(MakeAs<IQ3XBoolean, TQ3XBoolean>(true), FStage));
  EXPECT_ANY_THROW(factory->CreateScene(nullptr, FStage));
  EXPECT_TRUE(test::LoggedAssert(log, "w"));
}

}  // namespace q3x::web_view_scene_test
