// Operation lists and periodic operations: the four timing lines of every
// answer under the simulated clock, the names they are logged under,
// unlinking a list, and a periodic operation ticking on a real multicast
// cadencer driven by the simulated clock.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/Q3XAsyncTestSupport.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServicePeriodicOperationImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::async_test {

// A call object whose name has two underscores: the name is cut at the first.
class TQ3XCallWS_Get_Thing final : public TInterfacedObject, public IQ3XAsyncWSCall {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncWSCall)
  Q3X_CLASS_NAME(TQ3XCallWS_Get_Thing)
  IInterfacePtr CallWS(const Ptr<IQ3XWebService>&) override { return Text("thing"); }
};

// An operation that is not a facade's: it answers at once on Start.
class TInstantOperation final : public TQ3XWeakInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation)
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AResultCallback) override {
    AResultCallback->Update(nullptr);
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  void Unlink() override {}
};

// Moves the simulated clock from another thread: on the main thread the
// clock would run queued main-thread entries while it settles.
void AdvanceOffMain(test::TSimulatedTime& ATime, int64_t AMs) {
  std::thread([&] { ATime->Advance(AMs); }).join();
}

class AsyncOperationListTest : public testing::Test {
 protected:
  void SetUp() override {
    Helper = MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
        MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
        Ptr<IQ3XWebServiceFactory>(Factory), CreateProxySettingsCache(), GetMainAsyncCallSender());
    Operations = MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(Helper, Pool);
  }
  void TearDown() override { TerminateThreadPool(Pool); }
  std::vector<test::TLoggedLine> AsyncLines() {
    std::vector<test::TLoggedLine> r;
    for (const test::TLoggedLine& l : Log->Lines())
      if (l.Text.starts_with("[ASYNC]")) r.push_back(l);
    return r;
  }
  // Everything the helper handed over before has been delivered once the
  // answer of one more call arrived.
  void Drain() {
    auto marker = Make<TRecordingObserver>();
    Operations->CreateOperation(Call([](auto&) { return Text("marker"); }))->Start(marker);
    ASSERT_TRUE(PumpUntil([&] { return !marker->Answers.empty(); }));
  }

  test::TLogCapture Log;
  Ptr<TRecordingFactory> Factory = Make<TRecordingFactory>();
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "AsyncListTest");
  Ptr<IQ3XAsyncWebServiceManagerHelper> Helper;
  Ptr<IQ3XAsyncServiceOperationFactory> Operations;
  Ptr<IQ3XAsyncServiceOperationList> List =
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
};

TEST_F(AsyncOperationListTest, EveryAnswerIsLoggedWithItsTimes) {
  test::TSimulatedTime time;
  const struct {
    const char* Name;
    IInterfacePtr Answer;
    TQ3XLogLevel Level;
    const char* Text;
  } cases[] = {
      {"success", Ptr<IQ3XWebServiceSuccess>(Make<TQ3XWebServiceSuccess>()), lvDebug,
       "[ASYNC] SendMessage(): TQ3XWebServiceSuccess;\n"
       "Network:    120 ms\n"
       "Callback:    30 ms\n"
       "Total:      150 ms"},
      {"error",
       Ptr<IQ3XWebServiceError>(
           Make<TQ3XWebServiceErrorImpl>("This meeting is over", "EQ3XMeetingError", false, false, 1009)),
       lvError,
       "[ASYNC] SendMessage(): TQ3XWebServiceErrorImpl: \"This meeting is over\";\n"
       "Network:    120 ms\n"
       "Callback:    30 ms\n"
       "Total:      150 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Log->Reset();
    TGate called;
    auto observer = Make<TRecordingObserver>();
    // The handler takes 30 ms of the clock.
    observer->OnUpdate = [&](const IInterfacePtr&) { AdvanceOffMain(time, 30); };
    List->Start(Operations->CreateOperation(Call([&, answer = c.Answer](auto&) {
      called.Open();
      return answer;
    })),
                observer);
    ASSERT_TRUE(called.Wait());
    // The answer waits on the main thread while the clock moves 120 ms.
    AdvanceOffMain(time, 120);
    ASSERT_TRUE(PumpUntil([&] { return !AsyncLines().empty(); }));
    const std::vector<test::TLoggedLine> lines = AsyncLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, c.Text);
    EXPECT_EQ(lines[0].Level, c.Level);
    EXPECT_EQ(lines[0].Category, "TQ3XAsyncServiceOperationList");
    EXPECT_EQ(observer->Answers.size(), 1u);
  }
}

TEST_F(AsyncOperationListTest, TheNamesAnswersAreLoggedUnder) {
  List->Start(Operations->CreateOperation(Call([](auto&) { return Text("sent"); })),
              Make<TRecordingObserver>());
  List->Start(Operations->CreateOperation(MakeAs<IQ3XAsyncWSCall, TQ3XCallWS_Get_Thing>()),
              Make<TRecordingObserver>());
  List->Start(Operations->CreateOperation(closure::IQ3XAsyncWSCall([](auto&, auto&) {})),
              Make<TRecordingObserver>());
  List->Start(MakeAs<IQ3XAsyncServiceOperation, TInstantOperation>(), Make<TRecordingObserver>());
  ASSERT_TRUE(PumpUntil([&] { return AsyncLines().size() == 4; }));
  std::set<std::string> heads;
  for (const test::TLoggedLine& l : AsyncLines()) heads.insert(l.Text.substr(0, l.Text.find('\n')));
  EXPECT_EQ(heads, (std::set<std::string>{
                       "[ASYNC] SendMessage(): TQ3XString;", "[ASYNC] Get_Thing(): TQ3XString;",
                       "[ASYNC] TAsyncWSCallCallback(): TQ3XWebServiceSuccess;", "[ASYNC] (): nil;"}));
}

TEST_F(AsyncOperationListTest, AHandlerThatRaisesIsLoggedAndTheExceptionGoesOn) {
  auto observer = Make<TRecordingObserver>();
  observer->OnUpdate = [](const IInterfacePtr&) { throw EListError("handler failed"); };
  List->Start(Operations->CreateOperation(Call([](auto&) { return Text("x"); })), observer);
  ASSERT_TRUE(PumpUntil([&] { return !AsyncLines().empty(); }));
  EXPECT_EQ(AsyncLines()[0].Text.substr(0, AsyncLines()[0].Text.find('\n')),
            "[ASYNC] SendMessage(): TQ3XString;");
  // The main thread's dispatch logs what went on.
  bool passedOn = false;
  for (const auto& l : Log->Lines()) passedOn |= l.Text.find("handler failed") != std::string::npos;
  EXPECT_TRUE(passedOn);
}

TEST_F(AsyncOperationListTest, AfterUnlinkNoObserverRunsEvenForRunningCalls) {
  TGate entered, release;
  auto running = Make<TRecordingObserver>(), queued = Make<TRecordingObserver>();
  List->Start(Operations->CreateOperation(Call([&](auto&) {
    entered.Open();
    release.Wait();
    return Text("late");
  })),
              running);
  List->Start(Operations->CreateOperation(Call([](auto&) { return Text("queued"); })), queued);
  ASSERT_TRUE(entered.Wait());
  List->Unlink();
  release.Open();
  Drain();
  EXPECT_TRUE(running->Answers.empty());
  EXPECT_TRUE(queued->Answers.empty());
  EXPECT_TRUE(AsyncLines().empty());
  // The list can be used again.
  auto again = Make<TRecordingObserver>();
  List->Start(Operations->CreateOperation(Call([](auto&) { return Text("again"); })), again);
  ASSERT_TRUE(PumpUntil([&] { return !again->Answers.empty(); }));
}

// The periodic operation over a restartable multicast cadencer ticking every
// second of the simulated clock.
class AsyncPeriodicOperationTest : public AsyncOperationListTest {
 protected:
  void SetUp() override {
    AsyncOperationListTest::SetUp();
    SetApplicationTerminatingCheck(+[] { return Terminating.load(); });
    Cadencer->Start(1000);
    Periodic = MakeAs<IQ3XAsyncServicePeriodicOperationFactory, TQ3XAsyncServicePeriodicOperationFactory>(
                   Ptr<IQ3XMulticastCadencer>(Cadencer))
                   ->CreatePeriodicOperation(Operations->CreateOperation(Call([this](auto&) -> IInterfacePtr {
                     const int run = ++Runs;
                     if (Fail)
                       return Ptr<IQ3XWebServiceError>(
                           Make<TQ3XWebServiceErrorImpl>("down", "EDown", true, false, -1));
                     return Text("run " + std::to_string(run));
                   })));
  }
  void TearDown() override {
    FinalizeIntf(Periodic);
    Cadencer->AskToTerminate();
    Terminating = false;
    SetApplicationTerminatingCheck(nullptr);
    AsyncOperationListTest::TearDown();
  }
  // One tick, and its answer delivered.
  void Tick() {
    const int before = Runs;
    AdvanceOffMain(Time, 1000);
    ASSERT_TRUE(PumpUntil([&] { return Runs > before; }));
    Drain();
  }

  test::TSimulatedTime Time;
  Ptr<TQ3XMulticastRestartCadencer> Cadencer = Make<TQ3XMulticastRestartCadencer>();
  Ptr<IQ3XAsyncServicePeriodicOperation> Periodic;
  std::atomic<int> Runs{0};
  std::atomic<bool> Fail{false};
  static inline std::atomic<bool> Terminating{false};
};

TEST_F(AsyncPeriodicOperationTest, TicksWhileItHasObserversAndKeepsTheLastAnswer) {
  auto first = Make<TRecordingObserver>(), second = Make<TRecordingObserver>();
  Periodic->AddObserver(first, true);
  EXPECT_TRUE(first->Answers.empty()) << "no answer yet to hand out";
  Tick();
  ASSERT_EQ(first->Answers.size(), 1u);
  EXPECT_EQ(TextOf(first->Answers[0]), "run 1");

  Periodic->AddObserver(second, true);
  ASSERT_EQ(second->Answers.size(), 1u) << "a copy of the last answer before AddObserver returned";
  EXPECT_EQ(TextOf(second->Answers[0]), "run 1");
  EXPECT_FALSE(SameObject(second->Answers[0], first->Answers[0]));

  // An error answer is passed on and kept like any other.
  Fail = true;
  Tick();
  ASSERT_EQ(first->Answers.size(), 2u);
  ASSERT_EQ(second->Answers.size(), 2u);
  EXPECT_TRUE(IsWebServiceError(first->Answers[1]) && IsWebServiceError(second->Answers[1]));
  EXPECT_FALSE(SameObject(first->Answers[1], second->Answers[1]));
  auto third = Make<TRecordingObserver>();
  Periodic->AddObserver(third, true);
  ASSERT_EQ(third->Answers.size(), 1u);
  EXPECT_TRUE(IsWebServiceError(third->Answers[0]));
  EXPECT_EQ(AsyncLines().size(), 2u) << "each run logged once";

  // Removing the last observer stops the ticks and forgets the answer.
  Periodic->RemoveObserver(first);
  Periodic->RemoveObserver(second);
  Periodic->RemoveObserver(third);
  const int runs = Runs;
  AdvanceOffMain(Time, 3000);
  Drain();
  EXPECT_EQ(Runs.load(), runs);
  auto late = Make<TRecordingObserver>();
  Periodic->AddObserver(late, true);
  EXPECT_TRUE(late->Answers.empty());
}

TEST_F(AsyncPeriodicOperationTest, RefreshWithoutObserversRunsOnceAndKeepsTheAnswer) {
  Periodic->Refresh();
  ASSERT_TRUE(PumpUntil([&] { return Runs == 1; }));
  Drain();
  auto observer = Make<TRecordingObserver>();
  Periodic->AddObserver(observer, true);
  ASSERT_EQ(observer->Answers.size(), 1u);
  EXPECT_EQ(TextOf(observer->Answers[0]), "run 1");
}

TEST_F(AsyncPeriodicOperationTest, NothingStartsWhileTheApplicationTerminatesOrOnceFinalized) {
  auto observer = Make<TRecordingObserver>();
  Periodic->AddObserver(observer, false);
  Terminating = true;
  Periodic->Refresh();
  AdvanceOffMain(Time, 2000);
  Drain();
  EXPECT_EQ(Runs.load(), 0);

  Terminating = false;
  Tick();
  ASSERT_EQ(observer->Answers.size(), 1u);
  const Ptr<IQ3XAsyncServicePeriodicOperation> finalized = std::move(Periodic);
  FinalizeIntf(finalized);
  finalized->Refresh();
  AdvanceOffMain(Time, 2000);
  Drain();
  EXPECT_EQ(Runs.load(), 1);
  EXPECT_EQ(observer->Answers.size(), 1u);
}

TEST_F(AsyncPeriodicOperationTest, MissingArgumentsAreAssertions) {
  EXPECT_THROW(Make<TQ3XAsyncServicePeriodicOperationFactory>(nullptr), EAbort);
  EXPECT_TRUE(test::LoggedAssert(Log, "FFCadencer"));
  auto factory = Make<TQ3XAsyncServicePeriodicOperationFactory>(Ptr<IQ3XMulticastCadencer>(Cadencer));
  EXPECT_THROW(factory->CreatePeriodicOperation(nullptr), EAbort);
  EXPECT_TRUE(test::LoggedAssert(Log, "o"));
  // An operation that is not a facade's has no helper to share.
  EXPECT_THROW(factory->CreatePeriodicOperation(MakeAs<IQ3XAsyncServiceOperation, TInstantOperation>()),
               EIntfCastError);
  EXPECT_THROW(List->Start(nullptr, Make<TRecordingObserver>()), EAbort);
}

}  // namespace q3x::async_test
