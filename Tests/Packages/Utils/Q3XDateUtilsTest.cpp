#include "Packages/Utils/Q3XDateUtils.h"

#include <gtest/gtest.h>

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"

namespace q3x {
namespace date_utils_test {

using test::TTimeZoneGuard;

TEST(DateUtilsTest, UtcDateTimesAndUnixMilliseconds) {
  const struct {
    TDateTime dt;
    int64_t ms;
  } cases[] = {
      {EncodeDateTime(1970, 1, 1, 0, 0, 1, 0), 1000},
      {EncodeDateTime(1969, 12, 31, 23, 59, 59, 0), -1000},
      {EncodeDate(1970, 1, 1), 0},
      {EncodeDateTime(2025, 3, 4, 9, 5, 7, 42), 1741079107042},
      {EncodeDate(1, 1, 1), -62135596800000},
      {EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -2209226400000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeToUnixMs(c.dt, true), c.ms) << c.dt.Value;
    EXPECT_EQ(UnixMsToDateTime(c.ms, true), c.dt.Value) << c.ms;
  }
  for (int64_t ms : {int64_t(1), int64_t(-1), int64_t(999), int64_t(1751364000001), int64_t(-86400001)})
    EXPECT_EQ(DateTimeToUnixMs(UnixMsToDateTime(ms, true), true), ms) << ms;
}

TEST(DateUtilsTest, UnixMillisecondsOutsideTheDateRangeAreRefused) {
  EXPECT_EQ(UnixMsToDateTime(253402300799999, true), EncodeDateTime(9999, 12, 31, 23, 59, 59, 999).Value);
  for (const int64_t ms : {INT64_MAX, INT64_MIN, int64_t(253402300800000), int64_t(-62135596800001)}) {
    EXPECT_THROW(UnixMsToDateTime(ms, true), EConvertError) << ms;
    EXPECT_THROW(UnixMsToDateTime(ms, false), EConvertError) << ms;
  }
}

TEST(DateUtilsTest, LocalDateTimesGoThroughTheLocalZone) {
  TTimeZoneGuard tz(test::kTZBerlin);
  const TDateTime summerNoon = EncodeDateTime(2025, 7, 1, 12, 0, 0, 0);
  EXPECT_EQ(DateTimeToUnixMs(summerNoon, false), 1751364000000);
  EXPECT_EQ(UnixMsToDateTime(1751364000000, false), summerNoon.Value);
  // The repeated hour in October counts as standard time (UTC+1).
  EXPECT_EQ(DateTimeToUnixMs(EncodeDateTime(2025, 10, 26, 2, 30, 0, 0), false),
            DateTimeToUnixMs(EncodeDateTime(2025, 10, 26, 1, 30, 0, 0), true));
  EXPECT_THROW(DateTimeToUnixMs(EncodeDateTime(2025, 3, 30, 2, 30, 0, 0), false), ELocalTimeInvalid);
}

}  // namespace date_utils_test
}  // namespace q3x
