// The camera path at 1280 x 720: the camera filter from the library's
// callback to the sample on its output, beside a bare copy of the three
// planes into one buffer; and the camera library's YUYV-to-I420 step of a
// captured buffer, beside a bare libyuv YUY2ToI420; and one frame of the
// splash screen's turning logo (200 x 200), beside a bare cairo
// rotate-and-paint of the same surface.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <libyuv/convert.h>
#include <linux/videodev2.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/AnimatedLogo/Q3XAnimatedLogoMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoCapture/Impl/Q3XVideoCaptureMediaFilterImpl.h"
#include "Packages/MediaGraph/QztVideoCapture/QztV4L2Camera.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x::camera_bench {

constexpr int32_t cW = 1280, cH = 720;
constexpr size_t cY = size_t(cW) * cH, cC = size_t(cW / 2) * (cH / 2);

// A camera that only keeps the callback it is given.
class THeldCamera : public TInterfacedObject, public IQztVideoCapture {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQztVideoCapture)
  int32_t StartCapture(const char*, int32_t, int32_t, int32_t, TQztVideoCaptureCallback cb,
                       void* data) override {
    Callback = cb;
    Data = data;
    return 0;
  }
  void StopCapture() override {}
  int32_t GetDeviceName(int32_t, char*, int32_t, char*, int32_t, char*, int32_t) override { return -1; }
  int32_t NumberOfDevices() override { return 0; }
  int32_t GetBestMatchedCapability(const char*, int32_t, int32_t, int32_t, int32_t& w, int32_t& h, int32_t& r,
                                   uint8_t& i) override {
    w = cW;
    h = cH;
    r = 30;
    i = 0;
    return 0;
  }
  int32_t DisplayCaptureSettingsDialogBox(const char*, const char*, void*, int32_t, int32_t) override {
    return -1;
  }
  void SetLogLevel(uint8_t) override {}
  TQztVideoCaptureCallback Callback = nullptr;
  void* Data = nullptr;
};

// A camera list with one camera of an ordinary name.
class TOneCamera : public TInterfacedObject, public IQ3XVideoDeviceEnumerator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoDeviceEnumerator)
  IQ3XDictionaryPtr<std::string, std::string> GetVideoInputDeviceNames() override {
    auto map = NewUStrUStrMap(true);
    map->Add("cam", "Bench Camera");
    return map;
  }
  bool HasInputDeviceID() override { return true; }
};

// Takes the samples and keeps none.
class TDropSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TDropSink() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& S) override { benchmark::DoNotOptimize(S->Buffer()); }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }

 private:
  Ptr<IQ3XStreamClient> FInput;
};

void BM_CameraFilterCallbackToSample(benchmark::State& AState) {
  auto camera = Make<THeldCamera>();
  auto sink = Make<TDropSink>();
  auto f =
      Make<TQ3XVideoCaptureMediaFilter>(cW, cH, Ptr<IQztVideoCapture>(camera),
                                        Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
                                        Ptr<IQ3XVideoDeviceEnumerator>(Make<TOneCamera>()));
  f->SetOutput(0, sink->GetInput(0));
  int32_t w, h, r;
  bool i;
  f->SelectSettings("cam", cW, cH, 30, w, h, r, i);
  f->Start();
  std::vector<uint8_t> planes(cY + 2 * cC, 90);
  int64_t t = 0;
  for (auto _ : AState)
    camera->Callback(cW, cH, planes.data(), planes.data() + cY, planes.data() + cY + cC, int32_t(cY),
                     int32_t(cC), int32_t(cC), t += 33, camera->Data);
  f->Stop();
  AState.SetBytesProcessed(int64_t(AState.iterations()) * int64_t(planes.size()));
}
BENCHMARK(BM_CameraFilterCallbackToSample);

void BM_BareThreePlaneCopy(benchmark::State& AState) {
  std::vector<uint8_t> planes(cY + 2 * cC, 90);
  for (auto _ : AState) {
    std::vector<uint8_t> out(planes.size());
    std::memcpy(out.data(), planes.data(), cY);
    std::memcpy(out.data() + cY, planes.data() + cY, cC);
    std::memcpy(out.data() + cY + cC, planes.data() + cY + cC, cC);
    benchmark::DoNotOptimize(out.data());
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * int64_t(planes.size()));
}
BENCHMARK(BM_BareThreePlaneCopy);

void BM_BackendYuyvToI420(benchmark::State& AState) {
  std::vector<uint8_t> yuyv(size_t(cW) * 2 * cH, 128);
  std::vector<uint8_t> i420(cY + 2 * cC);
  for (auto _ : AState)
    benchmark::DoNotOptimize(
        qzt_camera::ConvertToI420(V4L2_PIX_FMT_YUYV, yuyv.data(), yuyv.size(), cW * 2, cW, cH, i420.data()));
  AState.SetBytesProcessed(int64_t(AState.iterations()) * int64_t(yuyv.size()));
}
BENCHMARK(BM_BackendYuyvToI420);

void BM_BareYUY2ToI420(benchmark::State& AState) {
  std::vector<uint8_t> yuyv(size_t(cW) * 2 * cH, 128);
  std::vector<uint8_t> i420(cY + 2 * cC);
  for (auto _ : AState)
    benchmark::DoNotOptimize(libyuv::YUY2ToI420(yuyv.data(), cW * 2, i420.data(), cW, i420.data() + cY,
                                                cW / 2, i420.data() + cY + cC, cW / 2, cW, cH));
  AState.SetBytesProcessed(int64_t(AState.iterations()) * int64_t(yuyv.size()));
}
BENCHMARK(BM_BareYUY2ToI420);

// A 128 x 128 logo written once for the logo benchmarks.
const std::string& BenchLogoFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/vexlo-bench-logo-" + std::to_string(getpid()) + ".png";
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 128);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, 0.8);
    cairo_arc(cr, 64, 64, 60, 0, 6.283);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, p.c_str());
    cairo_surface_destroy(s);
    return p;
  }();
  return path;
}

void BM_AnimatedLogoFrame(benchmark::State& AState) {
  auto bag = Make<TQ3XProperties>();
  bag->SetParam(RawByteString("Format"), 1);
  bag->SetParam(RawByteString("Width"), 200);
  bag->SetParam(RawByteString("Height"), 200);
  bag->SetParam(RawByteString("FileName"), BenchLogoFile());
  TQ3XAnimatedLogoMediaFilterSource source(Ptr<IQ3XProperties>(bag),
                                           MakeAs<IQ3XMediaSampleTimeStamper, TQ3XMediaSampleTimeStamper>(
                                               MakeAs<IQ3XChronometer, TQ3XChronometer>(), 16));
  for (auto _ : AState) benchmark::DoNotOptimize(source.GenerateSample(0));
}
BENCHMARK(BM_AnimatedLogoFrame);

void BM_BareCairoRotatePaint(benchmark::State& AState) {
  cairo_surface_t* logo = cairo_image_surface_create_from_png(BenchLogoFile().c_str());
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
  int angle = 0;
  for (auto _ : AState) {
    angle = (angle + 2) % 360;
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, 100, 100);
    cairo_rotate(cr, -angle * 3.14159265358979 / 180.0);
    cairo_translate(cr, -100, -100);
    cairo_scale(cr, 200.0 / 128, 200.0 / 128);
    cairo_set_source_surface(cr, logo, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
  }
  cairo_surface_destroy(target);
  cairo_surface_destroy(logo);
}
BENCHMARK(BM_BareCairoRotatePaint);

}  // namespace q3x::camera_bench
