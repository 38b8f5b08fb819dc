#include <gtest/gtest.h>

#include "Common/Media/impl/Q3XVideoBitrateCalculatorImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::video_bitrate_calculator_test {

using test::LoggedAssert;
using test::TLogCapture;

struct TSizeCase {
  int32_t Width, Height, Bitrate;
};

TEST(VideoBitrateCalculator, TheAreaTableInterpolatesRoundingHalvesToEven) {
  const TSizeCase cases[] = {{1280, 720, 1152}, {640, 360, 450},    {320, 180, 120},    {160, 90, 47},
                             {80, 45, 15},      {960, 540, 790},    {1920, 1080, 1737}, {0, 480, 0},
                             {1, 1, 1},         {8192, 4320, 5530}, {4096, 2160, 5530}, {80, 60, 20}};
  auto calculator = Make<TQ3XSurfaceBasedVideoBitrateCalculator>(1.0f);
  for (const TSizeCase& c : cases)
    EXPECT_EQ(calculator->VideoBitrate(c.Width, c.Height), c.Bitrate) << c.Width << "x" << c.Height;
  // The factor scales the table's value; an empty picture stays 0.
  auto half = Make<TQ3XSurfaceBasedVideoBitrateCalculator>(0.5f);
  EXPECT_EQ(half->VideoBitrate(1280, 720), 576);
  EXPECT_EQ(half->VideoBitrate(160, 90), 24);  // 23.5 to the even 24
  EXPECT_EQ(half->VideoBitrate(0, 0), 0);
}

TEST(VideoBitrateCalculator, TheMeanCalculatorScalesTheMeanSideAndDoublesFrom3840) {
  auto calculator = Make<TQ3XVideoBitrateCalculator>(0.111f);
  const TSizeCase cases[] = {{1280, 720, 888},   {1920, 1080, 1332}, {3840, 2160, 5328},
                             {3839, 2160, 2663}, {0, 0, 0},          {1, 0, 0}};
  for (const TSizeCase& c : cases)
    EXPECT_EQ(calculator->VideoBitrate(c.Width, c.Height), c.Bitrate) << c.Width << "x" << c.Height;
  // Half to even: a factor of 1/16 (0.5 per pixel of the mean side).
  auto halves = Make<TQ3XVideoBitrateCalculator>(0.0625f);
  EXPECT_EQ(halves->VideoBitrate(1, 1), 0);
  EXPECT_EQ(halves->VideoBitrate(3, 3), 2);
  EXPECT_EQ(halves->VideoBitrate(5, 5), 2);
}

TEST(VideoBitrateCalculator, FactorsAndSidesOutOfRangeAreAssertions) {
  TLogCapture log;
  EXPECT_THROW(Make<TQ3XVideoBitrateCalculator>(0.0f), EAbort);
  EXPECT_THROW(Make<TQ3XSurfaceBasedVideoBitrateCalculator>(-1.0f), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "bf"));
  EXPECT_THROW(Make<TQ3XSurfaceBasedVideoBitrateCalculator>(1.0f)->VideoBitrate(-1, 10), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "w"));
  EXPECT_THROW(Make<TQ3XVideoBitrateCalculator>(1.0f)->VideoBitrate(10, -1), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "h"));
}

}  // namespace q3x::video_bitrate_calculator_test
