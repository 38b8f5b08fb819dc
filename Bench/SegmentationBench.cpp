// The person-segmentation library: one frame at each working size, by the
// classical method (its cascades, background model, grabCut and
// refinement) and by the learned model (its inference and refinement), the
// landscape model's inference alone, beside a bare libyuv scale of a
// 1280 x 720 frame to that size; and the background engine's
// blur path at 1280 x 720 over this library beside the same path over the
// fake library of the blur tests (an ellipse mask, no segmentation work).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <libyuv.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMediapipe.h"
#include "Packages/MediaGraph/VexloSelfieSegmentation.h"
#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloInference.h"
#include "Support/Q3XSegmentationClip.h"

namespace q3x::segmentation_bench {

using test::TSegmentationClip;

constexpr int32_t cW = 1280, cH = 720;

// Sixty frames of the person moving and standing, at W x H.
std::vector<std::vector<uint8_t>> ClipFrames(int32_t W, int32_t H) {
  const TSegmentationClip clip(W, H, 11, false);
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> rgb, truth;
  for (int32_t i = clip.PhaseStart(TSegmentationClip::cpMove) - 10; frames.size() < 60; ++i) {
    clip.Render(i, rgb, truth);
    frames.push_back(rgb);
  }
  return frames;
}

// The models installed beside the sources (Res/Models).
std::filesystem::path ModelFile(bool ALandscape) {
  return std::filesystem::path(VEXLO_BENCH_RESOURCES) / "Res" / "Models" /
         (ALandscape ? "selfie_segmentation_landscape.tflite" : "selfie_segmentation.tflite");
}

// Arg 0: landscape (1) or normal (0); arg 1: the learned model (1) or the
// classical method (0).
void BM_SegmentationFrame(benchmark::State& state) {
  const bool landscape = state.range(0) == 1, learned = state.range(1) == 1;
  if (learned && !std::filesystem::exists(ModelFile(landscape))) {
    state.SkipWithError("model not installed (scripts/install-deps.sh)");
    return;
  }
  const int32_t W = 256, H = landscape ? 144 : 256;
  void* handle = ::dlopen(VEXLO_BENCH_OPENCV_SEGMENTATION, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    state.SkipWithError("no segmentation library");
    return;
  }
  auto create = reinterpret_cast<VexloCreateGraph>(::dlsym(handle, "vexlo_create_graph"));
  auto process = reinterpret_cast<VexloProcessFrame>(::dlsym(handle, "vexlo_process_frame"));
  auto release = reinterpret_cast<VexloReleaseGraph>(::dlsym(handle, "vexlo_release_graph"));
  const std::string text = std::string(learned ? VEXLO_BENCH_RESOURCES : "") + "|" + (landscape ? "1" : "0") +
                           "|0|1|9,75,75|1|1|100";
  const VexloSegmentationString configuration{text.c_str(), uint32_t(text.size() + 1), 0};
  uint64_t graph = 0;
  if (create(1, &configuration, &graph) != 0) {
    state.SkipWithError("no graph");
    return;
  }
  auto frames = ClipFrames(W, H);
  std::vector<uint8_t> mask(size_t(W) * size_t(H));
  size_t at = 0;
  for (auto _ : state) {
    std::vector<uint8_t>& f = frames[at++ % frames.size()];
    VexloFrameData in{f.data(), int32_t(f.size()), 1, W, H, VEXLO_SEGMENTATION_RGB24, 0, 0};
    VexloFrameData out{mask.data(), int32_t(mask.size()), 1, W, H, VEXLO_SEGMENTATION_GRAY256, 0, 0};
    if (process(graph, &in, &out) != 0) state.SkipWithError("frame refused");
    benchmark::DoNotOptimize(mask.data());
  }
  release(graph);
  ::dlclose(handle);
}
BENCHMARK(BM_SegmentationFrame)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

// The inference of the learned model alone, on the calling thread (one
// core): arg 1 landscape (256 x 144), 0 normal (256 x 256).
void BM_LearnedInference(benchmark::State& state) {
  const bool landscape = state.range(0) == 1;
  std::ifstream file(ModelFile(landscape), std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::string error;
  std::optional<vexlo_segmentation::inference::TModel> model =
      vexlo_segmentation::inference::ReadModel(bytes.data(), bytes.size(), error);
  if (!model) {
    state.SkipWithError(("model not installed or refused: " + error).c_str());
    return;
  }
  vexlo_segmentation::inference::TGraphRunner runner(std::move(*model));
  std::vector<float> input(size_t(runner.InputShape().Size()));
  for (size_t i = 0; i < input.size(); ++i) input[i] = float(i % 251) / 250.0f;
  for (auto _ : state) benchmark::DoNotOptimize(runner.Run(input.data()));
}
BENCHMARK(BM_LearnedInference)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The bare scale of the camera's frame to the working size, the least any
// segmentation at that size costs.
void BM_BareLibyuvScale(benchmark::State& state) {
  const int32_t W = 256, H = state.range(0) == 1 ? 144 : 256;
  std::vector<uint8_t> full(size_t(cW) * cH * 4, 90), small(size_t(W) * size_t(H) * 4);
  for (auto _ : state) {
    libyuv::ARGBScale(full.data(), cW * 4, cW, cH, small.data(), W * 4, W, H, libyuv::kFilterBilinear);
    benchmark::DoNotOptimize(small.data());
  }
}
BENCHMARK(BM_BareLibyuvScale)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The blur path of one 1280 x 720 frame: over this library (Arg 1) or
// over the fake one (Arg 0).
void BM_BlurPath(benchmark::State& state) {
  TSelfieSegmentationLibrary library(state.range(0) == 1 ? VEXLO_BENCH_OPENCV_SEGMENTATION
                                                         : VEXLO_BENCH_SEGMENTATION_LIBRARY);
  TMediapipe engine(TMediaPipeConfig::Create(), &library);
  if (!engine.BlurringFilterIsReady()) {
    state.SkipWithError("no segmentation library");
    return;
  }
  engine.SetSize(cW, cH);
  std::vector<std::vector<uint8_t>> frames;
  for (const auto& rgb : ClipFrames(cW, cH)) {
    std::vector<uint8_t> argb(size_t(cW) * cH * 4), i420(size_t(cW) * cH * 3 / 2);
    libyuv::RGB24ToARGB(rgb.data(), cW * 3, argb.data(), cW * 4, cW, cH);
    libyuv::ARGBToI420(argb.data(), cW * 4, i420.data(), cW, i420.data() + cW * cH, cW / 2,
                       i420.data() + cW * cH * 5 / 4, cW / 2, cW, cH);
    frames.push_back(std::move(i420));
  }
  std::vector<uint8_t> out(frames[0].size());
  size_t at = 0;
  for (auto _ : state) {
    const auto& f = frames[at++ % frames.size()];
    engine.Process(f.data(), out.data(), int32_t(f.size()), int32_t(out.size()), 0);
    benchmark::DoNotOptimize(out.data());
  }
  if (engine.NumberOfErrors() != 0) state.SkipWithError("failed frames");
}
BENCHMARK(BM_BlurPath)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace q3x::segmentation_bench
