// The facades of the management server's SOAP services (and of the two JSON
// clients they carry), each driven through real operations, real factories
// and real clients against the server's stand-in. Every facade's table is
// walked row by row: the request the client sent, what the observer
// received, and the name the operation list logs the call under; one method
// per facade also fails, which reaches the observer as an error object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XMultipartFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/Q3XAsyncTestSupport.h"
#include "WebServices/Async/impl/Q3XAsyncContactRESTServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncContactServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncConversationServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncDeviceTokenServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncFileServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMessageServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncPinCodeServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServerServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncTokenServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceExImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncVersionServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::async_facades_test {

using async_test::PumpUntil;
using async_test::TRecordingObserver;
using test::THttpAnswer;

// Http puts this in front of each row's path, so "/users/me" in a row stands for
// "/meet/services/json/users/me" on the wire. SOAP targets do not use it; ExpectSent builds those
// from the service name.
const std::string KJ = "/meet/services/json";

// Where a row's request goes: a SOAP operation of a service (sent as a
// multipart upload when Mtom), or an HTTP verb and path; and what it must
// carry: the texts of the SOAP arguments in order ("*": not compared), or a
// text the HTTP target or body holds.
struct TRoute {
  // The kind picks both how Walk registers the route and which checks ExpectSent makes. It is an
  // unscoped enum so that Key can hand it to std::to_string as a plain number.
  enum TKind { Soap, Mtom, Http } Kind;
  // ExpectSent compares both texts exactly, so for an HTTP row What holds the full path without
  // its query.
  std::string Where, What;  // service and operation, or verb and path
  // An empty list switches the comparison off altogether, even the number of arguments; it does
  // not claim that the operation takes none. A "*" still counts as one argument, so the total has
  // to match.
  std::vector<std::string> Args = {};
  // Used by HTTP rows only. When left out the search finds the empty text at position 0 and the
  // check passes, which suits the GET rows without a query.
  std::string Sent = {};
  // Rows with equal keys share one route and queue their answers on it. Args and Sent stay out on
  // purpose: the good and the failing GetVersionInfos rows both give "0 VersionService
  // getVersionInfos", though other rows of one method may differ in what they send.
  std::string Key() const { return std::to_string(Kind) + " " + Where + " " + What; }
};
// Omitting AArgs makes a row that checks the service and operation but not the arguments. The
// failing rows do so, as an earlier row of the same method has already compared them.
TRoute Soap(const std::string& AService, const std::string& AOperation, std::vector<std::string> AArgs = {}) {
  return {TRoute::Soap, AService, AOperation, std::move(AArgs)};
}
// ASent is sought in the target and the body alike, so the same parameter serves a GET query and a
// POST or PATCH body.
TRoute Http(const std::string& AVerb, const std::string& APath, const std::string& ASent = {}) {
  return {TRoute::Http, AVerb, KJ + APath, {}, ASent};
}

// The status is fixed at 200; a failing HTTP row builds its THttpAnswer itself with a 500.
THttpAnswer Json(const std::string& ABody) {
  return {200, "OK", {{"Content-Type", "application/json"}}, ABody};
}
// A SOAP answer without a return element: a method with no result, or nil.
THttpAnswer NoReturn(const std::string& AOperation) {
  // Starts from the fixture's normal envelope and cuts the empty return element out of it, so the
  // rest of the answer stays exactly as for operations that do return something.
  THttpAnswer a = test::SoapAnswer(AOperation, "");
  const std::string empty = "<return></return>";
  // This depends on the fixture writing the empty element in just this form. With another spelling
  // find gives npos and erase throws std::out_of_range, so the test stops instead of running on an
  // uncut answer.
  a.Body.erase(a.Body.find(empty), empty.size());
  return a;
}

using TExpect = std::function<bool(const IInterfacePtr&)>;
template <class I>
TExpect Is() {
  return [](const IInterfacePtr& A) { return Supports<I>(A) && !IsWebServiceError(A); };
}
// For rows whose call has no value to deliver: the client method returns nothing, or returns nil,
// and the observer still gets an object that says the call went well.
const TExpect KSuccess = [](const IInterfacePtr& A) { return IsWebServiceSuccess(A); };
const TExpect KError = [](const IInterfacePtr& A) { return IsWebServiceError(A); };
TExpect Boolean(bool AValue) {
  // The value is read only after the query has given an interface, so an answer of another type
  // fails the row instead of being dereferenced. Boolean(false) demands a delivered false, which
  // is different from an error object.
  return [AValue](const IInterfacePtr& A) {
    const Ptr<IQ3XBoolean> b = Query<IQ3XBoolean>(A);
    return b && b->GetValue() == AValue;
  };
}

template <class F>
struct TRow {
  // Must be spelled as in the facade's table macro. Walk compares it with the table and looks it
  // up with at(), which throws for a name the map does not hold.
  const char* Method;
  // Makes the operation from the facade. Walk calls it just before the run, so building the rows
  // starts nothing and sends nothing.
  std::function<Ptr<IQ3XAsyncServiceOperation>(F&)> Make;
  TRoute Route;
  THttpAnswer Answer;
  TExpect Expect;
  // In Walk the flag keeps the row out of the comparison with the table and satisfies the check
  // that a failing row was present. It does not alter how the row is run or judged; Expect alone
  // decides that, and the known-address row of UserFacade sets the flag while expecting a real
  // answer.
  bool Fails = false;  // the failing call of the facade, not a row of its table
};

// The method names of a table and the call-class names its rows log under.
#define Q3X_TEST_CALL_NAME(METHOD, CALL, ...) {#METHOD, #CALL},
using TCallNames = std::map<std::string, std::string>;

// Gives a new object on each call, so a test may change its own copy without touching another
// row's. Only the subject varies; the other fields are fixed.
IQ3XMeetingEditingInfosPtr EditingInfos(const std::string& ASubject) {
  const Ptr<TQ3XMeetingEditingInfos> m = Make<TQ3XMeetingEditingInfos>();
  m->SetSubject(ASubject);
  m->SetStartDate(EncodeDateTime(2026, 7, 1, 10, 0, 0, 0));
  m->SetDuration(45);
  m->SetMeetingId(77);
  m->SetCreatorEmail("boss@x.org");
  m->SetTimeZone("Europe/Paris");
  m->SetAttendees(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
  return m;
}

// Only the first name varies. As with EditingInfos each call builds a new object, which the test
// at the end relies on when it changes the email after making the operation.
IQ3XUserEditingInfosPtr EditingUser(const std::string& AFirstName) {
  return MakeAs<IQ3XUserEditingInfos, TQ3XUserEditingInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, "ann@x.org", AFirstName, "Lee",
                                                   "fr", "Europe/Paris"),
      TQ3XSecureString(std::string("pw")));
}

// Holds the fields without an enclosing element, so the same text can be the whole return value of
// getMyUserInfos or be wrapped in userInfos for the PIN code answer.
constexpr const char* KUserInfos =
    "<userType>REGISTERED</userType><email>ann@x.org</email><firstName>Ann</firstName><lastName>Lee</"
    "lastName><onlineStatus>ONLINE</onlineStatus><userId>12</userId>";

// Every client gets a retriever of its own that names no proxy.
class TRetrievers final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

// gtest builds a new object of this class for each test, so server, thread pool, operation list
// and log capture are never shared between tests. A test normally makes a facade with Facade and
// hands it to Walk, which registers the routes, runs each row through Run and checks the request
// with ExpectSent. Answers come back while the test thread pumps, so a test must wait through Run
// and not read the observer straight after a start.
class AsyncSoapFacades : public testing::Test {
 protected:
  void SetUp() override {
    // A failure here is fatal: gtest skips the test body but still calls TearDown. That is fine
    // because List and Pool, which TearDown uses, come from member initialisers and not from this
    // method.
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    // The user is signed in at the same address that Facade later passes to the facades, so
    // whatever reads the connect infos and whatever reads the facade's own address reach the same
    // server.
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
  }
  void TearDown() override {
    // The order matters: the list is unlinked first, then the pool ends, and both happen while
    // Server and Log still exist, as members are destroyed only after TearDown. A worker that is
    // still busy therefore does not meet a destroyed fixture.
    List->Unlink();
    TerminateThreadPool(Pool);
    // The connect infos outlive the fixture object unless they are cleared here, and the next test
    // would start with this test's user.
    SetConnectInfos(nullptr);
  }

  // A facade whose calls get their clients from AFactory.
  template <class TFacade>
  Ptr<TFacade> FacadeOver(const Ptr<IQ3XWebServiceFactory>& AFactory) {
    // Each facade gets a helper of its own, with its own error factory and proxy settings cache.
    // Answers go through the main call sender, which is why Run has to pump while it waits.
    const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
        MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
            MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(), AFactory,
            CreateProxySettingsCache(), GetMainAsyncCallSender());
    // The facade and its operation factory share one helper, so what the facade is set up with is
    // held in the same place as what its operations use. The operations run on the fixture's pool.
    return Make<TFacade>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, Pool));
  }
  // A facade over the real factory of its service, signed in as ann.
  template <class TFacade, class TWsFactory>
  Ptr<TFacade> Facade() {
    // TWsFactory has to be the factory whose clients implement the service TFacade calls; with a
    // foreign factory the call ends in an error object, as a later test shows.
    const Ptr<TFacade> facade =
        FacadeOver<TFacade>(MakeAs<IQ3XWebServiceFactory, TWsFactory>(FactoryHelper, Retrievers));
    // FacadeOver leaves this step out, so a facade taken directly from it has neither user nor
    // address. With the base "/meet/" the SOAP requests arrive under "/meet/services/", the prefix
    // ExpectSent checks.
    facade->SetUp("ann@x.org", TQ3XSecureString("jwt:tok1"), Server.Url("/meet/"));
    return facade;
  }

  // Starts AOperation through the operation list and waits for its one
  // answer and its log line; ALogged gets the name the list logged.
  IInterfacePtr Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation, std::string* ALogged = nullptr) {
    // Has to come before the start. Otherwise the "[ASYNC] " line of the previous row would still
    // be there, the wait could end too early and the row would be given the wrong call name.
    Log->Reset();
    const Ptr<TRecordingObserver> observer = Make<TRecordingObserver>();
    List->Start(AOperation, observer);
    std::string line;
    // Waits for both the answer and the log line, because neither is assumed to come first. The
    // lines are scanned afresh on each pass and the last matching one is kept.
    EXPECT_TRUE(PumpUntil([&] {
      for (const test::TLoggedLine& l : Log->Lines())
        if (l.Text.starts_with("[ASYNC] ")) line = l.Text;
      return !observer->Answers.empty() && !line.empty();
    }));
    // The prefix "[ASYNC] " is 8 characters long and the name runs up to "(): ". For "[ASYNC]
    // TFoo(): done" find gives 12, so substr(8, 4) yields "TFoo". Without "(): " in the line the
    // count becomes huge and substr simply takes the rest.
    if (ALogged && !line.empty()) *ALogged = line.substr(8, line.find("(): ") - 8);
    // After a wait that ran out, everything that was logged is printed as failures, since the log
    // is the best hint of where the call got stuck.
    if (line.empty() || observer->Answers.empty())
      for (const test::TLoggedLine& l : Log->Lines()) ADD_FAILURE() << "logged: " << l.Text;
    // The wait ends once an answer and a log line are there, so a duplicate answer is noticed only
    // if it has arrived by then.
    EXPECT_EQ(observer->Answers.size(), 1u);
    // A missing answer comes back as null and not as an abort, so Walk can still report the
    // request and the log name of the same row.
    return observer->Answers.empty() ? nullptr : observer->Answers.front();
  }

  // Looks at the newest request only, so it has to run after the row's call and before the next
  // one. It returns void because the ASSERT macros leave the function with a bare return; they end
  // this check, not the test.
  void ExpectSent(const TRoute& ARoute) {
    const std::vector<test::THttpRecordedRequest> sent = Server.Requests();
    ASSERT_FALSE(sent.empty());
    const test::THttpRecordedRequest& r = sent.back();
    if (ARoute.Kind == TRoute::Http) {
      EXPECT_EQ(r.Method, ARoute.Where);
      // The query is cut off before the comparison: "/contacts/search?search=..." is compared as
      // "/contacts/search". Without a '?' find gives npos and substr keeps the whole target.
      EXPECT_EQ(r.Target.substr(0, r.Target.find('?')), ARoute.What);
      // Target and body are joined so that one search covers both: the contact search finds its
      // text in the query, AddContact finds its JSON in the body.
      EXPECT_NE((r.Target + " " + r.Body).find(ARoute.Sent), std::string::npos) << r.Target << " " << r.Body;
      return;
    }
    // Here the query is part of the comparison, unlike for HTTP rows: every SOAP call is expected
    // to post to the service's address ending in "?wsdl".
    EXPECT_EQ(r.Target, "/meet/services/" + ARoute.Where + "?wsdl");
    // In a multipart upload the envelope is the first part and the file data follows, so only part
    // 0 is parsed as SOAP. at() throws if the body splits into no parts.
    const std::string envelope = ARoute.Kind == TRoute::Mtom
                                     ? test::SplitMultipart(r.Header("Content-Type"), r.Body).at(0).Body
                                     : r.Body;
    const test::TSoapRequestView soap = test::ParseSoapRequest(envelope);
    EXPECT_EQ(soap.Operation, ARoute.What);
    if (!ARoute.Args.empty()) {
      // Fatal, because the loop below uses one index for both lists and would run past the end of
      // the shorter one.
      ASSERT_EQ(soap.Args.size(), ARoute.Args.size());
      for (size_t i = 0; i < soap.Args.size(); ++i)
        if (ARoute.Args[i] != "*") EXPECT_EQ(soap.Args[i].second, ARoute.Args[i]) << soap.Args[i].first;
    }
    // Requests to the three named services may go out without the security header. They are only
    // exempt: the check does not demand that the header is absent there. Any service added to
    // these tests must send it or be listed here.
    EXPECT_TRUE(soap.HasSecurity || ARoute.Where == "VersionService" || ARoute.Where == "TokenService" ||
                ARoute.Where == "PinCodeService");
  }

  // Routes every row, then runs each once: the rows cover the table in its
  // order, and each sends its request, answers as expected and is logged
  // under its call's name (ACallNames empty: the closure adapter's).
  template <class F>
  void Walk(F& AFacade, const std::vector<TRow<F>>& ARows, const std::vector<std::string>& ATable,
            const TCallNames& ACallNames) {
    // Collects the method names in row order, leaving out rows marked Fails, to be compared with
    // the facade's own table.
    std::vector<std::string> walked;
    // Answers are gathered per endpoint first because a route is registered once with its whole
    // list of answers. Their order is the row order: for getVersionInfos the good answer is first
    // and the fault second, so moving a failing row ahead of its good twin would exchange the two.
    std::map<std::string, std::pair<TRoute, std::vector<THttpAnswer>>> routes;
    for (const TRow<F>& row : ARows) {
      if (!row.Fails) walked.push_back(row.Method);
      // try_emplace creates the entry for the first row of an endpoint and leaves it alone for
      // later ones; either way the names bind to the stored entry. The arguments of later rows are
      // not lost, as ExpectSent reads them from the row itself.
      auto& [route, answers] =
          routes.try_emplace(row.Route.Key(), row.Route, std::vector<THttpAnswer>{}).first->second;
      answers.push_back(row.Answer);
    }
    // Compares names and order. A method added to the table macro without a row here fails at this
    // point, and so does a row for a method that was removed.
    EXPECT_EQ(walked, ATable) << "the rows do not walk the facade's table";
    // All routes are in place before the first call is made. The map's sorted order does not
    // matter here, since each route carries its own answers.
    for (auto& [key, entry] : routes) {
      const TRoute& r = entry.first;
      if (r.Kind == TRoute::Soap) test::RouteSoap(Server, r.Where, r.What, entry.second);
      if (r.Kind == TRoute::Mtom) test::RouteMtomUpload(Server, r.Where, r.What, entry.second);
      if (r.Kind == TRoute::Http) Server.Route(r.Where, r.What, entry.second);
    }
    bool failed = false;
    for (const TRow<F>& row : ARows) {
      SCOPED_TRACE(std::string(row.Method) + (row.Fails ? " (failing)" : ""));
      // Counted per row and not from zero, so several walks can share one server, as in the test
      // of the token, PIN code and device token facades.
      const size_t before = Server.Requests().size();
      std::string logged;
      const IInterfacePtr answer = Run(row.Make(AFacade), &logged);
      // Exactly one new request: none would mean the call never reached the server, two a repeated
      // call. It also ensures that the newest request, which ExpectSent reads, belongs to this
      // row.
      EXPECT_EQ(Server.Requests().size(), before + 1);
      ExpectSent(row.Route);
      // Only used to enrich the failure text below with the exception class and message; the
      // verdict comes from Expect.
      const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(answer);
      // On failure the message names the class of the answer, reached by casting from the
      // interface to the object behind it, or says "nil".
      EXPECT_TRUE(row.Expect(answer))
          << "answer: "
          << (answer ? ClassNameOf(dynamic_cast<const TObject*>(answer.get())) : std::string("nil"))
          << (error ? ": " + error->GetExceptionClass() + " " + error->GetExceptionMsg(wseNone)
                    : std::string());
      // Closure calls all log under the adapter's class name, so their facades pass an empty map.
      // For the others the table gives the class expected for each method.
      EXPECT_EQ(logged, ACallNames.empty() ? std::string("TAsyncWSCallCallback") : ACallNames.at(row.Method));
      // Remembers across the loop that at least one row was marked, so a table without a failure
      // case is reported after the last row.
      failed |= row.Fails;
    }
    EXPECT_TRUE(failed) << "no failing call in the rows";
  }

  // Members are destroyed in reverse order of declaration: List goes first and the strings module
  // last. Keep Server and Log ahead of Pool and List, so that they outlive what runs on them.
  TStringsModule Strings;
  test::TDeviceInfosSetup DeviceInfos;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
  test::TLogCapture Log;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "AsyncFacadesTest");
  Ptr<IQ3XWebServiceFactoryHelper> FactoryHelper =
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>();
  Ptr<IQ3XProxySettingsRetrieverFactory> Retrievers =
      MakeAs<IQ3XProxySettingsRetrieverFactory, TRetrievers>();
  Ptr<IQ3XAsyncServiceOperationList> List =
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
};

TEST_F(AsyncSoapFacades, VersionFacade) {
  using F = TQ3XAsyncVersionServiceImpl;
  // The service returns one text with a key=value pair on each line, and both methods get the same
  // one. The rows check that it was turned into version infos, not the single values.
  const char* version = "protocol=17.1.11\nupdateRelativePath=/meet/upd/\nserverName=S";
  const std::vector<TRow<F>> rows = {
      {"GetVersionInfos", [](F& S) { return S.GetVersionInfos(); }, Soap("VersionService", "getVersionInfos"),
       test::SoapAnswer("getVersionInfos", version), Is<IQ3XVersionInfos>()},
      {"GetVersionInfosForPlatform", [](F& S) { return S.GetVersionInfosForPlatform("Linux/x64"); },
       Soap("VersionService", "getVersionInfosForPlatform", {"Linux/x64"}),
       test::SoapAnswer("getVersionInfosForPlatform", version), Is<IQ3XVersionInfos>()},
      {"GetVersionInfos", [](F& S) { return S.GetVersionInfos(); }, Soap("VersionService", "getVersionInfos"),
       test::SoapFault("Service unavailable"), KError, true},
  };
  // The table macro is expanded twice, once into the list of method names and once into the map
  // from method to call class, so both follow the production table. The facade is a temporary that
  // lives until the end of the full expression, hence throughout Walk.
  Walk(*Facade<F, TQ3XVersionWebServiceFactoryImpl>(), rows,
       {Q3X_ASYNC_VERSION_SERVICE(Q3X_ASYNC_METHOD_NAME)}, {Q3X_ASYNC_VERSION_SERVICE(Q3X_TEST_CALL_NAME)});
}

TEST_F(AsyncSoapFacades, UserFacade) {
  using F = TQ3XAsyncUserServiceImpl;
  // Two endpoints are used twice and depend on row order. getUserInfosIfExists first answers
  // without a return element and then with a user; updateUser first succeeds and then faults.
  const std::vector<TRow<F>> rows = {
      {"GetMyUserInfos", [](F& S) { return S.GetMyUserInfos(); }, Soap("UserService", "getMyUserInfos"),
       test::SoapAnswer("getMyUserInfos", KUserInfos), Is<IQ3XUserInfos>()},
      {"AddUser", [](F& S) { return S.AddUser(EditingUser("Ann")); }, Soap("UserService", "addUser"),
       NoReturn("addUser"), KSuccess},
      // An unknown address: the client answers nil, the observer a success.
      {"GetUserInfosIfExists", [](F& S) { return S.GetUserInfosIfExists("nobody@x.org"); },
       Soap("UserService", "getUserInfosIfExists", {"nobody@x.org"}), NoReturn("getUserInfosIfExists"),
       KSuccess},
      {"UpdateMyOnlineStatus", [](F& S) { return S.UpdateMyOnlineStatus(UserOnlineStatusType::BUSY); },
       Soap("UserService", "updateMyOnlineStatus", {"BUSY"}), NoReturn("updateMyOnlineStatus"), KSuccess},
      {"UpdateUser", [](F& S) { return S.UpdateUser(EditingUser("Ann")); }, Soap("UserService", "updateUser"),
       NoReturn("updateUser"), KSuccess},
      // A known address gives the infos.
      {"GetUserInfosIfExists", [](F& S) { return S.GetUserInfosIfExists("ann@x.org"); },
       Soap("UserService", "getUserInfosIfExists"), test::SoapAnswer("getUserInfosIfExists", KUserInfos),
       Is<IQ3XUserInfos>(), true},
      {"UpdateUser", [](F& S) { return S.UpdateUser(EditingUser("Ann")); }, Soap("UserService", "updateUser"),
       test::SoapFault("Invalid user", "UserException"), KError, true},
  };
  Walk(*Facade<F, TQ3XUserWebServiceFactoryImpl>(), rows, {Q3X_ASYNC_USER_SERVICE(Q3X_ASYNC_METHOD_NAME)},
       {Q3X_ASYNC_USER_SERVICE(Q3X_TEST_CALL_NAME)});
}

TEST_F(AsyncSoapFacades, ExtendedUserFacadeRunsClosureCalls) {
  using F = TQ3XAsyncUserServiceEx;
  // The rows check the verb, the path, the JSON sent and the interface of the answer; the fields
  // parsed from the answers are not compared. GetMe is called twice on one route, with the 500
  // queued second.
  const std::vector<TRow<F>> rows = {
      {"GetMe", [](F& S) { return S.GetMe(); }, Http("GET", "/users/me"),
       Json(
           R"({"firstName":"Ann","lastName":"Lee","email":"ann@x.org","language":"fr","timeZoneID":"Europe/Paris",)"
           R"("userToken":{"sessionToken":"S","sessionTokenExpiryDelay":30,"refreshToken":"R",)"
           R"("refreshTokenExpiryDelay":60},"features":{}})"),
       Is<rest_users::IUserMe>()},
      {"GetPrivacy", [](F& S) { return S.GetPrivacy(); }, Http("GET", "/users/privacy"),
       Json(R"({"gdprText":"VGV4dA==","gdprFullText":"","privacyUrl":"aHR0cHM6Ly94"})"),
       Is<rest_users::IPrivacy>()},
      {"GetUser", [](F& S) { return S.GetUser("bob@x.org"); }, Http("GET", "/users/bob@x.org"),
       Json(R"({"email":"bob@x.org"})"), Is<rest_users::IUser>()},
      {"SetOnlineStatus", [](F& S) { return S.SetOnlineStatus(UserOnlineStatusType::AWAY); },
       Http("PATCH", "/users/me/online-status", R"({"status":"AWAY"})"), Json(""), KSuccess},
      {"GetFileSharingToken", [](F& S) { return S.GetFileSharingToken("remember"); },
       Http("POST", "/users/file-sharing-token", R"({"rememberMeToken":"remember"})"),
       Json(R"({"baseUrl":"b","token":"t","clientId":"c","expiresInSeconds":60})"),
       Is<rest_users::IUserSharingToken>()},
      {"GetMe", [](F& S) { return S.GetMe(); }, Http("GET", "/users/me"),
       THttpAnswer(500, "Internal Server Error", {{"Content-Type", "application/json"}}, "{}"), KError, true},
  };
  // This facade uses the same factory as UserFacade, whose clients must therefore serve the SOAP
  // and the JSON interface. The empty map tells Walk to expect the closure adapter's name for each
  // row.
  Walk(*Facade<F, TQ3XUserWebServiceFactoryImpl>(), rows, {Q3X_ASYNC_USER_SERVICE_EX(Q3X_ASYNC_METHOD_NAME)},
       {});
}

TEST_F(AsyncSoapFacades, ServerFacade) {
  using F = TQ3XAsyncServerService;
  // SetListPingableQSV is called with an empty list and its arguments are not compared; the row
  // covers the route, the success answer and the logged name.
  const std::vector<TRow<F>> rows = {
      {"GetServers", [](F& S) { return S.GetServers(); }, Soap("ServerService", "getServers"),
       test::SoapAnswer("getServers", "<string>a.example.org</string><string>b.example.org</string>"),
       [](const IInterfacePtr& A) {
         // The whole list is compared, so a lost, extra or reordered server name fails the row.
         // The null check comes first because GetValue's result is dereferenced.
         const Ptr<IQ3XStringDynArray> names = Query<IQ3XStringDynArray>(A);
         return names && *names->GetValue() == std::vector<std::string>{"a.example.org", "b.example.org"};
       }},
      {"SetPreferredQSV", [](F& S) { return S.SetPreferredQSV("b.example.org"); },
       Soap("ServerService", "setPreferredQSV", {"b.example.org"}), NoReturn("setPreferredQSV"), KSuccess},
      {"SetListPingableQSV",
       [](F& S) { return S.SetListPingableQSV(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()); },
       Soap("ServerService", "setListPingableQSV"), NoReturn("setListPingableQSV"), KSuccess},
      {"GetServers", [](F& S) { return S.GetServers(); }, Soap("ServerService", "getServers"),
       test::SoapFault("No servers"), KError, true},
  };
  Walk(*Facade<F, TQ3XServerWebServiceFactoryImpl>(), rows, {Q3X_ASYNC_SERVER_SERVICE(Q3X_ASYNC_METHOD_NAME)},
       {Q3X_ASYNC_SERVER_SERVICE(Q3X_TEST_CALL_NAME)});
}

TEST_F(AsyncSoapFacades, TokenPinCodeAndDeviceTokenFacades) {
  {
    using F = TQ3XAsyncTokenService;
    // Each block has its own F and rows, while server, list and log are shared. The services
    // differ, so no block adds answers to a route of another.
    const std::vector<TRow<F>> rows = {
        {"refreshMyToken", [](F& S) { return S.refreshMyToken("old", "ann"); },
         Soap("TokenService", "refreshMyToken", {"old", "ann"}),
         test::SoapAnswer("refreshMyToken", "<refreshToken>R2</refreshToken><sessionToken>S2</sessionToken>"),
         Is<IQ3XUserToken>()},
        {"refreshMyToken", [](F& S) { return S.refreshMyToken("old", "ann"); },
         Soap("TokenService", "refreshMyToken"), test::SoapFault("Token expired", "TokenException"), KError,
         true},
    };
    Walk(*Facade<F, TQ3XTokenWebServiceFactoryImpl>(), rows, {Q3X_ASYNC_TOKEN_SERVICE(Q3X_ASYNC_METHOD_NAME)},
         {Q3X_ASYNC_TOKEN_SERVICE(Q3X_TEST_CALL_NAME)});
  }
  {
    using F = TQ3XAsyncPinCodeService;
    // The meeting part of the authentication answer; the row puts the user part behind it, as both
    // are siblings inside one return element.
    const std::string listing =
        "<meetingInfos><creatorEmail>boss@x.org</creatorEmail><meetingId>7</meetingId><startDate>2026-07-"
        "01T08:00:00Z</startDate><subject>Pin</subject><uniqueId>u7</uniqueId></meetingInfos>";
    // The two PIN codes differ, but that is not what makes the second call fail: the answers are
    // given out in row order, whatever was sent.
    const std::vector<TRow<F>> rows = {
        {"RequestAuth", [](F& S) { return S.RequestAuth("123 456", "0042"); },
         Soap("PinCodeService", "authenticateOnMeetingWithPinCode", {"123 456", "0042"}),
         test::SoapAnswer("authenticateOnMeetingWithPinCode",
                          listing + "<userInfos>" + KUserInfos + "</userInfos>"),
         Is<IQ3XPinCodeAuth>()},
        {"RequestAuth", [](F& S) { return S.RequestAuth("123 456", "0000"); },
         Soap("PinCodeService", "authenticateOnMeetingWithPinCode"), test::SoapFault("Wrong PIN code"),
         KError, true},
    };
    Walk(*Facade<F, TQ3XPinCodeWebServiceFactoryImpl>(), rows,
         {Q3X_ASYNC_PIN_CODE_SERVICE(Q3X_ASYNC_METHOD_NAME)},
         {Q3X_ASYNC_PIN_CODE_SERVICE(Q3X_TEST_CALL_NAME)});
  }
  {
    using F = TQ3XAsyncDeviceTokenService;
    // A refusal by fault reaches the observer as an error object and not as false, so true here
    // says only that the call went through.
    const std::vector<TRow<F>> rows = {
        // True whatever the server made of it, as long as nothing raised.
        {"SendToken", [](F& S) { return S.SendToken(TDeviceType::Android, "tok"); },
         Soap("DeviceTokenService", "addDeviceToken"), NoReturn("addDeviceToken"), Boolean(true)},
        {"SendToken", [](F& S) { return S.SendToken(TDeviceType::Android, "tok"); },
         Soap("DeviceTokenService", "addDeviceToken"), test::SoapFault("Refused"), KError, true},
    };
    Walk(*Facade<F, TQ3XDeviceTokenWebServiceFactoryImpl>(), rows,
         {Q3X_ASYNC_DEVICE_TOKEN_SERVICE(Q3X_ASYNC_METHOD_NAME)},
         {Q3X_ASYNC_DEVICE_TOKEN_SERVICE(Q3X_TEST_CALL_NAME)});
  }
}

TEST_F(AsyncSoapFacades, MeetingFacade) {
  using F = TQ3XAsyncMeetingService;
  // The complete form of a meeting, with attendees and their call state. Its start has an offset
  // of +02:00, while the other two answers give theirs in UTC, so both notations pass through the
  // client.
  const std::string full =
      "<creatorEmail>boss@x.org</creatorEmail><duration>60</duration><meetingId>812</meetingId>"
      "<startDate>2026-07-01T10:00:00+02:00</startDate><subject>Board</subject><timeZone>Europe/Paris</"
      "timeZone>"
      "<attendeesEmails><string>a@x</string></attendeesEmails><attendees><MeetingUserInfos><email>a@x</email>"
      "<userId>3</userId><callState>RINGING</callState></MeetingUserInfos></attendees><uniqueId>u812</"
      "uniqueId>";
  const std::string defaults =
      "<creatorEmail>ann@x.org</creatorEmail><duration>15</duration><startDate>2026-07-01T08:00:00Z</"
      "startDate><subject>New</subject><attendeesEmails><string>ann@x.org</string></attendeesEmails>";
  const std::string listing =
      "<MeetingListingInfos><call>false</call><creatorEmail>boss@x.org</creatorEmail><duration>30</duration>"
      "<meetingId>1</meetingId><startDate>2026-07-01T08:00:00Z</startDate><subject>S1</subject>"
      "<uniqueId>u1</uniqueId></MeetingListingInfos>";
  // Shortens the rows by fixing the service name. The rows call their facade parameter M so that
  // it does not hide this helper.
  const auto S = [](const char* AOperation, std::vector<std::string> AArgs = {}) {
    return Soap("MeetingService", AOperation, std::move(AArgs));
  };
  // Some rows show how the client reshapes a call. GetMyDefaultMeetingInfos takes four arguments
  // but must send only "false", so the address and the names never reach the server.
  // ConnectToMeeting gets the text "ATTENDEE" and has to deliver an integer. The second
  // stopMeeting answer is the fault for the last row.
  const std::vector<TRow<F>> rows = {
      {"GetMyMeetingsToAttend", [](F& M) { return M.GetMyMeetingsToAttend(); }, S("getMyMeetingsToAttend"),
       test::SoapAnswer("getMyMeetingsToAttend", listing), Is<IQ3XInterfaceList>()},
      {"GetMyMeetingsHistory", [](F& M) { return M.GetMyMeetingsHistory(10, 0); },
       S("getMyMeetingsHistory", {"10", "0"}),
       test::SoapAnswer("getMyMeetingsHistory", "<count>0</count><firstIndex>10</firstIndex>"),
       Is<IQ3XPaginedList>()},
      {"GetMeetingFullInfos", [](F& M) { return M.GetMeetingFullInfos(812); },
       S("getMeetingFullInfos", {"812"}), test::SoapAnswer("getMeetingFullInfos", full),
       Is<IQ3XMeetingFullInfos>()},
      {"StopMeeting", [](F& M) { return M.StopMeeting(4); }, S("stopMeeting", {"4"}), NoReturn("stopMeeting"),
       KSuccess},
      {"DeleteMeeting", [](F& M) { return M.DeleteMeeting(5); }, S("deleteMeeting", {"5"}),
       NoReturn("deleteMeeting"), KSuccess},
      {"ValidateMeetingInfos", [](F& M) { return M.ValidateMeetingInfos(EditingInfos("Plan")); },
       S("validateMeetingInfos"), test::SoapAnswer("validateMeetingInfos", "7"), Is<IQ3XInteger>()},
      {"GetMyDefaultMeetingInfos",
       [](F& M) { return M.GetMyDefaultMeetingInfos("ann@x.org", "Ann", "Lee", false); },
       S("getMyDefaultMeetingInfos", {"false"}), test::SoapAnswer("getMyDefaultMeetingInfos", defaults),
       Is<IQ3XMeetingEditingInfos>()},
      {"UpdateMeeting", [](F& M) { return M.UpdateMeeting(EditingInfos("Plan")); }, S("updateMeeting"),
       NoReturn("updateMeeting"), KSuccess},
      {"CreateMeeting", [](F& M) { return M.CreateMeeting(EditingInfos("Plan")); }, S("createMeeting"),
       test::SoapAnswer("createMeeting", "42"), Is<IQ3XInteger>()},
      {"ConnectToMeeting", [](F& M) { return M.ConnectToMeeting("u812"); }, S("connectToMeeting", {"u812"}),
       test::SoapAnswer("connectToMeeting", "ATTENDEE"), Is<IQ3XInteger>()},
      {"DisconnectFromMeeting", [](F& M) { return M.DisconnectFromMeeting("u812", "ann@x.org"); },
       S("disconnectFromMeeting", {"u812", "ann@x.org"}), NoReturn("disconnectFromMeeting"), KSuccess},
      {"MakeCall", [](F& M) { return M.MakeCall(EditingInfos("Call")); }, S("makeCall"),
       test::SoapAnswer("makeCall", "43"), Is<IQ3XInteger>()},
      {"RejectCall", [](F& M) { return M.RejectCall(9, "ann@x.org"); }, S("rejectCall", {"9", "ann@x.org"}),
       NoReturn("rejectCall"), KSuccess},
      {"startRecordingMeeting", [](F& M) { return M.startRecordingMeeting(10); },
       S("startRecordingMeeting", {"10"}), NoReturn("startRecordingMeeting"), KSuccess},
      {"stopRecordingMeeting", [](F& M) { return M.stopRecordingMeeting(11); },
       S("stopRecordingMeeting", {"11"}), NoReturn("stopRecordingMeeting"), KSuccess},
      {"StopMeeting", [](F& M) { return M.StopMeeting(4); }, S("stopMeeting"),
       test::SoapFault("Meeting not found", "MeetingNotFoundException"), KError, true},
  };
  Walk(*Facade<F, TQ3XMeetingWebServiceFactoryImpl>(), rows,
       {Q3X_ASYNC_MEETING_SERVICE(Q3X_ASYNC_METHOD_NAME)}, {Q3X_ASYNC_MEETING_SERVICE(Q3X_TEST_CALL_NAME)});
}

// One complete list element. It can stand directly in a return element, as for the message lists,
// or inside messages, as in the conversation answer; only the conversation id varies.
std::string MessageXml(const std::string& AConvId) {
  return "<MessageInfos><conversationId>" + AConvId +
         "</conversationId><conversationName>Team</conversationName><date>2026-07-01T08:00:00.000Z</date>"
         "<isRead>true</isRead><message>w6k=</message><messageId>2</messageId><senderEmail>bob@x.org</"
         "senderEmail><senderName>Bob</senderName><usersName>Ann, Bob</usersName></MessageInfos>";
}

TEST_F(AsyncSoapFacades, MessageFacade) {
  using F = TQ3XAsyncMessageService;
  const auto S = [](const char* AOperation, std::vector<std::string> AArgs = {}) {
    return Soap("MessageService", AOperation, std::move(AArgs));
  };
  // 4294967297 is 2^32 + 1, so an id squeezed into 32 bits would go out as "1" and fail the
  // comparison. The message argument is marked "*": it must be there, but its text is not
  // compared.
  const std::vector<TRow<F>> rows = {
      {"SendMessage", [](F& M) { return M.SendMessage(4294967297, "hello"); },
       S("sendMessage", {"4294967297", "*"}), NoReturn("sendMessage"), KSuccess},
      {"GetLastMessagesByConversation", [](F& M) { return M.GetLastMessagesByConversation(5, 20); },
       S("getLastMessagesByConversation", {"5", "20"}),
       test::SoapAnswer("getLastMessagesByConversation", MessageXml("5")), Is<IQ3XInterfaceList>()},
      {"GetLastMessageForAllConversations", [](F& M) { return M.GetLastMessageForAllConversations(); },
       S("getLastMessageForAllConversations"),
       test::SoapAnswer("getLastMessageForAllConversations", MessageXml("5")), Is<IQ3XInterfaceList>()},
      {"DeleteMessage", [](F& M) { return M.DeleteMessage(2); }, S("deleteMessage", {"2"}),
       NoReturn("deleteMessage"), KSuccess},
      {"SendMessage", [](F& M) { return M.SendMessage(5, "again"); }, S("sendMessage"),
       test::SoapFault("Conversation closed"), KError, true},
  };
  Walk(*Facade<F, TQ3XMessageWebServiceFactoryImpl>(), rows,
       {Q3X_ASYNC_MESSAGE_SERVICE(Q3X_ASYNC_METHOD_NAME)}, {Q3X_ASYNC_MESSAGE_SERVICE(Q3X_TEST_CALL_NAME)});
}

TEST_F(AsyncSoapFacades, ConversationFacadeDeliversTheNewIdWhole) {
  using F = TQ3XAsyncConversationService;
  const auto S = [](const char* AOperation, std::vector<std::string> AArgs = {}) {
    return Soap("ConversationService", AOperation, std::move(AArgs));
  };
  // Builds the infos anew for each call. The row's lambda captures this helper by copy, so the
  // object comes into being only when Walk makes the operation.
  const auto infos = [] {
    auto i = MakeAs<IQ3XConversationInfos, TQ3XConversationInfos>();
    i->SetConversationName("Team");
    i->SetMembersEmails({"bob@x.org"});
    return i;
  };
  // UpdateConversation takes the full infos, including id, creation date and creator, unlike
  // CreateConversation, whose infos here hold just a name and members.
  const auto fullInfos = [] {
    return MakeAs<IQ3XConversationFullInfos, TQ3XConversationFullInfos>(
        12, "Team", EncodeDateTime(2026, 7, 1, 8, 0, 0, 0), "ann@x.org",
        std::vector<std::string>{"bob@x.org"}, "T");
  };
  // deleteConversation is used twice: id 12 takes the success and id 13 the fault, by order and
  // not by id. The failing row does not compare its argument.
  const std::vector<TRow<F>> rows = {
      {"GetPrivateConversationAndMessages",
       [](F& C) { return C.GetPrivateConversationAndMessages({"bob@x.org"}); },
       S("getPrivateConversationAndMessages"),
       test::SoapAnswer("getPrivateConversationAndMessages",
                        "<conversationId>5</conversationId><messages>" + MessageXml("5") + "</messages>"),
       Is<IQ3XConversationMessages>()},
      // An id above 2^32 arrives whole.
      {"CreateConversation", [infos](F& C) { return C.CreateConversation(infos()); }, S("createConversation"),
       test::SoapAnswer("createConversation", "8589934597"),
       [](const IInterfacePtr& A) {
         // Asks for the 64-bit interface, not the IQ3XInteger that CreateMeeting's row accepts.
         // 8589934597 is 2^33 + 5, so an id cut to 32 bits would arrive as 5.
         const Ptr<IQ3XInt64> id = Query<IQ3XInt64>(A);
         return id && id->GetValue() == 8589934597;
       }},
      {"GetConversationById", [](F& C) { return C.GetConversationById(12); },
       S("getConversationById", {"12"}),
       test::SoapAnswer("getConversationById",
                        "<conversationId>12</conversationId><conversationName>Team</conversationName>"
                        "<creationDate>2026-07-01T08:00:00.000Z</creationDate><creatorEmail>ann@x.org</"
                        "creatorEmail><topic>T</topic>"),
       Is<IQ3XConversationFullInfos>()},
      {"DeleteConversation", [](F& C) { return C.DeleteConversation(12); }, S("deleteConversation", {"12"}),
       NoReturn("deleteConversation"), KSuccess},
      {"UpdateConversation", [fullInfos](F& C) { return C.UpdateConversation(fullInfos()); },
       S("updateConversation"), NoReturn("updateConversation"), KSuccess},
      {"DeleteConversation", [](F& C) { return C.DeleteConversation(13); }, S("deleteConversation"),
       test::SoapFault("Not a moderator"), KError, true},
  };
  Walk(*Facade<F, TQ3XConversationWebServiceFactoryImpl>(), rows,
       {Q3X_ASYNC_CONVERSATION_SERVICE(Q3X_ASYNC_METHOD_NAME)},
       {Q3X_ASYNC_CONVERSATION_SERVICE(Q3X_TEST_CALL_NAME)});
}

TEST_F(AsyncSoapFacades, ContactFacadeTakesFalseAsASuccess) {
  using F = TQ3XAsyncContactService;
  const auto S = [](const char* AOperation, std::vector<std::string> AArgs = {}) {
    return Soap("ContactService", AOperation, std::move(AArgs));
  };
  // RequestContact runs twice on one route. The first answer is a plain "false", which must reach
  // the observer as a boolean; only the second, a fault, may become an error object. A change that
  // treated false as a failure would break the first of these rows.
  const std::vector<TRow<F>> rows = {
      {"GetMyContactList", [](F& C) { return C.GetMyContactList(); }, S("getMyContactList"),
       test::SoapAnswer("getMyContactList",
                        "<ContactInfos><userType>REGISTERED</userType><email>a@x.org</email></ContactInfos>"),
       Is<IQ3XInterfaceList>()},
      {"RequestContact", [](F& C) { return C.RequestContact("b@x.org"); }, S("requestContact", {"b@x.org"}),
       test::SoapAnswer("requestContact", "false"), Boolean(false)},
      {"GetMyPendingReceivedContact", [](F& C) { return C.GetMyPendingReceivedContact(); },
       S("getMyPendingReceivedContact"), test::SoapAnswer("getMyPendingReceivedContact", ""),
       Is<IQ3XInterfaceList>()},
      {"RespondToContactRequest", [](F& C) { return C.RespondToContactRequest("c@x.org", true); },
       S("respondToContactRequest", {"c@x.org", "true"}), test::SoapAnswer("respondToContactRequest", "true"),
       Boolean(true)},
      {"DeleteContact", [](F& C) { return C.DeleteContact("a@x.org"); }, S("deleteContact", {"a@x.org"}),
       NoReturn("deleteContact"), KSuccess},
      {"RequestContact", [](F& C) { return C.RequestContact("b@x.org"); }, S("requestContact"),
       test::SoapFault("Unknown user"), KError, true},
  };
  Walk(*Facade<F, TQ3XContactWebServiceFactoryImpl>(), rows,
       {Q3X_ASYNC_CONTACT_SERVICE(Q3X_ASYNC_METHOD_NAME)}, {Q3X_ASYNC_CONTACT_SERVICE(Q3X_TEST_CALL_NAME)});
}

TEST_F(AsyncSoapFacades, ContactSearchFacadeRunsClosureCalls) {
  using F = TQ3XAsyncContactRESTService;
  // The search text must be percent-encoded, so "ann lee" is expected as "ann%20lee" followed by
  // the count. AddContact delivers true for a 200 whose body is an empty object; its 500 is queued
  // on the same route for the last row.
  const std::vector<TRow<F>> rows = {
      {"Search", [](F& C) { return C.Search("ann lee", 20); },
       Http("GET", "/contacts/search", "search=ann%20lee&count=20"), Json(R"({"items":[]})"),
       Is<rest_contacts::IContactList>()},
      {"AddContact", [](F& C) { return C.AddContact("bob@x.org"); },
       Http("POST", "/contacts", R"({"recipientEmail":"bob@x.org"})"), Json("{}"), Boolean(true)},
      {"AddContact", [](F& C) { return C.AddContact("bob@x.org"); }, Http("POST", "/contacts"),
       THttpAnswer(500, "Internal Server Error", {{"Content-Type", "application/json"}}, "{}"), KError, true},
  };
  Walk(*Facade<F, TQ3XContactRESTWebServiceFactoryImpl>(), rows,
       {Q3X_ASYNC_CONTACT_REST_SERVICE(Q3X_ASYNC_METHOD_NAME)}, {});
}

TEST_F(AsyncSoapFacades, FileFacade) {
  using F = TQ3XAsyncFileService;
  // Must stay in scope until Walk has returned, as both rows upload the file that lies in it.
  test::TTempDir dir;
  const std::string path = (std::filesystem::path(dir.Path()) / "logs.zip").string();
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before any upload opens it. Its text is 9 bytes long, which is the "9" expected among the
  // arguments below.
  std::ofstream(path, std::ios::binary) << "zip bytes";
  // Shared by both rows; path is captured by copy.
  const auto upload = [path](F& S) {
    return S.uploadFileForMeeting(path, "logs.zip", "zip", "c0ffee", "812");
  };
  // The facade method takes five arguments while the request carries six: the client adds the file
  // size. The first is left uncompared. The routes are written out in braces because there is no
  // helper for multipart uploads.
  const std::vector<TRow<F>> rows = {
      {"uploadFileForMeeting",
       upload,
       {TRoute::Mtom, "FileService", "uploadFileForMeeting", {"*", "logs.zip", "zip", "9", "c0ffee", "812"}},
       test::SoapAnswer("uploadFileForMeeting", "stored"),
       [](const IInterfacePtr& A) {
         const Ptr<IQ3XString> s = Query<IQ3XString>(A);
         return s && s->GetValue() == "stored";
       }},
      {"uploadFileForMeeting",
       upload,
       {TRoute::Mtom, "FileService", "uploadFileForMeeting"},
       test::SoapFault("Disk full"),
       KError,
       true},
  };
  Walk(*Facade<F, TQ3XFileWebServiceFactoryImpl>(), rows, {Q3X_ASYNC_FILE_SERVICE(Q3X_ASYNC_METHOD_NAME)},
       {Q3X_ASYNC_FILE_SERVICE(Q3X_TEST_CALL_NAME)});
}

// Interface arguments are read when the call runs: the infos as changed
// after the operation was made go out; arrays are copied when the method is
// called.
TEST_F(AsyncSoapFacades, CallsSendObjectsAsTheyAreWhenTheyRunAndArraysAsTheyWere) {
  // These routes are registered directly, with one answer each, because the test needs to act
  // between making an operation and running it, and Walk leaves no room for that.
  test::RouteSoap(Server, "MeetingService", "updateMeeting", {NoReturn("updateMeeting")});
  test::RouteSoap(Server, "UserService", "updateUser", {NoReturn("updateUser")});
  test::RouteSoap(Server, "ConversationService", "getPrivateConversationAndMessages",
                  {test::SoapAnswer("getPrivateConversationAndMessages",
                                    "<conversationId>5</conversationId><messages></messages>")});
  const Ptr<TQ3XAsyncMeetingService> meetings =
      Facade<TQ3XAsyncMeetingService, TQ3XMeetingWebServiceFactoryImpl>();
  const Ptr<TQ3XAsyncUserServiceImpl> users =
      Facade<TQ3XAsyncUserServiceImpl, TQ3XUserWebServiceFactoryImpl>();
  const Ptr<TQ3XAsyncConversationService> conversations =
      Facade<TQ3XAsyncConversationService, TQ3XConversationWebServiceFactoryImpl>();

  // The operation is made with the subject "Before" and the subject is changed ahead of Run.
  // Finding "After" in the request shows that the call keeps a reference to the object and reads
  // it late, so callers must not reuse the object while a call is pending.
  const IQ3XMeetingEditingInfosPtr meeting = EditingInfos("Before");
  const Ptr<IQ3XAsyncServiceOperation> update = meetings->UpdateMeeting(meeting);
  meeting->SetSubject("After");
  EXPECT_TRUE(IsWebServiceSuccess(Run(update)));
  const std::string meetingBody = Server.Requests().back().Body;
  EXPECT_NE(meetingBody.find("<subject>After</subject>"), std::string::npos) << meetingBody;

  // The same for user infos: the address set after the operation was made has to be the one sent.
  const IQ3XUserEditingInfosPtr user = EditingUser("Ann");
  const Ptr<IQ3XAsyncServiceOperation> updateUser = users->UpdateUser(user);
  user->SetEmail("after@x.org");
  EXPECT_TRUE(IsWebServiceSuccess(Run(updateUser)));
  const std::string userBody = Server.Requests().back().Body;
  EXPECT_NE(userBody.find("<email>after@x.org</email>"), std::string::npos) << userBody;

  // The reverse case: the vector is emptied before the run, yet both addresses must go out, in
  // their order. Were the call to hold a reference to the caller's vector, it would send an empty
  // list.
  std::vector<std::string> emails = {"bob@x.org", "cy@x.org"};
  const Ptr<IQ3XAsyncServiceOperation> privateConversation =
      conversations->GetPrivateConversationAndMessages(emails);
  emails.clear();
  EXPECT_TRUE(Supports<IQ3XConversationMessages>(Run(privateConversation)));
  const std::string conversationBody = Server.Requests().back().Body;
  EXPECT_NE(conversationBody.find("<string>bob@x.org</string><string>cy@x.org</string>"), std::string::npos)
      << conversationBody;
}

// A client without the service's interface: the conversion raises, in a
// call object as in a closure, and the observer gets the error object.
TEST_F(AsyncSoapFacades, AClientOfAnotherServiceGivesAnErrorObject) {
  // This factory's clients implement neither of the two services asked for below, so getting the
  // service interface from them has to fail.
  const Ptr<IQ3XWebServiceFactory> other = MakeAs<IQ3XWebServiceFactory, async_test::TRecordingFactory>();
  // The first operation is a call object and the second a closure, so both paths are covered. The
  // facade pointers are temporaries and gone when the loop runs the operations, so an operation
  // must not depend on its caller keeping the facade.
  const Ptr<IQ3XAsyncServiceOperation> operations[] = {
      FacadeOver<TQ3XAsyncTokenService>(other)->refreshMyToken("r", "ann"),
      FacadeOver<TQ3XAsyncUserServiceEx>(other)->GetMe(),
  };
  for (const Ptr<IQ3XAsyncServiceOperation>& operation : operations) {
    const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(Run(operation));
    // Fatal, since the next line dereferences the error.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetExceptionClass(), "EIntfCastError");
  }
  // The conversion fails before anything is sent, so the server must not have seen a request from
  // either call.
  EXPECT_TRUE(Server.Requests().empty());
}

// A call given no service fails its assertion with the tag of its row; the
// closure adapter turns the failure into an error object.
TEST(AsyncSoapFacadeCalls, AMissingServiceFailsTheTagOfTheRow) {
  // This is a plain TEST without the fixture: the calls are run directly on the test's thread,
  // with no pool, observer or server. Each case pairs a call with the text its failed assertion
  // must log; the last one has no tag of its own and is found by the general wording.
  const struct {
    const char* Tag;
    Ptr<IQ3XAsyncWSCall> Call;
  } cases[] = {
      {"ws", MakeAs<IQ3XAsyncWSCall, TQ3XCallWS_GetVersionInfos>()},
      {"s", MakeAs<IQ3XAsyncWSCall, TQ3XCallWS_UpdateMyOnlineStatus>(UserOnlineStatusType::AWAY)},
      {"s", MakeAs<IQ3XAsyncWSCall, TQ3XCallWS_RefreshMyToken>("r", "ann")},
      {"p", MakeAs<IQ3XAsyncWSCall, TQ3XCallWS_RequestAuth>("1", "2")},
      {"Assertion failure", MakeAs<IQ3XAsyncWSCall, TQ3XCallWS_SetListPingableQSV>(
                                MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tag);
    // A new capture for each case. Two cases share the tag "s", and with a common log the second
    // could pass on the line of the first.
    test::TLogCapture log;
    // A bare call object lets the abort escape from CallWS; only the closure below catches it
    // itself.
    EXPECT_THROW(c.Call->CallWS(nullptr), EAbort);
    EXPECT_TRUE(test::LoggedAssert(log, c.Tag));
  }
  test::TLogCapture log;
  // The closure type is given the client method and the kind of answer as template arguments, the
  // tag on construction and the method's argument in the call that follows.
  const Ptr<IQ3XAsyncWSCall> closure =
      async_call::TClosureCall<&IQ3XUserWebServiceEx::GetUser, TQ3XCallAnswer::Result>{"ws"}("a@x");
  // Same missing service, but no exception may leave CallWS here: the failure has to come back as
  // the return value, with the assertion still logged under its tag.
  EXPECT_TRUE(IsWebServiceError(closure->CallWS(nullptr)));
  EXPECT_TRUE(test::LoggedAssert(log, "ws"));
}

#undef Q3X_TEST_CALL_NAME

}  // namespace q3x::async_facades_test
