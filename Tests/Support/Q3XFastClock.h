// A clock that runs ARate times as fast as the monotonic clock, for a whole
// program whose waits a test cannot drive itself (a child process): its
// time starts at the monotonic clock's, so it never goes back when it is
// installed, and a timed wait ends when the real time that maps to its
// deadline has come.
#pragma once

#include <chrono>
#include <cstdint>

#include "Packages/Utils/Q3XClock.h"

namespace q3x::test {

class TFastClock final : public TQ3XClockBase {
 public:
  explicit TFastClock(int64_t ARate) : FRate(ARate < 1 ? 1 : ARate), FStart(RealTicks()) {}

  int64_t Now() override { return FStart + (RealTicks() - FStart) * FRate; }

  TClockWaitResult WaitUntil(TEvent& AEvent, int64_t ADeadline, TQ3XClockLoop* ALoop) override {
    TQ3XClockWaiter w{&AEvent, ADeadline, ALoop};
    {
      std::lock_guard g(FWaitLock);
      if (!RegisterLocked(w)) return TClockWaitResult::Replaced;
    }
    bool signaled;
    // Deadlines beyond a century are waits without limit.
    constexpr int64_t kFar = int64_t(100) * 365 * 24 * 3600 * TicksPerSecond;
    if (ADeadline == NoDeadline || ADeadline - Now() > kFar) {
      signaled = AEvent.WaitOr(w.Stop);
    } else {
      // The real moment of the deadline; one already past is now.
      const int64_t real = FStart + (ADeadline > FStart ? (ADeadline - FStart) / FRate : 0);
      const std::chrono::steady_clock::time_point at{
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
              std::chrono::nanoseconds(real * 100))};
      signaled = AEvent.WaitOrUntil(w.Stop, at);
    }
    std::lock_guard g(FWaitLock);
    UnregisterLocked(w);
    return ResultOf(signaled, w);
  }

  void BeginWork() override {}
  void EndWork() override {}

 private:
  // The monotonic clock in ticks of 100 ns.
  static int64_t RealTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() /
           100;
  }

  const int64_t FRate;
  const int64_t FStart;
};

}  // namespace q3x::test
