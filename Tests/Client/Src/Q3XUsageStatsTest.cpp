// The usage statistics: counting and setting by name, the one-line text
// with "." whatever the language or the C locale, and the end of the unit.
#include <gtest/gtest.h>

#include <clocale>

#include "Client/Src/Q3XUsageStats.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x::usage_stats_test {

// The statistics object is shared by the whole process, so it is emptied on both sides of each
// test: entries left by other tests cannot show up in the text compared here, and entries made
// here do not stay behind.
struct UsageStats : ::testing::Test {
  void SetUp() override { GetUsageStats()->Clear(); }
  void TearDown() override { GetUsageStats()->Clear(); }
};

TEST_F(UsageStats, CountsAndSetsByName) {
  Ptr<IQ3XUsageStats> stats = GetUsageStats();
  EXPECT_EQ(Identity(stats), Identity(GetUsageStats()));
  struct TCase {
    std::function<void()> Steps;
    std::string Text;
  };
  // A name not yet present counts from 0, so three increments give 3.00, while an increment after
  // SetStat(2.5) adds 1 to the set value and gives 3.50. The value 0.125 is an exact tie in
  // binary; 0.13 fixes rounding away from zero, where half-to-even would print 0.12.
  const TCase cases[] = {
      {[&] {}, ""},
      {[&] {
         for (int i = 0; i < 3; ++i) stats->IncStat("a");
       },
       "a=3.00"},
      {[&] {
         stats->SetStat("a", 2.5L);
         stats->IncStat("a");
       },
       "a=3.50"},
      {[&] {
         stats->SetStat("a", 7);
         stats->SetStat("a", 0.125L);
       },
       "a=0.13"},
      {[&] { stats->SetStat("app_sharing_last_heigth", 720); }, "app_sharing_last_heigth=720.00"},
      {[&] {
         stats->IncStat("x");
         stats->Clear();
       },
       ""},
  };
  for (const TCase& c : cases) {
    stats->Clear();
    c.Steps();
    EXPECT_EQ(stats->ToString(), c.Text);
  }
  // Two entries in the table's own order, joined by "; ".
  stats->Clear();
  stats->SetStat("app_sharing_last_width", 1280);
  stats->SetStat("app_sharing_last_heigth", 720);
  const std::string text = stats->ToString();
  EXPECT_TRUE(text == "app_sharing_last_width=1280.00; app_sharing_last_heigth=720.00" ||
              text == "app_sharing_last_heigth=720.00; app_sharing_last_width=1280.00")
      << text;
}

TEST_F(UsageStats, TheTextKeepsThePointUnderAGermanLocaleAndLanguage) {
  // The name is copied into a string because a later setlocale call may overwrite the buffer it
  // returned.
  const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const TFormatSettings saved = FormatSettings();
  TFormatSettings german = saved;
  german.DecimalSeparator = ',';
  german.ThousandSeparator = '.';
  SetFormatSettings(german);
  GetUsageStats()->SetStat("a", 1234.5L);
  // The text is taken while the German settings are active, and both settings are restored before
  // the comparison.
  const std::string text = GetUsageStats()->ToString();
  SetFormatSettings(saved);
  std::setlocale(LC_ALL, savedLocale.c_str());
  EXPECT_EQ(text, "a=1234.50");
}

}  // namespace q3x::usage_stats_test
