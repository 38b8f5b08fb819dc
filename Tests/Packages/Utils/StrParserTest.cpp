/*
 * Pins the delimiter search and the two splitters to literal inputs and results. The delimiter
 * argument is a set of characters, of which any one splits the text. SplitString keeps empty parts
 * and SplitStringNoEmpty leaves them out; both also take a callback that fills the list itself.
 */
#include "Packages/Utils/StrParser.h"

#include <gtest/gtest.h>

namespace q3x {
namespace str_parser_test {

using TList = std::vector<std::string>;

TEST(StrParserTest, FindFirstDelimiterGivesOneBasedCharacterPositions) {
  EXPECT_EQ(FindFirstDelimiter(";,", "a,b;c"), 2);
  EXPECT_EQ(FindFirstDelimiter(";,", "abc"), 0);
  EXPECT_EQ(FindFirstDelimiter(";", ""), 0);
  EXPECT_EQ(FindFirstDelimiter(";", ";"), 1);
  // Positions count UTF-16 units: U+00E9 is one, U+1F600 two.
  EXPECT_EQ(FindFirstDelimiter(",", "\xC3\xA9\xF0\x9F\x98\x80,"), 4);
  // The euro sign is three bytes in UTF-8 but one delimiter: a and b fill positions 1 and 2, so it
  // is found at 3.
  EXPECT_EQ(FindFirstDelimiter("\xE2\x82\xAC", "ab\xE2\x82\xAC"), 3);
}

TEST(StrParserTest, SplitsAtEveryDelimiter) {
  const struct {
    const char* text;
    const char* delims;
    TList all;
    TList noEmpty;
  } cases[] = {
      {"a;;b;", ";", {"a", "", "b", ""}, {"a", "b"}},
      {"", ";", {""}, {}},
      {";", ";", {"", ""}, {}},
      {"abc", ";", {"abc"}, {"abc"}},
      {"a,b;c", ";,", {"a", "b", "c"}, {"a", "b", "c"}},
      {"x\xE2\x82\xACy", "\xE2\x82\xAC", {"x", "y"}, {"x", "y"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitString(c.text, c.delims), c.all) << c.text;
    EXPECT_EQ(SplitStringNoEmpty(c.text, c.delims), c.noEmpty) << c.text;
  }
}

TEST(StrParserTest, CallbackDecidesWhatEachPartAdds) {
  const TStrtokAddCallback twiceButSkipX = [](TList& list, const std::string& part) {
    if (part == "x") return;
    list.push_back(part);
    list.push_back(part + "!");
  };
  EXPECT_EQ(SplitString("a;x;b", ";", twiceButSkipX), (TList{"a", "a!", "b", "b!"}));
  // The empty part still reaches the callback, which adds "" and "!"; only the "" is missing from
  // the result.
  EXPECT_EQ(SplitStringNoEmpty("a;;x", ";", twiceButSkipX), (TList{"a", "a!", "!"}));
}

}  // namespace str_parser_test
}  // namespace q3x
