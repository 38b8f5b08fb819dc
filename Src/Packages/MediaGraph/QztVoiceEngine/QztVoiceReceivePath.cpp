#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceReceivePath.h"

#include <opus.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceSendPath.h"

namespace qzt_voice {

namespace {

constexpr int cMaxDecoded = cRate * 120 / 1000;  // the longest Opus packet
constexpr int cMinTargetMs = 40;
constexpr int cMaxTargetMs = 60;
// Concealed frames in a row with nothing buffered after which the channel
// waits to fill its buffer again.
constexpr int cUnderrunFrames = 5;
// Packets in a row, each following the one before, outside the window that
// make the channel start over on them: the sender began a new stream.
constexpr int cRestartRun = 8;
// Pulls in a row with too much buffered before one packet is skipped: slow
// while the excess is small (clock drift, a little jitter), fast once it is
// large, as after a delay spike whose packets then came all at once.
constexpr int cShrinkPulls = 25;
constexpr int cFastShrinkPulls = 2;
constexpr int cFastShrinkExcess = 5;
constexpr int cHistory = 256;

uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

bool ParseRtp(const uint8_t* AData, int32_t ALength, TRtpView& AView) {
  if (!AData || ALength < cRtpHeaderSize) return false;
  const uint8_t b0 = AData[0];
  if ((b0 >> 6) != 2) return false;
  int64_t offset = cRtpHeaderSize + int64_t(b0 & 0x0F) * 4;
  if (offset > ALength) return false;
  if (b0 & 0x10) {
    if (offset + 4 > ALength) return false;
    offset += 4 + int64_t(Be16(AData + offset + 2)) * 4;
    if (offset > ALength) return false;
  }
  int64_t end = ALength;
  if (b0 & 0x20) {
    const uint8_t padding = AData[ALength - 1];
    if (padding == 0 || padding > end - offset) return false;
    end -= padding;
  }
  const int64_t payload = end - offset;
  if (payload < 1 || payload > cMaxOpusPacket) return false;
  AView.Sequence = Be16(AData + 2);
  AView.Timestamp = Be32(AData + 4);
  AView.Ssrc = Be32(AData + 8);
  AView.Payload = AData + offset;
  AView.PayloadLength = int32_t(payload);
  return true;
}

struct TVoiceReceivePath::TChannel {
  struct TPacket {
    uint32_t Timestamp;
    std::vector<uint8_t> Payload;
  };
  struct THistory {
    int64_t Position;
    uint32_t Timestamp;
    bool Valid;
  };

  TChannel() {
    int err = 0;
    Decoder = opus_decoder_create(cRate, 1, &err);
  }
  ~TChannel() {
    if (Decoder) opus_decoder_destroy(Decoder);
  }

  OpusDecoder* Decoder = nullptr;
  // Keyed by the extended sequence number.
  std::map<int64_t, TPacket> Buffer;
  bool Anchored = false;
  bool Playing = false;
  int64_t Highest = 0;
  int64_t Next = 0;
  uint32_t NextTimestamp = 0;
  int MissingRun = 0;
  int ShrinkRun = 0;
  // Added to the target after the buffer ran dry: playback takes its audio
  // in bursts of several frames, which the arrival jitter does not show.
  int UnderrunBoostMs = 0;
  // Jitter as RFC 3550 estimates it, in samples.
  double Jitter = 0;
  bool HaveTransit = false;
  int64_t LastTransit = 0;
  // Packets outside the window, in a row.
  int OutlierRun = 0;
  uint16_t OutlierSequence = 0;
  uint32_t OutlierTimestamp = 0;
  // Decoded audio not yet mixed, and the RTP time of its first sample.
  std::vector<int16_t> Decoded = std::vector<int16_t>(cMaxDecoded);
  int DecodedCount = 0;
  int DecodedOffset = 0;
  uint32_t DecodedTimestamp = 0;
  bool DecodedValid = false;
  std::array<THistory, cHistory> History{};
  int HistoryCount = 0;
  int HistoryHead = 0;
  bool LastAccepted = false;
  uint32_t LastRtp = 0;
  bool HaveAnswer = false;
  int64_t LastAnswer = 0;
  TChannelCounters Counters;

  int TargetPackets() const {
    const double ms = std::clamp(cMinTargetMs + 2 * Jitter / (cRate / 1000) + UnderrunBoostMs,
                                 double(cMinTargetMs), double(cMaxTargetMs));
    return int(std::ceil(ms / 20));
  }

  int64_t Extend(uint16_t ASequence) const {
    return Highest + int16_t(uint16_t(ASequence - uint16_t(Highest)));
  }

  void Restart(const TRtpView& AView) {
    Buffer.clear();
    Anchored = true;
    Playing = false;
    Highest = Next = AView.Sequence;
    NextTimestamp = AView.Timestamp;
    MissingRun = ShrinkRun = OutlierRun = 0;
    HaveTransit = false;
    DecodedCount = DecodedOffset = 0;
    if (Decoder) opus_decoder_ctl(Decoder, OPUS_RESET_STATE);
  }

  void Insert(int64_t AExt, const TRtpView& AView, int64_t ANowMs) {
    Buffer[AExt] = TPacket{AView.Timestamp, {AView.Payload, AView.Payload + AView.PayloadLength}};
    Highest = std::max(Highest, AExt);
    Counters.MaxBuffered = std::max(Counters.MaxBuffered, int32_t(Buffer.size()));
    LastAccepted = true;
    LastRtp = AView.Timestamp;
    const int64_t transit = ANowMs * (cRate / 1000) - int64_t(AView.Timestamp);
    if (HaveTransit) Jitter += (std::fabs(double(transit - LastTransit)) - Jitter) / 16;
    HaveTransit = true;
    LastTransit = transit;
  }

  int32_t Receive(const TRtpView& AView, int64_t ANowMs) {
    ++Counters.Received;
    if (!Anchored) {
      Restart(AView);
      Insert(Next, AView, ANowMs);
      return rrQueued;
    }
    const int64_t ext = Extend(AView.Sequence);
    const int64_t ahead = ext - Next;
    const int32_t aheadTime = int32_t(AView.Timestamp - NextTimestamp);
    if (ahead < 0 && ahead >= -cMaxBufferedPackets && aheadTime < 0 && aheadTime > -cMaxBufferedMs * 48) {
      ++Counters.Late;
      LastAccepted = false;
      return rrOutsideWindow;
    }
    // A channel that ran dry (after an outage) plays on from the first new
    // packet, as a new stream does: resuming at the old playout point would
    // conceal the whole gap and then drop real packets to catch up.
    if (!Playing && Buffer.empty()) {
      Restart(AView);
      Insert(Next, AView, ANowMs);
      return rrQueued;
    }
    const bool inWindow = ahead >= 0 && ahead < cMaxBufferedPackets && aheadTime >= 0 &&
                          aheadTime < cMaxBufferedMs * (cRate / 1000) &&
                          (Buffer.count(ext) || int(Buffer.size()) < cMaxBufferedPackets);
    if (!inWindow) {
      ++Counters.OutsideWindow;
      LastAccepted = false;
      const bool follows = OutlierRun > 0 && AView.Sequence == uint16_t(OutlierSequence + 1) &&
                           int32_t(AView.Timestamp - OutlierTimestamp) > 0 &&
                           int32_t(AView.Timestamp - OutlierTimestamp) < cRate;
      OutlierRun = follows ? OutlierRun + 1 : 1;
      OutlierSequence = AView.Sequence;
      OutlierTimestamp = AView.Timestamp;
      if (OutlierRun < cRestartRun) return rrOutsideWindow;
      Restart(AView);
      Insert(Next, AView, ANowMs);
      return rrQueued;
    }
    OutlierRun = 0;
    if (Buffer.count(ext)) {
      ++Counters.Duplicates;
      LastAccepted = true;
      LastRtp = AView.Timestamp;
      return rrQueued;
    }
    Insert(ext, AView, ANowMs);
    return rrQueued;
  }

  // Decodes the next packet's worth of audio, or conceals it.
  void DecodeNext() {
    DecodedOffset = 0;
    DecodedCount = 0;
    DecodedValid = false;
    if (!Anchored || !Decoder) return;
    if (!Playing) {
      if (Buffer.empty() || Highest - Next + 1 < TargetPackets()) return;
      Playing = true;
      MissingRun = 0;
    }
    // Too much buffered for a while: one packet less.
    const int excess = int(Buffer.size()) - TargetPackets();
    if (excess > 2) {
      if (++ShrinkRun >= (excess > cFastShrinkExcess ? cFastShrinkPulls : cShrinkPulls)) {
        ShrinkRun = 0;
        const auto first = Buffer.find(Next);
        if (first != Buffer.end()) {
          const int n = opus_packet_get_nb_samples(first->second.Payload.data(),
                                                   opus_int32(first->second.Payload.size()), cRate);
          NextTimestamp += uint32_t(n > 0 ? n : cFrame20ms);
          Buffer.erase(first);
        } else {
          NextTimestamp += cFrame20ms;
        }
        ++Next;
      }
    } else {
      ShrinkRun = 0;
    }
    int n = 0;
    const auto it = Buffer.find(Next);
    if (it != Buffer.end()) {
      n = opus_decode(Decoder, it->second.Payload.data(), opus_int32(it->second.Payload.size()),
                      Decoded.data(), cMaxDecoded, 0);
      Buffer.erase(it);
      MissingRun = 0;
    } else {
      const auto after = Buffer.find(Next + 1);
      if (after != Buffer.end()) {
        n = opus_decode(Decoder, after->second.Payload.data(), opus_int32(after->second.Payload.size()),
                        Decoded.data(), cFrame20ms, 1);
        if (n > 0) ++Counters.Recovered;
      }
      if (n <= 0) {
        n = opus_decode(Decoder, nullptr, 0, Decoded.data(), cFrame20ms, 0);
        ++Counters.Concealed;
      }
      if (Buffer.empty()) UnderrunBoostMs = cMaxTargetMs - cMinTargetMs;
      ++MissingRun;
    }
    if (n <= 0) {
      n = cFrame20ms;
      std::fill_n(Decoded.begin(), n, int16_t(0));
    }
    DecodedCount = n;
    DecodedTimestamp = NextTimestamp;
    DecodedValid = true;
    NextTimestamp += uint32_t(n);
    ++Next;
    // Anything older than the playout point can no longer play.
    Buffer.erase(Buffer.begin(), Buffer.lower_bound(Next));
    if (Buffer.empty() && MissingRun >= cUnderrunFrames) Playing = false;
  }

  // Adds the next 10 ms into AMix and remembers what played at APosition.
  void MixInto(int32_t* AMix, int64_t APosition) {
    int done = 0;
    bool valid = false;
    uint32_t firstTimestamp = 0;
    while (done < cFrame10ms) {
      if (DecodedOffset >= DecodedCount) {
        DecodeNext();
        if (DecodedCount == 0) break;
      }
      const int take = std::min(cFrame10ms - done, DecodedCount - DecodedOffset);
      if (done == 0) {
        valid = DecodedValid;
        firstTimestamp = DecodedTimestamp + uint32_t(DecodedOffset);
      }
      for (int i = 0; i < take; ++i) AMix[done + i] += Decoded[size_t(DecodedOffset + i)];
      DecodedOffset += take;
      done += take;
    }
    History[size_t(HistoryHead)] = {APosition, firstTimestamp, valid && done == cFrame10ms};
    HistoryHead = (HistoryHead + 1) % cHistory;
    HistoryCount = std::min(HistoryCount + 1, cHistory);
  }

  bool TimestampAt(int64_t APosition, uint32_t& ATimestamp) const {
    for (int i = 1; i <= HistoryCount; ++i) {
      const THistory& h = History[size_t((HistoryHead - i + cHistory) % cHistory)];
      if (h.Position > APosition) continue;
      // The newest frame at or before the position; past its end the
      // stream is taken to run on.
      if (!h.Valid || (i > 1 && APosition >= h.Position + cFrame10ms)) return false;
      ATimestamp = h.Timestamp + uint32_t(APosition - h.Position);
      return true;
    }
    return false;
  }
};

TVoiceReceivePath::TVoiceReceivePath() : FMixBuffer(cFrame10ms) {}
TVoiceReceivePath::~TVoiceReceivePath() = default;

int32_t TVoiceReceivePath::AddChannel() {
  auto channel = std::make_unique<TChannel>();
  if (!channel->Decoder) return -2;
  std::lock_guard g(FLock);
  if (FNextChannel < 0) return -3;
  const int32_t id = FNextChannel++;
  FChannels.emplace(id, std::move(channel));
  return id;
}

int32_t TVoiceReceivePath::RemoveChannel(int32_t AChannel) {
  std::unique_ptr<TChannel> gone;
  std::lock_guard g(FLock);
  const auto it = FChannels.find(AChannel);
  if (it == FChannels.end()) return rrUnknownChannel;
  gone = std::move(it->second);
  FChannels.erase(it);
  return 0;
}

bool TVoiceReceivePath::HasChannels() {
  std::lock_guard g(FLock);
  return !FChannels.empty();
}

int32_t TVoiceReceivePath::Receive(int32_t AChannel, bool ARtpPacket, const uint8_t* AData, int32_t ALength,
                                   int64_t ANowMs) {
  std::lock_guard g(FLock);
  const auto it = FChannels.find(AChannel);
  if (it == FChannels.end()) return rrUnknownChannel;
  TChannel& c = *it->second;
  if (!ARtpPacket) return rrQueued;
  TRtpView view;
  if (!ParseRtp(AData, ALength, view)) {
    ++c.Counters.Unparsable;
    c.LastAccepted = false;
    return rrUnparsable;
  }
  return c.Receive(view, ANowMs);
}

void TVoiceReceivePath::Mix(int16_t* AFrame, int64_t APosition) {
  std::fill(FMixBuffer.begin(), FMixBuffer.end(), 0);
  {
    std::lock_guard g(FLock);
    for (auto& [id, channel] : FChannels) channel->MixInto(FMixBuffer.data(), APosition);
  }
  for (int i = 0; i < cFrame10ms; ++i) AFrame[i] = int16_t(std::clamp(FMixBuffer[size_t(i)], -32768, 32767));
}

void TVoiceReceivePath::ResetPlayback() {
  std::lock_guard g(FLock);
  for (auto& [id, c] : FChannels) {
    c->Anchored = c->Playing = false;
    c->Buffer.clear();
    c->DecodedCount = c->DecodedOffset = 0;
    c->HistoryCount = 0;
    c->LastAccepted = false;
  }
}

bool TVoiceReceivePath::PlayoutTimestampMs(int32_t AChannel, int64_t ALastReceivedTsMs,
                                           int64_t ASpeakerPosition, int64_t& ATimestampMs) {
  std::lock_guard g(FLock);
  const auto it = FChannels.find(AChannel);
  if (it == FChannels.end()) return false;
  TChannel& c = *it->second;
  uint32_t rtp = 0;
  if (!c.LastAccepted || !c.TimestampAt(ASpeakerPosition, rtp)) return false;
  const int64_t behind = int32_t(rtp - c.LastRtp);
  int64_t ms = ALastReceivedTsMs + int64_t(std::floor(double(behind) / (cRate / 1000)));
  if (c.HaveAnswer && ms < c.LastAnswer) ms = c.LastAnswer;
  c.HaveAnswer = true;
  c.LastAnswer = ms;
  ATimestampMs = ms;
  return true;
}

TChannelCounters TVoiceReceivePath::Counters(int32_t AChannel) {
  std::lock_guard g(FLock);
  const auto it = FChannels.find(AChannel);
  return it == FChannels.end() ? TChannelCounters{} : it->second->Counters;
}

int32_t TVoiceReceivePath::Buffered(int32_t AChannel) {
  std::lock_guard g(FLock);
  const auto it = FChannels.find(AChannel);
  return it == FChannels.end() ? 0 : int32_t(it->second->Buffer.size());
}

}  // namespace qzt_voice
