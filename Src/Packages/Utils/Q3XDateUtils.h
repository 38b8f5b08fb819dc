// Date-times and Unix milliseconds (since 1970-01-01 00:00 UTC).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

// Whole milliseconds from 1970-01-01 00:00 to the date-time (negative
// before), rounded to the nearest one. A local date-time (AInputIsUTC false)
// is first turned into UTC with the local zone's offset for that moment; a
// local time that does not exist raises ELocalTimeInvalid, one that occurs
// twice counts as standard time.
int64_t DateTimeToUnixMs(TDateTime AValue, bool AInputIsUTC);

// 1970-01-01 00:00 plus AValue milliseconds, in local time unless AReturnUTC.
// A moment outside the years 1 to 9999 raises EConvertError.
TDateTime UnixMsToDateTime(int64_t AValue, bool AReturnUTC);

// "yyyy-mm-ddThh:mm:ss.zzzZ" of a date-time taken as it is (no zone
// conversion: the caller passes UTC). Raises EInvalidOp like DecodeDateTime.
std::string DateTimeToISO8601(TDateTime AValue);

// An ISO 8601 date and time "yyyy-mm-ddThh:mm:ss[.fff...][Z|(+|-)hh:mm]"
// (blanks around it ignored; hour 24 only as 24:00:00). AOffsetMinutes gets
// the zone offset when the text has one, and the result is then the moment
// in UTC; without a zone the result is the time as written. Nothing for a
// text of another form or with fields out of range.
std::optional<TDateTime> ISO8601ToDateTime(std::string_view AText, std::optional<int>& AOffsetMinutes);

// The date-time written by a pattern of the run-time library's notation:
// d, dd day; m, mm month (minutes right after an hour); mmm the short month
// name of AFormatSettings, mmmm the long one of LongMonthNames; yy, yyyy
// year; h, hh hour (12-hour clock when the pattern holds AM/PM, am/pm, A/P or a/p); n, nn minutes; s, ss
// seconds; AM/PM and its short and lower-case forms as written in the pattern; text in single or double
// quotes as it is; any other character as it is.
std::string FormatDateTime(std::string_view APattern, TDateTime AValue,
                           const TFormatSettings& AFormatSettings = FormatSettings());

// The long month names, January first: English until the program's
// language sets them (the system language takes the locale's).
std::array<std::string, 12> LongMonthNames();
void SetLongMonthNames(const std::array<std::string, 12>& ANames);

}  // namespace q3x
