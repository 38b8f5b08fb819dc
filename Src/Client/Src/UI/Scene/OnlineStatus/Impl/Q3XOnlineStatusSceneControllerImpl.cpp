#include "Client/Src/UI/Scene/OnlineStatus/Impl/Q3XOnlineStatusSceneControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

TQ3XOnlineStatusController::TQ3XOnlineStatusController(
    const Ptr<IQ3XOnlineStatusView>& AOnlineStatusView,
    const Ptr<IQ3XMainSceneController>& AMainSceneController) {
  Q3X_ASSERT(AOnlineStatusView != nullptr, "osv");
  FOnlineStatusView = AOnlineStatusView;
  Q3X_ASSERT(AMainSceneController != nullptr, "msc");
  FMainSceneController = AMainSceneController;
  FMainSceneController->AddListener(
      Ptr<IQ3XOnlineStatusListener>(static_cast<IQ3XOnlineStatusListener*>(this)));
}

void TQ3XOnlineStatusController::Initialize() {
  FOnlineStatusView->UpdateMyOnlineStatus(GetMyOnlineStatus());
}

Ptr<IQ3XConnectInfos> TQ3XOnlineStatusController::GetMyConnectInfos() {
  return FMainSceneController ? FMainSceneController->GetMyConnectInfos() : nullptr;
}

UserOnlineStatusType TQ3XOnlineStatusController::GetMyOnlineStatus() {
  if (!FMainSceneController) return UserOnlineStatusType::ONLINE;
  const UserOnlineStatusType status = FMainSceneController->GetMyOnlineStatus();
  if (status == UserOnlineStatusType::FORCE_AWAY) return UserOnlineStatusType::AWAY;
  if (status == UserOnlineStatusType::FORCE_OFFLINE) return UserOnlineStatusType::OFFLINE;
  return status;
}

void TQ3XOnlineStatusController::SetMyOnlineStatus(UserOnlineStatusType AStatus) {
  if (FMainSceneController) FMainSceneController->SetMyOnlineStatus(AStatus);
}

void TQ3XOnlineStatusController::OnlineStatusChanged(const Ptr<IQ3XMainSceneController>&,
                                                     UserOnlineStatusType AStatus) {
  if (!IsFinalized() && FOnlineStatusView) FOnlineStatusView->UpdateMyOnlineStatus(AStatus);
}

void TQ3XOnlineStatusController::Finalize() {
  if (IsFinalized()) return;
  FinalizeIntf(FOnlineStatusView);
  if (FMainSceneController)
    FMainSceneController->RemoveListener(
        Ptr<IQ3XOnlineStatusListener>(static_cast<IQ3XOnlineStatusListener*>(this)));
  FMainSceneController.reset();
  TQ3XFinalizableWeakInterfacedObject::Finalize();
}

}  // namespace q3x
