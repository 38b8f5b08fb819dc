/*
 * Splits a recurrence rule into raw text parts and turns those parts into a sentence in the user's
 * language. Parse fills FParts, which the getters and to_human_readable read, so it has to run
 * first; before that they see empty parts. The weekly and monthly day lists have their own
 * translators, which work on their argument alone. Two further methods go the other way and build
 * a monthly day code from a date, in the form that to_human_readable_monthlybydays reads back.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"

#include <chrono>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceRule.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// The prefixes of the rule parts in test order (exact letter case). The
// week start is read under "BYWKST=" only, as the server writes it.
constexpr std::array<std::string_view, TQ3XICalRecur::rpCount_> kRecurPrefixes = {
    "FREQ=",  "UNTIL=",      "COUNT=",     "INTERVAL=", "BYSECOND=", "BYMINUTE=", "BYHOUR=",
    "BYDAY=", "BYMONTHDAY=", "BYYEARDAY=", "BYWEEKNO=", "BYMONTH=",  "BYSETPOS=", "BYWKST="};

// Runs parallel to ICalDayCodes, Monday first: "WE" stands at index 2 there and so takes
// RS_FREQ_DAY3.
constexpr std::array<const char*, 7> kDayKeys = {"RS_FREQ_DAY1", "RS_FREQ_DAY2", "RS_FREQ_DAY3",
                                                 "RS_FREQ_DAY4", "RS_FREQ_DAY5", "RS_FREQ_DAY6",
                                                 "RS_FREQ_DAY7"};
// Indexed by the digit minus one, so position 5 is the last that has an entry.
constexpr std::array<const char*, 5> kOrdinalKeys = {"RS_FREQ_MONTH_WEEK_1", "RS_FREQ_MONTH_WEEK_2",
                                                     "RS_FREQ_MONTH_WEEK_3", "RS_FREQ_MONTH_WEEK_4",
                                                     "RS_FREQ_MONTH_WEEK_5"};

// Line ends separate parts as well as semicolons; the empty piece between '\r' and '\n' is dropped
// by ForEachPiece.
bool IsRuleBreak(char AChar) { return AChar == ';' || AChar == '\r' || AChar == '\n'; }

// Calls AVisit with each non-empty piece of AText between separators.
template <class Sep, class Visit>
void ForEachPiece(std::string_view AText, Sep AIsSeparator, Visit AVisit) {
  size_t start = 0;
  // The loop runs one step past the end so that the last piece is visited without a closing
  // separator: in "A;B", i = 3 hands over "B".
  for (size_t i = 0; i <= AText.size(); ++i) {
    if (i < AText.size() && !AIsSeparator(AText[i])) continue;
    if (i > start) AVisit(AText.substr(start, i - start));
    start = i + 1;
  }
}

}  // namespace

// The time of day plays no part. ISO numbering runs from 1 for Monday to 7 for Sunday, hence the
// minus one.
int ICalWeekdayIndex(TDateTime ADate) {
  uint16_t y, m, d;
  DecodeDate(ADate, y, m, d);
  const std::chrono::weekday w{std::chrono::sys_days(std::chrono::year(y) / m / d)};
  return static_cast<int>(w.iso_encoding()) - 1;
}

bool TQ3XICalRecur::Parse(const std::string& ARRule) {
  if (ARRule.empty()) return false;
  // This first pass only looks for a piece, so that text such as ";;" is rejected before the parts
  // of an earlier rule are cleared.
  bool anyPiece = false;
  ForEachPiece(ARRule, IsRuleBreak, [&](std::string_view) { anyPiece = true; });
  if (!anyPiece) return false;
  for (std::string& part : FParts) part.clear();
  ForEachPiece(ARRule, IsRuleBreak, [&](std::string_view APiece) {
    for (size_t p = 0; p < kRecurPrefixes.size(); ++p) {
      const std::string_view prefix = kRecurPrefixes[p];
      // A prefix with nothing after it is ignored and the part stays empty. When a part comes
      // twice the later one wins: "COUNT=3;COUNT=5" leaves "5".
      if (APiece.size() > prefix.size() && APiece.starts_with(prefix)) {
        FParts[p].assign(APiece.substr(prefix.size()));
        return;
      }
    }
  });
  // False here still leaves the other parts of the new rule stored, unlike the early returns
  // above.
  return !FParts[rpFreq].empty();
}

std::string TQ3XICalRecur::to_human_readable() {
  // Declared outside the try so that an error keeps the text built so far: a bad UNTIL after
  // "FREQ=DAILY" still returns the frequency words.
  std::string result;
  try {
    const std::string& freq = FParts[rpFreq];
    if (!freq.empty()) {
      std::string interval;
      if (!FParts[rpInterval].empty()) {
        int32_t n = 0;
        if (!RecurrenceFieldToInt(FParts[rpInterval], n))
          throw EConvertError("'" + FParts[rpInterval].substr(0, 64) + "' is not a valid integer value");
        // An interval of 1 adds no number; "2" is passed on as "2 " with its own trailing space,
        // so the empty case leaves no gap.
        if (n > 1) interval = FParts[rpInterval] + " ";
      }
      // An unknown frequency gives no words of its own, yet a count or an end date is still
      // appended below.
      const char* key = freq == "DAILY"     ? "RS_FREQ_DAY"
                        : freq == "WEEKLY"  ? "RS_FREQ_WEEKS"
                        : freq == "MONTHLY" ? "RS_FREQ_MONTH"
                        : freq == "YEARLY"  ? "RS_FREQ_YEAR"
                                            : nullptr;
      if (key) result = Format(GetRSText(key), interval);
    }
    if (freq == "WEEKLY" && !FParts[rpByday].empty())
      result += ", " + to_human_readable_days(FParts[rpByday]);
    if (freq == "MONTHLY" && !FParts[rpByday].empty())
      result += ", " + to_human_readable_monthlybydays(FParts[rpByday]);
    // A count takes precedence: when both are present, the end date is not shown.
    if (!FParts[rpCount].empty()) {
      result += ", " + Format(GetRSText("RS_UNTIL_COUNT"), FParts[rpCount]);
    } else if (!FParts[rpUntil].empty()) {
      // The recurrence editor writes the end of the chosen local day in UTC:
      // the day shown is the local date of that moment (a date alone stands
      // as written).
      TDateTime day;
      if (!RecurrenceUntilToLocalDate(FParts[rpUntil], day))
        throw EConvertError("'" + FParts[rpUntil].substr(0, 64) + "' is not a valid ISO 8601 date");
      result += ", " + Format(GetRSText("RS_UNTIL_DATE"), FormatDateTime("d mmmm yyyy", day));
    }
  } catch (const std::exception& E) {
    LogHook()->LogError(this, std::string("to_human_readable: ") + E.what());
  }
  return result;
}

std::string TQ3XICalRecur::to_human_readable_days(const std::string& ADays) {
  std::string result;
  bool first = true;
  ForEachPiece(
      ADays, [](char c) { return c == ','; },
      [&](std::string_view APiece) {
        if (!first) result += ", ";
        first = false;
        for (size_t d = 0; d < ICalDayCodes.size(); ++d)
          if (APiece == ICalDayCodes[d]) result += GetRSText(kDayKeys[d]);
      });
  return result;
}

// Reads a sign, digits and an optional day code: "+15" is day 15 of the month, "+2TU" the second
// Tuesday, "-1FR" the last Friday. Text without a sign or digits gives an empty string.
std::string TQ3XICalRecur::to_human_readable_monthlybydays(const std::string& AByDays) {
  if (AByDays.size() < 2 || (AByDays[0] != '+' && AByDays[0] != '-')) return {};
  size_t end = 1;
  while (end < AByDays.size() && AByDays[end] >= '0' && AByDays[end] <= '9') ++end;
  const std::string digits = AByDays.substr(1, end - 1);
  if (digits.empty()) return {};
  if (end == AByDays.size()) return Format(GetRSText("RS_FREQ_MONTH_DAY"), digits);
  const std::string names = to_human_readable_days(AByDays.substr(end));
  std::string ordinal;
  if (AByDays[0] == '+') {
    // Only positions 1 to 5 have an ordinal; "+6MO" leaves it empty and the whole result with it.
    if (digits.size() == 1 && digits[0] >= '1' && digits[0] <= '5')
      ordinal = GetRSText(kOrdinalKeys[digits[0] - '1']);
  } else if (AByDays.starts_with("-1")) {
    ordinal = GetRSText("RS_FREQ_MONTH_WEEK_LAST");
  } else {
    ordinal = digits;
  }
  if (ordinal.empty()) return {};
  return Format(GetRSText("RS_FREQ_MONTH_WEEK"), ordinal, names);
}

std::string TQ3XICalRecur::monthlybydays_number(TDateTime ADate) {
  uint16_t y, m, d;
  DecodeDate(ADate, y, m, d);
  return "+" + std::to_string(d);
}

std::string TQ3XICalRecur::monthlybydays_ofweek(TDateTime ADate) {
  uint16_t y, m, d;
  DecodeDate(ADate, y, m, d);
  // Integer division maps days 1 to 7 to 1, 8 to 14 to 2, and 29 to 31 to 5.
  const int position = (d - 1) / 7 + 1;
  const std::string code(ICalDayCodes[ICalWeekdayIndex(ADate)]);
  // A fifth occurrence is written as the last one, since not every month has five: a Friday the
  // 30th gives "-1FR". Day 28 gives position 4 and stays "+4", even where it is the last of its
  // weekday.
  return position > 4 ? "-1" + code : "+" + std::to_string(position) + code;
}

}  // namespace q3x
