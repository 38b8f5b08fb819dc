// The document-style sharing path per 1080p frame, as the sharing sender
// chains it (screen capture of a private 1920 x 1080 Xvfb, resizer to the
// 921600-pixel ceiling, block comparer, I420 converter, VP8 in its sharing
// mode), beside the same work done bare: XShmGetImage, libyuv's ARGBScale
// and ARGBToI420, a memcmp of the frames and libvpx with the codec
// library's sharing settings (speed -8, screen content, static threshold
// 100, one thread). Each iteration changes one 256 x 256 area of the
// screen first, in both, so that the encoders code the same changes. The
// aim: the chain within 1.2 times the bare path (counter "ratio_to_bare").
// Then remote control in a meeting: one move from the controlling viewer's
// input listener through its input sender and encryption filters, the
// loopback meeting server, the sharer's decryption filter, the controller's
// grant and the share's input receiver to the performer's XTest call
// (control handed over by the sharer's sender service, real keys), beside a
// bare XTestFakeMotionEvent plus XFlush (counter "x_xtest_motion").
// Last, one refresh of the sharing selection panel's window list (names
// and 240 x 240 thumbnails) over 20 windows of 1280 x 720 on a private
// Xvfb with openbox, beside bare qzt_get_window_screenshot calls of the
// same windows (counter "x_window_screenshots").
// And the sharer's scene: its factory building the scene and starting a
// 1280 x 720 window share up to the service's registration (view, input
// chain, sender service, sender, the filter started and published),
// beside the bare start of the "MfSharingSender" filter for the same
// window (counter "x_filter_start").
#include <benchmark/benchmark.h>
#include <libyuv.h>
#include <vpx/vp8cx.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../Tests/Support/Q3XChildProcess.h"
#include "BareFigure.h"
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingReceiver.h"
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSenderService.h"
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XSharablesListerImpl.h"
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XApplicationSharingSenderSceneFactoryImpl.h"
#include "Client/Src/impl/Q3XMainFormManagerImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Comm/Q3XCommFramework.h"
#include "Common/Media/MediaGraphEngine/Impl/Q3XLocalMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageComparer/Q3XImageComparer.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageComparer/Q3XImageComparerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLinuxScreenCaptureImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCaptureMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingReceiverMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XMainSceneFakes.h"
#include "Support/Q3XSharingSenderStandIns.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestInputPerformer.h"
#include "Support/Q3XTestStageController.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"
#include "Vp8DirectEncoder.h"

// Xlib after every header of ours: its macros stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace q3x::sharing_bench {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kOutWidth = 1280, kOutHeight = 720;

// One X server of 1920 x 1080 for this file; DISPLAY is set to it on each
// call (the other benchmarks' servers may have taken it).
const std::string& SharingBenchDisplay() {
  static test::TChildProcess server;
  static const std::string display = [] {
    const std::string n = test::StartReporting(server, {"Xvfb", "-displayfd", "{fd}", "-screen", "0",
                                                        "1920x1080x24", "-nolisten", "tcp", "-noreset"});
    return n.empty() ? std::string() : ":" + n;
  }();
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  return display;
}

// Paints the next 256 x 256 area of the screen a new colour.
class TScreenChanger {
 public:
  TScreenChanger() : FDisplay(XOpenDisplay(SharingBenchDisplay().c_str())) {
    if (FDisplay) FGc = XCreateGC(FDisplay, DefaultRootWindow(FDisplay), 0, nullptr);
  }
  ~TScreenChanger() {
    if (!FDisplay) return;
    XFreeGC(FDisplay, FGc);
    XCloseDisplay(FDisplay);
  }
  bool Ready() const { return FDisplay != nullptr; }
  void Next() {
    ++FStep;
    XSetForeground(FDisplay, FGc, 0x102030ul * FStep & 0xFFFFFFul);
    XFillRectangle(FDisplay, DefaultRootWindow(FDisplay), FGc, (FStep * 256) % (kWidth - 256),
                   (FStep * 128) % (kHeight - 256), 256, 256);
    XSync(FDisplay, False);
  }

 private:
  Display* FDisplay;
  GC FGc{};
  unsigned long FStep = 0;
};

// Counts the encoded frames.
class TEncodedSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TEncodedSink() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TEncodedSink() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& S) override {
    ++Frames;
    benchmark::DoNotOptimize(S->Buffer());
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  int64_t Frames = 0;

 private:
  Ptr<IQ3XStreamClient> FInput;
};

Ptr<IQ3XProperties> SharingBenchBag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

double GChainNs = 0, GBareNs = 0;

// The one monitor of the benchmark's server.
std::optional<TQ3XDisplayTable> SharingBenchMonitors() {
  return TQ3XDisplayTable{{{0, 0, kWidth, kHeight}}, {0, 0, kWidth, kHeight}};
}

void BM_SharingDocumentPath(benchmark::State& state) {
  if (SharingBenchDisplay().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  qzt_close_display();
  SetDisplayTableReader(&SharingBenchMonitors);
  SetVP8ProcessorCountFunc([] { return 1; });
  TScreenChanger changer;
  const Ptr<IQ3XMediaGraphEngine> engine = CreateLocalMediaGraphEngine();
  const Ptr<IQ3XPluggableGenericFilterFactory> filters = PluggableFilterFactoryOf(engine);
  const auto servers = MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
  filters->RegisterFactory("MfConverterResizer", Make<TQ3XImageConverterResizerMediaFilterFactory>(servers));
  filters->RegisterFactory("MfImageComparer", Make<TQ3XImageComparerMediaFilterFactory>(servers));
  filters->RegisterFactory("MfVP8Encoder", Make<TQ3XVP8EncoderMediaFilterFactory>(servers));
  filters->RegisterFactory(
      "MfScreenCapture", Make<TQ3XScreenCaptureMediaFilterFactory>(
                             servers, MakeAs<IQ3XCadencerFactory, TQ3XCadencerFactory>(), nullptr, nullptr));
  const IQ3XMediaFilterPtr capture = engine->CreateFilter(
      "MfScreenCapture", SharingBenchBag({{"Width", 1024}, {"Height", 768}, {"WindowHandle", 0}}));
  auto chain = [&](int32_t AFormat) {
    return engine->CreateFilter(
        "MfConverterResizer",
        SharingBenchBag(
            {{"Format", AFormat}, {"Width", 1024}, {"Height", 768}, {"FilterMode", 1}, {"VertFlip", false}}));
  };
  const IQ3XMediaFilterPtr resizer = chain(int32_t(TQ3XColorFormat::RGB32));
  const IQ3XMediaFilterPtr converter = chain(int32_t(TQ3XColorFormat::I420));
  As<IQ3XImageConverterResizerMediaFilter>(converter)->SetResizeEnabled(false);
  const IQ3XMediaFilterPtr comparer = engine->CreateFilter("MfImageComparer", SharingBenchBag({}));
  const IQ3XMediaFilterPtr encoder =
      engine->CreateFilter("MfVP8Encoder", SharingBenchBag({{"VPxEncoderMode", 1}}));
  As<IQ3XImageComparerCallbackSetter>(comparer)->SetCallback(As<IQ3XImageComparerCallback>(encoder));
  auto sink = Make<TEncodedSink>();
  MediaFilterConnectorStart(engine).Connect(capture).To(resizer).To(comparer).To(converter).To(encoder);
  engine->Connect(encoder, 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(sink)), 0);
  auto callbacks = Make<TQ3XScreenCaptureCallbackList>();
  callbacks->Add(MakeAs<IQ3XScreenCaptureCallback, TQ3XMaxPixelsLimitEnforcer>(
      921600, As<IQ3XImageConverterResizerMediaFilter>(resizer)));
  As<IQ3XScreenCaptureMediaFilter>(capture)->SetCallback(
      Ptr<IQ3XScreenCaptureCallback>(Ptr<IQ3XScreenCaptureCallbackList>(callbacks)));
  const auto tick = As<IQ3XCadencerEvent>(capture);
  tick->CadencerEvent();  // the first picture: sizes and the key frame
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    changer.Next();
    tick->CadencerEvent();
  }
  GChainNs =
      double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
                 .count()) /
      double(std::max<int64_t>(1, int64_t(state.iterations())));
  state.counters["encoded"] = double(sink->Frames);
  if (GBareNs > 0) state.counters["ratio_to_bare"] = GChainNs / GBareNs;
  FinalizeIntf(capture);
  SetVP8ProcessorCountFunc(nullptr);
  SetDisplayTableReader(&GdkDisplayTable);
  qzt_close_display();
}

void BM_SharingBarePath(benchmark::State& state) {
  Display* display = SharingBenchDisplay().empty() ? nullptr : XOpenDisplay(SharingBenchDisplay().c_str());
  if (!display || !XShmQueryExtension(display)) {
    state.SkipWithError("no X server with MIT-SHM");
    if (display) XCloseDisplay(display);
    return;
  }
  TScreenChanger changer;
  const int screen = DefaultScreen(display);
  XShmSegmentInfo info{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                  ZPixmap, nullptr, &info, kWidth, kHeight);
  info.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
  info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  XShmAttach(display, &info);
  XSync(display, False);
  shmctl(info.shmid, IPC_RMID, nullptr);
  std::vector<uint8_t> captured(size_t(kWidth) * kHeight * 4), scaled(size_t(kOutWidth) * kOutHeight * 4),
      previous(scaled.size()), i420(size_t(kOutWidth) * kOutHeight * 3 / 2);
  bench::TDirectEncoder encoder(kOutWidth, kOutHeight, 1000, 1);
  vpx_codec_control(&encoder.Codec, VP8E_SET_CPUUSED, -8);
  vpx_codec_control(&encoder.Codec, VP8E_SET_STATIC_THRESHOLD, 100u);
  vpx_codec_control(&encoder.Codec, VP8E_SET_SCREEN_CONTENT_MODE, 1u);
  uint8_t* y = i420.data();
  uint8_t* u = y + kOutWidth * kOutHeight;
  uint8_t* v = u + kOutWidth * kOutHeight / 4;
  int64_t pts = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    changer.Next();
    XShmGetImage(display, RootWindow(display, screen), image, 0, 0, AllPlanes);
    std::memcpy(captured.data(), image->data, captured.size());
    libyuv::ARGBScale(captured.data(), kWidth * 4, kWidth, kHeight, scaled.data(), kOutWidth * 4, kOutWidth,
                      kOutHeight, libyuv::kFilterBilinear);
    benchmark::DoNotOptimize(std::memcmp(scaled.data(), previous.data(), scaled.size()));
    std::memcpy(previous.data(), scaled.data(), scaled.size());
    libyuv::ARGBToI420(scaled.data(), kOutWidth * 4, y, kOutWidth, u, kOutWidth / 2, v, kOutWidth / 2,
                       kOutWidth, kOutHeight);
    encoder.Encode(i420.data(), pts += 33);
  }
  GBareNs =
      double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
                 .count()) /
      double(std::max<int64_t>(1, int64_t(state.iterations())));
  XShmDetach(display, &info);
  XDestroyImage(image);
  shmdt(info.shmaddr);
  XCloseDisplay(display);
}

// The bare path first, so that the chain reports its ratio to it.
BENCHMARK(BM_SharingBarePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharingDocumentPath)->Unit(benchmark::kMillisecond);

class TNoToolbar : public TInterfacedObject, public IQ3XApplicationSharingSenderSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XFmxSceneView, IQ3XApplicationSharingSenderSceneView)
  ui::Rectangle* GetFmxScene() override { return nullptr; }
  void UpdateAttendeesList(const TQ3XStrStrMap& AList) override { Attendees = AList.size(); }
  void ReduceMainFormSize(bool) override {}
  void SetIndicator(const Ptr<IQ3XSharedAppIndicator>&) override {}
  void SetPreviewRenderer(const Ptr<IQ3XCrossVideoRenderer>&) override {}
  void DisableRenderControl() override {}
  size_t Attendees = 0;
};

class TNoTile : public TInterfacedObject, public IQ3XSharingReceiverSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XSharingReceiverSceneView)
  void SetControllingUserName(const std::string&) override {}
  void SetSharingName(const std::string&) override {}
  void SetRemoteSharingSize(int32_t, int32_t) override {}
  void SetRenderer(const Ptr<IQ3XCrossVideoRenderer>&) override {}
  void EnableVideoPresenceMode(int32_t) override {}
  void DisableVideoPresenceMode(int32_t) override {}
  void UpdateSharingMode(TQ3XSharingStyle, bool) override {}
  void UpdateEncryptionState(bool) override {}
};

void BM_SharingMoveListenerToXTest(benchmark::State& state) {
  if (SharingBenchDisplay().empty()) return state.SkipWithError("Xvfb did not start");
  qzt_close_display();  // the helpers reopen on this server
  test::TMediaSites sites;
  test::TMediaSite& sharer = sites.Add(81);
  test::TMediaSite& viewer = sites.Add(82);
  if (!viewer.FetchKeyOf(sharer) || !sharer.FetchKeyOf(viewer)) return state.SkipWithError("no keys");
  // The sharer: the share's input receiver and performer, the service.
  auto performer = Make<test::TTestInputPerformer>();
  performer->UpdateSharedAreaData(1920, 1080, 0, 0);
  auto format = MakeAs<IQ3XProperties, TQ3XProperties>();
  format->SetParam(RawByteString("Format"), RawByteString(cInputMediaFormat));
  IQ3XMediaFilterPtr inputReceiver = sharer.Engine->CreateFilter("MfInputReceiver", format);
  As<IQ3XInputReceiverMediaFilter>(inputReceiver)->SetPerformer(Ptr<IQ3XInputPerformer>(performer));
  auto toolbar = Make<TNoToolbar>();
  auto service = Make<TQ3XApplicationSharingSenderService>(
      sharer.Engine, inputReceiver, TQ3XInputControlFactory().CreateInputControl(),
      Ptr<IQ3XApplicationSharingSenderSceneView>(toolbar), Ptr<IQ3XConnectedUserList>(sharer.Users),
      "Screen");
  service->UserConnected(81, "Sam", true);
  service->UserConnected(82, "Ann", false);
  const Ptr<IQ3XCommFramework> sharerFramework(sharer.Client->framework);
  const Ptr<IQ3XInterfaceProxyCommServer> published =
      sharerFramework->GetProxyServerFactory()->CreateProxyServer(
          IInterfacePtr(Ptr<IQ3XApplicationSharingSenderService>(service)),
          IQ3XApplicationSharingSenderService::IID, TQ3XCommAddress());
  // The viewer's half: listener → input sender → encryption, published,
  // and its receiver service registered with the sharer.
  Ptr<IQ3XInputListener> listener = TQ3XInputListenerFactory().CreateInputListener();
  auto receiverService = Make<TQ3XApplicationSharingReceiverService>(
      listener, MakeAs<IQ3XSharingReceiverSceneView, TNoTile>(), "tile");
  receiverService->SetSharerSite(81);
  IQ3XMediaFilterPtr inputSender = viewer.Engine->CreateFilter("MfInputSender", format);
  IQ3XMediaFilterPtr encryption = viewer.Engine->CreateRemoteFilter("MfEncryptionFilter", format, mpHigh);
  As<IQ3XEncryptionMediaFilter>(encryption)->SetPreviousMediaFilter(inputSender);
  listener->SetCallback(As<IQ3XInputListenerCallback>(inputSender));
  viewer.Engine->Connect(inputSender, 0, encryption, 0);
  const std::string name = viewer.Engine->PublishRemote(encryption, 0, cEncryptedInputSenderBaseName);
  const Ptr<IQ3XCommFramework> viewerFramework(viewer.Client->framework);
  const auto proxy =
      As<IQ3XApplicationSharingSenderService>(viewerFramework->GetProxyClientFactory()->CreateProxyClient(
          IQ3XApplicationSharingSenderService::IID, published->GetCommAddress(), mpHigh));
  proxy->AddReceiver(Ptr<IQ3XApplicationSharingReceiverService>(receiverService), RawByteString(name), 82);
  if (!test::TMediaSites::PumpUntil([&] { return toolbar->Attendees == 1; }))
    return state.SkipWithError("the viewer did not join");
  service->ShareControlWith(RawByteString("82"));
  if (!test::TMediaSites::PumpUntil([&] { return listener->IsEnabled(); }))
    return state.SkipWithError("control did not arrive");
  // Moves until the subscription of the sharer's chain has been made.
  for (int tries = 0; tries < 200 && performer->Performed == 0; ++tries) {
    listener->SendMouseMove(16384, 16384);
    test::TMediaSites::PumpUntil([&] { return performer->Performed > 0; }, 50);
  }
  if (performer->Performed == 0) return state.SkipWithError("no move arrived");
  int done = performer->Performed;
  int64_t i = 0;
  const bench::TLoopTimer timer;
  for (auto _ : state) {
    const bool odd = (i++ & 1) != 0;
    listener->SendMouseMove(odd ? 8192 : 16384, odd ? 24576 : 16384);
    while (performer->Performed <= done) std::this_thread::yield();
    done = performer->Performed;
  }
  const double own = timer.NanosPerRun(i);
  state.SetItemsProcessed(i);
  // The bare figure: an XTest motion and a flush on a kept connection.
  if (Display* display = XOpenDisplay(SharingBenchDisplay().c_str())) {
    int64_t k = 0;
    const double bare = bench::NanosPerRun(std::max<int64_t>(i, 1000), [&] {
      const bool odd = (k++ & 1) != 0;
      XTestFakeMotionEvent(display, 0, odd ? 400 : 700, odd ? 700 : 500, CurrentTime);
      XFlush(display);
    });
    XCloseDisplay(display);
    bench::SetBareFigure(state, "xtest_motion", own, bare);
  }
  service->ShareControlWith(RawByteString());
  test::TMediaSites::PumpUntil([] { return false; }, 100);
  listener->SetCallback(nullptr);
  FinalizeIntf(Ptr<IQ3XApplicationSharingSenderService>(service));
}
BENCHMARK(BM_SharingMoveListenerToXTest)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A private X session with openbox (the window list comes from the window
// manager) and 20 mapped windows of 1280 x 720, each of its own colour.
class TSelectionWindows {
 public:
  static constexpr int kCount = 20, kWindowWidth = 1280, kWindowHeight = 720;
  TSelectionWindows() {
    if (FServer.Display().empty() || !FServer.StartWindowManager()) return;
    FDisplay = XOpenDisplay(FServer.Display().c_str());
    if (!FDisplay) return;
    for (int i = 0; i < kCount; ++i) {
      const Window w =
          XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 20 * i, 10 * i, kWindowWidth,
                              kWindowHeight, 0, 0, 0x0A1F33ul * (i + 1) & 0xFFFFFFul);
      XStoreName(FDisplay, w, ("Window " + std::to_string(i)).c_str());
      // The native window list takes windows of a normal type only.
      Atom normal = XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE_NORMAL", False);
      XChangeProperty(FDisplay, w, XInternAtom(FDisplay, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&normal), 1);
      XMapWindow(FDisplay, w);
      FWindows.push_back(w);
    }
    XSync(FDisplay, False);
  }
  ~TSelectionWindows() {
    if (FDisplay) XCloseDisplay(FDisplay);
  }
  // Points the native helpers at this session; false when it is not up.
  bool Use() {
    if (!FDisplay) return false;
    qzt_close_display();
    setenv("DISPLAY", FServer.Display().c_str(), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (qzt_count_windows() < kCount)
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
  }
  const std::vector<Window>& Windows() const { return FWindows; }

 private:
  test::TXvfb FServer;
  Display* FDisplay = nullptr;
  std::vector<Window> FWindows;
};

void BM_SharingSelectionWindowRefresh(benchmark::State& state) {
  TSelectionWindows session;
  if (!session.Use()) return state.SkipWithError("Xvfb or openbox did not start");
  auto lister = Make<TQ3XSharablesLister>();
  std::vector<uint32_t> picture(size_t(TSelectionWindows::kWindowWidth) * TSelectionWindows::kWindowHeight);
  auto bare = [&] {
    for (Window w : session.Windows())
      qzt_get_window_screenshot(picture.data(), w, TSelectionWindows::kWindowWidth,
                                TSelectionWindows::kWindowHeight);
  };
  bare();
  int32_t listed = 0;
  const bench::TLoopTimer own;
  for (auto _ : state) {
    const Ptr<IQ3XInterfaceList> list = lister->GetApplicationList(nullptr);
    listed = list->GetCount();
    benchmark::DoNotOptimize(listed);
  }
  const double ownNanos = own.NanosPerRun(state.iterations());
  state.counters["windows"] = listed;
  bench::SetBareFigure(state, "window_screenshots", ownNanos, bench::NanosPerRun(state.iterations(), bare));
  qzt_close_display();
}
BENCHMARK(BM_SharingSelectionWindowRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_SharingSenderSceneStart(benchmark::State& state) {
  if (SharingBenchDisplay().empty()) return state.SkipWithError("Xvfb did not start");
  qzt_close_display();
  if (!ui::test::StartApp()) return state.SkipWithError("no GTK");
  // What the program's start-up adds to the foundation's: the renderer and
  // the sharing filters in the catalogue.
  static const bool units = [] {
    InitializeVideoRendererUnit();
    InitializeSharingFiltersUnit();
    return true;
  }();
  (void)units;
  UIFrameworkInitialize();
  TStringsModule strings;
  strings.DataModuleCreate();
  SetLanguage(wlEn);
  // The 1280 x 720 window to share.
  Display* x = XOpenDisplay(SharingBenchDisplay().c_str());
  if (!x) return state.SkipWithError("no display");
  const ::Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 100, 100, 1280, 720, 0, 0, 0x3465A4);
  XMapWindow(x, window);
  XSync(x, False);
  // The sharer's client stack and what the factory reads of it.
  test::TMediaSites sites;
  test::TMediaSite& sharer = sites.Add(91);
  test::TTempDir home;
  sharer.Context->AddContextObject(cCtxCommFrameWork,
                                   IInterfacePtr(Ptr<IQ3XCommFramework>(sharer.Client->framework)));
  sharer.Context->AddContextObject(cCtxIniConfig, IInterfacePtr(MakeAs<IQ3XIniConfig, TQ3XIniConfig>(
                                                      home.File("config.ini"), home.File("master.ini"))));
  auto features = Make<TQ3XUserFeaturesManager>(false);
  IQ3XStrStrMapPtr options = NewUStrUStrMap();
  options->AddOrSetValue("GiveControl", "true");
  features->SetFeatures(options);
  sharer.Context->AddContextObject(cCtxFeaturesManager,
                                   IInterfacePtr(Ptr<IQ3XUserFeaturesManager>(features)));
  auto factory = Make<TQ3XApplicationSharingSenderSceneFactory>(
      sharer.Context, MakeAs<IQ3XMainFormManager, TQ3XMainFormManager>(), MakeAs<IQ3XOSTools, TQ3XOSTools>(),
      "", "", MakeAs<IQ3XMainMenuManager, test::TRecordingMenuManager>(), false);
  auto content = Make<test::TSharingContent>();
  const Ptr<IQ3XSharingInfos> infos = MakeAs<IQ3XSharingInfos, TQ3XSharingInfos>(
      stApplication, "Editor", std::to_string(window), "", nullptr, false);
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("SharingInfosModel", IInterfacePtr(infos));
  model->AddSceneModel("InMeetingContentManagerModel",
                       IInterfacePtr(Ptr<IQ3XInMeetingContentManager>(content)));
  const auto stage = MakeAs<IQ3XStageController, test::TTestStageController>();
  int64_t n = 0;
  double ownTotal = 0;
  for (auto _ : state) {
    // CreateScene returns once the service is registered: an application
    // share registers at once.
    const auto start = std::chrono::steady_clock::now();
    const Ptr<IQ3XSceneController> scene = factory->CreateScene(IInterfacePtr(model), stage);
    ownTotal += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    FinalizeIntf(scene);
    ProcessMainThreadQueue();
    state.ResumeTiming();
    ++n;
  }
  const double own = ownTotal / double(std::max<int64_t>(n, 1));
  // The bare figure: the filter made and started for the same window.
  const Ptr<IQ3XProperties> limits = SharingBenchBag({{"MaxBitrateKb", 0}, {"MaxFPS", 10}, {"MaxPixels", 0}});
  const double bare = bench::NanosPerRun(std::max<int64_t>(n, 5), [&] {
    IQ3XMediaFilterPtr filter = sharer.Engine->CreateRemoteFilter("MfSharingSender", limits, mpNormal);
    As<IQ3XSharingSenderMediaFilter>(filter)->Start();
    As<IQ3XSharingSenderMediaFilter>(filter)->Stop();
    FinalizeIntf(filter);
    ProcessMainThreadQueue();
  });
  bench::SetBareFigure(state, "filter_start", own, bare);
  XDestroyWindow(x, window);
  XCloseDisplay(x);
  qzt_close_display();
}
BENCHMARK(BM_SharingSenderSceneStart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace q3x::sharing_bench
