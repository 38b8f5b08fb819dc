#include "Client/Src/UI/Scene/MultiScreenControl/impl/Q3XMultiScreenControlControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

TQ3XMultiScreenControlController::TQ3XMultiScreenControlController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XBrivelStageController>& ABrivelStageController,
    const Ptr<IQ3XMultiScreenControlView>& AMultiScreenControlView) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(ABrivelStageController != nullptr, "avc");
  FBrivelStageController = WeakRef(ABrivelStageController);
  Q3X_ASSERT(AMultiScreenControlView != nullptr, "smv");
  FMultiScreenControlView = AMultiScreenControlView;
}

TQ3XMultiScreenControlController::~TQ3XMultiScreenControlController() {
  FMultiScreenControlView.reset();
  FStageController.reset();
  FBrivelStageController.reset();
}

void TQ3XMultiScreenControlController::Activate() {
  if (FMultiScreenControlView) FMultiScreenControlView->MonitorsUpdate();
}

void TQ3XMultiScreenControlController::Deactivate() {
  if (FMultiScreenControlView) FMultiScreenControlView->MonitorsStop();
}

Ptr<IQ3XBrivelStageController> TQ3XMultiScreenControlController::GetBrivelStageController() {
  Ptr<IQ3XBrivelStageController> stage;
  WeakRefGetAs(FBrivelStageController, stage);
  return stage;
}

void TQ3XMultiScreenControlController::MonitorsUpdate() { Activate(); }

Ptr<IQ3XBrivelStageViewList> TQ3XMultiScreenControlController::GetMonitorViewList() {
  const Ptr<IQ3XBrivelStageController> stage = GetBrivelStageController();
  return stage ? stage->GetViewList(TQ3XBrivelKindOfView::OtherMonitor) : nullptr;
}

void TQ3XMultiScreenControlController::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (FMultiScreenControlView) FMultiScreenControlView->MonitorsStop();
  FinalizeIntf(FMultiScreenControlView);
}

}  // namespace q3x
