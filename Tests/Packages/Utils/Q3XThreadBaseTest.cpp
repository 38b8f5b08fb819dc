#include "Packages/Utils/Q3XThreadBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XThreadNames.h"

namespace q3x {
namespace {

using namespace std::chrono_literals;

bool Eventually(const std::function<bool()>& APred) { return WaitPumping(APred, 10000); }

class TCountingThread : public TQ3XThreadBase {
 public:
  explicit TCountingThread(bool ACreateSuspended) : TQ3XThreadBase(ACreateSuspended) {}
  std::atomic<int> Runs{0};

 protected:
  void Run() override {
    ++Runs;
    std::this_thread::sleep_for(1ms);
  }
};

TEST(IdThreadTest, CreatedSuspendedDoesNothingUntilStart) {
  auto t = NewThread<TCountingThread>(true);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(t->Runs.load(), 0);
  EXPECT_TRUE(t->Stopped());
  t->Start();
  EXPECT_TRUE(Eventually([&] { return t->Runs.load() > 0; }));
  EXPECT_FALSE(t->Stopped());
}

TEST(IdThreadTest, StopInTerminateModeEndsTheThread) {
  auto t = NewThread<TCountingThread>(false);
  ASSERT_TRUE(Eventually([&] { return t->Runs.load() > 0; }));
  t->Stop();
  t->WaitFor();
  EXPECT_TRUE(t->Terminated());
  EXPECT_TRUE(t->Stopped());
  const int runs = t->Runs.load();
  t->Start();  // terminated for good: Start does not bring it back
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(t->Runs.load(), runs);
}

TEST(IdThreadTest, SuspendModeParksTheLoopAndStartResumesIt) {
  auto t = NewThread<TCountingThread>(false);
  std::atomic<int> stoppedCalls{0};
  t->SetOnStopped([&](TIdThread*) { ++stoppedCalls; });
  t->SetStopMode(smSuspend);
  ASSERT_TRUE(Eventually([&] { return t->Runs.load() > 0; }));

  t->Stop();
  ASSERT_TRUE(Eventually([&] { return stoppedCalls.load() > 0; })) << "the loop reached its stop";
  const int parkedAt = t->Runs.load();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(t->Runs.load(), parkedAt) << "parked";
  EXPECT_FALSE(t->Terminated());

  t->Start();
  EXPECT_TRUE(Eventually([&] { return t->Runs.load() > parkedAt; }));

  // A Start that comes while the loop is on its way to park is not lost.
  for (int i = 0; i < 300; ++i) {
    t->Stop();
    t->Start();
  }
  const int later = t->Runs.load();
  EXPECT_TRUE(Eventually([&] { return t->Runs.load() > later + 5; }));
}

class TFailingThread : public TQ3XThreadBase {
 public:
  explicit TFailingThread(bool AHandle) : TQ3XThreadBase(true), FHandle(AHandle) {}
  std::atomic<int> Runs{0};

 protected:
  void Run() override {
    if (++Runs <= 3) throw EConvertError("run failed");
    std::this_thread::sleep_for(1ms);
  }
  bool HandleRunException(const std::exception&) override { return FHandle; }

 private:
  bool FHandle;
};

TEST(IdThreadTest, RunThatRaisesEndsTheThreadAndReportsOnce) {
  auto t = NewThread<TFailingThread>(false);
  std::atomic<int> reports{0};
  std::string reported;
  t->SetOnException([&](TIdThread*, const std::exception& e) {
    ++reports;
    reported = e.what();
  });
  t->Start();
  t->WaitFor();
  EXPECT_EQ(t->Runs.load(), 1);
  EXPECT_EQ(reports.load(), 1);
  EXPECT_EQ(reported, "run failed");
  EXPECT_EQ(t->TerminatingException(), "run failed");
  EXPECT_EQ(t->TerminatingExceptionClass(), "EConvertError");
  EXPECT_TRUE(t->Terminated());
}

TEST(IdThreadTest, HandledRunExceptionKeepsTheLoopGoing) {
  auto t = NewThread<TFailingThread>(true);
  t->Start();
  EXPECT_TRUE(Eventually([&] { return t->Runs.load() > 10; }));
  EXPECT_FALSE(t->Terminated());
  EXPECT_EQ(t->TerminatingException(), "");
}

class TTracingThread : public TIdThread {
 public:
  TTracingThread() : TIdThread(true, false, "Q3XTraceThread") {}
  std::mutex Lock;
  std::vector<std::string> Trace;

 protected:
  void Add(const char* s) {
    std::lock_guard g(Lock);
    Trace.push_back(s);
  }
  void BeforeExecute() override { Add("BeforeExecute"); }
  void BeforeRun() override { Add("BeforeRun"); }
  void Run() override {
    Add("Run");
    Stop();
  }
  void AfterRun() override { Add("AfterRun"); }
  void Cleanup() override {
    Add("Cleanup");
    TIdThread::Cleanup();
  }
  void AfterExecute() override { Add("AfterExecute"); }
};

TEST(IdThreadTest, OnePassRunsItsStepsInOrder) {
  auto t = NewThread<TTracingThread>();
  t->Start();
  t->WaitFor();
  std::lock_guard g(t->Lock);
  EXPECT_EQ(t->Trace, (std::vector<std::string>{"BeforeExecute", "BeforeRun", "Run", "AfterRun", "Cleanup",
                                                "AfterExecute"}));
}

class TNamedThread : public TIdThread {
 public:
  TNamedThread(std::string AName, std::atomic<bool>* AFreed)
      : TIdThread(false, true, std::move(AName)), FFreed(AFreed) {}
  ~TNamedThread() override {
    if (FFreed) FFreed->store(true);
  }

 protected:
  void Run() override { std::this_thread::sleep_for(1ms); }

 private:
  std::atomic<bool>* FFreed;
};

TEST(IdThreadTest, ThreadNameIsGivenToTheSystem) {
  auto named = NewThread<TNamedThread>("Q3XNamedWorker", nullptr);
  auto unnamed = NewThread<TNamedThread>("", nullptr);
  auto has = [](const std::string& name) {
    auto names = test::ThreadNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(Eventually([&] { return has("Q3XNamedWorker"); }));
  EXPECT_TRUE(Eventually([&] { return has("IdThread (unkno"); })) << "the default name, cut to 15 bytes";
  EXPECT_EQ(unnamed->Name(), "IdThread (unknown)");
}

class TFlagObject : public TObject {
 public:
  explicit TFlagObject(std::atomic<bool>* AFreed) : FFreed(AFreed) {}
  ~TFlagObject() override { FFreed->store(true); }

 private:
  std::atomic<bool>* FFreed;
};

TEST(IdThreadTest, FreeingTheThreadFreesTheDataItOwns) {
  std::atomic<bool> freed{false};
  auto t = NewThread<TCountingThread>(true);
  t->SetData(new TFlagObject(&freed));
  t.reset();
  EXPECT_TRUE(freed.load());
}

TEST(IdThreadTest, TerminateAndWaitForEndsTheThread) {
  auto running = NewThread<TCountingThread>(false);
  auto suspended = NewThread<TCountingThread>(true);
  running->TerminateAndWaitFor();
  suspended->TerminateAndWaitFor();
  EXPECT_TRUE(running->Terminated());
  EXPECT_EQ(suspended->Runs.load(), 0);
}

TEST(IdThreadTest, TerminateAndWaitForRefusesASelfFreeingThread) {
  std::atomic<bool> freed{false};
  auto owner = NewThread<TNamedThread>("Q3XSelfFreeing", &freed);
  owner->SetFreeOnTerminate(true);
  TNamedThread* t = owner.release();
  try {
    t->TerminateAndWaitFor();
    ADD_FAILURE() << "no exception";
  } catch (const EIdThreadTerminateAndWaitFor& e) {
    EXPECT_EQ(e.Message(), "RSThreadTerminateAndWaitFor");
  }
  EXPECT_FALSE(t->Terminated()) << "left untouched";
  t->Terminate();
  EXPECT_TRUE(Eventually([&] { return freed.load(); })) << "it frees itself";
}

class TSyncThread : public TQ3XThreadBase {
 public:
  TSyncThread() : TQ3XThreadBase(false) {}
  std::atomic<int> OnMain{0};
  std::atomic<int> OffMain{0};

 protected:
  void Run() override {
    Synchronize([this] { (IsMainThread() ? OnMain : OffMain)++; });
  }
};

TEST(IdThreadTest, SynchronizeRunsOnTheMainThreadAndFreeingDoesNotDeadlock) {
  auto t = NewThread<TSyncThread>();
  EXPECT_TRUE(Eventually([&] { return t->OnMain.load() >= 3; }));
  // The thread is blocked in Synchronize again; freeing it from the main
  // thread pumps the queue while it waits.
  t.reset();
  while (ProcessMainThreadQueue() > 0) {
  }
}

class TPassThread : public TQ3XThreadWithEvent {
 public:
  TPassThread() : TQ3XThreadWithEvent(true) {}
  std::atomic<int> Passes{0};

 protected:
  void Run() override {
    TQ3XThreadWithEvent::Run();
    if (!Terminated()) ++Passes;
  }
};

TEST(ThreadWithEventTest, OnePassPerSetEventAndFreeingWakesIt) {
  auto t = NewThread<TPassThread>();
  for (int i = 0; i < 3; ++i) t->Event()->SetEvent();
  t->Start();
  ASSERT_TRUE(Eventually([&] { return t->Passes.load() == 3; }));
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(t->Passes.load(), 3) << "waiting for the next SetEvent";
  t->Event()->SetEvent();
  ASSERT_TRUE(Eventually([&] { return t->Passes.load() == 4; }));
  // Waiting on its event: freeing it wakes it and returns once it ended.
  t.reset();
}

}  // namespace
}  // namespace q3x
