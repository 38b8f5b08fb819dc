// The recurrence rule reader of the meeting scenes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XICalRecur.h"

namespace q3x {

// The two-letter day codes, Monday first, and their language-string keys.
inline constexpr std::array<std::string_view, 7> ICalDayCodes = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// 0 for Monday … 6 for Sunday.
int ICalWeekdayIndex(TDateTime ADate);

// Keeps each rule part as the text found after its prefix; numbers and dates are converted only
// when the readable text is built. A part the rule does not name is an empty string.
class TQ3XICalRecur : public TInterfacedObject, public IQ3XICalRecur {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XICalRecur)

  // The rule parts, in the order their prefixes are tested.
  enum TPart {
    // The order has to match kRecurPrefixes entry by entry, because Parse uses the position of the
    // matching prefix as the index into FParts. A value inserted here without its prefix at the
    // same place would shift the parts after it.
    rpFreq,
    rpUntil,
    rpCount,
    rpInterval,
    rpBysecond,
    rpByminute,
    rpByhour,
    rpByday,
    rpBymonthday,
    rpByyearday,
    rpByweekno,
    rpBymonth,
    rpBysetpos,
    rpWkst,
    // The number of parts, which sizes both FParts and the prefix table; not to be confused with
    // rpCount, the COUNT part. It has to stay last.
    rpCount_
  };

  bool Parse(const std::string& ARRule) override;
  std::string get_freq() override { return FParts[rpFreq]; }
  std::string get_until() override { return FParts[rpUntil]; }
  std::string get_count() override { return FParts[rpCount]; }
  std::string get_interval() override { return FParts[rpInterval]; }
  std::string get_bysecond() override { return FParts[rpBysecond]; }
  std::string get_byminute() override { return FParts[rpByminute]; }
  std::string get_byhour() override { return FParts[rpByhour]; }
  std::string get_byday() override { return FParts[rpByday]; }
  std::string get_bymonthday() override { return FParts[rpBymonthday]; }
  std::string get_byyearday() override { return FParts[rpByyearday]; }
  std::string get_byweekno() override { return FParts[rpByweekno]; }
  std::string get_bymonth() override { return FParts[rpBymonth]; }
  std::string get_bysetpos() override { return FParts[rpBysetpos]; }
  std::string get_wkst() override { return FParts[rpWkst]; }
  std::string to_human_readable() override;
  std::string to_human_readable_days(const std::string& ADays) override;
  std::string to_human_readable_monthlybydays(const std::string& AByDays) override;
  // This and the next method depend on the date alone and work without a parsed rule.
  std::string monthlybydays_number(TDateTime ADate) override;
  std::string monthlybydays_ofweek(TDateTime ADate) override;

 private:
  std::array<std::string, rpCount_> FParts;
};

}  // namespace q3x
