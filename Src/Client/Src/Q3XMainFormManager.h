// The one place that changes the state of the application's main form:
// minimise, hide, full screen, the reduced layouts and stay-on-top. Every
// operation acts on the form that is the application's main form at the
// moment of the call.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

enum class TQ3XMainFormReduceState : uint8_t {
  rsNone,    // the rectangle and border the form had before any reduction
  rsBottom,  // 600 x 250 in the bottom-right corner of the screen
  rsSide,    // 424 wide along the right edge of the work area, its full height
};

struct IQ3XMainFormManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XMainFormManager, IInterface, "{8D2F4A61-3B9E-4C07-A1D5-6E0C8B2F7A93}")
  virtual void Minimize(bool AEnable) = 0;
  virtual void Fullscreen(bool AEnable) = 0;
  virtual bool FullScreenEnabled() = 0;
  // Hides the main form when AEnable, else shows it.
  virtual void Hide(bool AEnable) = 0;
  virtual void Reduce(TQ3XMainFormReduceState AState) = 0;
  virtual TQ3XMainFormReduceState GetReduceState() = 0;
  virtual void StayOnTop(bool AEnable) = 0;
  virtual void ToggleMinimize() = 0;
  virtual void ToggleHide() = 0;
};

}  // namespace q3x
