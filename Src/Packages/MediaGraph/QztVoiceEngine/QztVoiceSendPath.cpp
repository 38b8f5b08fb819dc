#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceSendPath.h"

#include <opus.h>
#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace qzt_voice {

uint8_t AudioLevel(const int16_t* ASamples, int ACount) {
  double sum = 0;
  for (int i = 0; i < ACount; ++i) sum += double(ASamples[i]) * ASamples[i];
  const double rms = std::sqrt(sum / ACount) / 32768.0;
  if (rms <= 0) return 127;
  return uint8_t(std::clamp(std::lround(-20.0 * std::log10(rms)), 0L, 127L));
}

TVoiceSendPath::TVoiceSendPath(bool AAec, bool AGainControl, bool ADenoise) {
  std::random_device rd;
  FSsrc = rd();
  FSequence = uint16_t(rd());
  FRtpTime = rd();
  int err = 0;
  FOpus = opus_encoder_create(cRate, 1, OPUS_APPLICATION_VOIP, &err);
  if (FOpus) {
    opus_encoder_ctl(FOpus, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(FOpus, OPUS_SET_PACKET_LOSS_PERC(10));
    opus_encoder_ctl(FOpus, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
  }
  FApm.reset(webrtc::AudioProcessing::Create());
  if (FApm) {
    FApm->echo_cancellation()->Enable(AAec);
    FApm->gain_control()->set_mode(webrtc::GainControl::kAdaptiveDigital);
    FApm->gain_control()->Enable(AGainControl);
    FApm->noise_suppression()->set_level(webrtc::NoiseSuppression::kModerate);
    FApm->noise_suppression()->Enable(ADenoise);
    FApm->voice_detection()->Enable(true);
  }
  FFrame20.reserve(cFrame20ms);
}

TVoiceSendPath::~TVoiceSendPath() {
  if (FOpus) opus_encoder_destroy(FOpus);
}

void TVoiceSendPath::Restart() {
  FFrame20.clear();
  FVoice = false;
  FIndex = 0;
}

void TVoiceSendPath::PushFarEnd(const int16_t* AFrame, int AEchoDelayMs) {
  FEchoDelayMs = std::clamp(AEchoDelayMs, 0, 500);
  if (!FApm) return;
  webrtc::AudioFrame frame;
  frame.UpdateFrame(0, 0, AFrame, cFrame10ms, cRate, webrtc::AudioFrame::kNormalSpeech,
                    webrtc::AudioFrame::kVadUnknown, 1);
  FApm->ProcessReverseStream(&frame);
}

bool TVoiceSendPath::PushFrame(const int16_t* AFrame, TRtpPacket& APacket) {
  webrtc::AudioFrame frame;
  frame.UpdateFrame(0, 0, AFrame, cFrame10ms, cRate, webrtc::AudioFrame::kNormalSpeech,
                    webrtc::AudioFrame::kVadUnknown, 1);
  if (FApm) {
    FApm->set_stream_delay_ms(FEchoDelayMs);
    if (FApm->ProcessStream(&frame) == 0) FVoice = FVoice || FApm->voice_detection()->stream_has_voice();
  }
  FFrame20.insert(FFrame20.end(), frame.data_, frame.data_ + cFrame10ms);
  if (FFrame20.size() < size_t(cFrame20ms)) return false;
  const bool voice = FVoice;
  FVoice = false;
  bool made = false;
  if (FOpus) {
    const opus_int32 n =
        opus_encode(FOpus, FFrame20.data(), cFrame20ms, FPacket + cRtpHeaderSize, cMaxOpusPacket);
    if (n > 0) {
      FPacket[0] = 0x80;
      FPacket[1] = uint8_t((FIndex == 0 ? 0x80 : 0) | cOpusPayloadType);
      FPacket[2] = uint8_t(FSequence >> 8);
      FPacket[3] = uint8_t(FSequence);
      for (int i = 0; i < 4; ++i) {
        FPacket[4 + i] = uint8_t(FRtpTime >> (24 - 8 * i));
        FPacket[8 + i] = uint8_t(FSsrc >> (24 - 8 * i));
      }
      APacket = {FPacket, cRtpHeaderSize + n, voice, AudioLevel(FFrame20.data(), cFrame20ms), FIndex};
      ++FSequence;
      FRtpTime += cFrame20ms;
      ++FIndex;
      made = true;
    }
  }
  FFrame20.clear();
  return made;
}

}  // namespace qzt_voice
