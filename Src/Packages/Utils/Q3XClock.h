// The one clock that the scheduler, the cadencers, the chronometer and every
// timed wait read. By default it is the monotonic clock; tests install a
// simulated clock that moves on command, so that long intervals are tested
// without sleeping.
//
// Time is counted in ticks of 100 ns. A timed wait names the event it waits
// for and the clock's time at which it gives up; when the clock is replaced
// during the wait, the wait ends with Replaced and the caller waits again on
// the new clock.
#pragma once

#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSyncObjs.h"

namespace q3x {

inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t TicksPerMillisecond = 10'000;
// The deadline of a wait without time-out.
inline constexpr int64_t NoDeadline = std::numeric_limits<int64_t>::max();

enum class TClockWaitResult : uint8_t { Signaled, TimedOut, Replaced };

struct IQ3XClock;

// A thread whose whole work is driven by the clock (the scheduler loop) holds
// one of these for its life and names it in its waits: a simulated clock
// moves time on only while every such thread rests in a wait on it.
class TQ3XClockLoop {
 public:
  TQ3XClockLoop();
  ~TQ3XClockLoop();
  TQ3XClockLoop(const TQ3XClockLoop&) = delete;
  TQ3XClockLoop& operator=(const TQ3XClockLoop&) = delete;

  // True when every loop of the process rests in a wait on AClock whose
  // event is not set and that is not ending.
  static bool AllRestingOn(const IQ3XClock* AClock);

 private:
  friend class TQ3XClockBase;
  const IQ3XClock* FRestingOn = nullptr;
  struct TQ3XClockWaiter* FWaiter = nullptr;
};

// One wait in progress on a clock.
struct TQ3XClockWaiter {
  TEvent* Event;
  int64_t Deadline;
  TQ3XClockLoop* Loop;
  std::atomic<bool> Stop{false};
  TClockWaitResult Reason = TClockWaitResult::TimedOut;

  // Ends the wait with AReason (under the owning clock's lock).
  void End(TClockWaitResult AReason) {
    Reason = AReason;
    Stop.store(true);
    Event->Nudge();
  }
};

struct IQ3XClock : virtual IInterface {
  Q3X_INTERFACE(IQ3XClock, IInterface, "{80CBA4DB-FF40-4F03-A496-7B6CF4BB3494}")
  // The clock's time in ticks of 100 ns; never goes back.
  virtual int64_t Now() = 0;
  // Waits until AEvent is set or the clock reaches ADeadline. ALoop, when
  // set, is the calling clock-driven thread.
  virtual TClockWaitResult WaitUntil(TEvent& AEvent, int64_t ADeadline, TQ3XClockLoop* ALoop) = 0;
  // Work started by a clock-driven thread that a simulated clock lets finish
  // before it moves time on (the monotonic clock ignores both).
  virtual void BeginWork() = 0;
  virtual void EndWork() = 0;
  // Ends every wait in progress with Replaced (the clock is being replaced).
  virtual void Interrupt() = 0;
};

// The waits in progress, shared by the clock kinds.
class TQ3XClockBase : public TInterfacedObject, public IQ3XClock {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XClock)
  void Interrupt() override;

 protected:
  // Under FWaitLock: false when this clock is no longer the installed one.
  bool RegisterLocked(TQ3XClockWaiter& AWaiter);
  void UnregisterLocked(TQ3XClockWaiter& AWaiter);
  static TClockWaitResult ResultOf(bool ASignaled, const TQ3XClockWaiter& AWaiter) {
    return ASignaled ? TClockWaitResult::Signaled : AWaiter.Reason;
  }

  std::mutex FWaitLock;
  std::vector<TQ3XClockWaiter*> FWaiters;
};

// The monotonic clock of the system.
class TQ3XMonotonicClock final : public TQ3XClockBase {
 public:
  int64_t Now() override;
  TClockWaitResult WaitUntil(TEvent& AEvent, int64_t ADeadline, TQ3XClockLoop* ALoop) override;
  void BeginWork() override {}
  void EndWork() override {}
};

// The installed clock.
Ptr<IQ3XClock> Clock();
// Installs AClock (nil: the monotonic clock) and ends the waits on the
// clock it replaces, so that they go on with the new one.
void SetClock(const Ptr<IQ3XClock>& AClock);
// Clock()->Now() without taking a reference.
int64_t ClockNow();
// The millisecond tick: the clock in milliseconds, truncated to 32 bits.
uint32_t MillisecondTick();

}  // namespace q3x
