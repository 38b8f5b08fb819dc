// A surface that shows a stage: the main window, a popup window, a panel
// inside another scene, a modal panel.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XClosure.h"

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

}  // namespace q3x

// The view layer's stage surface derives from the contract above.
#include "UI/Q3XFmxStageView.h"  // IWYU pragma: export
