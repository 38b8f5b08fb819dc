#include "Packages/Utils/Q3XLogItem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Packages/Utils/Q3XTimeZoneGuard.h"

namespace q3x {
namespace log_item_test {

const TDateTime kStamp = EncodeDateTime(2025, 3, 4, 9, 5, 7, 42);

TLogItem Item(TQ3XLogLevel lv, std::string cls, std::string msg) {
  return TLogItem(lv, std::move(cls), std::move(msg), "", kStamp, 4242);
}

std::string Blanks(size_t n) { return std::string(n, ' '); }

TEST(LogItemTest, ExampleLineInBothForms) {
  const TLogItem item = Item(lvInfo, "-", "first\nsecond");
  EXPECT_EQ(item.ToString(false), "2025-03-04T09:05:07.042Z INFO  - first\n" + Blanks(33) + "second");
  EXPECT_EQ(item.ToString(true), "2025-03-04T09:05:07.042Z \x1B[48;5;236;38;5;15;1mINFO \x1B[0m - first\n" +
                                     Blanks(33) + "second");
}

TEST(LogItemTest, LevelColours) {
  const struct {
    TQ3XLogLevel lv;
    const char* name;
  } cases[] = {
      {lvDebug, "\x1B[48;5;236;38;5;15;1mDEBUG\x1B[0m"},    {lvInfo, "\x1B[48;5;236;38;5;15;1mINFO \x1B[0m"},
      {lvWarning, "\x1B[48;5;214;38;5;236;1mWARN \x1B[0m"}, {lvError, "\x1B[48;5;9;38;5;15;1;5mERROR\x1B[0m"},
      {lvFatal, "\x1B[48;5;9;38;5;15;1;5mFATAL\x1B[0m"},
  };
  for (const auto& c : cases) {
    const TLogItem item = Item(c.lv, "TQ3XBus", "m");
    EXPECT_EQ(item.ToString(true), std::string("2025-03-04T09:05:07.042Z ") + c.name + " TQ3XBus m");
    EXPECT_EQ(item.ToString(false),
              std::string("2025-03-04T09:05:07.042Z ") + std::string(LogLevelName(c.lv)) + " TQ3XBus m");
  }
}

TEST(LogItemTest, ContinuationLinesAreIndentedUnderTheMessage) {
  const struct {
    const char* cls;
    const char* msg;
    std::string plain;
  } cases[] = {
      {"-", "one line", "2025-03-04T09:05:07.042Z WARN  - one line"},
      {"-", "ends\n", "2025-03-04T09:05:07.042Z WARN  - ends\n" + Blanks(33)},
      {"TQ3XBus", "a\nb\nc",
       "2025-03-04T09:05:07.042Z WARN  TQ3XBus a\n" + Blanks(39) + "b\n" + Blanks(39) + "c"},
      {"-", "cr\r\nlf", "2025-03-04T09:05:07.042Z WARN  - cr\r\n" + Blanks(33) + "lf"},
      {"-", "", "2025-03-04T09:05:07.042Z WARN  - "},
      // The width counts characters: U+00E9 is one.
      {"T\xC3\xA9", "x\ny", "2025-03-04T09:05:07.042Z WARN  T\xC3\xA9 x\n" + Blanks(34) + "y"},
  };
  for (const auto& c : cases) {
    const TLogItem item = Item(lvWarning, c.cls, c.msg);
    EXPECT_EQ(item.ToString(false), c.plain) << c.msg;
    // The colour form indents by the same width.
    std::string coloured = item.ToString(true);
    EXPECT_EQ(coloured.substr(coloured.find("\x1B[0m") + 4), c.plain.substr(30)) << c.msg;
  }
}

TEST(LogItemTest, PlainFormStripsSgrSequencesOfTheMessageToo) {
  const struct {
    const char* msg;
    const char* plain;
  } cases[] = {
      {"a\x1B[1;31mred\x1B[0m b",
       "a"
       "red"
       " b"},
      {"\x1B[38;5;10mok\x1B[0m", "ok"},
      {"keep \x1B[m", "keep \x1B[m"},  // no digits: not an SGR match
      {"keep \x1B[;1m \x1B[1;m \x1B[1", "keep \x1B[;1m \x1B[1;m \x1B[1"},
      {"\x1B\x1B[12;34;5mx",
       "\x1B"
       "x"},
      {"\x1B[1x", "\x1B[1x"},
  };
  for (const auto& c : cases) {
    const TLogItem item = Item(lvDebug, "-", c.msg);
    EXPECT_EQ(item.ToString(false), std::string("2025-03-04T09:05:07.042Z DEBUG - ") + c.plain);
    EXPECT_EQ(item.ToString(true),
              std::string("2025-03-04T09:05:07.042Z \x1B[48;5;236;38;5;15;1mDEBUG\x1B[0m - ") + c.msg);
  }
  // A sequence in a continuation line is stripped after the indentation.
  EXPECT_EQ(Item(lvInfo, "-", "a\n\x1B[1mb").ToString(false),
            "2025-03-04T09:05:07.042Z INFO  - a\n" + Blanks(33) + "b");
}

TEST(LogItemTest, TimeStampIsTheLocalFieldsWhateverTheZone) {
  for (const char* tz : {"UTC0", test::kTZBerlin, test::kTZNewYork, "IST-5:30", "NPT-5:45"}) {
    test::TTimeZoneGuard guard(tz);
    const TLogItem item = Item(lvInfo, "-", "x");
    EXPECT_EQ(item.TimeStampAsText(), "2025-03-04T09:05:07.042Z") << tz;
    EXPECT_EQ(item.TimeStampAsText().size(), 24u);
  }
  EXPECT_EQ(TLogItem(lvInfo, "-", "", "", TDateTime(NAN), 0).TimeStampAsText(), "0000-00-00T00:00:00.000Z");
  EXPECT_EQ(TLogItem(lvInfo, "-", "", "", EncodeDate(1, 1, 1), 0).TimeStampAsText(),
            "0001-01-01T00:00:00.000Z");
}

TEST(LogItemTest, CopyKeepsTheSixValues) {
  const TLogItem item(lvError, "TQ3XThreadPool", "boom", "tag", kStamp, 0xFFFFFFFFFFFFFFF0ull);
  const std::unique_ptr<TLogItem> copy = TLogItem::GetNewByCopy(item);
  ASSERT_NE(copy.get(), &item);
  EXPECT_EQ(copy->LogType(), lvError);
  EXPECT_EQ(copy->LogClass(), "TQ3XThreadPool");
  EXPECT_EQ(copy->LogMessage(), "boom");
  EXPECT_EQ(copy->LogTag(), "tag");
  EXPECT_EQ(copy->TimeStamp().Value, kStamp.Value);
  EXPECT_EQ(copy->ThreadID(), 0xFFFFFFFFFFFFFFF0ull);
  EXPECT_EQ(copy->ToString(true), item.ToString(true));
}

}  // namespace log_item_test
}  // namespace q3x
