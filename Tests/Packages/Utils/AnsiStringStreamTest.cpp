#include "Packages/Utils/AnsiStringStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {
namespace ansi_string_stream_test {

using testing::StrEq;
using testing::ThrowsMessage;

int32_t PositionOf(TAnsiStringStream& s) { return s.Seek(0, soFromCurrent); }

TEST(TAnsiStringStreamTest, WriteReplacesEverythingFromThePositionOn) {
  const struct {
    int32_t at;
    const char* bytes;
    const char* content;
  } cases[] = {
      {0, "ab", "ab"},             // at the start: the rest is cut off
      {4, "XY", "0123XY"},         // in the middle
      {10, "++", "0123456789++"},  // at the end: appends
      {4, "", "0123"},             // an empty write still cuts
  };
  for (const auto& c : cases) {
    TAnsiStringStream s("0123456789"_rb);
    s.Seek(c.at, soFromBeginning);
    const int32_t n = static_cast<int32_t>(std::strlen(c.bytes));
    EXPECT_EQ(s.Write(c.bytes, n), n) << c.content;
    EXPECT_EQ(s.DataString().str(), c.content);
    EXPECT_EQ(PositionOf(s), c.at + n) << c.content;
  }
}

TEST(TAnsiStringStreamTest, ReadAndReadStringStopAtTheEnd) {
  TAnsiStringStream s("0123456789"_rb);
  s.Seek(7, soFromBeginning);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 3);
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(s.Read(buf, 8), 0);

  s.Seek(7, soFromBeginning);
  EXPECT_EQ(s.ReadString(100), "789"_rb);
  EXPECT_EQ(PositionOf(s), 10);
  EXPECT_EQ(s.ReadString(100), RawByteString());
}

TEST(TAnsiStringStreamTest, NegativeCountsMoveNothing) {
  TAnsiStringStream s("0123456789"_rb);
  s.Seek(5, soFromBeginning);
  char buf[4];
  EXPECT_EQ(s.Read(buf, -3), 0);
  EXPECT_EQ(s.ReadString(-3), RawByteString());
  EXPECT_EQ(s.Write("x", -3), 0);
  EXPECT_EQ(PositionOf(s), 5);
  EXPECT_EQ(s.DataString(), "0123456789"_rb);
}

TEST(TAnsiStringStreamTest, SeekIsKeptWithinTheContent) {
  const struct {
    int32_t start, offset;
    uint16_t origin;
    int32_t expected;
  } cases[] = {
      {0, 4, soFromBeginning, 4},   {0, -1, soFromBeginning, 0},
      {0, 11, soFromBeginning, 10}, {4, 3, soFromCurrent, 7},
      {4, -9, soFromCurrent, 0},    {4, 2147483647, soFromCurrent, 10},
      {0, 2, soFromEnd, 8},         {0, -2, soFromEnd, 10},
      {0, 12, soFromEnd, 0},        {3, -2147483647 - 1, soFromEnd, 10},
  };
  for (const auto& c : cases) {
    TAnsiStringStream s("0123456789"_rb);
    s.Seek(c.start, soFromBeginning);
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected) << c.start << " " << c.offset << " " << c.origin;
    EXPECT_EQ(PositionOf(s), c.expected);
  }
}

TEST(TAnsiStringStreamTest, SetSizeCutsOrPadsAndPullsThePositionBack) {
  TAnsiStringStream s("0123456789"_rb);
  s.Seek(8, soFromBeginning);
  s.SetSize(5);
  EXPECT_EQ(s.DataString(), "01234"_rb);
  EXPECT_EQ(PositionOf(s), 5);
  s.SetSize(7);
  EXPECT_EQ(s.DataString(), RawByteString("01234\0\0", 7));
  EXPECT_EQ(PositionOf(s), 5);
  s.SetSize(-1);
  EXPECT_EQ(s.DataString(), RawByteString());
  EXPECT_EQ(PositionOf(s), 0);
}

TEST(TAnsiStringStreamTest, ExactReadsAndWritesRaiseTheStreamErrors) {
  TAnsiStringStream s("abc"_rb);
  char buf[4];
  s.ReadBuffer(buf, 2);
  EXPECT_EQ(std::string(buf, 2), "ab");
  EXPECT_THAT([&] { s.ReadBuffer(buf, 2); }, ThrowsMessage<EReadError>(StrEq("Stream read error")));

  // A write whose end the 32-bit position cannot reach is refused whole.
  TAnsiStringStream w;
  w.WriteString("abc"_rb);
  EXPECT_THAT([&] { w.WriteBuffer("x", 2147483647); },
              ThrowsMessage<EWriteError>(StrEq("Stream write error")));
  EXPECT_EQ(w.DataString(), "abc"_rb);
}

}  // namespace ansi_string_stream_test
}  // namespace q3x
