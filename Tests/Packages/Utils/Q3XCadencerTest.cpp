#include "Packages/Utils/Q3XCadencer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XCadencerUI.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::cadencer_test {

// Ticks of all listeners of a test, in order, with the listener's name.
struct TTickLog {
  std::mutex Lock;
  std::vector<std::string> Names;
  std::vector<int64_t> Times;
  std::atomic<int> OnMain{0};
  std::vector<std::string> Get() {
    std::lock_guard g(Lock);
    return Names;
  }
};

class TListener : public TInterfacedObject, public IQ3XCadencerEvent {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCadencerEvent)
  TListener(std::string AName, TTickLog& ALog) : FName(std::move(AName)), FLog(ALog) {}
  void CadencerEvent() override {
    {
      std::lock_guard g(FLog.Lock);
      FLog.Names.push_back(FName);
      FLog.Times.push_back(ClockNow());
    }
    if (IsMainThread()) ++FLog.OnMain;
    if (OnTick) OnTick();
  }
  std::function<void()> OnTick;

 private:
  std::string FName;
  TTickLog& FLog;
};

Ptr<TListener> Listener(std::string AName, TTickLog& ALog) { return Make<TListener>(std::move(AName), ALog); }

class CadencerTest : public testing::Test {
 protected:
  test::TSimulatedTime sim;
};

TEST_F(CadencerTest, TicksEveryIntervalOffTheMainThreadUntilAskedToStop) {
  TTickLog log;
  Ptr<IQ3XCadencer> cadencer = MakeAs<IQ3XCadencer, TQ3XCadencer>();
  const int64_t t0 = ClockNow();
  cadencer->Start(Ptr<IQ3XCadencerEvent>(Listener("a", log)), 100);
  EXPECT_TRUE(cadencer->IsActive());
  sim->Advance(99);
  EXPECT_TRUE(log.Get().empty()) << "the first tick comes one interval after Start";
  sim->Advance(251);
  EXPECT_EQ(log.Get().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(log.Times[i], t0 + (i + 1) * 100 * TicksPerMillisecond);
  EXPECT_EQ(log.OnMain.load(), 0);

  cadencer->AskToTerminate();
  EXPECT_FALSE(cadencer->IsActive());
  sim->Advance(1000);
  EXPECT_EQ(log.Get().size(), 3u);
}

TEST_F(CadencerTest, TimerCadencerTicksOnTheMainThreadAlsoWhenStartedFromAWorker) {
  TTickLog log;
  Ptr<IQ3XCadencer> cadencer = Make<TQ3XTimerCadencer>();
  std::thread([&] { cadencer->Start(Ptr<IQ3XCadencerEvent>(Listener("ui", log)), 40); }).join();
  cadencer->Start(Ptr<IQ3XCadencerEvent>(Listener("second", log)), 10);
  sim->Advance(120);
  ProcessMainThreadQueue();
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"ui", "ui", "ui"})) << "the first listener and period stay";
  EXPECT_EQ(log.OnMain.load(), 3);
  cadencer->AskToTerminate();
  EXPECT_FALSE(cadencer->IsActive());
  cadencer->Start(Ptr<IQ3XCadencerEvent>(Listener("again", log)), 20);
  sim->Advance(40);
  ProcessMainThreadQueue();
  EXPECT_EQ(log.Get().size(), 5u);
  EXPECT_EQ(log.Get().back(), "again");
  cadencer->AskToTerminate();
}

TEST_F(CadencerTest, TenMinuteIntervalTakesNoRealTime) {
  TTickLog log;
  Ptr<IQ3XCadencer> cadencer = MakeAs<IQ3XCadencerFactory, TQ3XCadencerFactory>()->CreateCadencer();
  cadencer->Start(Ptr<IQ3XCadencerEvent>(Listener("refresh", log)), 600000);
  sim->Advance(2 * 600000);
  EXPECT_EQ(log.Get().size(), 2u);
  cadencer->AskToTerminate();
}

TEST_F(CadencerTest, StartWhileTickingChangesNothing) {
  TTickLog log;
  Ptr<IQ3XCadencer> cadencer = MakeAs<IQ3XCadencer, TQ3XCadencer>();
  cadencer->Start(Ptr<IQ3XCadencerEvent>(Listener("first", log)), 100);
  cadencer->Start(Ptr<IQ3XCadencerEvent>(Listener("second", log)), 10);
  sim->Advance(200);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"first", "first"}));
  cadencer->AskToTerminate();
}

TEST_F(CadencerTest, RaisingListenerStopsTheCadencerAndStartBringsItBack) {
  test::TLogCapture errors;
  TTickLog log;
  auto listener = Listener("a", log);
  int ticks = 0;
  listener->OnTick = [&] {
    if (++ticks == 2) throw EConvertError("tick failed");
  };
  Ptr<IQ3XCadencer> cadencer = MakeAs<IQ3XCadencer, TQ3XCadencer>();
  cadencer->Start(Ptr<IQ3XCadencerEvent>(listener), 100);
  sim->Advance(500);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(cadencer->IsActive()) << "a cadencer that stopped ticking does not claim to be active";
  ASSERT_FALSE(errors->Lines().empty());
  cadencer->Start(Ptr<IQ3XCadencerEvent>(listener), 100);
  sim->Advance(100);
  EXPECT_EQ(ticks, 3);
  cadencer->AskToTerminate();
}

TEST_F(CadencerTest, MulticastListenersJoinAndLeaveFromTheNextTick) {
  TTickLog log;
  auto multicast = Make<TQ3XMulticastCadencer>(MakeAs<IQ3XCadencer, TQ3XCadencer>());
  auto a = Listener("a", log), b = Listener("b", log), c = Listener("c", log);
  multicast->AddListener(Ptr<IQ3XCadencerEvent>(a));
  multicast->AddListener(Ptr<IQ3XCadencerEvent>(a));  // once per tick all the same
  multicast->AddListener(Ptr<IQ3XCadencerEvent>(b));
  int aTicks = 0;
  a->OnTick = [&] {
    if (++aTicks == 1) {
      multicast->AddListener(Ptr<IQ3XCadencerEvent>(c));     // first called at the next tick
      multicast->RemoveListener(Ptr<IQ3XCadencerEvent>(b));  // still called in this tick
    }
  };
  multicast->Start(100);
  EXPECT_TRUE(multicast->IsActive());
  sim->Advance(200);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"a", "b", "a", "c"}));
  multicast->RemoveListener(Ptr<IQ3XCadencerEvent>(Listener("absent", log)));
  multicast->AskToTerminate();
  EXPECT_FALSE(multicast->IsActive());
}

TEST_F(CadencerTest, RaisingMulticastListenerEndsTheTick) {
  test::TLogCapture errors;
  TTickLog log;
  auto multicast = Make<TQ3XMulticastCadencer>(MakeAs<IQ3XCadencer, TQ3XCadencer>());
  auto a = Listener("a", log), b = Listener("b", log);
  a->OnTick = [] { throw EConvertError("listener failed"); };
  multicast->AddListener(Ptr<IQ3XCadencerEvent>(a));
  multicast->AddListener(Ptr<IQ3XCadencerEvent>(b));
  multicast->Start(100);
  sim->Advance(300);
  EXPECT_EQ(log.Get(), (std::vector<std::string>{"a"}));
  EXPECT_FALSE(multicast->IsActive());
  multicast->AskToTerminate();
}

TEST_F(CadencerTest, RestartVariantKeepsItsListenersThePlainOneForgetsThem) {
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "restart" : "plain");
    TTickLog log;
    Ptr<TQ3XMulticastCadencer> multicast =
        restart ? Ptr<TQ3XMulticastCadencer>(Make<TQ3XMulticastRestartCadencer>())
                : Make<TQ3XMulticastCadencer>(MakeAs<IQ3XCadencer, TQ3XCadencer>());
    multicast->AddListener(Ptr<IQ3XCadencerEvent>(Listener("a", log)));
    multicast->Start(100);
    sim->Advance(100);
    multicast->AskToTerminate();
    EXPECT_FALSE(multicast->IsActive());
    multicast->Start(100);
    EXPECT_TRUE(multicast->IsActive());
    sim->Advance(100);
    EXPECT_EQ(log.Get().size(), restart ? 2u : 1u);
    multicast->AskToTerminate();
  }
}

// A listener stops its own cadencer in its tick while another thread keeps
// asking whether it is active (ThreadSanitizer sees an unguarded handle).
TEST_F(CadencerTest, StoppedFromItsOwnTickWhileAnotherThreadAsks) {
  for (bool multicast : {false, true}) {
    SCOPED_TRACE(multicast ? "restart multicast" : "plain");
    TTickLog log;
    auto listener = Listener("a", log);
    Ptr<IQ3XCadencer> plain = MakeAs<IQ3XCadencer, TQ3XCadencer>();
    auto restart = Make<TQ3XMulticastRestartCadencer>();
    restart->AddListener(Ptr<IQ3XCadencerEvent>(listener));
    listener->OnTick = [&] { multicast ? restart->AskToTerminate() : plain->AskToTerminate(); };
    std::atomic<bool> done{false};
    std::thread asker([&] {
      while (!done.load()) (void)(multicast ? restart->IsActive() : plain->IsActive());
    });
    for (int i = 0; i < 50; ++i) {
      multicast ? restart->Start(10) : plain->Start(Ptr<IQ3XCadencerEvent>(listener), 10);
      sim->Advance(10);
      EXPECT_FALSE(multicast ? restart->IsActive() : plain->IsActive());
    }
    done = true;
    asker.join();
    EXPECT_EQ(log.Get().size(), 50u);
    listener->OnTick = nullptr;
  }
}

TEST_F(CadencerTest, MulticastNeedsACadencer) {
  test::TLogCapture log;
  EXPECT_THROW(Make<TQ3XMulticastCadencer>(nullptr), EAbort);
  ASSERT_EQ(log->Texts().size(), 1u);
  EXPECT_EQ(log->Texts()[0].rfind("[ASSERT] c (File: Q3XCadencerImpl.cpp", 0), 0u);
}

class ChronometerTest : public testing::Test {
 protected:
  test::TSimulatedTime sim;
};

TEST_F(ChronometerTest, MeasuresMillisecondsBetweenStartAndStop) {
  Ptr<IQ3XChronometer> c = MakeAs<IQ3XChronometer, TQ3XChronometer>();
  EXPECT_TRUE(c->IsStopped());
  EXPECT_EQ(c->GetElapsedTime(), 0u) << "never started";
  c->Start();
  EXPECT_FALSE(c->IsStopped());
  sim->Advance(1234);
  EXPECT_EQ(c->GetElapsedTime(), 1234u);
  c->Start();  // restarts
  sim->Advance(10);
  EXPECT_EQ(c->Stop(), 10u);
  EXPECT_TRUE(c->IsStopped());
  EXPECT_EQ(c->GetElapsedTime(), 0u);
}

TEST(ChronometerWrapTest, ElapsedTimeIsRightAcrossTheWrapOfTheTick) {
  auto clock = Make<test::TSimulatedClock>(((int64_t(1) << 32) - 3) * TicksPerMillisecond);
  SetClock(Ptr<IQ3XClock>(clock));
  Ptr<IQ3XChronometer> c = MakeAs<IQ3XChronometer, TQ3XChronometer>();
  c->Start();
  clock->Advance(8);
  EXPECT_EQ(c->Stop(), 8u);
  SetClock(nullptr);
}

}  // namespace q3x::cadencer_test
