// "MfScreenCapture" and the X11 capture: the filter's ticks, media changes
// and controls over a capture of our own on the simulated clock; the X11
// capture of the desktop, monitors and windows against a real X server
// (Xvfb 3840 x 1080 with openbox, GDK's monitors for the display table); and
// the filter built through the meeting's engine on the real scheduler.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Comm/impl/Q3XCommFrameworkImpl.h"
#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLinuxScreenCaptureImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCaptureMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

// Xlib after every other header: its macros stay in this file, which
// stands outside the unity batches.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace q3x::screen_capture_test {

using test::Bag;
using test::LoggedAssert;
using test::TLogCapture;

// A capture whose picture has the size the test sets (empty for 0), each
// pixel the number of the call.
class TFakeCapture : public TInterfacedObject, public IQ3XScreenCapture, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XScreenCapture, IQ3XFinalizable)
  ui::Bitmap* CaptureScreen() override {
    ++Calls;
    if (NoPicture) return nullptr;
    ResizeBitmap(Picture, Width, Height);
    std::fill(Picture.pixels.begin(), Picture.pixels.end(),
              ui::AlphaColor(0xFF000000u | uint32_t(Calls.load())));
    return &Picture;
  }
  ui::Bitmap* CaptureWindow(int32_t) override { return nullptr; }
  std::string WindowName(int32_t) override { return {}; }
  void SetCallback(const Ptr<IQ3XScreenCaptureCallback>& ACallback) override {
    Callbacks.push_back(ACallback);
  }
  void Finalize() override { ++Finalized; }

  std::atomic<int> Calls{0};
  int Width = 8, Height = 4;
  bool NoPicture = false;
  int Finalized = 0;
  ui::Bitmap Picture;
  std::vector<Ptr<IQ3XScreenCaptureCallback>> Callbacks;
};

class TAreaRecorder : public TInterfacedObject, public IQ3XScreenCaptureCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XScreenCaptureCallback)
  void BeforeScreenCapture() override { ++Before; }
  void CaptureAreaChanged(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight) override {
    Areas.push_back({AX, AY, AWidth, AHeight});
  }
  std::vector<std::vector<int32_t>> Areas;
  int Before = 0;
};

// What reached a sink, without keeping the pictures: a description as
// (-1, width, height), a sample as (length, flags, first pixel word).
class TCountingSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TCountingSink() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TCountingSink() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>& ADescription,
                   const Ptr<IQ3XMediaSampleQueue>&) override {
    std::lock_guard g(FLock);
    EXPECT_EQ(ADescription->GetParam(RawByteString("Format")).ToInteger(), 1);
    FEvents.push_back({-1, int64_t(ADescription->GetParam(RawByteString("Width")).ToInteger()),
                       int64_t(ADescription->GetParam(RawByteString("Height")).ToInteger())});
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& ASample) override {
    uint32_t first = 0;
    if (ASample->Length() >= 4) std::memcpy(&first, ASample->Buffer(), 4);
    std::lock_guard g(FLock);
    FEvents.push_back({ASample->Length(), ASample->Flags(), int64_t(first)});
    Durations.push_back(ASample->EndTime() - ASample->SampleTime());
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::vector<std::vector<int64_t>> Events() {
    std::lock_guard g(FLock);
    return FEvents;
  }
  size_t SampleCount() {
    size_t n = 0;
    for (const auto& e : Events()) n += e[0] >= 0;
    return n;
  }
  void Connect(const IQ3XMediaFilterPtr& AFilter) {
    As<IQ3XConnectableStreamClient>(FInput)->ConnectTo(
        As<IQ3XStreamServer>(As<IQ3XMediaStreamsSource>(AFilter)->GetOuput(0)));
  }
  std::vector<int64_t> Durations;

 private:
  Ptr<IQ3XStreamClient> FInput;
  std::mutex FLock;
  std::vector<std::vector<int64_t>> FEvents;
};

// A filter over a fake capture, made as the factory makes it, its output
// to a counting sink.
struct ScreenCaptureFilter : ::testing::Test {
  void SetUp() override {
    stamper = MakeAs<IQ3XMediaSampleTimeStamper, TQ3XMediaSampleTimeStamper>(
        MakeAs<IQ3XChronometer, TQ3XChronometer>(), 1000);
    filter = Make<TQ3XScreenCaptureMediaFilterSource>(
        64, 32, stamper, Ptr<IQ3XScreenCapture>(capture),
        MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(),
        MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
        MakeAs<IQ3XCadencer, TQ3XCadencer>());
    filter->SetOutput(0,
                      As<IQ3XStreamClient>(
                          MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>()->CreateStreamServer(
                              0, Ptr<IQ3XMediaStreamsSource>(filter))));
    sink->Connect(IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter)));
  }
  void TearDown() override { FinalizeIntf(Ptr<IQ3XScreenCaptureMediaFilter>(filter)); }
  test::TSimulatedTime sim;
  Ptr<TFakeCapture> capture = Make<TFakeCapture>();
  Ptr<IQ3XMediaSampleTimeStamper> stamper;
  Ptr<TQ3XScreenCaptureMediaFilterSource> filter;
  Ptr<TCountingSink> sink = Make<TCountingSink>();
};

TEST_F(ScreenCaptureFilter, TicksAtTheIntervalOfItsFrameRate) {
  struct TCase {
    int32_t Fps, Interval;
  };
  for (TCase c : {TCase{0, 41}, {-5, 41}, {2000, 1}, {30, 33}, {1000, 1}, {1, 1000}, {7, 142}})
    EXPECT_EQ(ScreenCaptureInterval(c.Fps), c.Interval) << c.Fps;
  filter->Start(0);
  sim->Advance(40);
  EXPECT_EQ(capture->Calls, 0);
  sim->Advance(1);
  EXPECT_EQ(capture->Calls, 1);
  sim->Advance(41 * 9);
  EXPECT_EQ(capture->Calls, 10);
  // Each sample lasts one interval.
  EXPECT_EQ(sink->Durations.back(), 41 * 10000);
}

TEST_F(ScreenCaptureFilter, TwoThousandFramesASecondTickEveryMillisecondAndASecondStartKeepsTheInterval) {
  filter->Start(2000);
  sim->Advance(1);
  EXPECT_EQ(capture->Calls, 1);
  sim->Advance(9);
  EXPECT_EQ(capture->Calls, 10);
  // A second Start: the samples last 100 ms, the ticks keep coming each ms.
  filter->Start(10);
  sim->Advance(5);
  EXPECT_EQ(capture->Calls, 15);
  EXPECT_EQ(sink->Durations.front(), 10000);
  EXPECT_EQ(sink->Durations.back(), 100 * 10000);
}

TEST_F(ScreenCaptureFilter, AnnouncesANewSizeBeforeItsFirstSampleAndNothingWhileDisabled) {
  // The size given at creation is announced when the output is set.
  ASSERT_EQ(sink->Events(), (std::vector<std::vector<int64_t>>{{-1, 64, 32}}));
  filter->Start(10);  // 100 ms
  sim->Advance(100);
  sim->Advance(100);
  capture->Width = 3;
  capture->Height = 2;
  sim->Advance(100);
  filter->SetEnabled(false);
  sim->Advance(300);
  EXPECT_EQ(capture->Calls, 3) << "a disabled filter does not capture";
  filter->SetEnabled(true);
  sim->Advance(100);
  // An empty picture or none at all: nothing leaves.
  capture->Width = 0;
  sim->Advance(100);
  capture->NoPicture = true;
  sim->Advance(100);
  const std::vector<std::vector<int64_t>> expected = {
      {-1, 64, 32},
      {-1, 8, 4},
      {8 * 4 * 4, 1, 0xFF000001},
      {8 * 4 * 4, 1, 0xFF000002},
      {-1, 3, 2},
      {3 * 2 * 4, 1, 0xFF000003},
      {3 * 2 * 4, 1, 0xFF000004},
  };
  EXPECT_EQ(sink->Events(), expected);
}

TEST_F(ScreenCaptureFilter, EverySetCallbackButTheFirstReannouncesAndFinalizeStopsAndFinalizesTheCapture) {
  auto callback = MakeAs<IQ3XScreenCaptureCallback, TAreaRecorder>();
  filter->SetCallback(callback);
  EXPECT_EQ(sink->Events().size(), 1u) << "the first call never re-announces";
  filter->SetCallback(nullptr);
  EXPECT_EQ(sink->Events().size(), 1u) << "no callback, no announcement";
  filter->SetCallback(callback);
  EXPECT_EQ(sink->Events(), (std::vector<std::vector<int64_t>>{{-1, 64, 32}, {-1, 64, 32}}));
  ASSERT_EQ(capture->Callbacks.size(), 3u);
  EXPECT_EQ(capture->Callbacks[1], nullptr);

  filter->Start(25);
  sim->Advance(40);
  EXPECT_EQ(capture->Calls, 1);
  FinalizeIntf(Ptr<IQ3XScreenCaptureMediaFilter>(filter));
  EXPECT_EQ(capture->Finalized, 1);
  sim->Advance(400);
  EXPECT_EQ(capture->Calls, 1);
}

TEST_F(ScreenCaptureFilter, OutputsAndMissingPartsAreAssertions) {
  TLogCapture log;
  EXPECT_ANY_THROW(filter->GetOuput(1));
  EXPECT_TRUE(LoggedAssert(log, "0"));
  // SetOutput does not check its index: it replaces the output.
  auto other = Make<test::TRecordingSink>();
  filter->SetOutput(1, other->GetInput(0));
  EXPECT_EQ(filter->GetOuput(0), other->GetInput(0));
  filter->SetOutput(0, nullptr);
  EXPECT_ANY_THROW(filter->CadencerEvent());
  EXPECT_TRUE(LoggedAssert(log, "o"));

  auto samples = MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>();
  auto queues = MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>();
  auto cadencer = MakeAs<IQ3XCadencer, TQ3XCadencer>();
  Ptr<IQ3XScreenCapture> cap(capture);
  using F = TQ3XScreenCaptureMediaFilterSource;
  EXPECT_ANY_THROW(Make<F>(64, 32, nullptr, cap, samples, queues, cadencer));
  EXPECT_TRUE(LoggedAssert(log, "ts"));
  EXPECT_ANY_THROW(Make<F>(0, 32, stamper, cap, samples, queues, cadencer));
  EXPECT_ANY_THROW(Make<F>(64, -1, stamper, cap, samples, queues, cadencer));
  EXPECT_TRUE(LoggedAssert(log, "nn"));
  EXPECT_ANY_THROW(Make<F>(64, 32, stamper, cap, samples, nullptr, cadencer));
  EXPECT_TRUE(LoggedAssert(log, "msqf"));
  EXPECT_ANY_THROW(Make<F>(64, 32, stamper, cap, samples, queues, nullptr));
  EXPECT_TRUE(LoggedAssert(log, "cd"));
}

// The factory's choice of capture follows the session type.
struct ScreenCaptureFactory : ::testing::Test {
  void SetUp() override {
    if (const char* t = std::getenv("XDG_SESSION_TYPE")) FOld = t;
  }
  void TearDown() override {
    if (FOld.empty())
      unsetenv("XDG_SESSION_TYPE");
    else
      setenv("XDG_SESSION_TYPE", FOld.c_str(), 1);
  }
  Ptr<IQ3XStreamServerFactory> servers = MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
  Ptr<IQ3XCadencerFactory> cadencers = MakeAs<IQ3XCadencerFactory, TQ3XCadencerFactory>();
  std::string FOld;
};

TEST_F(ScreenCaptureFactory, RequiresItsPartsAndTheBusOnlyUnderWayland) {
  setenv("XDG_SESSION_TYPE", "x11", 1);
  TLogCapture log;
  using F = TQ3XScreenCaptureMediaFilterFactory;
  EXPECT_ANY_THROW(Make<F>(nullptr, cadencers, nullptr, nullptr));
  EXPECT_TRUE(LoggedAssert(log, "ssf"));
  EXPECT_ANY_THROW(Make<F>(servers, nullptr, nullptr, nullptr));
  EXPECT_TRUE(LoggedAssert(log, "c"));
  EXPECT_NO_THROW(Make<F>(servers, cadencers, nullptr, nullptr));
  setenv("XDG_SESSION_TYPE", "wayland", 1);
  EXPECT_ANY_THROW(Make<F>(servers, cadencers, nullptr, nullptr));
  EXPECT_TRUE(LoggedAssert(log, "bus"));

  // Under Wayland the capture yields no picture before its cast streams (and
  // none at all without the screen-cast library): the filter sends only its
  // first description.
  test::TSimulatedTime sim;
  auto factory = Make<F>(servers, cadencers, IInterfacePtr(Make<TAreaRecorder>()), nullptr);
  IQ3XMediaFilterPtr f = factory->CreateFilter(Bag({{"Width", 16}, {"Height", 8}, {"WindowHandle", 0}}));
  auto sink = Make<TCountingSink>();
  sink->Connect(f);
  As<IQ3XScreenCaptureMediaFilter>(f)->Start(100);
  sim->Advance(100);
  sim->Advance(100);
  EXPECT_EQ(sink->Events(), (std::vector<std::vector<int64_t>>{{-1, 16, 8}}));
  FinalizeIntf(f);
  EXPECT_ANY_THROW(factory->CreateFilter(Bag({{"Width", 16}})));
}

// ---------------------------------------------------------------------------
// Against Xvfb.

// A private X session of a given screen size: Xvfb, openbox when asked,
// DISPLAY pointing at it while the object lives, and a client connection
// of the test's own that makes plain top-level windows and defines the
// root's pointer.
class TCaptureSession {
 public:
  TCaptureSession(const std::string& AScreen, bool AWithWindowManager) {
    if (const char* old = std::getenv("DISPLAY")) FOldDisplay = old;
    const std::string n = test::StartReporting(
        FServer, {"Xvfb", "-displayfd", "{fd}", "-screen", "0", AScreen, "-nolisten", "tcp", "-noreset"});
    if (n.empty()) return;
    FDisplayName = ":" + n;
    setenv("DISPLAY", FDisplayName.c_str(), 1);
    qzt_close_display();
    FClient = XOpenDisplay(FDisplayName.c_str());
    if (FClient && AWithWindowManager &&
        !(FWindowManager.Start({"openbox", "--sm-disable"}, {"DISPLAY=" + FDisplayName}) &&
          WaitForWindowManager()))
      FReadyFailed = true;
  }
  ~TCaptureSession() {
    qzt_close_display();
    if (FClient) XCloseDisplay(FClient);
    if (FOldDisplay.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", FOldDisplay.c_str(), 1);
  }
  bool Ready() const { return FClient && !FReadyFailed; }
  const std::string& Name() const { return FDisplayName; }

  TQztWindow CreateWindow(const char* ATitle, unsigned long AColour, int AX, int AY, int AWidth,
                          int AHeight) {
    const ::Window w =
        XCreateSimpleWindow(FClient, DefaultRootWindow(FClient), AX, AY, AWidth, AHeight, 0, 0, AColour);
    XStoreName(FClient, w, ATitle);
    Atom type = XInternAtom(FClient, "_NET_WM_WINDOW_TYPE_NORMAL", 0);
    XChangeProperty(FClient, w, XInternAtom(FClient, "_NET_WM_WINDOW_TYPE", 0), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    XMapWindow(FClient, w);
    XSync(FClient, 0);
    return w;
  }
  void DestroyWindow(TQztWindow AWindow) {
    XDestroyWindow(FClient, AWindow);
    XSync(FClient, 0);
  }
  bool IsMapped(TQztWindow AWindow) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(FClient, AWindow, &attributes) && attributes.map_state == IsViewable;
  }
  // A pointer of ASize x ASize opaque pixels of one colour (0xRRGGBB) with
  // its hot spot at (AHotX, AHotY) over the whole screen: the pointer of an
  // input-only window above the others that the window manager leaves
  // alone (it sets the root's own pointer when it pleases).
  void DefinePointer(int ASize, int AHotX, int AHotY, unsigned long AColour) {
    const ::Window root = DefaultRootWindow(FClient);
    const Pixmap bits = XCreatePixmap(FClient, root, ASize, ASize, 1);
    GC gc = XCreateGC(FClient, bits, 0, nullptr);
    XSetForeground(FClient, gc, 1);
    XFillRectangle(FClient, bits, gc, 0, 0, ASize, ASize);
    XFreeGC(FClient, gc);
    XColor fg{}, bg{};
    fg.red = static_cast<unsigned short>(((AColour >> 16) & 0xFF) * 257);
    fg.green = static_cast<unsigned short>(((AColour >> 8) & 0xFF) * 257);
    fg.blue = static_cast<unsigned short>((AColour & 0xFF) * 257);
    fg.flags = bg.flags = DoRed | DoGreen | DoBlue;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = 1;
    attributes.cursor = XCreatePixmapCursor(FClient, bits, bits, &fg, &bg, AHotX, AHotY);
    const int screen = DefaultScreen(FClient);
    const ::Window cover =
        XCreateWindow(FClient, root, 0, 0, DisplayWidth(FClient, screen), DisplayHeight(FClient, screen), 0,
                      0, InputOnly, CopyFromParent, CWOverrideRedirect | CWCursor, &attributes);
    XMapRaised(FClient, cover);
    XFreeCursor(FClient, attributes.cursor);
    XFreePixmap(FClient, bits);
    XSync(FClient, 0);
  }

 private:
  // openbox is ready once it lists a probe window.
  bool WaitForWindowManager() {
    const TQztWindow probe = CreateWindow("probe", 0, 0, 0, 10, 10);
    const bool listed = test::TXSession::WaitFor([] { return qzt_count_windows() > 0; });
    DestroyWindow(probe);
    return listed && test::TXSession::WaitFor([] { return qzt_count_windows() == 0; });
  }

  std::string FOldDisplay;
  std::string FDisplayName;
  test::TChildProcess FServer;
  test::TChildProcess FWindowManager;
  Display* FClient = nullptr;
  bool FReadyFailed = false;
};

// GDK on the session's display, the default display from then on; the
// display table is read again from it. GDK keeps its displays until the
// process ends, as GTK does (closing one unloads the GL driver that GDK
// probed, which then reports its own memory as lost).
class TGdkDisplay {
 public:
  explicit TGdkDisplay(const std::string& AName) {
    FDisplay = gdk_display_open(AName.c_str());
    if (FDisplay) gdk_display_manager_set_default_display(gdk_display_manager_get(), FDisplay);
    SetDisplayTableReader(&GdkDisplayTable);
  }
  ~TGdkDisplay() { SetDisplayTableReader(&GdkDisplayTable); }
  bool Ready() const { return FDisplay != nullptr; }

 private:
  GdkDisplay* FDisplay = nullptr;
};

struct TPixel {
  uint8_t B, G, R, A;
  bool operator==(const TPixel&) const = default;
};
TPixel PixelAt(const ui::Bitmap& APicture, int AX, int AY) {
  const uint8_t* p = MapBitmap(APicture) + (size_t(AY) * APicture.width + AX) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void SaveShot(const ui::Bitmap& APicture, const std::string& AName) {
  EXPECT_TRUE(APicture.savePng(ui::test::ShotsDir() + "/" + AName + ".png")) << AName;
}

Ptr<TQ3XLinuxScreenCapture> NewCapture(int32_t AHandle, const Ptr<TAreaRecorder>& ARecorder) {
  auto capture = Make<TQ3XLinuxScreenCapture>(AHandle);
  capture->SetCallback(Ptr<IQ3XScreenCaptureCallback>(ARecorder));
  return capture;
}

class LinuxScreenCapture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FSession = std::make_unique<TCaptureSession>("3840x1080x24", true);
    if (FSession->Ready()) FGdk = std::make_unique<TGdkDisplay>(std::getenv("DISPLAY"));
  }
  static void TearDownTestSuite() {
    FGdk.reset();
    FSession.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(FSession->Ready()) << "Xvfb or openbox did not start";
    ASSERT_TRUE(FGdk->Ready());
    SetDisplayTableReader(&GdkDisplayTable);
  }
  void TearDown() override {
    for (TQztWindow w : FWindows) FSession->DestroyWindow(w);
    SetDisplayTableReader(&GdkDisplayTable);
  }
  TQztWindow OpenWindow(const char* ATitle, unsigned long AColour, int AX, int AY, int AWidth, int AHeight) {
    const TQztWindow w = FSession->CreateWindow(ATitle, AColour, AX, AY, AWidth, AHeight);
    FWindows.push_back(w);
    EXPECT_TRUE(test::TXSession::WaitFor([&] { return FSession->IsMapped(w); }));
    return w;
  }
  static std::vector<int32_t> Rect(TQztWindow AWindow) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    if (qzt_get_window_rect(AWindow, &x, &y, &w, &h) != 0) return {};
    return {x, y, w, h};
  }
  static inline std::unique_ptr<TCaptureSession> FSession;
  static inline std::unique_ptr<TGdkDisplay> FGdk;
  std::vector<TQztWindow> FWindows;
};

TEST_F(LinuxScreenCapture, TheDesktopHandleGivesTheWholeScreenWithAWindowsPixels) {
  const TQztWindow win = OpenWindow("painted", 0x3366CC, 600, 300, 320, 240);
  qzt_fake_mouse_move(3000, 1000);  // the pointer away from the window
  const std::vector<int32_t> r = Rect(win);
  ASSERT_EQ(r.size(), 4u);
  auto areas = Make<TAreaRecorder>();
  auto capture = NewCapture(0, areas);
  EXPECT_TRUE(areas->Areas.empty()) << "SetCallback alone reports nothing";
  ui::Bitmap* picture = capture->CaptureScreen();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 3840);
  EXPECT_EQ(picture->height, 1080);
  EXPECT_EQ(areas->Areas, (std::vector<std::vector<int32_t>>{{0, 0, 3840, 1080}}));
  const TPixel blue{0xCC, 0x66, 0x33, 0xFF};
  for (auto [x, y] : {std::pair{r[0], r[1]}, {r[0] + r[2] - 1, r[1] + r[3] - 1}, {r[0] + 100, r[1] + 50}})
    EXPECT_EQ(PixelAt(*picture, x, y), blue) << x << "," << y;
  // The same area again: no report; the picture is the same object.
  EXPECT_EQ(capture->CaptureScreen(), picture);
  EXPECT_EQ(areas->Areas.size(), 1u);
  EXPECT_EQ(areas->Before, 0);
  SaveShot(*picture, "ScreenCapture-desktop");
  FinalizeIntf(Ptr<IQ3XScreenCapture>(capture));
}

// Keeps the last sample the filter sends and counts the descriptions.
class TKeepingOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override { Last = S; }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override { ++Descriptions; }
  Ptr<IQ3XMediaSample> Last;
  int Descriptions = 0;
};

// The filter grabs the desktop straight into its sample: the sample holds
// the picture the capture itself gives, and the area is reported as well.
TEST_F(LinuxScreenCapture, TheFilterGrabsTheDesktopStraightIntoItsSample) {
  const TQztWindow win = OpenWindow("grabbed", 0x3366CC, 600, 300, 320, 240);
  qzt_fake_mouse_move(3000, 1000);
  const std::vector<int32_t> r = Rect(win);
  ASSERT_EQ(r.size(), 4u);
  auto areas = Make<TAreaRecorder>();
  auto capture = NewCapture(0, areas);
  auto filter = Make<TQ3XScreenCaptureMediaFilterSource>(
      64, 32,
      MakeAs<IQ3XMediaSampleTimeStamper, TQ3XMediaSampleTimeStamper>(
          MakeAs<IQ3XChronometer, TQ3XChronometer>(), 33),
      Ptr<IQ3XScreenCapture>(capture), MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(),
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
      MakeAs<IQ3XCadencer, TQ3XCadencer>());
  auto output = Make<TKeepingOutput>();
  filter->SetOutput(0, Ptr<IQ3XStreamClient>(output));
  filter->CadencerEvent();
  ASSERT_NE(output->Last, nullptr);
  EXPECT_EQ(output->Descriptions, 2) << "the first description and the desktop's size";
  EXPECT_EQ(areas->Areas, (std::vector<std::vector<int32_t>>{{0, 0, 3840, 1080}}));
  ASSERT_EQ(output->Last->Length(), 3840 * 1080 * 4);
  ui::Bitmap* picture = capture->CaptureScreen();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(std::memcmp(output->Last->Buffer(), MapBitmap(*picture), size_t(3840) * 1080 * 4), 0);
  const uint8_t* inside = output->Last->Buffer() + (size_t(r[1] + 10) * 3840 + size_t(r[0] + 10)) * 4;
  EXPECT_EQ((TPixel{inside[0], inside[1], inside[2], inside[3]}), (TPixel{0xCC, 0x66, 0x33, 0xFF}));
  filter->Finalize();
}

TEST_F(LinuxScreenCapture, AWindowCaptureFollowsMovesAndResizesAndOutlivesTheWindow) {
  const TQztWindow win = OpenWindow("followed", 0x20A040, 400, 200, 300, 200);
  qzt_fake_mouse_move(3000, 1000);
  auto areas = Make<TAreaRecorder>();
  auto capture = NewCapture(int32_t(win), areas);
  ui::Bitmap* picture = capture->CaptureScreen();
  const std::vector<int32_t> r0 = Rect(win);
  ASSERT_EQ(areas->Areas, (std::vector<std::vector<int32_t>>{r0}));
  ASSERT_EQ(picture->width, 300);
  ASSERT_EQ(picture->height, 200);
  EXPECT_EQ(PixelAt(*picture, 150, 100), (TPixel{0x40, 0xA0, 0x20, 0xFF}));
  SaveShot(*picture, "ScreenCapture-window");

  // Moved by 10 pixels: the new left and top, once; the size stays.
  qzt_move_window(win, r0[0] + 10, r0[1] + 10);
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return Rect(win) != r0; }));
  const std::vector<int32_t> r1 = Rect(win);
  EXPECT_EQ(r1[2], 300);
  capture->CaptureScreen();
  capture->CaptureScreen();
  ASSERT_EQ(areas->Areas.size(), 2u);
  EXPECT_EQ(areas->Areas[1], r1);
  EXPECT_NE(areas->Areas[1][0], r0[0]);
  EXPECT_EQ(picture->width, 300);

  // Resized: the picture takes the new size on that call, reported with it.
  qzt_move_resize_window(win, r1[0], r1[1], 160, 90);
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return Rect(win).size() == 4 && Rect(win)[2] == 160; }));
  picture = capture->CaptureScreen();
  EXPECT_EQ(picture->width, 160);
  EXPECT_EQ(picture->height, 90);
  ASSERT_EQ(areas->Areas.size(), 3u);
  EXPECT_EQ(areas->Areas[2][2], 160);
  EXPECT_EQ(areas->Areas[2][3], 90);

  // Destroyed between two calls: the process goes on and the picture stays.
  const std::vector<ui::AlphaColor> before = picture->pixels;
  FSession->DestroyWindow(win);
  FWindows.clear();
  ui::Bitmap* after = capture->CaptureScreen();
  ASSERT_EQ(after, picture);
  EXPECT_EQ(after->width, 160);
  EXPECT_EQ(after->pixels, before);
  EXPECT_EQ(areas->Areas.size(), 3u) << "nothing is reported for a window that is gone";
  FinalizeIntf(Ptr<IQ3XScreenCapture>(capture));
}

TEST_F(LinuxScreenCapture, ThePointerIsPaintedAtItsHotSpotAlsoOnTheRightEdge) {
  constexpr int kSize = 16, kHotX = 3, kHotY = 5;
  FSession->DefinePointer(kSize, kHotX, kHotY, 0xFF0000);
  const TPixel red{0x00, 0x00, 0xFF, 0xFF};
  auto areas = Make<TAreaRecorder>();
  auto desktop = NewCapture(0, areas);
  struct TCase {
    int X, Y;
  };
  for (TCase c : {TCase{1000, 500}, {3839, 700}}) {
    SCOPED_TRACE(c.X);
    qzt_fake_mouse_move(c.X, c.Y);
    int32_t px = 0, py = 0;
    ASSERT_TRUE(test::TXSession::WaitFor([&] {
      qzt_get_pointer_position(&px, &py);
      return px == c.X && py == c.Y;
    }));
    const ui::Bitmap* picture = desktop->CaptureScreen();
    const int left = c.X - kHotX, top = c.Y - kHotY;
    EXPECT_EQ(PixelAt(*picture, left, top), red);
    EXPECT_EQ(PixelAt(*picture, std::min(left + kSize - 1, 3839), top + kSize - 1), red);
    EXPECT_FALSE(PixelAt(*picture, left - 1, top) == red);
    EXPECT_FALSE(PixelAt(*picture, left, top - 1) == red);
    if (c.X == 1000) SaveShot(*picture, "ScreenCapture-pointer");
  }
  // A window's right edge (left + width) still counts as inside: the part
  // of the pointer left of its hot spot is painted into the window's
  // picture. (The window manager's frame there may show a pointer of its
  // own, so the test looks for change, not for the colour.)
  const TQztWindow win = OpenWindow("edge", 0x202020, 500, 300, 200, 100);
  const std::vector<int32_t> r = Rect(win);
  auto window = NewCapture(int32_t(win), Make<TAreaRecorder>());
  auto pointerAt = [&](int AX, int AY) {
    qzt_fake_mouse_move(AX, AY);
    ASSERT_TRUE(test::TXSession::WaitFor([&] {
      int32_t px = 0, py = 0;
      qzt_get_pointer_position(&px, &py);
      return px == AX && py == AY;
    }));
  };
  pointerAt(3000, 1000);
  const std::vector<ui::AlphaColor> away = window->CaptureScreen()->pixels;
  pointerAt(r[0] + r[2], r[1] + 50);
  const ui::Bitmap* picture = window->CaptureScreen();
  ASSERT_EQ(picture->width, 200);
  ASSERT_EQ(picture->pixels.size(), away.size());
  int nearEdge = 0, elsewhere = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool changed = picture->pixels[size_t(y) * 200 + x] != away[size_t(y) * 200 + x];
      const bool inPointerReach = x >= 200 - 32 && y >= 50 - 32 && y < 50 + 32;
      (inPointerReach ? nearEdge : elsewhere) += changed;
    }
  EXPECT_GT(nearEdge, 0);
  EXPECT_EQ(elsewhere, 0);
  SaveShot(*picture, "ScreenCapture-pointer-window-edge");
  pointerAt(r[0] + r[2] + 40, r[1] + 50);
  EXPECT_EQ(window->CaptureScreen()->pixels, away) << "a pointer beyond the edge is not painted";
  FinalizeIntf(Ptr<IQ3XScreenCapture>(desktop));
  FinalizeIntf(Ptr<IQ3XScreenCapture>(window));
}

// Two monitors side by side, as GDK would list them.
std::optional<TQ3XDisplayTable> TwoMonitors() {
  return TQ3XDisplayTable{{{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, {0, 0, 3840, 1080}};
}

TEST_F(LinuxScreenCapture, MonitorHandlesNameEntriesOfTheDisplayTable) {
  // The server itself shows one monitor: what the table says sets the area.
  SetDisplayTableReader(&TwoMonitors);
  int32_t x = 0, y = 0, w = 0, h = 0;
  const bool serverHasSecond = qzt_get_monitor_rect(1, &x, &y, &w, &h) == 0;
  struct TCase {
    int32_t Handle;
    std::vector<std::vector<int32_t>> Areas;
    int32_t Width, Height;
  };
  const std::vector<TCase> cases = {
      {0, {{0, 0, 3840, 1080}}, 3840, 1080},
      {-1, {{0, 0, 1920, 1080}}, 1920, 1080},
      // The server has no second monitor to read: the area is reported,
      // the picture stays empty.
      {-2, {{1920, 0, 1920, 1080}}, serverHasSecond ? 1920 : 0, serverHasSecond ? 1080 : 0},
      {-3, {}, 0, 0},
      {cNoCaptureWindowHandle, {}, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Handle);
    auto areas = Make<TAreaRecorder>();
    auto capture = NewCapture(c.Handle, areas);
    const ui::Bitmap* picture = capture->CaptureScreen();
    capture->CaptureScreen();
    EXPECT_EQ(areas->Areas, c.Areas);
    EXPECT_EQ(picture->width, c.Width);
    EXPECT_EQ(picture->height, c.Height);
    EXPECT_EQ(capture->DisplayID(), c.Handle < 0 ? -(c.Handle + 1) : 0);
    FinalizeIntf(Ptr<IQ3XScreenCapture>(capture));
  }
  // GDK's own table of this server: one monitor.
  SetDisplayTableReader(&GdkDisplayTable);
  const TQ3XDisplayTable table = DisplayTable();
  ASSERT_EQ(table.Displays.size(), 1u);
  EXPECT_EQ(table.Displays[0], (TQ3XCaptureRect{0, 0, 3840, 1080}));
  EXPECT_EQ(table.VirtualDesktop, table.Displays[0]);
}

TEST_F(LinuxScreenCapture, WindowNamesComeFromTheLastWindowList) {
  OpenWindow("named window", 0x808080, 100, 100, 120, 80);
  ASSERT_TRUE(test::TXSession::WaitFor([] { return qzt_count_windows() == 1; }));
  auto capture = NewCapture(0, Make<TAreaRecorder>());
  EXPECT_EQ(capture->WindowName(0), "named window");
  EXPECT_EQ(capture->WindowName(1), "");
  EXPECT_EQ(capture->WindowName(-1), "");
  // A window captured through a desktop capture (the thumbnails' way).
  const ui::Bitmap* picture = capture->CaptureWindow(int32_t(FWindows[0]));
  EXPECT_EQ(picture->width, 120);
  EXPECT_EQ(picture->height, 80);
  FinalizeIntf(Ptr<IQ3XScreenCapture>(capture));
}

// The filter of the catalogue, built through the meeting's engine, at 30
// frames a second on the real scheduler for one second.
TEST_F(LinuxScreenCapture, TheEnginesFilterSendsAboutThirtyDesktopPicturesASecond) {
  test::TMediaSites sites;
  test::TMediaSite& site = sites.Add(4);
  Ptr<IQ3XCommFramework> framework(site.Client->framework);
  auto factory = MakeAs<IQ3XMediaGraphEngineFactory, TQ3XMediaGraphEngineFactory>(
      4, framework->GetCommServiceRegistry(), framework->GetProxyServerFactory(),
      framework->GetProxyClientFactory(), Ptr<IQ3XConnectedUserList>(site.Users), site.Context);
  Ptr<IQ3XMediaGraphEngine> engine = factory->CreateMediaGraphEngine();
  IQ3XMediaFilterPtr f =
      engine->CreateFilter("MfScreenCapture", Bag({{"Width", 64}, {"Height", 32}, {"WindowHandle", 0}}));
  ASSERT_TRUE(f);
  auto sink = Make<TCountingSink>();
  sink->Connect(f);
  As<IQ3XScreenCaptureMediaFilter>(f)->Start(30);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  As<IQ3XScreenCaptureMediaFilter>(f)->SetEnabled(false);
  const size_t counted = sink->SampleCount();
  FinalizeIntf(f);
  RecordProperty("SamplesInOneSecond", int(counted));
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_GE(counted, 29u);
  EXPECT_LE(counted, 31u);
#else
  // A debug build under AddressSanitizer takes about 100 ms for a tick of
  // this size (the next tick comes one interval after it ends): the rate is
  // checked in optimised builds only.
  EXPECT_GE(counted, 3u);
  EXPECT_LE(counted, 31u);
#endif
  const auto events = sink->Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], (std::vector<int64_t>{-1, 64, 32}));
  EXPECT_EQ(events[1], (std::vector<int64_t>{-1, 3840, 1080})) << "announced before the first sample";
  for (size_t i = 2; i < events.size(); ++i) {
    EXPECT_EQ(events[i][0], 3840 * 1080 * 4);
    EXPECT_EQ(events[i][1], 1);
  }
}

// GDK's scale 2 on a 2560 x 1600 screen: the monitor of 1280 x 800 logical
// pixels gives pictures of its 2560 x 1600 device pixels.
TEST(LinuxScreenCaptureScale, ScaleTwoGivesDevicePixelPictures) {
  TCaptureSession session("2560x1600x24", false);
  ASSERT_TRUE(session.Ready());
  setenv("GDK_SCALE", "2", 1);
  std::unique_ptr<TGdkDisplay> gdk = std::make_unique<TGdkDisplay>(std::getenv("DISPLAY"));
  unsetenv("GDK_SCALE");
  ASSERT_TRUE(gdk->Ready());
  ASSERT_EQ(qzt_get_scale_factor(), 2);
  for (int32_t handle : {-1, 0}) {
    SCOPED_TRACE(handle);
    auto areas = Make<TAreaRecorder>();
    auto capture = NewCapture(handle, areas);
    const ui::Bitmap* picture = capture->CaptureScreen();
    EXPECT_EQ(picture->width, 2560);
    EXPECT_EQ(picture->height, 1600);
    EXPECT_EQ(areas->Areas, (std::vector<std::vector<int32_t>>{{0, 0, 1280, 800}}));
    FinalizeIntf(Ptr<IQ3XScreenCapture>(capture));
  }
}

}  // namespace q3x::screen_capture_test

#include "Packages/Utils/Native/Q3XXlibMacrosEnd.h"
