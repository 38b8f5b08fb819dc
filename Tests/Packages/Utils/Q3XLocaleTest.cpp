#include "Packages/Utils/Q3XLocale.h"

#include <gtest/gtest.h>

namespace q3x {
namespace locale_test {

TEST(LocaleTest, StrToFloatDotDefReadsDotNumbersOnly) {
  constexpr double kDef = -99;
  struct {
    const char* Text;
    double Expect;
  } cases[] = {
      {"2.5", 2.5},    {"-1.5e3", -1500}, {"+2", 2},      {"1E-2", 0.01}, {".5", 0.5},     {"5.", 5},
      {"0", 0},        {" 2.5 ", 2.5},    {"2,5", kDef},  {"", kDef},     {"abc", kDef},   {"1,000.5", kDef},
      {"1 000", kDef}, {".", kDef},       {"-", kDef},    {"1e", kDef},   {"1e+", kDef},   {"inf", kDef},
      {"nan", kDef},   {"0x10", kDef},    {"2.5x", kDef}, {"--2", kDef},  {"1e999", kDef},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(StrToFloatDotDef(c.Text, kDef), c.Expect) << '"' << c.Text << '"';
}

}  // namespace locale_test
}  // namespace q3x
