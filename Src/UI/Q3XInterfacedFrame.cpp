#include "UI/Q3XInterfacedFrame.h"

#include "Packages/Utils/Q3XLeakTracker.h"

namespace q3x {

TInterfacedFrame::TInterfacedFrame(ui::Object* AOwner)
    : TQ3XInterfacedUIObject<ui::Control>(AOwner), FFormFactor(std::make_unique<TQ3XFormFactor>()) {}

TInterfacedFrame::~TInterfacedFrame() { FFormFactor.reset(); }

TFinalizableInterfacedFrame::~TFinalizableInterfacedFrame() {
  // Freed without the last release (by its owner): the check still runs.
  if (FTracked) {
    CheckFinalizeCount(this, FFinalizeCalledCount);
    UnregisterTrackedInstance(this);
  }
}

void TFinalizableInterfacedFrame::AfterConstruction() {
  TInterfacedFrame::AfterConstruction();
  RegisterTrackedInstance(this);
  FTracked = true;
}

void TFinalizableInterfacedFrame::BeforeDestruction() {
  TInterfacedFrame::BeforeDestruction();
  if (FTracked) {
    CheckFinalizeCount(this, FFinalizeCalledCount);
    UnregisterTrackedInstance(this);
    FTracked = false;
  }
}

}  // namespace q3x
