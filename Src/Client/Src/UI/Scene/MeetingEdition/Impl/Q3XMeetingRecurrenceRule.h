// What the recurrence editor shows of a rule, and the rule text it writes:
// the reading of a rule into the editor's values and the building of the
// new rule from them, apart from the controls (the view applies them).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XICalRecur.h"

namespace q3x {

// The repeat units, as the items of the unit combo box.
enum TQ3XRecurrenceUnit : int32_t { ruDay = 0, ruWeek = 1, ruMonth = 2, ruYear = 3 };
// The end choices (one radio group); ecNone while none is checked.
enum class TQ3XRecurrenceEnd { ecNone, ecNever, ecThe, ecAfter };
// The monthly choices, as the items of the monthly combo box.
enum TQ3XRecurrenceMonthly : int32_t { rmDayNumber = 0, rmWeekdayOrdinal = 1 };

struct TQ3XRecurrenceValues {
  int32_t Unit = ruDay;           // outside 0 to 3: no unit, the empty rule
  double Repeat = 1;              // the repeat count as the spin box holds it
  std::array<bool, 7> Days{};     // Monday … Sunday
  int32_t Monthly = rmDayNumber;  // -1: no item selected
  TQ3XRecurrenceEnd End = TQ3XRecurrenceEnd::ecNever;
  double AfterCount = 3;
  TDateTime EndDate;  // a local date
};

// The fields of a rule that could not be read (each one left alone).
struct TQ3XRecurrenceReadFaults {
  std::vector<std::string> Fields;  // "INTERVAL", "COUNT", "UNTIL"
};

// The whole-number value of a rule field: optional leading blanks, an
// optional sign and decimal digits within 32 bits; false for anything else.
bool RecurrenceFieldToInt(const std::string& AText, int32_t& AValue);

// The local date of an UNTIL value: a UTC date-time ("yyyymmddThhnnss" with
// or without "Z", or the extended ISO 8601 form, also with an offset) turned
// into local time, or a plain date "yyyymmdd" as it is. False when the text
// is none of these.
bool RecurrenceUntilToLocalDate(const std::string& AText, TDateTime& ADate);

// The UNTIL value of an end date: the end of that local day (23:59:59 local
// time) in UTC, as "yyyymmddThhnnssZ".
std::string RecurrenceUntilOfLocalDate(TDateTime ADate);

// Today's local date plus one calendar month, the day kept within the month.
TDateTime RecurrenceDefaultEndDate(TDateTime AToday);

// Reads ARule as the editor loads it onto AValues: the unit from FREQ
// (exact case; anything else is daily), the start date's weekday, the
// weekdays of BYDAY (a weekly rule; at least one stays), the monthly choice
// (the ordinal form when BYDAY equals the start date's), the repeat count
// from INTERVAL, the end choice from COUNT, else UNTIL, else "Never", the
// end date one month after ATodayLocal unless UNTIL gives it. A field that
// cannot be read is listed in AFaults and leaves its value as it was.
void ReadRecurrenceRule(IQ3XICalRecur& AParser, TDateTime AStartDate, const std::string& ARule,
                        TDateTime ATodayLocal, TQ3XRecurrenceValues& AValues,
                        TQ3XRecurrenceReadFaults& AFaults);

// Keeps at least one weekday: none checked gives the start date's weekday.
void KeepOneRecurrenceDay(TDateTime AStartDate, std::array<bool, 7>& ADays);

// The rule text of AValues: "FREQ=" and the frequency, then ";INTERVAL="
// when the rounded repeat count is above 1, then ";COUNT=" or ";UNTIL=" by
// the end choice; numbers rounded half to even. Empty without a unit.
std::string BuildRecurrenceRule(IQ3XICalRecur& AParser, TDateTime AStartDate,
                                const TQ3XRecurrenceValues& AValues);

}  // namespace q3x
