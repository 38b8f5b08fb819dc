#include "Packages/UI/impl/Q3XDummyStageViewerImpl.h"

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "UI/Q3XStageController.h"

namespace q3x {

TQ3XDummyStageViewer::TQ3XDummyStageViewer() : FMXSceneContainer(std::make_unique<ui::Panel>()) {}

TQ3XDummyStageViewer::~TQ3XDummyStageViewer() = default;

void TQ3XDummyStageViewer::Hide() {
  Ptr<IQ3XStageController> controller;
  if (FStageController && WeakRefGetAs(FStageController, controller) && controller) controller->Hidden();
}

ui::Control* TQ3XDummyStageViewer::GetFmxRoot() { return FMXSceneContainer.get(); }

void TQ3XDummyStageViewer::SetStageController(const Ptr<IQ3XStageController>& AStageController) {
  FStageController = AStageController ? WeakRef(AStageController) : nullptr;
  Q3X_ASSERT(FStageController != nullptr, "na");
}

}  // namespace q3x
