// The process-control library through its binding, against coreutils.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Packages/PlatformTools/impl/Q3XTaskWardenImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {
namespace task_warden_test {

using namespace std::chrono;

Ptr<IQ3XTaskWarden> NewWarden() { return MakeAs<IQ3XTaskWarden, TQ3XTaskWarden>(); }

// Everything the child writes until it ends (bounded by 20 s of real time).
std::string OutputUntilEnd(IQ3XTaskWarden& AWarden) {
  std::string out;
  const auto limit = steady_clock::now() + seconds(20);
  while (AWarden.IsRunning() && steady_clock::now() < limit) {
    out += AWarden.ReadStdout();
    std::this_thread::sleep_for(milliseconds(5));
  }
  return out + AWarden.ReadStdout();
}

std::string WaitedOutput(const std::string& ACommandLine, Ptr<IQ3XTaskWarden>* AWarden = nullptr) {
  Ptr<IQ3XTaskWarden> w = NewWarden();
  w->SetWaitExecution(true);
  w->SetCommandLine(ACommandLine);
  EXPECT_TRUE(w->Execute()) << ACommandLine;
  if (AWarden) *AWarden = w;
  return w->ReadStdout();
}

// The state letter of a process in /proc, or 0 when it is gone.
char ProcessState(pid_t APid) {
  std::ifstream stat("/proc/" + std::to_string(APid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t paren = text.rfind(')');
  return paren == std::string::npos || paren + 2 >= text.size() ? 0 : text[paren + 2];
}

TEST(TaskWardenTest, CatEchoesWhatItReadsAndADeadChildsInputIsHarmless) {
  Ptr<IQ3XTaskWarden> w = NewWarden();
  EXPECT_EQ(w->GetPID(), 0);
  EXPECT_FALSE(w->IsRunning());
  w->SetCommandLine("cat");
  ASSERT_TRUE(w->Execute());  // returns at once: wait execution is off at first
  EXPECT_GT(w->GetPID(), 0);
  EXPECT_TRUE(w->IsRunning());
  w->WriteStdin("first line\n");
  std::string out;
  const auto limit = steady_clock::now() + seconds(20);
  while (out.size() < 11 && steady_clock::now() < limit) out += w->ReadStdout();
  EXPECT_EQ(out, "first line\n");
  EXPECT_EQ(w->ReadStdout(), "");  // nothing new since the last read
  w->Terminate();
  EXPECT_FALSE(w->IsRunning());
  // A write to the ended child's closed input neither blocks nor ends us.
  w->WriteStdin("nobody reads this\n");

  Ptr<IQ3XTaskWarden> t = NewWarden();
  t->SetCommandLine("true");
  ASSERT_TRUE(t->Execute());
  OutputUntilEnd(*t);
  t->WriteStdin("nobody reads this either\n");
  EXPECT_EQ(t->GetExitStatus(), 0);
}

TEST(TaskWardenTest, WaitedExecutionReturnsTheWholeOutputOfALargeWriter) {
  Ptr<IQ3XTaskWarden> w;
  const std::string out = WaitedOutput("seq 1 200000", &w);
  std::string expected;
  for (int i = 1; i <= 200000; ++i) expected += std::to_string(i) + "\n";
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
  EXPECT_FALSE(w->IsRunning());
  EXPECT_EQ(w->ReadStdout(), "");
}

TEST(TaskWardenTest, ExitStatusAndPrograms) {
  struct TCase {
    const char* CommandLine;
    bool Started;
    int32_t ExitStatus;
  } cases[] = {
      {"/bin/false", true, 1},
      {"true", true, 0},
      {"sh -c 'exit 7'", true, 7},
      {"sh -c 'kill -KILL $$'", true, 128 + SIGKILL},
      {"/nonexistent/program", false, -1},
      {"no-such-program-in-path", false, -1},
      {"", false, -1},
  };
  for (const TCase& c : cases) {
    Ptr<IQ3XTaskWarden> w = NewWarden();
    w->SetWaitExecution(true);
    w->SetCommandLine(c.CommandLine);
    EXPECT_EQ(w->Execute(), c.Started) << c.CommandLine;
    EXPECT_EQ(w->GetExitStatus(), c.ExitStatus) << c.CommandLine;
    EXPECT_FALSE(w->IsRunning()) << c.CommandLine;
  }
}

TEST(TaskWardenTest, TerminateEndsTheWholeGroupAndReapsTheChild) {
  Ptr<IQ3XTaskWarden> w = NewWarden();
  w->SetCommandLine("sleep 100");
  ASSERT_TRUE(w->Execute());
  const pid_t pid = w->GetPID();
  EXPECT_EQ(getpgid(pid), pid);  // a process group of its own
  w->Terminate();
  EXPECT_FALSE(w->IsRunning());
  EXPECT_EQ(w->GetExitStatus(), 128 + SIGTERM);
  // Reaped: no zombie is left, the id is not our child any more.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_EQ(ProcessState(pid), 0);

  // A shell that ignores SIGTERM, with a grandchild: SIGKILL after 2 s, and
  // the grandchild goes with the group.
  Ptr<IQ3XTaskWarden> g = NewWarden();
  g->SetCommandLine("sh -c \"trap '' TERM; sleep 100 & echo $!; wait\"");
  ASSERT_TRUE(g->Execute());
  std::string line;
  const auto limit = steady_clock::now() + seconds(20);
  while (line.find('\n') == std::string::npos && steady_clock::now() < limit) line += g->ReadStdout();
  const pid_t grandchild = std::stoi(line);
  g->Terminate();
  EXPECT_FALSE(g->IsRunning());
  EXPECT_EQ(g->GetExitStatus(), 128 + SIGKILL);
  const auto gone = steady_clock::now() + seconds(20);
  while (ProcessState(grandchild) != 0 && ProcessState(grandchild) != 'Z' && steady_clock::now() < gone)
    std::this_thread::sleep_for(milliseconds(10));
  const char state = ProcessState(grandchild);
  EXPECT_TRUE(state == 0 || state == 'Z') << state;
}

TEST(TaskWardenTest, TheChildHasNoDescriptorBeyondItsStandardStreams) {
  // A descriptor of ours that is inherited across exec by default.
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);
  const std::string out = WaitedOutput("ls -l /proc/self/fd");
  close(leaked);
  std::set<int> fds;
  std::istringstream lines(out);
  std::string l;
  const std::regex entry(R"( (\d+) -> (.*)$)");
  for (std::smatch m; std::getline(lines, l);) {
    if (!std::regex_search(l, m, entry)) continue;
    // ls itself reads the listing through one descriptor of the folder.
    if (m[2].str().starts_with("/proc/") && m[2].str().ends_with("/fd")) continue;
    fds.insert(std::stoi(m[1].str()));
  }
  EXPECT_EQ(fds, (std::set<int>{0, 1, 2})) << out;
}

TEST(TaskWardenTest, StandardErrorApartOnlyWhenSeparated) {
  for (bool separate : {true, false}) {
    Ptr<IQ3XTaskWarden> w = NewWarden();
    w->SetWaitExecution(true);
    w->SetSeparateStdErrAndStdOut(separate);
    w->SetCommandLine("sh -c 'echo out; echo err >&2'");
    ASSERT_TRUE(w->Execute());
    if (separate) {
      EXPECT_EQ(w->ReadStdout(), "out\n");
      EXPECT_EQ(w->ReadStdErr(), "err\n");
    } else {
      EXPECT_EQ(w->ReadStdout(), "out\nerr\n");
      EXPECT_EQ(w->ReadStdErr(), "");
    }
  }
}

TEST(TaskWardenTest, EnvironmentLoadedOrGivenAlone) {
  setenv("VEXLO_TASKWARDEN_OURS", "kept", 1);
  setenv("VEXLO_TASKWARDEN_OVERRIDDEN", "ours", 1);
  const std::string given = "VEXLO_TASKWARDEN_OVERRIDDEN=given\nVEXLO_TASKWARDEN_NEW=a b=c";

  Ptr<IQ3XTaskWarden> loaded = NewWarden();
  loaded->SetWaitExecution(true);
  loaded->SetCommandLine("/usr/bin/env");
  loaded->AddEnvironment(true, given);
  ASSERT_TRUE(loaded->Execute());
  const std::string withOurs = loaded->ReadStdout();
  EXPECT_NE(withOurs.find("\nVEXLO_TASKWARDEN_OURS=kept\n"), std::string::npos) << withOurs;
  EXPECT_NE(withOurs.find("VEXLO_TASKWARDEN_OVERRIDDEN=given\n"), std::string::npos);
  EXPECT_EQ(withOurs.find("VEXLO_TASKWARDEN_OVERRIDDEN=ours"), std::string::npos);
  EXPECT_NE(withOurs.find("VEXLO_TASKWARDEN_NEW=a b=c\n"), std::string::npos);

  Ptr<IQ3XTaskWarden> alone = NewWarden();
  alone->SetWaitExecution(true);
  alone->SetCommandLine("/usr/bin/env");
  alone->AddEnvironment(false, given);
  ASSERT_TRUE(alone->Execute());
  EXPECT_EQ(alone->ReadStdout(), "VEXLO_TASKWARDEN_OVERRIDDEN=given\nVEXLO_TASKWARDEN_NEW=a b=c\n");

  // Without AddEnvironment the child has ours.
  EXPECT_NE(WaitedOutput("/usr/bin/env").find("VEXLO_TASKWARDEN_OURS=kept"), std::string::npos);
  unsetenv("VEXLO_TASKWARDEN_OURS");
  unsetenv("VEXLO_TASKWARDEN_OVERRIDDEN");
}

TEST(TaskWardenTest, CommandLineWordsAndParametersArriveWhole) {
  struct TCase {
    const char* Arguments;
    const char* Received;
  } cases[] = {
      {R"('a'\''b' "c d")", "[a'b]\n[c d]\n"},
      {R"(  plain   words  )", "[plain]\n[words]\n"},
      {R"(a\ b '' "x\"y\\z" 'i"j')", "[a b]\n[]\n[x\"y\\z]\n[i\"j]\n"},
      {R"('$HOME' "*")", "[$HOME]\n[*]\n"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(WaitedOutput(std::string(R"(printf '[%s]\n' )") + c.Arguments), c.Received) << c.Arguments;

  Ptr<IQ3XTaskWarden> w = NewWarden();
  w->SetWaitExecution(true);
  w->SetExecutable("printf");
  w->AddParam("[%s]\\n");
  w->AddParam("it's one 'argument'");
  w->AddParam("");
  ASSERT_TRUE(w->Execute());
  EXPECT_EQ(w->ReadStdout(), "[it's one 'argument']\n[]\n");
}

TEST(TaskWardenTest, WithoutTheLibraryNoWardenCanBeMade) {
  struct TRebind {
    ~TRebind() { BindTaskWardenLibrary(TaskWardenLibraryName); }
  } rebind;
  ASSERT_TRUE(TaskWardenBound());
  // A wrapper made before keeps working with the library it was made with.
  Ptr<IQ3XTaskWarden> before = NewWarden();
  EXPECT_FALSE(BindTaskWardenLibrary("libTaskWardenMissing.so"));
  EXPECT_FALSE(TaskWardenBound());
  EXPECT_THROW(NewWarden(), EAbort);
  before->SetWaitExecution(true);
  before->SetCommandLine("true");
  EXPECT_TRUE(before->Execute());
  // A library without the entry points: the failed check leaves them unbound.
  EXPECT_FALSE(BindTaskWardenLibrary("libc.so.6"));
  EXPECT_FALSE(TaskWardenBound());
  EXPECT_TRUE(BindTaskWardenLibrary(TaskWardenLibraryName));
  EXPECT_NE(NewWarden(), nullptr);
}

}  // namespace task_warden_test
}  // namespace q3x
