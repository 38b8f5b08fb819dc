// The send path of the voice engine library, apart from the sound server:
// 10 ms frames of 48 kHz mono in; audio processing (echo cancellation, gain
// control and noise suppression by their switches, voice detection always),
// then every 20 ms one Opus packet (voice, in-band FEC) in an RTP packet
// with its voice activity and its level as -dBov 0..127.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct OpusEncoder;
namespace webrtc {
class AudioProcessing;
}

namespace qzt_voice {

inline constexpr int cRate = 48000;
inline constexpr int cFrame10ms = cRate / 100;
inline constexpr int cFrame20ms = cRate / 50;
inline constexpr int cRtpHeaderSize = 12;
inline constexpr int cMaxOpusPacket = 1275;
inline constexpr uint8_t cOpusPayloadType = 111;

// The level of a frame as -dBov: 0 at full scale, 127 for silence.
uint8_t AudioLevel(const int16_t* ASamples, int ACount);

struct TRtpPacket {
  // Header and payload, valid until the next frame.
  const uint8_t* Data;
  int32_t Length;
  bool VoiceActivity;
  uint8_t Level;
  // 0 for the first packet, then one more per packet.
  int64_t Index;
};

class TVoiceSendPath {
 public:
  TVoiceSendPath(bool AAec, bool AGainControl, bool ADenoise);
  ~TVoiceSendPath();
  TVoiceSendPath(const TVoiceSendPath&) = delete;
  TVoiceSendPath& operator=(const TVoiceSendPath&) = delete;

  // One 10 ms frame; true when it completed a packet, which APacket then
  // describes.
  bool PushFrame(const int16_t* AFrame, TRtpPacket& APacket);
  // A new stream: packet numbers from 0, half a packet dropped.
  void Restart();
  // One 10 ms frame of what the speaker plays, the echo canceller's far end;
  // AEchoDelayMs is how long the sound takes from playback to capture.
  void PushFarEnd(const int16_t* AFrame, int AEchoDelayMs);

 private:
  std::unique_ptr<webrtc::AudioProcessing> FApm;
  OpusEncoder* FOpus = nullptr;
  std::vector<int16_t> FFrame20;
  bool FVoice = false;
  int FEchoDelayMs = 0;
  uint16_t FSequence = 0;
  uint32_t FRtpTime = 0;
  uint32_t FSsrc = 0;
  int64_t FIndex = 0;
  uint8_t FPacket[cRtpHeaderSize + cMaxOpusPacket];
};

}  // namespace qzt_voice
