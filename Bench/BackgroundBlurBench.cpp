// The background engine at 1280 x 720 over the fake segmentation library
// (an ellipse mask): one whole frame (conversion, post-processing, blend)
// beside the bare libyuv calls of that path on the same buffers; and the
// direct per-pixel kernels beside libyuv's I420Blend.
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <random>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMediapipe.h"

namespace q3x::background_blur_bench {

// Times the background engine on 1280 x 720 I420 frames, then the parts that make up its cost. The
// engine run needs the segmentation library and is skipped without it; the other benchmarks call
// libyuv or the blend kernels directly. All take their input from the same seeded frame, and the
// three blend benchmarks share one set of buffers, so their times can be compared.
constexpr int32_t cW = 1280, cH = 720, cSW = 256, cSH = 144;
// Bytes of the Y plane, of one chroma plane and of a whole I420 frame: 921600, 230400 and 921600 +
// 2 * 230400 = 1382400. The planes lie back to back, so U starts at cY and V at cY + cC.
constexpr size_t cY = size_t(cW) * cH, cC = size_t(cW / 2) * (cH / 2), cFrame = cY + 2 * cC;

// Chroma stays at the neutral 128 and luma is noise; the fixed seed gives the same picture on
// every run.
std::vector<uint8_t> Frame() {
  std::vector<uint8_t> f(cFrame, 128);
  std::mt19937 random(5);
  for (size_t i = 0; i < cY; ++i) f[i] = uint8_t(random());
  return f;
}

void BM_EngineFrame(benchmark::State& state) {
  // Declared before the engine, which is handed its address, so that it is destroyed after it.
  TSelfieSegmentationLibrary library(VEXLO_BENCH_SEGMENTATION_LIBRARY);
  TMediaPipeConfig config = TMediaPipeConfig::Create();
  TMediapipe engine(config, &library);
  if (!engine.BlurringFilterIsReady()) {
    state.SkipWithError("no segmentation library");
    return;
  }
  engine.SetSize(cW, cH);
  const auto in = Frame();
  std::vector<uint8_t> out(cFrame);
  for (auto _ : state) {
    engine.Process(in.data(), out.data(), int32_t(cFrame), int32_t(cFrame), 0);
    benchmark::DoNotOptimize(out.data());
  }
  // Checked once after the loop, so that a run with failed frames reports an error instead of a
  // time.
  if (engine.NumberOfErrors() != 0) state.SkipWithError("failed frames");
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

// The libyuv steps of one frame without the engine around them: the small
// ARGB picture, its noise killer and blur, RGB24, the mask and the blurred
// background up to full size, their I420 forms, and the blend.
void BM_BareLibyuvCalls(benchmark::State& state) {
  const auto in = Frame();
  std::vector<uint8_t> full(cY * 4), small(size_t(cSW) * cSH * 4), small2(small.size()),
      rgb24(size_t(cSW) * cSH * 3), mask(size_t(cSW) * cSH), background(cFrame), out(cFrame);
  // Working space for ARGBBlur: 16 rows of 256 pixels with four 32-bit sums each, 16384 entries,
  // at a stride of cSW * 4 = 1024 entries.
  std::vector<int32_t> sums(size_t(cSW) * 4 * 16);
  const uint8_t* u = in.data() + cY;
  const uint8_t* v = u + cC;
  for (auto _ : state) {
    libyuv::I420ToARGB(in.data(), cW, u, cW / 2, v, cW / 2, full.data(), cW * 4, cW, cH);
    // 1280 x 720 down to 256 x 144 is a factor of 5 both ways, so the aspect ratio is kept.
    libyuv::ARGBScale(full.data(), cW * 4, cW, cH, small.data(), cSW * 4, cSW, cSH, libyuv::kFilterBilinear);
    libyuv::ARGBBlur(small.data(), cSW * 4, small2.data(), cSW * 4, sums.data(), cSW * 4, cSW, cSH, 2);
    libyuv::ARGBToRGB24(small2.data(), cSW * 4, rgb24.data(), cSW * 3, cSW, cSH);
    // Writes back into small, whose content is no longer needed, and leaves small2 intact for the
    // mask step below.
    libyuv::ARGBBlur(small2.data(), cSW * 4, small.data(), cSW * 4, sums.data(), cSW * 4, cSW, cSH, 3);
    libyuv::ARGBScale(small.data(), cSW * 4, cSW, cSH, full.data(), cW * 4, cW, cH, libyuv::kFilterBilinear);
    // Has to come before the next scale, which overwrites full with the mask.
    libyuv::ARGBToI420(full.data(), cW * 4, background.data(), cW, background.data() + cY, cW / 2,
                       background.data() + cY + cC, cW / 2, cW, cH);
    // No segmentation runs here, so the blurred picture itself is enlarged as the mask; the blend
    // reads it with a step of 4 bytes a pixel.
    libyuv::ARGBScale(small2.data(), cSW * 4, cSW, cSH, full.data(), cW * 4, cW, cH, libyuv::kFilterBilinear);
    DirectThresholdBlend(full.data(), 4, in.data(), background.data(), out.data(), cW, cH, 220);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BareLibyuvCalls)->Unit(benchmark::kMillisecond);

// One mask in two layouts: Mask with 4 bytes a pixel for the direct kernels, Luma with one byte a
// pixel for libyuv.
struct TBlendBuffers {
  std::vector<uint8_t> Mask = std::vector<uint8_t>(cY * 4), Luma = std::vector<uint8_t>(cY), In = Frame(),
                       Background = std::vector<uint8_t>(cFrame, 60), Out = std::vector<uint8_t>(cFrame);
  TBlendBuffers() {
    // A ramp from left to right, the same in each row: column 0 gives 0, column 640 gives 127 and
    // column 1279 gives 254. The 220 used by the threshold blend is reached at column 1105, so
    // each row has pixels on both sides of it.
    for (size_t i = 0; i < cY; ++i) Luma[i] = Mask[4 * i] = uint8_t((i % cW) * 255 / cW);
  }
};

void BM_DirectThresholdBlend(benchmark::State& state) {
  TBlendBuffers b;
  for (auto _ : state) {
    DirectThresholdBlend(b.Mask.data(), 4, b.In.data(), b.Background.data(), b.Out.data(), cW, cH, 220);
    benchmark::DoNotOptimize(b.Out.data());
  }
}
BENCHMARK(BM_DirectThresholdBlend)->Unit(benchmark::kMicrosecond);

void BM_DirectSmoothBlend(benchmark::State& state) {
  TBlendBuffers b;
  for (auto _ : state) {
    DirectSmoothBlend(b.Mask.data(), 4, b.In.data(), b.Background.data(), b.Out.data(), cW, cH);
    benchmark::DoNotOptimize(b.Out.data());
  }
}
BENCHMARK(BM_DirectSmoothBlend)->Unit(benchmark::kMicrosecond);

void BM_LibyuvI420Blend(benchmark::State& state) {
  TBlendBuffers b;
  for (auto _ : state) {
    // The alpha plane is given at full size only; libyuv reduces it itself for the half-size
    // chroma planes.
    libyuv::I420Blend(b.In.data(), cW, b.In.data() + cY, cW / 2, b.In.data() + cY + cC, cW / 2,
                      b.Background.data(), cW, b.Background.data() + cY, cW / 2,
                      b.Background.data() + cY + cC, cW / 2, b.Luma.data(), cW, b.Out.data(), cW,
                      b.Out.data() + cY, cW / 2, b.Out.data() + cY + cC, cW / 2, cW, cH);
    benchmark::DoNotOptimize(b.Out.data());
  }
}
BENCHMARK(BM_LibyuvI420Blend)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::background_blur_bench
