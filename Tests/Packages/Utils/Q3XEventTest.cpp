#include "Packages/Utils/Q3XEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace q3x {
namespace event_test {

using namespace std::chrono_literals;

bool WaitUntilTrue(const std::function<bool()>& APred) {
  const auto limit = std::chrono::steady_clock::now() + 10s;
  while (!APred()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(CounterEventTest, EachSetEventIsOneWakeUp) {
  Ptr<IQ3XEvent> ev = MakeAs<IQ3XEvent, TQ3XCounterEvent>();
  EXPECT_TRUE(ev->IsManualReset());
  for (int i = 0; i < 3; ++i) ev->SetEvent();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ev->WaitFor(0), wrSignaled) << "wake-up " << i;
    ev->ResetEvent();
  }
  EXPECT_EQ(ev->WaitFor(0), wrTimeout);
  EXPECT_EQ(ev->WaitFor(10), wrTimeout);
}

TEST(CounterEventTest, WaiterWakesForASetEventFromAnotherThread) {
  Ptr<IQ3XEvent> ev = MakeAs<IQ3XEvent, TQ3XCounterEvent>();
  constexpr int kWakeUps = 1000;
  std::atomic<int> passes{0};
  std::thread consumer([&] {
    for (int i = 0; i < kWakeUps; ++i) {
      ASSERT_EQ(ev->WaitFor(INFINITE), wrSignaled);
      ev->ResetEvent();
      ++passes;
    }
  });
  for (int i = 0; i < kWakeUps; ++i) ev->SetEvent();
  consumer.join();
  EXPECT_EQ(passes.load(), kWakeUps) << "no wake-up is lost";
  EXPECT_EQ(ev->WaitFor(0), wrTimeout);
}

TEST(PlainEventTest, AutomaticResetReleasesOneWaiterPerSetEvent) {
  Ptr<IQ3XEvent> ev = MakeAs<IQ3XEvent, TQ3XPlainEvent>(false);
  EXPECT_FALSE(ev->IsManualReset());
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      if (ev->WaitFor(INFINITE) == wrSignaled) ++released;
    });
  ev->SetEvent();
  ASSERT_TRUE(WaitUntilTrue([&] { return released.load() == 1; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(released.load(), 1);
  ev->SetEvent();
  for (auto& w : waiters) w.join();
  EXPECT_EQ(released.load(), 2);
  EXPECT_EQ(ev->WaitFor(0), wrTimeout) << "the signal was consumed";
}

TEST(PlainEventTest, ManualResetStaysSignalledUntilReset) {
  Ptr<IQ3XEvent> ev = MakeAs<IQ3XEvent, TQ3XPlainEvent>(true);
  EXPECT_TRUE(ev->IsManualReset());
  EXPECT_EQ(ev->WaitFor(0), wrTimeout);
  ev->SetEvent();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ev->WaitFor(0), wrSignaled);
  ev->ResetEvent();
  EXPECT_EQ(ev->WaitFor(5), wrTimeout);
}

}  // namespace event_test
}  // namespace q3x
