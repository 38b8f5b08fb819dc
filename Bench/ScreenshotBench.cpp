// The monitor picture helper at 1920x1080 (one shared-memory grab, the copy
// into the caller's buffer with an opaque alpha, the pointer painted in),
// beside a bare XShmGetImage of the same area, on a private Xvfb; the
// helper's counter x_xshm is its time over the bare grab's, taken in the
// same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../Tests/Support/Q3XChildProcess.h"
#include "BareFigure.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "XShmGrab.h"

namespace q3x::screenshot_bench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// One X server for the benchmarks of this file, with DISPLAY set to it.
const std::string& BenchDisplay() {
  static std::unique_ptr<test::TXvfb> server;
  if (!server) {
    server = std::make_unique<test::TXvfb>();
    if (!server->Display().empty()) setenv("DISPLAY", server->Display().c_str(), 1);
  }
  return server->Display();
}

void BM_QztMonitorScreenshot(benchmark::State& state) {
  if (BenchDisplay().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kHeight * 4);
  const bench::TLoopTimer timer;
  for (auto _ : state) {
    if (qzt_get_monitor_screenshot(buffer.data(), 0, kWidth, kHeight) != 0) {
      state.SkipWithError("screenshot failed");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  const double own = timer.NanosPerRun(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
  qzt_close_display();
  bench::TXShmGrab bare(BenchDisplay(), kWidth, kHeight);
  if (bare.Ready())
    bench::SetBareFigure(state, "xshm", own, bench::NanosPerRun(state.iterations(), [&] {
                           benchmark::DoNotOptimize(bare.Grab());
                         }));
}
BENCHMARK(BM_QztMonitorScreenshot)->Unit(benchmark::kMillisecond);

void BM_BareXShmGetImage(benchmark::State& state) {
  bench::TXShmGrab bare(BenchDisplay(), kWidth, kHeight);
  if (!bare.Ready()) {
    state.SkipWithError("no X server with MIT-SHM");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(bare.Grab());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_BareXShmGetImage)->Unit(benchmark::kMillisecond);

}  // namespace q3x::screenshot_bench

#include "Packages/Utils/Native/Q3XXlibMacrosEnd.h"
