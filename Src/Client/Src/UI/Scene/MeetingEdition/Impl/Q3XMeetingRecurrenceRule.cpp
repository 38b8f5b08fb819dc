/*
 * Translates between an iCalendar recurrence rule and the plain values behind the editor's
 * controls, in both directions. Reading lets the parser split the rule and interprets the fields
 * here, so one bad field does not spoil the others; writing assembles the text directly and asks
 * the parser just for the monthly day parts. Both directions keep at least one weekday in a weekly
 * rule. End dates are local days in the editor and UTC times in the written rule, and the two
 * UNTIL helpers convert between them.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceRule.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

namespace {

// The value of ACount decimal digits at APos of AText; nothing when one of
// them is not a digit.
std::optional<uint16_t> RecurDigits(const std::string& AText, size_t APos, size_t ACount) {
  // The callers check the text length first, since the loop does not. Four digits give at most
  // 9999, which fits the 16-bit result.
  unsigned v = 0;
  for (size_t i = APos; i < APos + ACount; ++i) {
    if (AText[i] < '0' || AText[i] > '9') return std::nullopt;
    v = v * 10 + unsigned(AText[i] - '0');
  }
  return static_cast<uint16_t>(v);
}

// Separators and line ends alone do not count: ";;" gives false.
bool RuleHasPiece(const std::string& ARule) {
  for (char c : ARule)
    if (c != ';' && c != '\r' && c != '\n') return true;
  return false;
}

// A TDateTime counts days with the time as the fraction, so truncating leaves midnight of that
// day.
TDateTime LocalDateOf(TDateTime ALocal) { return TDateTime(std::trunc(ALocal.Value)); }

}  // namespace

// AValue is written only on success, so a caller keeps its earlier number on failure. A blank
// after the digits fails like any other non-digit.
bool RecurrenceFieldToInt(const std::string& AText, int32_t& AValue) {
  size_t i = 0;
  while (i < AText.size() && AText[i] == ' ') ++i;
  bool negative = false;
  if (i < AText.size() && (AText[i] == '+' || AText[i] == '-')) negative = AText[i++] == '-';
  if (i == AText.size()) return false;
  int64_t v = 0;
  for (; i < AText.size(); ++i) {
    if (AText[i] < '0' || AText[i] > '9') return false;
    v = v * 10 + (AText[i] - '0');
    // One above the 32-bit maximum passes here because the sign is applied later: 2147483648 is
    // valid as -2147483648. Leaving at once keeps a long digit string from overflowing v.
    if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  AValue = static_cast<int32_t>(v);
  return true;
}

bool RecurrenceUntilToLocalDate(const std::string& AText, TDateTime& ADate) {
  try {
    // A plain date carries no time zone, so converting it could only shift it to a neighbouring
    // day.
    if (AText.size() == 8) {
      const auto y = RecurDigits(AText, 0, 4), m = RecurDigits(AText, 4, 2), d = RecurDigits(AText, 6, 2);
      if (!y || !m || !d) return false;
      ADate = EncodeDate(*y, *m, *d);
      return true;
    }
    std::optional<TDateTime> utc;
    if ((AText.size() == 15 || (AText.size() == 16 && AText[15] == 'Z')) && AText[8] == 'T') {
      const auto y = RecurDigits(AText, 0, 4), mo = RecurDigits(AText, 4, 2), d = RecurDigits(AText, 6, 2);
      const auto h = RecurDigits(AText, 9, 2), mi = RecurDigits(AText, 11, 2), s = RecurDigits(AText, 13, 2);
      if (!y || !mo || !d || !h || !mi || !s) return false;
      utc = EncodeDateTime(*y, *mo, *d, *h, *mi, *s, 0);
    } else if (AText.size() <= 64) {
      std::optional<int> offset;
      utc = ISO8601ToDateTime(AText, offset);
    }
    if (!utc) return false;
    // With local time two hours ahead of UTC, 20240630T215959Z gives 30 June, while
    // 20240630T220000Z already gives 1 July.
    ADate = LocalDateOf(UTCToLocal(*utc));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string RecurrenceUntilOfLocalDate(TDateTime ADate) {
  const TDateTime day = LocalDateOf(ADate);
  // The last second keeps meetings on the chosen day inside the rule. Two hours ahead of UTC, 30
  // June 2024 is written as 20240630T215959Z.
  const TDateTime endOfDay(day.Value + EncodeTime(23, 59, 59, 0).Value);
  TDateTime utc = endOfDay;
  try {
    utc = LocalToUTC(endOfDay);
  } catch (const std::exception&) {
    // 23:59:59 falls in a skipped hour: the second before the next day.
    try {
      // 1.0 / 86400 is one second in days. If this conversion fails too, utc keeps the local end
      // of day set above.
      utc = TDateTime(LocalToUTC(TDateTime(day.Value + 1)).Value - 1.0 / 86400);
    } catch (const std::exception&) {
    }
  }
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(utc, y, mo, d, h, mi, s, ms);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04u%02u%02uT%02u%02u%02uZ", unsigned{y}, unsigned{mo}, unsigned{d},
                unsigned{h}, unsigned{mi}, unsigned{s});
  return buf;
}

// The day is cut to the length of the target month: 31 January 2023 gives 28 February, 31 January
// 2024 gives 29 February. December moves on to January of the next year.
TDateTime RecurrenceDefaultEndDate(TDateTime AToday) {
  static constexpr uint16_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  uint16_t y, m, d;
  DecodeDate(AToday, y, m, d);
  if (m == 12) {
    m = 1;
    ++y;
  } else {
    ++m;
  }
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  const uint16_t last = kDays[m - 1] + ((m == 2 && leap) ? 1 : 0);
  return EncodeDate(y, m, std::min(d, last));
}

void KeepOneRecurrenceDay(TDateTime AStartDate, std::array<bool, 7>& ADays) {
  for (bool checked : ADays)
    if (checked) return;
  ADays[ICalWeekdayIndex(AStartDate)] = true;
}

void ReadRecurrenceRule(IQ3XICalRecur& AParser, TDateTime AStartDate, const std::string& ARule,
                        TDateTime ATodayLocal, TQ3XRecurrenceValues& AValues,
                        TQ3XRecurrenceReadFaults& AFaults) {
  AParser.Parse(ARule);
  // A rule without any piece reads as empty (the parser keeps what it had).
  const bool hasPiece = RuleHasPiece(ARule);
  const auto field = [&](std::string (IQ3XICalRecur::*AGetter)()) {
    return hasPiece ? (AParser.*AGetter)() : std::string();
  };
  const std::string freq = field(&IQ3XICalRecur::get_freq);
  const std::string byday = field(&IQ3XICalRecur::get_byday);

  AValues.Unit = ruDay;
  AValues.Days = {};
  AValues.Days[ICalWeekdayIndex(AStartDate)] = true;
  if (freq == "WEEKLY") {
    AValues.Unit = ruWeek;
    // A substring search finds the day codes in any order, and also behind an ordinal as in 1MO.
    for (size_t d = 0; d < ICalDayCodes.size(); ++d)
      AValues.Days[d] = byday.find(ICalDayCodes[d]) != std::string::npos;
    KeepOneRecurrenceDay(AStartDate, AValues.Days);
  } else if (freq == "MONTHLY") {
    AValues.Unit = ruMonth;
    // Any BYDAY that differs from the start date's ordinal form selects the day number.
    AValues.Monthly = byday == AParser.monthlybydays_ofweek(AStartDate) ? rmWeekdayOrdinal : rmDayNumber;
  } else if (freq == "YEARLY") {
    AValues.Unit = ruYear;
  }

  int32_t number = 0;
  if (const std::string interval = field(&IQ3XICalRecur::get_interval); !interval.empty()) {
    // Zero and negative intervals are taken as read; BuildRecurrenceRule writes no INTERVAL for
    // them.
    if (RecurrenceFieldToInt(interval, number))
      AValues.Repeat = number;
    else
      AFaults.Fields.push_back("INTERVAL");
  }

  AValues.EndDate = RecurrenceDefaultEndDate(ATodayLocal);
  AValues.End = TQ3XRecurrenceEnd::ecNever;
  if (const std::string count = field(&IQ3XICalRecur::get_count); !count.empty()) {
    if (RecurrenceFieldToInt(count, number)) {
      AValues.End = TQ3XRecurrenceEnd::ecAfter;
      AValues.AfterCount = number;
      // COUNT wins over UNTIL: returning here leaves UNTIL unread and the default end date in
      // place. An unreadable COUNT goes on to UNTIL instead.
      return;
    }
    AFaults.Fields.push_back("COUNT");
  }
  if (const std::string until = field(&IQ3XICalRecur::get_until); !until.empty()) {
    TDateTime date;
    if (RecurrenceUntilToLocalDate(until, date)) {
      AValues.End = TQ3XRecurrenceEnd::ecThe;
      AValues.EndDate = date;
    } else {
      AFaults.Fields.push_back("UNTIL");
    }
  }
}

// Weekly on Monday and Wednesday with repeat 2 and an end after 10 gives
// FREQ=WEEKLY;BYDAY=MO,WE;INTERVAL=2;COUNT=10.
std::string BuildRecurrenceRule(IQ3XICalRecur& AParser, TDateTime AStartDate,
                                const TQ3XRecurrenceValues& AValues) {
  std::string rule = "FREQ=";
  switch (AValues.Unit) {
    case ruDay:
      rule += "DAILY";
      break;
    case ruWeek: {
      std::array<bool, 7> days = AValues.Days;
      KeepOneRecurrenceDay(AStartDate, days);
      rule += "WEEKLY;BYDAY=";
      bool first = true;
      for (size_t d = 0; d < days.size(); ++d) {
        if (!days[d]) continue;
        if (!first) rule += ',';
        first = false;
        rule += ICalDayCodes[d];
      }
      break;
    }
    case ruMonth:
      // Without a selected item the first form is written: never an empty part.
      rule += AValues.Monthly == rmWeekdayOrdinal
                  ? "MONTHLY;BYDAY=" + AParser.monthlybydays_ofweek(AStartDate)
                  : "MONTHLY;BYMONTHDAY=" + AParser.monthlybydays_number(AStartDate);
      break;
    case ruYear:
      rule += "YEARLY";
      break;
    default:
      return {};
  }
  // An interval of 1 is the iCalendar default and is left out; 1.5 rounds to 2 and is written.
  if (const int64_t interval = Round(AValues.Repeat); interval > 1)
    rule += ";INTERVAL=" + std::to_string(interval);
  // ecNever and ecNone add nothing, which leaves the recurrence without an end.
  if (AValues.End == TQ3XRecurrenceEnd::ecAfter)
    rule += ";COUNT=" + std::to_string(Round(AValues.AfterCount));
  else if (AValues.End == TQ3XRecurrenceEnd::ecThe)
    rule += ";UNTIL=" + RecurrenceUntilOfLocalDate(AValues.EndDate);
  return rule;
}

}  // namespace q3x
