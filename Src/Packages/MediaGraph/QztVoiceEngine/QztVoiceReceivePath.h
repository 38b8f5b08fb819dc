// The receive path of the voice engine library, apart from the sound server:
// RTP packets of other participants in, one channel per remote site with an
// adaptive jitter buffer (about 40 to 60 ms, never more than 1 s of audio or
// 64 packets), Opus decoding with loss concealment and in-band FEC recovery,
// and all channels mixed into 10 ms frames of 48 kHz mono for playback. Each
// frame handed out is remembered with the RTP time it played, so that the
// RTP time at a playback position can be told later.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct OpusDecoder;

namespace qzt_voice {

// A checked view of one RTP packet: version 2, header, CSRC list, extension
// and padding all inside the packet, a payload of 1 to 1275 bytes.
struct TRtpView {
  uint16_t Sequence = 0;
  uint32_t Timestamp = 0;
  uint32_t Ssrc = 0;
  const uint8_t* Payload = nullptr;
  int32_t PayloadLength = 0;
};
bool ParseRtp(const uint8_t* AData, int32_t ALength, TRtpView& AView);

// What Receive answers.
enum TReceiveResult : int32_t {
  rrQueued = 0,
  rrUnknownChannel = -1,
  rrUnparsable = -2,
  rrOutsideWindow = -3,
};

inline constexpr int cMaxBufferedPackets = 64;
inline constexpr int cMaxBufferedMs = 1000;

struct TChannelCounters {
  int64_t Received = 0;
  int64_t Unparsable = 0;
  int64_t OutsideWindow = 0;
  int64_t Late = 0;
  int64_t Duplicates = 0;
  int64_t Concealed = 0;
  int64_t Recovered = 0;
  // The most packets the buffer ever held.
  int32_t MaxBuffered = 0;
};

class TVoiceReceivePath {
 public:
  TVoiceReceivePath();
  ~TVoiceReceivePath();
  TVoiceReceivePath(const TVoiceReceivePath&) = delete;
  TVoiceReceivePath& operator=(const TVoiceReceivePath&) = delete;

  // A new channel's id (0 or more), negative when none could be made.
  int32_t AddChannel();
  // 0, or -1 for an unknown channel.
  int32_t RemoveChannel(int32_t AChannel);
  bool HasChannels();
  // One received packet at ANowMs (a monotonic clock, for the jitter
  // estimate). Non-RTP packets carry nothing to play and are taken as such.
  int32_t Receive(int32_t AChannel, bool ARtpPacket, const uint8_t* AData, int32_t ALength, int64_t ANowMs);
  // The next 10 ms (480 samples) of the mix; the frame's first sample is
  // playback position APosition (samples since playback began).
  void Mix(int16_t* AFrame, int64_t APosition);
  // Forgets every channel's buffer and playback history (playback stopped).
  void ResetPlayback();
  // The sender's media time of the audio at playback position
  // ASpeakerPosition: the RTP time played there, mapped through the last
  // accepted packet of the channel (its RTP time is ALastReceivedTsMs).
  // Never less than the last answer of the channel. False until known, and
  // after a packet that was not accepted.
  bool PlayoutTimestampMs(int32_t AChannel, int64_t ALastReceivedTsMs, int64_t ASpeakerPosition,
                          int64_t& ATimestampMs);
  TChannelCounters Counters(int32_t AChannel);
  // The packets the channel's buffer holds now.
  int32_t Buffered(int32_t AChannel);

 private:
  struct TChannel;
  std::mutex FLock;
  std::map<int32_t, std::unique_ptr<TChannel>> FChannels;
  int32_t FNextChannel = 0;
  std::vector<int32_t> FMixBuffer;
};

}  // namespace qzt_voice
