// The frame-rate counter on a simulated clock: windows that close at their
// interval, the rate of the last one kept between them, the construction
// checks and the unit's process-wide counter.
#include "Common/Media/Q3XFrameRateCounter.h"

#include <gtest/gtest.h>

#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::frame_rate_counter_test {

TEST(FrameRateCounterTest, RateOfEachCompletedWindow) {
  test::TSimulatedTime sim;
  Ptr<IQ3XFrameRateCounter> c = CreateFrameRateCounter("renderer", 1000);
  EXPECT_EQ(c->GetFPS(), 0.f) << "a fresh counter; this call starts the clock";
  // 30 frames spread over the first second; the window closes at 1000 ms.
  for (int i = 0; i < 30; ++i) {
    c->AddFrame();
    sim->Advance(33);
  }
  sim->Advance(10);  // 1000 ms since the start
  EXPECT_EQ(c->GetFPS(), 30.f);
  // The new window: 25 frames, then 999 ms is not yet its end.
  for (int i = 0; i < 25; ++i) {
    c->AddFrame();
    sim->Advance(39);
  }
  sim->Advance(999 - 25 * 39);
  EXPECT_EQ(c->GetFPS(), 30.f) << "at 999 ms the last window's rate stays";
  sim->Advance(251);  // 1250 ms: 25 frames in 1250 ms
  EXPECT_FLOAT_EQ(c->GetFPS(), 20.f);
  // The frame whose call closes a window is counted in the next one.
  sim->Advance(1000);
  c->AddFrame();
  EXPECT_EQ(c->GetFPS(), 0.f) << "no frame in the window that closed";
  sim->Advance(1000);
  EXPECT_EQ(c->GetFPS(), 1.f);
}

TEST(FrameRateCounterTest, ConstructionChecksAndTheMainFormCounter) {
  test::TLogCapture log;
  EXPECT_THROW(Make<TQ3XFrameRateCounter>("x", nullptr, 1000), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "c"));
  EXPECT_THROW(Make<TQ3XFrameRateCounter>("x", MakeAs<IQ3XChronometer, TQ3XChronometer>(), 0), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "i"));

  // Started with the foundation.
  Ptr<IQ3XFrameRateCounter> main = MainFormFrameRateCounter();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(dynamic_cast<TQ3XFrameRateCounter*>(main.get())->Name(), "Main form");
  TInterfaceTypeInfo info;
  EXPECT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XFrameRateCounter::IID, info));
  // Starting again keeps the counter that is set.
  InitializeFrameRateCounterUnit();
  EXPECT_EQ(MainFormFrameRateCounter(), main);
  EXPECT_FALSE(VideoDebugMode());
}

}  // namespace q3x::frame_rate_counter_test
