#include "Packages/Utils/Q3XUITimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XClock.h"
#include "Support/Q3XSimulatedClock.h"

namespace q3x {
namespace ui_timer_test {

// Ticks as milliseconds of the simulated clock since the test began.
class TTickLog {
 public:
  TTickLog() : FStart(ClockNow()) {}
  int64_t Ms() const { return (ClockNow() - FStart) / TicksPerMillisecond; }
  TNotifyEvent Handler(std::string AName) {
    return [this, AName](TObject*) { Ticks.push_back(AName + "@" + std::to_string(Ms())); };
  }
  std::vector<std::string> Ticks;

 private:
  int64_t FStart;
};

enum TOp { kAdvance, kEnable, kDisable, kInterval, kHandler, kNoHandler };
struct TStep {
  TOp Op;
  int64_t Value = 0;
};

TEST(UITimerTest, Rules) {
  const struct {
    const char* Rule;
    std::vector<TStep> Steps;  // on a timer made with a handler (so running, 1000 ms)
    std::vector<std::string> Ticks;
  } cases[] = {
      {"a timer with a handler runs from its creation", {{kAdvance, 3500}}, {"t@1000", "t@2000", "t@3000"}},
      {"enabling an enabled timer changes nothing",
       {{kAdvance, 600}, {kEnable}, {kAdvance, 900}},
       {"t@1000"}},
      {"the same interval again changes nothing",
       {{kAdvance, 600}, {kInterval, 1000}, {kAdvance, 900}},
       {"t@1000"}},
      {"a new interval starts the countdown again",
       {{kAdvance, 700}, {kInterval, 500}, {kAdvance, 1000}},
       {"t@1200", "t@1700"}},
      {"disabled, nothing comes; enabled again, a full interval first",
       {{kAdvance, 600}, {kDisable}, {kAdvance, 1000}, {kEnable}, {kAdvance, 1000}},
       {"t@2600"}},
      {"interval zero stops it; a new interval starts it",
       {{kAdvance, 500}, {kInterval, 0}, {kAdvance, 2000}, {kInterval, 300}, {kAdvance, 400}},
       {"t@2800"}},
      {"without a handler it does not run",
       {{kNoHandler}, {kAdvance, 2000}, {kHandler}, {kAdvance, 1000}},
       {"t@3000"}},
      {"the ticks keep to the grid of the start",
       {{kInterval, 250}, {kAdvance, 1000}},
       {"t@250", "t@500", "t@750", "t@1000"}},
  };
  for (const auto& c : cases) {
    test::TSimulatedTime sim;
    TTickLog log;
    TQ3XUITimer t;
    t.SetOnTimer(log.Handler("t"));
    for (const TStep& s : c.Steps) {
      switch (s.Op) {
        case kAdvance:
          sim->Advance(s.Value);
          break;
        case kEnable:
          t.SetEnabled(true);
          break;
        case kDisable:
          t.SetEnabled(false);
          break;
        case kInterval:
          t.SetInterval(static_cast<uint32_t>(s.Value));
          break;
        case kHandler:
          t.SetOnTimer(log.Handler("t"));
          break;
        case kNoHandler:
          t.SetOnTimer(nullptr);
          break;
      }
    }
    EXPECT_EQ(log.Ticks, c.Ticks) << c.Rule;
  }
}

TEST(UITimerTest, PropertiesReadBackAndTheSenderIsTheTimer) {
  test::TSimulatedTime sim;
  TQ3XUITimer t;
  EXPECT_EQ(t.GetInterval(), 1000u);
  EXPECT_TRUE(t.GetEnabled());
  EXPECT_FALSE(t.GetOnTimer());
  t.SetTag(42);
  EXPECT_EQ(t.GetTag(), 42);
  TObject* sender = nullptr;
  t.SetOnTimer([&](TObject* s) { sender = s; });
  EXPECT_TRUE(t.GetOnTimer());
  sim->Advance(1000);
  EXPECT_EQ(sender, &t);
}

// A tick already queued behind another one's handler is dropped when that
// handler stops, restarts or destroys its timer before its turn.
TEST(UITimerTest, ATickNotYetRunIsDroppedWhenItsTimerStops) {
  for (int how = 0; how < 3; ++how) {
    test::TSimulatedTime sim;
    TTickLog log;
    TQ3XUITimer first;
    auto second = std::make_unique<TQ3XUITimer>();
    first.SetOnTimer([&](TObject*) {
      log.Ticks.push_back("first@" + std::to_string(log.Ms()));
      if (how == 0) second->SetEnabled(false);
      if (how == 1) second->SetInterval(400);
      if (how == 2) second.reset();
    });
    second->SetOnTimer(log.Handler("second"));  // armed after first: queued after it
    sim->Advance(1000);                         // both are due at once
    EXPECT_EQ(log.Ticks, (std::vector<std::string>{"first@1000"})) << how;
    first.SetEnabled(false);
    sim->Advance(500);
    if (how == 1) {
      EXPECT_EQ(log.Ticks.back(), "second@1400");
    }
  }
}

TEST(UITimerTest, AHandlerMayStopItsOwnTimerAndOthersMayArmItFromAnyThread) {
  test::TSimulatedTime sim;
  TTickLog log;
  TQ3XUITimer t;
  t.SetEnabled(false);
  t.SetOnTimer([&](TObject*) {
    log.Ticks.push_back("once@" + std::to_string(log.Ms()));
    t.SetEnabled(false);
  });
  std::thread([&] {
    t.SetInterval(300);
    t.SetEnabled(true);
  }).join();
  sim->Advance(1000);
  EXPECT_EQ(log.Ticks, (std::vector<std::string>{"once@300"}));
}

TEST(UITimerTest, ATenMinuteIntervalRunsOnTheSimulatedClock) {
  test::TSimulatedTime sim;
  TTickLog log;
  TQ3XUITimer t;
  t.SetInterval(600000);
  t.SetOnTimer(log.Handler("refresh"));
  sim->Advance(599999);
  EXPECT_TRUE(log.Ticks.empty());
  sim->Advance(1);
  sim->Advance(2 * 600000);
  EXPECT_EQ(log.Ticks, (std::vector<std::string>{"refresh@600000", "refresh@1200000", "refresh@1800000"}));
}

}  // namespace ui_timer_test
}  // namespace q3x
