/*
 * Drives the manager that queues calls from several threads and delivers them on the main thread.
 * SendAsyncCall only queues; receivers run when the test pumps the main loop with
 * RunMainContextUntilIdle, or inside Stop, which empties the queue itself. A recording receiver
 * notes number, thread and pass of the calls it gets, so that order and batching can be compared
 * afterwards. A stopped manager drops new calls, and the tests cover both a restart and a stop
 * that leaves it unusable.
 */
#include "Packages/Utils/Q3XAsyncCallManager.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XAsyncCallManagerImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::async_call_manager_test {

// Records what it receives (first value as the call's number), on which
// thread and in which delivering pass of its manager.
class TRecordingReceiver : public TInterfacedObject, public IQ3XAsyncCallReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncCallReceiver)
  explicit TRecordingReceiver(TQ3XAsyncCallInMainThreadManager* manager = nullptr) : FManager(manager) {}
  void ReceiveAsyncCall(const TVariantArray& Values) override {
    // Held until Action returns. The mutex is not recursive, so an Action must not cause a nested
    // delivery to this same receiver.
    std::lock_guard g(Lock);
    Numbers.push_back(Values.empty() ? -1 : Values[0].ToInteger());
    OnMain.push_back(IsMainThread());
    if (FManager) Passes.push_back(FManager->DeliveringPasses());
    // Runs after the recording, so a call whose Action raises still appears in Numbers.
    if (Action) Action(Values);
  }
  std::mutex Lock;
  std::vector<int> Numbers;
  std::vector<bool> OnMain;
  std::vector<uint64_t> Passes;
  std::function<void(const TVariantArray&)> Action;

 private:
  // A raw pointer that keeps nothing alive: the manager must outlive the deliveries. Null turns
  // the recording of passes off.
  TQ3XAsyncCallInMainThreadManager* FManager;
};

Ptr<TQ3XAsyncCallInMainThreadManager> StartedManager() {
  auto m = Make<TQ3XAsyncCallInMainThreadManager>();
  m->Start();
  return m;
}

TEST(AsyncCallManagerTest, DeliversOnTheMainThreadInAcceptanceOrderTenPerPass) {
  auto manager = StartedManager();
  auto receiver = Make<TRecordingReceiver>(manager.get());
  // 25 calls from three threads, numbered in the order the manager accepted
  // them (the number is taken under the same lock as the send).
  std::mutex sendLock;
  int next = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {
      for (;;) {
        std::lock_guard g(sendLock);
        // Checked under the lock, so the numbers 0 to 24 go out once each, whichever thread takes
        // them.
        if (next == 25) return;
        manager->SendAsyncCall(receiver, {next++, "payload"});
      }
    });
  // The senders finish before the main loop is pumped. The 25 calls are then queued together,
  // which makes the split into passes predictable.
  for (auto& t : threads) t.join();
  EXPECT_TRUE(receiver->Numbers.empty()) << "nothing runs before the main loop does";

  RunMainContextUntilIdle();
  std::vector<int> expected(25);
  for (int i = 0; i < 25; ++i) expected[i] = i;
  EXPECT_EQ(receiver->Numbers, expected);
  for (bool onMain : receiver->OnMain) EXPECT_TRUE(onMain);
  std::vector<uint64_t> passes(25);
  // The pass counter already reads 1 during the first pass: calls 0 to 9 belong to pass 1, 10 to
  // 19 to pass 2 and 20 to 24 to pass 3.
  for (int i = 0; i < 25; ++i) passes[i] = i < 10 ? 1 : i < 20 ? 2 : 3;
  EXPECT_EQ(receiver->Passes, passes) << "passes of 10, 10 and 5";
}

TEST(AsyncCallManagerTest, NeverDeliversInsideTheSendingCall) {
  auto manager = StartedManager();
  auto receiver = Make<TRecordingReceiver>();
  manager->SendAsyncCall(receiver, {1});
  EXPECT_TRUE(receiver->Numbers.empty()) << "sent on the main thread, still queued";
  // A receiver that sends a further call gets it in a later delivery.
  receiver->Action = [&](const TVariantArray& v) {
    if (v[0].ToInteger() == 1) {
      manager->SendAsyncCall(receiver, {2});
      // Still one entry, so the nested send only queued its call. A direct delivery would also
      // need the receiver's lock, which the running delivery holds.
      EXPECT_EQ(receiver->Numbers.size(), 1u);
    }
  };
  RunMainContextUntilIdle();
  EXPECT_EQ(receiver->Numbers, (std::vector<int>{1, 2}));
}

TEST(AsyncCallManagerTest, ARaisingReceiverDoesNotStopTheCallsAfterIt) {
  test::TLogCapture log;
  auto manager = StartedManager();
  auto receiver = Make<TRecordingReceiver>();
  receiver->Action = [](const TVariantArray& v) {
    if (v[0].ToInteger() == 2) throw EQ3XException("receiver failed");
  };
  for (int i = 1; i <= 4; ++i) manager->SendAsyncCall(receiver, {i});
  RunMainContextUntilIdle();
  // Call 2 is listed because the receiver records before it raises; 3 and 4 show that the error
  // ended just its own call.
  EXPECT_EQ(receiver->Numbers, (std::vector<int>{1, 2, 3, 4}));
}

TEST(AsyncCallManagerTest, StopDeliversWhatIsQueuedAndDropsWhatComesAfter) {
  auto manager = StartedManager();
  auto receiver = Make<TRecordingReceiver>();
  for (int i = 1; i <= 3; ++i) manager->SendAsyncCall(receiver, {i});
  // The three queued calls are delivered before Stop returns, without any pumping of the main
  // loop.
  manager->Stop();
  EXPECT_EQ(receiver->Numbers, (std::vector<int>{1, 2, 3}));
  // Dropped, not held back for later: after the restart 5 arrives, but 4 does not.
  manager->SendAsyncCall(receiver, {4});
  RunMainContextUntilIdle();
  EXPECT_EQ(receiver->Numbers.size(), 3u);
  manager->Start();
  manager->SendAsyncCall(receiver, {5});
  RunMainContextUntilIdle();
  EXPECT_EQ(receiver->Numbers, (std::vector<int>{1, 2, 3, 5}));
}

// Stop delivers every queued call although receivers raise; each error is
// logged as the main-thread queue logs it (the silent abort is dropped) and
// the manager can be started again.
TEST(AsyncCallManagerTest, StopGoesOnPastARaisingReceiver) {
  test::TLogCapture log;
  auto manager = StartedManager();
  auto receiver = Make<TRecordingReceiver>();
  receiver->Action = [](const TVariantArray& v) {
    if (v[0].ToInteger() == 2) throw EQ3XException("receiver failed");
    if (v[0].ToInteger() == 3) throw EAbort();
  };
  for (int i = 1; i <= 4; ++i) manager->SendAsyncCall(receiver, {i});
  EXPECT_NO_THROW(manager->Stop());
  EXPECT_EQ(receiver->Numbers, (std::vector<int>{1, 2, 3, 4}));
  auto lines = log->Lines();
  // Two receivers' errors give one line: the exception of call 2 is logged, while the EAbort of
  // call 3 leaves no trace.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Level, lvError);
  EXPECT_NE(lines[0].Text.find("receiver failed"), std::string::npos);
  EXPECT_NO_THROW(manager->Start()) << "no longer stopping";
  manager->SendAsyncCall(receiver, {5});
  RunMainContextUntilIdle();
  EXPECT_EQ(receiver->Numbers.back(), 5);
}

TEST(AsyncCallManagerTest, StopFromInsideADeliveredCallLeavesTheManagerStopped) {
  test::TLogCapture log;
  auto manager = StartedManager();
  auto receiver = Make<TRecordingReceiver>();
  std::string raised;
  receiver->Action = [&](const TVariantArray&) {
    try {
      // Called while a delivery is still running, Stop raises, yet the manager stays in its
      // stopping state: call 2 is dropped later and Start fails its check. The exception is caught
      // here so that its text can be compared after the pump.
      manager->Stop();
    } catch (const EQ3XException& e) {
      raised = e.Message();
    }
  };
  manager->SendAsyncCall(receiver, {1});
  RunMainContextUntilIdle();
  EXPECT_EQ(raised, "Async call -> stop");
  // Without its action the receiver would merely record a call 2 that got through, instead of
  // calling Stop again.
  receiver->Action = nullptr;
  manager->SendAsyncCall(receiver, {2});
  RunMainContextUntilIdle();
  EXPECT_EQ(receiver->Numbers, (std::vector<int>{1})) << "stopped: later calls are dropped";
  EXPECT_THROW(manager->Start(), EAbort) << "still stopping: Start fails its check";
}

class TCollectingHandler : public TInterfacedObject, public IQ3XPendingCallHandler {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPendingCallHandler)
  void HandlePendingCall(const Ptr<IQ3XASyncCallItem>& AItem) override { Items.push_back(AItem); }
  std::vector<Ptr<IQ3XASyncCallItem>> Items;
};

TEST(AsyncCallManagerTest, PendingCallsCanBeListedNewestFirstAndRemoved) {
  auto manager = StartedManager();
  auto receiver = Make<TRecordingReceiver>();
  for (int i = 1; i <= 3; ++i) manager->SendAsyncCall(receiver, {i});
  auto handler = Make<TCollectingHandler>();
  // Listing does not take the calls off the queue: 1 and 3 are still delivered by the pump below.
  manager->ParsePendingCalls(handler);
  ASSERT_EQ(handler->Items.size(), 3u);
  EXPECT_EQ(handler->Items[0]->Params()[0].ToInteger(), 3);
  EXPECT_EQ(handler->Items[2]->Params()[0].ToInteger(), 1);
  manager->RemovePendingCall(handler->Items[1]);  // the call numbered 2
  RunMainContextUntilIdle();
  EXPECT_EQ(receiver->Numbers, (std::vector<int>{1, 3}));
}

TEST(AsyncCallManagerTest, TheManagersRunOnlyOnTheMainThreadAndVanishAtTheEnd) {
  test::TLogCapture log;
  Ptr<IQ3XAsyncCallManager> offMain;
  // The expectation sits inside the thread's function because an exception that leaves it would
  // end the process.
  std::thread([&] { EXPECT_THROW(Make<TQ3XAsyncCallInMainThreadManager>(), EAbort); }).join();
  EXPECT_EQ(log->Lines().at(0).Text.rfind("[ASSERT] mt ", 0), 0u);

  EXPECT_TRUE(GetAsyncCallSender());
  EXPECT_TRUE(GetMainAsyncCallSender());
  // From here until InitializeAsyncCallManagers both getters raise; they neither return null nor
  // create a new manager.
  FinalizeAsyncCallManagers();
  EXPECT_THROW(GetAsyncCallSender(), EAbort);
  EXPECT_THROW(GetMainAsyncCallSender(), EAbort);
  InitializeAsyncCallManagers();  // as the rest of the tests expect
  EXPECT_TRUE(GetAsyncCallSender());
}

}  // namespace q3x::async_call_manager_test
