// Stand-ins both participant tiles' tests use: a rights manager that says
// what the test sets about the local user and one remote participant, and
// the device settings (with the camera list) that record their observers.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Q3XConfig.h"
#include "Common/Q3XInMeetingRights.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x::test {

// Holds the rights of two sessions as plain fields. A test changes them through Grant or Tell,
// which also inform the listeners; writing to the fields directly informs nobody.
class TTileRights final : public TQ3XWeakInterfacedObject, public IQ3XInMeetingRightsManager {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XInMeetingRightsManager)
  explicit TTileRights(int32_t AMySession = 5, int32_t ARemoteSession = 7)
      : MySession(AMySession), RemoteSession(ARemoteSession) {}
  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>&) override {}
  void AskRight(TQ3XInMeetingRight) override {}
  TQ3XInMeetingRights GetMyRights() override { return Mine; }
  // Attendees are built anew for each request, so one handed out earlier keeps the rights it was
  // made with.
  Ptr<IQ3XAttendee> GetMyAttendee() override { return Attendee(MySession, Mine); }
  int32_t GetMyID() override { return MySession; }
  bool GiveRights(const Ptr<IQ3XAttendee>&, TQ3XInMeetingRights) override { return false; }
  TQ3XAttendees GetAttendeeList() override { return {Attendee(RemoteSession, RemoteRights)}; }
  // A new listener hears the user's own rights at once.
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    // The listener is stored before it is called, so it is already registered if its callback
    // leads to a Grant.
    Listeners.push_back(A);
    A->OnRightsChange(GetMyAttendee());
  }
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    // Compares object identity rather than the references themselves, and drops all entries of
    // that listener if it registered more than once.
    std::erase_if(Listeners, [&](const auto& l) { return Identity(l) == Identity(A); });
  }
  void DisconnectAttendee(int32_t ASession) override { Disconnected.push_back(ASession); }
  bool IsSpecialGatewayUser(int32_t ASession) override { return ASession == RemoteSession && Special; }

  // The server gives ASession these rights: every listener is told.
  void Grant(int32_t ASession, TQ3XInMeetingRights ARights) {
    // The rights are stored before anyone is told, so a listener that asks back sees the new ones.
    // A session that matches neither id changes no field, yet the listeners still hear of it.
    if (ASession == MySession) Mine = ARights;
    if (ASession == RemoteSession) RemoteRights = ARights;
    // Walks over a copy, because a callback may register or unregister and would otherwise upset
    // the loop. A listener removed during the round is still called in that round.
    for (const auto& l : std::vector(Listeners)) l->OnRightsChange(Attendee(ASession, ARights));
  }
  // The remote participant's rights change.
  void Tell(TQ3XInMeetingRights ARights) { Grant(RemoteSession, ARights); }
  Ptr<IQ3XAttendee> Attendee(int32_t ASession, TQ3XInMeetingRights ARights) {
    return MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(ASession, "r", "r", ARights,
                                                   ASession == RemoteSession && Special);
  }

  int32_t MySession, RemoteSession;
  // The local user starts without rights, so that is what a listener hears on registering unless
  // the test sets Mine first. The remote participant starts with sound and video.
  TQ3XInMeetingRights Mine, RemoteRights{crCanSendAudio, crCanSendVideo};
  // The server marks the remote participant as a special gateway user.
  bool Special = false;
  std::vector<Ptr<IQ3XInMeetingRightsChangeAware>> Listeners;
  std::vector<int32_t> Disconnected;
};

// One object serves both interfaces, so a camera chosen through the webcam controller shows up in
// the settings read through the configuration.
class TTileConfig final : public TInterfacedObject,
                          public IQ3XAudioVideoConfig,
                          public IQ3XWebcamConfigController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioVideoConfig, IQ3XWebcamConfigController)
  void ReleaseViews() override {}
  void AttachViews(const Ptr<IQ3XSoundPlaybackConfigView>&, const Ptr<IQ3XSoundRecordingConfigView>&,
                   const Ptr<IQ3XWebcamConfigView>&) override {}
  void UpdateAudioPlaybackView() override {}
  void UpdateAudioRecordView() override {}
  bool UpdateSettings() override { return false; }
  // Observers are kept but not called from this class; a test that needs a notification goes
  // through the list itself.
  void AddObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>& A) override { Observers.push_back(A); }
  void RemoveObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>& A) override {
    std::erase_if(Observers, [&](const auto& x) { return Identity(x) == Identity(A); });
  }
  bool HasAudioVideoFeature() override { return true; }
  Ptr<IQ3XAudioVideoSettings> GetSettings() override { return Settings; }
  TQ3XDeviceNameList GetAudioOutputDevices() override { return nullptr; }
  TQ3XDeviceNameList GetAudioInputDevices() override { return nullptr; }
  // Builds a new list per call, so a test can change Cameras between calls. Without cameras the
  // list is empty, unlike the audio lists, which are null.
  TQ3XDeviceNameList GetVideoDevices() override {
    auto list = NewThreadSafeStringList();
    for (const std::string& c : Cameras) list->Add(c);
    return list;
  }
  std::string GetVideoDeviceName() override { return Settings->GetVideoDevice(); }
  std::string GetSpeakerDeviceName() override { return {}; }
  std::string GetAudioDeviceName() override { return {}; }
  void AttachWebcamConfigView(const Ptr<IQ3XWebcamConfigView>&) override {}
  // The choice is recorded and also applied, so after selecting "cam" GetVideoDeviceName asks
  // settings that were just given "cam". Selected keeps repeated choices too.
  void SelectWebcamDevice(const std::string& A) override {
    Selected.push_back(A);
    Settings->SetVideoDevice(A);
  }
  void WebcamQualityChanged(int32_t) override {}
  void OpenWebcamProperties(const std::string&) override {}
  bool GetWantToSendVideo() override { return false; }
  void SetWantToSendVideo(bool) override {}

  Ptr<IQ3XAudioVideoSettings> Settings =
      MakeAs<IQ3XAudioVideoSettings, TQ3XAudioVideoSettings>(nullptr, nullptr);
  std::vector<std::string> Cameras;
  std::vector<std::string> Selected;
  std::vector<Ptr<IQ3XAudioVideoSettingChangeAware>> Observers;
};

}  // namespace q3x::test
