// The recurrence rule reader: its parts, the monthly values of a date and
// their words, and rules of hostile size.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceRule.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"

namespace q3x::icalrecur_test {

struct TParseCase {
  const char* Rule;
  bool Result;
  const char* Freq;
  const char* Interval;
  const char* ByDay;
  const char* Count;
  const char* Until;
};

TEST(ICalRecurTest, ParseSplitsTheRuleIntoItsParts) {
  const TParseCase cases[] = {
      {"FREQ=WEEKLY;INTERVAL=3;BYDAY=MO,WE", true, "WEEKLY", "3", "MO,WE", "", ""},
      {"FREQ=DAILY;COUNT=10;UNTIL=20250307T235959Z", true, "DAILY", "", "", "10", "20250307T235959Z"},
      // Letter case is exact: nothing is recognized.
      {"freq=daily", false, "", "", "", "", ""},
      // A part without a value is ignored; the others are kept.
      {"FREQ=;COUNT=2", false, "", "", "", "2", ""},
      // Line breaks separate pieces too; empty pieces are dropped.
      {"FREQ=DAILY\r\nCOUNT=4;;\nINTERVAL=2", true, "DAILY", "2", "", "4", ""},
      // A later piece of the same part wins.
      {"FREQ=DAILY;FREQ=WEEKLY;BYDAY=MO;BYDAY=TU", true, "WEEKLY", "", "TU", "", ""},
      // BYMONTHDAY is not BYDAY, and values are kept as written.
      {"FREQ=MONTHLY;BYMONTHDAY=+9;BYDAY= +2TU", true, "MONTHLY", "", " +2TU", "", ""},
      {"FREQ=YEARLY;WKST=MO;X-NAME=1", true, "YEARLY", "", "", "", ""},
  };
  for (const TParseCase& c : cases) {
    SCOPED_TRACE(c.Rule);
    TQ3XICalRecur r;
    EXPECT_EQ(r.Parse(c.Rule), c.Result);
    EXPECT_EQ(r.get_freq(), c.Freq);
    EXPECT_EQ(r.get_interval(), c.Interval);
    EXPECT_EQ(r.get_byday(), c.ByDay);
    EXPECT_EQ(r.get_count(), c.Count);
    EXPECT_EQ(r.get_until(), c.Until);
  }
}

TEST(ICalRecurTest, ARuleWithoutPiecesKeepsTheLastParts) {
  TQ3XICalRecur r;
  ASSERT_TRUE(r.Parse("FREQ=DAILY;COUNT=3"));
  EXPECT_FALSE(r.Parse(""));
  EXPECT_FALSE(r.Parse(";;\r\n"));
  EXPECT_EQ(r.get_freq(), "DAILY");
  EXPECT_EQ(r.get_count(), "3");
  // Any piece clears them.
  EXPECT_FALSE(r.Parse("X=1"));
  EXPECT_EQ(r.get_freq(), "");
}

TEST(ICalRecurTest, MonthlyValuesOfADate) {
  struct TCase {
    uint16_t Y, M, D;
    const char* Number;
    const char* OfWeek;
  };
  const TCase cases[] = {
      {2025, 9, 9, "+9", "+2TU"},    // a Tuesday the 9th
      {2025, 9, 30, "+30", "-1TU"},  // the 30th: the last one
      {2025, 9, 7, "+7", "+1SU"},   {2025, 9, 8, "+8", "+2MO"},   {2025, 9, 28, "+28", "+4SU"},
      {2025, 9, 29, "+29", "-1MO"}, {2024, 2, 29, "+29", "-1TH"}, {2025, 3, 1, "+1", "+1SA"},
  };
  TQ3XICalRecur r;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Number);
    // The time of day does not matter.
    const TDateTime date(EncodeDate(c.Y, c.M, c.D).Value + 0.75);
    EXPECT_EQ(r.monthlybydays_number(date), c.Number);
    EXPECT_EQ(r.monthlybydays_ofweek(date), c.OfWeek);
  }
}

class ICalRecurTextTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
  }
  TStringsModule FStrings;
};

TEST_F(ICalRecurTextTest, MonthlyValuesAndDaysInWords) {
  TQ3XICalRecur r;
  const std::pair<const char*, const char*> monthly[] = {
      {"+15", "on day 15"},
      {"+2TH", "on the second Thursday"},
      {"-1FR", "on the last Friday"},
      {"+5MO", "on the fifth Monday"},
      {"+6MO", ""},
      {"+", ""},
      {"+X", ""},
      {"2TU", ""},
      {"-3WE", "on the 3 Wednesday"},
  };
  for (const auto& [value, text] : monthly)
    EXPECT_EQ(r.to_human_readable_monthlybydays(value), text) << value;
  EXPECT_EQ(r.to_human_readable_days("MO,WE"), "Monday, Wednesday");
  // A piece that is no code adds no name; its separator stays.
  EXPECT_EQ(r.to_human_readable_days("MO, TU"), "Monday, ");
  EXPECT_EQ(r.to_human_readable_days(""), "");
  SetLanguage(wlFr);
  EXPECT_EQ(r.to_human_readable_monthlybydays("+9"), "le 9 du mois");
  SetLanguage(wlEn);
}

// A rule from the server is read in time linear in its length, whatever
// it repeats: 1 MiB of one part, of pieces, of digits.
TEST(ICalRecurTest, HostileRulesAreReadInLinearTime) {
  const size_t size = 1 << 20;
  std::string repeated = "FREQ=WEEKLY";
  while (repeated.size() < size) repeated += ";BYDAY=MO";
  const std::string longValue = "FREQ=WEEKLY;BYDAY=" + std::string(size, 'M') + "TU";
  const std::string separators = "FREQ=DAILY" + std::string(size, ';');
  const std::string digits =
      "FREQ=DAILY;INTERVAL=" + std::string(size, '9') + ";COUNT=" + std::string(size, '0') + "5";
  const std::string prefixes = [&] {
    std::string s;
    while (s.size() < size) s += "BYMONTH;BYMONTHDAY;INTERVA;";
    return s;
  }();
  for (const std::string* rule :
       std::initializer_list<const std::string*>{&repeated, &longValue, &separators, &digits, &prefixes}) {
    TQ3XICalRecur r;
    TQ3XRecurrenceValues values;
    TQ3XRecurrenceReadFaults faults;
    const auto start = std::chrono::steady_clock::now();
    ReadRecurrenceRule(r, EncodeDate(2025, 9, 9), *rule, EncodeDate(2025, 1, 1), values, faults);
    const std::string rebuilt = BuildRecurrenceRule(r, EncodeDate(2025, 9, 9), values);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    // Generous for a sanitized build on a busy machine; quadratic work on
    // 1 MiB would take minutes.
    EXPECT_LT(ms, 5000) << rule->substr(0, 40);
    EXPECT_LT(rebuilt.size(), 100u);
  }
  // The digits overflow: INTERVAL is left out, COUNT (5 after the zeros) kept.
  TQ3XICalRecur r;
  TQ3XRecurrenceValues values;
  TQ3XRecurrenceReadFaults faults;
  ReadRecurrenceRule(r, EncodeDate(2025, 9, 9), digits, EncodeDate(2025, 1, 1), values, faults);
  EXPECT_EQ(faults.Fields, std::vector<std::string>{"INTERVAL"});
  EXPECT_EQ(values.End, TQ3XRecurrenceEnd::ecAfter);
  EXPECT_EQ(values.AfterCount, 5);
}

TEST(MeetingRecurrenceRuleTest, WholeNumbersAndDefaultEndDates) {
  const std::pair<const char*, int32_t> good[] = {
      {"2", 2}, {" 7", 7}, {"+3", 3}, {"-4", -4}, {"2147483647", 2147483647}};
  for (const auto& [text, value] : good) {
    int32_t v = 0;
    EXPECT_TRUE(RecurrenceFieldToInt(text, v)) << text;
    EXPECT_EQ(v, value) << text;
  }
  for (const char* text : {"", "x", "2.5", "3 ", "2147483648", "-", "1e3", "0x10"}) {
    int32_t v = 0;
    EXPECT_FALSE(RecurrenceFieldToInt(text, v)) << text;
  }
  const std::pair<TDateTime, TDateTime> ends[] = {
      {EncodeDate(2025, 1, 31), EncodeDate(2025, 2, 28)},
      {EncodeDate(2024, 1, 31), EncodeDate(2024, 2, 29)},
      {EncodeDate(2025, 12, 15), EncodeDate(2026, 1, 15)},
      {EncodeDate(2025, 3, 31), EncodeDate(2025, 4, 30)},
  };
  for (const auto& [today, end] : ends) EXPECT_EQ(RecurrenceDefaultEndDate(today).Value, end.Value);
}

}  // namespace q3x::icalrecur_test
