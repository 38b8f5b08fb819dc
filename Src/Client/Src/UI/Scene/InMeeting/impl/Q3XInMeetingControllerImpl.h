// The meeting scene's controller: the glue of the meeting window. It sets
// the meeting content up once, forwards the user's actions from the view
// to the content manager, and turns the meeting's notifications into view
// updates: rights and attendees, the local tile's audio and video, the
// raised hands received in the chat, the passive rooms, the waiting room,
// the network and processor alert, the side menu, and the system going to
// sleep. Main thread only, except the system events, which it hands over
// to the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/Q3XInviteInMeetingHelper.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XAudioManager.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingController.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingView.h"
#include "Common/Media/Device/Q3XDeviceManagerIntf.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Q3XInMeetingRights.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XFFmpegControllerState.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Network/Qos/Q3XCPUManager.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Network/Qos/Q3XQoSAwareInMainThread.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XPassiveRemoteRoom.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XThemeChanger.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

struct IQ3XMeetingConnector;
class TQ3XUITimer;

// The meeting's services, as the in-meeting scene factory hands them over.
struct TQ3XInMeetingControllerArgs {
  Ptr<IQ3XStageController> StageController;
  Ptr<IQ3XStageController> SecondStageController;
  Ptr<IQ3XStageController> ReactionsStageController;
  Ptr<IQ3XInMeetingView> InMeetingView;
  Ptr<IQ3XInMeetingContentManager> InMeetingContentManager;
  Ptr<IQ3XMeetingConnector> MeetingConnector;
  Ptr<IQ3XMainMenuManager> MainMenuManager;
  Ptr<IQ3XInviteInMeetingHelper> InviteInMeetingHelper;
  Ptr<IQ3XQoSAwareInMainThreadFactory> QoSAwareInMainThreadFactory;
  Ptr<IQ3XQoSAwareList> QosAwareList;
  Ptr<IQ3XCPUManager> CPUManager;
  Ptr<IQ3XConnectedUserList> ConnectedUserList;  // optional
  Ptr<IQ3XPassiveRemoteRoom> PassiveRemoteRoom;  // optional
  Ptr<IQ3XThemeChanger> ThemeChanger;
  TQ3XUserConnectionType UserConnectionType = UserConnectByClassicAuth;
  std::string MeetingUID;
  std::string MeetingName;
  bool MeetingAudioOnly = false;
  std::string MeetingCreator;
  std::string ServerName;
  bool AllowScreenSharing = false;
  bool AllowDesktopSharing = false;
  Ptr<IQ3XDeviceManager> DeviceManager;                                    // optional
  Ptr<IQ3XAudioVideoConfig> AudioVideoConfig;                              // optional
  Ptr<IQ3XSoundRecordingConfigController> SoundRecordingConfigController;  // optional
  Ptr<IQ3XSoundPlaybackConfigController> SoundPlaybackConfigController;    // optional
  Ptr<IQ3XWebcamConfigController> WebcamConfigController;                  // optional
  Ptr<IQ3XChatManager> ChatManager;
  Ptr<IQ3XAsyncMeetingAttendeeService> MeetingAttendeeService;
  Ptr<IQ3XConnectInfos> ConnectInfos;
  Ptr<IQ3XAsyncServiceOperationList> PendingOperations;
  Ptr<IQ3XOSTools> OSTools;
};

// How long Disconnect lets the rooms' removal reach the meeting before it
// stops the meeting.
inline constexpr uint32_t cInMeetingRoomsRemovalWaitMs = 500;
// The side menu of the main window closes this long after the content set-up.
inline constexpr uint32_t cInMeetingHideMenuDelayMs = 1000;
// The monitoring alert is looked at this often.
inline constexpr uint32_t cInMeetingMonitoringTickMs = 1000;

class TQ3XInMeetingController : public TQ3XFinalizableWeakInterfacedObject,
                                public IQ3XBusReceiver,
                                public IQ3XAudioManagerListener,
                                public IQ3XChatChangeAware,
                                public IQ3XPassiveRemoteRoomListener,
                                public IQ3XConnectedUserChangeAware,
                                public IQ3XCPUAware,
                                public IQ3XQoSAware,
                                public IQ3XInMeetingRightsChangeAware,
                                public IQ3XObserver,
                                public IQ3XInMeetingController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XBusReceiver, IQ3XAudioManagerListener,
                 IQ3XChatChangeAware, IQ3XPassiveRemoteRoomListener, IQ3XConnectedUserChangeAware,
                 IQ3XCPUAware, IQ3XQoSAware, IQ3XInMeetingRightsChangeAware, IQ3XObserver,
                 IQ3XSceneController, IQ3XInMeetingController)
  Q3X_CLASS_NAME(TQ3XInMeetingController)

  // Required: the stages, the view, the content manager, the connector, the
  // menu manager, the invite helper, the QoS factory and list, the CPU
  // manager, the theme changer, the chat manager, the connect infos, the
  // attendee service, the pending operations and the OS tools (assertions
  // "snn", "rsc", "snv", "imcmv", "mmm", "iimi", "qosawna", "qosawlna",
  // "FCPUManager not nil", "cch", "cm", "ci", "mas", "po", "ost").
  explicit TQ3XInMeetingController(const TQ3XInMeetingControllerArgs& AArgs);
  ~TQ3XInMeetingController() override;

  // Scene controller.
  // Queues the content set-up behind the current event.
  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override;
  std::string GetSceneName() override { return "inMeetingScene"; }

  // Sets the meeting content up; runs once (while the content manager is
  // not set up yet).
  void InitContent();

  // In-meeting controller.
  // Leaves the meeting once: the passive rooms are removed, and after
  // cInMeetingRoomsRemovalWaitMs on the main loop the meeting is stopped.
  void Disconnect() override;
  // The side scenes go above the chat scene of the side panel, which stays
  // at the bottom; with the panel closed they come without transition and
  // the view opens the panel.
  void Share() override;
  void SendOrStopAudio() override;
  void SendOrStopVideo() override;
  void SwitchVideo() override;
  // Assertion "uasc" when the host stage is gone.
  void ShowInfosScene() override;
  void ShowAttendees() override;
  void AskShare() override;
  void AskSendAudioVideo() override;
  void InviteAttendee() override;
  // Back to the chat scene: the scenes above it go; a chat scene alone is
  // activated again.
  void ShowChatScene() override;
  void ShowQosScene() override;
  // On the host stage; assertion "sss" when it is gone.
  void ShowSettingsScene() override;
  void CloseSecondStage() override;
  void DialogClose() override;
  bool IsInComm() override;
  bool IsOrganizer() override { return FIsOrganizer; }
  Ptr<IQ3XPassiveRemoteRoom> GetPassiveRemoteRoom() override { return FPassiveRemoteRoom; }
  // A disconnected room is invited; an invited or connected one removed.
  void PassiveRemoteRoomClick(int32_t AIndex) override;
  void StartRecord() override;
  void StopRecord() override;
  void ResumeRecord() override;
  void PauseRecord() override;
  TQ3XUserConnectionType UserConnectionType() override { return FUserConnectionType; }
  // The video background scene on a modal stage over the meeting;
  // assertion "uasc" when the host stage is gone.
  void EnableOrDisableBlurring() override;
  bool GetWantToBlurring() override;
  bool GetSpeakerValue() override { return FForceSpeaker; }
  void SwitchSpeakerValue() override;
  // The other participants learn it from the chat text of the hand, the
  // local tile from the bus ("SendReaction").
  void RaiseHand(bool AValue) override;

  // Notifications.
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  void OnAudioDevicesAdded(const std::vector<TAudioDevice>& AAudioDevices) override;
  void OnAudioDevicesRemoved(const std::vector<TAudioDevice>& AAudioDevices) override;
  // The author given on is the connected-user list's nickname of ASiteID:
  // ANickname is what the sender wrote itself and is used only for a site
  // the list does not know.
  void OnReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) override;
  void StateChanged(const Ptr<IQ3XPassiveRemoteRoom>& ASender, int32_t AIndex) override;
  void UserConnected(int32_t ASessionID, const std::string& ANickName, bool ALocalUser) override;
  void UserDisconnected(int32_t ASessionID) override;
  void HandleCpuResults(const TQ3XCPUStatus& ACPUStatus) override;
  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload, const TQ3XNetworkFlowAnalysis& ADownload,
                        int32_t ACurrentUpload, int32_t ACurrentDownload) override;
  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override;
  void Update(const IInterfacePtr& AObservable) override;
  // A system event, handed to the main thread by the observer registered
  // with the OS tools: a suspend leaves the meeting.
  void SysEvents(const IInterfacePtr& AObservable);
  // The toolbar's device pop-up: the cameras when the first kind asked is
  // the camera, else the microphones and the speakers, each list with the
  // current device.
  void OnClickDropDownDevice(const std::vector<TQ3XDeviceType>& ADeviceTypes);
  // Another device of the kind restarts the local send of that kind on it
  // (also when the selection fails); the current one changes nothing.
  void ChangeDevice(TQ3XDeviceType ADeviceType, const std::string& AName);

  // Ends the registrations and the timers, leaves the meeting and finalizes
  // the meeting's parts the controller owns.
  void Finalize() override;

  // The meeting's stop while it waits on the main loop.
  struct TPendingStop;

 private:
  Ptr<IQ3XInMeetingRightsManager> RightsManager();
  void RefreshAttendees();
  void RefreshSpeakerButton();
  void ApplyAudioRoute();
  void MonitoringAlertTrigger();
  void MonitoringAlertTick();
  void HideMenuTick();
  void InitializeWaitingRoom();
  Ptr<IQ3XStageController> HostStage();
  Ptr<IQ3XInMeetingController> Self();
  IInterfacePtr MeetingSceneModel(bool AAttendees, const Ptr<IQ3XStageController>& AHost);
  void PushSideScene(const char* ASceneName, const IInterfacePtr& ASceneModel,
                     void (IQ3XInMeetingView::*AViewCall)());

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XStageController> FSecondStageController;
  Ptr<IQ3XStageController> FReactionsStageController;
  Ptr<IQ3XInMeetingView> FInMeetingView;
  Ptr<IQ3XInMeetingContentManager> FInMeetingContentManager;
  Ptr<IQ3XWeakRef> FMeetingConnector;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  Ptr<IQ3XInviteInMeetingHelper> FInviteInMeetingHelper;
  std::unique_ptr<TQ3XUITimer> FHideMenuTimer;
  std::unique_ptr<TQ3XUITimer> FMonitoringAlertTimer;
  Ptr<IQ3XCPUManager> FCPUManager;
  Ptr<IQ3XQoSAwareInMainThread> FQoSAwareInMainThread;
  int32_t FMonitoringAlertCountdown = -1;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
  bool FIsOrganizer = false;
  Ptr<IQ3XPassiveRemoteRoom> FPassiveRemoteRoom;
  TQ3XFFmpegControllerState FRecorderState = TQ3XFFmpegControllerState::csNone;
  Ptr<IQ3XThemeChanger> FThemeChanger;
  TQ3XUserConnectionType FUserConnectionType = UserConnectByClassicAuth;
  TAudioDeviceList FAudioDevices;
  bool FAllowScreenSharing = false;
  bool FAllowDesktopSharing = false;
  std::string FMeetingUID;
  std::string FMeetingName;
  bool FMeetingAudioOnly = false;
  std::string FServerName;
  std::string FMeetingCreator;
  bool FDisconnecting = false;
  Ptr<IQ3XDeviceManager> FDeviceManager;
  Ptr<IQ3XAudioVideoConfig> FAudioVideoConfig;
  Ptr<IQ3XSoundRecordingConfigController> FSoundRecordingConfigController;
  Ptr<IQ3XSoundPlaybackConfigController> FSoundPlaybackConfigController;
  Ptr<IQ3XWebcamConfigController> FWebcamConfigController;
  bool FForceSpeaker = false;
  Ptr<IQ3XChatManager> FChatManager;
  Ptr<IQ3XAsyncMeetingAttendeeService> FMeetingAttendeeService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  std::vector<std::string> FWaitingList;
  Ptr<IQ3XOSTools> FOSTools;
  Ptr<IQ3XObserver> FSysEventsObserver;
  // What InitContent registered with, to unregister the same objects.
  Ptr<IQ3XInMeetingRightsManager> FRightsManager;
  Ptr<IQ3XChatManager> FContentChatManager;
  std::weak_ptr<TPendingStop> FPendingStop;
};

}  // namespace q3x
