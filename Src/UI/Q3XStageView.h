// A surface that shows a stage: the main window, a popup window, a panel
// inside another scene, a modal panel.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XClosure.h"

namespace q3x::ui {
class Control;
}

namespace q3x {

struct IQ3XStageView : virtual IInterface {
  Q3X_INTERFACE(IQ3XStageView, IInterface, "{9C2E4F81-5A3B-4D67-8F1C-2E7B9A4D6C35}")
  // The size available to scenes.
  virtual float GetWidth() = 0;
  virtual float GetHeight() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  virtual void Close() = 0;
  virtual void SetCaption(const std::string& ACaption) = 0;
  // Moves the surface, at once or animated.
  virtual void SetPosition(float X, float Y) = 0;
  virtual void AnimatePosition(float X, float Y) = 0;
  // The handler called when the surface is closed.
  virtual void SetOnClose(TNotifyEvent AEvent) = 0;
};

struct IQ3XFmxStageView : virtual IQ3XStageView {
  Q3X_INTERFACE(IQ3XFmxStageView, IQ3XStageView, "{E5D17B3A-2C84-4A9F-9D6E-3F8A1B5C7E09}")
  // The control the containers of the stage's scenes are placed into.
  virtual ui::Control* GetFmxRoot() = 0;
};

}  // namespace q3x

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
