// The typed REST clients against the loopback fixture over TLS: every
// operation's verb, target, body and answer class in one table, the
// sign-in road as a checked-in transcript, the token store and the
// decoding of their answers.
#include <gtest/gtest.h>
#include <strings.h>

#include <functional>
#include <set>
#include <sstream>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XTestCA.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/RESTQCLTexts.h"
#include "WebServices/impl/Q3XCaptchaServiceRESTImpl.h"
#include "WebServices/impl/Q3XDeviceTokenServiceRESTImpl.h"
#include "WebServices/impl/Q3XEventServiceRESTImpl.h"
#include "WebServices/impl/Q3XLoginServiceRESTImpl.h"
#include "WebServices/impl/Q3XSignUpServiceRESTImpl.h"
#include "WebServices/impl/Q3XUserServiceRESTImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest::clients_test {

using test::THttpAnswer;
using test::THttpFixture;
using test::THttpRecordedRequest;

constexpr const char* KBase = "/meet/services/json";
const std::string KGolden = std::string(VEXLO_SOURCE_DIR) + "/Tests/WebServices/RESTGolden/";

std::string TokenBody(const std::string& ASession) {
  return R"({"sessionTokenExpiryDelay":3600,"refreshToken":"r1","rememberMeToken":"","sessionToken":")" +
         ASession + R"(","refreshTokenExpiryDelay":86400})";
}

// The helper the clients are made with: it counts how often a client asks
// it for the proxy settings retriever (none is set).
class TCountingHelper final : public TInterfacedObject, public virtual IQ3XRESTWebServiceHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRESTWebServiceHelper)
  void SetServicePort(const std::string&) override {}
  void SetProxySettingsRetriever(const Ptr<IQ3XProxySettingsRetriever>&) override {}
  Ptr<IQ3XProxySettingsRetriever> GetProxySettingsRetriever() override {
    ++Asked;
    return nullptr;
  }
  Ptr<IInterface> PrepareCall(const TGUID&, Ptr<IInterface>&, bool) override { return nullptr; }
  std::unique_ptr<THTTPBaseURL> PrepareCall(bool) override { return nullptr; }
  std::unique_ptr<THTTPBaseURL> PrepareCall(const std::string&) override { return nullptr; }
  int Asked = 0;
};

struct TClients {
  explicit TClients(const Ptr<IQ3XRESTWebServiceHelper>& AHelper)
      : Login(MakeAs<IQ3XLoginServiceREST, TQ3XLoginServiceREST>(AHelper)),
        Captcha(MakeAs<IQ3XCaptchaServiceREST, TQ3XCaptchaServiceREST>(AHelper)),
        DeviceToken(MakeAs<IQ3XDeviceTokenServiceREST, TQ3XDeviceTokenServiceREST>(AHelper)),
        Event(MakeAs<IQ3XEventServiceREST, TQ3XEventServiceREST>(AHelper)),
        User(MakeAs<IQ3XUserServiceREST, TQ3XUserServiceREST>(AHelper)),
        SignUp(MakeAs<IQ3XSignUpServiceREST, TQ3XSignUpServiceREST>(AHelper)) {}
  Ptr<IQ3XLoginServiceREST> Login;
  Ptr<IQ3XCaptchaServiceREST> Captcha;
  Ptr<IQ3XDeviceTokenServiceREST> DeviceToken;
  Ptr<IQ3XEventServiceREST> Event;
  Ptr<IQ3XUserServiceREST> User;
  Ptr<IQ3XSignUpServiceREST> SignUp;
};

// One operation called through its client's interface.
using TOperationCall =
    std::function<Ptr<IJX2>(TClients&, const Ptr<IQ3XConnectInfos>&, const Ptr<IQ3XJX2RequestInfos>&,
                            const Ptr<IQ3XJX2RequestInfos>&, const Ptr<IJX2>&)>;
#define Q3X_TEST_OP(CLIENT, NAME)                                               \
#NAME, [](TClients & c, auto& ci, auto& si, auto& ri, auto& r) -> Ptr < IJX2> \
  { return c.CLIENT->NAME(ci, si, ri, r); }

struct TOperationCase {
  const char* Name;
  TOperationCall Call;
  const char* Verb;
  // After the base URI, with the sample path value "email" = "a/b?c@x".
  const char* Target;
  bool SendsBody;
  const char* Answer;
};

// Every operation of every typed client.
const std::vector<TOperationCase>& OperationCases() {
  static const std::vector<TOperationCase> cases = {
      {Q3X_TEST_OP(Login, GenerateOtp), "POST", "/login/otp/send-request", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Login, GetOutlookTokens), "GET", "/outlook/login/tokens", false, "TUserToken"},
      {Q3X_TEST_OP(Login, LoginWithApiKey), "POST", "/v1/login/apikey", true, "TUserToken"},
      {Q3X_TEST_OP(Login, LoginWithAuthorizationCode), "POST", "/login/sso", true, "TUserToken"},
      {Q3X_TEST_OP(Login, LoginWithAuthorizationCode_1), "POST", "/v1/login/authorization-code", true,
       "TUserToken"},
      {Q3X_TEST_OP(Login, LoginWithOtp), "POST", "/login/otp", true, "TUserToken"},
      {Q3X_TEST_OP(Login, LoginWithPassword), "POST", "/login/password", true, "TUserToken"},
      {Q3X_TEST_OP(Login, LoginWithPassword_1), "POST", "/v1/login/password", true, "TUserToken"},
      {Q3X_TEST_OP(Login, LoginWithRememberMeToken), "POST", "/login/remember-me-token", true, "TUserToken"},
      {Q3X_TEST_OP(Login, LoginWithRememberMeToken_1), "POST", "/v1/login/remember-me-token", true,
       "TUserToken"},
      {Q3X_TEST_OP(Login, RefreshToken), "POST", "/login/refresh-token", true, "TUserToken"},
      {Q3X_TEST_OP(Login, RefreshToken_1), "POST", "/v1/login/refresh", true, "TUserToken"},
      {Q3X_TEST_OP(Captcha, GetCaptcha), "GET", "/captcha", false, "TCaptchaDto"},
      {Q3X_TEST_OP(DeviceToken, AddDeviceToken), "POST", "/devices/token", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Event, SearchEvent), "GET", "/events", false, "TListResponseDtoEventDto"},
      {Q3X_TEST_OP(User, AddUser), "POST", "/users", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(User, DeleteMyAccount), "POST", "/users/me/delete", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(User, GetFileSharingToken), "GET", "/users/file-sharing-token", false,
       "TFileSharingTokenDto"},
      {Q3X_TEST_OP(User, GetMyFeatures), "GET", "/users/me/features", false, "TUserFeaturesDto"},
      {Q3X_TEST_OP(User, GetMyInformation), "GET", "/users/me", false, "TUserMeDto"},
      {Q3X_TEST_OP(User, GetPrivacy), "GET", "/users/privacy", false, "TPrivacyDto"},
      // The e-mail goes in as one path segment: "/" and "?" encoded.
      {Q3X_TEST_OP(User, GetUserInformation), "GET", "/users/a%2Fb%3Fc@x", false, "TUserDto"},
      {Q3X_TEST_OP(User, UpdateOnlineStatus), "PATCH", "/users/me/online-status", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(SignUp, GetSignUpConstraints), "GET", "/signup/constraints", false,
       "TSignUpConstraintsDto"},
      {Q3X_TEST_OP(SignUp, RegenerateUserRegistrationEmail), "POST", "/signup/user/registration-email", true,
       "TQ3XJX2Response"},
      {Q3X_TEST_OP(SignUp, SignUpUser), "POST", "/signup/user", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(SignUp, ValidateSignUp), "PATCH", "/signup/validate", true, "TQ3XJX2Response"},
  };
  return cases;
}

std::string ClassOf(const Ptr<IJX2>& AObject) {
  auto* object = dynamic_cast<TIJX2*>(AObject.get());
  return object ? std::string(object->JX2Class().Name) : "(nil)";
}

std::string AuthorizationOf(const THttpRecordedRequest& R) {
  std::string out;
  for (const auto& [n, v] : R.Headers)
    if (strcasecmp(n.c_str(), "Authorization") == 0) out += (out.empty() ? "" : ", ") + v;
  return out.empty() ? "(none)" : out;
}

class RESTServiceClients : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo REST Clients Test", "clients"); }
  static void TearDownTestSuite() { delete Tls; }
  void SetUp() override {
    ASSERT_TRUE(Tls->CA.Ok());
    Server = std::make_unique<THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    Svc = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    Svc->SetBaseURI(Server->Url(KBase));
    Infos = CreateConnectInfos();
  }
  void TearDown() override { TRestEngine::SetTimeouts(4000, 10000); }

  static Ptr<IQ3XJX2RequestInfos> Unmanaged() {
    auto r = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    r->SetManaged(false);
    return r;
  }
  void StoreToken(const std::string& ASession) {
    auto t = MakeAs<IUserToken, TUserToken>();
    t->SetsessionToken(ASession);
    Infos->GetREST()->SetTokens(t);
    Infos->GetREST()->SetLastUpdate(TDateTime(1.0));
  }
  void Answer(const std::string& AVerb, const std::string& APath, THttpAnswer AAnswer) {
    Server->Route(AVerb, KBase + APath, {std::move(AAnswer)});
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  std::unique_ptr<THttpFixture> Server;
  Ptr<IQ3XJX2RequestInfos> Svc;
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<TCountingHelper> Helper = Make<TCountingHelper>();
  TClients Clients{Helper};
};

TEST_F(RESTServiceClients, EveryOperationOnTheEchoRouteAndWithThePortClosed) {
  THttpAnswer echo;
  echo.Echo = true;
  for (const TOperationCase& c : OperationCases()) {
    const std::string path = std::string(c.Target);
    Server->Route(c.Verb, KBase + path.substr(0, path.find('?')), {echo});
  }
  auto body = MakeAs<ISignUpEmailDto, TSignUpEmailDto>();
  body->Setemail("e@x");
  auto req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  req->GetPath()->Add("email", "a/b?c@x");
  StoreToken("jwt:t1");

  for (const TOperationCase& c : OperationCases()) {
    SCOPED_TRACE(c.Name);
    const size_t before = Server->Requests().size();
    const int asked = Helper->Asked;
    const Ptr<IJX2> result = c.Call(Clients, Infos, Svc, req, body);
    EXPECT_EQ(ClassOf(result), c.Answer);
    // The retriever is asked anew on every call.
    EXPECT_EQ(Helper->Asked, asked + 1);
    ASSERT_EQ(Server->Requests().size(), before + 1);
    const THttpRecordedRequest sent = Server->Requests().back();
    EXPECT_EQ(sent.Method, c.Verb);
    EXPECT_EQ(sent.Target, KBase + std::string(c.Target));
    EXPECT_EQ(sent.Body, c.SendsBody ? R"({"email":"e@x"})" : "");
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    // Managed: a bearer goes out (an answer of the echo may have replaced
    // the stored token with an empty one).
    EXPECT_EQ(AuthorizationOf(sent).rfind("Bearer", 0), 0u);
    const Ptr<IQ3XJX2Response> answer = Query<IQ3XJX2Response>(result);
    ASSERT_TRUE(answer && answer->GetInfos());
    EXPECT_TRUE(answer->GetInfos()->GetSuccess().AsBoolean())
        << answer->GetInfos()->GetStatusText().ToString();
  }

  // The port closed: every operation still answers its class, with -1.
  Server.reset();
  TRestEngine::SetTimeouts(2000, 2000);
  for (const TOperationCase& c : OperationCases()) {
    SCOPED_TRACE(c.Name);
    Ptr<IJX2> result;
    EXPECT_NO_THROW(result = c.Call(Clients, Infos, Svc, req, body));
    EXPECT_EQ(ClassOf(result), c.Answer);
    const Ptr<IQ3XJX2Response> answer = Query<IQ3XJX2Response>(result);
    ASSERT_TRUE(answer && answer->GetInfos());
    EXPECT_EQ(answer->GetInfos()->GetStatusCode().AsInteger(), -1);
    EXPECT_FALSE(answer->GetInfos()->GetSuccess().AsBoolean());
    EXPECT_FALSE(answer->GetInfos()->GetStatusText().ToString().empty());
  }
}

TEST_F(RESTServiceClients, ClientsKeepTheirHelperAndHaveTheirOwnIdentities) {
  const std::vector<Ptr<IQ3XWebService>> services = {Clients.Login, Clients.Captcha, Clients.DeviceToken,
                                                     Clients.Event, Clients.User,    Clients.SignUp};
  for (const Ptr<IQ3XWebService>& s : services)
    EXPECT_EQ(s->GetWebServiceHelper().get(), static_cast<IQ3XWebServiceHelper*>(Helper.get()));
  std::set<std::string> guids;
  for (const TGUID& g :
       {IQ3XLoginServiceREST::IID, IQ3XCaptchaServiceREST::IID, IQ3XDeviceTokenServiceREST::IID,
        IQ3XEventServiceREST::IID, IQ3XUserServiceREST::IID, IQ3XSignUpServiceREST::IID, IQ3XWebService::IID})
    guids.insert(g.ToString());
  for (TJX2ClassRef c : RESTDataObjectClasses()) guids.insert(c().IID.ToString());
  EXPECT_EQ(guids.size(), 7 + RESTDataObjectClasses().size());
  // Asked for by identity, as the async services do.
  EXPECT_TRUE(Supports<IQ3XUserServiceREST>(Ptr<IQ3XWebService>(Clients.User)));
  EXPECT_FALSE(Supports<IQ3XLoginServiceREST>(Ptr<IQ3XWebService>(Clients.User)));
}

TEST(RESTServiceClientsRule, LoginV1OperationsBelow1717) {
  const struct {
    const char* Server;
    bool V1;
  } cases[] = {{"17.1.6", true},  {"17.1.7", false}, {"17.1.10", false}, {"17.0.9", true},
               {"17.2.0", false}, {"16.9.99", true}, {"18.0.0", false}};
  for (const auto& c : cases)
    EXPECT_EQ(UseLoginV1Operations(TQ3XProtocolVersion(c.Server)), c.V1) << c.Server;
}

TEST_F(RESTServiceClients, SignInRoadTranscript) {
  Answer("GET", "/captcha",
         THttpAnswer(200, "OK", {}, R"({"challenge":"c1","captchaImageBase64":"iVBORw0K"})"));
  Answer("POST", "/v1/login/password", THttpAnswer(200, "OK", {}, TokenBody("jwt:abc")));
  Answer("POST", "/login/password", THttpAnswer(200, "OK", {}, TokenBody("jwt:def")));
  Answer("GET", "/users/me", THttpAnswer(200, "OK", {}, R"({"email":"alice@example.org"})"));
  Answer(
      "GET", "/users/file-sharing-token",
      THttpAnswer(200, "OK", {}, R"({"token":"f1","clientId":"c9","baseUrl":"https://files.example.org"})"));
  Answer("GET", "/signup/constraints", THttpAnswer(200, "OK", {}, R"({"password":{"minimumSize":8}})"));
  Answer("POST", "/signup/user", THttpAnswer(201, "Created"));
  Answer("POST", "/signup/user/registration-email", THttpAnswer(204, "No Content"));
  Answer("PATCH", "/signup/validate", THttpAnswer(204, "No Content"));
  Answer("POST", "/users/me/delete", THttpAnswer(204, "No Content"));

  // The captcha of the sign-in form, for a login with a blank.
  auto captchaInfos = Unmanaged();
  captchaInfos->GetQuery()->Add("login", "alice b");
  EXPECT_EQ(Clients.Captcha->GetCaptcha(Infos, Svc, captchaInfos, nullptr)->Getchallenge().ToString(), "c1");

  // The password login, with the operation the server's version calls for.
  auto login = MakeAs<ILoginWithPasswordAndCaptchaDto, TLoginWithPasswordAndCaptchaDto>();
  login->Setcaptcha("x7");
  login->Setpassword("scryptsha1:00ff");
  login->Setchallenge("c1");
  login->Setusername("alice b");
  for (const char* version : {"17.1.6", "17.1.7"}) {
    const auto operation = UseLoginV1Operations(TQ3XProtocolVersion(version))
                               ? &IQ3XLoginServiceREST::LoginWithPassword_1
                               : &IQ3XLoginServiceREST::LoginWithPassword;
    const Ptr<IUserToken> token = ((*Clients.Login).*operation)(Infos, Svc, Unmanaged(), login);
    EXPECT_TRUE(Query<IQ3XJX2Response>(token)->GetInfos()->GetSuccess().AsBoolean()) << version;
  }
  EXPECT_EQ(Infos->GetREST()->GetTokens()->GetsessionToken().ToString(), "jwt:def");

  // The signed-in user's record and the cloud storage's token, managed.
  EXPECT_EQ(Clients.User->GetMyInformation(Infos, Svc, nullptr, nullptr)->Getemail().ToString(),
            "alice@example.org");
  EXPECT_EQ(Clients.User->GetFileSharingToken(Infos, Svc, nullptr, nullptr)->GetclientId().ToString(), "c9");

  // Sign-up calls go unmanaged while a token is stored.
  auto user = MakeAs<ISignUpUserDto, TSignUpUserDto>();
  user->Setemail("bob@example.org");
  user->Setpassword("scryptsha1:11ee");
  user->Setfirstname("Bob");
  auto email = MakeAs<ISignUpEmailDto, TSignUpEmailDto>();
  email->Setemail("bob@example.org");
  auto validation = MakeAs<ISignUpValidationDto, TSignUpValidationDto>();
  validation->Setemail("bob@example.org");
  validation->Setcode("123456");
  Clients.SignUp->GetSignUpConstraints(Infos, Svc, Unmanaged(), nullptr);
  Clients.SignUp->SignUpUser(Infos, Svc, Unmanaged(), user);
  Clients.SignUp->RegenerateUserRegistrationEmail(Infos, Svc, Unmanaged(), email);
  const Ptr<IQ3XJX2Response> validated = Clients.SignUp->ValidateSignUp(Infos, Svc, Unmanaged(), validation);
  EXPECT_EQ(validated->GetInfos()->GetStatusCode().AsInteger(), 204);
  EXPECT_TRUE(validated->GetInfos()->GetSuccess().AsBoolean());

  // The account deletion of the settings scene.
  auto deletion = MakeAs<IUserDeleteMyAccountDto, TUserDeleteMyAccountDto>();
  deletion->Setpassword(TQ3XSecureString("scryptsha1:5b2e9c"));
  Clients.User->DeleteMyAccount(Infos, Svc, nullptr, deletion);

  std::ostringstream log;
  for (const THttpRecordedRequest& r : Server->Requests())
    log << r.Method << ' ' << r.Target << "\n  Authorization: " << AuthorizationOf(r)
        << "\n  Body: " << (r.Body.empty() ? "(none)" : r.Body) << '\n';
  EXPECT_EQ(log.str(), ReadWholeFile(KGolden + "sign_in_road.txt"));
}

TEST_F(RESTServiceClients, StoredTokenAfterEachAnswer) {
  const std::string error = R"({"exception":{"code":"AUTH_FAILED","message":"bad credentials"}})";
  Answer("POST", "/login/otp", THttpAnswer(200, "OK", {}, TokenBody("jwt:otp")));
  Answer("POST", "/login/refresh-token", THttpAnswer(401, "Unauthorized", {}, error));
  Answer("POST", "/login/otp/send-request", THttpAnswer(200, "OK", {}, TokenBody("jwt:no")));
  Answer("GET", "/outlook/login/tokens", THttpAnswer(200, "OK", {}, TokenBody("jwt:addin")));
  const struct {
    const char* Name;
    std::function<Ptr<IJX2>(IQ3XLoginServiceREST&, const Ptr<IQ3XConnectInfos>&,
                            const Ptr<IQ3XJX2RequestInfos>&)>
        Call;
    int Status;
    const char* Stored;  // the stored session token afterwards
    bool Replaced;       // the answer itself is stored, with the time
  } cases[] = {
      {"LoginWithOtp",
       [](auto& c, auto& i, auto& s) -> Ptr<IJX2> { return c.LoginWithOtp(i, s, Unmanaged(), nullptr); }, 200,
       "jwt:otp", true},
      {"RefreshToken",
       [](auto& c, auto& i, auto& s) -> Ptr<IJX2> { return c.RefreshToken(i, s, Unmanaged(), nullptr); }, 401,
       "jwt:old", false},
      {"GenerateOtp",
       [](auto& c, auto& i, auto& s) -> Ptr<IJX2> { return c.GenerateOtp(i, s, Unmanaged(), nullptr); }, 200,
       "jwt:old", false},
      {"GetOutlookTokens",
       [](auto& c, auto& i, auto& s) -> Ptr<IJX2> { return c.GetOutlookTokens(i, s, nullptr, nullptr); }, 200,
       "jwt:addin", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    StoreToken("jwt:old");
    const TDateTime before = Now();
    const Ptr<IJX2> result = c.Call(*Clients.Login, Infos, Svc);
    const Ptr<IQ3XJX2ResponseInfos> infos = Query<IQ3XJX2Response>(result)->GetInfos();
    EXPECT_EQ(infos->GetStatusCode().AsInteger(), c.Status);
    const Ptr<IQ3XRESTConnectInfos> rest = Infos->GetREST();
    EXPECT_EQ(rest->GetTokens()->GetsessionToken().ToString(), c.Stored);
    EXPECT_EQ(rest->GetTokens().get() == Query<IUserToken>(result).get(), c.Replaced);
    if (c.Replaced) {
      EXPECT_GE(rest->GetLastUpdate().Value, before.Value);
    } else {
      EXPECT_EQ(rest->GetLastUpdate().Value, 1.0);
    }
  }
  // The refused refresh carries the server's error data.
  StoreToken("jwt:old");
  const Ptr<IUserToken> refused = Clients.Login->RefreshToken(Infos, Svc, Unmanaged(), nullptr);
  const Ptr<IQ3XJX2ResponseInfos> infos = Query<IQ3XJX2Response>(refused)->GetInfos();
  EXPECT_FALSE(infos->GetSuccess().AsBoolean());
  ASSERT_TRUE(infos->GetRestExceptionData());
  EXPECT_EQ(infos->GetRestExceptionData()->Getcode().ToString(), "AUTH_FAILED");
  EXPECT_TRUE(refused->GetsessionToken().IsEmpty());
}

TEST_F(RESTServiceClients, DecodedAnswers) {
  // The constraints answer the JSON sign-up service reads too.
  Answer("GET", "/signup/constraints",
         THttpAnswer(200, "OK", {},
                     R"({"firstname":{"maxLength":50},"lastname":null,"password":{"minimumSize":8}})"));
  Answer("GET", "/events", THttpAnswer(200, "OK"));
  Answer("GET", "/users/me/features", THttpAnswer(200, "OK", {}, R"({"other":[1]})"));

  const Ptr<ISignUpConstraintsDto> constraints =
      Clients.SignUp->GetSignUpConstraints(Infos, Svc, Unmanaged(), nullptr);
  EXPECT_FALSE(constraints->Getlastname());
  ASSERT_TRUE(constraints->Getpassword());
  const TValue minimum = constraints->Getpassword()->GetminimumSize();
  static_assert(std::is_same_v<decltype(minimum.AsInteger()), int32_t>);
  EXPECT_EQ(minimum.AsInteger(), 8);
  EXPECT_TRUE(constraints->Getpassword()->GetoneDigitRequired().IsEmpty());
  ASSERT_TRUE(constraints->Getfirstname());
  EXPECT_EQ(constraints->Getfirstname()->GetmaxLength().AsInteger(), 50);

  const Ptr<IListResponseDtoEventDto> events = Clients.Event->SearchEvent(Infos, Svc, nullptr, nullptr);
  EXPECT_FALSE(events->Getitems());
  EXPECT_TRUE(Query<IQ3XJX2Response>(events)->GetInfos()->GetSuccess().AsBoolean());

  const Ptr<IUserFeaturesDto> features = Clients.User->GetMyFeatures(Infos, Svc, nullptr, nullptr);
  EXPECT_FALSE(features->Getfeatures());

  // An event list and an activity page decode into their element classes.
  auto list = JX2Decode<TListResponseDtoEventDto>(
      R"({"items":[{"uid":7,"event":"MEETING_STARTED","timestamp":"2026-06-01T08:00:00Z"}]})");
  ASSERT_TRUE(list->Getitems());
  ASSERT_EQ(list->Getitems()->Count(), 1);
  const Ptr<IEventDto> event = As<IEventDto>(list->Getitems()->Items(0));
  EXPECT_EQ(event->Getuid().AsInteger(), 7);
  EXPECT_EQ(event->Getevent().ToString(), "MEETING_STARTED");
  auto page = JX2Decode<TIndexedResponseDtoActivityDto>(R"({"count":0,"items":[]})");
  ASSERT_TRUE(page->Getitems());
  EXPECT_EQ(page->Getitems()->Count(), 0);
}

TEST(RESTServiceClientsTexts, ActivityActionsAndOnlineStatus) {
  // An action for all activities goes without the list.
  auto all = MakeAs<IPatchActivitiesParamDto, TPatchActivitiesParamDto>();
  all->Setaction(RESTTextOf(TPatchActivitiesAction::SET_READ_ALL));
  EXPECT_EQ(JX2ToJSON(all), R"({"action":"SET_READ_ALL"})");
  auto some = MakeAs<IPatchActivitiesParamDto, TPatchActivitiesParamDto>();
  some->SetentitiesUID(NewJX2ValueList());
  some->GetentitiesUID()->Add("a1");
  some->Setaction(RESTTextOf(TPatchActivitiesAction::SET_UNREAD));
  EXPECT_EQ(JX2ToJSON(some), R"({"entitiesUID":["a1"],"action":"SET_UNREAD"})");

  const struct {
    const char* Text;
    bool Listed;
    TPatchActivitiesAction Action;
  } actions[] = {{"SET_READ", true, TPatchActivitiesAction::SET_READ},
                 {"SET_UNREAD", true, TPatchActivitiesAction::SET_UNREAD},
                 {"SET_READ_ALL", true, TPatchActivitiesAction::SET_READ_ALL},
                 {"SET_UNREAD_ALL", true, TPatchActivitiesAction::SET_UNREAD_ALL},
                 {"set_read", false, {}},
                 {"ARCHIVE", false, {}}};
  for (const auto& a : actions) {
    auto read = JX2Decode<TPatchActivitiesParamDto>(std::string(R"({"action":")") + a.Text + "\"}");
    TPatchActivitiesAction value{};
    EXPECT_EQ(RESTTextAs(read->Getaction(), value), a.Listed) << a.Text;
    if (a.Listed) {
      EXPECT_EQ(value, a.Action);
    }
    // The text stays as the server sent it.
    EXPECT_EQ(read->Getaction().ToString(), a.Text);
  }

  const char* statuses[] = {"UNKNOWN", "OFFLINE", "AWAY", "ONLINE", "BUSY", "FORCE_AWAY", "FORCE_OFFLINE"};
  for (size_t i = 0; i < std::size(statuses); ++i) {
    EXPECT_EQ(RESTTextOf(static_cast<UserOnlineStatusType>(i)).ToString(), statuses[i]);
    auto contact = JX2Decode<TContactDto>(std::string(R"({"onlineStatus":")") + statuses[i] + "\"}");
    UserOnlineStatusType status{};
    EXPECT_TRUE(RESTTextAs(contact->GetonlineStatus(), status));
    EXPECT_EQ(static_cast<size_t>(status), i);
  }
  auto other = JX2Decode<TContactDto>(R"({"onlineStatus":"IN_A_MEETING"})");
  UserOnlineStatusType status{};
  EXPECT_FALSE(RESTTextAs(other->GetonlineStatus(), status));
  EXPECT_EQ(other->GetonlineStatus().ToString(), "IN_A_MEETING");
  EXPECT_FALSE(RESTTextAs(TValue(3), status));
}

}  // namespace q3x::rest::clients_test
