#include "Packages/Utils/Q3XChronoTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::chrono_trigger_test {

using namespace std::chrono_literals;
using TOption = TQ3XChronoTrigger::TOption;
using TOptions = TQ3XChronoTrigger::TOptions;
using TChrono = TQ3XChronoTrigger::TChrono;
using TStatus = TSchedulerThread::TStatus;

// What the job procedures saw, from any thread.
struct TRuns {
  std::mutex Lock;
  std::vector<int64_t> Times;  // clock ticks
  std::vector<std::string> Names;
  std::vector<bool> OnMain;
  TProc Proc(std::string AName = {}) {
    return [this, AName] {
      std::lock_guard g(Lock);
      Times.push_back(ClockNow());
      Names.push_back(AName);
      OnMain.push_back(IsMainThread());
    };
  }
  size_t Count() {
    std::lock_guard g(Lock);
    return Times.size();
  }
};

constexpr int64_t Ms(int64_t AMs) { return AMs * TicksPerMillisecond; }

class ChronoTriggerTest : public testing::Test {
 protected:
  test::TSimulatedTime sim;
};

TEST(ChronoOptionsTest, NamesInBitOrderAndOneByte) {
  struct TCase {
    TOptions Options;
    const char* Text;
    uint8_t Bits;
  };
  for (const TCase& c :
       {TCase{{}, "", 0}, TCase{{TOption::MainThread}, "MainThread", 1},
        TCase{{TOption::Repeating, TOption::MainThread}, "MainThread, Repeating", 5},
        TCase{{TOption::KeepAlive, TOption::SpawnThread}, "SpawnThread, KeepAlive", 10},
        TCase{{TOption::KeepAlive, TOption::Repeating, TOption::SpawnThread, TOption::MainThread},
              "MainThread, SpawnThread, Repeating, KeepAlive",
              15}}) {
    EXPECT_EQ(c.Options.ToString(), c.Text);
    EXPECT_EQ(c.Options.Bits(), c.Bits) << c.Text;
  }
}

TEST_F(ChronoTriggerTest, NewChronoSchedulesNothing) {
  TRuns runs;
  TChrono a = TQ3XChronoTrigger::NewChrono(runs.Proc(), 10, {});
  TChrono b = TQ3XChronoTrigger::NewChrono(runs.Proc(), 10, {});
  EXPECT_GT(a.ChronoInfos().FID, 0u);
  EXPECT_GT(b.ChronoInfos().FID, a.ChronoInfos().FID);
  EXPECT_FALSE(a.IsActive());
  sim->Advance(1000);
  EXPECT_EQ(runs.Count(), 0u);
}

TEST_F(ChronoTriggerTest, OneShotRunsOnceWhenDueOffTheMainThread) {
  TRuns runs;
  const int64_t t0 = ClockNow();
  TChrono c = TQ3XChronoTrigger::NewChrono(runs.Proc(), 100, {}).Start();
  EXPECT_TRUE(c.IsActive());
  sim->Advance(99);
  EXPECT_EQ(runs.Count(), 0u);
  sim->Advance(1);
  ASSERT_EQ(runs.Count(), 1u);
  EXPECT_EQ(runs.Times[0], t0 + Ms(100));
  EXPECT_FALSE(runs.OnMain[0]);
  EXPECT_FALSE(c.IsActive()) << "done";
  EXPECT_EQ(c.Job()->GetStatus(), TStatus::Stopped);
  sim->Advance(1000);
  EXPECT_EQ(runs.Count(), 1u);
}

TEST_F(ChronoTriggerTest, RepeatingJobStaysOnItsGridOverLongIntervals) {
  TRuns runs;
  const int64_t t0 = ClockNow();
  TChrono c = TQ3XChronoTrigger::NewChrono(runs.Proc(), 600000, {TOption::Repeating}).Start();
  sim->Advance(3 * 600000);
  ASSERT_EQ(runs.Count(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(runs.Times[i], t0 + Ms(600000) * (i + 1)) << i;
  EXPECT_TRUE(c.IsActive());
  EXPECT_EQ(c.Job()->GetTimeStamp(), t0 + Ms(4 * 600000));
  c.Stop();
  sim->Advance(2 * 600000);
  EXPECT_EQ(runs.Count(), 3u) << "the dropped job is not run again";
}

TEST_F(ChronoTriggerTest, JobsDueTogetherRunLatestStartFirst) {
  TRuns runs;
  std::vector<TChrono> chronos;
  // The scheduler waits for the earliest job out of the queue; the others
  // stay queued in the order their AddJob calls put them.
  chronos.push_back(TQ3XChronoTrigger::NewChrono(runs.Proc("early"), 10, {TOption::MainThread}).Start());
  sim->Settle();
  for (const char* name : {"a", "b", "c"})
    chronos.push_back(TQ3XChronoTrigger::NewChrono(runs.Proc(name), 50, {TOption::MainThread}).Start());
  sim->Advance(100);
  EXPECT_EQ(runs.Names, (std::vector<std::string>{"early", "c", "b", "a"}));
}

TEST_F(ChronoTriggerTest, WhereTheJobRuns) {
  struct TCase {
    TOptions Options;
    bool OnMain;
  };
  for (const TCase& c :
       {TCase{{}, false}, TCase{{TOption::SpawnThread}, false}, TCase{{TOption::MainThread}, true},
        TCase{{TOption::MainThread, TOption::SpawnThread}, true}}) {
    SCOPED_TRACE(c.Options.ToString());
    TRuns runs;
    TChrono chrono = TQ3XChronoTrigger::NewChrono(runs.Proc(), 20, c.Options).Start();
    sim->Advance(20);
    ASSERT_EQ(runs.Count(), 1u);
    EXPECT_EQ(runs.OnMain[0], c.OnMain);
  }
}

// Jobs due together run side by side on the private pool, up to ten at once:
// twelve jobs each wait (real time, bounded) until ten of them have started.
// A worker already waits when they come, as after any earlier job.
TEST_F(ChronoTriggerTest, JobsDueTogetherRunAtOnceUpToTen) {
  TRuns warmUp;
  TChrono first = TQ3XChronoTrigger::NewChrono(warmUp.Proc(), 1, {}).Start();
  sim->Advance(1);
  ASSERT_EQ(warmUp.Count(), 1u);

  std::mutex lock;
  std::condition_variable changed;
  int started = 0, running = 0, peak = 0, timedOut = 0;
  std::vector<TChrono> chronos;
  for (int i = 0; i < 12; ++i)
    chronos.push_back(TQ3XChronoTrigger::NewChrono(
                          [&] {
                            std::unique_lock l(lock);
                            ++started;
                            peak = std::max(peak, ++running);
                            changed.notify_all();
                            if (!changed.wait_for(l, 5s, [&] { return started >= 10; })) ++timedOut;
                            --running;
                          },
                          50, {})
                          .Start());
  sim->Advance(50);
  std::lock_guard g(lock);
  EXPECT_EQ(started, 12);
  EXPECT_EQ(timedOut, 0) << "a job waited behind another one";
  EXPECT_EQ(peak, 10);
}

TEST_F(ChronoTriggerTest, DroppingTheLastHandleRemovesTheJobUnlessItKeepsItselfAlive) {
  // The job that is due first waits out of the queue; the other waits in it.
  for (bool keepAlive : {false, true})
    for (int dropped : {0, 1}) {
      SCOPED_TRACE(std::string(keepAlive ? "KeepAlive, " : "") + "dropping job " + std::to_string(dropped));
      TRuns runs;
      TOptions options = keepAlive ? TOptions{TOption::KeepAlive} : TOptions{};
      TChrono first = TQ3XChronoTrigger::NewChrono(runs.Proc("first"), 100, options).Start();
      TChrono second = TQ3XChronoTrigger::NewChrono(runs.Proc("second"), 200, options).Start();
      sim->Settle();
      (dropped == 0 ? first : second).Stop();
      sim->Advance(300);
      std::vector<std::string> expected;
      if (keepAlive || dropped != 0) expected.push_back("first");
      if (keepAlive || dropped != 1) expected.push_back("second");
      EXPECT_EQ(runs.Names, expected);
    }
}

TEST_F(ChronoTriggerTest, ClearAloneKeepsTheJob) {
  TRuns runs;
  TChrono c = TQ3XChronoTrigger::NewChrono(runs.Proc(), 100, {}).Start();
  c.Clear();
  EXPECT_FALSE(c.ChronoInfos().FProc);
  EXPECT_TRUE(c.IsActive());
  sim->Advance(100);
  EXPECT_EQ(runs.Count(), 1u);
}

TEST_F(ChronoTriggerTest, RaisingRepeatingJobIsLoggedAndReportedStopped) {
  for (bool onMain : {false, true}) {
    SCOPED_TRACE(onMain ? "main thread" : "private pool");
    test::TLogCapture log;
    std::atomic<int> calls{0};
    TOptions options =
        onMain ? TOptions{TOption::Repeating, TOption::MainThread} : TOptions{TOption::Repeating};
    TChrono c = TQ3XChronoTrigger::NewChrono(
                    [&] {
                      if (++calls == 2) throw EConvertError("tick failed");
                    },
                    100, options)
                    .Start();
    sim->Advance(500);
    EXPECT_EQ(calls.load(), 2) << "not rescheduled after it raised";
    EXPECT_FALSE(c.IsActive()) << "and no longer reported active";
    std::vector<test::TLoggedLine> errors;
    for (auto& l : log->Lines())
      if (l.Level == lvError) errors.push_back(l);
    // On the main thread the queue logs it once more when it is raised again.
    ASSERT_EQ(errors.size(), onMain ? 2u : 1u);
    EXPECT_EQ(errors[0].Category, "TSchedulerThread");
    EXPECT_NE(errors[0].Text.find("tick failed"), std::string::npos);
    // Once stopped, the job can be started again.
    c = TQ3XChronoTrigger::NewChrono([&] { ++calls; }, 100, options).Start();
    sim->Advance(200);
    EXPECT_EQ(calls.load(), 4);
    c.Stop();
  }
}

TEST_F(ChronoTriggerTest, DumpOfTheJobAtStartAndAtTheEnd) {
  struct TCase {
    uint32_t Interval;
    const char* IntervalText;
  };
  for (const TCase& c :
       {TCase{100, "\x1B[2m00:00:00.\x1B[0m100"}, TCase{600000, "\x1B[2m00:\x1B[0m10:00.000"},
        TCase{0, "\x1B[2m00:00:00.000\x1B[0m"}, TCase{36000000, "\x1B[2m\x1B[0m10:00:00.000"}}) {
    SCOPED_TRACE(c.Interval);
    test::TLogCapture log;
    {
      TChrono chrono = TQ3XChronoTrigger::NewChrono([] {}, c.Interval, {TOption::Repeating}).Start();
      chrono.Stop();
      sim->Advance(c.Interval);
    }
    auto lines = log->Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& l : lines) {
      EXPECT_EQ(l.Level, lvDebug);
      EXPECT_EQ(l.Category, "TJob");
    }
    auto body = [&](const std::string& text) { return text.substr(text.find('\n') + 1); };
    EXPECT_EQ(body(lines[0].Text), std::string("Interval: ") + c.IntervalText +
                                       "\nOptions:  [Repeating]\nStatus:   \x1B[38;5;10mStarted\x1B[0m");
    EXPECT_EQ(body(lines[1].Text), std::string("Interval: ") + c.IntervalText +
                                       "\nOptions:  [Repeating]\nStatus:   \x1B[38;5;9mStopped\x1B[0m");
  }
}

TEST_F(ChronoTriggerTest, DumpHeaderPadsTheStopwatchSign) {
  test::TLogCapture log;
  TChrono chrono = TQ3XChronoTrigger::NewChrono([] {}, 5, {}).Start();
  const std::string id = std::to_string(chrono.ChronoInfos().FID);
  auto lines = log->Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].Text.substr(0, lines[0].Text.find('\n')), "\xE2\x8F\xB1         " + id)
      << "the sign left-justified in ten characters";
  chrono.Stop();
  sim->Advance(5);
}

TEST(ChronoTriggerLifeTest, StartWithoutTheSchedulerIsNotActive) {
  StopSchedulerThread();
  TChrono c = TQ3XChronoTrigger::NewChrono([] {}, 10, {TOption::Repeating}).Start();
  EXPECT_FALSE(c.IsActive());
  StartSchedulerThread();
  c = TQ3XChronoTrigger::NewChrono([] {}, 10, {TOption::Repeating}).Start();
  EXPECT_TRUE(c.IsActive());
}

// Real time: the call itself must take time here. After an overrun the grid
// restarts where the late call ended, so the next call is due one interval
// after that end; a catch-up would run the missed periods at once.
TEST(ChronoTriggerRealTimeTest, OverrunRestartsTheGridWithoutCatchingUp) {
  using TTime = std::chrono::steady_clock::time_point;
  std::mutex lock;
  std::vector<TTime> starts;
  TTime firstEnd;
  TChrono c = TQ3XChronoTrigger::NewChrono(
                  [&] {
                    size_t n;
                    {
                      std::lock_guard g(lock);
                      starts.push_back(std::chrono::steady_clock::now());
                      n = starts.size();
                    }
                    if (n != 1) return;
                    std::this_thread::sleep_for(250ms);
                    std::lock_guard g(lock);
                    firstEnd = std::chrono::steady_clock::now();
                  },
                  100, {TOption::Repeating})
                  .Start();
  ASSERT_TRUE(WaitPumping(
      [&] {
        std::lock_guard g(lock);
        return starts.size() >= 3;
      },
      10000));
  c.Stop();
  std::lock_guard g(lock);
  EXPECT_GE(starts[1], firstEnd) << "a job never overlaps itself";
  // One interval, less the rounding of the clock's 100 ns ticks.
  EXPECT_GE(starts[2] - firstEnd, 99ms) << "the missed periods are not caught up";
}

TEST(ChronoTriggerRealTimeTest, RepeatingZeroIntervalIsDueAgainAtOnce) {
  std::atomic<int> calls{0};
  TChrono c = TQ3XChronoTrigger::NewChrono([&] { ++calls; }, 0, {TOption::Repeating}).Start();
  EXPECT_TRUE(WaitPumping([&] { return calls.load() >= 50; }, 10000));
  c.Stop();
  std::this_thread::sleep_for(20ms);
  const int stoppedAt = calls.load();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(calls.load(), stoppedAt) << "dropping the handle ends it";
}

}  // namespace q3x::chrono_trigger_test
