#include "Packages/Utils/impl/Q3XCrossTimerImpl.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XSimulatedClock.h"

namespace q3x {
namespace cross_timer_test {

// Ticks as milliseconds of the simulated clock since the log was made, with
// a check that each runs on the main thread and none runs inside another.
class TTicks {
 public:
  TTicks() : FStart(ClockNow()) {}
  int64_t Ms() const { return (ClockNow() - FStart) / TicksPerMillisecond; }
  TQ3XCrossTimerEventProc Proc(std::string AName = "t", std::function<void()> AWork = {}) {
    return [this, AName, AWork] {
      EXPECT_TRUE(IsMainThread());
      EXPECT_EQ(FDepth++, 0) << "ticks overlap";
      At.push_back(AName + "@" + std::to_string(Ms()));
      if (AWork) AWork();
      --FDepth;
    };
  }
  std::vector<std::string> At;

 private:
  int64_t FStart;
  int FDepth = 0;
};

// Waits (real time, bounded) until an entry waits in the main-thread queue;
// call it with nothing else ready on the main context.
bool EntryQueued() {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!g_main_context_pending(nullptr))
    if (std::chrono::steady_clock::now() > limit) return false;
  return true;
}

TEST(CrossTimerTest, TicksOnTheMainThreadOneIntervalAfterTheLastEnded) {
  test::TSimulatedTime time;
  TTicks log;
  Ptr<TQ3XCrossTimer> timer = Make<TQ3XCrossTimer>(100, log.Proc(), true);
  EXPECT_TRUE(timer->Ticking());
  time->Advance(1000);
  EXPECT_EQ(log.At.size(), 10u);
  EXPECT_EQ(log.At.back(), "t@1000");

  // A tick that takes 250 ms (and lets the main thread run meanwhile):
  // nothing overlaps it, and the next wait starts when it returns.
  TTicks slow;
  bool first = true;
  timer->SetOnTimer(slow.Proc("s", [&] {
    if (!std::exchange(first, false)) return;
    time->Jump(250);
    ProcessMainThreadQueue();
  }));
  time->Advance(1000);
  EXPECT_EQ(slow.At,
            (std::vector<std::string>{"s@100", "s@450", "s@550", "s@650", "s@750", "s@850", "s@950"}));
}

enum TOp { kAdvance, kEnable, kDisable, kInterval, kProc, kOtherProc, kNoProc };
struct TStep {
  TOp Op;
  int64_t Value = 0;
};

TEST(CrossTimerTest, Rules) {
  const struct {
    const char* Rule;
    uint32_t Interval;
    bool Enabled;
    std::vector<TStep> Steps;
    std::vector<std::string> Ticks;
  } cases[] = {
      {"enabling an enabled timer keeps its period",
       100,
       true,
       {{kAdvance, 60}, {kEnable}, {kAdvance, 50}},
       {"t@100"}},
      {"the same interval again starts the period again",
       100,
       true,
       {{kAdvance, 60}, {kInterval, 100}, {kAdvance, 50}, {kAdvance, 50}},
       {"t@160"}},
      {"disabled, nothing ticks; enabled again, a whole interval first",
       100,
       true,
       {{kAdvance, 60}, {kDisable}, {kAdvance, 300}, {kEnable}, {kAdvance, 150}},
       {"t@460"}},
      {"made disabled, it waits for SetEnabled",
       100,
       false,
       {{kAdvance, 300}, {kEnable}, {kAdvance, 100}},
       {"t@400"}},
      {"interval 0 stops it", 100, true, {{kAdvance, 150}, {kInterval, 0}, {kAdvance, 500}}, {"t@100"}},
      {"without a procedure nothing ticks; a procedure starts it",
       100,
       true,
       {{kNoProc}, {kAdvance, 300}, {kProc}, {kAdvance, 150}},
       {"t@400"}},
      {"another procedure keeps the period and ticks from then on",
       100,
       true,
       {{kAdvance, 60}, {kOtherProc}, {kAdvance, 100}},
       {"o@100"}},
  };
  for (const auto& c : cases) {
    test::TSimulatedTime time;
    TTicks log;
    Ptr<TQ3XCrossTimer> timer = Make<TQ3XCrossTimer>(c.Interval, log.Proc(), c.Enabled);
    for (const TStep& s : c.Steps) {
      switch (s.Op) {
        case kAdvance:
          time->Advance(s.Value);
          break;
        case kEnable:
          timer->SetEnabled(true);
          break;
        case kDisable:
          timer->SetEnabled(false);
          break;
        case kInterval:
          timer->SetInterval(uint32_t(s.Value));
          break;
        case kProc:
          timer->SetOnTimer(log.Proc());
          break;
        case kOtherProc:
          timer->SetOnTimer(log.Proc("o"));
          break;
        case kNoProc:
          timer->SetOnTimer(nullptr);
          break;
      }
    }
    EXPECT_EQ(log.At, c.Ticks) << c.Rule;
  }
}

TEST(CrossTimerTest, IntervalZeroOrNoProcedureStartsNoThread) {
  test::TSimulatedTime time;
  TTicks log;
  for (bool enabled : {true, false}) {
    Ptr<TQ3XCrossTimer> timer = Make<TQ3XCrossTimer>(0, log.Proc(), enabled);
    EXPECT_FALSE(timer->Ticking());
    timer->SetEnabled(!enabled);
    EXPECT_FALSE(timer->Ticking());
  }
  Ptr<TQ3XCrossTimer> noProc = Make<TQ3XCrossTimer>(100, nullptr, true);
  EXPECT_FALSE(noProc->Ticking());
  time->Advance(1000);
  EXPECT_TRUE(log.At.empty());
}

TEST(CrossTimerTest, ATickHandedOverBeforeTheTimerWentRunsNothing) {
  test::TSimulatedTime time;
  TTicks log;
  for (bool finalize : {false, true}) {
    Ptr<TQ3XCrossTimer> timer = Make<TQ3XCrossTimer>(100, log.Proc(), true);
    time->Advance(50);
    RunMainContextUntilIdle();
    // The wait ends and the thread hands its tick to the main thread, which
    // does not run it yet.
    time->Jump(50);
    ASSERT_TRUE(EntryQueued());
    if (finalize) timer->Finalize();
    timer = nullptr;
    ProcessMainThreadQueue();
    time->Advance(1000);
  }
  EXPECT_TRUE(log.At.empty());
}

TEST(CrossTimerTest, TheThreadEndsWhenShutdownDropsItsTick) {
  test::TSimulatedTime time;
  TTicks log;
  Ptr<TQ3XCrossTimer> timer = Make<TQ3XCrossTimer>(100, log.Proc(), true);
  time->Settle();  // the thread waits
  time->Jump(100);
  // What the shutdown of the queue does: the tick waiting in Synchronize is
  // dropped. The thread is out of its wait until it ends (or waits again).
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    DetachMainThreadQueue();
    AttachMainThreadQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (!TQ3XClockLoop::AllRestingOn(Clock().get()) && std::chrono::steady_clock::now() < limit);
  time->Advance(1000);  // comes to rest only once the thread has ended
  EXPECT_TRUE(log.At.empty());
  EXPECT_TRUE(timer->Ticking());  // the timer itself never waits for its thread
}

}  // namespace cross_timer_test
}  // namespace q3x
