// The async REST wrappers, made by their factories and driven against the
// loopback management-server fixture over TLS: every endpoint row of the
// wrappers' tables reaches the fixture's recorder with its verb and
// target, Setup's base-URI rule, a later Setup reaching an operation made
// before it, what the observer gets for refused and failed requests, and
// the error object of a wrapper used without Setup.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <sstream>
#include <thread>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "WebServices/Async/Q3XAsyncActivityServiceREST.h"
#include "WebServices/Async/Q3XAsyncCaptchaServiceREST.h"
#include "WebServices/Async/Q3XAsyncContactServiceREST.h"
#include "WebServices/Async/Q3XAsyncDeviceTokenServiceREST.h"
#include "WebServices/Async/Q3XAsyncEventServiceREST.h"
#include "WebServices/Async/Q3XAsyncLoginServiceREST.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeRequestServiceREST.h"
#include "WebServices/Async/Q3XAsyncMeetingServiceREST.h"
#include "WebServices/Async/Q3XAsyncSettingServiceREST.h"
#include "WebServices/Async/Q3XAsyncSignUpServiceREST.h"
#include "WebServices/Async/Q3XAsyncStatisticServiceREST.h"
#include "WebServices/Async/Q3XAsyncTestSupport.h"
#include "WebServices/Async/Q3XAsyncUserServiceREST.h"
#include "WebServices/Async/Q3XAsyncUserserverQSVServiceREST.h"
#include "WebServices/Async/Q3XAsyncWorkspaceFilesServiceREST.h"
#include "WebServices/Async/Q3XAsyncWorkspaceServiceREST.h"
#include "WebServices/Async/Q3XAsyncWorkspacemembersServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncCaptchaServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncLoginServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XRestErrors.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::async_rest_test {

using async_test::PumpUntil;
using async_test::TRecordingObserver;
using test::THttpAnswer;
using test::THttpFixture;
using test::THttpRecordedRequest;

// Turns the wrappers' endpoint macros into rows that can be run, plays them against a local TLS
// server, then checks Setup, failures and concurrent use. A call takes one path throughout: a
// wrapper method returns an operation, Start runs it, and the test thread pumps until the observer
// has its answer. SetUp hands a wrapper the connect infos, while the separate Setup hands it the
// service request infos with the base URI. The last two tests put a fake captcha client behind
// wrappers on a pool of their own, so they send nothing.
constexpr const char* KBase = "/meet/services/json";

// Hands out a new direct retriever each time.
class TDirectRetrieverFactory final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

using TMakeFactory = std::function<Ptr<IQ3XAsyncServiceFactory>(
    const Ptr<IQ3XProxySettingsCache>&, const Ptr<IQ3XProxySettingsRetrieverFactory>&)>;
using TEndpointCall = std::function<Ptr<IQ3XAsyncServiceOperation>(
    const Ptr<IQ3XAsyncService>&, const Ptr<IQ3XJX2RequestInfos>&, const Ptr<IJX2>&)>;
using TSetupCall = std::function<void(const Ptr<IQ3XAsyncService>&, const Ptr<IQ3XConnectInfos>&,
                                      const Ptr<IQ3XJX2RequestInfos>&, const std::string&)>;

// One row of a wrapper's table, with the call of its method.
struct TEndpointRow {
  const char* Method;
  const char* Verb;
  // Path below KBase, with placeholders such as {email} still in it; PathOf fills them in.
  const char* Path;
  // Name of the result interface with its leading "I", since AnswerClassOf drops exactly one
  // character.
  const char* Result;
  TEndpointCall Call;
};

// One wrapper with its rows. The std::function members hide the wrapper's own interface type, so
// one loop can drive them all through IQ3XAsyncService.
struct TWrapperTable {
  const char* Factory;
  TMakeFactory Make;
  TSetupCall Setup;
  std::vector<TEndpointRow> Rows;
};

// Expands one endpoint of a table. Method, verb and result are bare tokens turned into text here,
// while the path is already a string. TIntf is not a parameter: it is the alias that the
// surrounding Q3X_TEST_WRAPPER_TABLE declares, so this macro works only inside that one. The
// trailing comma lets the rows follow one another in a braced list.
#define Q3X_TEST_ENDPOINT_ROW(NAME, VERB, PATH, RESULT)                                            \
  TEndpointRow{#NAME, #VERB, PATH, #RESULT,                                                        \
               [](const Ptr<IQ3XAsyncService>& AWrapper, const Ptr<IQ3XJX2RequestInfos>& AReqInfo, \
                  const Ptr<IJX2>& AReq) { return As<TIntf>(AWrapper)->NAME(AReqInfo, AReq); }},
// Builds one table inside a lambda that is called on the spot. The lambda gives each table a scope
// of its own, which is needed because every table declares the alias TIntf for a different
// interface. TABLE is itself a macro and receives the row macro as its argument.
#define Q3X_TEST_WRAPPER_TABLE(FACTORY, INTF, TABLE)                                                  \
  [] {                                                                                                \
    using TIntf = INTF;                                                                               \
    return TWrapperTable{                                                                             \
        #FACTORY,                                                                                     \
        [](const auto& ACache, const auto& ARetrieverFactory) -> Ptr<IQ3XAsyncServiceFactory> {       \
          return MakeAs<IQ3XAsyncServiceFactory, FACTORY>(ACache, ARetrieverFactory);                 \
        },                                                                                            \
        [](const auto& AWrapper, const auto& AConnectInfos, const auto& AHeaders, const auto& AURI) { \
          As<TIntf>(AWrapper)->Setup(AConnectInfos, AHeaders, AURI);                                  \
        },                                                                                            \
        {TABLE(Q3X_TEST_ENDPOINT_ROW)}};                                                              \
  }()

// Every wrapper, from the tables the wrappers are written from.
const std::vector<TWrapperTable>& WrapperTables() {
  // An endpoint added to one of these tables is tested without a change here, unless its path has
  // a new placeholder, which needs an entry in PathValues, or it needs a query, which needs one in
  // Queries. A new wrapper needs its own entry in this list.
  static const std::vector<TWrapperTable> tables = {
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncActivityServiceRESTFactoryImpl, IQ3XAsyncActivityServiceREST,
                             Q3X_ASYNC_ACTIVITY_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncCaptchaServiceRESTFactoryImpl, IQ3XAsyncCaptchaServiceREST,
                             Q3X_ASYNC_CAPTCHA_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncContactServiceRESTFactoryImpl, IQ3XAsyncContactServiceREST,
                             Q3X_ASYNC_CONTACT_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncDeviceTokenServiceRESTFactoryImpl, IQ3XAsyncDeviceTokenServiceREST,
                             Q3X_ASYNC_DEVICE_TOKEN_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncEventServiceRESTFactoryImpl, IQ3XAsyncEventServiceREST,
                             Q3X_ASYNC_EVENT_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncLoginServiceRESTFactoryImpl, IQ3XAsyncLoginServiceREST,
                             Q3X_ASYNC_LOGIN_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncMeetingServiceRESTFactoryImpl, IQ3XAsyncMeetingServiceREST,
                             Q3X_ASYNC_MEETING_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncMeetingAttendeeRequestServiceRESTFactoryImpl,
                             IQ3XAsyncMeetingAttendeeRequestServiceREST,
                             Q3X_ASYNC_MEETING_ATTENDEE_REQUEST_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncSettingServiceRESTFactoryImpl, IQ3XAsyncSettingServiceREST,
                             Q3X_ASYNC_SETTING_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncSignUpServiceRESTFactoryImpl, IQ3XAsyncSignUpServiceREST,
                             Q3X_ASYNC_SIGN_UP_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncStatisticServiceRESTFactoryImpl, IQ3XAsyncStatisticServiceREST,
                             Q3X_ASYNC_STATISTIC_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncUserServiceRESTFactoryImpl, IQ3XAsyncUserServiceREST,
                             Q3X_ASYNC_USER_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncUserserverQSVServiceRESTFactoryImpl, IQ3XAsyncUserserverQSVServiceREST,
                             Q3X_ASYNC_USERSERVER_QSV_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncWorkspaceServiceRESTFactoryImpl, IQ3XAsyncWorkspaceServiceREST,
                             Q3X_ASYNC_WORKSPACE_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncWorkspacemembersServiceRESTFactoryImpl,
                             IQ3XAsyncWorkspacemembersServiceREST,
                             Q3X_ASYNC_WORKSPACEMEMBERS_SERVICE_REST_ENDPOINTS),
      Q3X_TEST_WRAPPER_TABLE(TQ3XAsyncWorkspaceFilesServiceRESTFactoryImpl,
                             IQ3XAsyncWorkspaceFilesServiceREST,
                             Q3X_ASYNC_WORKSPACE_FILES_SERVICE_REST_ENDPOINTS),
  };
  return tables;
}

// The path values every row is called with, and how each reaches the
// target: one path segment, "/" encoded.
const std::vector<std::tuple<std::string, std::string, std::string>>& PathValues() {
  // Placeholder name, raw value, and the form expected in the target. The email row is the one
  // where the two forms differ: "a/b@x" must arrive as "a%2Fb@x", with the slash encoded and the
  // "@" left alone.
  static const std::vector<std::tuple<std::string, std::string, std::string>> values = {
      {"entityUID", "e1", "e1"},     {"contactEmail", "c@x", "c@x"},
      {"uid", "U1", "U1"},           {"id", "i1", "i1"},
      {"requestId", "r1", "r1"},     {"platform", "Linux", "Linux"},
      {"email", "a/b@x", "a%2Fb@x"}, {"fileUid", "f1", "f1"},
  };
  return values;
}

// The queries some rows are called with, as the target shows them.
const std::map<std::string, std::string>& Queries() {
  // Keyed by TEndpointRow::Method. The text is split for the request and also compared verbatim
  // with the target, so the values must hold no character that would be encoded, and the pairs
  // must stand in the order they are sent.
  static const std::map<std::string, std::string> queries = {
      {"SearchWorkspace", "cursor=c1&limit=20"},
      {"GetMeetingByShortUniqueIdAndPinCode", "sumi=S&pinCode=P"},
  };
  return queries;
}

// Builds the caller's request infos for one row. All the path values go in, also those the row's
// path has no placeholder for, so a row passes only if the surplus values leave its target
// unchanged. A query is split at "&" and then at the first "=": "cursor=c1&limit=20" adds cursor
// with c1 and limit with 20.
Ptr<IQ3XJX2RequestInfos> RequestInfosOf(const TEndpointRow& ARow) {
  auto infos = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  for (const auto& [name, value, encoded] : PathValues()) infos->GetPath()->Add(name, value);
  if (const auto it = Queries().find(ARow.Method); it != Queries().end()) {
    std::istringstream pairs(it->second);
    for (std::string pair; std::getline(pairs, pair, '&');) {
      const size_t eq = pair.find('=');
      infos->GetQuery()->Add(pair.substr(0, eq), pair.substr(eq + 1));
    }
  }
  return infos;
}

// The row's path with its placeholders filled (no query).
std::string PathOf(const TEndpointRow& ARow) {
  std::string path = ARow.Path;
  // The search starts again from the front after each replacement, so a placeholder that occurs
  // twice is filled twice. An encoded value must not contain its own placeholder, or the loop
  // would not end. The 2 counts the braces: for "{email}" 5 + 2 = 7 characters are replaced.
  for (const auto& [name, value, encoded] : PathValues())
    for (size_t at; (at = path.find("{" + name + "}")) != std::string::npos;)
      path.replace(at, name.size() + 2, encoded);
  return path;
}

// The full request target as the recorder should show it. For SearchWorkspace this is the filled
// path followed by "?cursor=c1&limit=20"; a method without an entry in Queries gets no question
// mark.
std::string TargetOf(const TEndpointRow& ARow) {
  const auto it = Queries().find(ARow.Method);
  return KBase + PathOf(ARow) + (it == Queries().end() ? "" : "?" + it->second);
}

// The answer class of a row's result interface: "IUserToken" is answered
// by a TUserToken.
std::string AnswerClassOf(const TEndpointRow& ARow) { return "T" + std::string(ARow.Result + 1); }

// Gives the run-time class name of a data object. A null answer fails the cast as well and yields
// the same text as a foreign object, so a missing answer shows up as a name mismatch, not a crash.
std::string ClassOf(const IInterfacePtr& AObject) {
  auto* object = dynamic_cast<TIJX2*>(AObject.get());
  return object ? std::string(object->JX2Class().Name) : "(not a data object)";
}

bool HasVerbWithBody(const char* AVerb) {
  const std::string verb = AVerb;
  return verb == "POST" || verb == "PUT" || verb == "PATCH";
}

// Gives each test its own server, connect infos and proxy settings cache, while the certificate
// authority is shared by the whole suite. The cache and the retriever factory exist from
// construction, so SetUp can already add to the cache.
class AsyncRestWrappers : public testing::Test {
 protected:
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Async REST Test", "asyncrest"); }
  static void TearDownTestSuite() { delete Tls; }
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without
    // certificates or strings.
    ASSERT_TRUE(Tls->CA.Ok());
    ASSERT_TRUE(Strings.DataModuleCreate());
    // One test compares an error message with its English text, so the language has to be fixed.
    SetLanguage(wlEn);
    Server = std::make_unique<THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    Infos = CreateConnectInfos();
    Infos->SetQMDSAddress(Server->Url("/meet/"));
    // A marker entry under a URL that no test sends a request to. CacheKept looks it up to see
    // whether a failed call has dropped the cached settings.
    Cache->Add(KProxyURL, CreateProxySettings(nullptr, CreateSecurePasswordStore()));
  }
  // The timeouts are static in TRestEngine and outlive the fixture. Without this call the short
  // values set by the test for refused requests would stay in force for the tests after it.
  void TearDown() override { TRestEngine::SetTimeouts(4000, 10000); }

  bool CacheKept() {
    return Query<IQ3XProxySettingsRetriever>(Cache)->ProxySettingsForURL(KProxyURL) != nullptr;
  }
  Ptr<IQ3XAsyncService> WrapperOf(const TWrapperTable& ATable) {
    // The factory is a temporary and is released at the end of this statement, so the wrapper has
    // to work without it.
    const Ptr<IQ3XAsyncService> wrapper = ATable.Make(Cache, RetrieverFactory)->CreateAsyncService();
    wrapper->SetUp(Infos);
    return wrapper;
  }
  // Starts AOperation and waits for its one answer.
  static IInterfacePtr Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation) {
    auto observer = Make<TRecordingObserver>();
    AOperation->Start(observer);
    // The wait pumps on the calling thread, which is how the answer gets delivered to the
    // observer. After a timeout the check fails but the code goes on and returns null. It is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(PumpUntil([&] { return !observer->Answers.empty(); }));
    EXPECT_TRUE(observer->OnMain.empty() || observer->OnMain[0]);
    return observer->Answers.empty() ? nullptr : observer->Answers[0];
  }
  // Null when the answer is not a response, as with a web-service error object, so callers assert
  // on the result before they read a status.
  static Ptr<IQ3XJX2ResponseInfos> InfosOf(const IInterfacePtr& AAnswer) {
    const Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(AAnswer);
    return response ? response->GetInfos() : nullptr;
  }
  // Calls SetUp but not Setup, so each test can choose the base URI and the moment it is set.
  Ptr<IQ3XAsyncService> LoginWrapper() {
    const Ptr<IQ3XAsyncService> wrapper =
        MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncLoginServiceRESTFactoryImpl>(Cache, RetrieverFactory)
            ->CreateAsyncService();
    wrapper->SetUp(Infos);
    return wrapper;
  }

  static constexpr const char* KProxyURL = "https://proxy-cached.test/";
  static inline test::TLoopbackTlsCA* Tls = nullptr;
  TStringsModule Strings;
  std::unique_ptr<THttpFixture> Server;
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<IQ3XProxySettingsCache> Cache = CreateProxySettingsCache();
  Ptr<IQ3XProxySettingsRetrieverFactory> RetrieverFactory =
      MakeAs<IQ3XProxySettingsRetrieverFactory, TDirectRetrieverFactory>();
};

TEST_F(AsyncRestWrappers, EveryEndpointRowReachesTheRecorderWithItsVerbAndTarget) {
  THttpAnswer echo;
  echo.Echo = true;
  // All routes are in place before the first call. A route is registered without its query, while
  // the recorded target checked below includes it.
  for (const TWrapperTable& table : WrapperTables())
    for (const TEndpointRow& row : table.Rows) Server->Route(row.Verb, KBase + PathOf(row), {echo});
  // One body serves every row that sends one, whatever type the endpoint itself expects, because a
  // row's call takes a plain IJX2. Only email is set, and only email appears in the JSON compared
  // below.
  auto body = MakeAs<rest::ISignUpEmailDto, rest::TSignUpEmailDto>();
  body->Setemail("e@x");

  for (const TWrapperTable& table : WrapperTables()) {
    const Ptr<IQ3XAsyncService> wrapper = WrapperOf(table);
    table.Setup(wrapper, Infos, nullptr, KAsyncRESTServerURI);
    for (const TEndpointRow& row : table.Rows) {
      SCOPED_TRACE(std::string(table.Factory) + " " + row.Method);
      // A GET goes with a nil body, handed on as it is.
      const bool withBody = HasVerbWithBody(row.Verb);
      const size_t before = Server->Requests().size();
      const Ptr<IQ3XAsyncServiceOperation> operation =
          row.Call(wrapper, RequestInfosOf(row), withBody ? Ptr<IJX2>(body) : nullptr);
      // Nothing is sent before the operation is started.
      EXPECT_EQ(Server->Requests().size(), before);
      const IInterfacePtr answer = Run(operation);
      // Exactly one new request must have arrived. This has to be fatal, because otherwise back()
      // could return the request of an earlier row, or be called on an empty list.
      ASSERT_EQ(Server->Requests().size(), before + 1);
      const THttpRecordedRequest sent = Server->Requests().back();
      EXPECT_EQ(sent.Method, row.Verb);
      EXPECT_EQ(sent.Target, TargetOf(row));
      EXPECT_EQ(sent.Body, withBody ? R"({"email":"e@x"})" : "");
      EXPECT_EQ(ClassOf(answer), AnswerClassOf(row));
      const Ptr<IQ3XJX2ResponseInfos> infos = InfosOf(answer);
      ASSERT_TRUE(infos);
      EXPECT_EQ(infos->GetStatusCode().AsInteger(), 200);
    }
  }
}

TEST_F(AsyncRestWrappers, SetupFillsAnEmptyBaseURIFromTheServerAddressOnly) {
  const struct {
    const char* Address;
    const char* PresetBase;
    const char* Template;
    const char* Base;
  } cases[] = {
      {"https://127.0.0.1:8443/meet/", "", KAsyncRESTServerURI, "https://127.0.0.1:8443/meet/services/json"},
      {"https://qmds.example.org/meet/", "", KAsyncRESTServerURI,
       "https://qmds.example.org/meet/services/json"},
      {"https://user@[::1]:9443/meet/", "", KAsyncRESTServerURI, "https://[::1]:9443/meet/services/json"},
      {"https://qmds.example.org", "", "https://{qmds-server}/a/{qmds-server}",
       "https://qmds.example.org/a/qmds.example.org"},
      // Case-sensitive: another spelling stays as it is.
      {"https://qmds.example.org/", "", "https://{QMDS-server}/x", "https://{QMDS-server}/x"},
      // A base URI already set is kept, placeholder and all.
      {"https://127.0.0.1:8443/meet/", "https://other.test/{qmds-server}", KAsyncRESTServerURI,
       "https://other.test/{qmds-server}"},
  };
  // One wrapper serves all the cases. Each case passes headers of its own, so a base URI filled in
  // for one case cannot count as already set in the next.
  const Ptr<IQ3XAsyncService> wrapper = LoginWrapper();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Address + std::string(" ") + c.Template);
    auto infos = CreateConnectInfos();
    infos->SetQMDSAddress(c.Address);
    auto headers = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    // For an empty preset the setter is not called at all, which leaves the base URI unset.
    if (*c.PresetBase) headers->SetBaseURI(c.PresetBase);
    As<IQ3XAsyncLoginServiceREST>(wrapper)->Setup(infos, headers, c.Template);
    // Read from the object the test passed in: Setup writes the base URI into the caller's
    // headers.
    EXPECT_EQ(headers->GetBaseURI().ToString(), c.Base);
  }
}

TEST_F(AsyncRestWrappers, AnOperationMadeBeforeASetupRunsWithThatSetup) {
  Server->Route("POST", std::string(KBase) + "/login/refresh-token",
                {THttpAnswer(200, "OK", {}, R"({"sessionToken":"jwt:new"})")});
  const Ptr<IQ3XAsyncService> wrapper = LoginWrapper();
  const auto login = As<IQ3XAsyncLoginServiceREST>(wrapper);
  // The first Setup names a port nobody listens on.
  auto nowhere = CreateConnectInfos();
  nowhere->SetQMDSAddress("https://127.0.0.1:1/meet/");
  login->Setup(nowhere, nullptr, KAsyncRESTServerURI);
  // The operation is made here but not started. It may not capture the base URI now, since that
  // still points at the dead port.
  const Ptr<IQ3XAsyncServiceOperation> early = login->RefreshToken(nullptr, nullptr);
  // With nil headers again, the second Setup starts from new service
  // request infos: had it kept the first ones, their base URI would stay.
  login->Setup(Infos, nullptr, KAsyncRESTServerURI);
  const IInterfacePtr answer = Run(early);
  // One recorded request shows that the early operation reached the server named by the second
  // Setup.
  ASSERT_EQ(Server->Requests().size(), 1u);
  EXPECT_EQ(Server->Requests()[0].Target, std::string(KBase) + "/login/refresh-token");
  const Ptr<rest::IUserToken> token = Query<rest::IUserToken>(answer);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->GetsessionToken().ToString(), "jwt:new");
  // The same operation once more, and a second operation of the same
  // method: independent, each sends its own request.
  Run(early);
  Run(login->RefreshToken(nullptr, nullptr));
  // One request from before, one from the repeated operation and one from the new operation make
  // 3.
  EXPECT_EQ(Server->Requests().size(), 3u);
}

TEST_F(AsyncRestWrappers, RefusedAndFailedRequestsArriveInsideTheResponseObject) {
  // The server's message is empty, so the text expected further down cannot come from the answer
  // and has to be supplied on the client side.
  Server->Route("POST", std::string(KBase) + "/login/password",
                {THttpAnswer(401, "Unauthorized", {{"Content-Type", "application/json"}},
                             R"({"exception":{"code":1014,"message":""}})")});
  Server->Route("DELETE", std::string(KBase) + "/activities/entity/e1", {THttpAnswer(204, "No Content")});
  const auto login = As<IQ3XAsyncLoginServiceREST>(LoginWrapper());
  login->Setup(Infos, nullptr, KAsyncRESTServerURI);

  // A refused login: the token object with the status and the error data,
  // not an error object; the proxy settings stay cached.
  const IInterfacePtr refused = Run(login->LoginWithPassword(nullptr, nullptr));
  EXPECT_FALSE(IsWebServiceError(refused));
  ASSERT_TRUE(Query<rest::IUserToken>(refused));
  EXPECT_EQ(InfosOf(refused)->GetStatusCode().AsInteger(), 401);
  EXPECT_FALSE(InfosOf(refused)->GetSuccess().AsBoolean());
  EXPECT_EQ(GetRestErrorMessage(Query<IQ3XJX2Response>(refused), Infos), "Invalid email or password.");
  EXPECT_TRUE(CacheKept());

  // An endpoint without an answer body: a bare response with the status.
  const Ptr<IQ3XAsyncService> activities =
      MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncActivityServiceRESTFactoryImpl>(Cache, RetrieverFactory)
          ->CreateAsyncService();
  activities->SetUp(Infos);
  As<IQ3XAsyncActivityServiceREST>(activities)->Setup(Infos, nullptr, KAsyncRESTServerURI);
  auto path = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  path->GetPath()->Add("entityUID", "e1");
  const IInterfacePtr deleted =
      Run(As<IQ3XAsyncActivityServiceREST>(activities)->DeleteActivity(path, nullptr));
  EXPECT_EQ(ClassOf(deleted), "TQ3XJX2Response");
  ASSERT_TRUE(InfosOf(deleted));
  EXPECT_EQ(InfosOf(deleted)->GetStatusCode().AsInteger(), 204);
  EXPECT_TRUE(InfosOf(deleted)->GetSuccess().AsBoolean());

  // The port refused: still the token object, with the status -1.
  Server.reset();
  // Set after the server is gone, to bound the wait for a connection that cannot succeed. TearDown
  // puts the longer values back.
  TRestEngine::SetTimeouts(2000, 2000);
  const IInterfacePtr unreachable = Run(login->LoginWithPassword(nullptr, nullptr));
  EXPECT_FALSE(IsWebServiceError(unreachable));
  ASSERT_TRUE(Query<rest::IUserToken>(unreachable));
  // There was no HTTP answer to take a status from, so -1 stands in for it. Callers must therefore
  // be ready for a status that is not an HTTP code.
  EXPECT_EQ(InfosOf(unreachable)->GetStatusCode().AsInteger(), -1);
  EXPECT_TRUE(CacheKept());
}

// A captcha client that answers at once, recording which Setup the two
// values it was handed came from.
class TPairCheckingCaptchaClient final : public TInterfacedObject, public rest::IQ3XCaptchaServiceREST {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, rest::IQ3XCaptchaServiceREST)
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return nullptr; }
  Ptr<rest::ICaptchaDto> GetCaptcha(Q3X_REST_OPERATION_PARAMS) override {
    auto answer = MakeAs<rest::ICaptchaDto, rest::TCaptchaDto>();
    // Setup number n gives the address "n" and the base URI "https://n".
    const bool paired = AConnectInfos && ASvcInfo &&
                        ASvcInfo->GetBaseURI().ToString() == "https://" + AConnectInfos->GetQMDSAddress();
    answer->Setchallenge(paired ? "paired" : "torn");
    (void)AReqInfo;
    (void)AReq;
    return answer;
  }
};

// Ignores the credentials and the address and makes a new captcha client at each call. A wrapper
// for another service placed over it gets a client that lacks its interface, which the error test
// uses on purpose.
class TClientFactory final : public TInterfacedObject, public IQ3XWebServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceFactory)
  Ptr<IQ3XWebService> CreateWebService(const std::string&, const TQ3XSecureString&, const std::string&,
                                       const std::string&, const std::string&) override {
    return MakeAs<IQ3XWebService, TPairCheckingCaptchaClient>();
  }
};

// A wrapper over the factory above on a pool of its own.
template <class TWrapper>
Ptr<IQ3XAsyncService> WrapperOverCaptchaClients(const Ptr<IQ3XThreadPool>& APool,
                                                const Ptr<IQ3XProxySettingsCache>& ACache) {
  // The wrapper and its operation factory must work on the same helper, so it is built once and
  // passed to both. The main call sender brings answers back to the main thread, where Run expects
  // them.
  const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
      MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
          MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
          MakeAs<IQ3XWebServiceFactory, TClientFactory>(), ACache, GetMainAsyncCallSender());
  return MakeAs<IQ3XAsyncService, TWrapper>(
      helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, APool));
}

TEST_F(AsyncRestWrappers, CallsThatRaiseGiveTheObserverAnErrorObject) {
  auto pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "AsyncRestErr");
  // Never set up: the call raises instead of handing nil infos on.
  const Ptr<IQ3XAsyncService> captcha = WrapperOverCaptchaClients<TQ3XAsyncCaptchaServiceREST>(pool, Cache);
  // GetCaptcha itself still returns an operation here. The missing Setup comes to light when the
  // operation runs, and it reaches the observer as an answer, not as an exception in the caller.
  const IInterfacePtr notSetUp = Run(As<IQ3XAsyncCaptchaServiceREST>(captcha)->GetCaptcha(nullptr, nullptr));
  Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(notSetUp);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->GetExceptionClass(), "EInvalidOperation");
  EXPECT_NE(error->GetExceptionMsg(wseNone).find("Setup was not called"), std::string::npos)
      << error->GetExceptionMsg(wseNone);
  EXPECT_TRUE(CacheKept());

  // A client of another service than the wrapper's.
  const auto login =
      As<IQ3XAsyncLoginServiceREST>(WrapperOverCaptchaClients<TQ3XAsyncLoginServiceREST>(pool, Cache));
  // Setup is called this time, so the call gets past the check tested above and fails at the cast
  // of the captcha client to the login interface.
  login->Setup(Infos, nullptr, KAsyncRESTServerURI);
  error = Query<IQ3XWebServiceError>(Run(login->RefreshToken(nullptr, nullptr)));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->GetExceptionClass(), "EIntfCastError");
  EXPECT_TRUE(CacheKept());
  TerminateThreadPool(pool);
}

TEST_F(AsyncRestWrappers, EveryCallGetsBothValuesOfOneSetupWhileSetupRuns) {
  auto pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(4, "AsyncRestSnap");
  // Several wrappers share nothing but run on one pool, so calls of
  // different wrappers overlap the Setups of the main thread.
  std::vector<Ptr<IQ3XAsyncCaptchaServiceREST>> wrappers;
  for (int i = 0; i < 4; ++i)
    wrappers.push_back(
        As<IQ3XAsyncCaptchaServiceREST>(WrapperOverCaptchaClients<TQ3XAsyncCaptchaServiceREST>(pool, Cache)));
  const auto setupNumber = [&](int AN) {
    auto infos = CreateConnectInfos();
    infos->SetQMDSAddress(std::to_string(AN));
    auto headers = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    headers->SetBaseURI("https://" + std::to_string(AN));
    for (const auto& w : wrappers) w->Setup(infos, headers, KAsyncRESTServerURI);
  };
  // Needed before the first round, or its calls could run without any Setup and answer with an
  // error object.
  setupNumber(0);
  std::vector<Ptr<TRecordingObserver>> observers;
  // Each round starts one call per wrapper and at once replaces the setup, without waiting for the
  // answers. That makes 50 x 4 = 200 calls, which may run before, during or after a Setup.
  for (int round = 1; round <= 50; ++round) {
    for (const auto& w : wrappers) {
      observers.push_back(Make<TRecordingObserver>());
      // The operation is a temporary, so a started call must not depend on the caller keeping it.
      // The observers are kept, because their answers are checked after the loop.
      w->GetCaptcha(nullptr, nullptr)->Start(observers.back());
    }
    setupNumber(round);
  }
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& o : observers)
      if (o->Answers.empty()) return false;
    return true;
  }));
  for (const auto& o : observers) {
    // Which Setup a call saw is left open, since that depends on timing; only the match of the two
    // values is fixed. An error object does not answer ICaptchaDto and fails the assertion below.
    const Ptr<rest::ICaptchaDto> answer = Query<rest::ICaptchaDto>(o->Answers[0]);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Getchallenge().ToString(), "paired");
  }
  TerminateThreadPool(pool);
}

}  // namespace q3x::async_rest_test
