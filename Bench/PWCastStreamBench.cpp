// The screen-cast library's PipeWire stream consumer against a real daemon:
// the test producer (vexlo_pwcast_producer) sends 1920x1080 BGRx at 60
// frames a second from memory files of its own, each stamped with its
// sending time, and the host's side reads every announced frame through
// GetFrame, as the screen caster does. Reported: frames a second reaching
// GetFrame, the latency from the producer's stamp to the end of GetFrame
// (mean and worst), and the consumer's CPU time a frame (both its threads).
// The row copy into the queue beside one memcpy of the frame is
// PWCastFrameQueueBench.
//
// The session (headless weston for EGL, a private bus, pipewire and
// wireplumber) runs under a private runtime folder; without pipewire the
// benchmark is skipped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "QztPWCast/Q3XPipewireClient.h"
#include "Support/Q3XPipeWire.h"

namespace qztpwcast {
namespace stream_bench {

struct TAnnounced {
  std::mutex Lock;
  std::condition_variable Changed;
  int32_t Last = 0;
  static void Image(void* AContext, const void*, const uint8_t*, int32_t AIdx, int32_t, int32_t) {
    auto* self = static_cast<TAnnounced*>(AContext);
    std::lock_guard<std::mutex> lock(self->Lock);
    self->Last = AIdx;
    self->Changed.notify_all();
  }
};

uint64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_PWCastStream1080p60(benchmark::State& state) {
  q3x::test::TPipeWireSession session;
  if (!session.Ready()) {
    state.SkipWithError("no pipewire session (pipewire, wireplumber and weston are needed)");
    return;
  }
  for (const std::string& e : session.Env()) {
    const size_t at = e.find('=');
    setenv(e.substr(0, at).c_str(), e.substr(at + 1).c_str(), 1);
  }
  q3x::test::TPWCastProducer producer(
      session, VEXLO_PWCAST_PRODUCER,
      {"--size", "1920x1080", "--rate", "60", "--buffers", "memfd", "--stamp", "1"});
  if (producer.NodeId() <= 0) {
    state.SkipWithError("the producer did not start");
    return;
  }
  TAnnounced announced;
  TPipeWireScreenCapture capture;
  capture.OnImageAvailable = {TAnnounced::Image, &announced};
  if (!capture.ConnectStream(producer.NodeId(), 0, 0, 0)) {
    state.SkipWithError("the consumer did not connect");
    return;
  }
  capture.StartLoop();
  TCaptureFrame frame;
  // The first frame: the link is made.
  {
    std::unique_lock<std::mutex> lock(announced.Lock);
    if (!announced.Changed.wait_for(lock, std::chrono::seconds(20), [&] { return announced.Last > 0; })) {
      state.SkipWithError("no frame arrived");
      return;
    }
  }
  int64_t frames = 0;
  double latencySum = 0, latencyMax = 0;
  const double cpuStart = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  int32_t seen = 0;
  for (auto _ : state) {
    {
      std::unique_lock<std::mutex> lock(announced.Lock);
      announced.Changed.wait_for(lock, std::chrono::seconds(2), [&] { return announced.Last != seen; });
      seen = announced.Last;
    }
    if (!capture.GetFrame(frame) || frame.Pixels.size() < 2) continue;
    uint64_t stamp = 0;
    std::memcpy(&stamp, frame.Pixels.data(), sizeof stamp);
    const double latency = double(MonotonicNs() - stamp) / 1e6;
    latencySum += latency;
    latencyMax = std::max(latencyMax, latency);
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuStart;
  capture.StopCapture();
  state.counters["frames_per_s"] = double(frames) / seconds;
  state.counters["latency_ms_mean"] = frames ? latencySum / double(frames) : 0;
  state.counters["latency_ms_max"] = latencyMax;
  state.counters["cpu_ms_per_frame"] = frames ? cpu * 1000 / double(frames) : 0;
}
BENCHMARK(BM_PWCastStream1080p60)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace stream_bench
}  // namespace qztpwcast
