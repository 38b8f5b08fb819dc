// A stage view that is a window of its own.
#pragma once

#include "UI/Q3XFmxStageView.h"

namespace q3x {

struct IQ3XStageController;

// A stage view that is a window of its own (a top-level or popup window).
struct IQ3XWindowedFmxStageView : virtual IQ3XFmxStageView {
  Q3X_INTERFACE(IQ3XWindowedFmxStageView, IQ3XFmxStageView, "{4B8E2D17-6C3A-4F95-9E1B-7D2C5A8F3E64}")
  // Links the window to the stage controller that owns it (held weakly).
  virtual void SetStageController(const Ptr<IQ3XStageController>& AStageController) = 0;
  // A request to close the window later.
  virtual void AskAsyncClose() = 0;
  virtual void StayOnTop(bool AEnable) = 0;
};

}  // namespace q3x
