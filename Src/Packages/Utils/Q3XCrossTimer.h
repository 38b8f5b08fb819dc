// A periodic timer that needs no toolkit: a thread of its own waits out the
// interval on the program's clock and then runs the timer procedure on the
// main thread, waiting until it has run. The period is counted from the end
// of one tick, so ticks never overlap and fall one interval plus the tick's
// own duration apart.
#pragma once

#include <cstdint>
#include <functional>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

using TQ3XCrossTimerEventProc = std::function<void()>;

struct IQ3XCrossTimer : virtual IInterface {
  Q3X_INTERFACE(IQ3XCrossTimer, IInterface, "{E1B65D38-0C7A-4F29-93E4-6A8D2F1C5B73}")
  virtual bool GetEnabled() = 0;
  // Enabling an enabled timer changes nothing.
  virtual void SetEnabled(bool AValue) = 0;
  virtual uint32_t GetInterval() = 0;
  // Milliseconds; the period starts again, also for the same value. 0 stops
  // the timer.
  virtual void SetInterval(uint32_t AValue) = 0;
  virtual TQ3XCrossTimerEventProc GetOnTimer() = 0;
  // Another procedure in place of one is called from the next tick on.
  virtual void SetOnTimer(TQ3XCrossTimerEventProc AValue) = 0;
};

}  // namespace q3x
