// The CPU manager on the simulated clock over a usage source of the test,
// and the CPU usage limit levels.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Packages/Network/Qos/Q3XCPUManager.h"
#include "Packages/Network/Qos/Q3XCPUUsageManager.h"
#include "Packages/Utils/Q3XLang.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::cpu_usage_test {

class TCPUAware : public TInterfacedObject, public IQ3XCPUAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCPUAware)
  void HandleCpuResults(const TQ3XCPUStatus& AStatus) override { Seen.push_back(AStatus); }
  // One entry per tick and per listing, so the size shows both missed ticks and double
  // notifications.
  std::vector<TQ3XCPUStatus> Seen;
};

struct CPUManager : ::testing::Test {
  test::TLogCapture log;
  test::TSimulatedTime sim;
  // The manager's source reads this queue and the last value through the fixture. Both are
  // declared before the manager because members are destroyed in reverse order, so the manager
  // goes before the data it reads.
  std::deque<int32_t> usages;
  // Answered as long as nothing has been queued.
  int32_t last = -1;
  // The source answers the queued usages, then repeats the last one.
  Ptr<TQ3XCPUManager> manager = Make<TQ3XCPUManager>([this] {
    if (!usages.empty()) {
      last = usages.front();
      usages.pop_front();
    }
    return last;
  });
  std::vector<std::string> UsageLines() {
    std::vector<std::string> out;
    for (const auto& l : log->Lines())
      if (l.Text.starts_with("CPU usage=")) out.push_back(l.Text);
    return out;
  }
};

TEST_F(CPUManager, ClassifiesEachSecondAndTellsEachObjectOnce) {
  auto aware = Make<TCPUAware>();
  manager->Add(aware);
  // The second Add must have no effect; otherwise the three ticks below would leave six entries.
  manager->Add(aware);
  usages = {-1, 99, 98};
  // One millisecond short of the period, then the missing one, then two more periods: three ticks,
  // one for each queued usage.
  sim->Advance(999);
  EXPECT_TRUE(aware->Seen.empty()) << "the first tick comes after one second";
  sim->Advance(1);
  sim->Advance(2000);
  ASSERT_EQ(aware->Seen.size(), 3u) << "listed once";
  EXPECT_EQ(aware->Seen[0].CPUUsage, -1) << "no measurement yet reads as a low usage";
  EXPECT_EQ(aware->Seen[0].CPUState, cpuGood);
  EXPECT_EQ(aware->Seen[1].CPUState, cpuBad);
  EXPECT_EQ(aware->Seen[1].CPUUsage, 99);
  EXPECT_EQ(aware->Seen[2].CPUState, cpuGood) << "98 is not above 98";
  EXPECT_EQ(manager->GetUsage(), 98);
  EXPECT_EQ(manager->GetState(), cpuGood);
  EXPECT_EQ(GetCurrentCPUUsage(), 98) << "the process-wide usage";
  manager->Remove(aware);
  sim->Advance(1000);
  EXPECT_EQ(aware->Seen.size(), 3u);
  // Delete has to take the object off the list just as Remove does, so it is added again and the
  // same silence is expected.
  manager->Add(aware);
  manager->Delete(aware);
  sim->Advance(1000);
  EXPECT_EQ(aware->Seen.size(), 3u);
}

TEST_F(CPUManager, LogsTheUsageAtTheFirstTickAndEveryFiveMinutes) {
  usages = {-1, 42};
  sim->Advance(1000);
  ASSERT_EQ(UsageLines(), std::vector<std::string>{"CPU usage=-1.00%"});
  // The tick at one second is number 0 and logs. These 299 seconds bring ticks 1 to 299, and the
  // next second brings tick 300, the next one to log. The source has long run out of queued values
  // by then and repeats 42.
  sim->Advance(299 * 1000);
  EXPECT_EQ(UsageLines().size(), 1u) << "ticks 1 to 299 log nothing";
  sim->Advance(1000);
  EXPECT_EQ(UsageLines(), (std::vector<std::string>{"CPU usage=-1.00%", "CPU usage=42.00%"})) << "tick 300";
}

TEST_F(CPUManager, NoTickAfterDestruction) {
  auto aware = Make<TCPUAware>();
  manager->Add(aware);
  sim->Advance(1000);
  ASSERT_EQ(aware->Seen.size(), 1u);
  // Drops the fixture's reference to the manager. If the timer outlived it, the five seconds that
  // follow would add entries to the recorder, which the test still holds.
  manager.reset();
  sim->Advance(5000);
  EXPECT_EQ(aware->Seen.size(), 1u);
}

class TLimiter : public TInterfacedObject, public IQ3XCPUUsageLimiter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCPUUsageLimiter)
  Q3XCPUUsageLimit GetCPUUsageLimit() override { return Told.empty() ? cuNoLimit : Told.back(); }
  bool SetCPUUsageLimit(Q3XCPUUsageLimit ALimit) override {
    Told.push_back(ALimit);
    return true;
  }
  // The whole history of levels, starting with the one told on adding. The tests compare its size
  // to detect a change.
  std::vector<Q3XCPUUsageLimit> Told;
};

struct CPUUsageManager : ::testing::Test {
  Ptr<TQ3XCPUUsageManager> manager = Make<TQ3XCPUUsageManager>();
  Ptr<TLimiter> limiter = Make<TLimiter>();
  // Each test starts with one limiter that has already been told cuNoLimit, so its history has one
  // entry before the first measurement.
  void SetUp() override { manager->Add(limiter); }
  // The measurements (1-based) at which the level changed.
  std::vector<int> Feed(double AUsage, int ACount, int& AMeasurement) {
    std::vector<int> changes;
    for (int i = 0; i < ACount; ++i) {
      const size_t before = limiter->Told.size();
      manager->HandleCpuResults({AUsage, AUsage > 98 ? cpuBad : cpuGood});
      ++AMeasurement;
      if (limiter->Told.size() != before) changes.push_back(AMeasurement);
    }
    return changes;
  }
};

TEST_F(CPUUsageManager, RisesEveryThirdMeasurementUpToTheLimitOfItsLimiters) {
  ASSERT_EQ(limiter->Told, std::vector<Q3XCPUUsageLimit>{cuNoLimit}) << "told the level when added";
  int n = 0;
  // The three rises lead from cuNoLimit to cuLimitQuiteALot. The eleven high measurements after
  // the ninth change nothing, as a single limiter does not open the top level.
  EXPECT_EQ(Feed(99, 20, n), (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(manager->GetCurCPUUsageLimit(), cuLimitQuiteALot) << "8 limiters or fewer stop there";
  EXPECT_EQ(limiter->Told,
            (std::vector<Q3XCPUUsageLimit>{cuNoLimit, cuLimitABit, cuLimitABitMore, cuLimitQuiteALot}));
  std::vector<Ptr<TLimiter>> more;
  // Eight more make nine limiters, the smallest number that passes the bound. The level then rises
  // at the very next high measurement, the 21st.
  for (int i = 0; i < 8; ++i) manager->Add(more.emplace_back(Make<TLimiter>()));
  EXPECT_EQ(Feed(99, 1, n), (std::vector<int>{21})) << "more than 8 limiters";
  EXPECT_EQ(manager->GetCurCPUUsageLimit(), cuLimitALot);
  EXPECT_EQ(more[0]->Told, (std::vector<Q3XCPUUsageLimit>{cuLimitQuiteALot, cuLimitALot}));
  EXPECT_TRUE(Feed(99, 10, n).empty()) << "the top";
}

TEST_F(CPUUsageManager, FallsNoSoonerThanFifteenMeasurementsAfterARise) {
  int n = 0;
  Feed(99, 3, n);  // rise at 3
  ASSERT_EQ(manager->GetCurCPUUsageLimit(), cuLimitABit);
  // The long mean must come down to 90 as well: low usages take it there.
  std::vector<int> changes = Feed(0, 20, n);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes[0], 3 + 15);
  EXPECT_EQ(manager->GetCurCPUUsageLimit(), cuNoLimit);
}

TEST_F(CPUUsageManager, AHighLongMeanHoldsTheLevel) {
  int n = 0;
  Feed(99, 3, n);
  EXPECT_TRUE(Feed(97, 17, n).empty()) << "a short mean below 98 does not rise";
  // The short mean is 80, the long one (3 x 80 + 17 x 97) / 20 = 94.45.
  EXPECT_TRUE(Feed(80, 3, n).empty());
  // The first 0 pushes one 97 out of the long window: (16 x 97 + 3 x 80 + 0) / 20 = 89.6, which is
  // below 90. The fifteen measurements since the rise have also passed by then.
  EXPECT_FALSE(Feed(0, 10, n).empty()) << "once the long mean is down too";
}

TEST_F(CPUUsageManager, SwitchedOffNothingMoves) {
  manager->SetQosCPU(false);
  int n = 0;
  EXPECT_TRUE(Feed(99, 10, n).empty());
  // Even the floor waits while the control is off: a measurement taken with the highest floor set
  // leaves the level at cuNoLimit.
  manager->SetMinCPUUsageLimit(cuLimitALot);
  EXPECT_TRUE(Feed(99, 1, n).empty());
  EXPECT_EQ(manager->GetCurCPUUsageLimit(), cuNoLimit);
}

TEST_F(CPUUsageManager, TheFloorTakesEffectAtTheNextMeasurement) {
  manager->SetMinCPUUsageLimit(cuLimitABitMore);
  EXPECT_EQ(manager->GetMinCPUUsageLimit(), cuLimitABitMore);
  // Setting the floor tells the limiters nothing by itself; the history still holds only the entry
  // from adding.
  EXPECT_EQ(limiter->Told.size(), 1u);
  int n = 0;
  // A single low measurement lifts the level straight to the floor, two levels up, without waiting
  // for a third one as an ordinary rise does.
  EXPECT_EQ(Feed(10, 1, n), (std::vector<int>{1}));
  EXPECT_EQ(limiter->Told.back(), cuLimitABitMore);
  EXPECT_TRUE(Feed(10, 30, n).empty()) << "no fall below the floor";
  // A limiter added now is told the current level at once, and only once.
  auto late = Make<TLimiter>();
  manager->Add(late);
  manager->Add(late);
  EXPECT_EQ(late->Told, std::vector<Q3XCPUUsageLimit>{cuLimitABitMore});
  manager->Remove(late);
  // More than fifteen measurements have passed since the level last rose, so with the floor gone
  // one low measurement is enough for it to fall.
  manager->SetMinCPUUsageLimit(cuNoLimit);
  EXPECT_EQ(Feed(10, 1, n).size(), 1u) << "the level falls again";
  EXPECT_EQ(late->Told.size(), 1u) << "removed";
}

TEST(CPUUsageLimit, PixelBoundsAndTexts) {
  // Each bound is tested on both sides. The bound itself belongs to the stricter level: 921601
  // pixels are unlimited, 921600 are not.
  const struct {
    int32_t Pixels;
    Q3XCPUUsageLimit Limit;
  } cases[] = {{921601, cuNoLimit},       {921600, cuLimitABit},    {307201, cuLimitABit},
               {307200, cuLimitABitMore}, {76801, cuLimitABitMore}, {76800, cuLimitQuiteALot},
               {19201, cuLimitQuiteALot}, {19200, cuLimitALot},     {0, cuLimitALot}};
  for (const auto& c : cases) EXPECT_EQ(PixelCountToCPUUsageLimit(c.Pixels), c.Limit) << c.Pixels;
  // Each level's text is the translation of its own key.
  const struct {
    Q3XCPUUsageLimit Limit;
    const char* Key;
  } texts[] = {{cuNoLimit, "RSQoSDescLimitAuto"},
               {cuLimitABit, "RSQoSDescLimitABit"},
               {cuLimitABitMore, "RSQoSDescLimitABitMore"},
               {cuLimitQuiteALot, "RSQoSDescLimitQuiteALot"},
               {cuLimitALot, "RSQoSDescLimitALot"}};
  // Comparing with the looked-up text keeps the test independent of the language in use.
  for (const auto& t : texts) EXPECT_EQ(CPUUsageLimitToLangKey(t.Limit), GetRSText(t.Key)) << t.Key;
  // A value that is none of the levels gives an empty text and no exception.
  EXPECT_EQ(CPUUsageLimitToLangKey(static_cast<Q3XCPUUsageLimit>(5)), "");
}

}  // namespace q3x::cpu_usage_test
