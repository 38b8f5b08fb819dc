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

#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceReceivePath.h"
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

}  // namespace qzt_voice_bench
