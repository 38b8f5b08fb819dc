#include "Packages/Utils/Q3XClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Packages/Utils/Q3XSyncObjs.h"
#include "Support/Q3XSimulatedClock.h"

namespace q3x {
namespace clock_test {

using namespace std::chrono_literals;

TEST(ClockTest, MonotonicTimedWaitLastsItsTimeOut) {
  TEvent ev(true, false);
  const int64_t before = ClockNow();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ev.WaitFor(20), wrTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
  EXPECT_GE(ClockNow() - before, 20 * TicksPerMillisecond);
}

TEST(ClockTest, SimulatedTimeOutComesOnlyWhenTheClockGetsThere) {
  test::TSimulatedTime sim;
  TEvent ev(false, false);
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = int(ev.WaitFor(30000)); });
  sim->AwaitWaiters(1);
  sim->Advance(29999);
  EXPECT_EQ(result.load(), -1) << "one millisecond early";
  sim->Advance(1);
  waiter.join();
  EXPECT_EQ(result.load(), int(wrTimeout));
}

TEST(ClockTest, SimulatedWaitEndsWhenSignalled) {
  test::TSimulatedTime sim;
  TEvent ev(false, false);
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = int(ev.WaitFor(600000)); });
  sim->AwaitWaiters(1);
  sim->Advance(1000);
  ev.SetEvent();
  waiter.join();
  EXPECT_EQ(result.load(), int(wrSignaled));
}

TEST(ClockTest, ReplacingTheClockHandsTheRestOfAWaitOn) {
  TEvent ev(true, false);
  std::atomic<int> result{-1};
  std::atomic<bool> waiting{false};
  // The wait starts on the monotonic clock...
  std::thread waiter([&] {
    waiting = true;
    result = int(ev.WaitFor(600000));
  });
  while (!waiting) std::this_thread::yield();
  std::this_thread::sleep_for(5ms);
  {
    // ...and ends on the simulated one, ten simulated minutes later.
    test::TSimulatedTime sim;
    sim->AwaitWaiters(1);
    sim->Advance(590000);
    EXPECT_EQ(result.load(), -1);
    sim->Advance(10000);
    waiter.join();
  }
  EXPECT_EQ(result.load(), int(wrTimeout));
}

TEST(ClockTest, MillisecondTickFollowsTheClockAndWraps) {
  const int64_t nearWrap = (int64_t(1) << 32) - 5;
  auto clock = Make<test::TSimulatedClock>(nearWrap * TicksPerMillisecond);
  SetClock(Ptr<IQ3XClock>(clock));
  EXPECT_EQ(MillisecondTick(), 0xFFFFFFFBu);
  clock->Advance(10);
  EXPECT_EQ(MillisecondTick(), 5u);
  SetClock(nullptr);
}

}  // namespace clock_test
}  // namespace q3x
