#include "Packages/Utils/Q3XEvent.h"

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TWaitResult TQ3XPlainEvent::WaitFor(uint32_t ATimeout) {
  TWaitResult r = FEvent.WaitFor(ATimeout);
  if (r == wrAbandoned)
    LogHook()->LogError(this, "Event abandonned");
  else if (r == wrError)
    LogHook()->LogError(this, "Event failed");
  return r;
}

TQ3XCounterEvent::~TQ3XCounterEvent() {
  // Waits for a SetEvent or ResetEvent still inside the lock.
  std::lock_guard g(FLock);
}

void TQ3XCounterEvent::SetEvent() {
  std::lock_guard g(FLock);
  if (FCount.fetch_add(1) == 0) FEvent.SetEvent();
}

void TQ3XCounterEvent::ResetEvent() {
  std::lock_guard g(FLock);
  if (FCount.fetch_sub(1) == 1) FEvent.ResetEvent();
}

TWaitResult TQ3XCounterEvent::WaitFor(uint32_t ATimeout) {
  // A SetEvent between this look and the wait is not lost: the system event
  // stays set until the count is back at 0.
  if (FCount.load() != 0) return wrSignaled;
  return FEvent.WaitFor(ATimeout);
}

}  // namespace q3x
