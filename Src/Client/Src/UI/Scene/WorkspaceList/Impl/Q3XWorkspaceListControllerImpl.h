// The controller of the workspace list: shows the answers of the periodic
// operation that lists the user's workspaces while the scene is active, and
// hands navigation and meeting joins to the workspace helper.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceHelper.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceListView.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XWorkspaceListController : public TQ3XFinalizableWeakInterfacedObject,
                                    public IQ3XObserver,
                                    public IQ3XSceneController,
                                    public IQ3XWorkspaceListController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XObserver, IQ3XSceneController,
                 IQ3XWorkspaceListController)
  Q3X_CLASS_NAME(TQ3XWorkspaceListController)
  // Asserts every argument ("sc", "sc", "clv", "mcm", "ci", "sfna", "po",
  // "Assertion failure"), then puts the view in its waiting state.
  TQ3XWorkspaceListController(const Ptr<IQ3XStageController>& AStageController,
                              const Ptr<IQ3XStageController>& AMainStageController,
                              const Ptr<IQ3XWorkspaceListView>& AWorkspaceListView,
                              const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyWorkspaces,
                              const Ptr<IQ3XConnectInfos>& AConnectInfos,
                              const Ptr<IQ3XWindowedStageFactory>& AStageFactory,
                              const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                              const Ptr<IQ3XWorkspaceHelper>& AWorkspaceHelper);

  void Initialize() override;
  // Observes the periodic operation and asks it for a fresh list.
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FWorkspaceListView); }
  std::string GetSceneName() override { return kWorkspaceListSceneName; }
  void Finalize() override;

  // An answer of the periodic operation (main thread).
  void Update(const IInterfacePtr& AObservable) override;

  void CreateWorkspace() override;
  void JoinWorkspaceMeeting(const Ptr<IWorkspace>& AWorkspace) override;
  void ViewWorkspace(const Ptr<IWorkspace>& AWorkspace) override;
  void ViewWorkspaceDiscussions(const Ptr<IWorkspace>& AWorkspace) override;
  void ViewWorkspaceDetails(const Ptr<IWorkspace>& AWorkspace) override;

  const Ptr<IQ3XInterfaceList>& NewWorkspaceAttendees() const { return FNewWorkspaceAttendees; }

 private:
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XWorkspaceListView> FWorkspaceListView;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyWorkspaces;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XInterfaceList> FNewWorkspaceAttendees;
  Ptr<IQ3XWindowedStageFactory> FStageFactory;
  Ptr<IQ3XStageController> FMainStageController;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XWorkspaceHelper> FWorkspaceHelper;
};

}  // namespace q3x
