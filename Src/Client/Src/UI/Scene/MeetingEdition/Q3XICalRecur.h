// The recurrence rule of a meeting: an iCalendar RRULE text such as
// "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", split into its parts, rendered in
// words for the user, and the BYDAY values of monthly rules built from a
// date. The rule comes from the server: reading it is linear in its length.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"

namespace q3x {

struct IQ3XICalRecur : virtual IInterface {
  Q3X_INTERFACE(IQ3XICalRecur, IInterface, "{28139CDB-618B-4CEE-95CC-5531BDCAFFBD}")
  // Splits the rule into its parts; true when it has a frequency. An empty
  // rule, or one without any piece, leaves the parts of the last rule.
  virtual bool Parse(const std::string& ARRule) = 0;
  // The parts of the last parsed rule as written after their "=", empty
  // when absent.
  virtual std::string get_freq() = 0;
  virtual std::string get_until() = 0;
  virtual std::string get_count() = 0;
  virtual std::string get_interval() = 0;
  virtual std::string get_bysecond() = 0;
  virtual std::string get_byminute() = 0;
  virtual std::string get_byhour() = 0;
  virtual std::string get_byday() = 0;
  virtual std::string get_bymonthday() = 0;
  virtual std::string get_byyearday() = 0;
  virtual std::string get_byweekno() = 0;
  virtual std::string get_bymonth() = 0;
  virtual std::string get_bysetpos() = 0;
  virtual std::string get_wkst() = 0;
  // The parsed rule as one translated line ("Repeat every 3 week, Monday,
  // Wednesday, ends after 10 meeting(s)"). A part that cannot be read (an
  // interval that is no number, an UNTIL that is no date) is logged and the
  // text built up to it is returned.
  virtual std::string to_human_readable() = 0;
  // The translated weekday names of a comma-separated list of day codes
  // ("MO,WE" gives "Monday, Wednesday").
  virtual std::string to_human_readable_days(const std::string& ADays) = 0;
  // A monthly BYDAY value in words: "+15" gives "on day 15", "+2TH" "on the
  // second Thursday", "-1FR" "on the last Friday"; empty for anything else.
  virtual std::string to_human_readable_monthlybydays(const std::string& AByDays) = 0;
  // "+" and the day of the month of the date ("+8").
  virtual std::string monthlybydays_number(TDateTime ADate) = 0;
  // The date's weekday at its place in the month: "+1" to "+4" and the day
  // code for days 1 to 28 ("+2TH"), "-1" and the code for days 29 to 31.
  virtual std::string monthlybydays_ofweek(TDateTime ADate) = 0;
};

}  // namespace q3x
