// The sender QoS mitigation around a recording client: the budget from the
// QoS result, high priority straight through, normal priority in FIFO order
// once a budget allows it, and the teardown.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <mutex>
#include <thread>

#include "Packages/Network/Qos/impl/Q3XBandwidthEstimatorImpl.h"
#include "Packages/Network/Qos/impl/Q3XQoSAwareListImpl.h"
#include "Packages/Network/Quic/Q3XSenderQosMitiger.h"
#include "Packages/Utils/Q3XThreadObjects.h"
#include "Packages/Utils/Q3XThreadSafeInteger.h"

namespace q3x {
namespace {

// One Send call as the wrapped client saw it. The thread id tells a message passed straight
// through on the caller's thread from one sent later by the mitigation's own thread.
struct TMitigerSent {
  TQ3XByteArray Data;
  int64_t Channel;
  bool Reliable;
  TQ3XMsgPriority Priority;
  std::thread::id Thread;
};

// Stands for the wrapped client and records what reaches it. Sends come in on two threads, so Sent
// is guarded by Lock. Monitor and Callback are not guarded: the tests read them once the call that
// hands them over has returned.
struct TRecordingClient : TInterfacedObject, IQ3XNetworkClient, IQ3XFinalizable {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClient, IQ3XFinalizable)
  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>&) override {}
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& AMonitor) override { Monitor = AMonitor; }
  void Connect(const std::string&, const Ptr<IQ3XProperties>&,
               const Ptr<IQ3XNetworkClientCallback>& ACb) override {
    Callback = ACb;
  }
  void Disconnect() override {}
  // The shorter overloads record channel -1. The tests expect channel 1 for messages given to the
  // mitiger without a channel, so a -1 in Sent would show that the mitiger had forwarded to a
  // shorter overload.
  void Send(const TQ3XByteArray& AData) override { Send(AData, -1, true, mpHigh); }
  void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) override {
    Send(AData, -1, AReliable, APriority);
  }
  void Send(const TQ3XByteArray& AData, int64_t AChannel, bool AReliable,
            TQ3XMsgPriority APriority) override {
    std::lock_guard g(Lock);
    Sent.push_back({AData, AChannel, AReliable, APriority, std::this_thread::get_id()});
  }
  std::string GetNetworkLayerName() override { return "Quic"; }
  void Finalize() override { Finalized = true; }
  // Returns a copy, because the mitiger's thread may append while the test still looks at the
  // result, and a growing vector moves its elements.
  std::vector<TMitigerSent> Snapshot() {
    std::lock_guard g(Lock);
    return Sent;
  }
  std::mutex Lock;
  std::vector<TMitigerSent> Sent;
  Ptr<IQ3XNetworkMonitor> Monitor;
  Ptr<IQ3XNetworkClientCallback> Callback;
  std::atomic<bool> Finalized{false};
};

// A QoS manager as the mitigation sees it: a monitor with its listener list.
struct TListMonitor : TInterfacedObject, IQ3XNetworkMonitor, IQ3XQoSAwareList {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkMonitor, IQ3XQoSAwareList)
  void HandlePushMsgInQueue(const TQ3XByteArray&) override {}
  void HandleReceiveMsg(const TQ3XByteArray&) override {}
  void SetID(int32_t) override {}
  int32_t GetID() override { return 0; }
  void Add(const Ptr<IQ3XQoSAware>& A) override { List->Add(A); }
  void Remove(const Ptr<IQ3XQoSAware>& A) override { List->Remove(A); }
  void Clear() override { List->Clear(); }
  void NotifyAll(const TQ3XNetworkFlowAnalysis& AUp, const TQ3XNetworkFlowAnalysis& ADown, int32_t AU,
                 int32_t AD) override {
    List->NotifyAll(AUp, ADown, AU, AD);
  }
  // The real list does the work, so the test also runs its Add, Remove and NotifyAll.
  Ptr<IQ3XQoSAwareList> List = MakeAs<IQ3XQoSAwareList, TQ3XQoSAwareList>();
};

// Adds up calls of whatever kind. An unchanged total after Finalize therefore shows that no
// callback came through.
struct TCountingCallback : TInterfacedObject, IQ3XNetworkClientCallback {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback, IQ3XMsgReceiver)
  void Connected() override { ++Count; }
  void ConnectionFail(TQ3XConnectionError, const std::string&) override { ++Count; }
  void Disconnected() override { ++Count; }
  void Receive(const TQ3XByteArray&) override { ++Count; }
  std::atomic<int> Count{0};
};

// Counts this process's threads by name through /proc, so it works on Linux only. A thread that
// ends between readdir and the open leaves an empty name and is not counted. The answer is a
// snapshot: callers compare it with an earlier count and poll.
int MitigerThreads() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
      std::string name;
      std::getline(comm, name);
      // Linux keeps at most 15 characters of a thread name; these 11 fit whole, so the comparison
      // can be exact.
      if (name == "QoS Mitiger") ++count;
    }
    closedir(dir);
  }
  return count;
}

// Polls on the calling thread. The condition is checked before the first sleep, so one that
// already holds costs no wait; false comes only after 20 s.
bool MitigerEventually(const std::function<bool()>& ADone) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ADone()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Exact halves show the rounding: 5 gives 1.5 and becomes 2, 15 gives 4.5 and becomes 4, 25 gives
// 7.5 and becomes 8. The largest uint32_t gives 1288490188.5, which goes down to the even number
// and still fits an int32_t.
TEST(SenderQosMitiger, BudgetIsThirtyPercentRoundedHalfToEven) {
  const std::pair<uint32_t, int32_t> cases[] = {{5, 2}, {15, 4}, {25, 8},     {1, 0},
                                                {2, 1}, {0, 0},  {1000, 300}, {4294967295u, 1288490188}};
  for (const auto& [max, budget] : cases) EXPECT_EQ(MitigedBandwidth(max), budget) << max;
}

// The value runs 0, 1, 6, 5, -5, while each call answers what was there before its own change.
TEST(SenderQosMitiger, ThreadSafeIntegerAnswersThePreviousValue) {
  TQ3XThreadSafeInteger value;
  EXPECT_EQ(value.Value(), 0);
  EXPECT_EQ(value.Increment(), 0);
  EXPECT_EQ(value.Increment(5), 1);
  EXPECT_EQ(value.Decrement(), 6);
  EXPECT_EQ(value.Decrement(10), 5);
  EXPECT_EQ(value.Value(), -5);
  // One step past the maximum wraps round to INT32_MIN.
  value.SetValue(INT32_MAX);
  EXPECT_EQ(value.Increment(), INT32_MAX);
  EXPECT_EQ(value.Value(), INT32_MIN);
}

// One scenario whose steps build on each other: the two high messages become entries 0 and 1 of
// the record, the three normal ones entries 2 to 4.
TEST(SenderQosMitiger, NormalTrafficWaitsForTheBudgetAndKeepsItsOrder) {
  // The baseline: later checks look for one thread more, and after Finalize for this number again.
  const int threads = MitigerThreads();
  auto inner = Make<TRecordingClient>();
  auto mitiger = Make<TQ3XSenderQosMitiger>(Ptr<IQ3XNetworkClient>(inner));
  // Polled, because a new thread may get its name only after the constructor has returned.
  EXPECT_TRUE(MitigerEventually([&] { return MitigerThreads() == threads + 1; }));
  EXPECT_EQ(mitiger->GetNetworkLayerName(), "Quic");
  auto monitor = Make<TListMonitor>();
  mitiger->SetNetworkMonitor(Ptr<IQ3XNetworkMonitor>(monitor));
  EXPECT_EQ(inner->Monitor, Ptr<IQ3XNetworkMonitor>(monitor));

  auto queued = std::make_shared<TBytes>(3, 1);
  // Sent first, yet it must come third in the record, since no budget is known yet.
  mitiger->Send(queued, 7, true, mpNormal);
  // High priority passes at once, on the caller's thread, reliable or not.
  auto high = std::make_shared<TBytes>(4, 2);
  mitiger->Send(high);
  mitiger->Send(high, 9, false, mpHigh);
  auto sent = inner->Snapshot();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Data, high);
  EXPECT_EQ(sent[0].Channel, 1);
  EXPECT_TRUE(sent[0].Reliable);
  EXPECT_EQ(sent[0].Priority, mpHigh);
  EXPECT_EQ(sent[0].Thread, std::this_thread::get_id());
  EXPECT_EQ(sent[1].Channel, 9);
  EXPECT_FALSE(sent[1].Reliable);
  // Without a QoS result (budget 0), and with a capacity of 1 (budget 0),
  // the queue does not drain while the thread makes many passes.
  monitor->NotifyAll({1, nsOptimal}, {}, 0, 0);
  // Nothing signals that a message was held back, so the test can only wait a while and see that
  // the count has not moved.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(inner->Snapshot().size(), 2u);

  auto second = std::make_shared<TBytes>(5, 3), third = std::make_shared<TBytes>(6, 4);
  mitiger->Send(second, 8, false, mpNormal);
  mitiger->Send(third, true, mpNormal);
  // 30 % of this capacity is a budget of 30000000, far above the 14 bytes waiting, so all three
  // messages leave.
  monitor->NotifyAll({100000000, nsOptimal}, {}, 0, 0);
  ASSERT_TRUE(MitigerEventually([&] { return inner->Snapshot().size() == 5; }));
  sent = inner->Snapshot();
  EXPECT_EQ(sent[2].Data, queued);
  EXPECT_EQ(sent[2].Channel, 7);
  EXPECT_TRUE(sent[2].Reliable);
  EXPECT_EQ(sent[3].Data, second);
  EXPECT_EQ(sent[3].Channel, 8);
  EXPECT_FALSE(sent[3].Reliable);
  EXPECT_EQ(sent[4].Data, third);
  EXPECT_EQ(sent[4].Channel, 1);
  for (size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(sent[i].Priority, mpNormal);
    // The queue drains on another thread, not inside the Send or NotifyAll calls made here.
    EXPECT_NE(sent[i].Thread, std::this_thread::get_id());
  }

  // Callbacks go through until Finalize, which ends the thread, leaves the
  // monitor and finalizes the wrapped client.
  auto callback = Make<TCountingCallback>();
  mitiger->Connect("host", nullptr, Ptr<IQ3XNetworkClientCallback>(callback));
  // The inner client holds a callback of the mitiger's, which passes events on until Finalize and
  // swallows them afterwards.
  ASSERT_TRUE(inner->Callback);
  inner->Callback->Connected();
  inner->Callback->Receive(high);
  EXPECT_EQ(callback->Count, 2);
  mitiger->Finalize();
  EXPECT_TRUE(inner->Finalized);
  EXPECT_TRUE(MitigerEventually([&] { return MitigerThreads() == threads; }));
  // The inner client may still report events after the teardown; its callback must stay callable
  // and drop them.
  inner->Callback->Disconnected();
  inner->Callback->ConnectionFail(ceTimeout, "Timeout");
  EXPECT_EQ(callback->Count, 2);
  // Neither a new message nor a new budget may bring anything out once the thread has ended.
  mitiger->Send(third, 10, true, mpNormal);
  monitor->NotifyAll({100000000, nsOptimal}, {}, 0, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(inner->Snapshot().size(), 5u);
}

// One pass of the thread on a clock that stands still: the queued messages
// leave in order while the estimate stays below the budget, all 1000 of 1 KB
// under 30 MB/s, and the pass ends where the estimate reaches a smaller
// budget (100 kB/s over the estimator's 2 s: the 196th message reaches it).
TEST(SenderQosMitiger, APassDrainsTheQueueWhileTheBudgetAllows) {
  struct TStillClock : TInterfacedObject, IQ3XChronometer {
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChronometer)
    void Start() override {}
    uint32_t GetElapsedTime() override { return 5000; }
    uint32_t Stop() override { return 5000; }
    bool IsStopped() override { return false; }
  };
  // For the smaller budget, 195 messages make 199680 bytes, or 99840 per second over 2 s, still
  // below 100000. So the 196th is sent too and brings the estimate to 100352, which ends the pass.
  // All 1000 messages make only 512000 per second.
  for (const auto& [budget, leaving] : {std::pair<int32_t, size_t>{30000000, 1000}, {100000, 196}}) {
    SCOPED_TRACE(budget);
    auto inner = Make<TRecordingClient>();
    auto queue = MakeAs<IQ3XThreadInterfaceQueue, TQ3XThreadInterfaceQueue>();
    auto estimator = MakeAs<IQ3XBandwidthEstimator, TQ3XRealTimeBandwidthEstimator>(
        MakeAs<IQ3XChronometer, TStillClock>());
    std::vector<TQ3XByteArray> queued;
    for (int i = 0; i < 1000; ++i) {
      queued.push_back(std::make_shared<TBytes>(1024, static_cast<uint8_t>(i)));
      // The channel repeats the index and the reliable flag alternates, so a swapped message or a
      // lost flag shows below.
      queue->Push(MakeAs<IQ3XMsgToSend, TQ3XMSgToSend>(queued.back(), i, i % 2 == 0, mpNormal));
    }
    // Runs the pass on this thread, without a mitiger, so the outcome does not depend on timing.
    EXPECT_EQ(DrainMitigedQueue(*queue, *estimator, budget, *inner), leaving);
    const auto sent = inner->Snapshot();
    ASSERT_EQ(sent.size(), leaving);
    for (size_t i = 0; i < leaving; ++i) {
      EXPECT_EQ(sent[i].Data, queued[i]) << i;
      EXPECT_EQ(sent[i].Channel, static_cast<int64_t>(i));
      EXPECT_EQ(sent[i].Reliable, i % 2 == 0);
    }
    // With the smaller budget the other 804 messages stay queued.
    EXPECT_EQ(queue->IsEmpty(), leaving == 1000);
  }
}

TEST(SenderQosMitiger, RequiresAClientAndAQoSList) {
  EXPECT_ANY_THROW(Make<TQ3XSenderQosMitiger>(nullptr));
  auto mitiger = Make<TQ3XSenderQosMitiger>(MakeAs<IQ3XNetworkClient, TRecordingClient>());
  struct TPlainMonitor : TInterfacedObject, IQ3XNetworkMonitor {
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkMonitor)
    void HandlePushMsgInQueue(const TQ3XByteArray&) override {}
    void HandleReceiveMsg(const TQ3XByteArray&) override {}
    void SetID(int32_t) override {}
    int32_t GetID() override { return 0; }
  };
  // TPlainMonitor is a monitor but offers no IQ3XQoSAwareList, so the mitiger cannot register for
  // QoS results and the cast throws.
  EXPECT_THROW(mitiger->SetNetworkMonitor(MakeAs<IQ3XNetworkMonitor, TPlainMonitor>()), EIntfCastError);
  // The monitor was kept: leaving it fails the same way.
  EXPECT_THROW(mitiger->Finalize(), EIntfCastError);
}

}  // namespace
}  // namespace q3x
