// The screen-cast library's frame queue: a 1920x1080 frame of four bytes a
// pixel written through the queue (rows copied into the writer slot from a
// source with the stream's stride, published) and taken by the reader,
// beside one memcpy of the frame. The queue's cost is that one copy, made
// row by row into a slot of its own (three slots in turn, so three frames'
// worth of memory), and one compare-and-swap on each side. Its counter
// x_memcpy is its time over one memcpy of the frame's, taken in the same
// run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BareFigure.h"
#include "QztPWCast/Q3XFrameQueue.h"

namespace qztpwcast {
namespace frame_queue_bench {

constexpr uint32_t kWidth = 1920, kHeight = 1080;
constexpr int32_t kStride = kWidth * 4;
constexpr size_t kBytes = size_t(kStride) * kHeight;

void BM_PWCastFrameQueueWriteAndTake(benchmark::State& state) {
  const std::vector<uint8_t> source(kBytes, 0x5A);
  TCaptureFrameQueue queue;
  int32_t counter = 0;
  int64_t taken = 0;
  const q3x::bench::TLoopTimer timer;
  for (auto _ : state) {
    TCaptureFrame& back = queue.GetBackFrame();
    back.SetSize({kWidth, kHeight});
    back.CopyRows(source.data(), kStride, source.size());
    back.Counter = ++counter;
    queue.PushFrame();
    if (queue.SwapIfNew()) taken += queue.PeekFrontFrame().Counter > 0;
    benchmark::DoNotOptimize(queue.PeekFrontFrame().Pixels.data());
    benchmark::ClobberMemory();
  }
  const double own = timer.NanosPerRun(state.iterations());
  if (taken != state.iterations()) state.SkipWithError("a frame was not taken");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
  std::vector<uint8_t> target(kBytes, 0);
  q3x::bench::SetBareFigure(state, "memcpy", own, q3x::bench::NanosPerRun(state.iterations(), [&] {
                              std::memcpy(target.data(), source.data(), kBytes);
                              benchmark::ClobberMemory();
                            }));
}
BENCHMARK(BM_PWCastFrameQueueWriteAndTake)->Unit(benchmark::kMillisecond);

void BM_PWCastFrameMemcpy(benchmark::State& state) {
  const std::vector<uint8_t> source(kBytes, 0x5A);
  std::vector<uint8_t> target(kBytes, 0);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_PWCastFrameMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace frame_queue_bench
}  // namespace qztpwcast
