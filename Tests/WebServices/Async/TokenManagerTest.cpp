// The token manager under the simulated clock, with the real token and user
// SOAP clients and the real REST login client talking to the management
// server's stand-in over TLS: when the session token is renewed and what the
// renewal carries, the prefixes in the connect infos, the remember-me path
// by the server's version, the outcomes at the refresh deadline, the busy
// hold, the start callback, and every log line of the manager in one table.
// No captured line may hold a token or the password.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/Q3XAsyncTestSupport.h"
#include "WebServices/Async/impl/Q3XAsyncLoginServiceRESTImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncTokenServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Async/impl/Q3XTokenManagerImpl.h"
#include "WebServices/Q3XRESTHelper.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XVersionInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::token_manager_test {

using test::THttpAnswer;
using test::THttpRecordedRequest;

// Simulated milliseconds from one check of the manager to the next, while the delays inside a
// token set are in seconds. 177 of these steps make 3540000 ms, exactly 3600 s less a minute.
constexpr int64_t KCheck = 20000;
constexpr const char* KLogin = "ann@example.org";
constexpr const char* KPassword = "typed-pw-9";
constexpr const char* KTokenPath = "/meet/services/TokenService";
constexpr const char* KUserPath = "/meet/services/UserService";
// The path expected for a server of version 17.1.6; 17.1.7, and a context without version infos,
// call for KRememberMe instead.
constexpr const char* KRememberMeV1 = "/meet/services/json/v1/login/remember-me-token";
constexpr const char* KRememberMe = "/meet/services/json/login/remember-me-token";

// Every token and password the tests hand out: none may reach the log.
const std::vector<std::string>& Secrets() {
  // TearDown searches the log for these strings and no others, so a token value added to a test
  // belongs here too. The search is by substring: "sess-A1" also finds "jwt:sess-A1".
  static const std::vector<std::string> secrets = {KPassword, "sess-A1", "refr-A1", "rmt-A1",
                                                   "sess-B2", "refr-B2", "sess-C3", "refr-C3",
                                                   "rmt-C3",  "sess-D4", "refr-D4"};
  return secrets;
}

// Both delays are in seconds. The values go into the XML unescaped, so they must hold no markup
// characters.
std::string SoapTokenXml(const std::string& ASession, int ASessionDelay, const std::string& ARefresh,
                         int ARefreshDelay) {
  return "<refreshToken>" + ARefresh + "</refreshToken><refreshTokenExpiryDelay>" +
         std::to_string(ARefreshDelay) + "</refreshTokenExpiryDelay><sessionToken>" + ASession +
         "</sessionToken><sessionTokenExpiryDelay>" + std::to_string(ASessionDelay) +
         "</sessionTokenExpiryDelay>";
}

// The default refresh token differs from the "refr-A1" the tests start with, so a test can tell
// whether a renewal replaced the refresh token held.
THttpAnswer RefreshAnswer(const std::string& ASession, int ASessionDelay,
                          const std::string& ARefresh = "refr-B2", int ARefreshDelay = 3600) {
  return test::SoapAnswer("refreshMyToken", SoapTokenXml(ASession, ASessionDelay, ARefresh, ARefreshDelay));
}

// An empty ATokenXml leaves the userToken element out altogether instead of sending an empty one;
// that is the sign-in answer without a token set.
THttpAnswer UserInfosAnswer(const std::string& ATokenXml) {
  return test::SoapAnswer(
      "getMyUserInfos",
      "<userType>REGISTERED</userType><email>ann@example.org</email><firstName>Ann</firstName>"
      "<onlineStatus>ONLINE</onlineStatus><userId>12</userId>" +
          (ATokenXml.empty() ? std::string() : "<userToken>" + ATokenXml + "</userToken>"));
}

// The refresh delay of 2592000 s is 30 days, so once this set is loaded a few more checks come
// nowhere near the refresh deadline.
THttpAnswer RestTokenAnswer(const std::string& ASession, int ASessionDelay) {
  const nlohmann::json body = {{"sessionToken", ASession},
                               {"sessionTokenExpiryDelay", ASessionDelay},
                               {"refreshToken", "refr-C3"},
                               {"refreshTokenExpiryDelay", 2592000},
                               {"rememberMeToken", "rmt-C3"}};
  return THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, body.dump());
}

// The refusal comes both as the HTTP status 401 and as an exception object in the JSON body.
THttpAnswer RestRefused() {
  return THttpAnswer(401, "Unauthorized", {{"Content-Type", "application/json"}},
                     R"({"exception":{"code":"AUTH_FAILED","message":"remember-me token expired"}})");
}

// The session pair comes first here, but the token's constructor takes the refresh pair first.
// Both pairs are a string and a number, so swapping them would still compile.
IQ3XUserTokenPtr Token(const std::string& ASession, int32_t ASessionDelay, const std::string& ARefresh,
                       int32_t ARefreshDelay, const std::string& ARememberMe = "") {
  return MakeAs<IQ3XUserToken, TQ3XUserToken>(ARefresh, ARefreshDelay, ASession, ASessionDelay, ARememberMe);
}

// One endpoint of the server: its answers in order (the last one repeats),
// each of which may be held at a gate before it goes out; every request it
// received, in order.
class TEndpoint {
 public:
  struct TStep {
    THttpAnswer Answer;
    // Null when the answer goes out at once. Copies of a step share the gate, so opening it
    // reaches a handler that already waits on its own copy.
    std::shared_ptr<async_test::TGate> Hold;
  };
  void Install(test::THttpFixture& AServer, const std::string& APath) {
    AServer.RawRoute(
        "POST", APath, [this](test::THttpRawStream& AStream, const THttpRecordedRequest& ARequest) {
          TStep step;
          {
            // The lock ends with this block, before the wait at the gate. Held any longer, it
            // would block Requests() in the test for as long as the answer is withheld.
            std::lock_guard g(FLock);
            // Recorded before the hold, so a test can wait until a request has reached the server
            // while its answer is still kept back.
            FRequests.push_back(ARequest);
            if (FSteps.empty()) {
              step.Answer = THttpAnswer(404, "Not Scripted");
            } else {
              // Copied, then removed unless it is the last. With a fault and a renewal scripted,
              // the first request gets the fault and leaves one step; the second and all later
              // ones get the renewal.
              step = FSteps.front();
              if (FSteps.size() > 1) FSteps.pop_front();
            }
          }
          if (step.Hold) step.Hold->Wait();
          const THttpAnswer& a = step.Answer;
          // The response is put together by hand because the route hands over the raw stream.
          std::string raw = "HTTP/1.1 " + std::to_string(a.Status) + " " + a.Reason + "\r\n";
          for (const auto& [name, value] : a.Headers) raw += name + ": " + value + "\r\n";
          // The length is counted from the body here, so the scripted headers must not carry a
          // Content-Length of their own.
          raw +=
              "Content-Length: " + std::to_string(a.Body.size()) + "\r\nConnection: close\r\n\r\n" + a.Body;
          AStream.Write(raw);
        });
  }
  // Replaces whatever script was left, but keeps the recorded requests: their number goes on
  // growing through a test, and the tests compare with running totals.
  void Answer(std::vector<THttpAnswer> AAnswers) {
    std::lock_guard g(FLock);
    FSteps.clear();
    for (THttpAnswer& a : AAnswers) FSteps.push_back({std::move(a), nullptr});
  }
  // The next request waits at the gate returned.
  std::shared_ptr<async_test::TGate> Hold(THttpAnswer AAnswer) {
    // The held answer becomes the whole script, and as the last step it repeats: a second request
    // sent before the gate opens waits at the same gate and gets the same answer.
    auto gate = std::make_shared<async_test::TGate>();
    std::lock_guard g(FLock);
    FSteps.clear();
    FSteps.push_back({std::move(AAnswer), gate});
    return gate;
  }
  // Returns a copy made under the lock, as server threads may append while the test reads.
  std::vector<THttpRecordedRequest> Requests() {
    std::lock_guard g(FLock);
    return FRequests;
  }

 private:
  std::mutex FLock;
  std::deque<TStep> FSteps;
  std::vector<THttpRecordedRequest> FRequests;
};

// The real operation list, counting the starts and the answers handed on,
// so that a test can wait until every request was answered.
class TCountingOperationList final : public TInterfacedObject, public IQ3XAsyncServiceOperationList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceOperationList)
  void Start(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
             const Ptr<IQ3XObserver>& AResultCallback) override {
    // Counted before the operation is handed on, so Answered cannot catch up with Started while
    // this request is still on its way.
    ++Started;
    // Answered goes up after the manager's callback has returned, so it means handled, not just
    // received. If that callback starts another operation, Started rises first and a waiting test
    // does not stop early. The closure holds a bare pointer to this list, which must therefore
    // outlive its pending answers.
    FList->Start(AOperation, closure::IQ3XObserver([this, AResultCallback](const IInterfacePtr& AAnswer) {
                   AResultCallback->Update(AAnswer);
                   ++Answered;
                 }));
  }
  void Unlink() override { FList->Unlink(); }
  int Started = 0;
  int Answered = 0;

 private:
  Ptr<IQ3XAsyncServiceOperationList> FList =
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
};

class TExpiredListener final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& AChannel) override {
    // The message must come on the expiry channel with an empty payload; a test that runs several
    // cases sets Count back to 0 between them.
    EXPECT_EQ(AChannel, cBusChannel_Credentials_Expired);
    EXPECT_FALSE(APayLoad);
    ++Count;
  }
  int Count = 0;
};

class TokenManagerTest : public testing::Test {
 protected:
  // One certificate authority serves the whole suite; each test starts its own server with the
  // same chain and key.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Token Manager Test", "tokens"); }
  static void TearDownTestSuite() { delete Tls; }

  void SetUp() override {
    // Checked first, because the server needs the chain and the key file, and a failed ASSERT here
    // keeps the test body from running.
    ASSERT_TRUE(Tls->CA.Ok());
    Server = std::make_unique<test::THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    TokenEndpoint.Install(*Server, KTokenPath);
    UserEndpoint.Install(*Server, KUserPath);
    RememberMeV1.Install(*Server, KRememberMeV1);
    RememberMe.Install(*Server, KRememberMe);
    // The address ends with "/meet/", the prefix shared by the four paths installed above, so
    // requests built on it reach the endpoints.
    Infos->SetQMDSAddress(Server->Url("/meet/"));
    Infos->SetLogin(KLogin);
    Infos->SetPassword(TQ3XSecureString(std::string_view(KPassword)));
    // The signed-in user process-wide: the SOAP header's password is read
    // from there when a request is written.
    SetConnectInfos(Infos);
    // The default for every test; with it a remember-me login goes to KRememberMe.
    SetServerVersion("17.1.7");
    GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(Expired), cBusChannel_Credentials_Expired, false);
    // Created last, when the address, the login, the password and the version are in place.
    Manager = NewManager();
  }

  void TearDown() override {
    // The manager is let go before the pool ends and before the process-wide connect infos are
    // cleared, since its requests run on the one and read the other.
    Manager = nullptr;
    GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(Expired));
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
    // Scanned last, so that lines written during the shutdown above are covered as well.
    for (const test::TLoggedLine& line : Log->Lines())
      for (const std::string& secret : Secrets())
        EXPECT_EQ(line.Text.find(secret), std::string::npos) << "a secret in the log: " << line.Text;
  }

  template <class TFacade, class TFactory>
  Ptr<TFacade> Facade() {
    // The facade and its operation factory must get the same helper. A facade has a helper of its
    // own, while the pool, the factory helper and the proxy retrievers are shared by all of them.
    const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
        MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
            MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
            MakeAs<IQ3XWebServiceFactory, TFactory>(FactoryHelper, Retrievers), CreateProxySettingsCache(),
            GetMainAsyncCallSender());
    return Make<TFacade>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, Pool));
  }

  Ptr<IQ3XTokenManager> NewManager() {
    // All three services get the one counting list, so Settle can wait for token, user and REST
    // requests alike.
    return MakeAs<IQ3XTokenManager, TQ3XTokenManager>(
        Infos, Ptr<IQ3XAsyncTokenService>(Facade<TQ3XAsyncTokenService, TQ3XTokenWebServiceFactoryImpl>()),
        Ptr<IQ3XAsyncUserService>(Facade<TQ3XAsyncUserServiceImpl, TQ3XUserWebServiceFactoryImpl>()),
        Ptr<IQ3XAsyncLoginServiceREST>(Facade<TQ3XAsyncLoginServiceREST, TQ3XLoginServiceRESTFactoryImpl>()),
        Ptr<IQ3XAsyncServiceOperationList>(Pending), CreateSecurePasswordStore(),
        MakeAs<IQ3XChronometer, TQ3XChronometer>(), AppCtx);
  }

  // The server's version infos in the application context; nil: none.
  void SetServerVersion(const char* AVersion) {
    // Removed before adding, so a second call replaces the version; with nil the context is left
    // without the object.
    AppCtx->RemoveContextObject("VersionInfos");
    if (AVersion)
      AppCtx->AddContextObject("VersionInfos", IInterfacePtr(MakeAs<IQ3XVersionInfos, TQ3XVersionInfosImpl>(
                                                   TQ3XProtocolVersion(AVersion), "", "", "", false, "", "",
                                                   "", "", false, false, "", "", false, 6)));
  }

  // Every request started so far has been answered and handled.
  void Settle() {
    // The answers are handled while this pumps, so a held answer must be released first or the
    // wait fails. A failed ASSERT returns from Settle only; the calling test goes on.
    ASSERT_TRUE(async_test::PumpUntil([&] { return Pending->Answered == Pending->Started; }));
  }
  // ACount checks of the manager, each with its answers handled.
  void Checks(int ACount) {
    // Time moves one check at a time and the answers are handled in between. In one jump, later
    // checks would find a request still pending and take the busy path instead.
    for (int i = 0; i < ACount; ++i) {
      Time->Advance(KCheck);
      Settle();
    }
  }

  // After a load this is no longer the typed password but the prefixed session token, which is
  // what most tests look at.
  std::string Password() { return std::string(Infos->GetPassword()); }
  std::string RecordSessionToken() { return Infos->GetREST()->GetTokens()->GetsessionToken().ToString(); }

  // The manager's lines since the last call, as "D|I|W text".
  std::vector<std::string> TakeManagerLines() {
    // FLinesSeen is an index into the whole capture, lines of other categories included. A test
    // using this must not reset the log between two calls, or the index would point past the new
    // lines.
    std::vector<std::string> r;
    // One snapshot serves both the loop and the new index, so a line written meanwhile is left for
    // the next call.
    const std::vector<test::TLoggedLine> lines = Log->Lines();
    for (size_t i = FLinesSeen; i < lines.size(); ++i) {
      if (lines[i].Category != "TQ3XTokenManager") continue;
      // Any level other than debug and info is shown as "W".
      const char* level = lines[i].Level == lvDebug ? "D " : lines[i].Level == lvInfo ? "I " : "W ";
      r.push_back(level + lines[i].Text);
    }
    FLinesSeen = lines.size();
    return r;
  }
  // Looks through the whole capture, whatever the category, for a line equal to the text; a
  // partial match does not count.
  bool Logged(const std::string& AText) {
    for (const test::TLoggedLine& l : Log->Lines())
      if (l.Text == AText) return true;
    return false;
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  // The clock and the log capture are declared before the server, the pool and the manager, so
  // they are constructed earlier and destroyed later than these.
  test::TSimulatedTime Time;
  test::TLogCapture Log;
  test::TDeviceInfosSetup DeviceInfos;
  // The endpoints outlive the server, whose threads call them.
  TEndpoint TokenEndpoint, UserEndpoint, RememberMeV1, RememberMe;
  std::unique_ptr<test::THttpFixture> Server;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "TokenManagerTest");
  Ptr<IQ3XWebServiceFactoryHelper> FactoryHelper =
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>();
  Ptr<IQ3XProxySettingsRetrieverFactory> Retrievers =
      CreateProxySettingsRetrieverFactory(CreateProxySettings(nullptr, CreateSecurePasswordStore()),
                                          Ptr<IQ3XProxySettingsCache>(Make<test::TNoProxyCache>()));
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  Ptr<IQ3XApplicationContext> AppCtx = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<TCountingOperationList> Pending = Make<TCountingOperationList>();
  Ptr<TExpiredListener> Expired = Make<TExpiredListener>();
  Ptr<IQ3XTokenManager> Manager;

 private:
  size_t FLinesSeen = 0;
};

// A 3600-s session token is renewed at the check of 3 560 000 ms (more than
// the delay less a minute), by the token service without a WS-Security
// header; the prefixed token becomes the password and the REST record's
// session token.
TEST_F(TokenManagerTest, TheSessionTokenIsRenewedAtTheFirstCheckPastItsDelayLessAMinute) {
  const struct {
    const char* Rule;
    const char* Session;
    bool Anonymous;
    const char* Loaded;
    const char* Renewed;
  } cases[] = {
      {"a signed-in user's token gets jwt:", "sess-A1", false, "jwt:sess-A1", "jwt:sess-B2"},
      {"a token already prefixed is kept as it is", "jwt:sess-A1", false, "jwt:sess-A1", "jwt:sess-B2"},
      {"an anonymous user's token gets jwt_unauthenticated:", "sess-A1", true, "jwt_unauthenticated:sess-A1",
       "jwt_unauthenticated:sess-B2"},
      {"the check of the prefix minds the letter case", "JWT:sess-A1", false, "jwt:JWT:sess-A1",
       "jwt:sess-B2"},
  };
  // A single answer, which repeats for all four cases. It carries the bare "sess-B2", so the
  // prefix expected after a renewal has to come from the manager.
  TokenEndpoint.Answer({RefreshAnswer("sess-B2", 3600)});
  // Not reset between the cases, because the endpoint keeps its requests: the expected totals are
  // 1, 2, 3 and 4.
  size_t renewals = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rule);
    Manager->StartManage(Token(c.Session, 3600, "refr-A1", 2592000), false, c.Anonymous, nullptr);
    // Read straight after StartManage without any pumping: the first load takes place within the
    // call.
    EXPECT_EQ(Password(), c.Loaded);
    const Ptr<rest::IUserToken> record = Infos->GetREST()->GetTokens();
    EXPECT_EQ(record->GetsessionToken().ToString(), c.Loaded);
    EXPECT_EQ(record->GetrefreshToken().ToString(), "refr-A1");
    // Both delays in the record are expected to be the refresh token's 2592000, not the 3600 given
    // for the session token.
    EXPECT_EQ(record->GetsessionTokenExpiryDelay().AsInteger(), 2592000);
    EXPECT_EQ(record->GetrefreshTokenExpiryDelay().AsInteger(), 2592000);

    Checks(177);  // 3 540 000 ms: not more than the delay less a minute
    // 177 x 20000 is 3540000, equal to 3600000 - 60000. The comparison is strict, so equality does
    // not renew yet; one check more does.
    EXPECT_EQ(TokenEndpoint.Requests().size(), renewals);
    Checks(1);  // 3 560 000 ms
    const std::vector<THttpRecordedRequest> sent = TokenEndpoint.Requests();
    ASSERT_EQ(sent.size(), ++renewals);
    const test::TSoapRequestView call = test::ParseSoapRequest(sent.back().Body);
    EXPECT_EQ(call.Operation, "refreshMyToken");
    EXPECT_FALSE(call.HasSecurity);
    // The renewal sends the refresh token and the login as its arguments; the session token is not
    // among the arguments checked.
    EXPECT_EQ(call.Arg("arg0"), "refr-A1");
    EXPECT_EQ(call.Arg("arg1"), KLogin);
    EXPECT_EQ(Password(), c.Renewed);
    EXPECT_EQ(RecordSessionToken(), c.Renewed);
    // The answer did carry "refr-B2", yet the record keeps the token it was started with.
    EXPECT_EQ(Infos->GetREST()->GetTokens()->GetrefreshToken().ToString(), "refr-A1")
        << "a renewal loads the session token only";
    Manager->StopManage();
  }
}

// A renewal answered with a fault makes the next check ask for a new token
// set with the remember-me token, on the path the server's version calls
// for; the answer's tokens are loaded.
TEST_F(TokenManagerTest, AFailedRenewalSignsInAgainWithTheRememberMeToken) {
  const struct {
    const char* Version;  // nil: no "VersionInfos" in the context
    TEndpoint* Path;
    bool Warned;
  } cases[] = {
      {"17.1.6", &RememberMeV1, false}, {"17.1.7", &RememberMe, false}, {nullptr, &RememberMe, true}};
  // The fault repeats, so the renewal fails in every case and the remember-me login is what brings
  // a new set.
  TokenEndpoint.Answer({test::SoapFault("Token expired", "TokenExpiredException")});
  RememberMeV1.Answer({RestTokenAnswer("sess-C3", 3600)});
  RememberMe.Answer({RestTokenAnswer("sess-C3", 3600)});
  // Running totals per path, as the endpoints keep their requests: after the three cases v1 is 1
  // and current is 2.
  size_t v1 = 0, current = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version ? c.Version : "no version infos");
    SetServerVersion(c.Version);
    // Without this, the warning or the forced re-creation of an earlier case could satisfy the
    // Logged checks of the next one.
    Log->Reset();
    // A session delay of 60 s less a minute leaves 0 ms, so the very first check, at 20000 ms,
    // already renews. The refresh delay is far off, so the login that follows comes from the
    // failed renewal and not from the deadline.
    Manager->StartManage(Token("sess-A1", 60, "refr-A1", 2592000, "rmt-A1"), false, false, nullptr);
    Checks(1);
    // A refused renewal changes nothing by itself: the old token stays in use until the next
    // check.
    EXPECT_EQ(Password(), "jwt:sess-A1");
    Checks(1);
    EXPECT_TRUE(Logged("TokenManager force (True) or anticipates a refresh token expiration"));
    EXPECT_EQ(Logged("TokenManager found no VersionInfos, asks /login/remember-me-token"), c.Warned);
    (c.Path == &RememberMeV1 ? v1 : current)++;
    EXPECT_EQ(RememberMeV1.Requests().size(), v1);
    ASSERT_EQ(RememberMe.Requests().size(), current);
    const nlohmann::json body = nlohmann::json::parse(c.Path->Requests().back().Body);
    EXPECT_EQ(body["rememberMeToken"], "rmt-A1");
    // The expected device values come from the same helper at run time, so the test does not
    // depend on the machine it runs on.
    const Ptr<rest::IDeviceInfoDto> device = TQ3XRESTHelper::GetDeviceInfoDto();
    EXPECT_EQ(body["deviceInfo"]["installUid"], device->GetinstallUid().ToString());
    EXPECT_EQ(body["deviceInfo"]["type"], device->Gettype().ToString());
    EXPECT_EQ(body["deviceInfo"]["protocolVersion"], device->GetprotocolVersion().ToString());
    EXPECT_EQ(Password(), "jwt:sess-C3");
    EXPECT_EQ(RecordSessionToken(), "jwt:sess-C3");
    EXPECT_EQ(Expired->Count, 0);
    Manager->StopManage();
  }
}

// At the refresh deadline: without a remember-me token or a kept password
// the credentials expire (again at every check); with the kept password the
// user service signs in with it; a refused remember-me login expires the
// credentials without trying the kept password.
TEST_F(TokenManagerTest, AtTheRefreshDeadline) {
  UserEndpoint.Answer({UserInfosAnswer(SoapTokenXml("sess-D4", 3600, "refr-D4", 2592000))});
  RememberMe.Answer({RestRefused()});
  const struct {
    const char* Rule;
    const char* RememberMe;
    bool KeepPassword;
    int ExpiredAfterTwoChecks;
    size_t SignIns;
    const char* Password;
  } cases[] = {
      {"neither: the credentials expire at every check", "", false, 2, 0, "jwt:sess-A1"},
      {"the kept password signs in again", "", true, 0, 1, "jwt:sess-D4"},
      {"a refused remember-me login does not try the password", "rmt-A1", true, 2, 0, "jwt:sess-A1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rule);
    // Loading a token overwrites the password, so each case puts the typed one back before
    // StartManage, which has to find it there in order to keep it.
    Infos->SetPassword(TQ3XSecureString(std::string_view(KPassword)));
    Infos->SetErrorState(esNone);
    Expired->Count = 0;
    // The requests of earlier cases are still recorded, so sign-ins are counted from here.
    const size_t signIns = UserEndpoint.Requests().size();
    // A refresh delay of 60 s is due at the first check, while the 3600 s session token is not, so
    // no renewal comes into play. In the second case the first check signs in and loads a refresh
    // delay of 2592000 s, which leaves the second check nothing to do: one sign-in, no expiry.
    Manager->StartManage(Token("sess-A1", 3600, "refr-A1", 60, c.RememberMe), c.KeepPassword, false, nullptr);
    Checks(2);
    EXPECT_EQ(Expired->Count, c.ExpiredAfterTwoChecks);
    EXPECT_EQ(Infos->GetErrorState(), c.ExpiredAfterTwoChecks ? esCredentialsExpired : esNone);
    const std::vector<THttpRecordedRequest> sent = UserEndpoint.Requests();
    ASSERT_EQ(sent.size() - signIns, c.SignIns);
    // Where no sign-in is expected the list may be empty, and back() must not be called on it.
    if (c.SignIns) {
      const test::TSoapRequestView call = test::ParseSoapRequest(sent.back().Body);
      EXPECT_EQ(call.Operation, "getMyUserInfos");
      EXPECT_TRUE(call.HasSecurity);
      EXPECT_EQ(call.TokenText("Username"), KLogin);
      // The header must carry the typed password although the connect infos held "jwt:sess-A1"
      // when the check began.
      EXPECT_EQ(call.TokenText("Password"), "enc:" + EncodeBase64(std::string(KPassword)));
    }
    EXPECT_EQ(Password(), c.Password);
    Manager->StopManage();
  }
  // True stands for a missing way to sign in: the line belongs to the first case, which has
  // neither a remember-me token nor a kept password.
  EXPECT_TRUE(Logged("Disconnect user RememberMeToken=True Backup=True"));
}

// A sign-in whose user infos carry no token set leaves the token set held:
// the renewal after it still has a refresh token to send.
TEST_F(TokenManagerTest, ASignInAnswerWithoutATokenSetKeepsTheHeldOne) {
  // The first renewal gets the fault and the second one the new token. The session delay of 60 s
  // makes a renewal due at each check, and the refresh delay of 3600 s is not reached in the 60 s
  // this test lasts.
  TokenEndpoint.Answer(
      {test::SoapFault("Token expired", "TokenExpiredException"), RefreshAnswer("sess-B2", 60)});
  UserEndpoint.Answer({UserInfosAnswer("")});
  Manager->StartManage(Token("sess-A1", 60, "refr-A1", 3600), true, false, nullptr);
  Checks(3);  // the refused renewal, the sign-in without tokens, a renewal
  ASSERT_EQ(UserEndpoint.Requests().size(), 1u);
  const std::vector<THttpRecordedRequest> renewals = TokenEndpoint.Requests();
  ASSERT_EQ(renewals.size(), 2u);
  // Had the empty sign-in answer replaced the held set, there would be no "refr-A1" left to send
  // here.
  EXPECT_EQ(test::ParseSoapRequest(renewals.back().Body).Arg("arg0"), "refr-A1");
  EXPECT_EQ(Password(), "jwt:sess-B2");
}

// The callback runs at the first load after each StartManage only; an
// answer that comes after StopManage is still handled, but runs no
// callback.
TEST_F(TokenManagerTest, TheStartCallbackRunsOncePerStartAndNeverAfterStop) {
  int calls = 0;
  const auto callback = [&] { ++calls; };
  // The renewed token again lasts 60 s, so all three checks below renew and load.
  TokenEndpoint.Answer({RefreshAnswer("sess-B2", 60)});
  Manager->StartManage(Token("sess-A1", 60, "refr-A1", 2592000), false, false, callback);
  EXPECT_EQ(calls, 1);
  Checks(3);
  EXPECT_EQ(TokenEndpoint.Requests().size(), 3u);
  EXPECT_EQ(calls, 1) << "renewals load tokens again without the callback";
  // Started again without a StopManage, which the manager does by itself. Session and refresh
  // token are now both due, and the refresh deadline comes first: the next check asks for a new
  // set instead of renewing.
  Manager->StartManage(Token("sess-A1", 60, "refr-A1", 60, "rmt-A1"), false, false, callback);
  EXPECT_EQ(calls, 2);

  // A re-creation on its way when the management stops.
  const auto gate = RememberMe.Hold(RestTokenAnswer("sess-C3", 3600));
  // Not Checks(1): its Settle would wait for the answer that is held at the gate.
  Time->Advance(KCheck);
  // The request must have reached the server before the stop, so that its answer is truly a late
  // one.
  ASSERT_TRUE(async_test::PumpUntil([&] { return RememberMe.Requests().size() == 1; }));
  Manager->StopManage();
  gate->Open();
  Settle();
  EXPECT_EQ(Password(), "jwt:sess-C3") << "the late answer was loaded";
  EXPECT_EQ(calls, 2);
  Checks(5);
  // Three renewals and one re-creation.
  EXPECT_EQ(Pending->Started, 4) << "no check after StopManage";
}

// Missing constructor arguments fail their assertions, tagged in order.
TEST_F(TokenManagerTest, EveryConstructorArgumentIsRequired) {
  // The index is the one given to nilIf below, not the parameter position: "po" is 1 but stands
  // fifth among the arguments. The REST login service and the application context fail with the
  // general text instead of a tag.
  const char* tags[] = {"ci", "po", "ts", "us", "Assertion failure", "ps", "bc", "Assertion failure"};
  for (int missing = 0; missing < 8; ++missing) {
    SCOPED_TRACE(tags[missing]);
    Log->Reset();
    // Gives a nil pointer of the same type for the argument under test and passes the others
    // through, so exactly one is missing in each round.
    auto nilIf = [&](int AIndex, auto APtr) { return AIndex == missing ? decltype(APtr)() : APtr; };
    EXPECT_ANY_THROW(Make<TQ3XTokenManager>(
        nilIf(0, Infos),
        nilIf(2, Ptr<IQ3XAsyncTokenService>(Facade<TQ3XAsyncTokenService, TQ3XTokenWebServiceFactoryImpl>())),
        nilIf(3,
              Ptr<IQ3XAsyncUserService>(Facade<TQ3XAsyncUserServiceImpl, TQ3XUserWebServiceFactoryImpl>())),
        nilIf(4, Ptr<IQ3XAsyncLoginServiceREST>(
                     Facade<TQ3XAsyncLoginServiceREST, TQ3XLoginServiceRESTFactoryImpl>())),
        nilIf(1, Ptr<IQ3XAsyncServiceOperationList>(Pending)), nilIf(5, CreateSecurePasswordStore()),
        nilIf(6, MakeAs<IQ3XChronometer, TQ3XChronometer>()), nilIf(7, AppCtx)));
    // The log was reset at the start of the round and the assertion is expected as its first line,
    // so nothing built for the call may log before it. The " (" after the tag makes sure the whole
    // tag was compared.
    const std::vector<test::TLoggedLine> lines = Log->Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].Text.starts_with(std::string("[ASSERT] ") + tags[missing] + " (")) << lines[0].Text;
  }
}

// Every line the manager logs, byte for byte, along one session: starts and
// stops, renewals (answered, invalid, refused), re-creations by remember-me
// and by the kept password, the busy hold and the way out.
TEST_F(TokenManagerTest, TheLogLinesOfOneSession) {
  std::shared_ptr<async_test::TGate> gate;
  // Shared by the invalid start and the invalid renewal: "sess-A1" and "sess-B2" are both 7
  // characters long, and both sets have a delay of 5, no refresh token and -1. The length is
  // logged in place of the token.
  const std::vector<std::string> invalidRefresh = {
      "I TokenManager NOT UserTokenIsValid", "I  TokenManager session token length=7",
      "I  TokenManager session token expiry delay=5", "I  TokenManager refresh token=0",
      "I  TokenManager refresh token expiry delay=-1"};
  // Puts the shared lines between those before and those after them.
  auto with = [](std::vector<std::string> A, const std::vector<std::string>& B, std::vector<std::string> C) {
    A.insert(A.end(), B.begin(), B.end());
    A.insert(A.end(), C.begin(), C.end());
    return A;
  };
  // The steps form one session and cannot be reordered: each starts from the token set, the
  // scripted answers and the pending requests the one before it left.
  const struct {
    const char* Step;
    std::function<void()> Run;
    std::vector<std::string> Lines;
  } steps[] = {
      {"a stop before any start",
       [&] { Manager->StopManage(); },
       {"W TokenManager has been asked to stop manage tokens but has not started, so ignore it"}},
      {"a start with an invalid token set",
       [&] { Manager->StartManage(Token("sess-A1", 5, "", -1), false, false, [] {}); },
       with({"I TokenManager StartManage"}, invalidRefresh,
            {"W TokenManager invalid usertoken received after starting"})},
      {"a start while managing",
       [&] {
         // One answer for each of the next three steps: a valid renewal, an invalid set and a
         // fault. The invalid start before this one still counts as managing, hence the lines
         // about stopping the previous management.
         TokenEndpoint.Answer({RefreshAnswer("sess-B2", 60), RefreshAnswer("sess-B2", 5, "", -1),
                               test::SoapFault("Token expired", "TokenExpiredException")});
         Manager->StartManage(Token("sess-A1", 60, "refr-A1", 3600, "rmt-A1"), false, false, [] {});
       },
       {"W TokenManager StartManage stops previous management before starting",
        "D TokenManager stop managing tokens", "I TokenManager StartManage",
        "W TokenManager LoadCurrentToken", "I TokenManager process CallBack",
        "I TokenManager process CallBack BEFORE Execute", "I TokenManager process CallBack AFTER Execute"}},
      {"a renewal",
       [&] { Checks(1); },
       {"I TokenManager anticipates a session token expiration",
        "I TokenManager is asking for renew session token",
        "I TokenManager has received a renewed session token", "W TokenManager LoadCurrentToken",
        "I TokenManager process CallBack"}},
      {"a renewal answering an invalid token set", [&] { Checks(1); },
       with({"I TokenManager anticipates a session token expiration",
             "I TokenManager is asking for renew session token",
             "I TokenManager has received a renewed session token"},
            invalidRefresh, {"W TokenManager invalid usertoken received after renewing the session token"})},
      {"a refused renewal",
       [&] { Checks(1); },
       {"I TokenManager anticipates a session token expiration",
        "I TokenManager is asking for renew session token",
        "W TokenManager has encountered an error while renewing the session token (TokenExpiredException: "
        "Token "
        "expired), will ask for new tokens creation at next check"}},
      {"a refused remember-me login",
       [&] {
         // The fault of the step before forces this login, so the line says True although the
         // refresh delay has not run out.
         RememberMe.Answer({RestRefused()});
         Checks(1);
       },
       {"I TokenManager force (True) or anticipates a refresh token expiration",
        "D TokenManager is asking for new tokens", "D Login with remember me failed"}},
      {"a start with the password kept",
       [&] {
         // Again one answer for each of the next three steps. The fault makes the second check a
         // forced one; the answer without tokens ends the forcing, and the third check asks
         // because the 60 s refresh delay is still due.
         UserEndpoint.Answer({test::SoapFault("Server busy", "ServiceException"), UserInfosAnswer(""),
                              UserInfosAnswer(SoapTokenXml("sess-D4", 60, "refr-D4", 2592000))});
         Manager->StartManage(Token("sess-A1", 3600, "refr-A1", 60), true, false, [] {});
       },
       {"W TokenManager StartManage stops previous management before starting",
        "D TokenManager stop managing tokens", "I TokenManager StartManage",
        "W TokenManager LoadCurrentToken", "I TokenManager process CallBack",
        "I TokenManager process CallBack BEFORE Execute", "I TokenManager process CallBack AFTER Execute"}},
      {"a refused sign-in with the password",
       [&] { Checks(1); },
       {"I TokenManager force (False) or anticipates a refresh token expiration",
        "D TokenManager is asking for new tokens",
        "W TokenManager has encountered an error while asking tokens creation (ServiceException: Server "
        "busy), "
        "will ask again at next check"}},
      {"a sign-in answering no token set",
       [&] { Checks(1); },
       {"I TokenManager force (True) or anticipates a refresh token expiration",
        "D TokenManager is asking for new tokens", "I TokenManager has received new created tokens",
        "I TokenManager NOT UserTokenIsValid",
        "W TokenManager invalid usertoken received after asking tokens creation"}},
      {"a sign-in with the password",
       [&] { Checks(1); },
       {"I TokenManager force (False) or anticipates a refresh token expiration",
        "D TokenManager is asking for new tokens", "I TokenManager has received new created tokens",
        "W TokenManager LoadCurrentToken", "I TokenManager process CallBack"}},
      {"a renewal held by the server",
       [&] {
         // The set loaded last has a session delay of 60 s, so this check renews. Time is advanced
         // without Settle, as the answer stays at the gate through the next two steps.
         gate = TokenEndpoint.Hold(RefreshAnswer("sess-B2", 3600, "refr-B2", 2592000));
         Time->Advance(KCheck);
       },
       {"I TokenManager anticipates a session token expiration",
        "I TokenManager is asking for renew session token"}},
      {"a check while it is pending",
       [&] { Time->Advance(KCheck); },
       {"D TokenManager straps check tokens expiry because it's busy"}},
      {"a check 40000 ms after the request",
       [&] {
         // The check must come before the gate opens. 20000 ms after the request the manager still
         // skipped its check; at 40000 ms it gives up waiting and sends a second renewal. Both
         // answers then arrive and both are loaded, which is why the last three lines appear
         // twice.
         Time->Advance(KCheck);
         gate->Open();
         Settle();
       },
       {"W TokenManager was busy too long", "I TokenManager anticipates a session token expiration",
        "I TokenManager is asking for renew session token",
        "I TokenManager has received a renewed session token", "W TokenManager LoadCurrentToken",
        "I TokenManager process CallBack", "I TokenManager has received a renewed session token",
        "W TokenManager LoadCurrentToken", "I TokenManager process CallBack"}},
      {"a start without a way to sign in again",
       [&] {
         // With no callback the line "process CallBack" is still logged, but not the pair around
         // its execution.
         Manager->StartManage(Token("sess-A1", 3600, "refr-A1", 60), false, false, nullptr);
         Checks(1);
       },
       {"W TokenManager StartManage stops previous management before starting",
        "D TokenManager stop managing tokens", "I TokenManager StartManage",
        "W TokenManager LoadCurrentToken", "I TokenManager process CallBack",
        "I TokenManager force (False) or anticipates a refresh token expiration",
        "D Disconnect user RememberMeToken=True Backup=True"}},
      {"a stop, then a second one",
       [&] {
         // The second stop finds nothing running and gets the same warning as the stop before any
         // start.
         Manager->StopManage();
         Manager->StopManage();
       },
       {"D TokenManager stop managing tokens",
        "W TokenManager has been asked to stop manage tokens but has not started, so ignore it"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Step);
    s.Run();
    // Taken after every step, so a line too many or too few shows up under the step that caused
    // it.
    EXPECT_EQ(TakeManagerLines(), s.Lines);
  }
  // The answered, the invalid and the refused renewal, the held one and its repeat.
  EXPECT_EQ(TokenEndpoint.Requests().size(), 5u) << "the busy hold ended with a second renewal";
}

}  // namespace q3x::token_manager_test
