// A timer whose ticks run on the main thread, for views and controllers:
// interval, enabled, tick handler and tag. Its deadlines come from the
// program's clock (Q3XClock.h) and its ticks are force-queued to the
// main-thread queue, so it needs no toolkit and a simulated clock drives it.
//
// Rules:
// - The timer runs while it is enabled, its interval is above zero and it
//   has a handler; a tick comes every interval from the moment it started.
// - Enabling an enabled timer changes nothing; a new interval (another
//   value than the current one) starts the countdown again.
// - A tick that is queued and not yet run is dropped when the timer stops,
//   starts again or is destroyed before its turn. At most one tick waits in
//   the queue: ticks missed while the main thread was busy are not made up.
// - Every setter may be called from any thread; the handler runs on the
//   main thread with the timer as sender. Destroy the timer on the main
//   thread (or where no handler of it can be running): a tick still queued
//   is then dropped.
#pragma once

#include <cstdint>
#include <memory>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XClosure.h"

namespace q3x {

class TQ3XUITimer final : public TObject {
 public:
  TQ3XUITimer();
  ~TQ3XUITimer() override;
  TQ3XUITimer(const TQ3XUITimer&) = delete;
  TQ3XUITimer& operator=(const TQ3XUITimer&) = delete;

  // Milliseconds between ticks; 1000 at first. Zero stops the timer.
  uint32_t GetInterval() const;
  void SetInterval(uint32_t AMilliseconds);
  // True at first.
  bool GetEnabled() const;
  void SetEnabled(bool AEnabled);
  TNotifyEvent GetOnTimer() const;
  void SetOnTimer(TNotifyEvent AHandler);
  int64_t GetTag() const;
  void SetTag(int64_t ATag);

  // The timers of the process that are counting down now (read by the
  // tests' check for what a test left running).
  static size_t RunningCount();

  struct TState;

 private:
  std::shared_ptr<TState> FState;
};

}  // namespace q3x
