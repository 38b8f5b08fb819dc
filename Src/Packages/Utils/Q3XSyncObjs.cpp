#include "Packages/Utils/Q3XSyncObjs.h"

#include "Packages/Utils/Q3XClock.h"

namespace q3x {

void TEvent::SetEvent() {
  {
    std::lock_guard g(FLock);
    FSignaled = true;
  }
  if (FManualReset)
    FCond.notify_all();
  else
    FCond.notify_one();
}

void TEvent::ResetEvent() {
  std::lock_guard g(FLock);
  FSignaled = false;
}

bool TEvent::IsSet() {
  std::lock_guard g(FLock);
  return FSignaled;
}

bool TEvent::TakeSignalLocked() {
  if (!FSignaled) return false;
  if (!FManualReset) FSignaled = false;
  return true;
}

bool TEvent::WaitOr(const std::atomic<bool>& AStop) {
  std::unique_lock l(FLock);
  FCond.wait(l, [&] { return FSignaled || AStop.load(); });
  return TakeSignalLocked();
}

bool TEvent::WaitOrUntil(const std::atomic<bool>& AStop, std::chrono::steady_clock::time_point ADeadline) {
  std::unique_lock l(FLock);
  FCond.wait_until(l, ADeadline, [&] { return FSignaled || AStop.load(); });
  return TakeSignalLocked();
}

void TEvent::Nudge() {
  // Taking the lock orders the nudge after a waiter's look at its flag, so
  // the wake-up cannot fall between that look and the wait.
  { std::lock_guard g(FLock); }
  FCond.notify_all();
}

TWaitResult TEvent::WaitFor(uint32_t ATimeout) {
  if (ATimeout == INFINITE) {
    const std::atomic<bool> never{false};
    WaitOr(never);
    return wrSignaled;
  }
  if (ATimeout == 0) {
    std::lock_guard g(FLock);
    return TakeSignalLocked() ? wrSignaled : wrTimeout;
  }
  // A clock replaced during the wait hands the rest of the time-out on to
  // its successor.
  int64_t remaining = int64_t(ATimeout) * TicksPerMillisecond;
  for (;;) {
    Ptr<IQ3XClock> clk = Clock();
    const int64_t start = clk->Now();
    switch (clk->WaitUntil(*this, start + remaining, nullptr)) {
      case TClockWaitResult::Signaled:
        return wrSignaled;
      case TClockWaitResult::TimedOut:
        return wrTimeout;
      case TClockWaitResult::Replaced:
        break;
    }
    remaining -= clk->Now() - start;
    if (remaining < 0) remaining = 0;
  }
}

}  // namespace q3x
