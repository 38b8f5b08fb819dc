// The VP8 filters beside libvpx called directly with the same settings:
//  - the encoder filter at 640x360 / 500 kbit/s and 1280x720 / 1500 kbit/s
//    (one codec thread, real-time deadline, constant bitrate) beside a loop
//    of vpx_codec_encode;
//  - the decoder filter at 1280x720 beside a loop of vpx_codec_decode and
//    the plane copy.
// Counters: fps, cpu_share (process CPU time over wall time, codec threads
// included) and ratio_to_libvpx (filter time per picture over the direct
// loop's).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Vp8DirectEncoder.h"

namespace q3x {
namespace vp8_filters_bench {

constexpr int cPictures = 32;

class TCollectingOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override {
    benchmark::DoNotOptimize(S->Buffer());
    if (Keep) Frames.emplace_back(S->Buffer(), S->Buffer() + S->Length());
  }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
  bool Keep = false;
  std::vector<std::vector<uint8_t>> Frames;
};

// Moving pictures, so the encoder has work on every one.
std::vector<std::vector<uint8_t>> Pictures(int W, int H) {
  std::vector<std::vector<uint8_t>> pictures;
  for (int t = 0; t < cPictures; ++t) {
    std::vector<uint8_t> p(I420ImageSize(uint32_t(W), uint32_t(H)), 128);
    for (int r = 0; r < H; ++r)
      for (int c = 0; c < W; ++c)
        p[size_t(r) * W + c] = uint8_t(128 + 60 * std::sin((c + 5 * t) / 19.0) * std::cos(r / 27.0));
    pictures.push_back(std::move(p));
  }
  return pictures;
}

Ptr<IQ3XProperties> Description(const TQ3XVariant& AFormat, int32_t W, int32_t H) {
  Ptr<IQ3XProperties> d = TQ3XPropertiesFactory().CreateProperties();
  d->SetParam(RawByteString("Format"), AFormat);
  d->SetParam(RawByteString("Width"), W);
  d->SetParam(RawByteString("Height"), H);
  return d;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Times APerPicture(i) over the benchmark's loop, then ADirect(i) as often.
void Run(benchmark::State& state, const std::function<void(int)>& AFilter,
         const std::function<void(int)>& ADirect) {
  const double cpu0 = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) AFilter(int(n++ % cPictures));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = ProcessCpuSeconds() - cpu0;
  const auto directStart = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < n; ++i) ADirect(int(i % cPictures));
  const double direct = std::chrono::duration<double>(std::chrono::steady_clock::now() - directStart).count();
  state.counters["fps"] = double(n) / wall;
  state.counters["cpu_share"] = cpu / wall;
  state.counters["ratio_to_libvpx"] = wall / direct;
}

using bench::TDirectEncoder;

void EncoderBench(benchmark::State& state, int W, int H, int AKbit) {
  SetVP8ProcessorCountFunc([] { return 2; });  // one codec thread, as the direct loop
  const auto pictures = Pictures(W, H);
  auto filter = Make<TQ3XVP8EncoderMediaFilter>(
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), NewQztVP8Encoder(), 0);
  filter->SetOutput(0, Make<TCollectingOutput>());
  filter->SetTargetBitrate(AKbit);
  filter->ChangeMedia(0, Description(int32_t(TQ3XColorFormat::I420), W, H), nullptr);
  std::vector<Ptr<IQ3XMediaSample>> samples;
  for (const auto& p : pictures) {
    auto s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(p.size()), 0, 333333, msfSyncPoint);
    std::memcpy(s->Buffer(), p.data(), p.size());
    samples.push_back(s);
  }
  int64_t time = 0, directPts = 0;
  TDirectEncoder direct(W, H, AKbit);
  Run(
      state,
      [&](int i) {
        // Times move on as a camera's would.
        auto s = TQ3XMediaSampleFactory().CreateMediaSample(samples[size_t(i)]->Length(), time, time + 333333,
                                                            msfSyncPoint);
        std::memcpy(s->Buffer(), samples[size_t(i)]->Buffer(), size_t(s->Length()));
        time += 333333;
        filter->Receive(0, s);
      },
      [&](int i) {
        direct.Encode(pictures[size_t(i)].data(), directPts);
        directPts += 33;
      });
  SetVP8ProcessorCountFunc(nullptr);
}

void BM_VP8Encoder640x360At500(benchmark::State& state) { EncoderBench(state, 640, 360, 500); }
BENCHMARK(BM_VP8Encoder640x360At500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VP8Encoder1280x720At1500(benchmark::State& state) { EncoderBench(state, 1280, 720, 1500); }
BENCHMARK(BM_VP8Encoder1280x720At1500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VP8Decoder1280x720(benchmark::State& state) {
  const int W = 1280, H = 720;
  // The frames: the encoder filter's output of the moving pictures.
  auto encoder = Make<TQ3XVP8EncoderMediaFilter>(
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), NewQztVP8Encoder(), 0);
  auto frames = Make<TCollectingOutput>();
  frames->Keep = true;
  encoder->SetOutput(0, frames);
  encoder->SetTargetBitrate(1500);
  encoder->ChangeMedia(0, Description(int32_t(TQ3XColorFormat::I420), W, H), nullptr);
  int64_t t = 0;
  for (const auto& p : Pictures(W, H)) {
    auto s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(p.size()), t, t + 333333, 0);
    std::memcpy(s->Buffer(), p.data(), p.size());
    encoder->Receive(0, s);
    t += 333333;
  }
  std::vector<Ptr<IQ3XMediaSample>> samples;
  for (const auto& f : frames->Frames) {
    auto s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(f.size()), 0, 1, 0);
    std::memcpy(s->Buffer(), f.data(), f.size());
    samples.push_back(s);
  }
  auto decoder = Make<TQ3XVP8DecoderMediaFilter>(
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), NewQztVP8Decoder());
  decoder->SetOutput(0, Make<TCollectingOutput>());
  decoder->ChangeMedia(0, Description("VP8", W, H), nullptr);
  vpx_codec_ctx_t direct{};
  vpx_codec_dec_cfg_t cfg{};
  cfg.threads = 1;
  vpx_codec_dec_init(&direct, vpx_codec_vp8_dx(), &cfg, 0);
  std::vector<uint8_t> out(I420ImageSize(W, H));
  const int count = int(samples.size());
  // Each pass starts at the key frame.
  Run(
      state, [&](int i) { decoder->Receive(0, samples[size_t(i % count)]); },
      [&](int i) {
        const auto& f = frames->Frames[size_t(i % count)];
        vpx_codec_decode(&direct, f.data(), unsigned(f.size()), nullptr, 0);
        vpx_codec_iter_t iter = nullptr;
        if (vpx_image_t* img = vpx_codec_get_frame(&direct, &iter)) {
          uint8_t* o = out.data();
          for (int p = 0; p < 3; ++p) {
            const int w = p ? W / 2 : W, h = p ? H / 2 : H;
            for (int r = 0; r < h; ++r, o += w)
              std::memcpy(o, img->planes[p] + r * img->stride[p], size_t(w));
          }
        }
        benchmark::ClobberMemory();
      });
  vpx_codec_destroy(&direct);
}
BENCHMARK(BM_VP8Decoder1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace vp8_filters_bench
}  // namespace q3x
