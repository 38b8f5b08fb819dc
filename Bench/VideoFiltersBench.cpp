// The video filters beside the libyuv calls they make, made directly on
// buffers allocated once, and beside a memcpy of their output; each
// benchmark reports the two ratios as counters (ratio_to_libyuv,
// ratio_to_memcpy):
//  - the converter/resizer filter, 1280x720 RGB32 to 640x480 I420 and
//    1920x1080 I420 to 1280x720 I420;
//  - the cropper at 640x480 (4:3 to 16:9);
//  - the grey-scale filter at 1280x720.
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"

namespace q3x {
namespace video_filters_bench {

// The end of the chain: takes every picture and drops it.
class TNullOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override { benchmark::DoNotOptimize(S->Buffer()); }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
};

Ptr<IQ3XMediaSample> Picture(size_t ALength) {
  auto s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(ALength), 0, 1, 1);
  for (size_t i = 0; i < ALength; ++i) s->Buffer()[i] = uint8_t(i * 7 + i / 4096);
  return s;
}

Ptr<IQ3XProperties> Description(TQ3XColorFormat AFormat, int32_t AWidth, int32_t AHeight) {
  Ptr<IQ3XProperties> d = TQ3XPropertiesFactory().CreateProperties();
  d->SetParam(RawByteString("Format"), int32_t(AFormat));
  d->SetParam(RawByteString("Width"), AWidth);
  d->SetParam(RawByteString("Height"), AHeight);
  return d;
}

double NanosPerCall(const std::function<void()>& ACall, int AIterations) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < AIterations; ++i) ACall();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
         AIterations;
}

// Runs the filter's pictures in the timed loop, then times the direct calls
// and the memcpy the same number of times for the ratios.
void Run(benchmark::State& state, const Ptr<IQ3XMediaStreamsReceiver>& AFilter,
         const Ptr<IQ3XMediaSample>& AInput, const std::function<void()>& ADirect, size_t AOutputSize) {
  const auto start = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    AFilter->Receive(0, AInput);
    ++n;
  }
  const double filterNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(n);
  const int reps = int(std::max<int64_t>(n, 10));
  const double directNs = NanosPerCall(ADirect, reps);
  std::vector<uint8_t> from(AOutputSize, 1), to(AOutputSize);
  const double copyNs = NanosPerCall(
      [&] {
        std::memcpy(to.data(), from.data(), AOutputSize);
        benchmark::ClobberMemory();
      },
      reps);
  state.counters["ratio_to_libyuv"] = filterNs / directNs;
  state.counters["ratio_to_memcpy"] = filterNs / copyNs;
  state.SetBytesProcessed(state.iterations() * int64_t(AOutputSize));
}

Ptr<IQ3XMediaStreamsReceiver> Converter(TQ3XColorFormat AIn, int32_t AInW, int32_t AInH, int32_t AOutW,
                                        int32_t AOutH) {
  auto f = Make<TQ3XImageConverterResizerMediaFilter>(
      TQ3XColorFormat::I420, AOutW, AOutH, TQ3XImgFilterMode::Bilinear, false,
      Ptr<IQ3XImageConverterResizer>(
          Make<TQ3XImageConverterResizer>(Ptr<ILibYuvWrapper>(Make<TLibYuvWrapper>()))),
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()));
  f->SetOutput(0, Make<TNullOutput>());
  f->ChangeMedia(0, Description(AIn, AInW, AInH), nullptr);
  return f;
}

void BM_ConverterRGB32ToI420Letterbox(benchmark::State& state) {
  auto filter = Converter(TQ3XColorFormat::RGB32, 1280, 720, 640, 480);
  auto input = Picture(1280 * 720 * 4);
  std::vector<uint8_t> mid(I420ImageSize(1280, 720)), out(I420ImageSize(640, 480));
  auto direct = [&] {
    uint8_t* y = mid.data();
    libyuv::ConvertToI420(input->Buffer(), size_t(input->Length()), y, 1280, y + 1280 * 720, 640,
                          y + 1280 * 720 + 640 * 360, 640, 0, 0, 1280, 720, 1280, 720, libyuv::kRotate0,
                          libyuv::FOURCC_ARGB);
    uint8_t* oy = out.data();
    uint8_t* ou = oy + 640 * 480;
    uint8_t* ov = ou + 320 * 240;
    libyuv::I420Scale(y, 1280, y + 1280 * 720, 640, y + 1280 * 720 + 640 * 360, 640, 1280, 720, oy + 60 * 640,
                      640, ou + 30 * 320, 320, ov + 30 * 320, 320, 640, 360, libyuv::kFilterBilinear);
    libyuv::I420Rect(oy, 640, ou, 320, ov, 320, 0, 0, 640, 60, 16, 128, 128);
    libyuv::I420Rect(oy, 640, ou, 320, ov, 320, 0, 420, 640, 60, 16, 128, 128);
    benchmark::ClobberMemory();
  };
  Run(state, filter, input, direct, out.size());
}
BENCHMARK(BM_ConverterRGB32ToI420Letterbox)->Unit(benchmark::kMicrosecond);

void BM_ConverterI420Downscale(benchmark::State& state) {
  auto filter = Converter(TQ3XColorFormat::I420, 1920, 1080, 1280, 720);
  auto input = Picture(I420ImageSize(1920, 1080));
  std::vector<uint8_t> mid(I420ImageSize(1920, 1080)), out(I420ImageSize(1280, 720));
  auto direct = [&] {
    const uint8_t* s = input->Buffer();
    uint8_t* y = mid.data();
    libyuv::ConvertToI420(s, size_t(input->Length()), y, 1920, y + 1920 * 1080, 960,
                          y + 1920 * 1080 + 960 * 540, 960, 0, 0, 1920, 1080, 1920, 1080, libyuv::kRotate0,
                          libyuv::FOURCC_I420);
    uint8_t* oy = out.data();
    libyuv::I420Scale(y, 1920, y + 1920 * 1080, 960, y + 1920 * 1080 + 960 * 540, 960, 1920, 1080, oy, 1280,
                      oy + 1280 * 720, 640, oy + 1280 * 720 + 640 * 360, 640, 1280, 720,
                      libyuv::kFilterBilinear);
    benchmark::ClobberMemory();
  };
  Run(state, filter, input, direct, out.size());
}
BENCHMARK(BM_ConverterI420Downscale)->Unit(benchmark::kMicrosecond);

void BM_Cropper640x480(benchmark::State& state) {
  auto f = Make<TQ3XImageCropperMediaFilter>(
      Ptr<ILibYuvWrapper>(Make<TLibYuvWrapper>()),
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()));
  f->SetOutput(0, Make<TNullOutput>());
  f->SetAspectRatios(4.0f / 3, 16.0f / 9);
  auto input = Picture(I420ImageSize(640, 480));
  std::vector<uint8_t> out(I420ImageSize(640, 360));
  auto direct = [&] {
    uint8_t* y = out.data();
    libyuv::ConvertToI420(input->Buffer(), size_t(input->Length()), y, 640, y + 640 * 360, 320,
                          y + 640 * 360 + 320 * 180, 320, 0, 0, 640, 480, 640, 360, libyuv::kRotate0,
                          libyuv::FOURCC_I420);
    benchmark::ClobberMemory();
  };
  Run(state, f, input, direct, out.size());
}
BENCHMARK(BM_Cropper640x480)->Unit(benchmark::kMicrosecond);

void BM_Grey1280x720(benchmark::State& state) {
  auto f = Make<TQ3XImageToGrayMediaFilter>(
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<ILibYuvWrapper>(Make<TLibYuvWrapper>()), Ptr<IQ3XPropertiesFactory>(Make<TQ3XPropertiesFactory>()),
      TQ3XColorFormat::RGB32);
  f->SetOutput(0, Make<TNullOutput>());
  f->ChangeMedia(0, Description(TQ3XColorFormat::RGB32, 1280, 720), nullptr);
  auto input = Picture(1280 * 720 * 4);
  std::vector<uint8_t> out(1280 * 720 * 4);
  auto direct = [&] {
    libyuv::ARGBGrayTo(input->Buffer(), 1280 * 4, out.data(), 1280 * 4, 1280, 720);
    benchmark::ClobberMemory();
  };
  Run(state, f, input, direct, out.size());
}
BENCHMARK(BM_Grey1280x720)->Unit(benchmark::kMicrosecond);

}  // namespace video_filters_bench
}  // namespace q3x
