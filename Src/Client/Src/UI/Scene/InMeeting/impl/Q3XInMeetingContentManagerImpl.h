// The in-meeting content manager: publishes the local user's services in the
// meeting's service registry and turns every other participant's service
// into an object of the client (a tile for its camera and microphone, a chat
// partner, a viewer of its share, a proxy of its gateway remote, a key
// request to its key server); makes the local tile while the user may send;
// carries out the user's meeting actions; in headless mode writes the lines
// its parent process reads. Main thread.
//
// What other participants publish is checked: a service that names another
// site's output or chat makes nothing, a participant is named as the
// meeting server's user list names it, and no site gets more than
// cMaxServicesPerSite objects of one kind.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/Q3XRecordMeetingHelper.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Q3XAudioVideoClientContracts.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingOutputLines.h"
#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Comm/Q3XCommFramework.h"
#include "Comm/Q3XCommServiceRegistryChangeAware.h"
#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XAudioVideoServerController.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XDeviceCadencer.h"
#include "Common/Q3XInMeetingRights.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XChronometerIntf.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Security/MediaCrypto/Q3XKeyExchange.h"
#include "Security/MediaCrypto/Q3XKeysProvider.h"
#include "UI/Q3XStageController.h"

namespace q3x {

inline constexpr char cInMeetingContentManagerName[] = "InMeetingContentManagerName";
inline constexpr char cServerKeyServiceKind[] = "ServerKeyService";
inline constexpr char cChatServiceKind[] = "ChatService";
inline constexpr char cAudioVideoServerServiceKind[] = "AudioVideoServerService";
inline constexpr char cAddressChatServiceProperty[] = "AddressChatService";
inline constexpr char cNicknameProperty[] = "Nickname";
inline constexpr char cOutputFilterProperty[] = "OutputFilter";
inline constexpr char cSendToVideobusProperty[] = "SendToVideobus";
// The bus channels of the meeting's connection steps.
inline constexpr char cMeetingConnectionStartedChannel[] = "MeetingConnectionProcess.Started";
inline constexpr char cMeetingConnectionEndedChannel[] = "MeetingConnectionProcess.Ended";
// The scenes this manager pushes by name.
inline constexpr char cLocalTileSceneName[] = "audioVideoServerScene";
inline constexpr char cSharingReceiverSceneName[] = "sharingReceiverScene";
inline constexpr char cSharingSenderSceneName[] = "applicationSharingSenderScene";
// Tiles, viewers, chat partners and key requests of one site, each kind
// apart; what a site registers beyond is refused.
inline constexpr int cMaxServicesPerSite = 8;
// "#" then "0" within this time moves the carousel.
inline constexpr uint32_t cLayoutCarouselDelayMs = 2000;

// What the manager is built from (all required unless said otherwise).
struct TQ3XInMeetingContentManagerArgs {
  Ptr<IQ3XApplicationContext> ApplicationContext;
  Ptr<IQ3XCommServiceRegistry> CommServiceRegistry;
  // May be nil or go away: then nothing is published and no remote object
  // is made.
  Ptr<IQ3XCommFramework> CommFramework;
  Ptr<IQ3XBrivelStageController> BrivelStageController;
  Ptr<IQ3XKeysProvider> KeysProvider;
  Ptr<IQ3XServerKey> ServerKey;
  Ptr<IQ3XInMeetingRightsManager> InMeetingRightsManager;
  Ptr<IQ3XChatManager> ChatManager;
  // Kept only to be finalized with the meeting.
  IInterfacePtr WaitingCallManager;
  // Headless mode only.
  Ptr<IQ3XGatewayRemote> GatewayRemote;
  bool SilentMode = false;
  // Headless mode only: the off-screen stage and the standard output.
  Ptr<IQ3XStageController> DummyStageController;
  Ptr<IQ3XOutputWriter> OutputWriter;
  Ptr<IQ3XLocalCommunicationManager> LocalCommunicationManager;
  Ptr<IQ3XRecordMeetingHelper> RecordMeetingHelper;
  bool NoGatewayRemoteControls = false;
  // May be nil.
  Ptr<IQ3XDeviceCadencer> DeviceCadencer;
  Ptr<IQ3XBus> Bus;
  bool ForceShareControllerOnMainScreen = false;
  bool LogMeetingActivity = false;
};

class TQ3XInMeetingContentManager : public TQ3XUserFinalizableRemotableObject,
                                    public IQ3XInMeetingRightsChangeAware,
                                    public IQ3XDeviceCadencerListener,
                                    public IQ3XCommServiceRegistryChangeAware,
                                    public IQ3XInMeetingContentManager,
                                    public IQ3XServerCallsOnly {
 public:
  Q3X_IMPLEMENTS(TQ3XUserFinalizableRemotableObject, IQ3XInMeetingRightsChangeAware,
                 IQ3XDeviceCadencerListener, IQ3XCommServiceRegistryChangeAware, IQ3XInMeetingContentManager,
                 IQ3XServerCallsOnly)
  // Assertions "c", "FOSTools", "r", "sf", "FKeysProvider assigned",
  // "FServerKey assigned", "inrm", "cmrm", "wcmna", "lcmna", "rmh", "grc"
  // (headless), "GatewayRemoteProxies", "dsc" and "ow" (headless), "nabus".
  explicit TQ3XInMeetingContentManager(TQ3XInMeetingContentManagerArgs AArgs);
  ~TQ3XInMeetingContentManager() override;
  std::string ClassName() const override { return "TQ3XInMeetingContentManager"; }

  // Out of the context, the user list, the rights and the registry; every
  // scene it pushed is removed and finalized, so are the four managers it
  // was handed. Later notices change nothing.
  void Finalize() override;
  // The local user's connection publishes the local services and starts
  // listening to the registry and the rights.
  void UserConnected(int32_t ASessionID, const std::string& ANickName, bool ALocalUser) override;
  // Nothing: the meeting server's unregistrations remove what a site made.
  void UserDisconnected(int32_t ASessionID) override;

  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override;
  void PlaybackAudioChange() override {}
  void RecordAudioChange() override {}
  void ServiceRegistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                         const Ptr<IQ3XProperties>& AProperties) override;
  void ServiceUnregistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                           const Ptr<IQ3XProperties>& AProperties) override;

  void Init() override;
  bool IsInit() override { return FInit; }
  void Share(const Ptr<IQ3XSharingInfos>& ASharingInfos) override;
  void CloseAppSharing(
      const Ptr<IQ3XApplicationSharingSenderSceneController>& AAppSharingSenderSceneController) override;
  Ptr<IQ3XAudioVideoClientController> GetAudioVideoClientControllerBySessionId(int32_t ASessionId) override;
  Ptr<IQ3XInterfaceList> GetSharingsSentList() override { return FSharingsSentList; }
  void SendOrStopAudio() override;
  void SendOrStopVideo() override;
  void SendAudio() override;
  void StopAudio() override;
  void Sendvideo() override;
  void Stopvideo() override;
  void SwitchVideo() override;
  void PresentationStarted() override;
  void RegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void UnRegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void AskToShare() override;
  void AskToSendAudioVideo() override;
  Ptr<IQ3XInMeetingRightsManager> GetInMeetingRightsManager() override { return FInMeetingRightsManager; }
  Ptr<IQ3XChatManager> GetChatManager() override { return FChatManager; }
  Ptr<IQ3XLocalCommunicationManager> GetLocalCommunicationManager() override {
    return FLocalCommunicationManager;
  }
  void CloseAllSharing() override;
  void HandleMessage(const std::string& AText) override;
  void HandleDTMF(const std::string& AText) override;
  void HandleFECC(const std::string& AText) override;
  void HandleRecorderState(TQ3XFFmpegControllerState AState) override;
  void StartRecord() override;
  void StopRecord() override;
  void ResumeRecord() override;
  void PauseRecord() override;
  void ChatMessageReceived(const std::string& AAuthor, const std::string& AChatMessage,
                           TDateTime AMessageDate) override;
  void RightsReceived(TQ3XInMeetingRights ARights) override;
  void EnableOrDisableBlurring() override;
  bool GetWantToBlurring() override;

  // The local tile; nil while there is none.
  Ptr<IQ3XAudioVideoServerController> GetLocalTile();
  // The remote tiles in creation order.
  std::vector<Ptr<IQ3XAudioVideoClientController>> GetRemoteTiles();
  // The viewers of other participants' shares in creation order.
  std::vector<Ptr<IQ3XSharingReceiverSceneController>> GetSharingViewers();

 protected:
  void AfterConstruction() override;

 private:
  using TServiceKey = std::pair<int32_t, std::string>;

  Ptr<IQ3XCommFramework> CommFramework();
  void StartLocalAudioVideo(const std::string& ANickName);
  void StopLocalAudioVideo();
  // The name of a participant: the meeting's user list's, the published
  // one only when the list has none.
  std::string ParticipantName(int32_t ASite, const Ptr<IQ3XProperties>& AProperties);
  // False (with a warning) when the site has cMaxServicesPerSite of that
  // kind already; otherwise the address is counted.
  bool Admit(int32_t ASite, const std::string& AKind, int64_t AAddress);
  // True when the address was counted (and now is no more).
  bool ReleaseAdmitted(int32_t ASite, const std::string& AKind, int64_t AAddress);
  void AddRemoteTile(TQ3XCommAddress AAddress, const Ptr<IQ3XProperties>& AProperties);
  void RemoveRemoteTile(int32_t ASite);
  void AddChatPartner(TQ3XCommAddress AAddress, const Ptr<IQ3XProperties>& AProperties);
  void AddGatewayProxy(TQ3XCommAddress AAddress, const Ptr<IQ3XProperties>& AProperties);
  void AddSharingViewer(TQ3XCommAddress AAddress, const Ptr<IQ3XProperties>& AProperties);
  void RemoveSharingReceiver(TQ3XCommAddress AAddress);
  void RemoveAllScenes();
  void WriteLine(const std::string& ALine);
  void ClearPresentationSource();
  bool Finished() { return IsFinalized(); }

  std::recursive_mutex FLock;
  std::vector<Ptr<IQ3XObserver>> FAudioVideoObserversToAdd;
  Ptr<IQ3XAudioVideoServerController> FAudioVideoServerController;
  Ptr<IQ3XLocalCommunicationManager> FLocalCommunicationManager;
  Ptr<IQ3XBrivelStageController> FBrivelStageController;
  Ptr<IQ3XWeakRef> FCommFramework;
  Ptr<IQ3XCommServiceRegistry> FCommServiceRegistry;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XMulticastCadencer> FClientsCadencer;
  IInterfacePtr FOSTools;
  Ptr<IQ3XInterfaceList> FSharingsSentList;
  std::vector<Ptr<IQ3XApplicationSharingSenderSceneController>> FSharingSenderSceneControllerList;
  std::vector<Ptr<IQ3XSharingReceiverSceneController>> FSharingReceiverSceneControllerList;
  Ptr<IQ3XKeysProvider> FKeysProvider;
  Ptr<IQ3XServerKey> FServerKey;
  Ptr<IQ3XInMeetingRightsManager> FInMeetingRightsManager;
  Ptr<IQ3XChatManager> FChatManager;
  IInterfacePtr FWaitingCallManager;
  Ptr<IQ3XGatewayRemote> FGatewayRemote;
  Ptr<IQ3XGatewayRemoteProxies> FGatewayRemoteProxies;
  bool FSilentMode;
  bool FNoGatewayRemoteControls;
  bool FInit = false;
  Ptr<IQ3XBus> FBus;
  bool FForceShareControllerOnMainScreen;
  Ptr<IQ3XStageController> FDummyStageController;
  Ptr<IQ3XOutputWriter> FOutputWriter;
  std::string FShareToPresentationBusID;
  TQ3XCommAddress FShareToPresentationCommAddress;
  Ptr<IQ3XSceneModelList> FShareToPresentationSceneModelList;
  bool FShareToPresentationStarted = false;
  Ptr<IQ3XChronometer> FLayoutCarousel;
  Ptr<IQ3XRecordMeetingHelper> FRecordMeetingHelper;
  Ptr<IQ3XDeviceCadencer> FDeviceCadencer;
  TQ3XCommAddress FAudioVideoServerServiceAddress;
  bool FAudioVideoCreated = false;
  std::vector<Ptr<IQ3XAudioVideoClientController>> FAudioVideoClientControllerList;
  bool FLogMeetingActivity;
  // The addresses of what each site got, by kind.
  std::map<TServiceKey, std::vector<int64_t>> FAdmitted;
  // The recorder's gateway remote is the recording helper's.
  int32_t FRecorderSite = -1;
  // What publishes the local key server and gateway remote: held for the
  // meeting.
  std::vector<Ptr<IQ3XInterfaceProxyCommServer>> FProxyServers;
};

}  // namespace q3x
