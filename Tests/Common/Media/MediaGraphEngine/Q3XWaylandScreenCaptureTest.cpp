// The Wayland capture over the screen-cast library, in a PipeWire session
// of its own (weston, pipewire, wireplumber, the portal stand-in and a
// 640 x 480 producer): "MfScreenCapture" built through the meeting's engine,
// the end of a cast on the bus, a second capture taking the cast over, and
// a stop while the portal never answers. The library is opened beforehand
// from the build folder, as the program's RUNPATH finds it beside the
// program; the capture then opens it by its bare name.
//
// Without the library (and with a copy of it in the working folder), a
// probe program of its own shows the warning and the empty pictures.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Comm/impl/Q3XCommFrameworkImpl.h"
#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLibQztPWCast.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCaptureMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XWaylandScreenCaptureImpl.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Fixtures/Q3XPWCastPattern.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XPipeWire.h"
#include "Support/Q3XPortalStandIn.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::wayland_capture_test {

using test::Bag;
using test::TLogCapture;
using test::TPipeWireSession;
using test::TPWCastProducer;
using test::TStandIn;

// The last sample's pixels and the count of 640 x 480 samples.
class TPictureSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TPictureSink() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TPictureSink() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& ASample) override {
    std::lock_guard g(FLock);
    ++Samples;
    if (ASample->Length() == 640 * 480 * 4) {
      ++FullSamples;
      Last.assign(reinterpret_cast<const uint32_t*>(ASample->Buffer()),
                  reinterpret_cast<const uint32_t*>(ASample->Buffer()) + 640 * 480);
    }
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  void Connect(const IQ3XMediaFilterPtr& AFilter) {
    As<IQ3XConnectableStreamClient>(FInput)->ConnectTo(
        As<IQ3XStreamServer>(As<IQ3XMediaStreamsSource>(AFilter)->GetOuput(0)));
  }
  int Full() {
    std::lock_guard g(FLock);
    return FullSamples;
  }

  std::mutex FLock;
  int Samples = 0;
  int FullSamples = 0;
  std::vector<uint32_t> Last;

 private:
  Ptr<IQ3XStreamClient> FInput;
};

class TAreaRecorder : public TInterfacedObject, public IQ3XScreenCaptureCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XScreenCaptureCallback)
  void BeforeScreenCapture() override {}
  void CaptureAreaChanged(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight) override {
    std::lock_guard g(FLock);
    Areas.push_back({AX, AY, AWidth, AHeight});
  }
  std::vector<std::vector<int32_t>> Get() {
    std::lock_guard g(FLock);
    return Areas;
  }

 private:
  std::mutex FLock;
  std::vector<std::vector<int32_t>> Areas;
};

// What reached "CloseSharing": the payload's text and whether it came on
// the main thread.
class TCloseSharingReceiver : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& AChannel) override {
    Ptr<IQ3XString> text = Query<IQ3XString>(APayLoad);
    Messages.push_back(AChannel + "/" + (text ? text->GetValue() : "?") +
                       (IsMainThread() ? "/main" : "/other"));
  }
  std::vector<std::string> Messages;
};

class WaylandScreenCapture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GSession = std::make_unique<TPipeWireSession>();
    if (!GSession->Ready()) return;
    for (std::string e : GSession->Env()) {
      const size_t eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    GProducer = std::make_unique<TPWCastProducer>(
        *GSession, VEXLO_PWCAST_PRODUCER, std::vector<std::string>{"--size", "640x480", "--rate", "60"});
    // Where the program's RUNPATH would find it; never closed.
    dlopen(VEXLO_PWCAST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  }
  static void TearDownTestSuite() {
    GProducer.reset();
    GSession.reset();
    unsetenv("XDG_SESSION_TYPE");
  }
  void SetUp() override {
    ASSERT_TRUE(GSession && GSession->Ready()) << "the PipeWire session did not start";
    ASSERT_GT(GProducer->NodeId(), 0) << GProducer->FirstLine();
    bus->Subscribe(Ptr<IQ3XBusReceiver>(closes), "CloseSharing", false);
  }
  void TearDown() override { bus->UnSubscribe(Ptr<IQ3XBusReceiver>(closes)); }

  static std::string Address() { return std::getenv("DBUS_SESSION_BUS_ADDRESS"); }
  static std::unique_ptr<TStandIn> StandIn() {
    auto standIn = std::make_unique<TStandIn>(*GSession, Address(),
                                              "{\"node_id\": " + std::to_string(GProducer->NodeId()) + "}");
    EXPECT_TRUE(standIn->Ready()) << "the portal stand-in did not start";
    return standIn;
  }
  // Until the capture's state is AState, running the main thread's queue
  // meanwhile.
  static bool WaitForState(TQ3XWaylandScreenCapture& ACapture, uint8_t AState) {
    return WaitPumping([&] { return ACapture.State() == AState; }, 60000);
  }
  // Until a picture of the producer's size comes; its frame number.
  static uint32_t NextPicture(TQ3XWaylandScreenCapture& ACapture, uint32_t AAfter = 0) {
    uint32_t frame = 0;
    WaitPumping(
        [&] {
          ui::Bitmap* picture = ACapture.CaptureScreen();
          if (picture->width != 640 || picture->height != 480) return false;
          const auto* pixels = reinterpret_cast<const uint32_t*>(MapBitmap(*picture));
          EXPECT_EQ(test::PatternMismatches(pixels, 640, 480, 0, 0, &frame), 0u);
          return frame != AAfter;
        },
        60000);
    return frame;
  }

  static std::unique_ptr<TPipeWireSession> GSession;
  static std::unique_ptr<TPWCastProducer> GProducer;
  // Destroyed last: the library's threads log until the captures are
  // finalized.
  TLogCapture log;
  Ptr<IQ3XBus> bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TCloseSharingReceiver> closes = Make<TCloseSharingReceiver>();
};

std::unique_ptr<TPipeWireSession> WaylandScreenCapture::GSession;
std::unique_ptr<TPWCastProducer> WaylandScreenCapture::GProducer;

TEST_F(WaylandScreenCapture, TheEnginesFilterSendsTheProducersPicturesAndReportsTheAreaOnce) {
  auto standIn = StandIn();
  test::TMediaSites sites;
  test::TMediaSite& site = sites.Add(4);
  Ptr<IQ3XCommFramework> framework(site.Client->framework);
  auto factory = MakeAs<IQ3XMediaGraphEngineFactory, TQ3XMediaGraphEngineFactory>(
      4, framework->GetCommServiceRegistry(), framework->GetProxyServerFactory(),
      framework->GetProxyClientFactory(), Ptr<IQ3XConnectedUserList>(site.Users), site.Context);
  Ptr<IQ3XMediaGraphEngine> engine = factory->CreateMediaGraphEngine();
  IQ3XMediaFilterPtr f = engine->CreateFilter("MfScreenCapture", Bag({{"Width", 64}, {"Height", 32}}));
  ASSERT_TRUE(f);
  auto sink = Make<TPictureSink>();
  sink->Connect(f);
  auto areas = Make<TAreaRecorder>();
  As<IQ3XScreenCaptureMediaFilter>(f)->SetCallback(Ptr<IQ3XScreenCaptureCallback>(areas));
  As<IQ3XScreenCaptureMediaFilter>(f)->Start(30);
  EXPECT_TRUE(WaitPumping([&] { return sink->Full() >= 3; }, 60000));
  As<IQ3XScreenCaptureMediaFilter>(f)->SetEnabled(false);
  FinalizeIntf(f);
  {
    std::lock_guard g(sink->FLock);
    ASSERT_EQ(sink->Last.size(), 640u * 480u);
    EXPECT_EQ(test::PatternMismatches(sink->Last.data(), 640, 480, 0, 0), 0u);
  }
  EXPECT_EQ(areas->Get(), (std::vector<std::vector<int32_t>>{{0, 0, 640, 480}}));
  // The library's messages are logged at DEBUG.
  bool libraryLine = false;
  for (const test::TLoggedLine& l : log->Lines())
    if (l.Text.rfind("Pipewire log [lk", 0) == 0) libraryLine = libraryLine || l.Level == lvDebug;
  EXPECT_TRUE(libraryLine);
  EXPECT_EQ(PWCast().GetScreenCastState(), 0) << "the filter's finalization stops the cast";
}

TEST_F(WaylandScreenCapture, ACancelledDialogPostsCloseSharingOnceFromTheMainThreadOrWarnsWithoutABus) {
  auto standIn = StandIn();
  standIn->SetResponse("Start", 1, "@a{sv} {}");
  {
    auto capture = Make<TQ3XWaylandScreenCapture>(bus, true, true);
    ASSERT_TRUE(WaitForState(*capture, scsCancelled));
    EXPECT_TRUE(WaitPumping([&] { return !closes->Messages.empty(); }, 60000));
    RunMainContextUntilIdle();
    EXPECT_EQ(closes->Messages, (std::vector<std::string>{"CloseSharing/ScreenCapture/main"}));
    EXPECT_EQ(capture->CaptureScreen()->width, 0);
    FinalizeIntf(Ptr<IQ3XScreenCapture>(capture));
  }
  auto capture = Make<TQ3XWaylandScreenCapture>(nullptr, true, true);
  ASSERT_TRUE(WaitForState(*capture, scsCancelled));
  FinalizeIntf(Ptr<IQ3XScreenCapture>(capture));
  bool warned = false;
  for (const test::TLoggedLine& l : log->Lines())
    warned = warned || (l.Level == lvWarning &&
                        l.Text == "WaylandScreenCapture: FBus = nil, cannot notify of screen share stop");
  EXPECT_TRUE(warned);
  EXPECT_EQ(closes->Messages.size(), 1u);
}

// The capture created last owns the cast: finalizing an older one after
// the newer started leaves the newer's cast and callbacks alone.
TEST_F(WaylandScreenCapture, ASecondCaptureKeepsItsCastWhenTheFirstIsFinalizedAfterItStarted) {
  auto standIn = StandIn();
  auto first = Make<TQ3XWaylandScreenCapture>(bus, true, true);
  ASSERT_TRUE(WaitForState(*first, scsPipewireLooping));
  NextPicture(*first);
  auto second = Make<TQ3XWaylandScreenCapture>(bus, true, true);
  ASSERT_TRUE(WaitForState(*second, scsPipewireLooping));
  const uint32_t before = NextPicture(*second);
  FinalizeIntf(Ptr<IQ3XScreenCapture>(first));
  // Frames still flow to the second, and its cast is still the current one.
  EXPECT_NE(NextPicture(*second, before), before);
  EXPECT_EQ(second->State(), scsPipewireLooping);
  EXPECT_EQ(PWCast().GetScreenCastState(), scsPipewireLooping);
  RunMainContextUntilIdle();
  EXPECT_TRUE(closes->Messages.empty()) << "the first cast was replaced, not ended";
  FinalizeIntf(Ptr<IQ3XScreenCapture>(second));
  EXPECT_EQ(PWCast().GetScreenCastState(), 0);
}

TEST_F(WaylandScreenCapture, AShareStoppedWhileThePortalNeverAnswersStopsWithinSixSeconds) {
  auto standIn = StandIn();
  standIn->Control(test::kPortalObjectPath, "StopOn", g_variant_new("(s)", "CreateSession"));
  auto factory = Make<TQ3XScreenCaptureMediaFilterFactory>(
      MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>(),
      MakeAs<IQ3XCadencerFactory, TQ3XCadencerFactory>(), IInterfacePtr(bus), nullptr);
  IQ3XMediaFilterPtr f = factory->CreateFilter(Bag({{"Width", 64}, {"Height", 32}}));
  auto sink = Make<TPictureSink>();
  sink->Connect(f);
  As<IQ3XScreenCaptureMediaFilter>(f)->Start(30);
  ASSERT_TRUE(standIn->WaitUntilStopped());
  const auto start = std::chrono::steady_clock::now();
  FinalizeIntf(f);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
  // No cast and no cast thread are left behind.
  EXPECT_EQ(PWCast().GetScreenCastState(), 0);
  EXPECT_EQ(sink->Full(), 0);
}

// The probe program has no library beside it; the working folder holds a
// copy of the real one under the library's name.
TEST(WaylandScreenCaptureWithoutLibrary, WarnsOncePerCaptureAndGivesEmptyPictures) {
  test::TTempDir folder;
  std::filesystem::copy_file(VEXLO_PWCAST_LIBRARY, folder.Path() / "libqztpwcast.so");
  int status = -1;
  const std::string output = test::RunCommand("cd " + test::ShellQuote(folder.Path().string()) + " && " +
                                                  test::ShellQuote(VEXLO_WAYLAND_CAPTURE_PROBE) + " 2>&1",
                                              &status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output,
            "warning: Wayland sharing lib libqztpwcast.so could not be loaded.\n"
            "picture 0 x 0\npicture 0 x 0\npicture 0 x 0\n"
            "warning: Wayland sharing lib libqztpwcast.so could not be loaded.\n"
            "picture 0 x 0\n"
            "bound 0\n");
}

}  // namespace q3x::wayland_capture_test
