// The video renderer's work per picture on the delivering thread: a
// 1280x720 RGB32 picture taken by RenderFrame, flipped and fitted with its
// bands into the tile's buffer and handed to the tile, in a window on the
// run's X server; beside one memcpy of the picture. Argument: the tile's
// width (1280: the picture's own size, only flipped; 640: scaled to half).
// The window's paints run between the timed pictures. The counter x_memcpy
// is the renderer's time over the copy's, taken in the same run.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BareFigure.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/impl/Q3XCrossVideoRendererImpl.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"

namespace q3x::video_renderer_frame_bench {

constexpr int32_t cW = 1280, cH = 720;
constexpr size_t cPictureBytes = size_t(cW) * cH * 4;

// Two RGB32 pictures of gradients (the renderer converts each one it gets).
std::vector<Ptr<IQ3XMediaSample>> Pictures() {
  std::vector<Ptr<IQ3XMediaSample>> pictures;
  for (int f = 0; f < 2; ++f) {
    auto s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(cPictureBytes), 0, 0, 1);
    uint8_t* p = s->Buffer();
    for (int32_t y = 0; y < cH; ++y)
      for (int32_t x = 0; x < cW; ++x, p += 4)
        p[0] = uint8_t(x + f * 16), p[1] = uint8_t(y), p[2] = uint8_t(x + y), p[3] = 255;
    pictures.push_back(s);
  }
  return pictures;
}

// What the main loop has ready now (the tile's repaints).
void RunPending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void BM_VideoRendererFrame(benchmark::State& state) {
  if (!getenv("DISPLAY") || !ui::test::StartApp()) return state.SkipWithError("no display: run under Xvfb");
  const int32_t tileW = int32_t(state.range(0)), tileH = tileW * cH / cW;
  auto form = std::make_unique<ui::Form>();
  form->setBounds(0, 0, float(tileW), float(tileH));
  auto* cell = new ui::Layout(form.get());
  cell->setParent(form.get());
  cell->setBounds({0, 0, float(tileW), float(tileH)});
  auto renderer = Make<TQ3XCrossVideoRenderer>();
  renderer->SetParent(cell);
  renderer->SetInputFrameSize(cW, cH, TQ3XColorFormat::RGB32);
  ui::VideoSurface* tile = renderer->Wrapper()->Image();
  if (!ui::test::ShowAndFocus(*form)) return state.SkipWithError("the window did not show");
  const auto pictures = Pictures();
  // The first pictures make the tile's buffers at its size.
  for (const auto& picture : pictures) {
    renderer->RenderFrame(picture);
    ui::test::Pump(200);
  }
  if (tile->shownFrames() < 1) return state.SkipWithError("no picture was shown");
  size_t next = 0;
  const bench::TLoopTimer timer;
  double paused = 0;
  for (auto _ : state) {
    renderer->RenderFrame(pictures[next ^= 1]);
    state.PauseTiming();
    const bench::TLoopTimer pause;
    RunPending();
    paused += pause.NanosPerRun(1);
    state.ResumeTiming();
  }
  const double own =
      timer.NanosPerRun(state.iterations()) - paused / double(std::max<int64_t>(1, state.iterations()));
  std::vector<uint8_t> target(cPictureBytes);
  bench::SetBareFigure(state, "memcpy", own, bench::NanosPerRun(state.iterations(), [&] {
                         std::memcpy(target.data(), pictures[next ^= 1]->Buffer(), cPictureBytes);
                         benchmark::ClobberMemory();
                       }));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cPictureBytes));
  renderer = nullptr;
  form->hide();
  form.reset();
  ui::test::Pump(50);
}
BENCHMARK(BM_VideoRendererFrame)->Arg(1280)->Arg(640)->Unit(benchmark::kMicrosecond);

void BM_BareMemcpyOfThePicture(benchmark::State& state) {
  const auto pictures = Pictures();
  std::vector<uint8_t> target(cPictureBytes);
  size_t next = 0;
  for (auto _ : state) {
    std::memcpy(target.data(), pictures[next ^= 1]->Buffer(), cPictureBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cPictureBytes));
}
BENCHMARK(BM_BareMemcpyOfThePicture)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::video_renderer_frame_bench
