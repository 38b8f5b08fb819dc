// The asynchronous operation with a recording client: one call at a time
// per facade, unlinking before and during a call, failures as error
// objects and what they do to the proxy settings cache, the copy the
// observer gets on the main thread, and the connect infos a call reads.
#include <gtest/gtest.h>

#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncTestSupport.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"

namespace q3x::async_test {

constexpr const char* KProxyURL = "https://proxy-cached.test/";

// One facade over a recording factory, on a pool of its own.
struct TFacade {
  explicit TFacade(const Ptr<IQ3XThreadPool>& APool, const Ptr<IQ3XProxySettingsCache>& ACache)
      : Factory(Make<TRecordingFactory>()),
        Helper(MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
            MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
            Ptr<IQ3XWebServiceFactory>(Factory), ACache, GetMainAsyncCallSender())),
        Service(Make<TQ3XAsyncService>(
            Helper,
            MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(Helper, APool))) {
    Service->SetUp("alice", TQ3XSecureString("s3cret"), "https://qmds.test/meet/");
  }
  Ptr<TRecordingFactory> Factory;
  Ptr<IQ3XAsyncWebServiceManagerHelper> Helper;
  Ptr<TQ3XAsyncService> Service;
};

class AsyncServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    Cache->Add(KProxyURL, CreateProxySettings(nullptr, CreateSecurePasswordStore()));
  }
  void TearDown() override { TerminateThreadPool(Pool); }
  bool CacheKept() {
    return Query<IQ3XProxySettingsRetriever>(Cache)->ProxySettingsForURL(KProxyURL) != nullptr;
  }
  // Runs one more call on AFacade and waits for its answer: everything the
  // facade handed over before has been delivered by then.
  void Drain(TFacade& AFacade) {
    auto marker = Make<TRecordingObserver>();
    AFacade.Service->CreateOperation(Call([](auto&) { return Text("marker"); }))->Start(marker);
    ASSERT_TRUE(PumpUntil([&] { return !marker->Answers.empty(); }));
  }

  TStringsModule Strings;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(4, "AsyncTest");
  Ptr<IQ3XProxySettingsCache> Cache = CreateProxySettingsCache();
};

TEST_F(AsyncServiceTest, OneCallAtATimePerFacadeAndFacadesInParallel) {
  TFacade a(Pool, Cache), b(Pool, Cache);
  // Within one facade the second call must not start while the first runs:
  // the first waits a while for it in vain.
  TGate secondEntered, firstLeft;
  std::atomic<int> running{0}, most{0};
  const auto body = [&](TGate* AWaitFor, TGate* ASignal, int AWaitMs) {
    return Call([&, AWaitFor, ASignal, AWaitMs](auto&) {
      most = std::max(most.load(), ++running);
      if (ASignal) ASignal->Open();
      if (AWaitFor) AWaitFor->Wait(AWaitMs);
      --running;
      return Text("done");
    });
  };
  auto o1 = Make<TRecordingObserver>(), o2 = Make<TRecordingObserver>();
  a.Service->CreateOperation(body(&secondEntered, nullptr, 300))->Start(o1);
  a.Service->CreateOperation(body(nullptr, &secondEntered, 0))->Start(o2);
  ASSERT_TRUE(PumpUntil([&] { return o1->Answers.size() == 1 && o2->Answers.size() == 1; }));
  EXPECT_EQ(most.load(), 1) << "the calls of one facade overlapped";

  // Two facades: each call waits for the other to have entered.
  TGate aEntered, bEntered;
  std::atomic<bool> aSawB{false}, bSawA{false};
  auto oa = Make<TRecordingObserver>(), ob = Make<TRecordingObserver>();
  a.Service
      ->CreateOperation(Call([&](auto&) {
        aEntered.Open();
        aSawB = bEntered.Wait();
        return Text("a");
      }))
      ->Start(oa);
  b.Service
      ->CreateOperation(Call([&](auto&) {
        bEntered.Open();
        bSawA = aEntered.Wait();
        return Text("b");
      }))
      ->Start(ob);
  ASSERT_TRUE(PumpUntil([&] { return !oa->Answers.empty() && !ob->Answers.empty(); }));
  EXPECT_TRUE(aSawB && bSawA) << "the calls of two facades did not run at the same time";
}

TEST_F(AsyncServiceTest, UnlinkedBeforeItsTurnMakesNoCall) {
  auto pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(1, "AsyncTestOne");
  TFacade f(pool, Cache);
  TGate release;
  QueueProc(pool, [&] { release.Wait(); });
  auto observer = Make<TRecordingObserver>();
  const Ptr<IQ3XAsyncServiceOperation> op = f.Service->CreateOperation(Call([](auto&) { return Text("x"); }));
  EXPECT_EQ(op->Start(observer).get(), op.get()) << "Start answers the operation itself";
  op->Unlink();
  release.Open();
  Drain(f);
  EXPECT_EQ(f.Factory->Get().size(), 1u) << "only the marker's client was created";
  EXPECT_TRUE(observer->Answers.empty());
  // Dead for good: a later start does nothing either.
  op->Start(observer);
  Drain(f);
  EXPECT_EQ(f.Factory->Get().size(), 2u);
  EXPECT_TRUE(observer->Answers.empty());
  TerminateThreadPool(pool);
}

TEST_F(AsyncServiceTest, UnlinkedWhileRunningEndsTheCallAndDeliversNothing) {
  TFacade f(Pool, Cache);
  TGate entered, release;
  std::atomic<bool> finished{false};
  auto observer = Make<TRecordingObserver>();
  const Ptr<IQ3XAsyncServiceOperation> op = f.Service->CreateOperation(Call([&](auto&) {
    entered.Open();
    release.Wait();
    finished = true;
    return Text("late");
  }));
  op->Start(observer);
  ASSERT_TRUE(entered.Wait());
  op->Unlink();
  release.Open();
  Drain(f);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(observer->Answers.empty());
}

TEST_F(AsyncServiceTest, FailuresBecomeErrorObjects) {
  TFacade f(Pool, Cache);
  const struct {
    const char* Name;
    TRecordingFactory::TMode Mode;
    bool BodyRaises;
    const char* Class;
    const char* InMessage;
    bool BodyRuns;
    bool CacheKept;
  } cases[] = {
      {"a call that raises", TRecordingFactory::TMode::Create, true, "EListError", "bad index", true, false},
      {"a factory answering nil", TRecordingFactory::TMode::Nil, false, "EQ3XWebServiceCreationFailed",
       "https://qmds.test/meet/", false, true},
      {"a factory that raises", TRecordingFactory::TMode::Raise, false, "EInvalidOperation",
       "no client today", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Cache->Add(KProxyURL, CreateProxySettings(nullptr, CreateSecurePasswordStore()));
    f.Factory->Mode = c.Mode;
    std::atomic<bool> ran{false};
    auto observer = Make<TRecordingObserver>();
    f.Service
        ->CreateOperation(Call([&, raises = c.BodyRaises](auto&) -> IInterfacePtr {
          ran = true;
          if (raises) throw EListError("bad index");
          return Text("fine");
        }))
        ->Start(observer);
    ASSERT_TRUE(PumpUntil([&] { return !observer->Answers.empty(); }));
    const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(observer->Answers[0]);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetExceptionClass(), c.Class);
    EXPECT_NE(error->GetExceptionMsg(wseNone).find(c.InMessage), std::string::npos)
        << error->GetExceptionMsg(wseNone);
    EXPECT_EQ(ran.load(), c.BodyRuns);
    EXPECT_EQ(CacheKept(), c.CacheKept);
    EXPECT_TRUE(observer->OnMain[0]);
  }
  f.Factory->Mode = TRecordingFactory::TMode::Create;
}

TEST_F(AsyncServiceTest, ClosureCallsKeepTheirFailuresAndTheCache) {
  TFacade f(Pool, Cache);
  auto raised = Make<TRecordingObserver>(), nothing = Make<TRecordingObserver>();
  const Ptr<IQ3XAsyncWSCall> raising =
      closure::IQ3XAsyncWSCall([](const Ptr<IQ3XWebService>&, IInterfacePtr&) { throw EListError("gone"); });
  EXPECT_EQ(ClassNameOf(dynamic_cast<const TObject*>(raising.get())), "TAsyncWSCallCallback");
  f.Service->CreateOperation(raising)->Start(raised);
  f.Service->CreateOperation(closure::IQ3XAsyncWSCall([](const Ptr<IQ3XWebService>&, IInterfacePtr&) {}))
      ->Start(nothing);
  ASSERT_TRUE(PumpUntil([&] { return !raised->Answers.empty() && !nothing->Answers.empty(); }));
  const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(raised->Answers[0]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->GetExceptionClass(), "EListError");
  EXPECT_TRUE(CacheKept()) << "the closure's failure never left its call";
  EXPECT_TRUE(IsWebServiceSuccess(nothing->Answers[0])) << "a closure that sets nothing answers a success";
}

TEST_F(AsyncServiceTest, TheObserverGetsAnEqualDistinctCopyOnTheMainThread) {
  TFacade f(Pool, Cache);
  IInterfacePtr returned;
  std::atomic<bool> onPool{false};
  auto observer = Make<TRecordingObserver>();
  f.Service
      ->CreateOperation(Call([&](auto&) {
        onPool = !IsMainThread();
        returned = Text("payload");
        return returned;
      }))
      ->Start(observer);
  ASSERT_TRUE(PumpUntil([&] { return !observer->Answers.empty(); }));
  EXPECT_TRUE(onPool);
  EXPECT_TRUE(observer->OnMain[0]);
  EXPECT_EQ(TextOf(observer->Answers[0]), "payload");
  EXPECT_FALSE(SameObject(observer->Answers[0], returned));
}

TEST_F(AsyncServiceTest, ANilResultDeliversNothing) {
  TFacade f(Pool, Cache);
  auto observer = Make<TRecordingObserver>();
  f.Service->CreateOperation(Call([](auto&) { return IInterfacePtr(); }))->Start(observer);
  Drain(f);
  EXPECT_TRUE(observer->Answers.empty());
}

TEST_F(AsyncServiceTest, StartedTwiceRunsTwiceAndAnswersTheLatestObserver) {
  TFacade f(Pool, Cache);
  std::atomic<int> runs{0};
  auto first = Make<TRecordingObserver>(), second = Make<TRecordingObserver>();
  const Ptr<IQ3XAsyncServiceOperation> op =
      f.Service->CreateOperation(Call([&](auto&) { return Text("run " + std::to_string(++runs)); }));
  op->Start(first);
  op->Start(second);
  ASSERT_TRUE(PumpUntil([&] { return second->Answers.size() == 2; }));
  EXPECT_TRUE(first->Answers.empty());
  EXPECT_EQ(runs.load(), 2);
}

TEST_F(AsyncServiceTest, AHandlerMayUnlinkItsOwnOperation) {
  TFacade f(Pool, Cache);
  int calls = 0;
  Ptr<IQ3XAsyncServiceOperation> op = f.Service->CreateOperation(Call([](auto&) { return Text("x"); }));
  // The operation holds the only reference to this observer, and the
  // handler unlinks the operation while it runs.
  op->Start(closure::IQ3XObserver([&](const IInterfacePtr&) {
    ++calls;
    op->Unlink();
  }));
  ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
  op->Start(closure::IQ3XObserver([&](const IInterfacePtr&) { ++calls; }));
  Drain(f);
  EXPECT_EQ(calls, 1);
}

TEST_F(AsyncServiceTest, EachCallReadsTheConnectInfosOfItsStart) {
  TFacade f(Pool, Cache);
  TGate entered, release;
  auto o1 = Make<TRecordingObserver>(), o2 = Make<TRecordingObserver>();
  f.Service
      ->CreateOperation(Call([&](auto&) {
        entered.Open();
        release.Wait();
        return Text("1");
      }))
      ->Start(o1);
  ASSERT_TRUE(entered.Wait());
  // A set-up while the call runs changes only the next call.
  f.Service->SetUp("bob", TQ3XSecureString("other"), "https://second.test/meet/");
  release.Open();
  f.Service->CreateOperation(Call([](auto&) { return Text("2"); }))->Start(o2);
  ASSERT_TRUE(PumpUntil([&] { return !o1->Answers.empty() && !o2->Answers.empty(); }));

  // The caller's connect infos: read at every call, and the values of a
  // later SetUp go into them.
  const Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetLogin("carol");
  infos->SetQMDSAddress("https://third.test/meet/");
  infos->SetCaptcha("cap");
  infos->SetChallenge("chal");
  f.Service->SetUp(infos);
  Drain(f);
  infos->SetPassword(TQ3XSecureString("jwt:renewed"));
  Drain(f);
  f.Service->SetUp("dave", TQ3XSecureString("pw4"), "https://fourth.test/meet/");
  EXPECT_EQ(infos->GetLogin(), "dave");
  Drain(f);

  const std::vector<TCreation> c = f.Factory->Get();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].Login + " " + c[0].Password + " " + c[0].Address, "alice s3cret https://qmds.test/meet/");
  EXPECT_EQ(c[1].Login + " " + c[1].Password + " " + c[1].Address, "bob other https://second.test/meet/");
  EXPECT_EQ(c[2].Login + " " + c[2].Captcha + " " + c[2].Challenge + " " + c[2].Address,
            "carol cap chal https://third.test/meet/");
  EXPECT_EQ(c[3].Password, "jwt:renewed");
  EXPECT_EQ(c[4].Login + " " + c[4].Password, "dave pw4");
}

TEST_F(AsyncServiceTest, MissingArgumentsAreAssertions) {
  test::TLogCapture log;
  const Ptr<IQ3XAsyncWebServiceManagerHelper> helper = TFacade(Pool, Cache).Helper;
  EXPECT_THROW(Make<TQ3XAsyncService>(nullptr, nullptr), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "h"));
  EXPECT_THROW(Make<TQ3XAsyncServiceOperationFactory>(helper, nullptr), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "t"));
  EXPECT_THROW(Make<TQ3XAsyncServiceOperation>(helper, Pool, nullptr), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "FExecCallback"));
  EXPECT_THROW(helper->ExecuteWS(Call([](auto&) { return Text("x"); }), nullptr), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "AResultCallback"));
  EXPECT_THROW(helper->SetUp(Ptr<IQ3XBaseConnectInfos>()), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "ABaseConnectInfos"));
}

}  // namespace q3x::async_test
