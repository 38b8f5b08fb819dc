// The audio/video settings controller: the one controller behind the camera,
// microphone and speaker sections of the settings pages. It fills the views
// with the device manager's lists, keeps the user's choices in the A/V
// settings of the client configuration and saves them, checks stored
// choices against the devices present and picks defaults, shows the camera
// preview, turns device errors into translated messages, and runs the
// microphone test and the speaker sample. Everything runs on the main
// thread; the controller has no lock.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Media/Device/Q3XDeviceManagerIntf.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Media/Q3XWebcamPreview.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// The file the speaker sample plays, in the program's folder.
inline constexpr char cSpeakersTestFileName[] = "SpeakersTest.wav";

// One object plays seven roles: a controller for each of the three settings sections, an observer
// of audio devices, the general settings service and the preview switch. The sections therefore
// work on the same FSettings and FDeviceManager, and a choice made in one is read back unchanged
// by the others. The weak-reference base lets others refer to the controller without keeping it
// alive.
class TQ3XAudioVideoConfig : public TQ3XWeakInterfacedObject,
                             public IQ3XWebcamConfigController,
                             public IQ3XSoundRecordingConfigController,
                             public IQ3XSoundPlaybackConfigController,
                             public IQ3XDeviceAudioObserver,
                             public IQ3XAudioVideoConfig,
                             public IQ3XWebcamPreview {
 public:
  // IQ3XDeviceObserver appears here but not among the direct bases: it comes in through one of the
  // other interfaces. It has to be listed so that a query for it by type succeeds.
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XWebcamConfigController, IQ3XSoundRecordingConfigController,
                 IQ3XSoundPlaybackConfigController, IQ3XDeviceAudioObserver, IQ3XDeviceObserver,
                 IQ3XAudioVideoConfig, IQ3XWebcamPreview)
  Q3X_CLASS_NAME(TQ3XAudioVideoConfig)

  // Assertions "c", "f", "snufm", "ost" for the interfaces and "s" when the
  // configuration has no A/V settings.
  TQ3XAudioVideoConfig(const std::string& AProgramPath, Ptr<IQ3XClientConfig> AClientConfig,
                       Ptr<IQ3XDeviceManager> ADeviceManager,
                       Ptr<IQ3XUserFeaturesManager> AUserFeaturesManager, Ptr<IQ3XOSTools> AOSTools);
  // Does not detach the views: callers call ReleaseViews first.
  ~TQ3XAudioVideoConfig() override;

  // IQ3XAudioVideoConfig
  void ReleaseViews() override;
  // The views go in the order playback, recording, webcam. The three single Attach methods further
  // down take one view each, for callers that have only that section.
  void AttachViews(const Ptr<IQ3XSoundPlaybackConfigView>& ASoundPlaybackConfigView,
                   const Ptr<IQ3XSoundRecordingConfigView>& ASoundRecordingConfigView,
                   const Ptr<IQ3XWebcamConfigView>& AWebcamConfigView) override;
  void UpdateAudioPlaybackView() override;
  void UpdateAudioRecordView() override;
  bool UpdateSettings() override;
  void AddObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>& AObserver) override;
  void RemoveObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>& AObserver) override;
  bool HasAudioVideoFeature() override;
  // Hands out the settings object itself, not a copy, so a change a caller makes to it shows at
  // once in the getters below.
  Ptr<IQ3XAudioVideoSettings> GetSettings() override { return FSettings; }
  // Asks the device manager on each call and keeps no list here, so two calls can differ when a
  // device was plugged in or removed between them.
  TQ3XDeviceNameList GetAudioOutputDevices() override { return FDeviceManager->GetAudioOutputDevices(); }
  TQ3XDeviceNameList GetAudioInputDevices() override { return FDeviceManager->GetAudioInputDevices(); }
  TQ3XDeviceNameList GetVideoDevices() override { return FDeviceManager->GetVideoDevices(); }
  // The stored name as it stands. It is not compared with GetVideoDevices, so it can be empty or
  // name a camera that is no longer present.
  std::string GetVideoDeviceName() override { return FSettings->GetVideoDevice(); }
  std::string GetSpeakerDeviceName() override { return FSettings->GetSpeakerDevice(); }
  std::string GetAudioDeviceName() override { return FSettings->GetAudioDevice(); }

  // IQ3XWebcamConfigController
  void AttachWebcamConfigView(const Ptr<IQ3XWebcamConfigView>& AWebcamConfigView) override;
  void SelectWebcamDevice(const std::string& ADeviceName) override;
  void WebcamQualityChanged(int32_t AValue) override;
  void OpenWebcamProperties(const std::string& ADeviceName) override;
  // Reads straight from the settings; the controller keeps no second copy of the wish.
  // TQ3XAudioVideoServerNextGen copies this flag when it is constructed, so a sender that already
  // exists learns of a later change only through its own SetWantToSendVideo.
  bool GetWantToSendVideo() override { return FSettings->GetConfSendVideo(); }
  void SetWantToSendVideo(bool AValue) override;

  // IQ3XSoundRecordingConfigController
  void AttachRecordingConfigView(const Ptr<IQ3XSoundRecordingConfigView>& ASoundRecordingConfigView) override;
  void SelectRecordingDevice(const std::string& ADeviceName, bool AForce) override;
  void RecordingVolumeChanged(const std::string& ADeviceName, float AValue) override;
  void OpenRecordingProperties(const std::string& ADeviceName) override;
  void StartRecordingTest(const std::string& ADeviceName) override;
  void StopRecordingTest() override;
  void StopRecordingPlaybackTest() override;
  void ShowRecordingDeviceMeters(bool AValue) override;
  // Works as GetWantToSendVideo does, with the microphone flag.
  bool GetWantToSendAudio() override { return FSettings->GetConfSendAudio(); }
  void SetWantToSendAudio(bool AValue) override;

  // IQ3XSoundPlaybackConfigController
  void AttachPlaybackConfigView(const Ptr<IQ3XSoundPlaybackConfigView>& ASoundPlaybackConfigView) override;
  void SelectPlaybackDevice(const std::string& ADeviceName, bool AForce) override;
  void PlaybackVolumeChanged(const std::string& ADeviceName, float AValue) override;
  void OpenPlaybackProperties(const std::string& ADeviceName) override;
  void PlaySample(const std::string& ADeviceName) override;
  void StopSample(const std::string& ADeviceName) override;

  // IQ3XDeviceAudioObserver
  void OnError(const Ptr<IQ3XDevice>& Sender, TQ3XDeviceError AError) override;
  void OnVolumeChanges(const Ptr<IQ3XDeviceAudio>& Sender, float AValue) override;
  // Mute changes are deliberately without effect; the override exists because the observer
  // interface asks for it.
  void OnMuteValueChanges(const Ptr<IQ3XDeviceAudio>&, bool) override {}
  void OnLevelChanges(const Ptr<IQ3XDeviceAudio>& Sender, float AValue) override;
  void OnReactivated(const Ptr<IQ3XDevice>& Sender) override;

  // IQ3XWebcamPreview: starts or stops the camera preview.
  void ShowWebcamPreview(bool AValue) override;
  // Answers from the controller's own flag and does not ask the camera.
  bool IsWebcamPreviewShown() override { return FPreviewShown; }

  // Returns a reference to the member, valid only as long as the controller lives.
  const std::string& TestSoundFilePath() const { return FTestSoundFilePath; }

 private:
  // The kind of notice for Notify, so that one method serves the three moments in place of three
  // methods.
  enum class TNotice { Begin, Change, End };
  void Notify(TNotice ANotice);
  void RemoveAsObserver(TQ3XDeviceType ADeviceType, const std::string& ADeviceName);
  Ptr<IQ3XDevice> DeviceOf(TQ3XDeviceType ADeviceType, const std::string& ADeviceName);
  void FillPlaybackView();
  void FillRecordingView();
  bool CheckSpeaker();
  bool CheckMicrophone();
  bool CheckCamera();
  bool CheckQuality();
  bool CheckChoice(TQ3XDeviceType ADeviceType);
  // Chooses from the list it is given and does not fetch one, so the caller can check and choose
  // against the same snapshot of devices.
  std::string DefaultChoice(TQ3XDeviceType ADeviceType, const TQ3XDeviceNameList& AList);
  TQ3XDeviceNameList QualityNames();
  void StartPreview();
  void StopPreview();
  void RecordingTick();
  void PlayingTick();
  void PlaybackTick();
  Ptr<IQ3XDeviceObserver> AsObserver();

  // Members are destroyed in reverse order of declaration. Unless they were reset earlier, the
  // timers go before the views, the device manager and the settings, so no timer outlives what its
  // tick may use. Keep the timers below those members.
  Ptr<IQ3XClientConfig> FClientConfig;
  Ptr<IQ3XAudioVideoSettings> FSettings;
  bool FPreviewShown = false;
  Ptr<IQ3XDeviceManager> FDeviceManager;
  // Counted references, empty until a view is attached. A view that holds its controller in turn
  // forms a cycle with it, which is why the views have to be let go explicitly and not by the
  // destructor.
  Ptr<IQ3XSoundPlaybackConfigView> FSoundPlaybackConfigView;
  Ptr<IQ3XSoundRecordingConfigView> FSoundRecordingConfigView;
  Ptr<IQ3XWebcamConfigView> FWebcamConfigView;
  // Each timer is owned by this object alone, and an empty pointer means that there is no such
  // timer at the moment.
  std::unique_ptr<TQ3XUITimer> FPlayingTimer;
  std::unique_ptr<TQ3XUITimer> FRecordingTimer;
  int32_t FRecordingTimerIterations = 0;
  std::unique_ptr<TQ3XUITimer> FPlaybackTimer;
  std::string FTestSoundFilePath;
  Ptr<IQ3XDeviceAudioInput> FDeviceInputTested;
  Ptr<IQ3XUserFeaturesManager> FUserFeaturesManager;
  Ptr<IQ3XInterfaceList> FObserverList;
  Ptr<IQ3XOSTools> FOSTools;
};

}  // namespace q3x
