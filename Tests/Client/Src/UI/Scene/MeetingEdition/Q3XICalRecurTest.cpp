// The recurrence rule reader: its parts, the monthly values of a date and
// their words, whole rules in words in English and French (the end date in
// two time zones, each in a child process of its own), and rules of
// hostile size.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceRule.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XTestLogHook.h"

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
      {2025, 4, 10, "+10", "+2TH"},  // a Thursday the 10th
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

TEST(ICalRecurTest, EveryPartHasItsGetter) {
  TQ3XICalRecur r;
  ASSERT_TRUE(
      r.Parse("FREQ=YEARLY;UNTIL=20250101;COUNT=4;INTERVAL=2;BYSECOND=5;BYMINUTE=6;BYHOUR=7;BYDAY=MO;"
              "BYMONTHDAY=8;BYYEARDAY=9;BYWEEKNO=10;BYMONTH=11;BYSETPOS=-1;BYWKST=SU"));
  const std::pair<std::string, const char*> parts[] = {
      {r.get_freq(), "YEARLY"}, {r.get_until(), "20250101"}, {r.get_count(), "4"},
      {r.get_interval(), "2"},  {r.get_bysecond(), "5"},     {r.get_byminute(), "6"},
      {r.get_byhour(), "7"},    {r.get_byday(), "MO"},       {r.get_bymonthday(), "8"},
      {r.get_byyearday(), "9"}, {r.get_byweekno(), "10"},    {r.get_bymonth(), "11"},
      {r.get_bysetpos(), "-1"}, {r.get_wkst(), "SU"},
  };
  for (const auto& [got, want] : parts) EXPECT_EQ(got, want);
  // The plain week-start name of the standard is not read.
  ASSERT_TRUE(r.Parse("FREQ=WEEKLY;WKST=MO"));
  EXPECT_EQ(r.get_wkst(), "");
}

TEST_F(ICalRecurTextTest, RulesInWordsInEnglishAndFrench) {
  struct TCase {
    const char* Rule;
    const char* English;
    const char* French;
  };
  const TCase cases[] = {
      {"FREQ=DAILY", "Repeat every day", "Répéter tous les jours"},
      {"FREQ=DAILY;INTERVAL=1", "Repeat every day", "Répéter tous les jours"},
      {"FREQ=WEEKLY;INTERVAL=3;BYDAY=MO,WE", "Repeat every 3 week, Monday, Wednesday",
       "Répéter toutes les 3 semaines, lundi, mercredi"},
      {"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;COUNT=10",
       "Repeat every week, Monday, Tuesday, Wednesday, Thursday, Friday, ends after 10 meeting(s)",
       "Répéter toutes les semaines, lundi, mardi, mercredi, jeudi, vendredi, se termine après 10 "
       "réunion(s)"},
      {"FREQ=WEEKLY;BYDAY=MO, TU", "Repeat every week, Monday, ", "Répéter toutes les semaines, lundi, "},
      {"FREQ=MONTHLY;BYDAY=+2TH", "Repeat every month, on the second Thursday",
       "Répéter tous les mois, tous les seconds jeudi du mois"},
      {"FREQ=HOURLY;COUNT=2", ", ends after 2 meeting(s)", ", se termine après 2 réunion(s)"},
      {"FREQ=WEEKLY;INTERVAL=x", "", ""},
      // Beyond the table: the last week for any value starting with -1, no
      // ordinal for a padded or too large position, the count before the
      // end date, BYDAY of a daily rule not shown.
      {"FREQ=MONTHLY;BYDAY=-1FR", "Repeat every month, on the last Friday",
       "Répéter tous les mois, tous les dernier vendredi du mois"},
      {"FREQ=MONTHLY;BYDAY=-10FR", "Repeat every month, on the last Friday",
       "Répéter tous les mois, tous les dernier vendredi du mois"},
      {"FREQ=MONTHLY;BYDAY=+01TH", "Repeat every month, ", "Répéter tous les mois, "},
      {"FREQ=MONTHLY;BYDAY=+6TH", "Repeat every month, ", "Répéter tous les mois, "},
      {"FREQ=YEARLY;INTERVAL=2;COUNT=3;UNTIL=20250101", "Repeat every 2 year, ends after 3 meeting(s)",
       "Répéter tous les 2 ans, se termine après 3 réunion(s)"},
      {"FREQ=DAILY;BYDAY=MO;BYMONTHDAY=3", "Repeat every day", "Répéter tous les jours"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rule);
    TQ3XICalRecur r;
    r.Parse(c.Rule);
    SetLanguage(wlEn);
    EXPECT_EQ(r.to_human_readable(), c.English);
    SetLanguage(wlFr);
    EXPECT_EQ(r.to_human_readable(), c.French);
  }
  SetLanguage(wlEn);
}

TEST_F(ICalRecurTextTest, AnUnreadablePartIsLoggedAndTheTextSoFarKept) {
  const std::pair<const char*, const char*> cases[] = {
      {"FREQ=WEEKLY;INTERVAL=x", ""},
      {"FREQ=DAILY;UNTIL=x", "Repeat every day"},
      {"FREQ=WEEKLY;BYDAY=TU;UNTIL=20251341", "Repeat every week, Tuesday"},
  };
  for (const auto& [rule, text] : cases) {
    SCOPED_TRACE(rule);
    test::TLogCapture log;
    TQ3XICalRecur r;
    r.Parse(rule);
    EXPECT_EQ(r.to_human_readable(), text);
    const std::vector<test::TLoggedLine> lines = log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Level, lvError);
    EXPECT_TRUE(lines[0].Text.starts_with("to_human_readable: ")) << lines[0].Text;
    EXPECT_GT(lines[0].Text.size(), std::string("to_human_readable: ").size());
  }
}

// The end date is the local date of the moment the rule holds (the
// recurrence editor writes the end of the chosen local day in UTC), in the
// basic form that rules carry and in the extended one; a date alone stands
// as written. The child runs in the zone of its TZ.
TEST(ICalRecurZoneTest, TheEndDateIsTheLocalDateOfItsMoment) {
  if (const char* zone = getenv("VEXLO_ICALRECUR_ZONE")) {
    TStringsModule strings;
    ASSERT_TRUE(strings.DataModuleCreate());
    SetLanguage(wlEn);
    const std::string z(zone);
    const std::pair<const char*, const char*> cases[] = {
        {"FREQ=DAILY;UNTIL=20240131T230000Z", "ends the 31 January 2024"},
        {"FREQ=DAILY;UNTIL=2024-01-31T23:00:00Z", "ends the 31 January 2024"},
        {"FREQ=DAILY;UNTIL=20240131", "ends the 31 January 2024"},
        {"FREQ=DAILY;UNTIL=20250308T045959Z", z == "UTC" ? "ends the 8 March 2025" : "ends the 7 March 2025"},
        {"FREQ=DAILY;UNTIL=2025-03-08T04:59:59Z",
         z == "UTC" ? "ends the 8 March 2025" : "ends the 7 March 2025"},
    };
    for (const auto& [rule, end] : cases) {
      SCOPED_TRACE(rule);
      TQ3XICalRecur r;
      r.Parse(rule);
      EXPECT_EQ(r.to_human_readable(), std::string("Repeat every day, ") + end);
    }
    return;
  }
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const char* zone : {"UTC", "America/New_York"}) {
    SCOPED_TRACE(zone);
    test::TChildProcess child;
    ASSERT_TRUE(child.Start({exe, "--gtest_filter=ICalRecurZoneTest.*"},
                            {std::string("TZ=") + zone, std::string("VEXLO_ICALRECUR_ZONE=") + zone}));
    EXPECT_EQ(child.Wait(), 0);
  }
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
