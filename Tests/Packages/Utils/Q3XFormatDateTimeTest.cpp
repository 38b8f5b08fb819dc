// Date-time patterns of the run-time library's notation.
#include <gtest/gtest.h>

#include "Packages/Utils/Q3XDateUtils.h"

namespace q3x {

TEST(FormatDateTimeTest, PatternTokens) {
  TFormatSettings english;
  TFormatSettings french;
  french.ShortMonthNames[2] = "mars";
  const TDateTime afternoon = EncodeDateTime(2026, 3, 9, 14, 5, 7, 0);
  const TDateTime midnight = EncodeDateTime(2026, 3, 9, 0, 30, 0, 0);
  const TDateTime noon = EncodeDateTime(2026, 3, 19, 12, 0, 0, 0);
  const struct {
    const char* pattern;
    TDateTime value;
    const TFormatSettings* fs;
    const char* text;
  } cases[] = {
      {"mmm d, yyyy", afternoon, &english, "Mar 9, 2026"},
      {"mmm d, yyyy", afternoon, &french, "mars 9, 2026"},
      {"d mmmm yyyy", afternoon, &english, "9 March 2026"},
      {"d mmmm yyyy", noon, &english, "19 March 2026"},
      {"dd/mm/yy", afternoon, &english, "09/03/26"},
      {"hh:mm AM/PM", afternoon, &english, "02:05 PM"},
      {"hh:mm am/pm", midnight, &english, "12:30 am"},
      {"h:mm a/p", noon, &english, "12:00 p"},
      {"hh:mm", afternoon, &english, "14:05"},  // minutes after an hour, 24-hour clock
      {"hh:nn:ss", afternoon, &english, "14:05:07"},
      {"m/d", afternoon, &english, "3/9"},  // months when no hour comes before
      {"'at' hh\"h\"mm", afternoon, &english, "at 14h05"},
      {"'AM/PM' hh", afternoon, &english, "AM/PM 14"},  // a quoted marker keeps the 24-hour clock
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, c.value, *c.fs), c.text) << c.pattern;
}

}  // namespace q3x
