// The meeting information panel's controller and factory. The mode is the
// local communication manager's, the audio-only switch the audio/video
// meeting settings', the key transformation the keys provider's: the panel
// edits them. The code never leaves secure storage on its way and is never
// logged.
#pragma once

#include <string>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/Q3XInviteInMeetingHelper.h"
#include "Client/Src/UI/Scene/InMeetingInfos/Q3XInMeetingInfosController.h"
#include "Client/Src/UI/Scene/InMeetingInfos/Q3XInMeetingInfosView.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XInMeetingRights.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Security/MediaCrypto/Q3XKeysProvider.h"
#include "UI/Q3XSceneDialogManager.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TQ3XInMeetingInfosController : public TQ3XFinalizableWeakInterfacedObject,
                                     public IQ3XInMeetingInfosController,
                                     public IQ3EventsCommunicationManagerListener,
                                     public IQ3XConnectedUserChangeAware,
                                     public IQ3XInMeetingRightsChangeAware,
                                     public IQ3XBusReceiver,
                                     public IQ3XSceneDialogCallback {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XInMeetingInfosController,
                 IQ3EventsCommunicationManagerListener, IQ3XConnectedUserChangeAware,
                 IQ3XInMeetingRightsChangeAware, IQ3XBusReceiver, IQ3XSceneDialogCallback)
  Q3X_CLASS_NAME(TQ3XInMeetingInfosController)
  // Assertions "snn", "snv", "imrm", "cul", "nalcm", "sc", "iimi", "nabus",
  // "FKeysProvider not assigned in TQ3XInMeetingInfosController ctor".
  // Without settings the process-wide audio/video meeting settings serve.
  TQ3XInMeetingInfosController(const Ptr<IQ3XStageController>& AStageController,
                               const Ptr<IQ3XInMeetingInfosView>& AInMeetingInfosView,
                               const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager,
                               const Ptr<IQ3XConnectedUserList>& AConnectedUserList,
                               const Ptr<IQ3XLocalCommunicationManager>& ALocalCommunicationManager,
                               const Ptr<IQ3XInviteInMeetingHelper>& AInviteInMeetingHelper,
                               const Ptr<IQ3XStageController>& AHostStageController,
                               const Ptr<IQ3XKeysProvider>& AKeysProvider,
                               const Ptr<IQ3XAudioVideoMeetingSettings>& ASettings = nullptr);
  ~TQ3XInMeetingInfosController() override;

  // The network quality sub-stage, the rights, the registrations.
  void Initialize() override;
  // The kind, the audio-only state and the code in force.
  void Activate() override;
  // Empties the key edit.
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FInMeetingInfosView); }
  std::string GetSceneName() override { return kInMeetingInfosSceneName; }

  void Back() override;
  void ChangeMeetingKind(TQ3XMeetingKind AMeetingKind) override;
  void ChangeAudioOnly(bool AValue) override;
  bool IsOrganizer() override;
  void SetEncryptionKey(const TQ3XSecureString& AEncryptionKey) override;
  bool IsModerator() const { return FIsModerator; }
  TQ3XMeetingKind MeetingKind() const { return FMeetingKind; }
  bool AudioOnly() const { return FAudioOnly; }
  const Ptr<IQ3XStageController>& QosStage() const { return FQOSStageController; }

  // The mode warning's answer: Yes switches, No puts the buttons back.
  void OnCloseMeetingDialog(TModalResult AResult);
  void OnDialogClose(TModalResult AResult) override { OnCloseMeetingDialog(AResult); }

  void MeetingKindChanged(TQ3XMeetingKind AMeetingKind) override;
  void InComm() override {}
  void OutOfComm() override {}
  void UserConnected(int32_t ASessionID, const std::string& ANickName, bool ALocalUser) override;
  void UserDisconnected(int32_t ASessionID) override;
  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override;
  // "ServerMeetingSettingsUpdated": the box follows the settings.
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;

  void Finalize() override;

 private:
  void CreateQosStage();
  void RefreshRights();
  Ptr<IQ3XStageController> Stage();
  Ptr<IQ3XInMeetingRightsManager> RightsManager();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XInMeetingInfosView> FInMeetingInfosView;
  Ptr<IQ3XWeakRef> FInMeetingRightsManager;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
  Ptr<IQ3XLocalCommunicationManager> FLocalCommunicationManager;
  TQ3XMeetingKind FMeetingKind = cMkStandard;
  bool FAudioOnly = false;
  bool FIsModerator = false;
  Ptr<IQ3XInviteInMeetingHelper> FInviteInMeetingHelper;
  Ptr<IQ3XWeakRef> FHostStageController;
  TQ3XAttendees FAttendees;
  TModalResult FDialogResult = mrNone;
  Ptr<IQ3XStageController> FQOSStageController;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XKeysProvider> FKeysProvider;
  Ptr<IQ3XAudioVideoMeetingSettings> FSettings;
};

class TQ3XInMeetingInfosFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Assertion "mfac".
  explicit TQ3XInMeetingInfosFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext);
  // Assertions "sc", "sm", "iimh", "hsc" and
  // "LKeysProvider not assigned in TQ3XInMeetingInfosFactory.CreateScene".
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

}  // namespace q3x
