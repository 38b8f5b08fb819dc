// The voice engine's send path per 20 ms frame (audio processing, Opus,
// RTP), with every processing stage on and with all three off, beside a
// bare opus_encode at the same settings (48 kHz mono, voice, in-band FEC).
// Counter: ratio_to_opus (time per frame over the bare encoder's).
#include <benchmark/benchmark.h>
#include <opus.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceSendPath.h"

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

}  // namespace qzt_voice_bench
