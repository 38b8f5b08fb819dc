// A clock for tests that moves only on command. Advance(ms) walks forward
// from one deadline of the waits in progress to the next; at each it ends the
// waits that became due and lets what they start run to rest (the scheduler
// loop back in its wait, the work it handed out finished, main-thread entries
// run when Advance is called on the main thread) before it moves on. Nothing
// sleeps, so an interval of ten minutes takes milliseconds.
#pragma once

#include <condition_variable>
#include <cstdint>

#include "Packages/Utils/Q3XClock.h"

namespace q3x::test {

class TSimulatedClock final : public TQ3XClockBase {
 public:
  explicit TSimulatedClock(int64_t AStart);

  int64_t Now() override;
  TClockWaitResult WaitUntil(TEvent& AEvent, int64_t ADeadline, TQ3XClockLoop* ALoop) override;
  void BeginWork() override;
  void EndWork() override;

  // Moves time on by AMs milliseconds.
  void Advance(int64_t AMs);
  // Moves time on by AMs milliseconds at once, without letting anything run
  // or come to rest: the time a slow piece of work takes. The waits that
  // fall due end.
  void Jump(int64_t AMs);
  // Waits (real time, bounded) until the clock-driven threads rest on this
  // clock and no work is in flight.
  void Settle();
  // Waits (real time, bounded) until ACount timed waits outside the clock
  // loops are in progress on this clock: a thread has reached its wait.
  void AwaitWaiters(size_t ACount);

 private:
  bool SettledLocked();

  std::condition_variable FChanged;
  int64_t FNow;
  int FWork = 0;
};

// Installs a simulated clock for a scope (starting at the time of the clock
// it replaces) and puts the monotonic clock back at the end.
class TSimulatedTime {
 public:
  TSimulatedTime();
  ~TSimulatedTime();
  TSimulatedTime(const TSimulatedTime&) = delete;
  TSimulatedTime& operator=(const TSimulatedTime&) = delete;

  TSimulatedClock* operator->() { return FClock.get(); }

 private:
  Ptr<TSimulatedClock> FClock;
};

}  // namespace q3x::test
