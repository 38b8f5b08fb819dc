// Cross controls and layouts on a private X server with a real web view:
// a batched fill of the chat template, the bottom kept in view, real clicks
// on marked and on forged elements, links that go nowhere, typed input read
// back, loading from files, lines and an HTTP server, SVG pages built from
// another control, change batches and the finalize check of the layout;
// hostile messages that forge our marks, hide or cover the page or fetch
// from outside, each with its shot.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

namespace q3x::cross_control_test {

namespace drv = ui::test;

const std::string kData = std::string(VEXLO_SOURCE_DIR) + "/Tests/Packages/UI/Data/";

bool IsColour(ui::AlphaColor APixel, uint32_t ARgb) {
  auto near = [](uint32_t a, uint32_t b) { return (a > b ? a - b : b - a) < 40; };
  return near((APixel >> 16) & 0xFF, (ARgb >> 16) & 0xFF) && near((APixel >> 8) & 0xFF, (ARgb >> 8) & 0xFF) &&
         near(APixel & 0xFF, ARgb & 0xFF);
}

class CrossControlTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    // No InitializeCross: the first document object hooks up the events.
    ASSERT_TRUE(drv::StartApp());
    test::ExpectWebEngineQuarkBlock();
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(100, 100, 400, 300);
    NewLayout();
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  }
  // A layout, with a web view of its own, filling the form.
  void NewLayout() {
    FLayout = MakeAs<ICrossLayout, TCrossLayout>();
    FLayout->getFmxControl()->setParent(FForm.get());
    FLayout->getFmxControl()->setAlign(ui::Align::Client);
  }
  void TearDown() override {
    FLayout = nullptr;
    ui::Form::HideAll();
    FForm.reset();
  }
  ui::HtmlView& Panel() { return *dynamic_cast<TCrossControl*>(FLayout.get())->Panel(); }
  void LoadChat() {
    int loaded = 0;
    FLayout->LoadHTMLFromFile(kData + "chat.html", [&](TCrossProcParam* p) {
      EXPECT_EQ(p, nullptr);
      ++loaded;
    });
    EXPECT_EQ(loaded, 1);
    ASSERT_TRUE(drv::PumpUntil([&] { return Panel().engineLoaded(); }, 15000));
    WaitApplied();
  }
  // Sends what is queued and waits until the engine applied it.
  void WaitApplied() {
    bool done = false;
    Panel().flushPatches();
    Panel().whenApplied([&] { done = true; });
    ASSERT_TRUE(drv::PumpUntil([&] { return done; }, 10000));
  }
  ui::RectF RectOf(const Ptr<ICrossElement>& AElement) {
    bool done = false, ok = false;
    ui::RectF rect;
    Panel().queryElementRect(AElement->TagObject(), [&](bool AOk, ui::RectF ARect) {
      done = true;
      ok = AOk;
      rect = ARect;
    });
    EXPECT_TRUE(drv::PumpUntil([&] { return done; }, 10000));
    EXPECT_TRUE(ok);
    return rect;
  }
  void ClickOn(const Ptr<ICrossElement>& AElement) {
    const ui::RectF r = RectOf(AElement);
    const ui::PointF centre{r.x + r.width / 2, r.y + r.height / 2};
    drv::ClickAt(drv::ScreenPoint(Panel(), &centre));
  }
  ui::Bitmap Shot(const std::string& AName) {
    bool done = false;
    ui::Bitmap shot;
    Panel().snapshot([&](bool AOk, const ui::Bitmap& ABitmap) {
      EXPECT_TRUE(AOk);
      shot = ABitmap;
      done = true;
    });
    EXPECT_TRUE(drv::PumpUntil([&] { return done; }, 10000));
    shot.savePng(drv::ShotsDir() + "/" + AName + ".png");
    return shot;
  }

  std::unique_ptr<ui::Form> FForm;
  Ptr<ICrossLayout> FLayout;
};

TEST_F(CrossControlTest, BatchedFillRealignsOnceSendsOnePatchAndKeepsTheBottom) {
  Ptr<ICrossFixes> fixes;
  ASSERT_TRUE(Supports<ICrossFixes>(FLayout, fixes));
  fixes->SetScrollBottom(true);
  EXPECT_TRUE(fixes->GetScrollBottom());
  LoadChat();
  auto doc = FLayout->getDocument();
  auto items = doc->getElementById("items");
  const std::string markup = doc->getElementById("leftItem")->getInnerHTML();
  ASSERT_NE(markup.find("$text"), std::string::npos);
  const int realigns = Panel().realignCount(), patches = Panel().patchCallCount();

  FLayout->BeginChange();
  std::string placeholders;
  for (int i = 0; i < 200; ++i) placeholders += "<div id=\"item_" + std::to_string(i) + "\"></div>";
  items->setInnerHTML(placeholders);
  for (int i = 0; i < 200; ++i) {
    std::string m = markup;
    m.replace(m.find("$text"), 5, "message " + std::to_string(i));
    if (i == 0) m = "<div class=\"msg\" style=\"background:#0000ff\">first</div>";
    if (i == 199) m = "<div class=\"msg\" style=\"background:#ff0000\">last</div>";
    doc->getElementById("item_" + std::to_string(i))->setInnerHTML(m);
  }
  FLayout->EndChange();
  EXPECT_EQ(Panel().realignCount() - realigns, 1);
  EXPECT_EQ(Panel().patchCallCount() - patches, 1);

  // The engine's report of the grown height raises the size-changed step.
  WaitApplied();
  ASSERT_TRUE(drv::PumpUntil([&] { return Panel().documentHeight() >= 6000; })) << Panel().documentHeight();
  EXPECT_GT(Panel().realignCount() - realigns, 1);
  drv::Pump(200);
  ui::Bitmap tall = Shot("cross_scroll_bottom_tall");
  ASSERT_FALSE(tall.empty());
  EXPECT_TRUE(IsColour(tall.pixel(150, tall.height - 10), 0xFF0000))
      << std::hex << tall.pixel(150, tall.height - 10);
  EXPECT_FALSE(IsColour(tall.pixel(150, 10), 0x0000FF));

  // Scrolling an element into view goes through its document's control.
  doc->getElementById("item_0")->ScrollIntoView();
  WaitApplied();
  drv::Pump(200);
  ui::Bitmap first = Shot("cross_scroll_into_view");
  EXPECT_TRUE(IsColour(first.pixel(150, 10), 0x0000FF)) << std::hex << first.pixel(150, 10);

  // A document shorter than the view stays at the top.
  FLayout->LoadHTMLFromStrs({"<html><body style=\"margin:0\">",
                             "<div style=\"height:30px;background:#0000ff\">only</div>", "</body></html>"},
                            nullptr);
  ASSERT_TRUE(drv::PumpUntil([&] { return Panel().engineLoaded() && Panel().documentHeight() > 0; }));
  drv::Pump(200);
  ui::Bitmap shortShot = Shot("cross_scroll_bottom_short");
  EXPECT_TRUE(IsColour(shortShot.pixel(150, 10), 0x0000FF)) << std::hex << shortShot.pixel(150, 10);
}

TEST_F(CrossControlTest, ClicksReachOnlyMarkedElementsAndLinksGoNowhere) {
  LoadChat();
  auto doc = FLayout->getDocument();
  auto send = doc->getElementById("send");
  int runs = 0;
  doc->AddEvent(
      send, "click", [&](TCrossProcParam*) { ++runs; }, nullptr);
  // Another user's message with a forged id, handlers and a script, and
  // one whose svg style would be markup in the engine, forging the node
  // number of "send" and its click mark.
  const std::string grow = "document.documentElement.style.height='9999px'";
  doc->getElementById("items")->setInnerHTML(
      "<div class=\"msg\" id=\"send\" onclick=\"" + grow + "\">forged</div><script>" + grow +
      "</script><img src=\"missing.png\" onerror=\"" + grow +
      "\" width=\"10\" height=\"10\">"
      "<div class=\"msg\"><a id=\"lnk\" href=\"https://example.invalid/\">a link</a></div>"
      "<div class=\"msg\" id=\"svgmsg\"></div>");
  doc->getElementById("svgmsg")->setInnerHTML("<svg><style><img data-xid=\"" +
                                              std::to_string(send->TagObject().xid()) +
                                              "\" data-cross-onclick></style></svg>");
  WaitApplied();

  ClickOn(send);
  ASSERT_TRUE(drv::PumpUntil([&] { return runs == 1; }));
  drv::Pump(200);
  EXPECT_EQ(runs, 1);
  doc->RunEvent(send, "click");
  EXPECT_EQ(runs, 2);

  ClickOn(doc->getElementById("items")->getChildren(0));
  ClickOn(doc->getElementById("svgmsg"));
  const int refused = Panel().refusedNavigationCount();
  ClickOn(doc->getElementById("lnk"));
  ASSERT_TRUE(drv::PumpUntil([&] { return Panel().refusedNavigationCount() > refused; }));
  drv::Pump(300);
  EXPECT_EQ(runs, 2);
  EXPECT_LT(Panel().documentHeight(), 9000);
  RectOf(send);  // still our page

  doc->RemoveEvent(send, "click");
  WaitApplied();
  ClickOn(send);
  drv::Pump(300);
  doc->RunEvent(send, "click");
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(send->getAttribute("onclick"), "");

  auto input = doc->getElementById("message");
  ClickOn(input);
  drv::Type("hello there");
  EXPECT_TRUE(drv::PumpUntil([&] { return input->getValue() == "hello there"; })) << input->getValue();
}

// A listener on loopback that counts the connections made to it (the main
// loop accepts them); a request from the engine would tell a message's
// sender the reader's address and reading time.
class LoopbackListener {
 public:
  LoopbackListener() : FService(g_socket_service_new()) {
    GInetAddress* lo = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(lo, 0);
    GSocketAddress* bound = nullptr;
    if (g_socket_listener_add_address(G_SOCKET_LISTENER(FService), address, G_SOCKET_TYPE_STREAM,
                                      G_SOCKET_PROTOCOL_TCP, nullptr, &bound, nullptr)) {
      FPort = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
      g_object_unref(bound);
    }
    g_object_unref(address);
    g_object_unref(lo);
    g_signal_connect(
        FService, "incoming",
        G_CALLBACK(+[](GSocketService*, GSocketConnection*, GObject*, gpointer ACount) -> gboolean {
          ++*static_cast<int*>(ACount);
          return FALSE;
        }),
        &FConnections);
    g_socket_service_start(FService);
  }
  ~LoopbackListener() {
    g_socket_service_stop(FService);
    g_socket_listener_close(G_SOCKET_LISTENER(FService));
    g_object_unref(FService);
  }
  std::string Url(const std::string& APath) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + "/" + APath;
  }
  int Port() const { return FPort; }
  int Connections() const { return FConnections; }

 private:
  GSocketService* FService;
  int FPort = 0;
  int FConnections = 0;
};

// Other people's messages that a browser's parser would read as an element
// forging the Send button's node number and click mark, over the whole view:
// a click on the message reaches only our own marked container.
TEST_F(CrossControlTest, MessagesForgingOurMarksNeverRunOurHandlers) {
  LoadChat();
  auto doc = FLayout->getDocument();
  auto send = doc->getElementById("send");
  auto items = doc->getElementById("items");
  int sends = 0, itemClicks = 0;
  doc->AddEvent(
      send, "click", [&](TCrossProcParam*) { ++sends; }, nullptr);
  doc->AddEvent(
      items, "click", [&](TCrossProcParam*) { ++itemClicks; }, nullptr);
  const std::string forged = "<div data-xid=\"" + std::to_string(send->TagObject().xid()) +
                             "\" data-cross-onclick=\"\" style=\"position:fixed;left:0;top:0;width:100%;"
                             "height:100%;background:#ff0000\">forged</div>";
  const std::pair<const char*, std::string> cases[] = {
      {"comment_short", "<!-->" + forged + "-->"},
      {"comment_dash", "<!--->" + forged + "-->"},
      {"xmp", "<xmp><!--</xmp>" + forged + "--></xmp>"},
      {"noembed", "<noembed><!--</noembed>" + forged + "--></noembed>"},
      {"noframes", "<noframes><!--</noframes>" + forged + "--></noframes>"},
      {"iframe", "<iframe><!--</iframe>" + forged + "--></iframe>"},
      {"textarea", "<textarea><!--</textarea>" + forged + "--></textarea>"},
      {"title", "<title><!--</title>" + forged + "--></title>"},
      {"noscript", "<noscript><!--</noscript>" + forged + "--></noscript>"},
      {"style", "<style>" + forged + "</style>"},
      {"svg_style", "<svg><style>" + forged + "</style></svg>"},
      {"plain", forged},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    items->setInnerHTML("<div class=\"msg\">" + message + "</div>");
    WaitApplied();
    Shot(std::string("chat_forged_mark_") + name);
    const int before = itemClicks;
    const ui::RectF area = RectOf(items);
    const ui::PointF point{area.x + 50, area.y + 15};
    drv::ClickAt(drv::ScreenPoint(Panel(), &point));
    ASSERT_TRUE(drv::PumpUntil([&] { return itemClicks == before + 1; }));
    EXPECT_EQ(sends, 0);
  }
  ClickOn(send);
  EXPECT_TRUE(drv::PumpUntil([&] { return sends == 1; }));
}

// Messages that would hide the page's controls or cover them: after each,
// the Send button still shows and takes a real click, and nothing a message
// draws leaves its own box.
TEST_F(CrossControlTest, MessagesNeitherHideNorCoverThePage) {
  LoadChat();
  auto doc = FLayout->getDocument();
  auto send = doc->getElementById("send");
  auto items = doc->getElementById("items");
  int sends = 0;
  doc->AddEvent(
      send, "click", [&](TCrossProcParam*) { ++sends; }, nullptr);
  const std::pair<const char*, const char*> cases[] = {
      {"style_sheet", "<style>#bar{display:none} body{background:#ff0000}</style><div class=\"msg\">x</div>"},
      {"fixed_cover",
       "<div class=\"msg\" style=\"position:fixed;left:0;top:0;width:100%;height:100%;z-index:99;"
       "background:#ff0000\">cover</div>"},
      {"page_id", "<div id=\"bar\" style=\"width:400px;height:30px;background:#ff0000\">bar</div>"},
      {"transform", "<div class=\"msg\" style=\"transform:scale(40);background:#ff0000\">x</div>"},
      {"root_contents",
       "<div style=\"display:contents\"><div style=\"position:fixed;left:0;top:0;width:100%;height:100%;"
       "background:#ff0000\">x</div></div>"},
      {"overflow",
       "<div class=\"msg\" style=\"height:10px\"><div "
       "style=\"height:600px;background:#ff0000\"></div></div>"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    items->setInnerHTML(message);
    WaitApplied();
    drv::Pump(100);
    const ui::Bitmap shot = Shot(std::string("chat_hostile_") + name);
    ASSERT_FALSE(shot.empty());
    const ui::RectF button = RectOf(send);
    ASSERT_GT(button.width, 0);
    EXPECT_FALSE(
        IsColour(shot.pixel(static_cast<int>(button.x + 4), static_cast<int>(button.y + 4)), 0xFF0000));
    // Below the message's own box (30 px at most) the page shows.
    EXPECT_FALSE(IsColour(shot.pixel(50, 150), 0xFF0000)) << std::hex << shot.pixel(50, 150);
    const int before = sends;
    ClickOn(send);
    EXPECT_TRUE(drv::PumpUntil([&] { return sends == before + 1; }, 3000));
  }
}

// Nothing a message or a page names loads from anywhere but the resource
// folder and data: addresses; both of those still load.
TEST_F(CrossControlTest, MessagesAndPagesFetchNothingFromOutside) {
  LoopbackListener listener;
  ASSERT_GT(listener.Port(), 0);
  LoadChat();
  auto doc = FLayout->getDocument();
  const std::string own = "file://" + GetResourceDir() + "vexloclient.png";
  const std::string dot =
      "data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";
  const std::string outside = "file://" + kData + "path-golden.png";
  std::string message = "<div class=\"msg\">";
  message += "<img src=\"" + listener.Url("img") + "\">";
  message += "<span style=\"background:url(" + listener.Url("css") + ")\">u</span>";
  message += "<link rel=\"stylesheet\" href=\"" + listener.Url("link") + "\">";
  message += "<style>@import url(" + listener.Url("import") + ");</style>";
  message += "<video poster=\"" + listener.Url("poster") + "\"></video>";
  message +=
      "<svg width=\"10\" height=\"10\"><image href=\"" + listener.Url("svg") + "\" width=\"10\"/></svg>";
  message += "<img id=\"out\" src=\"" + outside + "\"><img id=\"dot\" src=\"" + dot + "\">";
  message += "<img id=\"own\" src=\"" + own + "\"></div>";
  doc->getElementById("items")->setInnerHTML(message);
  WaitApplied();
  // The image of the resource folder and the data: image load (each in its
  // own time: the engine decodes them apart), and after them, so would the
  // others.
  ASSERT_TRUE(drv::PumpUntil([&] { return RectOf(doc->getElementById("own")).width == 64; }));
  EXPECT_TRUE(drv::PumpUntil([&] { return RectOf(doc->getElementById("dot")).width == 1; }))
      << RectOf(doc->getElementById("dot")).width;
  EXPECT_NE(RectOf(doc->getElementById("out")).width, 120);  // a file outside the resource folder
  Shot("chat_hostile_fetches");

  // A page of its own keeps its style sheets: what they import and show is
  // refused too.
  FLayout->LoadHTMLFromStrs(
      {"<html><head><link rel=\"stylesheet\" href=\"" + listener.Url("page-link") + "\">",
       "<style>@import url(" + listener.Url("page-import") + "); body{background:url(" +
           listener.Url("page-css") + ")}</style></head><body>",
       "<img src=\"" + listener.Url("page-img") + "\"><img id=\"dot\" src=\"" + dot + "\"></body></html>"},
      nullptr);
  ASSERT_TRUE(drv::PumpUntil([&] { return Panel().engineLoaded(); }, 15000));
  WaitApplied();
  auto page = FLayout->getDocument();
  ASSERT_TRUE(drv::PumpUntil([&] { return RectOf(page->getElementById("dot")).width == 1; }));
  drv::Pump(300);
  EXPECT_EQ(listener.Connections(), 0);
}

// The first load, cancelled by the second, finishes too: the changes made
// when the second is loaded still reach the second page.
TEST_F(CrossControlTest, ChangesOnTheSecondOfTwoLoadsReachItsPage) {
  FLayout->LoadHTMLFromFile(kData + "chat.html", nullptr);
  FLayout->LoadHTMLFromFile(kData + "chat.html", [&](TCrossProcParam*) {
    FLayout->getDocument()->getElementById("items")->setInnerHTML("<div id=\"late\">late</div>");
  });
  ASSERT_TRUE(drv::PumpUntil([&] { return Panel().engineLoaded(); }, 15000));
  WaitApplied();
  const ui::RectF rect = RectOf(FLayout->getDocument()->getElementById("late"));
  EXPECT_GT(rect.height, 0);
}

TEST_F(CrossControlTest, LoadingFragmentsAndSvgPages) {
  int loaded = 0;
  FLayout->LoadHTMLFromFile(kData + "VexloContainer.html", [&](TCrossProcParam*) { ++loaded; });
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(FLayout->getDocument()->GetCurrentFile(), kData + "VexloContainer.html");
  EXPECT_EQ(FLayout->getSVGFragment("status_online"),
            "<svg id=\"status_online\" viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"5\" "
            "fill=\"#00ff00\"/></svg>");
  EXPECT_EQ(FLayout->getSVGFragment("nested"),
            "<svg id=\"nested\"><svg id=\"inner\"><rect width=\"1\" height=\"1\"/></svg>");
  EXPECT_EQ(FLayout->getFragment("inner").rfind("<svg id=\"inner\"><rect", 0), 0u)
      << FLayout->getFragment("inner");
  EXPECT_EQ(FLayout->getFragment("missing"), "");

  // A failed load keeps the document and its observation.
  auto before = FLayout->getDocument();
  EXPECT_THROW(FLayout->LoadHTMLFromFile(kData + "no-such-page.html", nullptr), EFOpenError);
  EXPECT_TRUE(FLayout->getDocument() == before);

  const std::string body =
      "<body style=\"width: 100%; height: 100%; min-width: 100%; min-height: 100%; background-color: "
      "#123456;\">";
  auto icon = MakeAs<ICrossLayout, TCrossLayout>();
  int iconLoaded = 0;
  icon->LoadSVGFromControl(FLayout, "status_online", "#123456", [&](TCrossProcParam*) { ++iconLoaded; });
  EXPECT_EQ(iconLoaded, 0);
  const std::string page = icon->getDocument()->getOuterHTML();
  EXPECT_NE(page.find("<html style=\"width: 100%; height: 100%;\">"), std::string::npos) << page;
  EXPECT_NE(page.find(body), std::string::npos) << page;
  EXPECT_NE(page.find("<svg id=\"status_online\""), std::string::npos);
  EXPECT_EQ(icon->getSVGFragment("status_online"), "");  // lines have no file

  icon->LoadSVGFromControl(nullptr, "status_online", "#123456", nullptr);
  const std::string empty = icon->getDocument()->getOuterHTML();
  EXPECT_NE(empty.find(body), std::string::npos);
  EXPECT_EQ(empty.find("<svg"), std::string::npos);

  test::TNginxPeer nginx("", "");
  ASSERT_TRUE(nginx.Ok());
  FLayout->LoadHTMLFromURL("http://127.0.0.1:" + std::to_string(nginx.HttpPort()) + "/hello", nullptr);
  EXPECT_NE(FLayout->getDocument()->getInnertText().find("hello from nginx"), std::string::npos);
  EXPECT_EQ(FLayout->getDocument()->GetCurrentFile(), "");
}

TEST_F(CrossControlTest, ChangeBatchesCountChangesAndNotifyOnce) {
  FLayout->LoadHTMLFromStrs({"<div id=\"a\"></div>"}, nullptr);
  auto* control = dynamic_cast<TCrossControl*>(FLayout.get());
  auto a = FLayout->getDocument()->getElementById("a");
  const int start = Panel().realignCount();
  a->setAttribute("class", "x");  // outside a batch: at once
  EXPECT_EQ(Panel().realignCount(), start + 1);

  FLayout->BeginChange();
  FLayout->EndChange();  // nothing changed: no realign
  EXPECT_EQ(Panel().realignCount(), start + 1);

  FLayout->BeginChange();
  a->setInnerText("1");
  FLayout->BeginChange();  // no nesting: the count stays
  a->setStyleProperty("color", "red");
  a->setValue("ignored");
  EXPECT_EQ(control->ChangedCount(), 2);
  EXPECT_EQ(Panel().realignCount(), start + 1);
  FLayout->EndChange();
  EXPECT_EQ(Panel().realignCount(), start + 2);
  EXPECT_FALSE(control->Changing());
  FLayout->EndChange();
  EXPECT_EQ(Panel().realignCount(), start + 2);

  // A document object kept after its layout went still reads, and scrolling
  // into view finds no control.
  auto kept = FLayout->getDocument();
  FLayout = nullptr;
  a->ScrollIntoView();
  EXPECT_EQ(a->getId(), "a");
  EXPECT_EQ(kept->getElementById("a")->getInnertText(), "1");
}

// The resource folder a page may load from is the program's when the page
// loads: a page loaded while the program's folder was another does not
// leave that folder's rule to the pages after it.
TEST_F(CrossControlTest, APageLoadsFromTheResourceFolderOfItsTime) {
  const std::string programDir = TQ3XPathManager::ProgramFullDir;
  test::TTempDir other;
  std::filesystem::create_directories(other.Path() / "Res");
  std::filesystem::copy_file(GetResourceDir() + "vexloclient.png", other.Path() / "Res/other.png");
  const auto ownImageWidth = [&](const std::string& AFile) {
    LoadChat();
    auto doc = FLayout->getDocument();
    doc->getElementById("items")->setInnerHTML("<img id=\"own\" src=\"file://" + GetResourceDir() + AFile +
                                               "\">");
    WaitApplied();
    return drv::PumpUntil([&] { return RectOf(doc->getElementById("own")).width == 64; }, 15000);
  };
  TQ3XPathManager::ProgramFullDir = other.Path().string();
  const bool otherShown = ownImageWidth("other.png");
  TQ3XPathManager::ProgramFullDir = programDir;
  EXPECT_TRUE(otherShown) << "the image of the resource folder set first";
  NewLayout();
  EXPECT_TRUE(ownImageWidth("vexloclient.png")) << "the image of the program's own resource folder";
}

TEST_F(CrossControlTest, FinalizableLayoutFreedWithoutFinalizeIsReported) {
  test::TLogCapture log;
  MakeAs<ICrossLayout, TFinalizableCrossLayout>() = nullptr;
  {
    auto done = MakeAs<IQ3XFinalizable, TFinalizableCrossLayout>();
    done->Finalize();
  }
  int lines = 0;
  for (const auto& l : log->Lines())
    if (l.Text.find("FFinalizeCalledCount") != std::string::npos) {
      ++lines;
      EXPECT_EQ(l.Text, "FFinalizeCalledCount = 0 on TFinalizableCrossLayout.Destroy");
      EXPECT_EQ(l.Level, lvDebug);
    }
  EXPECT_EQ(lines, 1);
}

}  // namespace q3x::cross_control_test
