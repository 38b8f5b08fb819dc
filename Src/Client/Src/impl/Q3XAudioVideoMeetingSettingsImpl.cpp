#include "Client/Src/Q3XAudioVideoMeetingSettings.h"

namespace q3x {

namespace {

size_t AvScopeIndex(EQ3XAudioVideoMeetingSettingsScope AScope) { return static_cast<size_t>(AScope); }

bool AvInForce(const std::array<std::atomic<bool>, 2>& AValues) { return AValues[0] || AValues[1]; }

}  // namespace

void TQ3XAudioVideoMeetingSettings::ResetScope(EQ3XAudioVideoMeetingSettingsScope AScope) {
  const size_t i = AvScopeIndex(AScope);
  FNoSendVideo[i] = false;
  FNoReceiveVideo[i] = false;
  FNoSendAudio[i] = false;
  FNoReceiveAudio[i] = false;
  FNoReceiveSharing[i] = false;
}

void TQ3XAudioVideoMeetingSettings::SetNoSendVideo(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) {
  FNoSendVideo[AvScopeIndex(AScope)] = AValue;
}
void TQ3XAudioVideoMeetingSettings::SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope AScope,
                                                      bool AValue) {
  FNoReceiveVideo[AvScopeIndex(AScope)] = AValue;
}
void TQ3XAudioVideoMeetingSettings::SetNoSendAudio(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) {
  FNoSendAudio[AvScopeIndex(AScope)] = AValue;
}
void TQ3XAudioVideoMeetingSettings::SetNoReceiveAudio(EQ3XAudioVideoMeetingSettingsScope AScope,
                                                      bool AValue) {
  FNoReceiveAudio[AvScopeIndex(AScope)] = AValue;
}
void TQ3XAudioVideoMeetingSettings::SetNoReceiveSharing(EQ3XAudioVideoMeetingSettingsScope AScope,
                                                        bool AValue) {
  FNoReceiveSharing[AvScopeIndex(AScope)] = AValue;
}

bool TQ3XAudioVideoMeetingSettings::GetNoSendVideo() { return AvInForce(FNoSendVideo); }
bool TQ3XAudioVideoMeetingSettings::GetNoReceiveVideo() { return AvInForce(FNoReceiveVideo); }
bool TQ3XAudioVideoMeetingSettings::GetNoSendAudio() { return AvInForce(FNoSendAudio); }
bool TQ3XAudioVideoMeetingSettings::GetNoReceiveAudio() { return AvInForce(FNoReceiveAudio); }
bool TQ3XAudioVideoMeetingSettings::GetNoReceiveSharing() { return AvInForce(FNoReceiveSharing); }

}  // namespace q3x
