// The gateway video bus: Write of a 1920x1080 and a 3840x2160 frame of four
// bytes per pixel into a bus of the client's maximum frame size, beside a
// bare memcpy of the same bytes into the same mapping (the target is at
// most a few per cent above it: one copy and one compare-and-swap).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Gateway/Q3XVideoBus.h"

namespace q3x {
namespace video_bus_bench {

constexpr uint32_t kStageMax = 4096 * 2160 * 4;

// A writer on a fresh bus whose slots have all been written once (the
// first writes page-fault the fresh object; a steady state is measured).
struct TBench {
  TBench(uint32_t AWidth, uint32_t AHeight) : Frame(size_t(AWidth) * AHeight * 4, 0x7F) {
    Bus = CreateVideoBus();
    Ok = Bus->Init("q3x-bench-bus-" + std::to_string(getpid()), true, kStageMax);
    for (int i = 0; Ok && i < 3; ++i) Bus->Write(Frame.data(), AWidth, AHeight, 4);
  }
  Ptr<IQ3XVideoBusWriter> Bus;
  std::vector<uint8_t> Frame;
  bool Ok = false;
};

void BM_VideoBusWrite(benchmark::State& state) {
  const auto w = static_cast<uint32_t>(state.range(0)), h = static_cast<uint32_t>(state.range(1));
  TBench bench(w, h);
  if (!bench.Ok) return state.SkipWithError("no bus");
  for (auto _ : state) benchmark::DoNotOptimize(bench.Bus->Write(bench.Frame.data(), w, h, 4));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bench.Frame.size()));
}
BENCHMARK(BM_VideoBusWrite)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// The same bytes copied into the write slot, without header and publish.
void BM_VideoBusMemcpyIntoMapping(benchmark::State& state) {
  const auto w = static_cast<uint32_t>(state.range(0)), h = static_cast<uint32_t>(state.range(1));
  TBench bench(w, h);
  if (!bench.Ok) return state.SkipWithError("no bus");
  uint8_t* slot = bench.Bus->GetWriteFrame()->Frame();
  for (auto _ : state) {
    std::memcpy(slot, bench.Frame.data(), bench.Frame.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bench.Frame.size()));
}
BENCHMARK(BM_VideoBusMemcpyIntoMapping)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

}  // namespace video_bus_bench
}  // namespace q3x
