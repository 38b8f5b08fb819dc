/*
 * Pins down the text that the format functions, FloatToStr and Round produce, mostly through
 * tables of a format, its arguments and the expected result. ExpectAll runs such a table with
 * settings passed in, so those rows do not depend on the process-wide settings. Two tests do
 * replace the process-wide settings and must put the saved ones back before they end. The last
 * test switches the C locale through a guard object and runs the same kind of table under it.
 */
#include "Packages/Utils/Q3XFormat.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XLocale.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {
namespace format_test {

// One table row. The expected text stays null in the table of malformed formats, where the error
// message is checked instead.
struct TCase {
  const char* fmt;
  std::vector<TFormatArg> args;
  const char* expect;
};

// Turns an exception into a failure of its own row, so one bad format does not hide the results of
// the rows after it.
void ExpectAll(const std::vector<TCase>& cases, const TFormatSettings& fs) {
  for (const TCase& c : cases) {
    try {
      EXPECT_EQ(FormatArgs(c.fmt, c.args, fs), c.expect) << "format " << c.fmt;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "format " << c.fmt << " raised " << e.what();
    }
  }
}

TEST(FormatTest, Integers) {
  // Precision is a minimum number of digits, filled with zeros after the sign, and width then pads
  // with spaces: -5 under %6.3d becomes "-005" and then "  -005". For %u and %x a negative value
  // shows the bits of its own type, so int -1 gives eight F digits and int64_t -1 gives sixteen.
  const std::vector<TCase> cases = {
      {"%d", {42}, "42"},
      {"%d", {-42}, "-42"},
      {"[%5d]", {42}, "[   42]"},
      {"[%-5d]", {42}, "[42   ]"},
      {"%.3d", {7}, "007"},
      {"%.4d", {-12}, "-0012"},
      {"%.2d", {123}, "123"},
      {"%.0d", {0}, "0"},
      {"[%6.3d]", {-5}, "[  -005]"},
      {"%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
      {"%d", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
      {"%d", {4000000000u}, "4000000000"},
      {"%u", {-1}, "4294967295"},
      {"%u", {int64_t(-1)}, "18446744073709551615"},
      {"%x", {255}, "FF"},
      {"%X", {48879}, "BEEF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {int64_t(-1)}, "FFFFFFFFFFFFFFFF"},
      {"%.4x", {10}, "000A"},
      {"%.*X", {16, uint64_t(0x0102)}, "0000000000000102"},
      {"%D|%U", {3, 4}, "3|4"},
  };
  ExpectAll(cases, TFormatSettings());
}

TEST(FormatTest, PointersAreSixteenUpperCaseDigits) {
  const void* p = reinterpret_cast<const void*>(uintptr_t(0xABCDEF12));
  EXPECT_EQ(Format("0x%p", p), "0x00000000ABCDEF12");
  EXPECT_EQ(Format("%p", nullptr), "0000000000000000");
  // The sixteen digits are fixed, so a width of 18 adds two spaces in front.
  EXPECT_EQ(Format("[%18p]", p), "[  00000000ABCDEF12]");
}

TEST(FormatTest, TextWidthAndPrecisionCountUtf16Units) {
  // Text arguments are views: the texts outlive the table.
  const std::u16string wide = u"wide";
  const RawByteString raw("raw");
  const std::string text = "std";
  // Precision cuts first and width pads afterwards. Under %-13.12s "DefaultThreadPool" is cut to
  // the twelve units "DefaultThrea" and padded to thirteen, then %2d adds " 3". The two-byte
  // U+00E9 counts as one unit, so a width of 4 puts three spaces before it.
  const std::vector<TCase> cases = {
      {"%s", {"abc"}, "abc"},
      {"[%5s]", {"abc"}, "[  abc]"},
      {"[%-5s]", {"abc"}, "[abc  ]"},
      {"%.2s", {"abc"}, "ab"},
      {"%.0s|", {"abc"}, "|"},
      {"%-13.12s%2d", {"DefaultThreadPool", 3}, "DefaultThrea  3"},
      {"%-13.12s%2d", {"Web", 12}, "Web          12"},
      // U+1F600 is two UTF-16 units: a cut never splits it.
      {"%.3s",
       {"a\xF0\x9F\x98\x80"
        "b"},
       "a\xF0\x9F\x98\x80"},
      {"%.2s",
       {"a\xF0\x9F\x98\x80"
        "b"},
       "a"},
      {"[%4s]", {"\xC3\xA9"}, "[   \xC3\xA9]"},
      {"%s%s", {'x', raw}, "xraw"},
      {"%s", {wide}, "wide"},
      {"%s", {u"\u00E9"}, "\xC3\xA9"},
      {"%s|", {static_cast<const char*>(nullptr)}, "|"},
      {"%s", {text}, "std"},
  };
  ExpectAll(cases, TFormatSettings());
}

TEST(FormatTest, IndexesStarsAndPercent) {
  // An explicit index also moves the position for the specifiers that follow: "%1:s %s" takes "b"
  // and then "c". A star takes its number from the arguments ahead of the value. A negative star
  // width gives no padding at all, so -3 does not mean left alignment.
  const std::vector<TCase> cases = {
      {"%d %d %0:d %1:d", {10, 20}, "10 20 10 20"},
      {"%2:s %1:s %0:s", {"1st", "2nd", "3rd"}, "3rd 2nd 1st"},
      {"%1:s %s", {"a", "b", "c"}, "b c"},
      {"[%0:-4d]", {7}, "[7   ]"},
      {"[%*d]", {5, 42}, "[   42]"},
      {"[%-*s]", {4, "ab"}, "[ab  ]"},
      {"%.*f", {3, 1.0}, "1.000"},
      {"[%*.*f]", {8, 1, 3.14159}, "[     3.1]"},
      {"[%*d]", {-3, 1}, "[1]"},
      {"100%%", {}, "100%"},
      {"%%%d%%", {5}, "%5%"},
      {"no specifiers", {1}, "no specifiers"},
  };
  ExpectAll(cases, TFormatSettings());
}

TEST(FormatTest, FixedAndThousands) {
  // Rounding looks at the exact binary value. 0.125 is stored exactly, so it is a true half and
  // goes up to 0.13, while 2.675 is stored slightly below the half and gives 2.67. A negative
  // value that rounds to zero loses its sign, as -0.001 shows.
  const std::vector<TCase> cases = {
      {"%f", {12.0}, "12.00"},
      {"%.3f", {12.0}, "12.000"},
      {"%f", {-1.5}, "-1.50"},
      {"[%8.2f]", {3.14159}, "[    3.14]"},
      {"%.1f", {1.5}, "1.5"},
      {"%.0f", {1536.0 / 1024}, "2"},
      // Decimal halves round away from zero; binary values just below a
      // half round down.
      {"%.0f", {0.5}, "1"},
      {"%.0f", {2.5}, "3"},
      {"%.0f", {-2.5}, "-3"},
      {"%.2f", {0.125}, "0.13"},
      {"%.2f", {2.675}, "2.67"},
      {"%.2f", {0.005}, "0.01"},
      {"%.2f", {0.004}, "0.00"},
      {"%.2f", {-0.001}, "0.00"},
      {"%.2f", {9.999}, "10.00"},
      {"%.10f", {0.1}, "0.1000000000"},
      {"%f", {1e20}, "100000000000000000000.00"},
      {"%f", {float(0.1f)}, "0.10"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {1234567.5}, "1,234,568"},
      {"%n", {999.999}, "1,000.00"},
      {"%.0n", {100.0}, "100"},
      {"%n", {-1234.5}, "-1,234.50"},
      {"%.0n KB/s", {123456.0}, "123,456 KB/s"},
      {"%f|%e|%g|%n", {INFINITY, -INFINITY, NAN, NAN}, "INF|-INF|NAN|NAN"},
      {"[%5f]", {INFINITY}, "[  INF]"},
  };
  ExpectAll(cases, TFormatSettings());
}

TEST(FormatTest, ScientificAndGeneral) {
  const double big = 123456789.123456789;
  // Precision counts significant digits here, so %.2e of 12.0 is "1.2E+001" and 9.96 carries over
  // to "1.0E+001". The general form turns to an exponent when the rounded integer part needs more
  // digits than the precision: 999.5 with three digits rounds to 1000, which needs four, and gives
  // "1E003".
  const std::vector<TCase> cases = {
      {"%e", {1000.0}, "1.00000000000000E+003"},
      {"%.2e", {12.0}, "1.2E+001"},
      {"%.1e", {12.0}, "1E+001"},
      {"%.3e", {-0.000123456}, "-1.23E-004"},
      {"%e", {0.0}, "0.00000000000000E+000"},
      {"%.2e", {9.96}, "1.0E+001"},
      {"%.1e", {5e300}, "5E+300"},
      {"%.2g", {big}, "1.2E008"},
      {"%.3g", {big}, "1.23E008"},
      {"%.6g", {big}, "1.23457E008"},
      {"%g", {big}, "123456789.123457"},
      {"%g", {2.0}, "2"},
      {"%g", {0.1}, "0.1"},
      {"%g", {1e20}, "1E020"},
      {"%g", {1e-5}, "1E-005"},
      {"%g", {0.0001}, "0.0001"},
      {"%g", {0.0}, "0"},
      {"%g", {-1.5}, "-1.5"},
      {"%g", {float(0.1f)}, "0.100000001490116"},
      {"%.3g", {999.5}, "1E003"},
  };
  ExpectAll(cases, TFormatSettings());
}

TEST(FormatTest, CurrencyFollowsItsSettings) {
  const std::vector<TCase> dollars = {
      {"%m", {1234.5}, "$1,234.50"},
      {"%m", {-1234.5}, "($1,234.50)"},
      {"%.0m", {0.4}, "$0"},
  };
  ExpectAll(dollars, TFormatSettings());

  TFormatSettings euro;
  euro.DecimalSeparator = ',';
  euro.ThousandSeparator = '.';
  euro.CurrencyString = "\xE2\x82\xAC";  // U+20AC, one UTF-16 unit
  euro.CurrencyFormat = 3;
  euro.NegCurrFormat = 8;
  // Width counts UTF-16 units for the currency sign too. "1.234,50" and the space and sign are ten
  // units, so a width of 12 adds two spaces, although the UTF-8 text is already twelve bytes long.
  const std::vector<TCase> euros = {
      {"%m", {1234.5}, "1.234,50 \xE2\x82\xAC"},
      {"%m", {-1234.5}, "-1.234,50 \xE2\x82\xAC"},
      {"[%12m]", {1234.5}, "[  1.234,50 \xE2\x82\xAC]"},
      {"%.1f|%n|%g|%e", {1.5, 1234.5, 0.25, 1.5}, "1,5|1.234,50|0,25|1,50000000000000E+000"},
  };
  ExpectAll(euros, euro);

  // Each negative form, with "C" for the currency and 1.00 as the number.
  const char* negForms[] = {"(C1.00)", "-C1.00",  "C-1.00",   "C1.00-",  "(1.00C)", "-1.00C",
                            "1.00-C",  "1.00C-",  "-1.00 C",  "-C 1.00", "1.00 C-", "C 1.00-",
                            "C -1.00", "1.00- C", "(C 1.00)", "(1.00 C)"};
  TFormatSettings fs;
  fs.CurrencyString = "C";
  for (uint8_t i = 0; i < 16; ++i) {
    fs.NegCurrFormat = i;
    // The cast keeps the failure message readable, because a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(FormatArgs("%m", {-1.0}, fs), negForms[i]) << "NegCurrFormat " << int(i);
  }
  const char* posForms[] = {"C1.00", "1.00C", "C 1.00", "1.00 C"};
  for (uint8_t i = 0; i < 4; ++i) {
    fs.CurrencyFormat = i;
    EXPECT_EQ(FormatArgs("%m", {1.0}, fs), posForms[i]) << "CurrencyFormat " << int(i);
  }
}

TEST(FormatTest, MalformedFormatsAndMismatchedArgumentsRaise) {
  // Arguments are not converted to fit a specifier: an integer is refused by %f, a boolean by %d
  // and a number by %s. An index past the last argument, a missing type letter and a width of ten
  // digits are refused as well.
  const std::vector<TCase> bad = {
      {"%", {1}, nullptr},        {"abc %", {1}, nullptr},        {"%d", {}, nullptr},
      {"%d %d", {1}, nullptr},    {"%d", {"x"}, nullptr},         {"%d", {1.5}, nullptr},
      {"%d", {true}, nullptr},    {"%s", {5}, nullptr},           {"%s", {2.5}, nullptr},
      {"%f", {1}, nullptr},       {"%e", {"1"}, nullptr},         {"%p", {1}, nullptr},
      {"%x", {nullptr}, nullptr}, {"%y", {1}, nullptr},           {"%5", {1}, nullptr},
      {"%.", {1}, nullptr},       {"%*d", {"w", 1}, nullptr},     {"%3:d", {1, 2}, nullptr},
      {":%:d", {1}, nullptr},     {"%1234567890d", {1}, nullptr},
  };
  for (const TCase& c : bad) {
    try {
      FormatArgs(c.fmt, c.args, TFormatSettings());
      ADD_FAILURE() << "no error for " << c.fmt;
    } catch (const EConvertError& e) {
      // The message quotes the whole format, not just the specifier that failed.
      EXPECT_EQ(e.Message(), std::string("Format '") + c.fmt + "' invalid or incompatible with argument");
    }
  }
}

TEST(FormatTest, ProcessSettingsSwapWholeAndOldOnesStayReadable) {
  // A copy to restore from, while the reference on the next line stays bound to the settings
  // object that is about to be replaced.
  const TFormatSettings saved = FormatSettings();
  const TFormatSettings& before = FormatSettings();
  TFormatSettings fr = saved;
  fr.DecimalSeparator = ',';
  fr.ThousandSeparator = ' ';
  SetFormatSettings(fr);
  EXPECT_EQ(Format("%.1f", 2048.0 / 1024), "2,0");
  EXPECT_EQ(Format("%.0n", 1234567.0), "1 234 567");
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(before.DecimalSeparator, saved.DecimalSeparator);  // the old object is still alive
  // The settings belong to the whole process, so without this later tests would format with a
  // comma.
  SetFormatSettings(saved);
  EXPECT_EQ(Format("%.1f", 1.5), "1.5");
}

TEST(FormatTest, FormattingWhileTheSettingsChangeSeesOldOrNewNeverAMix) {
  const TFormatSettings saved = FormatSettings();
  TFormatSettings comma = saved;
  comma.DecimalSeparator = ',';
  // Differs from the saved settings in a character and in a string too long for std::string's
  // inline storage, so a reader that caught a half-made change would show it.
  comma.CurrencyString = "EUR-long-enough-to-leave-the-small-buffer";
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    for (; !stop.load(); ++reads) {
      // Both specifiers must use one and the same settings object. A result such as "1,5 $1.00"
      // takes the separator from one and the currency from the other, and counts as bad.
      const std::string s = Format("%.1f %m", 1.5, 1.0);
      if (s != "1.5 $1.00" && s != "1,5 EUR-long-enough-to-leave-the-small-buffer1,00") ++bad;
    }
  });
  // Runs for at least 200 swaps and until 500 reads are done, so the reader is sure to have worked
  // while the settings were changing.
  for (int i = 0; i < 200 || reads.load() < 500; ++i) SetFormatSettings(i % 2 ? saved : comma);
  stop = true;
  reader.join();
  SetFormatSettings(saved);
  EXPECT_EQ(bad.load(), 0);
}

TEST(FloatToStrTest, GeneralFormWithFifteenDigits) {
  const struct {
    double v;
    const char* expect;
  } cases[] = {
      {0.1, "0.1"},
      {0.3, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {float(0.1f), "0.100000001490116"},
      {100, "100"},
      {1234.5, "1234.5"},
      {-1234.5, "-1234.5"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {-1.5e-10, "-1.5E-10"},
      {5e-324, "4.94065645841247E-324"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {0.0, "0"},
      {-0.0, "0"},
      {INFINITY, "INF"},
      {-INFINITY, "-INF"},
      {NAN, "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.v, TFormatSettings()), c.expect) << c.v;
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(1.5, comma), "1,5");
  EXPECT_EQ(FloatToStr(2.5e-7, comma), "2,5E-7");
}

TEST(RoundTest, HalvesGoToEven) {
  const struct {
    double v;
    int64_t expect;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4, 2},
      {2.6, 3},
      {-2.6, -3},
      {701.08, 701},
      {1121.6, 1122},
      {0.49999999999999994, 0},
      {4503599627370497.0, 4503599627370497},
      {-9223372036854775808.0, std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(Round(c.v), c.expect) << c.v;
  // The int64_t range is not symmetric: -2^63 fits and is in the table above, but +2^63 is one too
  // many and must raise, like NAN and infinity.
  for (double bad : {double(NAN), 9223372036854775808.0, -1e19, double(INFINITY)})
    EXPECT_THROW(Round(bad), EInvalidOp) << bad;
}

}  // namespace format_test
}  // namespace q3x

namespace q3x {
namespace format_test {

// The C locale of the process switched for one test: GTK sets the user's
// locale at start-up, and number text must not follow it.
class TCLocale {
 public:
  // With a null name setlocale only reports the current locale. The text it returns may be
  // overwritten by the next call, so it is copied into FOld before the body switches the locale.
  explicit TCLocale(const char* AName) : FOld(setlocale(LC_ALL, nullptr)) {
    FOk = setlocale(LC_ALL, AName) != nullptr;
  }
  // Runs on each way out of the scope, including the early return of a failed ASSERT, so the
  // locale does not leak into other tests.
  ~TCLocale() { setlocale(LC_ALL, FOld.c_str()); }
  bool Ok() const { return FOk; }

 private:
  std::string FOld;
  bool FOk = false;
};

TEST(NumberTextTest, IgnoresTheCLocaleDecimalPoint) {
  // de_DE has a comma, ps_AF a two-byte point (U+066B).
  for (const char* name : {"de_DE.UTF-8", "ps_AF.UTF-8"}) {
    TCLocale loc(name);
    ASSERT_TRUE(loc.Ok()) << name << " is not installed (scripts/install-deps.sh generates it)";
    // Makes sure the locale really has another decimal point, since the checks below would prove
    // nothing otherwise.
    ASSERT_NE(std::string(localeconv()->decimal_point), ".") << name;
    const TFormatSettings fs;
    const std::vector<TCase> cases = {
        {"%.2f", {100.0}, "100.00"}, {"%.2f", {1.5}, "1.50"},
        {"%f", {-0.125}, "-0.13"},   {"%e", {12345.678}, "1.23456780000000E+004"},
        {"%g", {0.1}, "0.1"},        {"%n", {1234567.891}, "1,234,567.89"},
    };
    ExpectAll(cases, fs);
    EXPECT_EQ(FloatToStr(1.5, fs), "1.5") << name;
    EXPECT_EQ(FloatToStr(1e300, fs), "1E300") << name;
    EXPECT_EQ(FloatToStr(-2.5e-7, fs), "-2.5E-7") << name;
    // Reading must ignore the locale as well. The default is 0, so a parse that gave up could not
    // pass for 1.25.
    EXPECT_EQ(StrToFloatDotDef("1.25", 0), 1.25) << name;
  }
}

}  // namespace format_test
}  // namespace q3x
