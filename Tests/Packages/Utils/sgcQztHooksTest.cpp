/*
 * Runs the chronometer on a clock set by hand, so elapsed times are exact, and checks that the
 * factory follows a global hook.
 */
#include "Packages/Utils/sgcQztHooks.h"

#include <gtest/gtest.h>

namespace q3x::sgc_hooks_test {

// The chronometers receive TestNow, so assigning this variable between calls is what makes time
// pass.
TDateTime GClockNow{};
TDateTime TestNow() { return GClockNow; }

TEST(SocketHooksTest, StopwatchCountsWholeMillisecondsAcrossMidnight) {
  Ptr<TQ3XIdChronometer> c = Make<TQ3XIdChronometer>(&TestNow);
  GClockNow = EncodeDateTime(2025, 3, 4, 23, 59, 59, 900);
  EXPECT_EQ(double(c->Start()), double(GClockNow));
  GClockNow = EncodeDateTime(2025, 3, 5, 0, 0, 0, 100);
  EXPECT_EQ(c->Stop(), 200);
  GClockNow = EncodeDateTime(2025, 3, 5, 0, 0, 1, 100);
  EXPECT_EQ(c->Stop(), 1200);  // Stop does not reset
}

TEST(SocketHooksTest, StopWithoutStartMeasuresFromTheZeroDate) {
  GClockNow = EncodeDateTime(2025, 3, 4, 0, 0, 0, 0);
  Ptr<TQ3XIdChronometer> c = Make<TQ3XIdChronometer>(&TestNow);
  // The clock stands at midnight, so its day count is whole and the cast to an integer drops
  // nothing.
  EXPECT_EQ(c->Stop(), int64_t(double(GClockNow)) * MSecsPerDay);
}

void MakeTestChrono(Ptr<Q3XIdChronometer>& aChrono) {
  aChrono = MakeAs<Q3XIdChronometer, TQ3XIdChronometer>(&TestNow);
}

TEST(SocketHooksTest, FactoryUsesTheHookOnlyWhenSet) {
  ASSERT_EQ(CreateChronometerHook, nullptr);
  EXPECT_TRUE(NewIdChronometer());
  CreateChronometerHook = &MakeTestChrono;
  GClockNow = EncodeDateTime(2000, 1, 1, 12, 0, 0, 0);
  EXPECT_EQ(double(NewIdChronometer()->Start()), double(GClockNow));
  // The hook is global: left set, it would reach later code in this process and fail the first
  // assertion on a repeated run.
  CreateChronometerHook = nullptr;
  ASSERT_TRUE(IndyLogger());
  IndyLogger()->LogDebug("Trying loading lib: libssl.so.3");
}

}  // namespace q3x::sgc_hooks_test
