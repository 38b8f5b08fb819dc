// The system event the thread units build on: manual or automatic reset,
// with the run-time library's wait results. Timed waits go through the clock
// seam (Q3XClock), so a simulated clock decides when they time out.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace q3x {

enum class TWaitResult : uint8_t { wrSignaled, wrTimeout, wrAbandoned, wrError, wrIOCompletion };
using enum TWaitResult;

// A time-out of all ones: wait without limit.
inline constexpr uint32_t INFINITE = 0xFFFFFFFF;

class TEvent {
 public:
  explicit TEvent(bool AManualReset = true, bool AInitialState = false)
      : FManualReset(AManualReset), FSignaled(AInitialState) {}
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  // Signals: a manual-reset event releases every waiter and stays set; an
  // automatic-reset event releases one waiter and resets itself.
  void SetEvent();
  void ResetEvent();
  // Waits up to ATimeout milliseconds of the current clock.
  TWaitResult WaitFor(uint32_t ATimeout = INFINITE);

  bool IsManualReset() const { return FManualReset; }
  bool IsSet();

  // For clocks: waits until the event is set (true, consuming the signal of
  // an automatic-reset event) or AStop is true (false); with a real-time
  // deadline also until then (false).
  bool WaitOr(const std::atomic<bool>& AStop);
  bool WaitOrUntil(const std::atomic<bool>& AStop, std::chrono::steady_clock::time_point ADeadline);
  // Wakes the waiters so that they look at their stop flag again.
  void Nudge();

 private:
  bool TakeSignalLocked();

  std::mutex FLock;
  std::condition_variable FCond;
  const bool FManualReset;
  bool FSignaled;
};

}  // namespace q3x
