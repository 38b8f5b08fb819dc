// A remote participant's tile: the scene "audioVideoClientScene" on the
// meeting's video stage. The controller turns the receiver's state into the
// view's, debounces the participant's voice activity (300 ms of speech
// before the tile lights, 1000 ms of silence before it goes dark), shows
// whether the media is encrypted, recognises room systems, telephones and
// the meeting recorder by their nickname, tags the tile "hidden" or
// "bubble", offers a moderator the gateway remote and the hang-up button,
// follows the video's aspect ratio, pauses reception while the user edits
// the devices and writes the meeting activity lines. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/AudioVideoClient/Q3XAudioVideoClientContracts.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XInMeetingRights.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverInMainThread.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XSceneControllerCanPushToBackground.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"

namespace q3x {

inline constexpr char cVoiceEngineReceiverAudioInfoPrefix[] = "VoiceEngineReceiver.AudioInfoToShow.For_";
inline constexpr char cEncryptedMediaIsEncryptedPrefix[] = "EncryptedMedia.IsEncrypted.For_";
inline constexpr char cWebsocketIsConnectedChannel[] = "QMDSComMgr.Websocket.IsConnected";

// What the controller is built with (the factory fills it).
struct TQ3XAudioVideoClientControllerArgs {
  Ptr<IQ3XAudioVideoClient> AudioVideoClient;
  Ptr<IQ3XAudioVideoConfig> AudioVideoConfig;
  Ptr<IQ3XObserverInMainThreadFactory> ObserverInMainThreadFactory;
  IInterfacePtr QoSManager;
  Ptr<IQ3XAudioVideoClientView> View;
  Ptr<IQ3XBrivelStageController> BrivelStageController;
  Ptr<IQ3XInMeetingRightsManager> InMeetingRightsManager;
  Ptr<IQ3XStageController> SubStageGatewayController;
  Ptr<IQ3XGatewayRemote> GatewayRemote;
  int32_t LocalSessionID = 0;
  Ptr<IQ3XLocalCommunicationManager> LocalCommunicationManager;
  int32_t RemoteSessionID = 0;
  bool LogMeetingActivity = false;
  Ptr<IQ3XBus> Bus;
};

class TQ3XAudioVideoClientSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                            public IQ3XSceneControllerCanPushToBackground,
                                            public IQ3XBusReceiver,
                                            public IQ3EventsCommunicationManagerListener,
                                            public IQ3XInMeetingRightsChangeAware,
                                            public IQ3XVideoPresence,
                                            public IQ3XAudioVideoSettingChangeAware,
                                            public IQ3XSceneController,
                                            public IQ3XObserver,
                                            public IQ3XAudioVideoClientController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneControllerCanPushToBackground, IQ3XBusReceiver,
                 IQ3EventsCommunicationManagerListener, IQ3XInMeetingRightsChangeAware, IQ3XVideoPresence,
                 IQ3XAudioVideoSettingChangeAware, IQ3XSceneController, IQ3XObserver,
                 IQ3XAudioVideoClientController)
  // Assertions "avc" (receiver, view, stage, configuration), "rm", "lcm",
  // "of", "qm", "ssgc" and "bus".
  explicit TQ3XAudioVideoClientSceneController(const TQ3XAudioVideoClientControllerArgs& A);
  ~TQ3XAudioVideoClientSceneController() override;
  std::string ClassName() const override { return "TQ3XAudioVideoClientSceneController"; }

  // IQ3XAudioVideoClientController
  bool PlayingVideo() override { return FPlayingVideo; }
  bool IsIgnoringConference() override { return FIsIgnoringConference; }
  int32_t SessionID() override { return FRemoteSessionID; }
  Ptr<IQ3XAudioVideoClient> GetAudioVideoClient() override { return FAudioVideoClient; }
  void SetNickName(const std::string& ANickName) override;
  void SetReaction(TQ3XReactions AReaction, bool AVisible) override;
  void TogglePodium() override;
  void ExclusivePodium() override;
  void DisconnectUser() override;
  void ApartCommunication() override;
  void OutOfAllComm() override;
  void SetNoGatewayRemoteControls(bool AEnabled) override;

  // IQ3XSceneController
  void Initialize() override;
  void Activate() override {}
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FAudioVideoClientView; }
  std::string GetSceneName() override { return cAudioVideoClientSceneName; }

  // The receiver may have changed (main thread, through the adapter).
  void Update(const IInterfacePtr& AObservable) override;
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;

  void MeetingKindChanged(TQ3XMeetingKind AMeetingKind) override;
  void InComm() override {}
  void OutOfComm() override {}
  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override;

  void EnableVideoPresenceMode(int32_t AGroupId) override;
  void DisableVideoPresenceMode(int32_t AGroupId) override;

  void BeginSetup() override;
  void OnChange() override {}
  void EndSetup() override;

  void Finalize() override;

  // For tests: the voice debounce timer and what is shown.
  TQ3XUITimer* VoiceActivityTimer() const { return FVoiceActivityTimer.get(); }
  bool CurrentVoiceActivity() const { return FCurrentVoiceActivity; }
  float AspectRatio() const { return FAspectRatio; }

 private:
  Ptr<IQ3XSceneController> Scene() { return Ptr<IQ3XSceneController>(this); }
  Ptr<IQ3XBrivelStageController> Stage();
  Ptr<IQ3XInMeetingRightsManager> RightsManager();
  void AudioInfoReceived(const IInterfacePtr& APayLoad);
  void VoiceActivityTimerTick();
  // The nickname is the recorder's and the server marks the site as a
  // special gateway user.
  bool IsRecorder();
  void UpdateSceneKind();
  void UpdateHiddenTag(TQ3XInMeetingRights ARights);
  TQ3XInMeetingRights GetRemoteRights();
  void UpdateGatewayRemoteButton();
  void UpdateAspectRatio();
  void SetSettingAudioVideo(bool AValue);
  void Activity(const char* AActivity);

  Ptr<IQ3XAudioVideoConfig> FAudioVideoConfig;
  Ptr<IQ3XAudioVideoClient> FAudioVideoClient;
  Ptr<IQ3XAudioVideoClientView> FAudioVideoClientView;
  Ptr<IQ3XWeakRef> FBrivelStageController;
  Ptr<IQ3XWeakRef> FInMeetingRightsManager;
  Ptr<IQ3XLocalCommunicationManager> FLocalCommunicationManager;
  int32_t FLocalSessionID = 0;
  float FAspectRatio = 4.0f / 3.0f;
  std::string FNickName;
  Ptr<IQ3XObserverInMainThread> FObserverInMainThread;
  IInterfacePtr FQoSManager;
  Ptr<IQ3XStageController> FSubStageGatewayController;
  Ptr<IQ3XGatewayRemote> FGatewayRemote;
  int32_t FGroupId = 0;
  TQ3XMeetingKind FMeetingKind = cMkStandard;
  TQ3XInMeetingRights FRights;
  int32_t FRemoteSessionID = 0;
  Ptr<IQ3XBus> FBus;
  bool FIsEncrypted = false;
  std::unique_ptr<TQ3XUITimer> FVoiceActivityTimer;
  bool FCurrentVoiceActivity = false;
  bool FLastVoiceActivity = false;
  int32_t FLastAudioLevel = 0;
  bool FPlayingVideo = false;
  bool FPlayingAudio = false;
  bool FIsIgnoringConference = true;
  bool FConnectedToMeeting = false;
  bool FConferenceWasPlaying = false;
  bool FNoGatewayRemoteControls = false;
  bool FLogMeetingActivity = false;
};

// Builds a remote participant's tile from the scene model the content
// manager gives (see the cpp for the entries and the context names read).
class TQ3XAudioVideoClientControllerFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XAudioVideoClientControllerFactory();
  std::string ClassName() const override { return "TQ3XAudioVideoClientControllerFactory"; }
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XObserverInMainThreadFactory> FObserverInMainThreadFactory;
};

}  // namespace q3x
