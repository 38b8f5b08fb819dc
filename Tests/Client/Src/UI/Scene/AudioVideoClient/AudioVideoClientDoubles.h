// Stand-ins the remote tile's tests share: a rights manager that says what
// the test sets about the local user and the remote participant, the
// local communication groups, and the device settings.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XInMeetingRights.h"

namespace q3x::test {

using TLines = std::vector<std::string>;

inline constexpr int32_t AVLocalSession = 5, AVRemoteSession = 7;

class TRightsManager final : public TQ3XWeakInterfacedObject, public IQ3XInMeetingRightsManager {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XInMeetingRightsManager)
  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>&) override {}
  void AskRight(TQ3XInMeetingRight) override {}
  TQ3XInMeetingRights GetMyRights() override { return MyRights; }
  Ptr<IQ3XAttendee> GetMyAttendee() override { return nullptr; }
  int32_t GetMyID() override { return AVLocalSession; }
  bool GiveRights(const Ptr<IQ3XAttendee>&, TQ3XInMeetingRights) override { return false; }
  TQ3XAttendees GetAttendeeList() override {
    return {MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(AVRemoteSession, "r", "r", RemoteRights, Special)};
  }
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    Aware.push_back(A);
  }
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    std::erase_if(Aware, [&](const auto& x) { return SameObject(x, A); });
  }
  void DisconnectAttendee(int32_t ASession) override { Disconnected.push_back(ASession); }
  bool IsSpecialGatewayUser(int32_t ASession) override { return ASession == AVRemoteSession && Special; }
  void Tell(TQ3XInMeetingRights ARights) {
    RemoteRights = ARights;
    for (const auto& a : std::vector(Aware))
      a->OnRightsChange(MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(AVRemoteSession, "r", "r", ARights, Special));
  }
  TQ3XInMeetingRights MyRights, RemoteRights{crCanSendAudio, crCanSendVideo};
  bool Special = false;
  std::vector<Ptr<IQ3XInMeetingRightsChangeAware>> Aware;
  std::vector<int32_t> Disconnected;
};

class TCommunication final : public TInterfacedObject, public IQ3XLocalCommunicationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLocalCommunicationManager)
  void SwitchMeetingKind(TQ3XMeetingKind) override {}
  void EnterInComm(TQ3XSessionID A, TQ3XSessionID B) override {
    Calls.push_back("EnterInComm " + std::to_string(A) + " " + std::to_string(B));
  }
  void OutOfAllComm(TQ3XSessionID A) override { Calls.push_back("OutOfAllComm " + std::to_string(A)); }
  void Init() override {}
  void NeedUpdate() override {}
  TQ3XMeetingKind GetMeetindKind() override { return Kind; }
  void RegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>&) override {}
  void UnRegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>&) override {}
  bool IsInComm() override { return false; }
  TQ3XMeetingKind Kind = cMkStandard;
  TLines Calls;
};

class TConfig final : public TInterfacedObject, public IQ3XAudioVideoConfig {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioVideoConfig)
  void ReleaseViews() override {}
  void AttachViews(const Ptr<IQ3XSoundPlaybackConfigView>&, const Ptr<IQ3XSoundRecordingConfigView>&,
                   const Ptr<IQ3XWebcamConfigView>&) override {}
  void UpdateAudioPlaybackView() override {}
  void UpdateAudioRecordView() override {}
  bool UpdateSettings() override { return false; }
  void AddObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>& A) override { Observers.push_back(A); }
  void RemoveObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>& A) override {
    std::erase_if(Observers, [&](const auto& x) { return SameObject(x, A); });
  }
  bool HasAudioVideoFeature() override { return true; }
  Ptr<IQ3XAudioVideoSettings> GetSettings() override { return nullptr; }
  TQ3XDeviceNameList GetAudioOutputDevices() override { return {}; }
  TQ3XDeviceNameList GetAudioInputDevices() override { return {}; }
  TQ3XDeviceNameList GetVideoDevices() override { return {}; }
  std::string GetVideoDeviceName() override { return ""; }
  std::string GetSpeakerDeviceName() override { return ""; }
  std::string GetAudioDeviceName() override { return ""; }
  std::vector<Ptr<IQ3XAudioVideoSettingChangeAware>> Observers;
};

}  // namespace q3x::test
