// The async service factories: every row's facade answers its interface
// and is new at every call, two facades of one factory call the server at
// the same time, and what the web-service factory is handed by the
// factories with and without credentials.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "WebServices/Async/Q3XAsyncActivitiesService.h"
#include "WebServices/Async/Q3XAsyncActivityServiceREST.h"
#include "WebServices/Async/Q3XAsyncCaptchaService.h"
#include "WebServices/Async/Q3XAsyncCaptchaServiceREST.h"
#include "WebServices/Async/Q3XAsyncContactRESTService.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncContactServiceREST.h"
#include "WebServices/Async/Q3XAsyncConversationService.h"
#include "WebServices/Async/Q3XAsyncDelUserService.h"
#include "WebServices/Async/Q3XAsyncDeviceTokenService.h"
#include "WebServices/Async/Q3XAsyncDeviceTokenServiceREST.h"
#include "WebServices/Async/Q3XAsyncEventRESTService.h"
#include "WebServices/Async/Q3XAsyncEventServiceREST.h"
#include "WebServices/Async/Q3XAsyncFileService.h"
#include "WebServices/Async/Q3XAsyncLoginServiceREST.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeRequestServiceREST.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncMeetingServiceREST.h"
#include "WebServices/Async/Q3XAsyncMessageService.h"
#include "WebServices/Async/Q3XAsyncNimbrelService.h"
#include "WebServices/Async/Q3XAsyncPinCodeService.h"
#include "WebServices/Async/Q3XAsyncServerService.h"
#include "WebServices/Async/Q3XAsyncSettingServiceREST.h"
#include "WebServices/Async/Q3XAsyncSignUpServiceREST.h"
#include "WebServices/Async/Q3XAsyncStatisticServiceREST.h"
#include "WebServices/Async/Q3XAsyncStatisticsService.h"
#include "WebServices/Async/Q3XAsyncTestSupport.h"
#include "WebServices/Async/Q3XAsyncTokenService.h"
#include "WebServices/Async/Q3XAsyncUserRegistrationService.h"
#include "WebServices/Async/Q3XAsyncUserService.h"
#include "WebServices/Async/Q3XAsyncUserServiceEx.h"
#include "WebServices/Async/Q3XAsyncUserServiceREST.h"
#include "WebServices/Async/Q3XAsyncUserserverQSVServiceREST.h"
#include "WebServices/Async/Q3XAsyncVersionService.h"
#include "WebServices/Async/Q3XAsyncWorkspaceFilesServiceREST.h"
#include "WebServices/Async/Q3XAsyncWorkspaceRESTService.h"
#include "WebServices/Async/Q3XAsyncWorkspaceServiceREST.h"
#include "WebServices/Async/Q3XAsyncWorkspacemembersServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x::async_factories_test {

using async_test::PumpUntil;
using async_test::TCreation;
using async_test::TRecordingObserver;

// Examines the factories in three ways. The tests of classes and helpers build facades and
// operations without starting them, so they need no server. The concurrency test sends real
// requests to a TLS server whose handler holds the first one back until the second has come in.
// The credentials test keeps the factory base under test but puts a recorder in place of the
// web-service factory; the base receives that recorder as a class, not as an object, so its
// records go to a global list behind a mutex.
class TRetrieverFactory final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

// One line of the factory table: the expected class names as text, a maker for the factory, and a
// probe that tells whether a facade supports the row's interface.
struct TFactoryRow {
  const char* Factory;
  const char* Facade;
  std::function<Ptr<IQ3XAsyncServiceFactory>(const Ptr<IQ3XProxySettingsCache>&,
                                             const Ptr<IQ3XProxySettingsRetrieverFactory>&)>
      Make;
  std::function<bool(const Ptr<IQ3XAsyncService>&)> Answers;
};

// The shared table passes five columns to whichever macro it is given. The last two are not used
// here, but they must stay in the parameter list for the expansion to compile.
#define Q3X_TEST_FACTORY_ROW(FACTORY, FACADE, INTF, WSFACTORY, BASE)                                  \
  TFactoryRow{#FACTORY, #FACADE,                                                                      \
              [](const auto& ACache, const auto& ARetrieverFactory) -> Ptr<IQ3XAsyncServiceFactory> { \
                return MakeAs<IQ3XAsyncServiceFactory, FACTORY>(ACache, ARetrieverFactory);           \
              },                                                                                      \
              [](const Ptr<IQ3XAsyncService>& AFacade) { return Supports<INTF>(AFacade); }},

const std::vector<TFactoryRow>& FactoryRows() {
  static const std::vector<TFactoryRow> rows = {Q3X_ASYNC_SERVICE_FACTORIES(Q3X_TEST_FACTORY_ROW)};
  return rows;
}

// Each test gets a cache and a retriever factory of its own, so settings cached in one test cannot
// reach another.
class AsyncServiceFactories : public testing::Test {
 protected:
  Ptr<IQ3XProxySettingsCache> Cache = CreateProxySettingsCache();
  Ptr<IQ3XProxySettingsRetrieverFactory> RetrieverFactory =
      MakeAs<IQ3XProxySettingsRetrieverFactory, TRetrieverFactory>();
};

TEST_F(AsyncServiceFactories, EachRowMakesANewFacadeOfItsClassAndInterface) {
  for (const TFactoryRow& row : FactoryRows()) {
    SCOPED_TRACE(row.Factory);
    const Ptr<IQ3XAsyncServiceFactory> factory = row.Make(Cache, RetrieverFactory);
    // Compares the run-time class with the name written in the table, so a row that builds some
    // other class fails even if that class offers the same interface.
    EXPECT_EQ(ClassNameOf(dynamic_cast<const TObject*>(factory.get())), row.Factory);
    const Ptr<IQ3XAsyncService> first = factory->CreateAsyncService(), second = factory->CreateAsyncService();
    ASSERT_TRUE(first && second);
    // Both facades are held at this point, so two equal addresses could not come from memory being
    // reused.
    EXPECT_FALSE(SameObject(first, second));
    EXPECT_EQ(ClassNameOf(dynamic_cast<const TObject*>(first.get())), row.Facade);
    EXPECT_TRUE(row.Answers(first));
  }
}

// The helper behind a facade, as its operations hold it.
std::string HelperClassOf(const Ptr<IQ3XAsyncServiceOperation>& AOperation) {
  // The operation hands out its helper through a separate getter interface. The class name is
  // enough to tell the two helpers apart, because they differ in whether the credentials are
  // passed on.
  const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
      As<IQ3XAsyncWebServiceManagerHelperGetter>(AOperation)->GetHelper();
  return ClassNameOf(dynamic_cast<const TObject*>(helper.get()));
}

TEST_F(AsyncServiceFactories, TheVersionFacadeGoesWithoutCredentialsAndTheUserFacadeIsBothUserFacades) {
  const Ptr<IQ3XAsyncService> version =
      MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncVersionServiceFactoryImpl>(Cache, RetrieverFactory)
          ->CreateAsyncService();
  // The operation is made just to read its helper and is dropped without being started, so neither
  // SetUp nor an address is needed.
  EXPECT_EQ(HelperClassOf(As<IQ3XAsyncVersionService>(version)->GetVersionInfos()),
            "TQ3XAsyncWebServiceManagerHelperImplEx");
  const Ptr<IQ3XAsyncService> captcha =
      MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncCaptchaServiceRESTFactoryImpl>(Cache, RetrieverFactory)
          ->CreateAsyncService();
  EXPECT_EQ(HelperClassOf(As<IQ3XAsyncCaptchaServiceREST>(captcha)->GetCaptcha(nullptr, nullptr)),
            "TQ3XAsyncWebServiceManagerHelperImpl");

  const Ptr<IQ3XAsyncService> user =
      MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncUserServiceServiceFactoryImpl>(Cache, RetrieverFactory)
          ->CreateAsyncService();
  // Both interfaces are asked of the same object, so code that holds one of them can query for the
  // other.
  EXPECT_TRUE(Supports<IQ3XAsyncUserService>(user));
  EXPECT_TRUE(Supports<IQ3XAsyncUserServiceEx>(user));
}

TEST_F(AsyncServiceFactories, TwoFacadesOfOneFactoryCallTheServerAtOnce) {
  test::TLoopbackTlsCA tls("Vexlo Async Factories Test", "asyncfactories");
  ASSERT_TRUE(tls.CA.Ok());
  test::THttpFixture server(tls.Chain, tls.Leaf.KeyFile);
  // Each request is held until the other has arrived too (bounded).
  std::mutex lock;
  std::condition_variable changed;
  // Guarded by lock. It only counts up, so the condition stays true for a handler that looks at it
  // late.
  int entered = 0;
  std::atomic<int> sawBoth{0};
  server.RawRoute("GET", "/meet/services/json/captcha", [&](test::THttpRawStream& AStream, const auto&) {
    std::unique_lock l(lock);
    ++entered;
    changed.notify_all();
    // With overlapping calls the first handler waits at 1, the second raises the count to 2 and
    // wakes it, and both add to sawBoth. If the calls ran one after the other, the first would
    // time out without adding, the second would find the count at 2 at once, and sawBoth would end
    // at 1.
    if (changed.wait_for(l, std::chrono::seconds(20), [&] { return entered >= 2; })) ++sawBoth;
    // Released before the write, so the other handler does not have to wait for this answer to go
    // out.
    l.unlock();
    AStream.Write(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: "
        "close\r\n\r\n{}");
  });
  auto infos = CreateConnectInfos();
  infos->SetQMDSAddress(server.Url("/meet/"));
  const Ptr<IQ3XAsyncServiceFactory> factory =
      MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncCaptchaServiceRESTFactoryImpl>(Cache, RetrieverFactory);
  std::vector<Ptr<TRecordingObserver>> observers;
  std::vector<Ptr<IQ3XAsyncService>> facades;
  // Both calls are started before the test begins to pump. Waiting for an answer inside the loop
  // would leave the first handler alone until its time ran out.
  for (int i = 0; i < 2; ++i) {
    facades.push_back(factory->CreateAsyncService());
    facades.back()->SetUp(infos);
    const auto captcha = As<IQ3XAsyncCaptchaServiceREST>(facades.back());
    captcha->Setup(infos, nullptr, KAsyncRESTServerURI);
    observers.push_back(Make<TRecordingObserver>());
    captcha->GetCaptcha(nullptr, nullptr)->Start(observers.back());
  }
  ASSERT_TRUE(PumpUntil([&] { return !observers[0]->Answers.empty() && !observers[1]->Answers.empty(); }));
  EXPECT_EQ(sawBoth.load(), 2) << "the second facade waited for the first";
}

// What the web-service factory of the two test factories below was handed,
// creation by creation.
std::mutex GCreationsLock;
// Guarded by GCreationsLock. The credentials test empties it before each case, so the indexes 0 to
// 2 belong to that case.
std::vector<TCreation> GCreations;

class TRecordingWebServiceFactory final : public TInterfacedObject, public IQ3XWebServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceFactory)
  TRecordingWebServiceFactory(const Ptr<IQ3XWebServiceFactoryHelper>& AHelper,
                              const Ptr<IQ3XProxySettingsRetrieverFactory>& ARetrieverFactory) {
    EXPECT_TRUE(AHelper && ARetrieverFactory);
  }
  Ptr<IQ3XWebService> CreateWebService(const std::string& ALogin, const TQ3XSecureString& APassword,
                                       const std::string& ACaptcha, const std::string& AChallenge,
                                       const std::string& AQMDSAddress) override {
    std::lock_guard g(GCreationsLock);
    // The secure password is turned into a plain string so that the test can compare it.
    GCreations.push_back({ALogin, std::string(APassword), ACaptcha, AChallenge, AQMDSAddress});
    // Still under the lock, so back() is the entry this call has just added.
    return MakeAs<IQ3XWebService, async_test::TRecordingService>(GCreations.back());
  }
};

template <class TBase>
class TRecordingAsyncServiceFactory final : public TBase {
 public:
  using TBase::TBase;
  Ptr<IQ3XAsyncService> CreateAsyncService() override {
    // Only the web-service factory and the facade class are replaced; the rest of the assembly
    // stays with TBase, including what happens to the credentials. The "this->" is required
    // because TBase is a template parameter and its members are not found by an unqualified name.
    return this->CreateAsyncServiceOf(&WebServiceFactoryClassOf<TRecordingWebServiceFactory>,
                                      &AsyncServiceClassOf<TQ3XAsyncService>);
  }
};

TEST_F(AsyncServiceFactories, OnlyTheFactoryWithoutCredentialsDropsThemAndKeepsTheAddressOfSetUp) {
  const struct {
    const char* Name;
    std::function<Ptr<IQ3XAsyncServiceFactory>(const Ptr<IQ3XProxySettingsCache>&,
                                               const Ptr<IQ3XProxySettingsRetrieverFactory>&)>
        Make;
    // When true, login, password, captcha and challenge are expected to arrive empty. The address
    // is expected in both cases.
    bool Anonymous;
  } cases[] = {
      {"with credentials",
       [](const auto& C, const auto& R) -> Ptr<IQ3XAsyncServiceFactory> {
         return MakeAs<IQ3XAsyncServiceFactory,
                       TRecordingAsyncServiceFactory<TQ3XAbstractAsyncServiceFactoryImpl>>(C, R);
       },
       false},
      {"without credentials",
       [](const auto& C, const auto& R) -> Ptr<IQ3XAsyncServiceFactory> {
         return MakeAs<IQ3XAsyncServiceFactory,
                       TRecordingAsyncServiceFactory<TQ3XAbstractAsyncServiceFactoryNoCredentialsImpl>>(C, R);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      // The inner block ends the lock before any call is made. CreateWebService takes the same
      // mutex, so holding it across run() would block the creation and no answer would come.
      std::lock_guard g(GCreationsLock);
      GCreations.clear();
    }
    // The cast yields a raw pointer into an object held by a temporary. Wrapping it in a Ptr
    // within the same statement takes a reference of its own before that temporary is released.
    const Ptr<TQ3XAsyncService> facade = Ptr<TQ3XAsyncService>(
        dynamic_cast<TQ3XAsyncService*>(c.Make(Cache, RetrieverFactory)->CreateAsyncService().get()));
    ASSERT_TRUE(facade);
    const auto run = [&] {
      auto observer = Make<TRecordingObserver>();
      facade->CreateOperation(async_test::Call([](auto&) { return async_test::Text("done"); }))
          ->Start(observer);
      // A failure here leaves the lambda, not the test; the count of three creations checked below
      // then stops the case.
      ASSERT_TRUE(PumpUntil([&] { return !observer->Answers.empty(); }));
    };
    auto infos = CreateConnectInfos();
    infos->SetLogin("alice");
    infos->SetPassword(TQ3XSecureString("s3cret"));
    infos->SetCaptcha("x7");
    infos->SetChallenge("c1");
    infos->SetQMDSAddress("https://first.test/meet/");
    facade->SetUp(infos);
    run();
    // Changes the object already given to SetUp, without calling SetUp again. With credentials the
    // next call sees the second address; without them it still uses the first.
    infos->SetQMDSAddress("https://second.test/meet/");
    run();
    // This overload takes the values directly, so it replaces what both kinds of helper held,
    // including the address the one without credentials had kept.
    facade->SetUp("bob", TQ3XSecureString("pw"), "https://third.test/meet/");
    run();
    // Taken after the last run and held to the end of the iteration, which keeps the reference to
    // the first entry valid while it is compared.
    std::lock_guard g(GCreationsLock);
    ASSERT_EQ(GCreations.size(), 3u);
    const TCreation& first = GCreations[0];
    EXPECT_EQ(first.Login, c.Anonymous ? "" : "alice");
    EXPECT_EQ(first.Password, c.Anonymous ? "" : "s3cret");
    EXPECT_EQ(first.Captcha, c.Anonymous ? "" : "x7");
    EXPECT_EQ(first.Challenge, c.Anonymous ? "" : "c1");
    EXPECT_EQ(first.Address, "https://first.test/meet/");
    // The connect infos are read at every call, unless the helper only
    // took their address at SetUp.
    EXPECT_EQ(GCreations[1].Address, c.Anonymous ? "https://first.test/meet/" : "https://second.test/meet/");
    EXPECT_EQ(GCreations[2].Login, c.Anonymous ? "" : "bob");
    EXPECT_EQ(GCreations[2].Password, c.Anonymous ? "" : "pw");
    EXPECT_EQ(GCreations[2].Address, "https://third.test/meet/");
  }
}

}  // namespace q3x::async_factories_test
