#include "Packages/Utils/Q3XDateTime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"

namespace q3x {
namespace date_time_test {

using test::TTimeZoneGuard;

std::string Text(TDateTime dt) {
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
  return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d.%.3d", y, mo, d, h, mi, s, ms);
}

TEST(DateTimeTest, EncodesDaysSinceTheEpochOf1899) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1970, 1, 1), UnixDateDelta);
  EXPECT_EQ(EncodeDate(2025, 3, 4), 45720.0);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
  EXPECT_EQ(EncodeDate(2024, 2, 29), EncodeDate(2024, 3, 1) - 1);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);  // the time reads forward before 1899-12-30
  EXPECT_DOUBLE_EQ(EncodeDateTime(2025, 3, 4, 9, 5, 7, 42), 45720 + (32707042.0 / MSecsPerDay));

  const struct {
    uint16_t y, m, d;
  } badDates[] = {{2023, 2, 29}, {1900, 2, 29}, {0, 1, 1},   {10000, 1, 1},
                  {2025, 13, 1}, {2025, 4, 31}, {2025, 1, 0}};
  for (const auto& b : badDates)
    EXPECT_THROW(EncodeDate(b.y, b.m, b.d), EConvertError) << b.y << "-" << b.m << "-" << b.d;
  const struct {
    uint16_t h, m, s, ms;
  } badTimes[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  for (const auto& b : badTimes) EXPECT_THROW(EncodeTime(b.h, b.m, b.s, b.ms), EConvertError);
  try {
    EncodeDate(2023, 2, 29);
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Invalid argument to date encode");
  }
}

TEST(DateTimeTest, DecodesToTheMillisecond) {
  const struct {
    TDateTime dt;
    const char* text;
  } cases[] = {
      {EncodeDateTime(2025, 3, 4, 9, 5, 7, 42), "2025-03-04 09:05:07.042"},
      {EncodeDateTime(9999, 12, 31, 23, 59, 59, 999), "9999-12-31 23:59:59.999"},
      {EncodeDateTime(1, 1, 1, 0, 0, 0, 1), "0001-01-01 00:00:00.001"},
      {TDateTime(-1.25), "1899-12-29 06:00:00.000"},
      {TDateTime(-0.5), "1899-12-30 12:00:00.000"},
      {TDateTime(1.0 - 1e-11), "1899-12-31 00:00:00.000"},  // rounds up into the next day
      {TDateTime(25569.5), "1970-01-01 12:00:00.000"},
      {TDateTime(-700000), "0000-00-00 00:00:00.000"},  // before year 1
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.dt), c.text) << c.dt.Value;
  uint16_t y, m, d;
  EXPECT_THROW(DecodeDate(TDateTime(NAN), y, m, d), EInvalidOp);
  EXPECT_THROW(DecodeDate(TDateTime(INFINITY), y, m, d), EInvalidOp);
}

TEST(DateTimeTest, MillisecondTimeLineIsStraightAcrossTheEpoch) {
  for (int64_t ms : {int64_t(0), int64_t(1), int64_t(-1), -MSecsPerDay, -MSecsPerDay - 1, int64_t(-64800000),
                     int64_t(3950000000000), int64_t(-59000000000000)}) {
    EXPECT_EQ(DateTimeToMSecs(MSecsToDateTime(ms)), ms) << ms;
  }
  EXPECT_EQ(MSecsToDateTime(-64800000), -1.25);
  EXPECT_EQ(DateTimeToMSecs(TDateTime(-1.25)), -64800000);
}

TEST(DateTimeTest, NowFollowsTheLocalZone) {
  {
    TTimeZoneGuard tz("IST-5:30");
    const double diffHours = (Now() - NowUTC()) * 24;
    EXPECT_NEAR(diffHours, 5.5, 0.01);
  }
  {
    TTimeZoneGuard tz("UTC0");
    EXPECT_NEAR((Now() - NowUTC()) * 24, 0, 0.01);
  }
}

TEST(DateTimeTest, LocalAndUtcAcrossDaylightSavingChanges) {
  struct TCase {
    const char* tz;
    TDateTime local;
    const char* utc;
  };
  const TCase cases[] = {
      {test::kTZBerlin, EncodeDateTime(2025, 1, 15, 12, 0, 0, 250), "2025-01-15 11:00:00.250"},
      {test::kTZBerlin, EncodeDateTime(2025, 7, 1, 12, 0, 0, 0), "2025-07-01 10:00:00.000"},
      {test::kTZBerlin, EncodeDateTime(2025, 3, 30, 3, 0, 0, 0), "2025-03-30 01:00:00.000"},
      {test::kTZBerlin, EncodeDateTime(2025, 3, 30, 1, 59, 59, 999), "2025-03-30 00:59:59.999"},
      // 02:30 on 26 October occurs twice: the standard-time one counts.
      {test::kTZBerlin, EncodeDateTime(2025, 10, 26, 2, 30, 0, 0), "2025-10-26 01:30:00.000"},
      {test::kTZNewYork, EncodeDateTime(2025, 11, 2, 1, 30, 0, 0), "2025-11-02 06:30:00.000"},
      {test::kTZNewYork, EncodeDateTime(2025, 6, 1, 20, 0, 0, 0), "2025-06-02 00:00:00.000"},
      {"UTC0", EncodeDateTime(1960, 5, 5, 5, 5, 5, 5), "1960-05-05 05:05:05.005"},
  };
  for (const TCase& c : cases) {
    TTimeZoneGuard tz(c.tz);
    const TDateTime utc = LocalToUTC(c.local);
    EXPECT_EQ(Text(utc), c.utc) << c.tz << " " << Text(c.local);
    EXPECT_EQ(Text(UTCToLocal(utc)), Text(c.local)) << c.tz;
  }

  TTimeZoneGuard tz(test::kTZBerlin);
  // Both readings of the repeated hour map back to the same wall time.
  EXPECT_EQ(Text(UTCToLocal(EncodeDateTime(2025, 10, 26, 0, 30, 0, 0))), "2025-10-26 02:30:00.000");
  EXPECT_EQ(Text(UTCToLocal(EncodeDateTime(2025, 10, 26, 1, 30, 0, 0))), "2025-10-26 02:30:00.000");
}

TEST(DateTimeTest, SkippedLocalTimeRaises) {
  const struct {
    const char* tz;
    TDateTime local;
    const char* text;
  } cases[] = {
      {test::kTZBerlin, EncodeDateTime(2025, 3, 30, 2, 30, 0, 0), "2025-03-30 02:30:00"},
      {test::kTZBerlin, EncodeDateTime(2025, 3, 30, 2, 0, 0, 0), "2025-03-30 02:00:00"},
      {test::kTZNewYork, EncodeDateTime(2025, 3, 9, 2, 59, 59, 0), "2025-03-09 02:59:59"},
  };
  for (const auto& c : cases) {
    TTimeZoneGuard tz(c.tz);
    try {
      LocalToUTC(c.local);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ELocalTimeInvalid& e) {
      EXPECT_EQ(e.Message(),
                std::string("The given \"") + c.text +
                    "\" local time is invalid (situated within the missing period prior to DST).");
    }
  }
}

}  // namespace date_time_test
}  // namespace q3x
