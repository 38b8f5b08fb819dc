// The trace of an exception: backtrace lines read from their end, frames
// named by function, file and line through addr2line, and the report text.
// A unit of its own, outside the unity batches and the precompiled header:
// addr2line reads all the debugging information of the unit that holds a
// frame, and this one stays small.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Packages/Logging/Q3XBugReportImpl.h"
#include "Packages/Logging/Q3XLinuxExcept.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::exception_trace_test {

TEST(ExceptionTraceTest, BacktraceLinesAreReadFromTheEnd) {
  struct TCase {
    std::string Line, Path, Module, Symbol, Offset, Address;
  };
  for (const TCase& c :
       {TCase{"/usr/lib/libx.so.1(_ZN1a1bEv+0x1f) [0x7f00aa]", "/usr/lib/", "libx.so.1", "_ZN1a1bEv", "+0x1f",
              "0x7f00aa"},
        TCase{"./vexloclient(+0x61516) [0x55aa]", "./", "vexloclient", "", "+0x61516", "0x55aa"},
        TCase{"no brackets at all", "", "", "", "", ""}}) {
    const TBacktraceLine l = ParseBacktraceLine(c.Line);
    EXPECT_EQ(l.Path, c.Path) << c.Line;
    EXPECT_EQ(l.Module, c.Module) << c.Line;
    EXPECT_EQ(l.Symbol, c.Symbol) << c.Line;
    EXPECT_EQ(l.Offset, c.Offset) << c.Line;
    EXPECT_EQ(l.Address, c.Address) << c.Line;
  }
  EXPECT_EQ(DemangleSymbol("_ZN3q3x7TObject9ClassNameEv"), "q3x::TObject::ClassName()");
  EXPECT_EQ(DemangleSymbol("main"), "main status: -2");
}

// Runs ABody in a thread of its own: the frames under it are then only the
// thread's start (with lines in the test program, the rest in small system
// libraries), while a test program frame without lines (the test
// framework's, the program's start) makes addr2line read every unit of its
// debugging information, a quarter of a minute.
template <class F>
void OnAShortStack(F ABody) {
  std::thread t(ABody);
  t.join();
}

__attribute__((noinline)) TStackInfo CaptureHere() {
  TStackInfo s = CaptureExceptionStack(__builtin_return_address(0));
  asm volatile("");
  return s;
}

// The trace of its own stack (named: the test program exports the names of
// this file's functions).
__attribute__((noinline)) void FramesNameFunctionLineAndModuleInItsThread(std::string* ATrace) {
  const TStackInfo s = CaptureHere();
  if (!s.Frames.empty()) *ATrace = FormatStackTrace(s);
  asm volatile("");
}

TEST(ExceptionTraceTest, FramesNameFunctionLineAndModule) {
  std::string trace;
  OnAShortStack([&trace] { FramesNameFunctionLineAndModuleInItsThread(&trace); });
  ASSERT_FALSE(trace.empty());
  std::istringstream in(trace);
  std::string first;
  std::getline(in, first);
  // The first frame is the function that took the trace, in the test
  // program's folder.
  EXPECT_TRUE(std::regex_match(
      first,
      std::regex(
          R"(--- in .*FramesNameFunctionLineAndModule.* at .*Q3XExceptionTraceTest\.cpp:\d+ of \./vexlo_tests)")))
      << trace;
  EXPECT_EQ(trace.back() == '\n', false);
  // An address addr2line cannot map stays as it is.
  EXPECT_NE(Addr2LineText("0x1", ProgramPathAsStarted()).find("??"), std::string::npos);
}

std::vector<std::string> GReported;
void RecordReport(std::string_view ATitle, std::string_view AMessage, std::string_view ATrace) {
  GReported = {std::string(ATitle), std::string(AMessage), std::string(ATrace)};
}

TEST(ExceptionTraceTest, ReportTextEndsTheMessageWithOneFullStop) {
  TExceptionReportCallback saved = ExceptionReportCallback;
  ExceptionReportCallback = &RecordReport;
  for (const std::string msg : {"it broke", "it broke."}) {
    const EInvalidOperation e(msg);
    ReportException(&e, "EInvalidOperation", reinterpret_cast<const void*>(0xABCDEFull), "--- trace");
    ASSERT_EQ(GReported.size(), 3u);
    EXPECT_EQ(GReported[0], "Application Error");
    EXPECT_EQ(GReported[1],
              "Exception EInvalidOperation in module vexlo_tests at 0000000000ABCDEF.\n--- it broke.\n");
    EXPECT_EQ(GReported[2], "--- trace");
  }
  // The handler of the user interface's exception event reports the same way.
  GReported.clear();
  auto r = Make<TQ3XBugReport>();
  OnAShortStack([&r] { r->HandleException(nullptr, EInvalidCast("from an event handler")); });
  ASSERT_EQ(GReported.size(), 3u);
  EXPECT_EQ(GReported[1].rfind("Exception EInvalidCast in module vexlo_tests at ", 0), 0u);
  EXPECT_TRUE(GReported[1].ends_with(".\n--- from an event handler.\n"));
  ExceptionReportCallback = saved;
}

}  // namespace q3x::exception_trace_test
