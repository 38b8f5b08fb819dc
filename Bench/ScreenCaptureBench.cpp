// The screen capture filter's tick (the X11 capture's picture, the copy
// into a new sample, the hand-over downstream), at 1920 x 1080 and
// 3840 x 1080 on a private Xvfb, beside a bare XShmGetImage plus one memcpy
// of the frame; the ratio of the two is the tick's overhead, and the tick's
// time is how long it holds the scheduler thread. Then the image comparer
// filter on identical, fully changed and one-block 1080p frames, beside a
// memcmp and a memcpy of the frame. The tick's counter x_xshm_copy is its
// time over the bare grab and copy's, the comparer's x_memcmp its time over
// a memcmp of the two frames', both taken in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../Tests/Support/Q3XChildProcess.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageComparer/Q3XImageComparerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLinuxScreenCaptureImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCaptureMediaFilterImpl.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

#include "BareFigure.h"
// Xlib after every header of ours: its macros stay in this file.
#include "XShmGrab.h"

namespace q3x::screen_capture_bench {

constexpr int kScreenWidth = 3840;
constexpr int kScreenHeight = 1080;

// One X server of 3840 x 1080 for the benchmarks of this file; DISPLAY is
// set to it on each call (the other benchmarks' servers may have taken it).
const std::string& CaptureBenchDisplay() {
  static test::TChildProcess server;
  static const std::string display = [] {
    const std::string n = test::StartReporting(server, {"Xvfb", "-displayfd", "{fd}", "-screen", "0",
                                                        "3840x1080x24", "-nolisten", "tcp", "-noreset"});
    return n.empty() ? std::string() : ":" + n;
  }();
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  return display;
}

// Two monitors side by side: -1 is the left 1920 x 1080, 0 the whole screen.
std::optional<TQ3XDisplayTable> BenchMonitors() {
  return TQ3XDisplayTable{{{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, {0, 0, 3840, 1080}};
}

// Takes what the filter sends and drops it.
class TDroppingOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override { benchmark::DoNotOptimize(S->Buffer()); }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
};

// Arg 0: the width of the captured area (1920: monitor -1, 3840: handle 0).
void BM_ScreenCaptureTick(benchmark::State& state) {
  if (CaptureBenchDisplay().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  qzt_close_display();
  SetDisplayTableReader(&BenchMonitors);
  const int width = int(state.range(0));
  auto filter = Make<TQ3XScreenCaptureMediaFilterSource>(
      width, kScreenHeight,
      MakeAs<IQ3XMediaSampleTimeStamper, TQ3XMediaSampleTimeStamper>(
          MakeAs<IQ3XChronometer, TQ3XChronometer>(), 33),
      MakeAs<IQ3XScreenCapture, TQ3XLinuxScreenCapture>(width == kScreenWidth ? 0 : -1),
      MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(),
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
      MakeAs<IQ3XCadencer, TQ3XCadencer>());
  filter->SetOutput(0, Make<TDroppingOutput>());
  const bench::TLoopTimer timer;
  for (auto _ : state) filter->CadencerEvent();
  const double own = timer.NanosPerRun(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * width * kScreenHeight * 4);
  filter->Finalize();
  SetDisplayTableReader(&GdkDisplayTable);
  qzt_close_display();
  bench::TXShmGrab bare(CaptureBenchDisplay(), width, kScreenHeight);
  std::vector<uint8_t> frame(size_t(width) * kScreenHeight * 4);
  if (bare.Ready())
    bench::SetBareFigure(state, "xshm_copy", own, bench::NanosPerRun(state.iterations(), [&] {
                           std::memcpy(frame.data(), bare.Grab(), frame.size());
                           benchmark::DoNotOptimize(frame.data());
                         }));
}
BENCHMARK(BM_ScreenCaptureTick)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);

void BM_BareXShmGetImageAndCopy(benchmark::State& state) {
  const int width = int(state.range(0));
  bench::TXShmGrab bare(CaptureBenchDisplay(), width, kScreenHeight);
  if (!bare.Ready()) {
    state.SkipWithError("no X server with MIT-SHM");
    return;
  }
  std::vector<uint8_t> frame(size_t(width) * kScreenHeight * 4);
  for (auto _ : state) {
    std::memcpy(frame.data(), bare.Grab(), frame.size());
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * width * kScreenHeight * 4);
}
BENCHMARK(BM_BareXShmGetImageAndCopy)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);

constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
constexpr int32_t kFrameBytes = kFrameWidth * kFrameHeight * 4;

// Arg 0: 0 identical frames, 1 every byte changed, 2 one block changed.
void BM_ImageComparerFilter(benchmark::State& state) {
  auto filter =
      Make<TQ3XImageComparerMediaFilter>(MakeAs<IQ3XImageComparer, TQ3XImageComparer>(),
                                         MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
                                         MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>());
  filter->SetOutput(0, Make<TDroppingOutput>());
  auto description = Make<TQ3XProperties>();
  description->SetParam(RawByteString("Format"), 1);
  description->SetParam(RawByteString("Width"), kFrameWidth);
  description->SetParam(RawByteString("Height"), kFrameHeight);
  filter->ChangeMedia(0, description, TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
  Ptr<IQ3XMediaSample> frames[2];
  for (int i = 0; i < 2; ++i) {
    frames[i] = TQ3XMediaSampleFactory().CreateMediaSample(kFrameBytes, 0, 0, 1);
    std::memset(frames[i]->Buffer(), 0x40, size_t(kFrameBytes));
  }
  if (state.range(0) == 1) std::memset(frames[1]->Buffer(), 0x41, size_t(kFrameBytes));
  if (state.range(0) == 2) frames[1]->Buffer()[(size_t(540) * kFrameWidth + 960) * 4] = 0x41;
  int next = 0;
  filter->Receive(0, frames[1]);
  const bench::TLoopTimer timer;
  for (auto _ : state) {
    filter->Receive(0, frames[next]);
    next ^= 1;
  }
  const double own = timer.NanosPerRun(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
  // The bare figure reads two equal frames to their end, as BM_FrameMemcmp.
  const std::vector<uint8_t> same(frames[0]->Buffer(), frames[0]->Buffer() + kFrameBytes);
  bench::SetBareFigure(state, "memcmp", own, bench::NanosPerRun(state.iterations(), [&] {
                         benchmark::DoNotOptimize(std::memcmp(frames[0]->Buffer(), same.data(), same.size()));
                       }));
}
BENCHMARK(BM_ImageComparerFilter)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FrameMemcmp(benchmark::State& state) {
  std::vector<uint8_t> a(size_t(kFrameBytes), 0x40), b = a;
  for (auto _ : state) benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_FrameMemcmp)->Unit(benchmark::kMillisecond);

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint8_t> a(size_t(kFrameBytes), 0x40);
  std::vector<uint8_t> b(static_cast<size_t>(kFrameBytes));
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace q3x::screen_capture_bench

#include "Packages/Utils/Native/Q3XXlibMacrosEnd.h"
