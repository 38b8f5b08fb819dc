#include "Packages/Utils/Q3XLineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::line_reader_test {

struct TLines {
  Ptr<IQ3XLineReader> Reader = MakeAs<IQ3XLineReader, TQ3XLineReader>();
  std::vector<std::string> Lines;
  TLines() {
    Reader->Init(Method2LineReaderCallback([this](const RawByteString& l) { Lines.push_back(l.str()); }));
  }
  void Feed(const std::string& AData) { Reader->ProcessRawInput(RawByteString(AData)); }
};

TEST(LineReaderTest, ChunksSplitIntoNonEmptyLines) {
  struct TCase {
    std::vector<std::string> Chunks;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {{"start_video\r\n"}, {"start_video"}},
      {{"A\r\n\r\nB"}, {"A"}},
      {{"A\r\n\r\nB", "\n"}, {"A", "B"}},
      {{"hal", "f\n"}, {"half"}},
      {{"one\rtwo\nthree\n\n\nfour\r"}, {"one", "two", "three", "four"}},
      {{"\n\r\n"}, {}},
      {{"x\r", "\ny\n"}, {"x", "y"}},
  };
  for (const TCase& c : cases) {
    TLines r;
    for (const std::string& chunk : c.Chunks) r.Feed(chunk);
    EXPECT_EQ(r.Lines, c.Expected) << testing::PrintToString(c.Chunks);
  }
}

TEST(LineReaderTest, ALineIsReportedOnceDuringTheCallThatEndsIt) {
  TLines r;
  r.Feed("first ha");
  EXPECT_TRUE(r.Lines.empty());
  r.Feed("lf and more\nB");
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"first half and more"}));
  r.Feed("");
  EXPECT_EQ(r.Lines.size(), 1u) << "an empty chunk reports nothing again";
}

TEST(LineReaderTest, ResetDropsTheUnfinishedLine) {
  TLines r;
  r.Feed("A\r\n\r\nB");
  r.Reader->Reset();
  r.Feed("C\n");
  EXPECT_EQ(r.Lines, (std::vector<std::string>{"A", "C"}));
}

TEST(LineReaderTest, ACallbackMayFeedOrResetItsOwnReader) {
  Ptr<IQ3XLineReader> reader = MakeAs<IQ3XLineReader, TQ3XLineReader>();
  std::vector<std::string> lines;
  reader->Init(Method2LineReaderCallback([&](const RawByteString& l) {
    lines.push_back(l.str());
    if (l.str() == "feed") reader->ProcessRawInput(RawByteString("fed\n"));
    if (l.str() == "reset") reader->Reset();
  }));
  reader->ProcessRawInput(RawByteString("feed\nafter\n"));
  EXPECT_EQ(lines, (std::vector<std::string>{"feed", "after", "fed"}))
      << "fed bytes come after what was buffered";
  lines.clear();
  reader->ProcessRawInput(RawByteString("reset\ndropped\nunfinished"));
  reader->ProcessRawInput(RawByteString("last\n"));
  EXPECT_EQ(lines, (std::vector<std::string>{"reset", "last"})) << "a reset drops what was buffered";
}

TEST(LineReaderTest, InitNeedsACallbackAndFinalizeDropsIt) {
  test::TLogCapture log;
  TLines r;
  EXPECT_THROW(r.Reader->Init(nullptr), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "cb"));
  FinalizeIntf(r.Reader);
  r.Feed("after finalize\n");
  EXPECT_TRUE(r.Lines.empty());
}

}  // namespace q3x::line_reader_test
