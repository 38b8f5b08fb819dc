/*
 * Runs real child processes such as sh, cat and sleep through the external app controller and
 * checks the lines, states and exit texts it reports. A callback records the reports under a lock,
 * and the tests run the main loop until the expected ones have come. Start takes the callback;
 * Stop, FinalizeIntf, a second Start or the release of the controller ends a running child, and
 * its end is reported once.
 */
#include "Packages/PlatformTools/impl/Q3XExternalAppControllerImpl.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "Packages/PlatformTools/impl/Q3XExternalAppControllerFactoryImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::external_app_test {

// Records what a controller reports; the end may come from its reader task.
class TRecordingCallback final : public TInterfacedObject, public IQ3XExternalAppControllerCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XExternalAppControllerCallback)
  void StateChanged(TQ3XExternalAppControllerState AState, const RawByteString& AMessage) override {
    std::lock_guard g(FLock);
    FStates.push_back({AState, AMessage.str()});
  }
  void OutputLineRead(const RawByteString& ALine) override {
    std::lock_guard g(FLock);
    FOut.push_back(ALine.str());
  }
  void ErrorLineRead(const RawByteString& ALine) override {
    std::lock_guard g(FLock);
    FErr.push_back(ALine.str());
  }
  // Returns a copy taken under the lock, so a test can examine it while further reports come in;
  // the same holds for Out and Err.
  std::vector<std::pair<TQ3XExternalAppControllerState, std::string>> States() {
    std::lock_guard g(FLock);
    return FStates;
  }
  std::vector<std::string> Out() {
    std::lock_guard g(FLock);
    return FOut;
  }
  std::vector<std::string> Err() {
    std::lock_guard g(FLock);
    return FErr;
  }
  // Counts all ends since the callback was made, not only new ones, so waiting for a second child
  // needs ACount 2. Gives up after 30 seconds. FLock is not held here, because States takes it and
  // a std::mutex cannot be locked twice by one thread.
  bool WaitEnded(size_t ACount = 1) {
    return WaitPumping(
        [&] {
          size_t n = 0;
          for (auto& s : States()) n += s.first == tsTerminated;
          return n >= ACount;
        },
        30000);
  }

 private:
  std::mutex FLock;
  std::vector<std::pair<TQ3XExternalAppControllerState, std::string>> FStates;
  std::vector<std::string> FOut;
  std::vector<std::string> FErr;
};

Ptr<IQ3XExternalAppController> NewController(const std::string& AProgram, const std::string& AParams,
                                             const std::string& AWorkingDir = {},
                                             const std::string& AEnv = {}) {
  return NewExternalAppController(RawByteString(AWorkingDir), RawByteString(AProgram), RawByteString(AParams),
                                  false, RawByteString(AEnv));
}

// Runs the main loop for about AMs milliseconds.
void PumpFor(int AMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMs);
  // The limit lies five seconds beyond the wanted time, so the condition ends the wait and not the
  // limit.
  WaitPumping([&] { return std::chrono::steady_clock::now() >= end; }, AMs + 5000);
}

TEST(ExternalAppControllerTest, LinesOfBothStreamsAndTheRealExitStatusAreReported) {
  auto cb = Make<TRecordingCallback>();
  // The blanks around the program are trimmed off, and the quoted script reaches the shell as one
  // argument.
  Ptr<IQ3XExternalAppController> c =
      NewController("  /bin/sh\t", R"(-c 'printf "one\r\ntwo\n"; echo oops >&2; exit 3')");
  EXPECT_EQ(c->ApplicationName().str(), "/bin/sh");
  ASSERT_TRUE(c->Start(cb));
  EXPECT_GT(c->GetPID(), 0);
  ASSERT_TRUE(cb->WaitEnded());
  // The line end is removed with its carriage return: "one\r\n" is reported as "one".
  EXPECT_EQ(cb->Out(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(cb->Err(), (std::vector<std::string>{"oops"}));
  ASSERT_EQ(cb->States().size(), 1u);
  EXPECT_EQ(cb->States()[0].second, "result of /bin/sh: 3 (message: ) - (exception: )");
  EXPECT_FALSE(c->IsRunning());
  EXPECT_FALSE(c->WaitForTerminate(100)) << "a child that has ended answers false";
  EXPECT_FALSE(c->Stop());
}

TEST(ExternalAppControllerTest, OutputSplitAcrossTwoReadsGivesOneLineOnce) {
  auto cb = Make<TRecordingCallback>();
  // The shell writes "par", sleeps 0.3 s and then writes "tial" with the line end. The first part
  // has to be held back until its line is complete.
  Ptr<IQ3XExternalAppController> c =
      NewController("/bin/sh", R"(-c 'printf par; sleep 0.3; printf "tial\n"')");
  ASSERT_TRUE(c->Start(cb));
  ASSERT_TRUE(cb->WaitEnded());
  EXPECT_EQ(cb->Out(), (std::vector<std::string>{"partial"}));
}

TEST(ExternalAppControllerTest, TheWorkingDirectoryTheArgumentsAndTheEnvironmentShapeTheCommand) {
  // An empty folder leaves the command as it is, and so does an absolute program path. Otherwise
  // the two are joined with exactly one slash, whether or not the folder ends in one.
  EXPECT_EQ(TQ3XExternalAppController::CombineWorkingDir("", "cmd a"), "cmd a");
  EXPECT_EQ(TQ3XExternalAppController::CombineWorkingDir("/bin", "/usr/bin/x"), "/usr/bin/x");
  EXPECT_EQ(TQ3XExternalAppController::CombineWorkingDir("/bin/", "echo"), "/bin/echo");
  EXPECT_EQ(TQ3XExternalAppController::CombineWorkingDir("/bin", "echo"), "/bin/echo");

  auto cb = Make<TRecordingCallback>();
  Ptr<IQ3XExternalAppController> c = NewController("echo", "", "/bin");
  ASSERT_TRUE(c->Start(cb));
  ASSERT_TRUE(cb->WaitEnded());
  // Without arguments echo prints a bare line end, and an empty line is not reported.
  EXPECT_EQ(cb->Out(), (std::vector<std::string>{}));
  // The text names the program as it was given, without the working directory put before it.
  EXPECT_EQ(cb->States().back().second, "result of echo: 0 (message: ) - (exception: )");

  auto envCb = Make<TRecordingCallback>();
  Ptr<IQ3XExternalAppController> env =
      NewController("/bin/sh", "-c 'echo $VEXLO_TEST_A-$HOME'", "", "VEXLO_TEST_A=42");
  ASSERT_TRUE(env->Start(envCb));
  ASSERT_TRUE(envCb->WaitEnded());
  EXPECT_EQ(envCb->Out(), (std::vector<std::string>{"42-" + std::string(getenv("HOME"))}))
      << "the given lines come on top of the program's environment";
}

TEST(ExternalAppControllerTest, StartWhileAChildRunsReportsItsEndToTheNewCallbackFirst) {
  auto first = Make<TRecordingCallback>();
  auto second = Make<TRecordingCallback>();
  Ptr<IQ3XExternalAppController> c = NewController("sleep", "100");
  ASSERT_TRUE(c->Start(first));
  const int32_t pid = c->GetPID();
  ASSERT_TRUE(c->Start(second));
  ASSERT_EQ(second->States().size(), 1u) << "reported before Start returns";
  // The first child was ended by SIGTERM, signal 15, and its status is given the way a shell does
  // it: 128 + 15 = 143.
  EXPECT_EQ(second->States()[0].second, "result of sleep: 143 (message: ) - (exception: )");
  EXPECT_TRUE(first->States().empty());
  // Signal 0 sends nothing and only asks whether the process exists. One that had ended but not
  // been reaped would still be found.
  EXPECT_EQ(kill(pid, 0), -1) << "the first child has ended";
  EXPECT_NE(c->GetPID(), pid);
  EXPECT_TRUE(c->Stop());
  // One report for each child; the second is already there when Stop returns.
  EXPECT_EQ(second->States().size(), 2u);
  EXPECT_FALSE(c->IsRunning());
  EXPECT_EQ(c->GetPID(), 0);
  EXPECT_TRUE(c->WaitForTerminate(0)) << "no child any more";
  // Gives a late reader task the time to make a wrong third report.
  PumpFor(200);
  EXPECT_EQ(second->States().size(), 2u) << "a stopped child's reader reports nothing";
}

TEST(ExternalAppControllerTest, CommandsReachTheChildUntilItHasEnded) {
  auto cb = Make<TRecordingCallback>();
  Ptr<IQ3XExternalAppController> c = NewController("cat", "");
  ASSERT_TRUE(c->Start(cb));
  // The text is written as it stands, with no line end added: "wor" waits in the child's output
  // until "ld" and the line end follow.
  c->SendCommand(RawByteString("hello\nwor"));
  c->SendCommand(RawByteString("ld\n"));
  // cat does not end by itself, so the wait is for its lines and not for its end.
  ASSERT_TRUE(WaitPumping([&] { return cb->Out().size() == 2; }, 30000));
  EXPECT_EQ(cb->Out(), (std::vector<std::string>{"hello", "world"}));
  EXPECT_FALSE(c->WaitForTerminate(50)) << "still running";
  EXPECT_TRUE(c->Stop());
  c->SendCommand(RawByteString("late\n"));
  ASSERT_EQ(cb->States().size(), 2u);
  // The first state is the end reported by Stop. The callback outlives the child, so the failed
  // write still reaches it.
  EXPECT_EQ(cb->States()[1], std::make_pair(tsWriteFailed, std::string("write stdin failed")));
}

TEST(ExternalAppControllerTest, AFailedStartCountsAsRunningUntilStop) {
  auto cb = Make<TRecordingCallback>();
  Ptr<IQ3XExternalAppController> c = NewController("/nonexistent/program", "-x");
  EXPECT_FALSE(c->Start(cb));
  ASSERT_EQ(cb->States().size(), 1u);
  EXPECT_EQ(cb->States()[0],
            std::make_pair(tsCreateProcessFailed, std::string("start create process failed")));
  EXPECT_TRUE(c->IsRunning());
  EXPECT_FALSE(c->PostMessage(0, RawByteString(), 0, 0));
  // False because there was no child to end, yet the call clears the running state that the failed
  // start had left.
  EXPECT_FALSE(c->Stop());
  EXPECT_FALSE(c->IsRunning());
}

TEST(ExternalAppControllerTest, AControllerReleasedWhileItsChildRunsEndsItAndIsNeverTouchedAgain) {
  auto cb = Make<TRecordingCallback>();
  Ptr<IQ3XExternalAppController> c =
      NewController("/bin/sh", "-c 'while true; do echo tick; sleep 0.02; done'");
  ASSERT_TRUE(c->Start(cb));
  const int32_t pid = c->GetPID();
  // Two lines prove that the reader task is at work when the controller is released.
  ASSERT_TRUE(WaitPumping([&] { return cb->Out().size() >= 2; }, 30000));
  c = nullptr;  // the reader task is waiting between two reads now or soon
  // Checked without any wait: the release itself has to end the child and reap it.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH) << "ended and reaped";
  ASSERT_EQ(cb->States().size(), 1u);
  EXPECT_EQ(cb->States()[0].first, tsTerminated);
  const size_t lines = cb->Out().size();
  // The script prints about every 20 ms, so a child or reader still at work would add several
  // lines in this time.
  PumpFor(300);
  EXPECT_EQ(cb->Out().size(), lines);
  EXPECT_EQ(cb->States().size(), 1u);
}

TEST(ExternalAppControllerTest, FinalizeStopsTheChildAndDropsTheCallback) {
  auto cb = Make<TRecordingCallback>();
  Ptr<IQ3XExternalAppController> c = NewController("sleep", "100");
  ASSERT_TRUE(c->Start(cb));
  FinalizeIntf(c);
  EXPECT_FALSE(c->IsRunning());
  EXPECT_EQ(cb->States().size(), 1u);
  // With a callback still in place this would report tsWriteFailed, as it does after a plain Stop.
  c->SendCommand(RawByteString("x"));
  EXPECT_EQ(cb->States().size(), 1u) << "no callback any more";
}

}  // namespace q3x::external_app_test
