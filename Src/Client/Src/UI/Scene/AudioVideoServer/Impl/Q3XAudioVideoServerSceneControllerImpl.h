// The local participant's tile ("audioVideoServerScene") on the meeting's
// video stage: it owns the local sender and the tile view, turns the
// user's send wishes and in-meeting rights into sender starts and stops
// (the camera kept open when the video does not change), pauses sending
// while the audio/video settings are open, smooths the voice activity
// (speech shows after 300 ms of activity and clears after 1 000 ms of
// silence), shows reactions, and keeps the tile's "hidden" tag and aspect
// ratio on the stage up to date.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XAudioVideoServerIntf.h"
#include "Client/Src/UI/Scene/AudioVideoServer/Q3XAudioVideoServerView.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Q3XAudioVideoServerController.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XInMeetingRights.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverInMainThread.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

class TQ3XUITimer;

inline constexpr const char* cAudioVideoServerSceneName = "audioVideoServerScene";

class TQ3XAudioVideoServerSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                            public IQ3XBusReceiver,
                                            public IQ3EventsCommunicationManagerListener,
                                            public IQ3XInMeetingRightsChangeAware,
                                            public IQ3XVideoPresence,
                                            public IQ3XSceneController,
                                            public IQ3XObserver,
                                            public IQ3XAudioVideoSettingChangeAware,
                                            public IQ3XAudioVideoServerController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XBusReceiver, IQ3EventsCommunicationManagerListener,
                 IQ3XInMeetingRightsChangeAware, IQ3XVideoPresence, IQ3XSceneController, IQ3XObserver,
                 IQ3XAudioVideoSettingChangeAware, IQ3XObservable, IQ3XObserversNotifier,
                 IQ3XAudioVideoServerController)
  // Assertions "avs", "cm", "wc", "avsv", "cmsv", "avsv" (stage), "rm",
  // "qm", "of", "bus". The stage and the rights manager are held weakly.
  TQ3XAudioVideoServerSceneController(
      const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager,
      Ptr<IQ3XAudioVideoServer> AAudioVideoServer, Ptr<IQ3XAudioVideoConfig> AAudioVideoConfig,
      Ptr<IQ3XWebcamConfigController> AWebcamConfig,
      const Ptr<IQ3XObserverInMainThreadFactory>& AObserverInMainThreadFactory,
      Ptr<IQ3XFinalizable> AQoSManager, Ptr<IQ3XAudioVideoServerView> AAudioVideoServerView,
      const Ptr<IQ3XBrivelStageController>& ABrivelStageController,
      Ptr<IQ3XCommunicationManager> ACommunicationManager, bool ANoVideoServer, Ptr<IQ3XBus> ABus);
  ~TQ3XAudioVideoServerSceneController() override;

  // IQ3XObservable, IQ3XObserversNotifier
  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void NotifyObservers(const IInterfacePtr& AInterface) override;

  // IQ3XAudioVideoServerController
  bool WaitingCanTalk() override { return FWaitingCanTalk; }
  bool IsVideoDeviceSelected() override { return FIsVideoDeviceSelected; }
  TNotifyEvent GetOnAskTalk() override { return FOnAskToTalk; }
  void SetOnAskTalk(TNotifyEvent AValue) override { FOnAskToTalk = std::move(AValue); }
  bool GetWantToSendAudio() override { return FWantToSendAudio; }
  void SetWantToSendAudio(bool AValue) override;
  bool GetWantToSendVideo() override { return FWantToSendVideo; }
  void SetWantToSendVideo(bool AValue) override;
  bool GetSettingAudioVideo() override { return FSettingAudioVideo; }
  void SetSettingAudioVideo(bool AValue) override;
  bool PlayingAudio() override;
  bool PlayingVideo() override;
  IInterfacePtr GetAudioVideoServer() override { return IInterfacePtr(FAudioVideoServer); }
  void SetNickName(const std::string& ANickName) override;
  void SendOrStopAudio() override { SetWantToSendAudio(!FWantToSendAudio); }
  void SendOrStopVideo() override { SetWantToSendVideo(!FWantToSendVideo); }
  bool GetWantToBlurring() override;
  void EnableOrDisableBlurring() override;
  void SendAudio() override { SetWantToSendAudio(true); }
  void StopAudio() override { SetWantToSendAudio(false); }
  void Sendvideo() override { SetWantToSendVideo(true); }
  void Stopvideo() override { SetWantToSendVideo(false); }
  void SwitchVideo() override;
  void TogglePodium() override;
  void ExclusivePodium() override;
  void QuitApart() override;
  void RequestHandRemoval() override;
  void SetMeetingKind(TQ3XMeetingKind AMeetingKind) override;

  // IQ3XBusReceiver
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  // IQ3EventsCommunicationManagerListener
  void MeetingKindChanged(TQ3XMeetingKind AMeetingKind) override;
  void InComm() override {}
  void OutOfComm() override {}
  // IQ3XInMeetingRightsChangeAware
  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override;
  // IQ3XVideoPresence
  void EnableVideoPresenceMode(int32_t AGroupId) override;
  void DisableVideoPresenceMode(int32_t AGroupId) override;
  int32_t SessionID() override;
  // IQ3XSceneController
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FAudioVideoServerView); }
  std::string GetSceneName() override { return cAudioVideoServerSceneName; }
  // IQ3XObserver: the sender's notices, on the main thread.
  void Update(const IInterfacePtr& AObservable) override;
  // IQ3XAudioVideoSettingChangeAware
  void BeginSetup() override { SetSettingAudioVideo(true); }
  void OnChange() override { ApplySendState(true); }
  void EndSetup() override { SetSettingAudioVideo(false); }

  Ptr<IQ3XCrossVideoRenderer> GetVideoRenderer();
  // Unsubscribes, leaves the rights manager and the configuration, drops
  // the view and finalizes the sender (which stops sending).
  void Finalize() override;

  // The voice-activity debounce interval now (300 or 1 000 ms) and whether
  // it runs.
  uint32_t VoiceActivityInterval() const;
  bool VoiceActivityTimerEnabled() const;

 protected:
  void AfterConstruction() override;

 private:
  void ApplySendState(bool AForce);
  void StartSending(bool AFastRestart);
  void UpdateHiddenTag();
  void UpdateAspectInfos();
  Ptr<IQ3XBrivelStageController> Stage();
  Ptr<IQ3XInMeetingRightsManager> RightsManager();
  Ptr<IQ3XSceneController> Self() { return Ptr<IQ3XSceneController>(this); }
  void VoiceActivityTimerTick();
  void AskTalkTimerTick();

  std::vector<Ptr<IQ3XObserver>> FObserverList;
  Ptr<IQ3XAudioVideoServer> FAudioVideoServer;
  Ptr<IQ3XAudioVideoConfig> FAudioVideoConfig;
  Ptr<IQ3XWebcamConfigController> FWebcamConfig;
  Ptr<IQ3XAudioVideoServerView> FAudioVideoServerView;
  Ptr<IQ3XWeakRef> FBrivelStageController;
  Ptr<IQ3XCommunicationManager> FCommunicationManager;
  Ptr<IQ3XWeakRef> FInMeetingRightsManager;
  TNotifyEvent FOnAskToTalk;
  Ptr<IQ3XObserverInMainThread> FObserverInMainThread;
  Ptr<IQ3XObserverInMainThreadFactory> FObserverInMainThreadFactory;
  Ptr<IQ3XFinalizable> FQoSManager;
  TQ3XMeetingKind FMeetingKind = cMkStandard;
  std::string FNickName;
  Ptr<IQ3XBus> FBus;
  std::unique_ptr<TQ3XUITimer> FVoiceActivityTimer;
  bool FCurrentVoiceActivity = false;
  bool FLastVoiceActivity = false;
  int32_t FLastAudioLevel = 0;
  std::unique_ptr<TQ3XUITimer> TimerAskTalk;
  bool FWantToSendVideo = false;
  bool FWantToSendAudio = false;
  bool FCanSendAudio = false;
  bool FCanSendVideo = false;
  bool FAudioPlaying = false;
  bool FVideoPlaying = false;
  bool FConnectedMeeting = true;
  bool FConferenceWasPlaying = false;
  bool FIsVideoDeviceSelected = false;
  bool FSettingAudioVideo = false;
  bool FWaitingCanTalk = false;
  bool FNoVideoServer = false;
  bool FHasAudioVideoFeature = false;
};

}  // namespace q3x
