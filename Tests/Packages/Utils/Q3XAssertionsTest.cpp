/*
 * Exercises a failing check from macro to log to exception: it writes an error line with its text,
 * file, line and address, then throws EAbort. The tests that fail a check create the log capture
 * first and read the lines back from it. The last test covers the main-thread query.
 */
#include "Packages/Utils/Q3XAssertions.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace assertions_test {

TEST(AssertionTest, LogsTheCheckAndAbortsSilently) {
  struct TCase {
    const char* File;
    const char* ShortName;
  };
  // The short name is what follows the last backslash or slash; a name with neither is kept whole.
  for (const TCase& c : {TCase{"C:\\build\\Src\\X", "X"}, TCase{"/work/Src/Packages/X.cpp", "X.cpp"},
                         TCase{"NoFolder.pas", "NoFolder.pas"}}) {
    test::TLogCapture log;
    EXPECT_THROW(AssertionHandler("tp", c.File, 113, reinterpret_cast<const void*>(0xABCDEF12345ull)),
                 EAbort);
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].Level, lvError);
    EXPECT_EQ(log->Lines()[0].Category, "-");
    // The address is padded to 16 hex digits, so the 11 digits passed in gain five leading zeros.
    EXPECT_EQ(log->Lines()[0].Text,
              std::string("[ASSERT] tp (File: ") + c.ShortName + ", Line: 113, Addr: 0x00000ABCDEF12345)");
  }
}

TEST(AssertionTest, MacroReportsItsOwnPlaceAndTheDefaultText) {
  test::TLogCapture log;
  // Taken one line above the failing macro, hence the + 1; the two lines must stay adjacent.
  const int line = __LINE__ + 1;
  EXPECT_THROW(Q3X_ASSERT(1 + 1 == 3), EAbort);
  EXPECT_THROW(Q3X_ASSERT(false, "sc"), EAbort);
  EXPECT_NO_THROW(Q3X_ASSERT(true, "never"));
  auto lines = log->Texts();
  ASSERT_EQ(lines.size(), 2u);
  const std::regex shape(
      R"(\[ASSERT\] Assertion failure \(File: Q3XAssertionsTest\.cpp, Line: (\d+), Addr: 0x[0-9A-F]{16}\))");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, shape)) << lines[0];
  EXPECT_EQ(std::stoi(m[1]), line);
  // With position 0, rfind can match only at the start, which makes this a starts-with test.
  EXPECT_EQ(lines[1].rfind("[ASSERT] sc (File: Q3XAssertionsTest.cpp, Line: ", 0), 0u);
}

TEST(AssertionTest, AbandonsOnlyTheCurrentOperation) {
  test::TLogCapture log;
  // A dispatch boundary in the manner of the main queue and the pools: each
  // operation runs on its own, and the silent abort ends only the failing one.
  std::vector<int> done;
  for (int op : {1, 2, 3}) {
    try {
      Q3X_ASSERT(op != 2, "op");
      done.push_back(op);
    } catch (const EAbort&) {
    }
  }
  EXPECT_EQ(done, (std::vector<int>{1, 3}));
  EXPECT_EQ(log->Lines().size(), 1u);
}

TEST(AssertionTest, KnowsTheMainThread) {
  EXPECT_TRUE(IsMainThread());
  bool onWorker = true;
  std::thread([&] { onWorker = IsMainThread(); }).join();
  EXPECT_FALSE(onWorker);
}

}  // namespace assertions_test
}  // namespace q3x
