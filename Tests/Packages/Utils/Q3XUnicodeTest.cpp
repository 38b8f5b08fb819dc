#include "Packages/Utils/Q3XUnicode.h"

#include <gtest/gtest.h>

namespace q3x {
namespace unicode_test {

// "a", U+00E9, U+20AC, U+1F600: one, two, three and four UTF-8 bytes.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

TEST(UnicodeTest, ConvertsBothWaysAndCountsUtf16Units) {
  const std::u16string wide = Utf8ToUtf16(kMixed);
  EXPECT_EQ(wide, std::u16string(u"a\u00E9\u20AC\U0001F600"));
  EXPECT_EQ(Utf16ToUtf8(wide), kMixed);
  const struct {
    std::string s;
    size_t units;
  } cases[] = {{"", 0},    {"abc", 3}, {"\xC3\xA9", 1}, {"\xE2\x82\xAC", 1}, {"\xF0\x9F\x98\x80", 2},
               {kMixed, 5}};
  for (const auto& c : cases) EXPECT_EQ(Utf16Length(c.s), c.units) << c.s;
}

TEST(UnicodeTest, IllFormedInputBecomesReplacementCharacters) {
  const struct {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\xC3", u"\uFFFD"},  // cut short at the end
      {"\xE2\x82"
       "A",
       u"\uFFFDA"},                                       // cut short before a letter
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF"
       "b\x80",
       u"\uFFFDb\uFFFD"},           // bytes that start nothing
      {"\xF0\x9F\x98", u"\uFFFD"},  // four-byte form missing its last byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.in), c.out);
    EXPECT_EQ(Utf16Length(c.in), c.out.size());
  }
  // Unpaired surrogates in UTF-16 also come out as U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"x") + char16_t(0xD83D)), "x\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDE00)) + u"y"), "\xEF\xBF\xBDy");
}

TEST(UnicodeTest, CutsNeverSplitASequenceOrAPair) {
  const struct {
    std::string in;
    size_t units;
    std::string out;
  } cases[] = {
      {kMixed, 0, ""},
      {kMixed, 2, "a\xC3\xA9"},
      {kMixed, 3, "a\xC3\xA9\xE2\x82\xAC"},
      {kMixed, 4, "a\xC3\xA9\xE2\x82\xAC"},  // the pair does not fit
      {kMixed, 5, kMixed},
      {"abc", 9, "abc"},
      {"\xE2\x82"
       "AB",
       2,
       "\xE2\x82"
       "A"},  // an ill-formed part counts as one
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Truncate(c.in, c.units), c.out) << c.in << " / " << c.units;

  const std::u16string wide = u"a\U0001F600b";
  EXPECT_EQ(Utf16Truncate(wide, 2), u"a");
  EXPECT_EQ(Utf16Truncate(wide, 3), u"a\U0001F600");
  EXPECT_EQ(Utf16Truncate(wide, 10), wide);
}

}  // namespace unicode_test
}  // namespace q3x
