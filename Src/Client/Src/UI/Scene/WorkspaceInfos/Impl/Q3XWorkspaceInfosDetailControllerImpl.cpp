/*
 * Keeps the member list of a workspace up to date on screen: the answers of a periodic request
 * flow through UpdateWorkspaceAttendees to the view. The request lives from construction to
 * Finalize, while the subscription to it lives from Activate to Deactivate, so the scene can be
 * left and entered again on the same request. FObserving is the state these methods share: it
 * prevents a double registration and makes late answers drop out. The view is held strongly, the
 * stage weakly.
 */
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosDetailControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

TQ3XWorkspaceInfosDetailController::TQ3XWorkspaceInfosDetailController(
    const Ptr<IQ3XWorkspaceInfosDetailView>& AAttendeesListView, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IWorkspace>& AWorkspace, const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr,
    const Ptr<IQ3XStageController>& AStageCtrl) {
  Q3X_ASSERT(AAttendeesListView != nullptr, "v");
  FView = AAttendeesListView;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AQMDSComMgr != nullptr, "tcm");
  FQMDSComMgr = AQMDSComMgr;
  Q3X_ASSERT(AWorkspace != nullptr, "nws");
  // The request needs both the manager and the workspace, so their checks come first.
  FWorkspaceMembers = FQMDSComMgr->StartWorkspaceMembersRefresh(AWorkspace->GetWorkspaceUID());
  Q3X_ASSERT(FWorkspaceMembers != nullptr, "wmbrs");
  FView->SetState(TQ3XGenericAttendeesListSceneState::galssWaiting);
  Q3X_ASSERT(AStageCtrl != nullptr, "sc");
  FStageController = WeakRef(AStageCtrl);
}

void TQ3XWorkspaceInfosDetailController::Activate() {
  if (!FWorkspaceMembers) return;
  // Built once and reused, because RemoveObserver has to be given the same object that AddObserver
  // received.
  if (!FMembersObserver) {
    // The observer outlives neither the controller's use of it nor the
    // controller: it checks that the controller is still there.
    Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XWorkspaceInfosDetailController>(this));
    FMembersObserver = closure::IQ3XObserver([self](const IInterfacePtr& ASubject) {
      Ptr<IQ3XWorkspaceInfosDetailController> controller;
      if (WeakRefGetAs(self, controller))
        if (auto* c = dynamic_cast<TQ3XWorkspaceInfosDetailController*>(controller.get()))
          c->UpdateWorkspaceAttendees(ASubject);
    });
  }
  // A second Activate without a Deactivate in between adds no second observer, but still asks for
  // a refresh.
  if (!FObserving) FWorkspaceMembers->AddObserver(FMembersObserver, false);
  FObserving = true;
  FWorkspaceMembers->Refresh();
  FView->SetState(TQ3XGenericAttendeesListSceneState::galssConsult);
}

void TQ3XWorkspaceInfosDetailController::Deactivate() {
  if (FWorkspaceMembers && FObserving) FWorkspaceMembers->RemoveObserver(FMembersObserver);
  FObserving = false;
}

void TQ3XWorkspaceInfosDetailController::Back() {
  Ptr<IQ3XStageController> stage;
  if (WeakRefGetAs(FStageController, stage)) stage->PopScene();
}

bool TQ3XWorkspaceInfosDetailController::IsAttendee(const IQ3XUserInfosPtr& AUser) {
  return AUser && FAttendeesInfoMap.contains(AUser->GetEmail());
}

bool TQ3XWorkspaceInfosDetailController::IsModerator(const IQ3XUserInfosPtr& AUser) {
  if (!AUser) return false;
  const auto it = FAttendeesInfoMap.find(AUser->GetEmail());
  return it != FAttendeesInfoMap.end() && it->second && it->second->HasRole(TQ3XRoleType::MODERATOR);
}

// Deactivate must run while FWorkspaceMembers is still set, since it needs it to remove the
// observer. Clearing the field afterwards makes a later Activate return at once and a repeated
// Finalize skip the stop call.
void TQ3XWorkspaceInfosDetailController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  Deactivate();
  if (FQMDSComMgr && FWorkspaceMembers) FQMDSComMgr->StopWorkspaceMembersRefresh();
  FWorkspaceMembers = nullptr;
  FinalizeIntf(FView);
}

void TQ3XWorkspaceInfosDetailController::UpdateWorkspaceAttendees(const IInterfacePtr& ASubject) {
  Q3X_ASSERT(IsMainThread(), "TQ3XWorkspaceInfosController.UpdateWorkspaceAttendees");
  // Drops an answer that was already on its way when the scene was deactivated or finalized.
  if (IsFinalized() || !FObserving) return;
  Ptr<IQ3XInterfaceList> list;
  // An error answer leaves the lists as they are.
  if (!Supports<IQ3XInterfaceList>(ASubject, list)) return;
  FWorkspaceAttendees = list;
  FAttendeesList = list;
  std::lock_guard lock(FLockList);
  // Every row is disabled: the lists are read-only here.
  FView->SetAttendees(FAttendeesList, FAttendeesList);
}

}  // namespace q3x
