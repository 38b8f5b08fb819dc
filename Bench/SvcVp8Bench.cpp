// The scalable VP8 encoder at 1280x720: one picture through the five
// layers of "MfSvcVp8Encoder" (asynchronous hand-off, bilinear scaling,
// VP8, encryption, publication to a second site of the loopback meeting
// that watches every layer) until every layer's frame has reached that
// site, beside five bare libvpx encodes of the same sizes at the same
// speed (VP8E_SET_CPUUSED -6, as the codec library sets it), bitrates and
// one codec worker each (as the layers' encoders have), fed by bare libyuv
// I420Scale, beside one bare 720p encode; and the layer
// scaling through the resizer filter beside bare libyuv I420Scale.
#include <benchmark/benchmark.h>
#include <libyuv/scale.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/SVCVP8Coder/Q3XSvcVp8EncoderMediaFilterImpl.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Vp8DirectEncoder.h"

namespace q3x::svc_vp8_bench {

// Both sides are even, so each chroma plane is exactly cW / 2 by cH / 2. ScaleInto relies on this
// in its source offsets and strides; an odd size would need the rounding that I420Bytes does.
constexpr int32_t cW = 1280, cH = 720;
// Kbps reaches only the bare encoders. The filter in TSvcSites is created from an empty property
// bag and is never given these numbers.
struct TSize {
  int32_t W, H, Kbps;
};
// The layers of a 720p input with their bitrates.
constexpr TSize cLayers[] = {
    {1280, 720, 1152}, {640, 360, 450}, {320, 180, 120}, {160, 90, 47}, {80, 45, 15}};

// One full-size luma plane plus two chroma planes halved in each direction, rounded up. For 80x45
// this is 3600 + 2 * 40 * 23 = 5440 bytes; rounding 45 / 2 down would lose the last chroma row.
size_t I420Bytes(int32_t W, int32_t H) { return size_t(W) * H + 2 * size_t((W + 1) / 2) * ((H + 1) / 2); }

// A moving picture: frame AIndex of gradients and a sliding grid.
void Picture(std::vector<uint8_t>& AOut, int64_t AIndex) {
  AOut.resize(I420Bytes(cW, cH));
  // The pattern slides four pixels per frame. A grid cell is 160 pixels wide, so after 40 frames
  // the light and dark cells have changed places. The brightest value is 199 + 40 = 239, so the
  // sum fits a byte.
  const int32_t shift = int32_t(AIndex * 4);
  for (int32_t r = 0; r < cH; ++r)
    for (int32_t c = 0; c < cW; ++c)
      AOut[size_t(r) * cW + c] =
          uint8_t(((r + c + shift) / 8) % 200 + (((r / 90) + (c + shift) / 160) % 2 ? 40 : 0));
  // 128 is neutral chroma: the picture is grey and its detail and motion are in luma alone.
  std::fill(AOut.begin() + cW * cH, AOut.end(), uint8_t(128));
}

// Builds a property set from name and value pairs. With no argument the set is empty, as for the
// creation of the encoder filter.
Ptr<IQ3XProperties> Bag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues = {}) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

// Describes a picture format. The same three properties announce an input through ChangeMedia and
// give the resizer factory its output size.
Ptr<IQ3XProperties> I420(int32_t AW, int32_t AH) {
  return Bag({{"Format", int16_t(TQ3XColorFormat::I420)}, {"Width", AW}, {"Height", AH}});
}

// Two sites; the second one watches every layer of the first's encoder.
struct TSvcSites {
  // Builds the whole path before anything is timed: sites, key, encoder, one sink per layer, then
  // warm-up pictures. The outcome is left in ready, which the benchmark checks before its loop.
  TSvcSites() {
    s1 = &sites.Add(1);
    s2 = &sites.Add(2);
    // An early return leaves ready false and encoder null, so the benchmark reports an error and
    // sends nothing.
    if (!s2->FetchKeyOf(*s1)) return;
    encoder = s1->Engine->CreateRemoteFilter("MfSvcVp8Encoder", Bag(), mpHigh);
    // The concrete class is needed because the layer list is read from it. The pointer holds no
    // reference of its own; the encoder member keeps the filter alive.
    svc = dynamic_cast<TQ3XSvcVp8EncoderMediaFilter*>(As<IQ3XMediaStreamsReceiver>(encoder).get());
    // The input format is set before the layer list is read and before the first picture is sent.
    As<IQ3XMediaStreamsReceiver>(encoder)->ChangeMedia(0, I420(cW, cH), Make<TQ3XMediaSampleQueue>(nullptr));
    for (const auto& layer : svc->Layers()) {
      // The sinks are added in the order of Layers(), so sinks[i] counts the frames of layer i.
      sinks.push_back(Make<test::TMeetingSinkFilter>());
      s2->ConnectByName(layer->GetPublishedOutputName().str(),
                        IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(sinks.back())), 0);
    }
    // Until every layer's subscription holds (frames sent before it are
    // not delivered to it).
    ready = test::TMediaSites::PumpUntil([&] {
      // Every round sends a new picture, because one sent before a subscription held is not
      // delivered later. The pause keeps the feed near 30 pictures a second. The wait ends when
      // each sink has received at least one frame.
      Send();
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
      for (const auto& sink : sinks)
        if (sink->Received.load() == 0) return false;
      return true;
    });
    // One complete round trip before timing starts. It is not tried if the subscriptions did not
    // come up.
    ready = ready && SendAndWait();
  }
  // Sinks are released before the encoder, and sites, declared first, is destroyed after both, so
  // these references are dropped while the two sites still exist.
  ~TSvcSites() {
    sinks.clear();
    encoder = nullptr;
  }
  // Makes the next picture and passes it to input 0 without waiting for the result. The frame
  // number sets both the content and the times: picture 2 runs from 666666 to 999999, so each one
  // starts where the last ended.
  void Send() {
    Picture(picture, frames);
    Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(
        int32_t(picture.size()), frames * 333333, (frames + 1) * 333333, msfSyncPoint);
    // The sample gets its own copy of the bytes. Encoding goes on asynchronously after Receive,
    // while the picture buffer is overwritten by the next Send.
    std::copy(picture.begin(), picture.end(), s->Buffer());
    ++frames;
    As<IQ3XMediaStreamsReceiver>(encoder)->Receive(0, s);
  }
  // One picture in; true once every layer's frame has reached site 2.
  bool SendAndWait() {
    // The counts are taken before Send, so a frame that arrives at once is still seen as new. A
    // sink that stood at 5 must reach 6 or more, and the slowest layer decides when the wait ends.
    std::vector<int> before;
    for (const auto& sink : sinks) before.push_back(sink->Received.load());
    Send();
    return test::TMediaSites::PumpUntil([&] {
      for (size_t i = 0; i < sinks.size(); ++i)
        if (sinks[i]->Received.load() <= before[i]) return false;
      return true;
    });
  }
  test::TMediaSites sites;
  test::TMediaSite* s1 = nullptr;
  test::TMediaSite* s2 = nullptr;
  IQ3XMediaFilterPtr encoder;
  TQ3XSvcVp8EncoderMediaFilter* svc = nullptr;
  std::vector<Ptr<test::TMeetingSinkFilter>> sinks;
  std::vector<uint8_t> picture;
  // Never reset, so the times keep rising from the warm-up into the timed loop.
  int64_t frames = 0;
  bool ready = false;
};

void BM_SvcVp8FiltersFiveLayers720p(benchmark::State& state) {
  auto sites = std::make_unique<TSvcSites>();
  if (!sites->ready) {
    state.SkipWithError("the layers did not reach the second site");
    return;
  }
  for (auto _ : state)
    if (!sites->SendAndWait()) {
      state.SkipWithError("a frame did not reach the second site");
      break;
    }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// The work runs on several threads, so wall time is the measure, and CPU time is taken for the
// whole process instead of the calling thread alone. The two bare encoder benchmarks use the same
// 150 iterations and the same clocks.
BENCHMARK(BM_SvcVp8FiltersFiveLayers720p)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(150)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Scales one 720p picture to AW by AH. The source must have the layout Picture makes: U starts at
// byte 921600 and V at 1152000. The destination is resized here, so one vector can serve all
// layers in turn.
void ScaleInto(const std::vector<uint8_t>& ASource, std::vector<uint8_t>& ADest, int32_t AW, int32_t AH,
               libyuv::FilterMode AMode) {
  ADest.resize(I420Bytes(AW, AH));
  const uint8_t* u = ASource.data() + cW * cH;
  const uint8_t* v = u + cW * cH / 4;
  // Rounded up as in I420Bytes, so the planes fill the buffer exactly. For 80x45, U starts at
  // 3600, V at 3600 + 40 * 23 = 4520, and the end is 5440.
  const int32_t cw = (AW + 1) / 2;
  uint8_t* du = ADest.data() + AW * AH;
  uint8_t* dv = du + size_t(cw) * ((AH + 1) / 2);
  libyuv::I420Scale(ASource.data(), cW, u, cW / 2, v, cW / 2, cW, cH, ADest.data(), AW, du, cw, dv, cw, AW,
                    AH, AMode);
}

// The encoders are made once, outside the timed loop, and keep their state from picture to
// picture, so each sees one continuous stream as a layer's encoder would.
void BM_BareVp8FiveLayers720p(benchmark::State& state) {
  std::vector<std::unique_ptr<bench::TDirectEncoder>> encoders;
  for (const TSize& s : cLayers)
    encoders.push_back(std::make_unique<bench::TDirectEncoder>(s.W, s.H, s.Kbps, 1, true));
  std::vector<uint8_t> picture, scaled;
  int64_t frame = 0;
  for (auto _ : state) {
    // Made inside the timed loop because TSvcSites::Send does the same; both results then carry
    // the cost of drawing the picture.
    Picture(picture, frame);
    for (size_t i = 0; i < encoders.size(); ++i) {
      // Layer 0 has the input's size and is encoded unscaled. The other layers are scaled from the
      // full picture, not from the layer above.
      if (i == 0) {
        encoders[i]->Encode(picture.data(), frame * 33);
        continue;
      }
      ScaleInto(picture, scaled, cLayers[i].W, cLayers[i].H, libyuv::kFilterBilinear);
      encoders[i]->Encode(scaled.data(), frame * 33);
    }
    ++frame;
  }
}
BENCHMARK(BM_BareVp8FiveLayers720p)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(150)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_BareVp8Single720p(benchmark::State& state) {
  // The bitrate equals that of the top layer in cLayers, so this is the cost of the largest layer
  // without the other four.
  bench::TDirectEncoder encoder(cW, cH, 1152, 2, true);
  std::vector<uint8_t> picture;
  int64_t frame = 0;
  for (auto _ : state) {
    Picture(picture, frame);
    encoder.Encode(picture.data(), frame * 33);
    ++frame;
  }
}
BENCHMARK(BM_BareVp8Single720p)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(150)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// End of the chain for the scaling benchmark: it touches the buffer pointer so that the result
// counts as used, then drops the sample.
class TDropOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>& S) override { benchmark::DoNotOptimize(S->Buffer()); }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
};

// Argument: the layer index (1 to 4).
void BM_LayerScalingFilter(benchmark::State& state) {
  // The argument indexes cLayers directly. Index 0 is the input size, which needs no scaling, so
  // the registered range starts at 1.
  const TSize& size = cLayers[state.range(0)];
  auto factory = Make<TQ3XImageConverterResizerMediaFilterFactory>(
      MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>());
  Ptr<IQ3XProperties> p = I420(size.W, size.H);
  p->SetParam(RawByteString("FilterMode"), 1);
  p->SetParam(RawByteString("VertFlip"), false);
  IQ3XMediaFilterPtr resizer = factory->CreateFilter(p);
  // The output is attached before the input format is announced, so a receiver is in place for
  // whatever the filter passes on.
  As<IQ3XMediaStreamsSource>(resizer)->SetOutput(0, MakeAs<IQ3XStreamClient, TDropOutput>());
  As<IQ3XMediaStreamsReceiver>(resizer)->ChangeMedia(0, I420(cW, cH), Make<TQ3XMediaSampleQueue>(nullptr));
  std::vector<uint8_t> picture;
  Picture(picture, 0);
  // One sample is filled beforehand and sent in every iteration, which keeps drawing and copying
  // the picture out of the measured time.
  Ptr<IQ3XMediaSample> sample = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(picture.size()), 0, 1, 0);
  std::copy(picture.begin(), picture.end(), sample->Buffer());
  for (auto _ : state) As<IQ3XMediaStreamsReceiver>(resizer)->Receive(0, sample);
  state.SetLabel(std::to_string(size.W) + "x" + std::to_string(size.H));
}
BENCHMARK(BM_LayerScalingFilter)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

void BM_BareI420ScaleBilinear(benchmark::State& state) {
  const TSize& size = cLayers[state.range(0)];
  std::vector<uint8_t> picture, scaled;
  Picture(picture, 0);
  for (auto _ : state) {
    ScaleInto(picture, scaled, size.W, size.H, libyuv::kFilterBilinear);
    benchmark::DoNotOptimize(scaled.data());
  }
  state.SetLabel(std::to_string(size.W) + "x" + std::to_string(size.H));
}
BENCHMARK(BM_BareI420ScaleBilinear)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::svc_vp8_bench
