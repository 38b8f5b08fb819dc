// Date and time values as the program stores them: days since 1899-12-30
// 00:00 in a double, the fraction being the time of day (day 25569 is
// 1970-01-01). Before 1899-12-30 the integer part counts days backwards and
// the fraction still reads forward: -1.25 is 1899-12-29 06:00.
//
// Local time comes from the C library's time zone (TZ or /etc/localtime).
// The local/UTC conversions re-read it (tzset), so a changed zone takes
// effect there and, from then on, in Now.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XFormat.h"  // EInvalidOp
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

struct TDateTime {
  double Value = 0;

  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double v) : Value(v) {}
  constexpr operator double() const { return Value; }
};

inline constexpr double UnixDateDelta = 25569;  // 1970-01-01 as a TDateTime
inline constexpr int64_t MSecsPerDay = 86400000;

// "The given "%s" local time is invalid (situated within the missing period
// prior to DST).": a local time that the clock skips when daylight-saving
// time begins.
Q3X_DECLARE_ERROR(ELocalTimeInvalid, Exception)

// Raise EConvertError "Invalid argument to date encode" / "Invalid argument
// to time encode" for fields out of range (years 1..9999, hours 0..23,
// minutes and seconds 0..59, milliseconds 0..999).
TDateTime EncodeDate(uint16_t AYear, uint16_t AMonth, uint16_t ADay);
TDateTime EncodeTime(uint16_t AHour, uint16_t AMin, uint16_t ASec, uint16_t AMSec);
TDateTime EncodeDateTime(uint16_t AYear, uint16_t AMonth, uint16_t ADay, uint16_t AHour, uint16_t AMin,
                         uint16_t ASec, uint16_t AMSec);

// Fields of a date-time, rounded to the nearest millisecond. Dates before
// 0001-01-01 decode as year, month and day 0. NaN, infinities and values
// beyond about year 29000 raise EInvalidOp.
void DecodeDate(TDateTime ADateTime, uint16_t& AYear, uint16_t& AMonth, uint16_t& ADay);
void DecodeTime(TDateTime ADateTime, uint16_t& AHour, uint16_t& AMin, uint16_t& ASec, uint16_t& AMSec);
void DecodeDateTime(TDateTime ADateTime, uint16_t& AYear, uint16_t& AMonth, uint16_t& ADay, uint16_t& AHour,
                    uint16_t& AMin, uint16_t& ASec, uint16_t& AMSec);

// The date-time as milliseconds since 1899-12-30 00:00 on a straight time
// line (negative before), rounded to the nearest millisecond, and back.
// Raises EInvalidOp like the decoders.
int64_t DateTimeToMSecs(TDateTime ADateTime);
TDateTime MSecsToDateTime(int64_t AMSecs);

// The current wall-clock time, local and UTC, to the millisecond.
TDateTime Now();
TDateTime NowUTC();

// Local <-> UTC through the local time zone's offset at that moment. A local
// time that occurs twice (when daylight-saving time ends) counts as standard
// time; one that never occurs raises ELocalTimeInvalid.
TDateTime UTCToLocal(TDateTime AUTC);
TDateTime LocalToUTC(TDateTime ALocal);

}  // namespace q3x
