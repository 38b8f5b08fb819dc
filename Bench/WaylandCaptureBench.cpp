// The Wayland screen share end to end: the test producer sends 1920x1080
// BGRx at 60 frames a second (memory files, each frame stamped with its
// sending time), the portal stand-in hands its node to libqztpwcast, and
// "MfScreenCapture" over the Wayland capture pulls the frames at 60 ticks a
// second into its samples. Reported: distinct frames a second reaching the
// samples, the latency from the producer's stamp to the sample (mean and
// worst), and the time of one capture call that fetches a new frame (the
// library's copy out of its queue and its copy into the picture) beside
// one memcpy of a frame.
//
// Run it alone (--benchmark_filter=WaylandCapture): the process's session
// bus is the one of the session it starts. Without pipewire it is skipped.
#include <benchmark/benchmark.h>
#include <dbus/dbus.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLibQztPWCast.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCaptureMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XWaylandScreenCaptureImpl.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XPipeWire.h"

namespace q3x::wayland_capture_bench {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 4;

uint64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

// The session, the producer and the stand-in, started once.
struct TWaylandPeers {
  test::TPipeWireSession Session;
  std::unique_ptr<test::TPWCastProducer> Producer;
  test::TChildProcess StandIn;
  bool Ready = false;

  TWaylandPeers() {
    if (!Session.Ready()) return;
    for (const std::string& e : Session.Env()) {
      const size_t eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    Producer = std::make_unique<test::TPWCastProducer>(
        Session, VEXLO_PWCAST_PRODUCER,
        std::vector<std::string>{"--size", "1920x1080", "--rate", "60", "--buffers", "memfd", "--stamp",
                                 "1"});
    if (Producer->NodeId() <= 0) return;
    std::vector<std::string> env = Session.Env();
    env.push_back("PATH=/usr/bin:/bin");
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    StandIn.Start(
        {"/usr/bin/python3", "-m", "dbusmock", "--session", "--template", VEXLO_PORTAL_STANDIN, "-p",
         "{\"node_id\": " + std::to_string(Producer->NodeId()) + ", \"width\": 1920, \"height\": 1080}"},
        env, null);
    if (null >= 0) close(null);
    // The library beside the program, as its RUNPATH finds it.
    if (!dlopen(VEXLO_PWCAST_LIBRARY, RTLD_NOW | RTLD_LOCAL)) return;
    // Until the stand-in owns the portal's name.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, nullptr);
    if (!bus) return;
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    for (int i = 0; i < 1000 && !Ready; ++i) {
      Ready = dbus_bus_name_has_owner(bus, "org.freedesktop.portal.Desktop", nullptr);
      if (!Ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
  }
};

TWaylandPeers& Peers() {
  static TWaylandPeers peers;
  return peers;
}

// Records each sample whose stamp is new: its latency.
class TStampSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TStampSink() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TStampSink() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& ASample) override {
    if (size_t(ASample->Length()) != kFrameBytes) return;
    uint64_t stamp = 0;
    std::memcpy(&stamp, ASample->Buffer(), sizeof stamp);
    const double latency = double(MonotonicNs() - stamp) / 1e6;
    std::lock_guard g(Lock);
    if (stamp == FLastStamp) return;
    FLastStamp = stamp;
    ++Frames;
    LatencySum += latency;
    LatencyMax = std::max(LatencyMax, latency);
    Changed.notify_all();
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  void Connect(const IQ3XMediaFilterPtr& AFilter) {
    As<IQ3XConnectableStreamClient>(FInput)->ConnectTo(
        As<IQ3XStreamServer>(As<IQ3XMediaStreamsSource>(AFilter)->GetOuput(0)));
  }

  std::mutex Lock;
  std::condition_variable Changed;
  int64_t Frames = 0;
  double LatencySum = 0, LatencyMax = 0;

 private:
  uint64_t FLastStamp = 0;
  Ptr<IQ3XStreamClient> FInput;
};

Ptr<IQ3XProperties> FilterProperties() {
  auto properties = Make<TQ3XProperties>();
  properties->SetParam(RawByteString("Width"), kWidth);
  properties->SetParam(RawByteString("Height"), kHeight);
  return Ptr<IQ3XProperties>(properties);
}

void BM_WaylandCaptureFilter1080p60(benchmark::State& state) {
  if (!Peers().Ready) {
    state.SkipWithError("the PipeWire session, the portal stand-in or the library did not start");
    return;
  }
  Ptr<IQ3XBus> bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  auto factory = Make<TQ3XScreenCaptureMediaFilterFactory>(
      MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>(),
      MakeAs<IQ3XCadencerFactory, TQ3XCadencerFactory>(), IInterfacePtr(bus), nullptr);
  setenv("XDG_SESSION_TYPE", "wayland", 1);
  IQ3XMediaFilterPtr filter = factory->CreateFilter(FilterProperties());
  auto sink = Make<TStampSink>();
  sink->Connect(filter);
  As<IQ3XScreenCaptureMediaFilter>(filter)->Start(60);
  {
    std::unique_lock lock(sink->Lock);
    if (!sink->Changed.wait_for(lock, std::chrono::seconds(60), [&] { return sink->Frames > 0; })) {
      lock.unlock();
      FinalizeIntf(filter);
      state.SkipWithError("no frame reached the samples");
      return;
    }
    sink->Frames = 0;
    sink->LatencySum = sink->LatencyMax = 0;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::unique_lock lock(sink->Lock);
    const int64_t seen = sink->Frames;
    sink->Changed.wait_for(lock, std::chrono::seconds(2), [&] { return sink->Frames != seen; });
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  FinalizeIntf(filter);
  std::lock_guard g(sink->Lock);
  state.counters["frames_per_s"] = double(sink->Frames) / seconds;
  state.counters["latency_ms_mean"] = sink->Frames ? sink->LatencySum / double(sink->Frames) : 0;
  state.counters["latency_ms_max"] = sink->LatencyMax;
}
BENCHMARK(BM_WaylandCaptureFilter1080p60)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// One capture call that fetches a frame: the library copies the newest
// frame out of its queue, then into the capture's picture.
void BM_WaylandCaptureScreenCall1080p(benchmark::State& state) {
  if (!Peers().Ready) {
    state.SkipWithError("the PipeWire session, the portal stand-in or the library did not start");
    return;
  }
  auto capture = Make<TQ3XWaylandScreenCapture>(nullptr, true, true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (capture->CaptureScreen()->width != kWidth && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (capture->CaptureScreen()->width != kWidth) {
    FinalizeIntf(Ptr<IQ3XScreenCapture>(capture));
    state.SkipWithError("no frame");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(capture->CaptureScreen()->pixels.data());
  FinalizeIntf(Ptr<IQ3XScreenCapture>(capture));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_WaylandCaptureScreenCall1080p)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor of that call: one memcpy of a 1920x1080 frame.
void BM_WaylandCaptureMemcpy1080p(benchmark::State& state) {
  std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_WaylandCaptureMemcpy1080p)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::wayland_capture_bench
