/*
 * Exercises the message bus: Subscribe ties a receiver to a named channel in one of two modes,
 * Send hands a payload to the channel's members, and UnSubscribe takes a receiver out of its
 * channels. With the flag false a member runs inside Send on the sender's thread; with true its
 * delivery is queued until the main loop is pumped. The fixture gives each test its own bus and
 * empties the main queue before and after it. TRecorder stores what arrives, and its Action lets a
 * test call back into the bus during a delivery.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace bus_test {

struct TReceived {
  IInterfacePtr Payload;
  std::string Channel;
  // Taken from the thread that runs the delivery, not from the mode of the subscription.
  bool OnMainThread;
};

// Records what it receives; Action, when set, runs inside each delivery.
class TRecorder : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)

 public:
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override {
    {
      // Released before Action runs, so an Action may call Count or cause another delivery to this
      // recorder without a deadlock.
      std::lock_guard g(FLock);
      FSeen.push_back({APayLoad, ASourceChannel, IsMainThread()});
    }
    if (Action) Action(APayLoad, ASourceChannel);
  }
  std::vector<TReceived> Seen() {
    // Hands out a copy, so callers can walk through it while further messages arrive.
    std::lock_guard g(FLock);
    return FSeen;
  }
  size_t Count() {
    std::lock_guard g(FLock);
    return FSeen.size();
  }
  std::vector<std::string> Channels() {
    std::vector<std::string> r;
    // Seen takes the lock itself; holding FLock here as well would deadlock, as the mutex is not
    // recursive.
    for (const TReceived& s : Seen()) r.push_back(s.Channel);
    return r;
  }

  // Read without FLock, so set it before messages can reach the recorder.
  std::function<void(const IInterfacePtr&, const std::string&)> Action;

 private:
  std::mutex FLock;
  std::vector<TReceived> FSeen;
};

IInterfacePtr Box(int32_t n) { return IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(n)); }
int32_t Unbox(const IInterfacePtr& p) { return As<IQ3XInteger>(p)->GetValue(); }

std::vector<int32_t> Values(const std::vector<TReceived>& seen) {
  std::vector<int32_t> r;
  for (const TReceived& s : seen) r.push_back(Unbox(s.Payload));
  return r;
}

class BusTest : public testing::Test {
 protected:
  void SetUp() override { RunMainContextUntilIdle(); }
  // The test body's locals are already gone here, so a delivery left for this pump must not run an
  // Action that captured them by reference.
  void TearDown() override { RunMainContextUntilIdle(); }
  Ptr<IQ3XBus> FBus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
};

TEST_F(BusTest, ChannelsMatchByExactTrimmedName) {
  auto r = Make<TRecorder>();
  // The name is trimmed on subscribing as well as on sending, so the blanks on either side need
  // not agree.
  FBus->Subscribe(r, " Key.Escape\t", false);
  struct {
    const char* Sent;
    bool Delivered;
  } cases[] = {
      {"Key.Escape", true},   {"  Key.Escape \r\n", true}, {"key.escape", false},
      {"Key.Escape2", false}, {"Key.Escap", false},        {"NeverSubscribed", false},
  };
  for (const auto& c : cases) {
    // One recorder serves all cases, so each is judged by the growth of its count.
    const size_t before = r->Count();
    FBus->Send(c.Sent, Box(1));
    ASSERT_EQ(r->Count(), before + (c.Delivered ? 1 : 0)) << '"' << c.Sent << '"';
    if (c.Delivered) {
      EXPECT_EQ(r->Seen().back().Channel, "Key.Escape") << "the stored, trimmed name";
    }
  }
}

TEST_F(BusTest, NamesThatDifferInLetterCaseAreTwoChannels) {
  auto lower = Make<TRecorder>();
  auto upper = Make<TRecorder>();
  FBus->Subscribe(lower, "gui.x", false);
  FBus->Subscribe(upper, "GUI.X", false);
  FBus->Send("GUI.X", Box(1));
  EXPECT_EQ(lower->Count(), 0u);
  EXPECT_EQ(upper->Channels(), std::vector<std::string>{"GUI.X"});
}

TEST_F(BusTest, CallerThreadMembersGetTheSamePayloadAtOnceInOrderOfSubscription) {
  std::vector<int> order;
  auto a = Make<TRecorder>();
  auto b = Make<TRecorder>();
  a->Action = [&](auto&, auto&) { order.push_back(1); };
  b->Action = [&](auto&, auto&) { order.push_back(2); };
  // b joins first although a was created first, so the expected order 2, 1 can come only from the
  // subscriptions.
  FBus->Subscribe(b, "Chan", false);
  FBus->Subscribe(a, "Chan", false);
  IInterfacePtr payload = Box(7);
  std::thread sender([&] { FBus->Send("Chan", payload); });
  sender.join();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  for (auto* r : {a.get(), b.get()}) {
    ASSERT_EQ(r->Count(), 1u);
    EXPECT_EQ(r->Seen()[0].Payload, payload) << "the sender's interface, not a copy";
    EXPECT_FALSE(r->Seen()[0].OnMainThread) << "delivered on the sender's thread";
  }
}

TEST_F(BusTest, MainThreadMemberReceivesOnlyOnceControlReturnsToTheLoop) {
  auto r = Make<TRecorder>();
  FBus->Subscribe(r, "Chan", true);
  IInterfacePtr fromMain = Box(1);
  FBus->Send("Chan", fromMain);
  EXPECT_EQ(r->Count(), 0u) << "not delivered inside Send, even on the main thread";
  // Joined before the pump, so both messages are already queued and their order is fixed.
  std::thread([&] { FBus->Send("Chan", Box(2)); }).join();
  EXPECT_EQ(r->Count(), 0u);
  RunMainContextUntilIdle();
  std::vector<TReceived> seen = r->Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Payload, fromMain);
  EXPECT_EQ(Values(seen), (std::vector<int32_t>{1, 2}));
  for (const TReceived& s : seen) {
    EXPECT_TRUE(s.OnMainThread);
    EXPECT_EQ(s.Channel, "Chan");
  }
}

TEST_F(BusTest, UnSubscribeBeforeTheQueuedDeliveryRunsDropsItAndThenReleasesTheReceiver) {
  auto r = Make<TRecorder>();
  FBus->Subscribe(r, "Chan", true);
  FBus->Send("Chan", Box(1));
  // Also affects the delivery already queued: it runs later, finds the member gone and does not
  // call the receiver.
  FBus->UnSubscribe(r);
  EXPECT_GT(r->RefCount(), 1) << "the queued delivery still holds its member and so the receiver";
  RunMainContextUntilIdle();
  EXPECT_EQ(r->Count(), 0u);
  EXPECT_EQ(r->RefCount(), 1) << "nothing holds the receiver once the queue has run";
}

TEST_F(BusTest, SubscribingTwiceKeepsOneMemberWithTheFirstMode) {
  auto r = Make<TRecorder>();
  FBus->Subscribe(r, "Chan", false);
  FBus->Subscribe(r, "Chan", true);
  FBus->Send("Chan", Box(1));
  EXPECT_EQ(r->Count(), 1u) << "delivered at once, as first chosen";
  // Pumped in case the second Subscribe had added a queued delivery next to the direct one.
  RunMainContextUntilIdle();
  EXPECT_EQ(r->Count(), 1u) << "and only once";
}

TEST_F(BusTest, UnSubscribeLeavesEveryChannelWhichALaterSubscribeReuses) {
  auto r = Make<TRecorder>();
  auto other = Make<TRecorder>();
  FBus->Subscribe(r, "A", false);
  FBus->Subscribe(r, "B", false);
  FBus->Subscribe(other, "B", false);
  FBus->UnSubscribe(r);
  EXPECT_EQ(r->RefCount(), 1) << "the bus holds a receiver only while it is subscribed";
  FBus->Send("A", Box(1));
  FBus->Send("B", Box(2));
  EXPECT_EQ(r->Count(), 0u);
  EXPECT_EQ(Values(other->Seen()), std::vector<int32_t>{2});
  FBus->Subscribe(r, "A", false);
  FBus->Send("A", Box(3));
  EXPECT_EQ(Values(r->Seen()), std::vector<int32_t>{3});
  FBus->UnSubscribe(r);
  FBus->UnSubscribe(r);  // a receiver that is no member anywhere
}

TEST_F(BusTest, ACallerThreadReceiverMaySubscribeAndSendFromInside) {
  auto inner = Make<TRecorder>();
  auto outer = Make<TRecorder>();
  outer->Action = [&](const IInterfacePtr& p, const std::string&) {
    // Reacts to the first message alone. Otherwise the second Outer message would send to Inner
    // again, and 10 would arrive twice.
    if (Unbox(p) != 1) return;
    FBus->Subscribe(inner, "Inner", false);
    FBus->Subscribe(inner, "Outer", false);
    // A Send within a Send on the same thread: inner gets 10 here, before the outer Send returns.
    FBus->Send("Inner", Box(10));
  };
  FBus->Subscribe(outer, "Outer", false);
  std::thread([&] { FBus->Send("Outer", Box(1)); }).join();
  EXPECT_EQ(inner->Channels(), std::vector<std::string>{"Inner"})
      << "a member that joined during a delivery does not get that message";
  // inner is now a member of Outer too and gets 2 directly, hence 10 followed by 2.
  FBus->Send("Outer", Box(2));
  EXPECT_EQ(Values(inner->Seen()), (std::vector<int32_t>{10, 2}));
}

TEST_F(BusTest, ACallerThreadReceiverMayUnsubscribeMembersDuringTheDelivery) {
  // The first member takes itself and the next two members out while the
  // channel serves it; the bus holds the only reference to the first one.
  auto second = Make<TRecorder>();
  auto mainThreadThird = Make<TRecorder>();
  auto fourth = Make<TRecorder>();
  bool firstStillAlive = false;
  {
    auto first = Make<TRecorder>();
    // A raw pointer, because a Ptr kept in the recorder's own Action would make it own itself and
    // never be freed. A reference to the local would dangle once this block ends.
    TRecorder* self = first.get();
    first->Action = [&, self](auto&, auto&) {
      FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(self));
      FBus->UnSubscribe(second);
      FBus->UnSubscribe(mainThreadThird);
      firstStillAlive = self->Count() == 1;  // still alive: the delivery holds its member
    };
    FBus->Subscribe(first, "Chan", false);
  }
  FBus->Subscribe(second, "Chan", false);
  // A member in the other mode, so the removal must also hold for a delivery that would go through
  // the main queue.
  FBus->Subscribe(mainThreadThird, "Chan", true);
  FBus->Subscribe(fourth, "Chan", false);
  FBus->Send("Chan", Box(1));
  RunMainContextUntilIdle();
  EXPECT_TRUE(firstStillAlive);
  EXPECT_EQ(second->Count(), 0u);
  EXPECT_EQ(mainThreadThird->Count(), 0u);
  EXPECT_EQ(fourth->Count(), 1u);
  FBus->Send("Chan", Box(2));
  EXPECT_EQ(fourth->Count(), 2u);
}

TEST_F(BusTest, AMainThreadReceiverMayUnsubscribeDuringItsDelivery) {
  auto first = Make<TRecorder>();
  auto second = Make<TRecorder>();
  first->Action = [&](auto&, auto&) {
    FBus->UnSubscribe(first);
    FBus->UnSubscribe(second);
  };
  FBus->Subscribe(first, "Chan", true);
  FBus->Subscribe(second, "Chan", true);
  FBus->Send("Chan", Box(1));
  // Two messages to two members make four deliveries. The first one removes both members, so the
  // other three reach nobody.
  FBus->Send("Chan", Box(2));
  RunMainContextUntilIdle();
  EXPECT_EQ(Values(first->Seen()), std::vector<int32_t>{1});
  EXPECT_EQ(second->Count(), 0u);
}

class EReceiverFailed : public Exception {
 public:
  using Exception::Exception;
};

TEST_F(BusTest, ACallerThreadReceiverThatRaisesLeavesSendWithTheLockReleased) {
  auto thrower = Make<TRecorder>();
  auto after = Make<TRecorder>();
  thrower->Action = [](auto&, auto&) { throw EReceiverFailed("receiver failed"); };
  FBus->Subscribe(thrower, "Chan", false);
  FBus->Subscribe(after, "Chan", false);
  // In caller-thread mode the receiver's exception passes through Send to the sender, which ends
  // the round of deliveries.
  EXPECT_THROW(FBus->Send("Chan", Box(1)), EReceiverFailed);
  EXPECT_EQ(after->Count(), 0u) << "the members after it miss that message";

  // Another thread can take the bus lock again.
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  auto late = Make<TRecorder>();
  // A detached thread with a timed wait turns a lock that was kept into a failed test rather than
  // a hang. As the thread may then outlive the test, it holds its own references to the bus and
  // the recorder and owns the promise.
  std::thread([&, bus = FBus, late, p = std::move(done)]() mutable {
    bus->Subscribe(late, "Other", false);
    bus->Send("Other", Box(2));
    bus->UnSubscribe(late);
    p.set_value();
  }).detach();
  ASSERT_EQ(finished.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the bus lock was kept";
  EXPECT_EQ(late->Count(), 1u);
}

TEST_F(BusTest, AMainThreadReceiverThatRaisesDoesNotStopOtherDeliveries) {
  test::TLogCapture log;
  auto thrower = Make<TRecorder>();
  auto after = Make<TRecorder>();
  thrower->Action = [](auto&, auto&) { throw EReceiverFailed("receiver failed"); };
  FBus->Subscribe(thrower, "Chan", true);
  FBus->Subscribe(after, "Chan", true);
  FBus->Send("Chan", Box(1));
  FBus->Send("Chan", Box(2));
  RunMainContextUntilIdle();
  // Raising does not cost a receiver its membership: the second message reaches it as well.
  EXPECT_EQ(thrower->Count(), 2u);
  EXPECT_EQ(Values(after->Seen()), (std::vector<int32_t>{1, 2}));
  size_t reported = 0;
  // Adds 1 for each line with the receiver's text, so unrelated log lines do not disturb the
  // count.
  for (const std::string& line : log->Texts()) reported += line.find("receiver failed") != std::string::npos;
  EXPECT_EQ(reported, 2u) << "the queue's processing reports what a receiver raised";
}

TEST_F(BusTest, MainThreadDeliveriesOfOneSenderKeepTheOrderOfSending) {
  constexpr int32_t kMessages = 200;
  auto r = Make<TRecorder>();
  FBus->Subscribe(r, "Chan", true);
  std::thread([&] {
    for (int32_t i = 0; i < kMessages; ++i) FBus->Send("Chan", Box(i));
  }).join();
  ASSERT_TRUE(WaitPumping([&] { return r->Count() == kMessages; }, 30000));
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < kMessages; ++i) expected.push_back(i);
  EXPECT_EQ(Values(r->Seen()), expected);
}

TEST_F(BusTest, BlankChannelNamesAndANilReceiverFailTheirChecks) {
  test::TLogCapture log;
  auto r = Make<TRecorder>();
  for (const char* blank : {"", "   ", "\t\r\n"}) {
    EXPECT_THROW(FBus->Subscribe(r, blank, false), EAbort) << '"' << blank << '"';
    EXPECT_THROW(FBus->Send(blank, Box(1)), EAbort) << '"' << blank << '"';
  }
  EXPECT_THROW(FBus->Subscribe(nullptr, "Chan", false), EAbort);
  EXPECT_THROW(FBus->UnSubscribe(nullptr), EAbort);
  // The reference count shows that a refused Subscribe keeps no hold on the receiver.
  EXPECT_EQ(r->RefCount(), 1) << "nothing was subscribed";
  FBus->Send("Chan", Box(1));  // the failed subscription made no channel member
}

// The prefix channels: the sender appends a decimal number, the receiver
// subscribes to the full name and recognises the prefix in what it gets.
TEST_F(BusTest, PrefixChannelsCarryADecimalSuffix) {
  struct {
    const char* Prefix;
    const char* Text;
  } prefixes[] = {
      {cBusChannel_EncryptedMedia_IsEncrypted_For_, "EncryptedMedia.IsEncrypted.For_"},
      {cBusChannel_VoiceEngineReceiver_AudioInfoToShow_For_, "VoiceEngineReceiver.AudioInfoToShow.For_"},
      {cBusChannel_Mediafilter_SharingReceiverMediaFitler_Changemedia,
       "Mediafilter.SharingReceiverMediaFitler.Changemedia"},
  };
  for (const auto& c : prefixes) {
    // Sender and receiver meet only through equal names, so the exact text of each constant is
    // pinned.
    EXPECT_STREQ(c.Prefix, c.Text);
    const std::string prefix = c.Prefix;
    auto r = Make<TRecorder>();
    std::vector<int> suffixes;
    r->Action = [&](const IInterfacePtr& p, const std::string& channel) {
      // A failed ASSERT here leaves just this lambda, not the test, but it does keep stoi from
      // seeing a foreign channel name.
      ASSERT_TRUE(channel.starts_with(prefix));
      suffixes.push_back(std::stoi(channel.substr(prefix.size())));
      EXPECT_TRUE(As<IQ3XBoolean>(p)->GetValue());
    };
    FBus->Subscribe(r, prefix + "42", true);
    FBus->Subscribe(r, prefix + "7", true);
    // The bare prefix and the suffixes 4 and 420 have no member, as a shared beginning is not a
    // match. The result 7, 42 follows the order of sending, although 42 was subscribed first.
    for (const std::string& sent : {prefix + "7", prefix + "42", prefix, prefix + "4", prefix + "420"})
      FBus->Send(sent, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
    RunMainContextUntilIdle();
    EXPECT_EQ(suffixes, (std::vector<int>{7, 42})) << prefix;
    // The Action refers to this round's suffixes, so the receiver leaves the bus before they go
    // out of scope.
    FBus->UnSubscribe(r);
  }
}

TEST(BusInstanceTest, GetBusAnswersTheOneProcessWideBus) {
  Ptr<IQ3XBus> first = GetBus();
  Ptr<IQ3XBus> second;
  // Asked from another thread to show that the instance is not kept per thread.
  std::thread([&] { second = GetBus(); }).join();
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetClassname(), "TQ3XBusSimpleImpl");
}

// Senders, subscribers and unsubscribers on several threads at once, while
// the main thread runs the queued deliveries. Two steady members stay
// subscribed all along and get every message; the main-thread one gets each
// sender's messages in the order they were sent.
TEST_F(BusTest, ConcurrentSendSubscribeAndUnSubscribe) {
  constexpr int kThreads = 4;
  constexpr int32_t kRounds = 300;
  auto steadyCaller = Make<TRecorder>();
  auto steadyMain = Make<TRecorder>();
  FBus->Subscribe(steadyCaller, "Shared", false);
  FBus->Subscribe(steadyMain, "Shared", true);
  // Atomic because churn recorders run on the sending threads as well as on the main thread.
  std::atomic<int> churnDeliveries{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto churn = Make<TRecorder>();
      churn->Action = [&](auto&, auto&) { churnDeliveries.fetch_add(1); };
      const std::string own = "Own" + std::to_string(t);
      for (int32_t i = 0; i < kRounds; ++i) {
        // Odd rounds join Shared and even ones the thread's own channel; each third round asks for
        // main-thread mode. An existing membership keeps its mode: round 1 joins Shared in caller
        // mode, so the request of round 3 for main-thread mode changes nothing. The UnSubscribe of
        // round 5 then clears both channels.
        FBus->Subscribe(churn, (i % 2) ? "Shared" : own, (i % 3) == 0);
        // Encodes sender and round in one number: thread 2 in round 5 sends 605, and 605 / 300 = 2
        // while 605 % 300 = 5.
        FBus->Send("Shared", Box(t * kRounds + i));
        FBus->Send(own, Box(-1));
        if (i % 5 == 0) FBus->UnSubscribe(churn);
      }
      FBus->UnSubscribe(churn);
      finished.fetch_add(1);
      // Comes after the counter is raised, so the woken main thread sees the new value when it
      // tests its condition again.
      WakeMainThread();
    });
  }
  // The main loop runs while the threads work, so queued deliveries overlap with the changes in
  // membership.
  EXPECT_TRUE(WaitPumping([&] { return finished.load() == kThreads; }, 60000));
  for (std::thread& th : threads) th.join();
  constexpr size_t kTotal = size_t(kThreads) * kRounds;
  // Final once the threads are joined, since these deliveries ran inside Send: 4 * 300 = 1200.
  EXPECT_EQ(steadyCaller->Count(), kTotal);
  // The main-thread member may still have messages queued at this point, so this needs more
  // pumping.
  ASSERT_TRUE(WaitPumping([&] { return steadyMain->Count() == kTotal; }, 60000));
  std::vector<int32_t> last(kThreads, -1);
  for (int32_t v : Values(steadyMain->Seen())) {
    const int sender = v / kRounds;
    // Starting from -1, each sender's rounds must rise strictly; a repeated or overtaken message
    // fails here.
    EXPECT_GT(v % kRounds, last[sender]) << "sender " << sender;
    last[sender] = v % kRounds;
  }
  // Round 1 alone ensures this: churn is then a caller-thread member of Shared while its own
  // thread sends there.
  EXPECT_GT(churnDeliveries.load(), 0);
  FBus->UnSubscribe(steadyCaller);
  FBus->UnSubscribe(steadyMain);
  // Deliveries still queued hold their members and so the receivers; once they have run, the
  // test's own reference is the last.
  RunMainContextUntilIdle();
  EXPECT_EQ(steadyMain->RefCount(), 1);
}

}  // namespace bus_test
}  // namespace q3x
