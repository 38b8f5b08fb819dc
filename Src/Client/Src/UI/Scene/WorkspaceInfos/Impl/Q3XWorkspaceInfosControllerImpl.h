// The controller of the workspace infos scene: follows the meeting
// connection to show join or leave, fills the tabs' sub-stages on demand,
// shows the options to moderators, and edits, deletes or leaves the
// workspace.
#pragma once

#include <string>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Q3XWorkspaceInfosController.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneDialogManager.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncWorkspaceRESTService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XWorkspaceInfosController : public TQ3XFinalizableWeakInterfacedObject,
                                     public IQ3XObserver,
                                     public IQ3XWorkspaceInfosController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XObserver, IQ3XWorkspaceInfosController,
                 IQ3XSceneController)
  Q3X_CLASS_NAME(TQ3XWorkspaceInfosController)
  // Asserts every argument ("sc", "sdc", "smc", "sfc", "wlv", "wks",
  // "wawsvc", "mcs", "ci", "sfna", "sfsc", "ms", "po", "hs", "wh", "dm");
  // the Files tab's stage is the Details one. Sets the meeting button.
  TQ3XWorkspaceInfosController(
      const Ptr<IQ3XStageController>& AStageController,
      const Ptr<IQ3XStageController>& ASubStageMessagesController,
      const Ptr<IQ3XStageController>& ASubStageDetailsController,
      const Ptr<IQ3XStageController>& AMainStageController, const Ptr<IWorkspace>& AWorkspace,
      const Ptr<IQ3XAsyncWorkspaceRESTService>& AAsyncWorkspaceService,
      const Ptr<IQ3XWorkspaceInfosView>& AWorkspaceInfosView,
      const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
      const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XWindowedStageFactory>& AStageFactory,
      const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
      const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations, const Ptr<IQ3XHelpService>& AHelpService,
      const Ptr<IQ3XWorkspaceHelper>& AWorkspaceHelper, const Ptr<IQ3XSceneDialogManager>& ADialogManager) {
    Q3X_ASSERT(AStageController != nullptr, "sc");
    FStageController = WeakRef(AStageController);
    Q3X_ASSERT(ASubStageDetailsController != nullptr, "sdc");
    FSubStageDetailsController = ASubStageDetailsController;
    Q3X_ASSERT(ASubStageMessagesController != nullptr, "smc");
    FSubStageMessagesController = ASubStageMessagesController;
    // The Files tab is never shown: it stands for Details.
    FSubStageFilesController = ASubStageDetailsController;
    Q3X_ASSERT(FSubStageFilesController != nullptr, "sfc");
    Q3X_ASSERT(AWorkspaceInfosView != nullptr, "wlv");
    FWorkspaceInfosView = AWorkspaceInfosView;
    Q3X_ASSERT(AWorkspace != nullptr, "wks");
    FWorkspace = AWorkspace;
    Q3X_ASSERT(AAsyncWorkspaceService != nullptr, "wawsvc");
    FAsyncWorkspaceService = AAsyncWorkspaceService;
    Q3X_ASSERT(AMeetingConnectionService != nullptr, "mcs");
    FMeetingConnectionService = AMeetingConnectionService;
    Q3X_ASSERT(AConnectInfos != nullptr, "ci");
    FConnectInfos = AConnectInfos;
    Q3X_ASSERT(AStageFactory != nullptr, "sfna");
    FStageFactory = AStageFactory;
    Q3X_ASSERT(AMainStageController != nullptr, "sfsc");
    FMainStageController = AMainStageController;
    Q3X_ASSERT(AMeetingService != nullptr, "ms");
    FMeetingService = AMeetingService;
    Q3X_ASSERT(APendingOperations != nullptr, "po");
    FPendingOperations = APendingOperations;
    Q3X_ASSERT(AHelpService != nullptr, "hs");
    FHelpService = AHelpService;
    Q3X_ASSERT(AWorkspaceHelper != nullptr, "wh");
    FWorkspaceHelper = AWorkspaceHelper;
    Q3X_ASSERT(ADialogManager != nullptr, "dm");
    FDialogManager = ADialogManager;
    UpdateMeetingState();
  }

  void Initialize() override;
  // Observes the meeting connection and asks whether the user moderates
  // the workspace.
  void Activate() override;
  // Drops the pending answers and empties the tabs.
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FWorkspaceInfosView); }
  std::string GetSceneName() override { return kWorkspaceInfosSceneName; }
  void Finalize() override;

  // A notification of the meeting connection service (main thread).
  void Update(const IInterfacePtr& AObservable) override;

  void DeleteWorkspace() override;
  void EditWorkspace() override;
  void ViewRecording(const Ptr<IQ3XMeetingHistoryInfos>& AMeetingHistoryInfos) override;
  void ToggleMeeting() override;
  void ViewFiles() override;
  void ViewDiscussions() override;
  void ViewDetails() override;
  void Disconnect() override;
  void Back() override;

  bool WorkspaceMeetingConnected() const { return FWorkspaceMeetingConnected; }
  const Ptr<IQ3XSceneDialogManager>& DialogManager() const { return FDialogManager; }
  const Ptr<IQ3XStageController>& DetailsStage() const { return FSubStageDetailsController; }

 private:
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }
  // Calls AHandler with each answer while the controller is there.
  Ptr<IQ3XObserver> AnswerHandler(void (TQ3XWorkspaceInfosController::*AHandler)(const IInterfacePtr&));
  void UpdateMeetingState();
  void LoggedUserAnswered(const IInterfacePtr& AAnswer);
  void MembersAnswered(const IInterfacePtr& AAnswer);
  void DeletionConfirmed(TModalResult AResult);
  void DeletionAnswered(const IInterfacePtr& AAnswer);
  // The model of a tab's scene.
  Ptr<IQ3XSceneModelList> TabSceneModel(bool AMessages);

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XStageController> FSubStageMessagesController;
  Ptr<IQ3XStageController> FSubStageDetailsController;
  Ptr<IQ3XStageController> FSubStageFilesController;
  Ptr<IQ3XStageController> FMainStageController;
  Ptr<IWorkspace> FWorkspace;
  Ptr<IQ3XAsyncWorkspaceRESTService> FAsyncWorkspaceService;
  Ptr<IQ3XWorkspaceInfosView> FWorkspaceInfosView;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XWindowedStageFactory> FStageFactory;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XWorkspaceHelper> FWorkspaceHelper;
  Ptr<IQ3XSceneDialogManager> FDialogManager;
  bool FWorkspaceMeetingConnected = false;
  bool FObserving = false;
};

}  // namespace q3x
