/*
 * Keeps a time that moves only when Advance or Jump is called, and ends the registered waits whose
 * deadlines that time reaches. FWaitLock guards the time, the count of running work and the list
 * of waiters. WaitUntil, EndWork and Jump signal FChanged, which Settle and AwaitWaiters wait on.
 * TSimulatedTime installs such a clock for a scope.
 */
#include "Support/Q3XSimulatedClock.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::test {

TSimulatedClock::TSimulatedClock(int64_t AStart) : FNow(AStart) {}

int64_t TSimulatedClock::Now() {
  std::lock_guard g(FWaitLock);
  return FNow;
}

TClockWaitResult TSimulatedClock::WaitUntil(TEvent& AEvent, int64_t ADeadline, TQ3XClockLoop* ALoop) {
  TQ3XClockWaiter w{&AEvent, ADeadline, ALoop};
  {
    // Registering and comparing the deadline under one lock keeps Advance and Jump from moving the
    // time between the two. A refused waiter was never registered, so it returns without
    // unregistering.
    std::lock_guard g(FWaitLock);
    if (!RegisterLocked(w)) return TClockWaitResult::Replaced;
    // Due already: only a set event can still win.
    if (ADeadline <= FNow) w.Stop.store(true);
  }
  FChanged.notify_all();
  // The wait itself runs without FWaitLock, which Advance and Jump need in order to end it.
  const bool signaled = AEvent.WaitOr(w.Stop);
  {
    std::lock_guard g(FWaitLock);
    UnregisterLocked(w);
  }
  FChanged.notify_all();
  return ResultOf(signaled, w);
}

void TSimulatedClock::BeginWork() {
  std::lock_guard g(FWaitLock);
  ++FWork;
}

void TSimulatedClock::EndWork() {
  {
    std::lock_guard g(FWaitLock);
    --FWork;
  }
  FChanged.notify_all();
}

// The caller holds FWaitLock. A waiter that is stopped or whose event is set still counts as
// running, because its thread has yet to wake and unregister.
bool TSimulatedClock::SettledLocked() {
  if (FWork != 0) return false;
  for (TQ3XClockWaiter* w : FWaiters)
    if (w->Stop.load() || w->Event->IsSet()) return false;
  return TQ3XClockLoop::AllRestingOn(this);
}

void TSimulatedClock::Settle() {
  using namespace std::chrono;
  const auto limit = steady_clock::now() + seconds(30);
  const bool onMain = IsMainThread();
  std::unique_lock l(FWaitLock);
  while (!SettledLocked()) {
    if (onMain) {
      // Entries of the queue may call back into this clock, whose methods take FWaitLock, so it is
      // released while they run.
      l.unlock();
      ProcessMainThreadQueue();
      l.lock();
      if (SettledLocked()) break;
    }
    FChanged.wait_for(l, milliseconds(1));
    if (steady_clock::now() > limit) {
      size_t due = 0;
      for (TQ3XClockWaiter* w : FWaiters)
        if (w->Stop.load() || w->Event->IsSet()) ++due;
      // What kept it from rest, so the report names the kind of leftover:
      // work handed to a blocked main thread, a waiter never woken, or a
      // clock-driven thread busy elsewhere.
      throw std::runtime_error("simulated clock: the threads never came to rest (" + std::to_string(FWork) +
                               " pieces of work running, " + std::to_string(due) + " of " +
                               std::to_string(FWaiters.size()) + " waiters due or woken, clock loops " +
                               (TQ3XClockLoop::AllRestingOn(this) ? "resting)" : "not all resting)"));
    }
  }
}

void TSimulatedClock::AwaitWaiters(size_t ACount) {
  using namespace std::chrono;
  const auto limit = steady_clock::now() + seconds(30);
  std::unique_lock l(FWaitLock);
  while (std::count_if(FWaiters.begin(), FWaiters.end(), [](TQ3XClockWaiter* w) { return !w->Loop; }) <
         static_cast<std::ptrdiff_t>(ACount)) {
    FChanged.wait_for(l, milliseconds(1));
    if (steady_clock::now() > limit) throw std::runtime_error("simulated clock: nobody came to wait");
  }
}

// With the time at 0, waits due at 4 ms and 12 ms and AMs = 10, the time goes to 4 ms, the first
// wait ends and its consequences settle; then it goes to 10 ms and settles again, and the second
// wait stays.
void TSimulatedClock::Advance(int64_t AMs) {
  int64_t target;
  {
    std::lock_guard g(FWaitLock);
    target = FNow + AMs * TicksPerMillisecond;
  }
  for (;;) {
    Settle();
    std::lock_guard g(FWaitLock);
    int64_t next = NoDeadline;
    for (TQ3XClockWaiter* w : FWaiters)
      if (!w->Stop.load()) next = std::min(next, w->Deadline);
    if (next > target) {
      if (FNow < target) {
        FNow = target;
        // One more round lets threads settle at the final time and ends waits they start that are
        // due by then.
        continue;
      }
      break;
    }
    // A deadline already in the past must not turn the time back.
    FNow = std::max(FNow, next);
    for (TQ3XClockWaiter* w : FWaiters)
      if (!w->Stop.load() && w->Deadline <= FNow) w->End(TClockWaitResult::TimedOut);
  }
}

void TSimulatedClock::Jump(int64_t AMs) {
  {
    std::lock_guard g(FWaitLock);
    FNow += AMs * TicksPerMillisecond;
    for (TQ3XClockWaiter* w : FWaiters)
      if (!w->Stop.load() && w->Deadline <= FNow) w->End(TClockWaitResult::TimedOut);
  }
  FChanged.notify_all();
}

TSimulatedTime::TSimulatedTime() : FClock(Make<TSimulatedClock>(ClockNow())) {
  SetClock(Ptr<IQ3XClock>(FClock));
  FClock->Settle();
}

TSimulatedTime::~TSimulatedTime() {
  // Settle throws on its time limit; an exception leaving a destructor would end the program, and
  // the clock must be replaced in either case.
  try {
    FClock->Settle();
  } catch (...) {
  }
  SetClock(nullptr);
}

}  // namespace q3x::test
