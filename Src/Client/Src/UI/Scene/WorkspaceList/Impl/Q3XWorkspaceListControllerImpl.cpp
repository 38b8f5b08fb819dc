/*
 * Connects the periodic workspace listing to the view. Activate registers this object as an
 * observer and asks for a refresh; the answers arrive in Update, which fills the view and ends its
 * waiting state. User actions go the other way: they put the view back to waiting and pass to the
 * workspace helper, or to the main stage for a new workspace.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

TQ3XWorkspaceListController::TQ3XWorkspaceListController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XStageController>& AMainStageController,
    const Ptr<IQ3XWorkspaceListView>& AWorkspaceListView,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyWorkspaces, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XWindowedStageFactory>& AStageFactory,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XWorkspaceHelper>& AWorkspaceHelper) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // The scene's own stage is held weakly, while the main stage below is held strongly, as
  // CreateWorkspace uses it without a check.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AMainStageController != nullptr, "sc");
  FMainStageController = AMainStageController;
  Q3X_ASSERT(AWorkspaceListView != nullptr, "clv");
  FWorkspaceListView = AWorkspaceListView;
  Q3X_ASSERT(AMyWorkspaces != nullptr, "mcm");
  FMyWorkspaces = AMyWorkspaces;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AStageFactory != nullptr, "sfna");
  FStageFactory = AStageFactory;
  Q3X_ASSERT(APendingOperations != nullptr, "po");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AWorkspaceHelper != nullptr, "Assertion failure");
  FWorkspaceHelper = AWorkspaceHelper;
  FWorkspaceListView->SetState(TQ3XWorkspaceListSceneState::clsWaiting);
}

void TQ3XWorkspaceListController::Initialize() {
  // Gives the operation its connect infos, so it belongs before the Refresh in Activate.
  FMyWorkspaces->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
}

void TQ3XWorkspaceListController::Activate() {
  // Registered before the Refresh below, so that its answer finds this observer.
  FMyWorkspaces->AddObserver(Self(), false);
  FWorkspaceListView->ShowCreateWorkspaceButton(true);
  FMyWorkspaces->Refresh();
}

void TQ3XWorkspaceListController::Deactivate() {
  // Finalize calls this as well, so it can run twice after one Activate, or without one.
  if (FMyWorkspaces) FMyWorkspaces->RemoveObserver(Self());
}

void TQ3XWorkspaceListController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Observation stops first, before the helper and the view that Update and the actions rely on
  // are finalized.
  Deactivate();
  if (FPendingOperations) FPendingOperations->Unlink();
  // The helper's meeting answer still under way goes with the scene.
  FinalizeIntf(FWorkspaceHelper);
  FinalizeIntf(FWorkspaceListView);
}

void TQ3XWorkspaceListController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XWorkspaceListController.Update");
  if (IsFinalized()) return;
  Ptr<IWorkspaceList> list;
  if (Supports<IWorkspaceList>(AObservable, list)) {
    // The list goes in before the state: the view's SetState looks at the stored list to tell
    // whether it is empty, and would otherwise judge the previous one.
    FWorkspaceListView->UpdateList(list->GetItems());
    FWorkspaceListView->SetState(TQ3XWorkspaceListSceneState::clsActive);
    FWorkspaceListView->GiveFocus();
    return;
  }
  // An error ends the waiting; the list shown so far stays.
  if (Supports<IQ3XWebServiceError>(AObservable))
    FWorkspaceListView->SetState(TQ3XWorkspaceListSceneState::clsActive);
}

void TQ3XWorkspaceListController::CreateWorkspace() {
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(kConnectInfosModelName, FConnectInfos);
  // A new list for each wizard run, so no attendees carry over from an earlier one. The controller
  // keeps a reference to the same list, which NewWorkspaceAttendees returns.
  FNewWorkspaceAttendees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  model->AddSceneModel(kAttendeesListModelName, FNewWorkspaceAttendees);
  model->AddSceneModel(kWorkspaceHelperModelName, FWorkspaceHelper);
  // No workspace model was added, which makes the scene factory of the general page start from a
  // new workspace.
  FMainStageController->PopToFirstAndPush(kWorkspaceGeneralEditionSceneName, model, true);
}

void TQ3XWorkspaceListController::JoinWorkspaceMeeting(const Ptr<IWorkspace>& AWorkspace) {
  FWorkspaceListView->SetState(TQ3XWorkspaceListSceneState::clsWaiting);
  // The infos scene is opened before the meeting is asked for, since the join goes on only when
  // the answer arrives.
  ViewWorkspace(AWorkspace);
  FWorkspaceHelper->JoinWorkspaceMeeting(AWorkspace);
}

void TQ3XWorkspaceListController::ViewWorkspace(const Ptr<IWorkspace>& AWorkspace) {
  // Nothing here ends the waiting: the view becomes active again at the next list or error that
  // reaches Update.
  FWorkspaceListView->SetState(TQ3XWorkspaceListSceneState::clsWaiting);
  FWorkspaceHelper->ViewWorkspace(AWorkspace);
}

void TQ3XWorkspaceListController::ViewWorkspaceDiscussions(const Ptr<IWorkspace>& AWorkspace) {
  FWorkspaceListView->SetState(TQ3XWorkspaceListSceneState::clsWaiting);
  FWorkspaceHelper->ViewWorkspaceDiscussions(AWorkspace);
}

void TQ3XWorkspaceListController::ViewWorkspaceDetails(const Ptr<IWorkspace>& AWorkspace) {
  FWorkspaceListView->SetState(TQ3XWorkspaceListSceneState::clsWaiting);
  FWorkspaceHelper->ViewWorkspaceDetails(AWorkspace);
}

}  // namespace q3x
