// The voice engine's send path per 20 ms frame (audio processing, Opus,
// RTP), with every processing stage on and with all three off, beside a
// bare opus_encode at the same settings (48 kHz mono, voice, in-band FEC);
// its receive path per 20 ms packet with 1 and 8 channels beside a bare
// opus_decode; and the mouth-to-ear delay of the real library on loopback.
// Counter: ratio_to_opus (time per frame over the bare encoder's).
#include <benchmark/benchmark.h>
#include <opus.h>
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Packages/MediaGraph/Q3XVoiceEngine.h"
#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceReceivePath.h"
#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceSendPath.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTestPulseAudio.h"

namespace qzt_voice_bench {

using namespace qzt_voice;

// One second of a voice-like signal: two tones with noise.
std::vector<int16_t> Signal() {
  std::vector<int16_t> s(cRate);
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 600);
  for (int i = 0; i < cRate; ++i)
    s[size_t(i)] = int16_t(6000 * std::sin(2 * M_PI * 220 * i / cRate) +
                           3000 * std::sin(2 * M_PI * 910 * i / cRate) + noise(rng));
  return s;
}

double GBareNsPerFrame = 0;

void BM_BareOpusEncode(benchmark::State& AState) {
  const std::vector<int16_t> s = Signal();
  int err = 0;
  OpusEncoder* enc = opus_encoder_create(cRate, 1, OPUS_APPLICATION_VOIP, &err);
  opus_encoder_ctl(enc, OPUS_SET_INBAND_FEC(1));
  opus_encoder_ctl(enc, OPUS_SET_PACKET_LOSS_PERC(10));
  opus_encoder_ctl(enc, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
  uint8_t out[cMaxOpusPacket];
  size_t at = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : AState) {
    benchmark::DoNotOptimize(opus_encode(enc, s.data() + at, cFrame20ms, out, cMaxOpusPacket));
    at = (at + cFrame20ms) % (s.size() - cFrame20ms);
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  GBareNsPerFrame = ns / double(AState.iterations());
  opus_encoder_destroy(enc);
}
BENCHMARK(BM_BareOpusEncode);

void SendPath(benchmark::State& AState, bool AProcessing) {
  const std::vector<int16_t> s = Signal();
  TVoiceSendPath path(AProcessing, AProcessing, AProcessing);
  TRtpPacket packet{};
  size_t at = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : AState) {
    path.PushFrame(s.data() + at, packet);
    benchmark::DoNotOptimize(path.PushFrame(s.data() + at + cFrame10ms, packet));
    at = (at + cFrame20ms) % (s.size() - cFrame20ms);
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  if (GBareNsPerFrame > 0)
    AState.counters["ratio_to_opus"] = ns / double(AState.iterations()) / GBareNsPerFrame;
}

void BM_SendPathAllStages(benchmark::State& AState) { SendPath(AState, true); }
void BM_SendPathNoStages(benchmark::State& AState) { SendPath(AState, false); }
BENCHMARK(BM_SendPathAllStages);
BENCHMARK(BM_SendPathNoStages);

// The receive side: one 20 ms packet into every channel's jitter buffer,
// then 20 ms of mix (decoding each channel), beside one bare opus_decode.
std::vector<std::vector<uint8_t>> EncodedPackets() {
  const std::vector<int16_t> s = Signal();
  TVoiceSendPath path(false, false, false);
  std::vector<std::vector<uint8_t>> packets;
  TRtpPacket packet{};
  for (size_t at = 0; at + cFrame10ms <= s.size(); at += cFrame10ms)
    if (path.PushFrame(s.data() + at, packet)) packets.emplace_back(packet.Data, packet.Data + packet.Length);
  return packets;
}

double GBareDecodeNs = 0;

void BM_BareOpusDecode(benchmark::State& AState) {
  const auto packets = EncodedPackets();
  int err = 0;
  OpusDecoder* dec = opus_decoder_create(cRate, 1, &err);
  std::vector<int16_t> pcm(cFrame20ms);
  size_t i = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : AState) {
    const auto& p = packets[i++ % packets.size()];
    benchmark::DoNotOptimize(opus_decode(dec, p.data() + cRtpHeaderSize,
                                         opus_int32(p.size() - cRtpHeaderSize), pcm.data(), cFrame20ms, 0));
  }
  GBareDecodeNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                  double(AState.iterations());
  opus_decoder_destroy(dec);
}
BENCHMARK(BM_BareOpusDecode);

void BM_ReceivePath(benchmark::State& AState) {
  const auto packets = EncodedPackets();
  const int channels = int(AState.range(0));
  TVoiceReceivePath path;
  std::vector<int32_t> ids;
  for (int c = 0; c < channels; ++c) ids.push_back(path.AddChannel());
  std::vector<int16_t> frame(cFrame10ms);
  int64_t position = 0, now = 0;
  size_t i = 0;
  // The stream runs on through the packets of the signal, numbered on.
  auto feed = [&] {
    std::vector<uint8_t> p = packets[i % packets.size()];
    const uint16_t seq = uint16_t(i);
    const uint32_t ts = uint32_t(i * cFrame20ms);
    p[2] = uint8_t(seq >> 8);
    p[3] = uint8_t(seq);
    for (int k = 0; k < 4; ++k) p[size_t(4 + k)] = uint8_t(ts >> (24 - 8 * k));
    for (int32_t id : ids) path.Receive(id, true, p.data(), int32_t(p.size()), now);
    ++i;
    now += 20;
    for (int k = 0; k < 2; ++k) {
      path.Mix(frame.data(), position);
      position += cFrame10ms;
    }
  };
  for (int k = 0; k < 5; ++k) feed();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : AState) feed();
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                    double(AState.iterations());
  if (GBareDecodeNs > 0) AState.counters["ratio_to_decode_per_channel"] = ns / channels / GBareDecodeNs;
}
BENCHMARK(BM_ReceivePath)->Arg(1)->Arg(8);

// ---------------------------------------------------------------------------
// Mouth to ear on loopback, through the real library and the tests' sound
// server: a 440 Hz sine, switched on and off in a pseudo-random rhythm, is
// played into the null sink "vmouth", whose monitor a remapped source "vmic"
// offers the engine as its microphone; the engine's packets go straight into
// a receive channel of the same engine, which plays on "vtest". Both sinks'
// monitors are recorded on one context; each recorded sample is put on the
// monotonic clock through its stream's time, and the delay is the lag at
// which the two loudness envelopes (1 ms blocks) correlate best. The echo
// canceller and the other stages are off: the figure is the transport's.
// Counters: mouth_to_ear_ms, and correlation (the peak's, 0 to 1).
// ---------------------------------------------------------------------------

namespace {

int64_t NowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// One record stream's samples with the monotonic time of its first one.
struct TTrack {
  pa_stream* Stream = nullptr;
  std::vector<int16_t> Samples;
  // Sums of (now - stream time - index time) over the read callbacks.
  double OffsetSumUs = 0;
  int Offsets = 0;
  double StartUs() const { return Offsets ? OffsetSumUs / Offsets : 0; }
};

struct TLoopbackRig {
  pa_threaded_mainloop* Loop = nullptr;
  pa_context* Context = nullptr;
  pa_stream* Mouth = nullptr;
  TTrack MouthTrack, EarTrack;
  int64_t Played = 0;
  std::mt19937 Rhythm{5};
  int64_t SwitchAt = 0;
  bool On = false;

  static void Signal(void* AUser) { pa_threaded_mainloop_signal(static_cast<TLoopbackRig*>(AUser)->Loop, 0); }

  // The gated tone, 10 ms at a time, each spurt and pause 80 to 400 ms.
  static void OnWrite(pa_stream* AStream, size_t, void* AUser) {
    auto* rig = static_cast<TLoopbackRig*>(AUser);
    std::vector<int16_t> frame(cFrame10ms);
    while (pa_stream_writable_size(AStream) >= frame.size() * 2) {
      for (auto& s : frame) {
        if (rig->Played >= rig->SwitchAt) {
          rig->On = !rig->On;
          rig->SwitchAt = rig->Played + int64_t(80 + rig->Rhythm() % 320) * (cRate / 1000);
        }
        s = rig->On ? int16_t(9000 * std::sin(2 * M_PI * 440 * double(rig->Played) / cRate)) : 0;
        ++rig->Played;
      }
      pa_stream_write(AStream, frame.data(), frame.size() * 2, nullptr, 0, PA_SEEK_RELATIVE);
    }
  }

  static void OnRead(pa_stream* AStream, size_t, void* AUser) {
    auto* track = static_cast<TTrack*>(AUser);
    while (pa_stream_readable_size(AStream) > 0) {
      const void* data = nullptr;
      size_t bytes = 0;
      if (pa_stream_peek(AStream, &data, &bytes) < 0 || bytes == 0) return;
      const auto* p = static_cast<const int16_t*>(data);
      if (data)
        track->Samples.insert(track->Samples.end(), p, p + bytes / 2);
      else
        track->Samples.insert(track->Samples.end(), bytes / 2, 0);
      pa_stream_drop(AStream);
    }
    // The stream's time is that of the newest sample captured, read or not.
    pa_usec_t t = 0;
    if (pa_stream_get_time(AStream, &t) == 0 && track->Samples.size() > size_t(cRate) / 2) {
      track->OffsetSumUs += double(NowUs()) - double(t);
      ++track->Offsets;
    }
  }

  bool Open() {
    Loop = pa_threaded_mainloop_new();
    Context = pa_context_new(pa_threaded_mainloop_get_api(Loop), "mouth to ear");
    pa_context_set_state_callback(
        Context, [](pa_context*, void* u) { Signal(u); }, this);
    pa_threaded_mainloop_lock(Loop);
    pa_threaded_mainloop_start(Loop);
    pa_context_connect(Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    while (PA_CONTEXT_IS_GOOD(pa_context_get_state(Context)) &&
           pa_context_get_state(Context) != PA_CONTEXT_READY)
      pa_threaded_mainloop_wait(Loop);
    const bool ready = pa_context_get_state(Context) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(Loop);
    return ready;
  }

  pa_stream* Connect(const char* ADevice, TTrack* ATrack) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, cRate, 1};
    pa_threaded_mainloop_lock(Loop);
    pa_stream* s = pa_stream_new(Context, ADevice, &format, nullptr);
    pa_stream_set_state_callback(
        s, [](pa_stream*, void* u) { Signal(u); }, this);
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.tlength = uint32_t(20 * (cRate / 1000) * 2);
    attr.minreq = attr.fragsize = uint32_t(cFrame10ms * 2);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                         PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_DONT_MOVE);
    if (ATrack) {
      pa_stream_set_read_callback(s, &OnRead, ATrack);
      pa_stream_connect_record(s, ADevice, &attr, flags);
    } else {
      pa_stream_set_write_callback(s, &OnWrite, this);
      pa_stream_connect_playback(s, ADevice, &attr, flags, nullptr, nullptr);
    }
    while (PA_STREAM_IS_GOOD(pa_stream_get_state(s)) && pa_stream_get_state(s) != PA_STREAM_READY)
      pa_threaded_mainloop_wait(Loop);
    pa_threaded_mainloop_unlock(Loop);
    return s;
  }

  void Close() {
    if (!Loop) return;
    pa_threaded_mainloop_lock(Loop);
    for (pa_stream* s : {Mouth, MouthTrack.Stream, EarTrack.Stream})
      if (s) {
        pa_stream_disconnect(s);
        pa_stream_unref(s);
      }
    pa_context_disconnect(Context);
    pa_context_unref(Context);
    pa_threaded_mainloop_unlock(Loop);
    pa_threaded_mainloop_stop(Loop);
    pa_threaded_mainloop_free(Loop);
    Loop = nullptr;
  }
};

// Loudness per 1 ms from AFromUs on, ACount blocks.
std::vector<double> Envelope(const TTrack& ATrack, double AFromUs, int ACount) {
  std::vector<double> e(size_t(ACount), 0);
  const double first = (AFromUs - ATrack.StartUs()) * cRate / 1e6;
  for (int b = 0; b < ACount; ++b) {
    double sum = 0;
    for (int k = 0; k < cRate / 1000; ++k) {
      const int64_t i = int64_t(first) + int64_t(b) * (cRate / 1000) + k;
      if (i >= 0 && i < int64_t(ATrack.Samples.size())) sum += std::abs(double(ATrack.Samples[size_t(i)]));
    }
    e[size_t(b)] = sum;
  }
  return e;
}

struct TLoopbackEngine {
  q3x::Ptr<q3x::IQztVoiceEngine> Engine;
  int32_t Channel = -1;
  static void OnPacket(uint8_t ARtp, const void* AData, int32_t ALength, int64_t, uint8_t, uint8_t,
                       void* ASelf) {
    auto* self = static_cast<TLoopbackEngine*>(ASelf);
    self->Engine->ReceiveAudio(self->Channel, ARtp, AData, ALength);
  }
};

}  // namespace

void BM_MouthToEarOnLoopback(benchmark::State& AState) {
  if (!q3x::test::TestPulseAudio().Running()) {
    AState.SkipWithError("no sound server");
    return;
  }
  std::vector<std::string> modules;
  for (const char* m : {"module-null-sink sink_name=vmouth rate=48000 channels=1",
                        "module-remap-source master=vmouth.monitor source_name=vmic"}) {
    std::string id = q3x::test::RunCommand(std::string("pactl load-module ") + m);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    modules.push_back(id);
  }
  TLoopbackRig rig;
  TLoopbackEngine loop;
  double delayMs = 0, peak = 0;
  for (auto _ : AState) {
    if (!rig.Open()) {
      AState.SkipWithError("no context");
      break;
    }
    rig.MouthTrack.Stream = rig.Connect("vmouth.monitor", &rig.MouthTrack);
    rig.EarTrack.Stream = rig.Connect("vtest.monitor", &rig.EarTrack);
    rig.Mouth = rig.Connect("vmouth", nullptr);
    loop.Engine = q3x::CreateVoiceEngine(false, false, false);
    loop.Engine->SetPlayDevice("vtest");
    loop.Engine->SetRecordDevice("vmic");
    loop.Channel = loop.Engine->AddInputChannel();
    loop.Engine->SendAudio(&TLoopbackEngine::OnPacket, &loop);
    std::this_thread::sleep_for(std::chrono::seconds(8));
    loop.Engine->StopSending();
    loop.Engine->RemoveInputChannel(loop.Channel);
    loop.Engine = nullptr;
    pa_threaded_mainloop_lock(rig.Loop);
    const TTrack mouth = rig.MouthTrack, ear = rig.EarTrack;
    pa_threaded_mainloop_unlock(rig.Loop);
    rig.Close();
    // 4 s of the mouth from 2 s after the start, against the ear up to 1 s
    // later.
    const double from = mouth.StartUs() + 2e6;
    const std::vector<double> m = Envelope(mouth, from, 4000), e = Envelope(ear, from, 5000);
    auto norm = [](const double* a, int n) {
      double s = 0;
      for (int i = 0; i < n; ++i) s += a[i] * a[i];
      return std::sqrt(s);
    };
    const double mn = norm(m.data(), 4000);
    for (int lag = 0; lag < 1000; ++lag) {
      double dot = 0;
      for (int i = 0; i < 4000; ++i) dot += m[size_t(i)] * e[size_t(i + lag)];
      const double en = norm(e.data() + lag, 4000);
      const double c = mn > 0 && en > 0 ? dot / mn / en : 0;
      if (c > peak) {
        peak = c;
        delayMs = lag;
      }
    }
  }
  for (auto it = modules.rbegin(); it != modules.rend(); ++it)
    q3x::test::RunCommand("pactl unload-module " + *it);
  AState.counters["mouth_to_ear_ms"] = delayMs;
  AState.counters["correlation"] = peak;
}
BENCHMARK(BM_MouthToEarOnLoopback)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace qzt_voice_bench
