// The sleep watcher and the system events of the operating-system tools,
// against a mocked login manager (python3-dbusmock) on a private system bus.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Support/Q3XMockedLogind.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::sleep_watcher_test {

class TRecordingSysObserver final : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr& AObservable) override {
    std::lock_guard g(FLock);
    Ptr<IQ3XSystemEventParam> p = Query<IQ3XSystemEventParam>(AObservable);
    FEvents.push_back(p ? p->GetSystemEventType() : stLock);
    FOnMainThread = FOnMainThread && std::this_thread::get_id() == FMainThread;
  }
  std::vector<TQ3XSystemEventType> Events() {
    std::lock_guard g(FLock);
    return FEvents;
  }
  bool OnMainThread() {
    std::lock_guard g(FLock);
    return FOnMainThread;
  }

 private:
  std::mutex FLock;
  std::vector<TQ3XSystemEventType> FEvents;
  const std::thread::id FMainThread = std::this_thread::get_id();
  bool FOnMainThread = true;
};

std::vector<int32_t> GCallbackValues;
std::mutex GCallbackLock;
void RecordCallback(int32_t AValue) {
  std::lock_guard g(GCallbackLock);
  GCallbackValues.push_back(AValue);
}
size_t CallbackCount() {
  std::lock_guard g(GCallbackLock);
  return GCallbackValues.size();
}

using test::TSystemBusAddress;

class SleepWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string failure = FLogind.Start();
    ASSERT_TRUE(failure.empty()) << failure;
  }
  void TearDown() override { SleepWatcherStop(); }
  void EmitPrepareForSleep(bool ASleeping) { ASSERT_TRUE(FLogind.EmitPrepareForSleep(ASleeping)); }

  test::TMockedLogind FLogind;
};

TEST_F(SleepWatcherTest, SuspendThenResumeReachTheCallback) {
  {
    std::lock_guard g(GCallbackLock);
    GCallbackValues.clear();
  }
  ASSERT_EQ(SleepWatcherStart(&RecordCallback), 0);
  EXPECT_EQ(SleepWatcherStart(&RecordCallback), 3) << "a second start while running";
  EmitPrepareForSleep(true);
  EmitPrepareForSleep(false);
  ASSERT_TRUE(WaitPumping([] { return CallbackCount() >= 2; }, 10000));
  SleepWatcherStop();
  SleepWatcherStop();  // a second stop does nothing
  {
    std::lock_guard g(GCallbackLock);
    EXPECT_EQ(GCallbackValues, (std::vector<int32_t>{1, 0}));
  }
  // Stopped: a further signal reaches nobody; a new start works again.
  EmitPrepareForSleep(true);
  ASSERT_EQ(SleepWatcherStart(&RecordCallback), 0);
  EmitPrepareForSleep(false);
  ASSERT_TRUE(WaitPumping([] { return CallbackCount() >= 3; }, 10000));
  std::lock_guard g(GCallbackLock);
  EXPECT_EQ(GCallbackValues, (std::vector<int32_t>{1, 0, 0}));
}

TEST_F(SleepWatcherTest, ObserversHearSuspendThenResumeOnTheMainThread) {
  Ptr<IQ3XOSTools> tools = GetOSTools();
  auto first = Make<TRecordingSysObserver>();
  auto second = Make<TRecordingSysObserver>();
  tools->RegisterSysEvents(Ptr<IQ3XObserver>(first));
  tools->RegisterSysEvents(Ptr<IQ3XObserver>(second));
  EXPECT_EQ(SleepWatcherStart(&RecordCallback), 3) << "the first registration started the watcher";
  EmitPrepareForSleep(true);
  EmitPrepareForSleep(false);
  ASSERT_TRUE(
      WaitPumping([&] { return first->Events().size() >= 2 && second->Events().size() >= 2; }, 10000));
  for (auto* o : {first.get(), second.get()}) {
    EXPECT_EQ(o->Events(), (std::vector<TQ3XSystemEventType>{stSuspend, stResume}));
    EXPECT_TRUE(o->OnMainThread());
  }
  // One observer leaves: the watcher keeps running for the other.
  tools->UnRegisterSysEvents(Ptr<IQ3XObserver>(first));
  EXPECT_EQ(SleepWatcherStart(&RecordCallback), 3);
  EmitPrepareForSleep(true);
  ASSERT_TRUE(WaitPumping([&] { return second->Events().size() >= 3; }, 10000));
  EXPECT_EQ(first->Events().size(), 2u);
  // The last one leaves: the watcher stops.
  tools->UnRegisterSysEvents(Ptr<IQ3XObserver>(second));
  EXPECT_EQ(SleepWatcherStart(&RecordCallback), 0) << "the watcher was stopped";
  SleepWatcherStop();
}

// Counting the observers and starting or stopping the watcher is one step:
// threads that register and unregister at once leave the watcher running
// exactly while observers remain. Removing an observer that was never
// registered does not stop it.
TEST_F(SleepWatcherTest, WatcherRunsExactlyWhileObserversRemain) {
  Ptr<IQ3XOSTools> tools = GetOSTools();
  auto keeper = Make<TRecordingSysObserver>();
  auto stranger = Make<TRecordingSysObserver>();
  tools->RegisterSysEvents(Ptr<IQ3XObserver>(keeper));
  tools->UnRegisterSysEvents(Ptr<IQ3XObserver>(stranger));
  EXPECT_EQ(SleepWatcherStart(&RecordCallback), 3) << "still running for the registered observer";
  tools->UnRegisterSysEvents(Ptr<IQ3XObserver>(keeper));

  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&tools] {
      for (int i = 0; i < 25; ++i) {
        auto o = Make<TRecordingSysObserver>();
        tools->RegisterSysEvents(Ptr<IQ3XObserver>(o));
        tools->UnRegisterSysEvents(Ptr<IQ3XObserver>(o));
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(SleepWatcherStart(&RecordCallback), 0) << "no observer left: the watcher is stopped";
  SleepWatcherStop();
  ProcessMainThreadQueue();
}

// Without a reachable system bus the observers stay registered, the failure
// is logged with its code, and a later start tries again.
TEST(SleepWatcherNoBusTest, NoSystemBusAnswersOneAndIsLogged) {
  TSystemBusAddress address("unix:path=/nonexistent/vexlo-no-bus");
  EXPECT_EQ(SleepWatcherStart(&RecordCallback), 1);
  EXPECT_EQ(SleepWatcherStart(&RecordCallback), 1) << "no callback stays set after a failure";
  test::TLogCapture log;
  Ptr<IQ3XOSTools> tools = GetOSTools();
  auto observer = Make<TRecordingSysObserver>();
  tools->RegisterSysEvents(Ptr<IQ3XObserver>(observer));
  bool warned = false;
  for (const auto& line : log->Lines())
    warned = warned || (line.Level == lvWarning && line.Text == "SleepWatcherStart failed with code 1");
  EXPECT_TRUE(warned);
  tools->UnRegisterSysEvents(Ptr<IQ3XObserver>(observer));
  SleepWatcherStop();  // without a successful start: nothing
}

}  // namespace q3x::sleep_watcher_test
