#include "Packages/Utils/Q3XDefer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace defer_test {

class TAliveProbe : public TInterfacedObject {
 public:
  explicit TAliveProbe(std::atomic<bool>* AGone) : FGone(AGone) {}
  ~TAliveProbe() override { FGone->store(true); }

 private:
  std::atomic<bool>* FGone;
};

class DeferTest : public testing::Test {
 protected:
  test::TSimulatedTime sim;
};

TEST_F(DeferTest, WithoutDelayRunsWhenTheReferenceGoes) {
  std::atomic<int> runs{0};
  std::atomic<bool> keepGone{false}, keepGoneWhenRun{true};
  IInterfacePtr d = Defer(
      [&] {
        ++runs;
        keepGoneWhenRun = keepGone.load();
      },
      0, MakeAs<IInterface, TAliveProbe>(&keepGone));
  sim->Advance(1000);
  EXPECT_EQ(runs.load(), 0);
  EXPECT_FALSE(keepGone.load()) << "kept alive until the procedure ran";
  d = nullptr;
  EXPECT_EQ(runs.load(), 1);
  EXPECT_FALSE(keepGoneWhenRun.load());
  EXPECT_TRUE(keepGone.load());
}

TEST_F(DeferTest, WithDelayRunsAtTheLaterOfReleaseAndDelay) {
  struct TCase {
    int64_t ReleaseAt;      // ms after creation
    int64_t ExpectedRunAt;  // ms after creation
  };
  for (const TCase& c : {TCase{100, 500}, TCase{900, 900}}) {
    SCOPED_TRACE(c.ReleaseAt);
    std::atomic<int64_t> ranAt{-1};
    const int64_t t0 = ClockNow();
    IInterfacePtr d = Defer([&] { ranAt = (ClockNow() - t0) / TicksPerMillisecond; }, 500);
    sim->Advance(c.ReleaseAt);
    d = nullptr;
    sim->Advance(1000 - c.ReleaseAt);
    EXPECT_EQ(ranAt.load(), c.ExpectedRunAt);
  }
}

TEST_F(DeferTest, WhatTheProcedureRaisesIsLogged) {
  test::TLogCapture log;
  IInterfacePtr d = Defer([] { throw std::runtime_error("deferred failure"); });
  d = nullptr;
  auto lines = log->Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Level, lvError);
  EXPECT_EQ(lines[0].Category, "TQ3XDefer");
  EXPECT_NE(lines[0].Text.find("deferred failure"), std::string::npos);
}

TEST_F(DeferTest, InMainRunsOnTheMainThreadWhileTheReleasingThreadWaits) {
  std::atomic<bool> onMain{false}, released{false};
  IInterfacePtr d = DeferInMain([&] { onMain = IsMainThread(); });
  std::thread worker([&, d = std::move(d)]() mutable {
    d = nullptr;  // blocks until the main thread ran the procedure
    released = true;
  });
  EXPECT_TRUE(WaitPumping([&] { return released.load(); }, 10000));
  worker.join();
  EXPECT_TRUE(onMain.load());

  // Released on the main thread it runs there at once.
  bool direct = false;
  DeferInMain([&] { direct = IsMainThread(); }) = nullptr;
  EXPECT_TRUE(direct);
}

TEST_F(DeferTest, InMainWithDelayRunsOnTheMainThreadAfterTheDelay) {
  std::atomic<int> runs{0};
  std::atomic<bool> onMain{false};
  DeferInMain(
      [&] {
        ++runs;
        onMain = IsMainThread();
      },
      250) = nullptr;
  sim->Advance(249);
  EXPECT_EQ(runs.load(), 0);
  // The delayed job drops the last reference on the scheduler's pool; the
  // pool worker waits while Advance runs the main-thread queue.
  sim->Advance(1);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_TRUE(onMain.load());
}

}  // namespace defer_test
}  // namespace q3x
