#include "Packages/Utils/Q3XPosixUtils.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::posix_utils_test {

const std::string kChild = VEXLO_TEST_CHILD;

TEST(ProcessRunnerTest, ExitStatusOfNormalSignalledAndMissingCommands) {
  struct TCase {
    std::string Command;
    std::vector<std::string> Args;
    int Expected;
  };
  for (const TCase& c : {TCase{"/bin/sh", {"-c", "exit 3"}, 3}, TCase{kChild, {"exit", "0"}, 0},
                         TCase{kChild, {"exit", "217"}, 217}, TCase{kChild, {"signal"}, -1},
                         TCase{"/nonexistent/vexlo-no-such-program", {}, 255},
                         TCase{"vexlo-no-such-program-on-path", {}, 255}}) {
    int code = 1234;
    std::vector<std::string> lines = TPosixUtils::Run(c.Command, c.Args, code);
    EXPECT_EQ(code, c.Expected) << c.Command;
    EXPECT_TRUE(lines.empty()) << c.Command;
  }
}

TEST(ProcessRunnerTest, ArgumentsReachTheChildAsOneWordEach) {
  const std::vector<std::string> args = {"two words", "it's \"quoted\"", "$HOME", "*", ""};
  std::vector<std::string> all = {"args"};
  all.insert(all.end(), args.begin(), args.end());
  int code = -5;
  EXPECT_EQ(TPosixUtils::Run(kChild, all, code), args);
  EXPECT_EQ(code, 0);
}

TEST(ProcessRunnerTest, LinesAreTrimmedExceptTheUnterminatedLast) {
  std::mutex m;
  std::vector<std::string> out, err;
  const int code = TPosixUtils::Run(
      kChild, {"lines"},
      [&](const std::string& l) {
        std::lock_guard g(m);
        out.push_back(l);
      },
      [&](const std::string& l) {
        std::lock_guard g(m);
        err.push_back(l);
      });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, (std::vector<std::string>{"a", "", "b", "last  "}));
  EXPECT_EQ(err, (std::vector<std::string>{"err one", "err two"}));
}

TEST(ProcessRunnerTest, ALongLineIsReassembledWithItsCharactersWhole) {
  int code = -5;
  auto lines = TPosixUtils::Run(kChild, {"long"}, code);
  std::string expected;
  for (int i = 0; i < 600; ++i) expected += "\xC3\xA9";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], expected);
}

TEST(ProcessRunnerTest, LineSplitterKeepsBytesAcrossFeeds) {
  std::vector<std::string> lines;
  TPosixUtils::TLineSplitter s([&](const std::string& l) { lines.push_back(l); });
  s.Feed("a\r", 2);
  s.Feed("\nb", 2);
  s.Finish();
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
}

TEST(ProcessRunnerTest, PipesDoNotLeakIntoChildrenOfOtherCalls) {
  // A child started while another call's pipes are open must not inherit
  // them: a long-lived one would keep that call waiting for its end.
  int code = -5;
  const std::vector<std::string> baseline = TPosixUtils::Run(kChild, {"fds"}, code);
  std::vector<std::string> during;
  TPosixUtils::Run(
      kChild, {"args", "x"},
      [&](const std::string&) {
        int inner = -5;
        during = TPosixUtils::Run(kChild, {"fds"}, inner);
      },
      [](const std::string&) {});
  EXPECT_EQ(during, baseline);
}

// The children of this process that have ended and were not waited for.
// Other suites of the same process may have children still running; those
// are not zombies.
std::vector<pid_t> ZombieChildren() {
  std::vector<pid_t> zombies;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream children(task.path() / "children");
    pid_t pid = 0;
    while (children >> pid) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(stat, line);
      // "pid (command) state ...": the command may hold blanks and ')'.
      const size_t close = line.rfind(')');
      if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z')
        zombies.push_back(pid);
    }
  }
  return zombies;
}

// Waits for ADone, checking every 10 ms; the deadline only bounds a failure.
template <typename TDone>
bool WaitUntil(TDone ADone) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ADone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(ProcessRunnerTest, TheChildThatIsNotWaitedForIsReaped) {
  const std::string mark = std::filesystem::temp_directory_path() / ("vexlo-run-" + std::to_string(getpid()));
  std::filesystem::remove(mark);
  TPosixUtils::Run("/bin/sh", {"-c", "echo done > '" + mark + "'"});
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(mark); }));
  // No child of ours is left behind as a zombie once it has ended.
  EXPECT_TRUE(WaitUntil([] { return ZombieChildren().empty(); })) << testing::PrintToString(ZombieChildren());
  std::filesystem::remove(mark);
}

// A line callback that synchronizes with the main thread, called from a
// run on the main thread: one line, and more output than a pipe holds on both
// streams.
TEST(ProcessRunnerTest, LineCallbacksMaySynchronizeWithTheWaitingMainThread) {
  ASSERT_TRUE(IsMainThread());
  struct TCase {
    std::string Command;
    std::vector<std::string> Args;
    int OutLines, ErrLines;
  };
  for (const TCase& c :
       {TCase{"/bin/echo", {"line"}, 1, 0},
        TCase{"/bin/sh",
              {"-c", "i=0; while [ $i -lt 20000 ]; do echo out$i; echo err$i >&2; i=$((i+1)); done"},
              20000,
              20000}}) {
    int outCount = 0, errCount = 0;
    const int rc = TPosixUtils::Run(
        c.Command, c.Args, [&](const std::string&) { Synchronize([&] { ++outCount; }); },
        [&](const std::string&) { Synchronize([&] { ++errCount; }); });
    EXPECT_EQ(rc, 0) << c.Command;
    EXPECT_EQ(outCount, c.OutLines) << c.Command;
    EXPECT_EQ(errCount, c.ErrLines) << c.Command;
  }
}

// Whether this machine lets a child ask to be traced by its parent.
bool TracingPermitted() {
  const pid_t pid = fork();
  if (pid == 0) _exit(ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ProcessRunnerTest, TraceCallsBackAtEachBreakpoint) {
  if (!TracingPermitted()) GTEST_SKIP() << "ptrace is not permitted here";
  int code = -5;
  auto address = TPosixUtils::Run(kChild, {"address"}, code);
  ASSERT_EQ(address.size(), 1u);
  void* bp = reinterpret_cast<void*>(std::stoull(address[0], nullptr, 16));
  std::vector<std::string> out;
  int hits = 0;
  const int rc = TPosixUtils::Trace(
      kChild, {"call", "3"}, [&](const std::string& l) { out.push_back(l); }, nullptr, {bp},
      [&](void* AAddress, int APid) {
        EXPECT_EQ(AAddress, bp);
        EXPECT_GT(APid, 0);
        ++hits;
      });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(out, (std::vector<std::string>{"3"}));  // the program ran unchanged
}

TEST(ProcessRunnerTest, TraceWithoutBreakpointsIsAPlainRun) {
  int hits = 0;
  EXPECT_EQ(TPosixUtils::Trace(kChild, {"exit", "7"}, nullptr, nullptr, {}, [&](void*, int) { ++hits; }), 7);
  EXPECT_EQ(hits, 0);
}

}  // namespace q3x::posix_utils_test
