#include "Packages/Utils/Q3XDateTime.h"

#include <time.h>

#include <chrono>
#include <cmath>

#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

namespace {

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochShift = static_cast<int64_t>(UnixDateDelta);
constexpr int64_t kMSecsPerSec = 1000;

// Far beyond any date the program meets, well inside the calendar's range.
constexpr double kMaxDays = 1e7;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days since 1899-12-30 of a civil date.
int64_t DaysOf(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return sys_days(year(y) / month(m) / day(d)).time_since_epoch().count() + kEpochShift;
}

struct TCivil {
  int year;
  unsigned month;
  unsigned day;
};

TCivil CivilOf(int64_t days) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days(std::chrono::days(days - kEpochShift))};
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())};
}

// UTC offset in seconds and the daylight-saving flag at a moment given in
// milliseconds since 1970-01-01 UTC.
struct TZoneInfo {
  int64_t offset = 0;
  bool dst = false;
};

TZoneInfo ZoneAt(int64_t unixMs) {
  const time_t secs = static_cast<time_t>(FloorDiv(unixMs, kMSecsPerSec));
  struct tm tm {};
  TZoneInfo z;
  if (localtime_r(&secs, &tm)) {
    z.offset = tm.tm_gmtoff;
    z.dst = tm.tm_isdst > 0;
  }
  return z;
}

std::string LocalTimeText(TDateTime dt) {
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
  return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", y, mo, d, h, mi, s);
}

}  // namespace

TDateTime EncodeDate(uint16_t AYear, uint16_t AMonth, uint16_t ADay) {
  static constexpr uint8_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1 ||
      ADay > kDays[AMonth - 1] + (AMonth == 2 && IsLeapYear(AYear)))
    throw EConvertError("Invalid argument to date encode");
  return TDateTime(static_cast<double>(DaysOf(AYear, AMonth, ADay)));
}

TDateTime EncodeTime(uint16_t AHour, uint16_t AMin, uint16_t ASec, uint16_t AMSec) {
  if (AHour > 23 || AMin > 59 || ASec > 59 || AMSec > 999)
    throw EConvertError("Invalid argument to time encode");
  const int64_t ms = ((AHour * 60 + AMin) * 60 + ASec) * kMSecsPerSec + AMSec;
  return TDateTime(static_cast<double>(ms) / MSecsPerDay);
}

TDateTime EncodeDateTime(uint16_t AYear, uint16_t AMonth, uint16_t ADay, uint16_t AHour, uint16_t AMin,
                         uint16_t ASec, uint16_t AMSec) {
  const double date = EncodeDate(AYear, AMonth, ADay);
  const double time = EncodeTime(AHour, AMin, ASec, AMSec);
  // Before 1899-12-30 the time of day is added away from zero.
  return TDateTime(date >= 0 ? date + time : date - time);
}

int64_t DateTimeToMSecs(TDateTime ADateTime) {
  const double v = ADateTime;
  if (!(std::fabs(v) < kMaxDays)) throw EInvalidOp("Invalid floating point operation");
  const double whole = std::trunc(v);
  const int64_t days = static_cast<int64_t>(whole);
  const int64_t timeMs = static_cast<int64_t>(std::llround(std::fabs(v - whole) * MSecsPerDay));
  return days * MSecsPerDay + timeMs;
}

TDateTime MSecsToDateTime(int64_t AMSecs) {
  const int64_t days = FloorDiv(AMSecs, MSecsPerDay);
  const double time = static_cast<double>(AMSecs - days * MSecsPerDay) / MSecsPerDay;
  return TDateTime(days >= 0 ? days + time : days - time);
}

void DecodeDate(TDateTime ADateTime, uint16_t& AYear, uint16_t& AMonth, uint16_t& ADay) {
  const int64_t days = FloorDiv(DateTimeToMSecs(ADateTime), MSecsPerDay);
  const TCivil c = CivilOf(days);
  if (c.year < 1) {
    AYear = AMonth = ADay = 0;
    return;
  }
  AYear = static_cast<uint16_t>(c.year);
  AMonth = static_cast<uint16_t>(c.month);
  ADay = static_cast<uint16_t>(c.day);
}

void DecodeTime(TDateTime ADateTime, uint16_t& AHour, uint16_t& AMin, uint16_t& ASec, uint16_t& AMSec) {
  const int64_t ms = DateTimeToMSecs(ADateTime);
  int64_t t = ms - FloorDiv(ms, MSecsPerDay) * MSecsPerDay;
  AMSec = static_cast<uint16_t>(t % 1000);
  t /= 1000;
  ASec = static_cast<uint16_t>(t % 60);
  t /= 60;
  AMin = static_cast<uint16_t>(t % 60);
  AHour = static_cast<uint16_t>(t / 60);
}

void DecodeDateTime(TDateTime ADateTime, uint16_t& AYear, uint16_t& AMonth, uint16_t& ADay, uint16_t& AHour,
                    uint16_t& AMin, uint16_t& ASec, uint16_t& AMSec) {
  DecodeDate(ADateTime, AYear, AMonth, ADay);
  DecodeTime(ADateTime, AHour, AMin, ASec, AMSec);
}

namespace {
int64_t UnixMsNow() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kMSecsPerSec + ts.tv_nsec / 1000000;
}
}  // namespace

TDateTime NowUTC() { return MSecsToDateTime(UnixMsNow() + kEpochShift * MSecsPerDay); }

TDateTime Now() {
  // No tzset here: with TZ unset it re-reads /etc/localtime (microseconds),
  // too slow for a clock read on every log record. The zone is the one the C
  // library last loaded; the conversions below refresh it.
  const int64_t unixMs = UnixMsNow();
  return MSecsToDateTime(unixMs + ZoneAt(unixMs).offset * kMSecsPerSec + kEpochShift * MSecsPerDay);
}

TDateTime UTCToLocal(TDateTime AUTC) {
  tzset();
  const int64_t ms = DateTimeToMSecs(AUTC);
  const int64_t unixMs = ms - kEpochShift * MSecsPerDay;
  return MSecsToDateTime(ms + ZoneAt(unixMs).offset * kMSecsPerSec);
}

TDateTime LocalToUTC(TDateTime ALocal) {
  tzset();
  // The local wall time read as if it were UTC; the true moment is that
  // minus the offset in force then. The offsets a day before and after cover
  // the transition that may lie in between.
  const int64_t wall = DateTimeToMSecs(ALocal) - kEpochShift * MSecsPerDay;
  const int64_t day = MSecsPerDay;
  int64_t found[3];
  bool foundDst[3];
  int n = 0;
  for (const int64_t probe : {wall - day, wall, wall + day}) {
    const int64_t off = ZoneAt(probe).offset * kMSecsPerSec;
    const int64_t t = wall - off;
    const TZoneInfo z = ZoneAt(t);
    if (z.offset * kMSecsPerSec != off) continue;
    bool dup = false;
    for (int i = 0; i < n; ++i) dup = dup || found[i] == t;
    if (!dup) {
      found[n] = t;
      foundDst[n] = z.dst;
      ++n;
    }
  }
  if (n == 0) {
    throw ELocalTimeInvalid("The given \"" + LocalTimeText(ALocal) +
                            "\" local time is invalid (situated within the missing period prior to DST).");
  }
  // Twice-occurring times: the standard-time reading, else the later moment.
  int pick = 0;
  for (int i = 1; i < n; ++i) {
    if (foundDst[pick] != foundDst[i] ? foundDst[pick] : found[i] > found[pick]) pick = i;
  }
  return MSecsToDateTime(found[pick] + kEpochShift * MSecsPerDay);
}

}  // namespace q3x
