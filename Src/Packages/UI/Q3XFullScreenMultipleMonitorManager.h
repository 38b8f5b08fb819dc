// Full screen for the meeting's video stage on one monitor or spread over
// several: the meeting window goes full screen on its own monitor and every
// further monitor gets a borderless full-screen window with a stage view
// of its own.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XFullScreenMultipleMonitorManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XFullScreenMultipleMonitorManager, IInterface, "{F2B9C640-7E1D-4A35-9B8C-2D6E0A5F7C13}")
  // The meeting window's monitor only.
  virtual void EnableFullScreen() = 0;
  // ANbOfMonitorToUse monitors; a count below 1 or above the monitors there
  // are is ignored.
  virtual void EnableFullScreen(int32_t ANbOfMonitorToUse) = 0;
  virtual void DisableFullScreen() = 0;
  virtual bool IsFullScreen() = 0;
  virtual int32_t GetNbOfMonitor() = 0;
};

}  // namespace q3x
