// The priority send queue and the sending thread, with a writer of its own
// in place of the tunnel: the order of the priorities, the fragments, the
// pacing windows on the simulated clock, and the wait while the tunnel
// replaces its sending connection.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Packages/Network/HTTP1/Q3XNetworkSenderThread.h"
#include "Packages/Utils/Q3XClock.h"
#include "Support/Q3XSimulatedClock.h"

namespace q3x {
namespace {

// A sending thread that writes into a list: "<priority>:<size>" per item,
// "pending" for each completion of an interrupted message.
class TRecordingSender final : public TQ3XNetworkSenderThread {
 public:
  std::vector<std::string> Written() {
    std::lock_guard g(FLock);
    return FWritten;
  }
  // Waits (real time, bounded) until ACount entries were written.
  bool WaitWritten(size_t ACount) {
    std::unique_lock g(FLock);
    return FChanged.wait_for(g, std::chrono::seconds(20), [&] { return FWritten.size() >= ACount; });
  }
  // Waits (real time, bounded) until the thread looked at the wait flag ACount times.
  bool WaitFlagChecks(int ACount) {
    std::unique_lock g(FLock);
    return FChanged.wait_for(g, std::chrono::seconds(20), [&] { return FFlagChecks >= ACount; });
  }
  // Waits until ACount entries were written and the thread came back to its
  // readiness check after the last one: by then it took that item off its queue.
  bool WaitDoneWith(size_t ACount) {
    std::unique_lock g(FLock);
    return FChanged.wait_for(g, std::chrono::seconds(20),
                             [&] { return FWritten.size() >= ACount && FChecks > FChecksAtLastWrite; });
  }
  bool GetWaitForANewConnection() override {
    const bool value = TQ3XNetworkSenderThread::GetWaitForANewConnection();
    std::lock_guard g(FLock);
    ++FChecks;
    if (value) ++FFlagChecks;
    FChanged.notify_all();
    return value;
  }
  // The next readiness check finds an interrupted message to complete.
  std::atomic<bool> Interrupted{false};

 protected:
  bool SendMsg(TQ3XSendItem* AItem) override {
    Note(std::to_string(AItem->Priority) + ":" + std::to_string(AItem->Data.size()));
    return true;
  }
  void SendOther(TQ3XSendItem*) override { Note("other"); }
  bool SendPendingData() override {
    if (!Interrupted.exchange(false)) return false;
    Note("pending");
    return true;
  }

 private:
  void Note(std::string AEntry) {
    std::lock_guard g(FLock);
    FWritten.push_back(std::move(AEntry));
    FChecksAtLastWrite = FChecks;
    FChanged.notify_all();
  }
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<std::string> FWritten;
  int FFlagChecks = 0;
  int FChecks = 0;
  int FChecksAtLastWrite = 0;
};

TBytes Message(size_t ASize, uint8_t AFirst = 'f') {
  TBytes data(ASize, 0x33);
  data[0] = AFirst;
  return data;
}

void ReportUpload(TQ3XNetworkSenderThread& AThread, uint32_t AMax) {
  AThread.QoSFace()->HandleQoSResults(TQ3XNetworkFlowAnalysis::Create(AMax, nsOptimal), {}, 0, 0);
}

TEST(NetworkSenderThread, QueueOrderFragmentsAndStatus) {
  TQ3XThreadPriorityQueue queue;
  EXPECT_EQ(queue.Status(), "NbMsgInQueue SH H N: 0 0 0 ");
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(queue.Pop(), nullptr);

  // Pushed 0, 1, 2 before the thread runs: written 2, 1, 0. A message of
  // 1300 bytes goes as the splitter's three fragments of one priority.
  auto thread = NewThread<TRecordingSender>();
  thread->Send(Message(100), cSendKindMessage, cSendPriorityNormal);
  thread->Send(Message(200), cSendKindMessage, cSendPriorityHigh);
  thread->Send(Message(300), cSendKindMessage, cSendPrioritySuperHigh);
  thread->Send(Message(1300), cSendKindMessage, cSendPriorityHigh);
  EXPECT_EQ(thread->Queue().Status(), "NbMsgInQueue SH H N: 1 4 1 ");
  EXPECT_FALSE(thread->IsSendQueueEmpty());
  thread->Start();
  ASSERT_TRUE(thread->WaitDoneWith(6));
  EXPECT_EQ(thread->Written(),
            (std::vector<std::string>{"2:300", "1:200", "1:513", "1:513", "1:277", "0:100"}));
  EXPECT_TRUE(thread->IsSendQueueEmpty());
}

TEST(NetworkSenderThread, PacingWindowsOnTheClock) {
  test::TSimulatedTime time;
  struct {
    uint32_t Max;        // 0: no QoS result
    size_t FirstWindow;  // normal fragments of 510 bytes written at once
  } cases[] = {
      {0, 8},       // no limit before QoS reports
      {125000, 5},  // 2500 per window: 2040 < 2500, so the fifth goes (2550)
      {25, 0},      // round-half-even(0.5) = 0: every normal fragment waits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Max);
    auto thread = NewThread<TRecordingSender>();
    if (c.Max) ReportUpload(*thread, c.Max);
    for (int i = 0; i < 8; ++i) thread->Send(Message(510), cSendKindMessage, cSendPriorityNormal);
    thread->Start();
    // A high fragment is written even in a full window.
    thread->Send(Message(400, 'T'), cSendKindMessage, cSendPriorityHigh);
    ASSERT_TRUE(thread->WaitWritten(c.FirstWindow + 1));
    if (c.FirstWindow == 8) continue;
    // Held back: the thread waits for the next window on the clock.
    time->AwaitWaiters(1);
    const auto first = thread->Written();
    EXPECT_EQ(std::count(first.begin(), first.end(), "0:510"), ptrdiff_t(c.FirstWindow));
    EXPECT_EQ(std::count(first.begin(), first.end(), "1:400"), 1);
    if (c.FirstWindow == 0) {
      // Nothing leaves until a later QoS result raises the budget.
      time->Advance(100);
      time->AwaitWaiters(1);
      EXPECT_EQ(thread->Written().size(), 1u);
      ReportUpload(*thread, 125000);
    }
    // Each next window lets the next five go, without a new push.
    for (size_t sent = c.FirstWindow; sent < 8; sent = std::min<size_t>(8, sent + 5)) {
      time->Advance(cSendWindowMs + 1);
      ASSERT_TRUE(thread->WaitWritten(1 + std::min<size_t>(8, sent + 5)));
      if (sent + 5 < 8) {
        time->AwaitWaiters(1);
        EXPECT_EQ(thread->Written().size(), 1 + sent + 5);
      }
    }
  }
  EXPECT_EQ(SendWindowBudget(125000), 2500u);
  EXPECT_EQ(SendWindowBudget(75), 2u);   // 1.5 rounds to 2
  EXPECT_EQ(SendWindowBudget(125), 2u);  // 2.5 rounds to 2
}

TEST(NetworkSenderThread, WaitsForTheNewConnectionThenCompletesTheInterruptedMessage) {
  auto thread = NewThread<TRecordingSender>();
  thread->SetWaitForANewConnection(true);
  thread->Start();
  thread->Send(Message(100), cSendKindMessage, cSendPriorityHigh);
  thread->Send(Message(200), cSendKindMessage, cSendPriorityNormal);
  // The thread keeps looking at the flag and writes nothing.
  ASSERT_TRUE(thread->WaitFlagChecks(5));
  EXPECT_TRUE(thread->Written().empty());
  EXPECT_TRUE(thread->GetWaitForANewConnection());
  thread->Interrupted = true;
  thread->SetWaitForANewConnection(false);
  ASSERT_TRUE(thread->WaitWritten(3));
  EXPECT_EQ(thread->Written(), (std::vector<std::string>{"pending", "1:100", "0:200"}));
}

}  // namespace
}  // namespace q3x
