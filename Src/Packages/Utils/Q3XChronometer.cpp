#include "Packages/Utils/Q3XChronometer.h"

#include "Packages/Utils/Q3XClock.h"

namespace q3x {

void TQ3XChronometer::Start() {
  std::lock_guard g(FLock);
  FStarted = true;
  FStartTime = MillisecondTick();
}

uint32_t TQ3XChronometer::ElapsedLocked() const {
  if (!FStarted) return 0;
  // Unsigned 32-bit arithmetic: right across the wrap of the tick.
  return MillisecondTick() - static_cast<uint32_t>(FStartTime);
}

uint32_t TQ3XChronometer::GetElapsedTime() {
  std::lock_guard g(FLock);
  return ElapsedLocked();
}

uint32_t TQ3XChronometer::Stop() {
  std::lock_guard g(FLock);
  const uint32_t elapsed = ElapsedLocked();
  FStartTime = 0;
  FStarted = false;
  return elapsed;
}

bool TQ3XChronometer::IsStopped() {
  std::lock_guard g(FLock);
  return !FStarted;
}

}  // namespace q3x
