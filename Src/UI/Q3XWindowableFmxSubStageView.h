// A stage view docked inside a view or detached into a window of its own.
#pragma once

#include "UI/Q3XWindowedFmxStageView.h"

namespace q3x {

// A stage view that can be docked inside a view or detached into a window
// of its own.
struct IQ3XWindowableFmxSubStageView : virtual IQ3XWindowedFmxStageView {
  Q3X_INTERFACE(IQ3XWindowableFmxSubStageView, IQ3XWindowedFmxStageView,
                "{9E3A6C51-2D8B-4F07-B4C9-1A5E7D3F6B28}")
  virtual void SetWindowed(bool AWindowed) = 0;
  virtual bool IsWindowed() = 0;
  virtual void SetOnWindowedChange(TNotifyEvent AEvent) = 0;
  virtual void SetOnPodiumEvent(TNotifyEvent AEvent) = 0;
  virtual void SetPodiumState(bool AOnPodium) = 0;
  virtual void SetButtonsAtTop() = 0;
  virtual void ShowButtons() = 0;
  virtual void HideButtons() = 0;
  virtual void SetIsToolbar(bool AIsToolbar) = 0;
};

}  // namespace q3x
