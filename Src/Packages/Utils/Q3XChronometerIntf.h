// A thread-safe stopwatch in milliseconds.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XChronometer : virtual IInterface {
  Q3X_INTERFACE(IQ3XChronometer, IInterface, "{13428959-72DE-4799-9FE5-3316F01A86AB}")
  // Starts (or restarts) the measurement.
  virtual void Start() = 0;
  // Milliseconds since Start (modulo 2^32); 0 when not started.
  virtual uint32_t GetElapsedTime() = 0;
  // Returns the elapsed time and stops.
  virtual uint32_t Stop() = 0;
  virtual bool IsStopped() = 0;
};

}  // namespace q3x
