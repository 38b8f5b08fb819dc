// The conference ends per frame. The sender at 1280x720: one camera picture
// through the sender's graph (blur by-pass, crop, preview branch, the five
// layers of the scalable encoder with their encryption, publication to a
// second site that watches every layer) until every layer's frame has
// reached that site, beside five bare libvpx encodes of the layers at the
// same speed (VP8E_SET_CPUUSED -6) plus a bare AES-GCM of the bytes they
// make. The receiver at 640x360: one VP8 frame through the synchroniser,
// the decoder and the RGB converter as the receiver links them, beside a
// bare vpx_codec_decode plus libyuv I420ToARGB (the counter vs_bare is the
// share). And the relay's refusal of hostile descriptions: the heap's peak
// while 100 or 10000 descriptions naming another site arrive (the
// resident size under the sanitizers measures their quarantine, not the
// relay, so the flat memory is shown here).
#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XImageBlurringMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SVCVP8Coder/Q3XSvcVp8EncoderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoCapture/Q3XVideoCaptureMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceRelay/Q3XVideoConferenceRelayMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "PeakHeap.h"
#include "Security/MediaCrypto/Q3XCrypto.h"
#include "Vp8DirectEncoder.h"

namespace q3x::conference_bench {

using TClock = std::chrono::steady_clock;

Ptr<IQ3XProperties> Bag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues = {}) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

IQ3XMediaFilterPtr AsFilter(const Ptr<IQ3XMediaStreamsReceiver>& AReceiver) {
  return IQ3XMediaFilterPtr(AReceiver);
}

size_t I420Bytes(int32_t W, int32_t H) { return size_t(W) * H + 2 * size_t((W + 1) / 2) * ((H + 1) / 2); }

// A moving picture: frame AIndex of gradients and a sliding grid.
void Picture(std::vector<uint8_t>& AOut, int32_t W, int32_t H, int64_t AIndex) {
  AOut.resize(I420Bytes(W, H));
  const int32_t shift = int32_t(AIndex * 4);
  for (int32_t r = 0; r < H; ++r)
    for (int32_t c = 0; c < W; ++c)
      AOut[size_t(r) * W + c] =
          uint8_t(((r + c + shift) / 8) % 200 + (((r / 90) + (c + shift) / 160) % 2 ? 40 : 0));
  std::fill(AOut.begin() + ptrdiff_t(W) * H, AOut.end(), uint8_t(128));
}

// Keeps the last description and sample of its input, and counts samples.
class TKeepLast : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TKeepLast() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TKeepLast() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& ASample) override {
    {
      std::lock_guard g(FLock);
      FLast = ASample;
    }
    ++Count;
    WakeMainThread();
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  Ptr<IQ3XMediaSample> Last() {
    std::lock_guard g(FLock);
    return FLast;
  }
  std::atomic<int> Count{0};

 private:
  Ptr<IQ3XStreamClient> FInput;
  std::mutex FLock;
  Ptr<IQ3XMediaSample> FLast;
};

constexpr int32_t cW = 1280, cH = 720;
struct TSize {
  int32_t W, H, Kbps;
};
// The layers of a 720p input with their bitrates.
constexpr TSize cLayers[] = {
    {1280, 720, 1152}, {640, 360, 450}, {320, 180, 120}, {160, 90, 47}, {80, 45, 15}};

// Site 1's conference sender on the synthetic camera; its capture is cut
// off the graph once a picture has been taken from it, and the bench hands
// that picture to the first filter itself. Site 2 watches every layer.
struct TSenderSites {
  TSenderSites() {
    if (!getenv("DISPLAY") || !ui::test::StartApp()) {
      Error = "no display for the preview renderer";
      return;
    }
    InitializeVideoRendererUnit();
    Dir = std::filesystem::temp_directory_path() / ("vexlo-conference-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    std::ofstream(Dir / "cameras.txt") << "camera synth0 Synthetic Camera\ncap 1280x720@30\n";
    setenv("VEXLO_CAMERA_LIST", (Dir / "cameras.txt").c_str(), 1);
    S1 = &Sites.Add(1);
    S2 = &Sites.Add(2);
    if (!S2->FetchKeyOf(*S1)) {
      Error = "no key";
      return;
    }
    Filter = S1->Engine->CreateRemoteFilter("MfVideoConfSender", Bag(), mpHigh);
    Sender = dynamic_cast<TQ3XVideoConferenceSenderMediaFilter*>(As<IQ3XMediaStreamsSource>(Filter).get());
    Sender->SelectSettings(false, true, "synth0", cW, cH, 30, "", INT32_MAX, vcuWebConf, nullptr);
    Sender->Start();
    const IQ3XMediaFilterPtr capture = Sender->GetVideoCapture();
    const IQ3XMediaFilterPtr blur = Sender->GetBlurringFilter();
    First = As<IQ3XImageBlurringMediaFilter>(blur)->GetBlurBeforeCrop() ? blur : Sender->ImageCropper();
    auto grab = Make<TKeepLast>();
    S1->Engine->Connect(capture, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(grab)), 0);
    if (!test::TMediaSites::PumpUntil([&] { return grab->Count.load() > 0; })) {
      Error = "the camera sent nothing";
      return;
    }
    S1->Engine->Disconnect(capture, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(grab)), 0);
    S1->Engine->Disconnect(capture, 0, First, 0);
    As<IQ3XVideoCaptureMediaFilter>(capture)->Stop();
    Taken = grab->Last();
    auto* svc = dynamic_cast<TQ3XSvcVp8EncoderMediaFilter*>(
        As<IQ3XMediaStreamsReceiver>(Sender->SvcVp8Coder()).get());
    for (const auto& layer : svc->Layers()) {
      Sinks.push_back(Make<test::TMeetingSinkFilter>());
      S2->ConnectByName(layer->GetPublishedOutputName().str(),
                        AsFilter(Ptr<IQ3XMediaStreamsReceiver>(Sinks.back())), 0);
    }
    // Until every layer's subscription holds.
    const bool subscribed = test::TMediaSites::PumpUntil([&] {
      Send();
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
      for (const auto& sink : Sinks)
        if (sink->Received.load() == 0) return false;
      return true;
    });
    if (!subscribed || !SendAndWait()) Error = "the layers did not reach the second site";
  }
  ~TSenderSites() {
    Sinks.clear();
    if (Sender) Sender->Stop(true);
    std::error_code ec;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
  }
  void Send() {
    Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(Taken->Length(), Frames * 333333,
                                                                        (Frames + 1) * 333333, msfSyncPoint);
    std::copy(Taken->Buffer(), Taken->Buffer() + Taken->Length(), s->Buffer());
    ++Frames;
    As<IQ3XMediaStreamsReceiver>(First)->Receive(0, s);
  }
  bool SendAndWait() {
    std::vector<int> before;
    for (const auto& sink : Sinks) before.push_back(sink->Received.load());
    Send();
    return test::TMediaSites::PumpUntil([&] {
      for (size_t i = 0; i < Sinks.size(); ++i)
        if (Sinks[i]->Received.load() <= before[i]) return false;
      return true;
    });
  }
  std::string Error;
  std::filesystem::path Dir;
  test::TMediaSites Sites;
  test::TMediaSite* S1 = nullptr;
  test::TMediaSite* S2 = nullptr;
  IQ3XMediaFilterPtr Filter, First;
  TQ3XVideoConferenceSenderMediaFilter* Sender = nullptr;
  Ptr<IQ3XMediaSample> Taken;
  std::vector<Ptr<test::TMeetingSinkFilter>> Sinks;
  int64_t Frames = 0;
};

Ptr<IQ3XCrypto> KeyedCipher() {
  auto c = MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>());
  c->Init(TQ3XSecureString(std::string(32, 'k')));
  return c;
}

void ScaleInto(const std::vector<uint8_t>& ASource, std::vector<uint8_t>& ADest, int32_t AW, int32_t AH) {
  ADest.resize(I420Bytes(AW, AH));
  const uint8_t* u = ASource.data() + cW * cH;
  const uint8_t* v = u + cW * cH / 4;
  const int32_t cw = (AW + 1) / 2;
  uint8_t* du = ADest.data() + ptrdiff_t(AW) * AH;
  uint8_t* dv = du + ptrdiff_t(cw) * ((AH + 1) / 2);
  libyuv::I420Scale(ASource.data(), cW, u, cW / 2, v, cW / 2, cW, cH, ADest.data(), AW, du, cw, dv, cw, AW,
                    AH, libyuv::kFilterBilinear);
}

// The bare five layers of one picture and the AES-GCM of their frames (one
// codec worker each, as the layers' encoders have).
struct TBareSender {
  TBareSender() {
    for (const TSize& s : cLayers)
      Encoders.push_back(std::make_unique<bench::TDirectEncoder>(s.W, s.H, s.Kbps, 1, true));
  }
  void Frame(int64_t AIndex) {
    Picture(Source, cW, cH, AIndex);
    for (size_t i = 0; i < Encoders.size(); ++i) {
      const std::vector<uint8_t>* frame = nullptr;
      if (i == 0) {
        frame = &Encoders[i]->EncodeKept(Source.data(), AIndex * 33);
      } else {
        ScaleInto(Source, Scaled, cLayers[i].W, cLayers[i].H);
        frame = &Encoders[i]->EncodeKept(Scaled.data(), AIndex * 33);
      }
      Sealed.resize(frame->size() + 24);  // the nonce and the tag
      if (!frame->empty())
        Cipher->Encrypt(frame->data(), uint32_t(frame->size()), Sealed.data(), uint32_t(Sealed.size()));
      benchmark::DoNotOptimize(Sealed.data());
    }
  }
  std::vector<std::unique_ptr<bench::TDirectEncoder>> Encoders;
  Ptr<IQ3XCrypto> Cipher = KeyedCipher();
  std::vector<uint8_t> Source, Scaled, Sealed;
};

// Runs the frames of the bench through AFrame (false ends it with
// AError), then as many through the bare reference ABare, and sets the
// counter vs_bare to the share of the two times.
template <class F, class B>
void AgainstBare(benchmark::State& state, const char* AError, F AFrame, B ABare) {
  int64_t frame = 0;
  const auto start = TClock::now();
  for (auto _ : state)
    if (!AFrame(frame++)) {
      state.SkipWithError(AError);
      return;
    }
  const double ns = std::chrono::duration<double, std::nano>(TClock::now() - start).count();
  const auto bareStart = TClock::now();
  for (int64_t i = 0; i < frame; ++i) ABare(i);
  const double bareNs = std::chrono::duration<double, std::nano>(TClock::now() - bareStart).count();
  state.counters["vs_bare"] = ns / bareNs;
}

void BM_ConferenceSenderFrame720p(benchmark::State& state) {
  auto sites = std::make_unique<TSenderSites>();
  if (!sites->Error.empty()) {
    state.SkipWithError(sites->Error.c_str());
    return;
  }
  TBareSender bare;
  AgainstBare(
      state, "a frame did not reach the second site", [&](int64_t) { return sites->SendAndWait(); },
      [&](int64_t AIndex) { bare.Frame(AIndex); });
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConferenceSenderFrame720p)->Unit(benchmark::kMillisecond)->Iterations(150)->UseRealTime();

void BM_BareVp8FiveLayersAndGcm720p(benchmark::State& state) {
  TBareSender bare;
  int64_t frame = 0;
  for (auto _ : state) bare.Frame(frame++);
}
BENCHMARK(BM_BareVp8FiveLayersAndGcm720p)->Unit(benchmark::kMillisecond)->Iterations(150)->UseRealTime();

constexpr int32_t cRW = 640, cRH = 360;

// 90 frames of 640x360, the first a key frame.
std::vector<std::vector<uint8_t>> ReceiverFrames() {
  bench::TDirectEncoder encoder(cRW, cRH, 450, 2, true);
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> picture;
  for (int64_t i = 0; i < 90; ++i) {
    Picture(picture, cRW, cRH, i);
    frames.push_back(encoder.EncodeKept(picture.data(), i * 33, i == 0));
  }
  return frames;
}

// The receiver's decode, sync and convert: the synchroniser (no audio
// report: each frame goes on at once), the decoder and the converter to
// the platform's RGB, linked as the receiver links them, on one engine.
struct TReceiverChain {
  TReceiverChain() {
    Site = &Sites.Add(1);
    const Ptr<IQ3XMediaGraphEngine>& engine = Site->Engine;
    Sync = engine->CreateRemoteFilter("MfVideoAudioSync", Bag(), mpNormal);
    Decoder = engine->CreateFilter("MfVP8Decoder", Bag());
    Converter = engine->CreateFilter("MfConverterResizer", Bag({{"Format", int32_t(PlatformRGBColorFormat())},
                                                                {"Width", cRW},
                                                                {"Height", cRH},
                                                                {"FilterMode", 1},
                                                                {"VertFlip", true}}));
    if (const auto converter = Query<IQ3XImageConverterResizerMediaFilter>(Converter))
      converter->SetResizeEnabled(false);
    MediaFilterConnectorStart(engine).Connect(Sync).To(Decoder).To(Converter).To(
        AsFilter(Ptr<IQ3XMediaStreamsReceiver>(Out)));
    As<IQ3XMediaStreamsReceiver>(Sync)->ChangeMedia(
        0, Bag({{"Format", "VP8"}, {"Width", cRW}, {"Height", cRH}}), Make<TQ3XMediaSampleQueue>(nullptr));
    for (const auto& f : ReceiverFrames()) {
      Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(f.size()), 0, 1, 0);
      std::copy(f.begin(), f.end(), s->Buffer());
      Samples.push_back(s);
    }
  }
  ~TReceiverChain() {
    for (const IQ3XMediaFilterPtr& f : {Sync, Decoder, Converter}) FinalizeIntf(f);
  }
  // One frame in; true once its picture came out of the converter.
  bool Frame(int64_t AIndex) {
    const int before = Out->Count.load();
    const Ptr<IQ3XMediaSample>& f = Samples[size_t(AIndex) % Samples.size()];
    Ptr<IQ3XMediaSample> s =
        TQ3XMediaSampleFactory().CreateMediaSample(f->Length(), AIndex * 333333, (AIndex + 1) * 333333,
                                                   AIndex % int64_t(Samples.size()) == 0 ? msfSyncPoint : 0);
    std::copy(f->Buffer(), f->Buffer() + f->Length(), s->Buffer());
    As<IQ3XMediaStreamsReceiver>(Sync)->Receive(0, s);
    return Out->Count.load() > before ||
           test::TMediaSites::PumpUntil([&] { return Out->Count.load() > before; }, 5000);
  }
  test::TMediaSites Sites;
  test::TMediaSite* Site = nullptr;
  IQ3XMediaFilterPtr Sync, Decoder, Converter;
  Ptr<TKeepLast> Out = Make<TKeepLast>();
  std::vector<Ptr<IQ3XMediaSample>> Samples;
};

// The bare decode of the same frames and the conversion to ARGB, upside
// down as the converter writes it.
struct TBareReceiver {
  TBareReceiver() {
    vpx_codec_dec_cfg_t cfg{};
    cfg.threads = 1;
    vpx_codec_dec_init(&Codec, vpx_codec_vp8_dx(), &cfg, 0);
  }
  ~TBareReceiver() { vpx_codec_destroy(&Codec); }
  void Frame(int64_t AIndex) {
    const std::vector<uint8_t>& f = Frames[size_t(AIndex) % Frames.size()];
    vpx_codec_decode(&Codec, f.data(), unsigned(f.size()), nullptr, 0);
    vpx_codec_iter_t iter = nullptr;
    if (vpx_image_t* img = vpx_codec_get_frame(&Codec, &iter))
      libyuv::I420ToARGB(img->planes[0], img->stride[0], img->planes[1], img->stride[1], img->planes[2],
                         img->stride[2], Argb.data(), cRW * 4, cRW, -cRH);
    benchmark::DoNotOptimize(Argb.data());
  }
  vpx_codec_ctx_t Codec{};
  std::vector<std::vector<uint8_t>> Frames = ReceiverFrames();
  std::vector<uint8_t> Argb = std::vector<uint8_t>(size_t(cRW) * cRH * 4);
};

void BM_ConferenceReceiverFrame360p(benchmark::State& state) {
  TReceiverChain chain;
  TBareReceiver bare;
  AgainstBare(
      state, "a frame did not come out of the converter", [&](int64_t AIndex) { return chain.Frame(AIndex); },
      [&](int64_t AIndex) { bare.Frame(AIndex); });
}
BENCHMARK(BM_ConferenceReceiverFrame360p)->Unit(benchmark::kMicrosecond)->Iterations(900)->UseRealTime();

void BM_BareVp8DecodeAndArgb360p(benchmark::State& state) {
  TBareReceiver bare;
  int64_t frame = 0;
  for (auto _ : state) bare.Frame(frame++);
}
BENCHMARK(BM_BareVp8DecodeAndArgb360p)->Unit(benchmark::kMicrosecond)->Iterations(900)->UseRealTime();

// Argument: the number of descriptions naming site 3 sent to a relay of
// site 1.
void BM_RelayRefusesHostileDescriptions(benchmark::State& state) {
  test::TMediaSites sites;
  test::TMediaSite& site = sites.Add(2);
  const IQ3XMediaFilterPtr relay = site.Engine->CreateFilter("MfVideoConfRelay", Bag({{"SiteID", 1}}));
  const std::string name = "SvcVp8Coder_" + std::to_string(int64_t(TQ3XCommAddress::Make(3, 200)));
  size_t peak = 0;
  for (auto _ : state)
    peak = bench::PeakHeapBytes([&] {
      for (int64_t i = 0; i < state.range(0); ++i)
        benchmark::DoNotOptimize(As<IQ3XMediaStreamsReceiver>(relay)->ChangeMedia(
            0, Bag({{"Format", "VidConfSVC"}, {"VideoEnabled", true}, {"outputVideo", name}}),
            Make<TQ3XMediaSampleQueue>(nullptr)));
    });
  state.counters["peak_heap_bytes"] = double(peak);
}
BENCHMARK(BM_RelayRefusesHostileDescriptions)
    ->Arg(100)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace q3x::conference_bench
