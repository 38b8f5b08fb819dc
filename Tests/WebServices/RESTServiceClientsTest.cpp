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
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/RESTQCLTexts.h"
#include "WebServices/impl/Q3XActivityServiceRESTImpl.h"
#include "WebServices/impl/Q3XCaptchaServiceRESTImpl.h"
#include "WebServices/impl/Q3XContactServiceRESTImpl.h"
#include "WebServices/impl/Q3XDeviceTokenServiceRESTImpl.h"
#include "WebServices/impl/Q3XEventServiceRESTImpl.h"
#include "WebServices/impl/Q3XLoginServiceRESTImpl.h"
#include "WebServices/impl/Q3XMeetingAttendeeRequestServiceRESTImpl.h"
#include "WebServices/impl/Q3XMeetingServiceRESTImpl.h"
#include "WebServices/impl/Q3XSettingServiceRESTImpl.h"
#include "WebServices/impl/Q3XSignUpServiceRESTImpl.h"
#include "WebServices/impl/Q3XStatisticServiceRESTImpl.h"
#include "WebServices/impl/Q3XUserServiceRESTImpl.h"
#include "WebServices/impl/Q3XUserserverQSVServiceRESTImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest::clients_test {

using test::THttpAnswer;
using test::THttpFixture;
using test::THttpRecordedRequest;

// Every route and the clients' base URI start with this path, so the targets in the operation
// table are written without it.
constexpr const char* KBase = "/meet/services/json";
// VEXLO_SOURCE_DIR has to be defined by the build as a string literal. The expected transcript is
// read from the source tree, not from the working directory.
const std::string KGolden = std::string(VEXLO_SOURCE_DIR) + "/Tests/WebServices/RESTGolden/";

// Gives a complete token answer in which only the session token varies, so a test can tell by that
// text which answer was stored. ASession is spliced in unescaped and must not contain quotes.
std::string TokenBody(const std::string& ASession) {
  return R"({"sessionTokenExpiryDelay":3600,"refreshToken":"r1","rememberMeToken":"","sessionToken":")" +
         ASession + R"(","refreshTokenExpiryDelay":86400})";
}

// The helper the clients are made with: it keeps the retriever last set
// (none at first) and counts how often a client asks for it.
class TCountingHelper final : public TInterfacedObject, public virtual IQ3XRESTWebServiceHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRESTWebServiceHelper)
  void SetServicePort(const std::string&) override {}
  void SetProxySettingsRetriever(const Ptr<IQ3XProxySettingsRetriever>& ARetriever) override {
    Retriever = ARetriever;
  }
  Ptr<IQ3XProxySettingsRetriever> GetProxySettingsRetriever() override {
    // Counting each request for the retriever lets a test see whether a client asks again on every
    // call or keeps an earlier result.
    ++Asked;
    return Retriever;
  }
  Ptr<IInterface> PrepareCall(const TGUID&, Ptr<IInterface>&, bool) override { return nullptr; }
  std::unique_ptr<THTTPBaseURL> PrepareCall(bool) override { return nullptr; }
  std::unique_ptr<THTTPBaseURL> PrepareCall(const std::string&) override { return nullptr; }
  int Asked = 0;
  Ptr<IQ3XProxySettingsRetriever> Retriever;
};

// Builds one client of each kind on the same helper. A retriever set on that helper therefore
// reaches all of them, and its counter adds up the requests of all of them.
struct TClients {
  explicit TClients(const Ptr<IQ3XRESTWebServiceHelper>& AHelper)
      : Login(MakeAs<IQ3XLoginServiceREST, TQ3XLoginServiceREST>(AHelper)),
        Captcha(MakeAs<IQ3XCaptchaServiceREST, TQ3XCaptchaServiceREST>(AHelper)),
        DeviceToken(MakeAs<IQ3XDeviceTokenServiceREST, TQ3XDeviceTokenServiceREST>(AHelper)),
        Event(MakeAs<IQ3XEventServiceREST, TQ3XEventServiceREST>(AHelper)),
        User(MakeAs<IQ3XUserServiceREST, TQ3XUserServiceREST>(AHelper)),
        SignUp(MakeAs<IQ3XSignUpServiceREST, TQ3XSignUpServiceREST>(AHelper)),
        Meeting(MakeAs<IQ3XMeetingServiceREST, TQ3XMeetingServiceREST>(AHelper)),
        Activity(MakeAs<IQ3XActivityServiceREST, TQ3XActivityServiceREST>(AHelper)),
        Contact(MakeAs<IQ3XContactServiceREST, TQ3XContactServiceREST>(AHelper)),
        AttendeeRequest(
            MakeAs<IQ3XMeetingAttendeeRequestServiceREST, TQ3XMeetingAttendeeRequestServiceREST>(AHelper)),
        Setting(MakeAs<IQ3XSettingServiceREST, TQ3XSettingServiceREST>(AHelper)),
        Statistic(MakeAs<IQ3XStatisticServiceREST, TQ3XStatisticServiceREST>(AHelper)),
        UserserverQSV(MakeAs<IQ3XUserserverQSVServiceREST, TQ3XUserserverQSVServiceREST>(AHelper)) {}
  Ptr<IQ3XLoginServiceREST> Login;
  Ptr<IQ3XCaptchaServiceREST> Captcha;
  Ptr<IQ3XDeviceTokenServiceREST> DeviceToken;
  Ptr<IQ3XEventServiceREST> Event;
  Ptr<IQ3XUserServiceREST> User;
  Ptr<IQ3XSignUpServiceREST> SignUp;
  Ptr<IQ3XMeetingServiceREST> Meeting;
  Ptr<IQ3XActivityServiceREST> Activity;
  Ptr<IQ3XContactServiceREST> Contact;
  Ptr<IQ3XMeetingAttendeeRequestServiceREST> AttendeeRequest;
  Ptr<IQ3XSettingServiceREST> Setting;
  Ptr<IQ3XStatisticServiceREST> Statistic;
  Ptr<IQ3XUserserverQSVServiceREST> UserserverQSV;
};

// One operation called through its client's interface.
using TOperationCall =
    std::function<Ptr<IJX2>(TClients&, const Ptr<IQ3XConnectInfos>&, const Ptr<IQ3XJX2RequestInfos>&,
                            const Ptr<IQ3XJX2RequestInfos>&, const Ptr<IJX2>&)>;
// Expands to the first two fields of a case: the operation's name as text and a lambda that calls
// it. Q3X_TEST_OP(Login, LoginWithOtp) gives "LoginWithOtp" and a call of c.Login->LoginWithOtp.
// The operations return different interfaces, so the explicit return type is what brings them all
// to Ptr<IJX2>.
#define Q3X_TEST_OP(CLIENT, NAME)                                               \
#NAME, [](TClients & c, auto& ci, auto& si, auto& ri, auto& r) -> Ptr < IJX2> \
  { return c.CLIENT->NAME(ci, si, ri, r); }

// A row states what one operation must put on the wire and which class must come back. Both passes
// of the table test use it: the first checks the request, and the second checks that the class
// stays the same when nothing answers.
struct TOperationCase {
  const char* Name;
  TOperationCall Call;
  const char* Verb;
  // After the base URI, with the sample path values of SamplePathValues();
  // a query here is put into the request infos' query.
  const char* Target;
  // The test hands a body to every operation, so false means that the client must drop it. In the
  // table this holds for the GET and DELETE rows.
  bool SendsBody;
  // The class name of the returned object. TQ3XJX2Response stands for operations that report only
  // the outcome and have no data of their own.
  const char* Answer;
};

// Every operation of every typed client.
const std::vector<TOperationCase>& OperationCases() {
  // Built on the first call and kept, so both loops of the test walk the same rows and the
  // returned reference stays valid.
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
      {Q3X_TEST_OP(Meeting, CreateCall), "POST", "/calls", true, "TMeetingCallReadDto"},
      {Q3X_TEST_OP(Meeting, CreateMeeting), "POST", "/meetings", true, "TMeetingInformationDto"},
      {Q3X_TEST_OP(Meeting, DeleteMeeting), "DELETE", "/meetings/u1", false, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Meeting, DeleteMeetingDeprecatedSoap), "DELETE", "/deprecated/meetings/i1", false,
       "TQ3XJX2Response"},
      {Q3X_TEST_OP(Meeting, GetActualUserMeetings), "GET", "/meetings/actual", false,
       "TListResponseDtoMeetingDto"},
      {Q3X_TEST_OP(Meeting, GetCurrentMeetingFromUniqueId), "GET", "/web/meetings/join", false,
       "TMeetingJoinInfoDto"},
      {Q3X_TEST_OP(Meeting, GetMeetingAttachments), "GET", "/meetings/u1/attachments", false,
       "TMeetingAttachmentResponseDto"},
      {Q3X_TEST_OP(Meeting, GetMeetingByShortUniqueIdAndPinCode), "GET", "/meetings?sumi=S&pinCode=P", false,
       "TMeetingNoAuthDto"},
      {Q3X_TEST_OP(Meeting, GetMeetingInformation), "GET", "/meetings/u1", false, "TMeetingInformationDto"},
      {Q3X_TEST_OP(Meeting, GetMeetingMyStatus), "GET", "/meetings/u1/my-status", false,
       "TMeetingUserStatusDto"},
      {Q3X_TEST_OP(Meeting, GetPastUserMeetings), "GET", "/meetings/past", false, "TMeetingsHistoryInfos"},
      {Q3X_TEST_OP(Meeting, RejectCall), "DELETE", "/calls/u1", false, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Meeting, StartRecordingMeeting), "PUT", "/meetings/u1/recorders", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Meeting, UpdateMeeting), "PATCH", "/meetings/u1", true, "TMeetingInformationDto"},
      {Q3X_TEST_OP(Meeting, UpdateMeetingAttendees), "PATCH", "/meetings/u1/attendees", true,
       "TQ3XJX2Response"},
      {Q3X_TEST_OP(Meeting, UpdateMeetingConnection), "PUT", "/meetings/u1/connections-status", true,
       "TMeetingConnectionStatusReadDto"},
      {Q3X_TEST_OP(Meeting, UpdateMeetingDeprecatedSoap), "PATCH", "/deprecated/meetings/i1", true,
       "TMeetingInformationDto"},
      {Q3X_TEST_OP(Meeting, UpdateMeetingStatus), "PUT", "/meetings/u1/status", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Meeting, ValidateExistingMeetingInformation), "POST", "/meetings/validate/u1", true,
       "TQ3XJX2Response"},
      {Q3X_TEST_OP(Meeting, ValidateNewMeetingInformation), "POST", "/meetings/validate", true,
       "TQ3XJX2Response"},
      {Q3X_TEST_OP(Activity, DeleteActivity), "DELETE", "/activities/entity/e1", false, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Activity, DeleteAllActivities), "DELETE", "/activities", false, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Activity, GetActivityInfo), "GET", "/activities/info", false, "TActivityInfoDto"},
      {Q3X_TEST_OP(Activity, GetAllActivities), "GET", "/activities", false,
       "TIndexedResponseDtoActivityDto"},
      {Q3X_TEST_OP(Activity, PatchActivities), "PATCH", "/activities", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Contact, AcceptContact), "POST", "/contacts/accept/a@x", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Contact, AddContact), "POST", "/contacts", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Contact, DeleteContact), "DELETE", "/contacts/a@x", false, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Contact, GetAllContacts), "GET", "/contacts", false, "TListResponseDtoContactDto"},
      {Q3X_TEST_OP(Contact, GetPendingContacts), "GET", "/contacts/pending", false,
       "TListResponseDtoContactDto"},
      {Q3X_TEST_OP(Contact, SearchDirectoryContact), "GET", "/contacts/search", false,
       "TListResponseDtoSearchContactDto"},
      {Q3X_TEST_OP(Contact, UpdateContactRequestStatus), "PATCH", "/contacts", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(AttendeeRequest, CreateMeetingAttendeeRequest), "POST",
       "/meetings/u1/registered-attendees-requests", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(AttendeeRequest, CreateMeetingAttendeeRequestForUnauthenticatedUser), "POST",
       "/meetings/u1/unauthenticated-attendees-requests", true,
       "TMeetingAttendeeRequestUnauthenticatedUserCreateResponseDto"},
      {Q3X_TEST_OP(AttendeeRequest, GetMeetingAttendeeRequest), "GET", "/meetings/attendees-requests/r1",
       false, "TMeetingAttendeeRequestStatusDto"},
      {Q3X_TEST_OP(AttendeeRequest, UpdateMeetingAttendeeRequest), "PATCH", "/meetings/u1/attendees-requests",
       true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(Setting, GetOutlookSettings), "GET", "/settings/outlook", false, "TOutlookSettingsDto"},
      {Q3X_TEST_OP(Setting, GetPrivateSettings), "GET", "/settings/Linux/private", false,
       "TSettingsPrivateDto"},
      {Q3X_TEST_OP(Setting, GetPublicSettings), "GET", "/settings/Linux/public", false,
       "TSettingsResponseDto"},
      {Q3X_TEST_OP(Setting, GetSettings), "GET", "/v1/settings/Linux", false, "TSettingsResponseDto"},
      {Q3X_TEST_OP(Setting, GetSettingsDefault), "GET", "/v1/settings", false, "TSettingsResponseDto"},
      {Q3X_TEST_OP(Statistic, PostQsvStatistics), "POST", "/statistics/qsv", true, "TQ3XJX2Response"},
      {Q3X_TEST_OP(UserserverQSV, GetQsvServers), "GET", "/users-qsv", false, "TUserQsvListDto"},
      {Q3X_TEST_OP(UserserverQSV, SetReachableQSV), "PATCH", "/users-qsv/set-reachable", true,
       "TQ3XJX2Response"},
  };
  return cases;
}

// The path values every operation of the table is called with.
void AddSamplePathValues(const Ptr<IQ3XJX2RequestInfos>& AInfos) {
  // One set serves all operations, and each takes the names its path needs: "uid" gives
  // /meetings/u1, while "id" gives /deprecated/meetings/i1. Values an operation does not use must
  // not show up in its target.
  const std::pair<const char*, const char*> values[] = {
      {"email", "a/b?c@x"},    {"uid", "u1"},       {"id", "i1"},          {"entityUID", "e1"},
      {"contactEmail", "a@x"}, {"requestId", "r1"}, {"platform", "Linux"},
  };
  for (const auto& [name, value] : values) AInfos->GetPath()->Add(name, value);
}

// The request infos of a case: the sample path values and the query of its
// target ("k=v" pairs after "?", in order).
Ptr<IQ3XJX2RequestInfos> CaseRequestInfos(const TOperationCase& ACase) {
  auto req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  AddSamplePathValues(req);
  const std::string target = ACase.Target;
  const size_t mark = target.find('?');
  // Most targets have no query, so those cases go out with the path values alone.
  if (mark == std::string::npos) return req;
  // For "/meetings?sumi=S&pinCode=P" the mark is at 9, so the stream holds "sumi=S&pinCode=P" and
  // the loop adds sumi with S, then pinCode with P.
  std::istringstream pairs(target.substr(mark + 1));
  for (std::string pair; std::getline(pairs, pair, '&');) {
    // Each pair needs an equals sign. Without one, eq would be npos, eq + 1 would wrap to 0, and
    // the whole text would become both name and value.
    const size_t eq = pair.find('=');
    req->GetQuery()->Add(pair.substr(0, eq), pair.substr(eq + 1));
  }
  return req;
}

// Reads the class from the object itself, not from the interface it was returned as. A null
// pointer, or an object not derived from TIJX2, gives "(nil)", so a missing answer shows up as a
// readable mismatch.
std::string ClassOf(const Ptr<IJX2>& AObject) {
  auto* object = dynamic_cast<TIJX2*>(AObject.get());
  return object ? std::string(object->JX2Class().Name) : "(nil)";
}

std::string AuthorizationOf(const THttpRecordedRequest& R) {
  std::string out;
  // Repeated headers are joined with a comma instead of being reduced to the first one, so a
  // request that carries two credentials looks different from a request with one.
  for (const auto& [n, v] : R.Headers)
    if (strcasecmp(n.c_str(), "Authorization") == 0) out += (out.empty() ? "" : ", ") + v;
  return out.empty() ? "(none)" : out;
}

// Gives each test a fresh TLS server, empty connect infos and clients on a counting helper. A test
// registers its answers, calls the clients with Infos and Svc, and then reads either the recorded
// requests or the token store in Infos. Only the certificate is shared by the suite.
class RESTServiceClients : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo REST Clients Test", "clients"); }
  static void TearDownTestSuite() { delete Tls; }
  void SetUp() override {
    // When this fails, gtest skips the test body, so nothing runs against a server that was never
    // created.
    ASSERT_TRUE(Tls->CA.Ok());
    Server = std::make_unique<THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    Svc = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    Svc->SetBaseURI(Server->Url(KBase));
    Infos = CreateConnectInfos();
  }
  // Some tests shorten the timeouts through the static setter. Putting them back here keeps that
  // from reaching the next test, even when an assertion has ended the current one early.
  void TearDown() override { TRestEngine::SetTimeouts(4000, 10000); }

  // Request infos for calls that must go out without the stored bearer. Passing null instead
  // leaves a call managed. Being unmanaged concerns only the request: a login made this way still
  // stores the token it receives.
  static Ptr<IQ3XJX2RequestInfos> Unmanaged() {
    auto r = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    r->SetManaged(false);
    return r;
  }
  void StoreToken(const std::string& ASession) {
    auto t = MakeAs<IUserToken, TUserToken>();
    t->SetsessionToken(ASession);
    Infos->GetREST()->SetTokens(t);
    // A fixed time far in the past. If it still reads 1.0 after a call, the call did not touch the
    // token store.
    Infos->GetREST()->SetLastUpdate(TDateTime(1.0));
  }
  void Answer(const std::string& AVerb, const std::string& APath, THttpAnswer AAnswer) {
    // The path is relative to KBase, as in the operation table. The route has a single answer, yet
    // a test may call it more than once, as the retriever test does.
    Server->Route(AVerb, KBase + APath, {std::move(AAnswer)});
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  std::unique_ptr<THttpFixture> Server;
  Ptr<IQ3XJX2RequestInfos> Svc;
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<TCountingHelper> Helper = Make<TCountingHelper>();
  // Built from Helper, so it has to be declared after it: members are initialized in declaration
  // order.
  TClients Clients{Helper};
};

// Walks the table twice. The first pass checks the request of each operation while the server
// answers; the second checks that a dead port still yields an object of the right class. A new
// operation needs only a new row to be covered by both.
TEST_F(RESTServiceClients, EveryOperationOnTheEchoRouteAndWithThePortClosed) {
  THttpAnswer echo;
  echo.Echo = true;
  for (const TOperationCase& c : OperationCases()) {
    const std::string path = std::string(c.Target);
    // The route is registered without the query. When there is no "?", find returns npos and
    // substr keeps the whole path.
    Server->Route(c.Verb, KBase + path.substr(0, path.find('?')), {echo});
  }
  // One small object serves as the body for every operation, since the calls take any IJX2. The
  // test is about where the body goes, not about whether it suits the operation.
  auto body = MakeAs<ISignUpEmailDto, TSignUpEmailDto>();
  body->Setemail("e@x");
  StoreToken("jwt:t1");

  for (const TOperationCase& c : OperationCases()) {
    SCOPED_TRACE(c.Name);
    // Taken before each call, so the check below shows that the operation sent exactly one
    // request, with no retry and no extra call.
    const size_t before = Server->Requests().size();
    const int asked = Helper->Asked;
    const Ptr<IJX2> result = c.Call(Clients, Infos, Svc, CaseRequestInfos(c), body);
    EXPECT_EQ(ClassOf(result), c.Answer);
    // The retriever is asked anew on every call.
    EXPECT_EQ(Helper->Asked, asked + 1);
    ASSERT_EQ(Server->Requests().size(), before + 1);
    const THttpRecordedRequest sent = Server->Requests().back();
    EXPECT_EQ(sent.Method, c.Verb);
    // The comparison covers the query and the encoding: the sample e-mail a/b?c@x has to arrive as
    // a%2Fb%3Fc@x, with the "@" left as it is.
    EXPECT_EQ(sent.Target, KBase + std::string(c.Target));
    EXPECT_EQ(sent.Body, c.SendsBody ? R"({"email":"e@x"})" : "");
    // Sent with every operation, including those without a body.
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    // Managed: a bearer goes out (an answer of the echo may have replaced
    // the stored token with an empty one).
    EXPECT_EQ(AuthorizationOf(sent).rfind("Bearer", 0), 0u);
    // Each typed answer can also be queried for the response interface, which is how a caller
    // reaches the status without knowing the data class.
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
    // Declared outside the macro because it is assigned inside EXPECT_NO_THROW and read
    // afterwards.
    Ptr<IJX2> result;
    EXPECT_NO_THROW(result = c.Call(Clients, Infos, Svc, CaseRequestInfos(c), body));
    EXPECT_EQ(ClassOf(result), c.Answer);
    const Ptr<IQ3XJX2Response> answer = Query<IQ3XJX2Response>(result);
    ASSERT_TRUE(answer && answer->GetInfos());
    // A connection failure has no HTTP status, so -1 takes its place. Success must be false and
    // the text filled, which gives a caller something to show.
    EXPECT_EQ(answer->GetInfos()->GetStatusCode().AsInteger(), -1);
    EXPECT_FALSE(answer->GetInfos()->GetSuccess().AsBoolean());
    EXPECT_FALSE(answer->GetInfos()->GetStatusText().ToString().empty());
  }
}

TEST_F(RESTServiceClients, ClientsKeepTheirHelperAndHaveTheirOwnIdentities) {
  // Holding the clients as their common base interface checks that each of them can be used as a
  // plain web service.
  const std::vector<Ptr<IQ3XWebService>> services = {
      Clients.Login,   Clients.Captcha,   Clients.DeviceToken,  Clients.Event,   Clients.User,
      Clients.SignUp,  Clients.Meeting,   Clients.Activity,     Clients.Contact, Clients.AttendeeRequest,
      Clients.Setting, Clients.Statistic, Clients.UserserverQSV};
  for (const Ptr<IQ3XWebService>& s : services)
    EXPECT_EQ(s->GetWebServiceHelper().get(), static_cast<IQ3XWebServiceHelper*>(Helper.get()));
  // A set drops duplicates, so its final size equals the number of inserts only when no two
  // identities are the same. A GUID copied from one interface to another would make it smaller.
  std::set<std::string> guids;
  for (const TGUID& g :
       {IQ3XLoginServiceREST::IID, IQ3XCaptchaServiceREST::IID, IQ3XDeviceTokenServiceREST::IID,
        IQ3XEventServiceREST::IID, IQ3XUserServiceREST::IID, IQ3XSignUpServiceREST::IID, IQ3XWebService::IID,
        IQ3XMeetingServiceREST::IID, IQ3XActivityServiceREST::IID, IQ3XContactServiceREST::IID,
        IQ3XMeetingAttendeeRequestServiceREST::IID, IQ3XSettingServiceREST::IID,
        IQ3XStatisticServiceREST::IID, IQ3XUserserverQSVServiceREST::IID})
    guids.insert(g.ToString());
  for (TJX2ClassRef c : RESTDataObjectClasses()) guids.insert(c().IID.ToString());
  // 14 is the number of interfaces listed above: the 13 clients and their common base. It has to
  // grow with that list.
  EXPECT_EQ(guids.size(), 14 + RESTDataObjectClasses().size());
  // Asked for by identity, as the async services do.
  EXPECT_TRUE(Supports<IQ3XUserServiceREST>(Ptr<IQ3XWebService>(Clients.User)));
  // Sharing the base interface is not enough: the user client must not answer to the login
  // identity.
  EXPECT_FALSE(Supports<IQ3XLoginServiceREST>(Ptr<IQ3XWebService>(Clients.User)));
}

// The version parts have to be compared as numbers. As text, "17.1.10" would sort before "17.1.7"
// and wrongly select the v1 operations; as numbers, 10 is above 7. "16.9.99" shows the other side:
// a lower major number decides, whatever follows it.
TEST(RESTServiceClientsRule, LoginV1OperationsBelow1717) {
  const struct {
    const char* Server;
    bool V1;
  } cases[] = {{"17.1.6", true},  {"17.1.7", false}, {"17.1.10", false}, {"17.0.9", true},
               {"17.2.0", false}, {"16.9.99", true}, {"18.0.0", false}};
  for (const auto& c : cases)
    EXPECT_EQ(UseLoginV1Operations(TQ3XProtocolVersion(c.Server)), c.V1) << c.Server;
}

// Plays the calls from the captcha to the deletion of the account and compares everything the
// server saw with a stored text. The requests are logged in the order they were made, so moving,
// adding or removing a call here changes the transcript.
TEST_F(RESTServiceClients, SignInRoadTranscript) {
  Answer("GET", "/captcha",
         THttpAnswer(200, "OK", {}, R"({"challenge":"c1","captchaImageBase64":"iVBORw0K"})"));
  // The two login routes hand out different sessions, so the token stored at the end tells which
  // of them answered last.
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
  // The blank in the name has to be encoded in the query. The transcript fixes the form it takes.
  captchaInfos->GetQuery()->Add("login", "alice b");
  EXPECT_EQ(Clients.Captcha->GetCaptcha(Infos, Svc, captchaInfos, nullptr)->Getchallenge().ToString(), "c1");

  // The password login, with the operation the server's version calls for.
  auto login = MakeAs<ILoginWithPasswordAndCaptchaDto, TLoginWithPasswordAndCaptchaDto>();
  login->Setcaptcha("x7");
  login->Setpassword("scryptsha1:00ff");
  login->Setchallenge("c1");
  login->Setusername("alice b");
  // Covers both sides of the limit: 17.1.6 is below 17.1.7 and takes LoginWithPassword_1, while
  // 17.1.7 itself takes LoginWithPassword.
  for (const char* version : {"17.1.6", "17.1.7"}) {
    // A pointer to member chosen at run time. This works because both operations have the same
    // signature, so the call below is written once.
    const auto operation = UseLoginV1Operations(TQ3XProtocolVersion(version))
                               ? &IQ3XLoginServiceREST::LoginWithPassword_1
                               : &IQ3XLoginServiceREST::LoginWithPassword;
    const Ptr<IUserToken> token = ((*Clients.Login).*operation)(Infos, Svc, Unmanaged(), login);
    EXPECT_TRUE(Query<IQ3XJX2Response>(token)->GetInfos()->GetSuccess().AsBoolean()) << version;
  }
  // The second login answered with jwt:def and replaced the token of the first, although both
  // calls were unmanaged.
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
  // The answer is not examined here. The call is made for its line in the transcript, which must
  // show no bearer although a token is stored.
  Clients.SignUp->GetSignUpConstraints(Infos, Svc, Unmanaged(), nullptr);
  Clients.SignUp->SignUpUser(Infos, Svc, Unmanaged(), user);
  Clients.SignUp->RegenerateUserRegistrationEmail(Infos, Svc, Unmanaged(), email);
  const Ptr<IQ3XJX2Response> validated = Clients.SignUp->ValidateSignUp(Infos, Svc, Unmanaged(), validation);
  // A 204 has no body to decode, and it must still count as a success.
  EXPECT_EQ(validated->GetInfos()->GetStatusCode().AsInteger(), 204);
  EXPECT_TRUE(validated->GetInfos()->GetSuccess().AsBoolean());

  // The account deletion of the settings scene.
  auto deletion = MakeAs<IUserDeleteMyAccountDto, TUserDeleteMyAccountDto>();
  // This setter is given the password wrapped in a secure string, unlike the plain text passed for
  // the login. The transcript shows what the wrapped value becomes in the body.
  deletion->Setpassword(TQ3XSecureString("scryptsha1:5b2e9c"));
  Clients.User->DeleteMyAccount(Infos, Svc, nullptr, deletion);

  std::ostringstream log;
  // Writes three lines for each request: verb with target, credentials, and body. An absent part
  // is written as "(none)", so a credential or body that goes missing changes the text.
  for (const THttpRecordedRequest& r : Server->Requests())
    log << r.Method << ' ' << r.Target << "\n  Authorization: " << AuthorizationOf(r)
        << "\n  Body: " << (r.Body.empty() ? "(none)" : r.Body) << '\n';
  // The comparison is exact, down to spaces and line ends. An intended change of a request
  // therefore needs the stored file to be changed with it.
  EXPECT_EQ(log.str(), ReadWholeFile(KGolden + "sign_in_road.txt"));
}

// Each case starts from the same stored token and checks what one answer does to it. Successful
// answers of a token-returning operation replace it and set the time; a refused refresh and an
// operation without a token result leave both alone.
TEST_F(RESTServiceClients, StoredTokenAfterEachAnswer) {
  const std::string error = R"({"exception":{"code":"AUTH_FAILED","message":"bad credentials"}})";
  Answer("POST", "/login/otp", THttpAnswer(200, "OK", {}, TokenBody("jwt:otp")));
  Answer("POST", "/login/refresh-token", THttpAnswer(401, "Unauthorized", {}, error));
  // The body holds a complete token although GenerateOtp returns a plain response. The store must
  // stay on jwt:old, which shows that the kind of operation decides and not what the server
  // happens to send.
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
    // Puts the old token and the time 1.0 back, so that no case depends on what the one before it
    // stored.
    StoreToken("jwt:old");
    // Taken before the call as the lower bound for the new update time.
    const TDateTime before = Now();
    const Ptr<IJX2> result = c.Call(*Clients.Login, Infos, Svc);
    const Ptr<IQ3XJX2ResponseInfos> infos = Query<IQ3XJX2Response>(result)->GetInfos();
    EXPECT_EQ(infos->GetStatusCode().AsInteger(), c.Status);
    const Ptr<IQ3XRESTConnectInfos> rest = Infos->GetREST();
    EXPECT_EQ(rest->GetTokens()->GetsessionToken().ToString(), c.Stored);
    // Compares object identity, not content: after a successful login the store holds the very
    // object that was returned, so both refer to one token.
    EXPECT_EQ(rest->GetTokens().get() == Query<IUserToken>(result).get(), c.Replaced);
    if (c.Replaced) {
      // Not strictly greater, since the clock may give the same value before and after a fast
      // call.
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
  // The data comes from the "exception" object in the body of the 401 answer. Checked as fatal
  // because the next line goes through the pointer.
  ASSERT_TRUE(infos->GetRestExceptionData());
  EXPECT_EQ(infos->GetRestExceptionData()->Getcode().ToString(), "AUTH_FAILED");
  // The refused call still returns a token object, but an empty one. A caller has to look at the
  // success flag, not at whether an object came back.
  EXPECT_TRUE(refused->GetsessionToken().IsEmpty());
}

// Decoding is tolerant: null, missing and unknown keys and even an empty body still give a usable
// object, with the affected members null or empty. Several small bodies each take one of these
// roads.
TEST_F(RESTServiceClients, DecodedAnswers) {
  // The constraints answer the JSON sign-up service reads too.
  Answer("GET", "/signup/constraints",
         THttpAnswer(200, "OK", {},
                     R"({"firstname":{"maxLength":50},"lastname":null,"password":{"minimumSize":8}})"));
  // A 200 without any body: the call counts as a success and returns its class, with no item list
  // in it.
  Answer("GET", "/events", THttpAnswer(200, "OK"));
  Answer("GET", "/users/me/features", THttpAnswer(200, "OK", {}, R"({"other":[1]})"));

  const Ptr<ISignUpConstraintsDto> constraints =
      Clients.SignUp->GetSignUpConstraints(Infos, Svc, Unmanaged(), nullptr);
  // An explicit null in the JSON ends as a null object, the same as a key that is not there.
  EXPECT_FALSE(constraints->Getlastname());
  ASSERT_TRUE(constraints->Getpassword());
  const TValue minimum = constraints->Getpassword()->GetminimumSize();
  // Checked at compile time: a change of the return type of AsInteger stops the build here instead
  // of altering comparisons unnoticed.
  static_assert(std::is_same_v<decltype(minimum.AsInteger()), int32_t>);
  EXPECT_EQ(minimum.AsInteger(), 8);
  // The rule is missing from the body and stays empty, so a caller can tell "not stated" from an
  // explicit false.
  EXPECT_TRUE(constraints->Getpassword()->GetoneDigitRequired().IsEmpty());
  ASSERT_TRUE(constraints->Getfirstname());
  EXPECT_EQ(constraints->Getfirstname()->GetmaxLength().AsInteger(), 50);

  const Ptr<IListResponseDtoEventDto> events = Clients.Event->SearchEvent(Infos, Svc, nullptr, nullptr);
  EXPECT_FALSE(events->Getitems());
  EXPECT_TRUE(Query<IQ3XJX2Response>(events)->GetInfos()->GetSuccess().AsBoolean());

  const Ptr<IUserFeaturesDto> features = Clients.User->GetMyFeatures(Infos, Svc, nullptr, nullptr);
  EXPECT_FALSE(features->Getfeatures());

  // The body says "server" where the field is "servers". A near match is not accepted, so the list
  // stays null.
  Answer("GET", "/users-qsv", THttpAnswer(200, "OK", {}, R"({"server":["q1"]})"));
  EXPECT_FALSE(Clients.UserserverQSV->GetQsvServers(Infos, Svc, nullptr, nullptr)->Getservers());

  // An event list and an activity page decode into their element classes.
  auto list = JX2Decode<TListResponseDtoEventDto>(
      R"({"items":[{"uid":7,"event":"MEETING_STARTED","timestamp":"2026-06-01T08:00:00Z"}]})");
  ASSERT_TRUE(list->Getitems());
  ASSERT_EQ(list->Getitems()->Count(), 1);
  const Ptr<IEventDto> event = As<IEventDto>(list->Getitems()->Items(0));
  EXPECT_EQ(event->Getuid().AsInteger(), 7);
  EXPECT_EQ(event->Getevent().ToString(), "MEETING_STARTED");
  // An empty array gives a list with a count of 0, while a missing key gives no list at all.
  // Callers have to handle both.
  auto page = JX2Decode<TIndexedResponseDtoActivityDto>(R"({"count":0,"items":[]})");
  ASSERT_TRUE(page->Getitems());
  EXPECT_EQ(page->Getitems()->Count(), 0);
}

// The retriever is replaced on the helper after the clients were built. The second call must use
// the new one, which holds only if a client fetches it from the helper for each call.
TEST_F(RESTServiceClients, ARetrieverSetBetweenTwoCallsServesTheSecond) {
  Answer("GET", "/users-qsv", THttpAnswer(200, "OK", {}, R"({"servers":["q1.example.org"]})"));
  auto first = Make<test::TFixedProxyRetriever>();
  auto second = Make<test::TFixedProxyRetriever>();
  Helper->SetProxySettingsRetriever(Ptr<IQ3XProxySettingsRetriever>(first));
  EXPECT_TRUE(Clients.UserserverQSV->GetQsvServers(Infos, Svc, nullptr, nullptr)->Getservers());
  Helper->SetProxySettingsRetriever(Ptr<IQ3XProxySettingsRetriever>(second));
  const Ptr<IUserQsvListDto> list = Clients.UserserverQSV->GetQsvServers(Infos, Svc, nullptr, nullptr);
  ASSERT_TRUE(list->Getservers());
  EXPECT_EQ(list->Getservers()->Items(0).ToString(), "q1.example.org");
  // Still one after both calls: the replaced retriever was not asked again.
  EXPECT_EQ(first->Asked.size(), 1u);
  ASSERT_EQ(second->Asked.size(), 1u);
  // The retriever is asked about the complete address of the request, base and operation path
  // together, and not just about the host.
  EXPECT_EQ(second->Asked[0], Server->Url(KBase) + "/users-qsv");
}

TEST_F(RESTServiceClients, StatisticsGoAsOneArrayAndReachableServersAsAnObject) {
  Answer("POST", "/statistics/qsv", THttpAnswer(204, "No Content"));
  Answer("PATCH", "/users-qsv/set-reachable", THttpAnswer(204, "No Content"));

  // Keys set out of field order come out in field order.
  auto full = MakeAs<IStatisticsDto, TStatisticsDto>();
  // Set first here, yet written last in the expected body: the order of the fields comes from the
  // class, not from the setters.
  full->SetqsvFqdn("qsv1.example.org");
  auto values = NewJX2StrValueDic();
  // The dictionary keeps the order of adding, so "rtt" comes before "loss". The number kinds are
  // kept too: 12 goes out without a fraction and 0.5 with one.
  values->Add("rtt", 12);
  values->Add("loss", 0.5);
  full->Setvalues(values);
  full->SetuserEmail("a@x");
  full->Settimestamp("2026-06-01T08:00:00Z");
  full->SetmeetingId(int64_t{42});
  full->SetsessionId("s1");
  auto brief = MakeAs<IStatisticsDto, TStatisticsDto>();
  // Only the session is set, and the record must come out as {"sessionId":"s2"}, with the unset
  // fields left out and not written as null.
  brief->SetsessionId("s2");
  // The list is itself a valid body, so the records go out as a bare JSON array without an object
  // around it.
  auto records = NewJX2ObjList();
  records->Add(Ptr<IJX2>(full));
  records->Add(Ptr<IJX2>(brief));
  const Ptr<IQ3XJX2Response> posted = Clients.Statistic->PostQsvStatistics(Infos, Svc, nullptr, records);
  EXPECT_EQ(posted->GetInfos()->GetStatusCode().AsInteger(), 204);

  // Nothing is set on this object. The request goes out all the same, with an empty body rather
  // than "{}".
  auto unset = MakeAs<IUserQsvSetReachableDto, TUserQsvSetReachableDto>();
  Clients.UserserverQSV->SetReachableQSV(Infos, Svc, nullptr, unset);
  auto server = MakeAs<IPingableServer, TPingableServer>();
  server->Setname("qsv1.example.org");
  server->SetpingValue(31);
  auto reachable = MakeAs<IUserQsvSetReachableDto, TUserQsvSetReachableDto>();
  // The list has to be put in place before the next line can fetch it and add to it.
  reachable->SetpingableQSV(NewJX2ObjList());
  reachable->GetpingableQSV()->Add(Ptr<IJX2>(server));
  Clients.UserserverQSV->SetReachableQSV(Infos, Svc, nullptr, reachable);

  const std::vector<THttpRecordedRequest> sent = Server->Requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].Body,
            R"([{"sessionId":"s1","meetingId":42,"timestamp":"2026-06-01T08:00:00Z","userEmail":"a@x",)"
            R"("values":{"rtt":12,"loss":0.5},"qsvFqdn":"qsv1.example.org"},{"sessionId":"s2"}])");
  EXPECT_EQ(sent[1].Method, "PATCH");
  EXPECT_EQ(sent[1].Body, "");
  // The name was set before the ping value, but the field order of the class puts pingValue first.
  EXPECT_EQ(sent[2].Body, R"({"pingableQSV":[{"pingValue":31,"name":"qsv1.example.org"}]})");
}

// The guest's answer contains a token as a nested object. Only an answer that is itself a token
// replaces the stored one, so a signed-in user's session must survive a guest request made with
// the same connect infos.
TEST_F(RESTServiceClients, AGuestsAnswerKeepsItsTokensToItself) {
  Answer(
      "POST", "/meetings/m1/unauthenticated-attendees-requests",
      THttpAnswer(200, "OK", {}, R"({"uniqueRequestId":"q7","userToken":)" + TokenBody("jwt:guest") + "}"));
  Answer("GET", "/meetings/attendees-requests/q7",
         THttpAnswer(200, "OK", {}, R"({"uniqueRequestId":"q7","status":"WAITING"})"));
  StoreToken("jwt:old");
  auto guest = MakeAs<IMeetingAttendeeRequestUnregisteredUserCreateDto,
                      TMeetingAttendeeRequestUnregisteredUserCreateDto>();
  guest->SetuserFullName("Guest One");
  // Unmanaged, so the stored jwt:old must not go along. The recorded request is checked for
  // "(none)" further down.
  auto req = Unmanaged();
  req->GetPath()->Add("uid", "m1");
  const Ptr<IMeetingAttendeeRequestUnauthenticatedUserCreateResponseDto> answer =
      Clients.AttendeeRequest->CreateMeetingAttendeeRequestForUnauthenticatedUser(Infos, Svc, req, guest);
  EXPECT_TRUE(As<IQ3XJX2Response>(answer)->GetInfos()->GetSuccess().AsBoolean());
  EXPECT_EQ(answer->GetuniqueRequestId().ToString(), "q7");
  ASSERT_TRUE(answer->GetuserToken());
  EXPECT_EQ(ClassOf(answer->GetuserToken()), "TUserToken");
  EXPECT_EQ(answer->GetuserToken()->GetsessionToken().ToString(), "jwt:guest");
  // Only the outer answer carries the status of the call. The nested token was decoded as plain
  // data and has no response infos.
  EXPECT_FALSE(Query<IQ3XJX2Response>(answer->GetuserToken())->GetInfos());
  EXPECT_EQ(Infos->GetREST()->GetTokens()->GetsessionToken().ToString(), "jwt:old");
  // Still the time set by StoreToken, so neither the token nor its date was touched.
  EXPECT_EQ(Infos->GetREST()->GetLastUpdate().Value, 1.0);

  auto status = Unmanaged();
  // The id from the first answer becomes the path value of the second call, which is why the last
  // check expects a target ending in q7.
  status->GetPath()->Add("requestId", answer->GetuniqueRequestId().ToString());
  EXPECT_EQ(
      Clients.AttendeeRequest->GetMeetingAttendeeRequest(Infos, Svc, status, nullptr)->Getstatus().ToString(),
      "WAITING");
  const std::vector<THttpRecordedRequest> sent = Server->Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Body, R"({"userFullName":"Guest One"})");
  EXPECT_EQ(AuthorizationOf(sent[0]), "(none)");
  EXPECT_EQ(sent[1].Target, std::string(KBase) + "/meetings/attendees-requests/q7");
}

TEST_F(RESTServiceClients, AFailedMeetingLookUpLogsNoPinCode) {
  // With the server gone, the look-up fails and the failure is logged. The test then searches
  // everything that was written for the code.
  Server.reset();
  TRestEngine::SetTimeouts(2000, 2000);
  // Has to exist before the call, since it can hold only the lines logged during its lifetime.
  test::TLogCapture log;
  auto req = Unmanaged();
  req->GetQuery()->Add("sumi", "S7");
  req->GetQuery()->Add("pinCode", "918273");
  const Ptr<IMeetingNoAuthDto> answer =
      Clients.Meeting->GetMeetingByShortUniqueIdAndPinCode(Infos, Svc, req, nullptr);
  EXPECT_EQ(As<IQ3XJX2Response>(answer)->GetInfos()->GetStatusCode().AsInteger(), -1);
  // The failed look-up still returns its data object, with the fields empty.
  EXPECT_TRUE(answer->Getuid().IsEmpty());
  // Without this flag the test would also pass if nothing had been logged at all, since the loop
  // would then have no line to reject.
  bool logged = false;
  for (const std::string& line : log->Texts()) {
    EXPECT_EQ(line.find("918273"), std::string::npos) << line;
    if (line.find("[HTTP] GET") != std::string::npos) {
      logged = true;
      // The query names stay readable and both values are masked. The line still tells which
      // operation failed.
      EXPECT_NE(line.find("/meetings?sumi=***&pinCode=***"), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(logged);
  // The status text is checked as well, because a caller may show or log it, and an error text
  // could repeat the address with its query.
  EXPECT_EQ(As<IQ3XJX2Response>(answer)->GetInfos()->GetStatusText().ToString().find("918273"),
            std::string::npos);
}

// Covers the way between enum values and their JSON texts in both directions. An unknown text is
// not an error: the conversion reports false and the text itself stays available.
TEST(RESTServiceClientsTexts, ActivityActionsAndOnlineStatus) {
  // An action for all activities goes without the list.
  auto all = MakeAs<IPatchActivitiesParamDto, TPatchActivitiesParamDto>();
  all->Setaction(RESTTextOf(TPatchActivitiesAction::SET_READ_ALL));
  EXPECT_EQ(JX2ToJSON(all), R"({"action":"SET_READ_ALL"})");
  auto some = MakeAs<IPatchActivitiesParamDto, TPatchActivitiesParamDto>();
  some->SetentitiesUID(NewJX2ValueList());
  some->GetentitiesUID()->Add("a1");
  some->Setaction(RESTTextOf(TPatchActivitiesAction::SET_UNREAD));
  // The list comes before the action, as in the class, and it appears only because it was set; the
  // object above left it out.
  EXPECT_EQ(JX2ToJSON(some), R"({"entitiesUID":["a1"],"action":"SET_UNREAD"})");

  // The last two rows must be refused. The match is exact, so "set_read" in lower case counts as
  // unknown just as "ARCHIVE" does.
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
    // Initialized so that the variable has a defined value even when the conversion refuses the
    // text. It is compared only for the listed actions.
    TPatchActivitiesAction value{};
    EXPECT_EQ(RESTTextAs(read->Getaction(), value), a.Listed) << a.Text;
    if (a.Listed) {
      EXPECT_EQ(value, a.Action);
    }
    // The text stays as the server sent it.
    EXPECT_EQ(read->Getaction().ToString(), a.Text);
  }

  // The position in this array must equal the number of the enum value, since the loop casts the
  // index: 0 is UNKNOWN, 3 is ONLINE and 6 is FORCE_OFFLINE. A value inserted in the middle of the
  // enum has to be inserted here too.
  const char* statuses[] = {"UNKNOWN", "OFFLINE", "AWAY", "ONLINE", "BUSY", "FORCE_AWAY", "FORCE_OFFLINE"};
  for (size_t i = 0; i < std::size(statuses); ++i) {
    EXPECT_EQ(RESTTextOf(static_cast<UserOnlineStatusType>(i)).ToString(), statuses[i]);
    // The same text goes back through a decoded contact, so each status is checked from number to
    // text and from text to number.
    auto contact = JX2Decode<TContactDto>(std::string(R"({"onlineStatus":")") + statuses[i] + "\"}");
    UserOnlineStatusType status{};
    EXPECT_TRUE(RESTTextAs(contact->GetonlineStatus(), status));
    EXPECT_EQ(static_cast<size_t>(status), i);
  }
  // A status not in the list is refused by the conversion, but the contact keeps the received text
  // for whoever wants to show it.
  auto other = JX2Decode<TContactDto>(R"({"onlineStatus":"IN_A_MEETING"})");
  UserOnlineStatusType status{};
  EXPECT_FALSE(RESTTextAs(other->GetonlineStatus(), status));
  EXPECT_EQ(other->GetonlineStatus().ToString(), "IN_A_MEETING");
  // Only texts are converted. The number 3 is refused even though it is the position of ONLINE.
  EXPECT_FALSE(RESTTextAs(TValue(3), status));
}

}  // namespace q3x::rest::clients_test
