// The JSON clients of users, contacts, captcha, account deletion, sign-up
// and meeting attendees against the server's stand-in: what each call puts
// on the wire (target as sent, credentials, body) and how answers and
// errors come back.
#include <gtest/gtest.h>

#include <functional>

#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "WebServices/Q3XContactRESTWebService.h"
#include "WebServices/Q3XMeetingAttendeeWebService.h"
#include "WebServices/Q3XUserRegistrationWebService.h"
#include "WebServices/Q3XUserWebServiceEx.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"

namespace q3x::user_attendee_rest_test {

using test::THttpAnswer;
using test::THttpFixture;

// Used both for the routes and for the expected targets. It starts with "/meet" because the
// helper's base URL does.
const std::string KJ = "/meet/services/json";

// An empty ABody still gives status 200 with a JSON content type, which is how the tests script a
// successful answer that has nothing to decode.
THttpAnswer Ok(const std::string& ABody) {
  return {200, "OK", {{"Content-Type", "application/json"}}, ABody};
}

constexpr const char* KUserMe =
    R"({"firstName":"Ann","lastName":"Lee","email":"ann@x.org","language":"fr","timeZoneID":"Europe/Paris",)"
    R"("userToken":{"sessionToken":"S","sessionTokenExpiryDelay":30,"refreshToken":"R",)"
    R"("refreshTokenExpiryDelay":60},"features":{"x":"1","y":true}})";
// The id is a JSON string here, while GetMeetingShortID returns the number 812, so the decoder has
// to convert it.
constexpr const char* KMeeting =
    R"({"id":"812","subject":"S","duration":30,"state":"STARTED","serverAddress":"qsv.x.org"})";
// Placed inside the answer to the anonymous join, so the test can follow the nested object down to
// its refresh token.
constexpr const char* KToken =
    R"({"sessionToken":"S","sessionTokenExpiryDelay":30,"refreshToken":"R","refreshTokenExpiryDelay":60})";

// Every client on one helper that authenticates as ann with a session token;
// the UI language is French and the local zone Europe/Paris.
class UserAttendeeRESTTest : public testing::Test {
 protected:
  // Runs after the members below are built, so the clients must read the language when they make a
  // call and not when they are created. GetPrivacy and Signup both send "fr".
  void SetUp() override { LangUIHook()->UpdateLanguage(wlFr); }
  // The language hook is shared by the process, so English is put back for the tests that follow.
  void TearDown() override { LangUIHook()->UpdateLanguage(wlEn); }

 public:
  // The members are built in the order they are declared and destroyed in reverse. The helper
  // needs the server's URL and the clients need the helper, so moving FServer or FHelper down
  // would use them before they exist. They are public because the case lambdas reach them from
  // outside the class.
  test::TDeviceInfosSetup FZone;
  THttpFixture FServer;
  Ptr<IQ3XRESTWebServiceHelper> FHelper =
      CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("ann", "jwt:T"), FServer.Url("/meet/"));
  IQ3XUserWebServiceExPtr FUsers = CreateUserWebServiceEx(FHelper);
  Ptr<IQ3XContactRESTWebService> FContacts = CreateContactRESTWebService(FHelper);
  Ptr<IQ3XCaptchaWebService> FCaptcha = CreateCaptchaWebService(FHelper);
  Ptr<IQ3XDelUserWebService> FDelUser = CreateDelUserWebService(FHelper);
  Ptr<IQ3XUserRegistrationWebService> FSignup = CreateUserRegistrationWebService(FHelper);
  Ptr<IQ3XMeetingAttendeeWebService> FAttendees = CreateMeetingAttendeeWebService(FHelper);
};

// One call with what it must send. Call also checks the decoded answer where there is one, so a
// row covers both directions.
struct TCallCase {
  const char* Name;
  std::string Method;
  // The route is matched on the path still percent-encoded, so an encoded slash is written as %2F
  // here too.
  std::string Path;  // as routed: the raw path without the query
  std::string Answer;
  std::function<void(UserAttendeeRESTTest&)> Call;
  std::string Target;  // as sent
  // False for calls a user makes before signing in, such as the captcha, sign-up and anonymous
  // join: the helper has credentials, but they must not go out.
  bool Signed;         // Basic credentials on the request
  std::string Body;
};

// Runs the table below on one server and one set of clients. A new client method is covered by
// adding a row.
TEST_F(UserAttendeeRESTTest, EachCallSendsItsTargetCredentialsAndBody) {
  const std::string M = KJ + "/meetings/m1";
  const std::vector<std::string> keys = {"k1", "K\xC3\xA9", "k3"};
  const std::vector<TCallCase> cases = {
      {"GetMe", "GET", KJ + "/users/me", KUserMe, [](auto& T) { T.FUsers->GetMe(); }, KJ + "/users/me", true,
       ""},
      {"GetFileSharingToken", "POST", KJ + "/users/file-sharing-token",
       R"({"baseUrl":"b","token":"t","clientId":"c","expiresInSeconds":60})",
       [](auto& T) { EXPECT_EQ(T.FUsers->GetFileSharingToken("r\xC3\xA9m")->GetExpiresInSeconds(), 60); },
       KJ + "/users/file-sharing-token", true, R"({"rememberMeToken":"r\u00e9m"})"},
      {"GetUser", "GET", KJ + "/users/a%2Fb%3Fc@x", R"({"email":"a/b?c@x"})",
       [](auto& T) { EXPECT_EQ(T.FUsers->GetUser("a/b?c@x")->GetEMail(), "a/b?c@x"); },
       KJ + "/users/a%2Fb%3Fc@x", true, ""},
      {"GetPrivacy", "GET", KJ + "/users/privacy",
       R"({"gdprText":"VGV4dA==","gdprFullText":"","privacyUrl":"aHR0cHM6Ly94"})",
       [](auto& T) { EXPECT_EQ(T.FUsers->GetPrivacy()->GetPrivacyUrl(), "https://x"); },
       KJ + "/users/privacy?language=fr", true, ""},
      {"SetOnlineStatus", "PATCH", KJ + "/users/me/online-status", "",
       [](auto& T) { T.FUsers->SetOnlineStatus(UserOnlineStatusType::BUSY); }, KJ + "/users/me/online-status",
       true, R"({"status":"BUSY"})"},
      {"Search", "GET", KJ + "/contacts/search", R"({"items":[]})",
       [](auto& T) { EXPECT_EQ(T.FContacts->Search("a b&c", 20)->GetCount(), 0); },
       KJ + "/contacts/search?search=a%20b%26c&count=20", true, ""},
      {"AddContact", "POST", KJ + "/contacts", "{}",
       [](auto& T) { EXPECT_TRUE(As<IQ3XBoolean>(T.FContacts->AddContact("b\xC3\xB6@x"))->GetValue()); },
       KJ + "/contacts", true, R"({"recipientEmail":"b\u00f6@x"})"},
      {"GetCaptcha", "GET", KJ + "/captcha", R"({"captchaImageBase64":"aW1n","challenge":"ch"})",
       [](auto& T) { EXPECT_EQ(T.FCaptcha->GetCaptcha("ann lee+1@x")->GetChallenge(), "ch"); },
       KJ + "/captcha?login=ann%20lee%2B1%40x", false, ""},
      {"SendPassword", "POST", KJ + "/users/me/delete", "",
       [](auto& T) { T.FDelUser->SendPassword(TQ3XSecureString("p\"w\\\xC3\xA9")); }, KJ + "/users/me/delete",
       true, R"({"password":"p\"w\\\u00e9"})"},
      {"GetConstraints", "GET", KJ + "/signup/constraints",
       R"({"firstname":{"maxLength":40},"lastname":{},"password":{"minimumSize":8}})",
       [](auto& T) { EXPECT_EQ(T.FSignup->GetConstraints()->GetFirstname()->GetMaxLength(), 40); },
       KJ + "/signup/constraints", false, ""},
      {"Signup", "POST", KJ + "/signup/user", R"({"isUserActivated":true})",
       [](auto& T) {
         // The caller passes four values, but the body has six: the client adds the language from
         // the UI and the time zone from the local settings. The quote in the password must be
         // escaped, or it would end the JSON string early.
         EXPECT_TRUE(
             T.FSignup->Signup("z@x", "Zo\xC3\xAB", "L", TQ3XSecureString("p\"1"))->GetIsUserActivated());
       },
       KJ + "/signup/user", false,
       R"({"email":"z@x","firstname":"Zo\u00eb","lastname":"L","password":"p\"1","language":"fr",)"
       R"("timezone":"Europe/Paris"})"},
      {"RegistrationEmail", "POST", KJ + "/signup/user/registration-email", "",
       [](auto& T) { T.FSignup->RegistrationEmail("z@x"); }, KJ + "/signup/user/registration-email", false,
       R"({"email":"z@x"})"},
      {"GetInfos", "GET", M, KMeeting,
       [](auto& T) { EXPECT_EQ(T.FAttendees->GetInfos("m1")->GetMeetingShortID(), 812); }, M, true, ""},
      {"GetMeetingUID", "GET", KJ + "/meetings",
       R"({"uid":"u","subject":"S","startDateTime":"2026-07-01T08:00:00.000Z","creatorEmail":"c@x"})",
       [](auto& T) { EXPECT_EQ(T.FAttendees->GetMeetingUID("s&u=1", "12 3/4")->GetUID(), "u"); },
       KJ + "/meetings?sumi=s%26u%3D1&pinCode=12%203%2F4", false, ""},
      {"PostJoinMeeting", "POST", M + "/registered-attendees-requests", "whatever",
       [](auto& T) { T.FAttendees->PostJoinMeeting("m1"); }, M + "/registered-attendees-requests", true, ""},
      {"PostAnonymousJoinMeeting", "POST", M + "/unauthenticated-attendees-requests",
       std::string(R"({"uniqueRequestId":"q","userToken":)") + KToken + "}",
       [](auto& T) {
         // The accented letter goes out as its raw UTF-8 bytes, and just the quotes around G are
         // escaped.
         EXPECT_EQ(T.FAttendees->PostAnonymousJoinMeeting("m1", "Jos\xC3\xA9 \"G\"")
                       ->GetUserToken()
                       ->GetRefreshToken(),
                   "R");
       },
       M + "/unauthenticated-attendees-requests", false, "{\"userFullName\":\"Jos\xC3\xA9 \\\"G\\\"\"}"},
      {"PatchWaitingUserStatus", "PATCH", M + "/attendees-requests", "",
       [](auto& T) { T.FAttendees->PatchWaitingUserStatus("m1", WaitingUserStatus::REJECTED, "r\xC3\xA9q"); },
       M + "/attendees-requests", true, "{\"listRequestId\":[\"r\xC3\xA9q\"],\"status\":\"REJECTED\"}"},
      {"DeleteAttendees", "PATCH", M + "/attendees", "",
       [keys](auto& T) { T.FAttendees->DeleteAttendees("m1", keys); }, M + "/attendees", true,
       R"({"attendees":[{"userKey":"k1","status":"NONE"},{"userKey":"K\u00e9","status":"NONE"},)"
       R"({"userKey":"k3","status":"NONE"}]})"},
      {"PatchAttendeesStatus", "PATCH", M + "/attendees", "",
       [](auto& T) { T.FAttendees->PatchAttendeesStatus("m1", UserMeetingStatus::ORGANIZER, {"k1"}); },
       M + "/attendees", true, R"({"attendees":[{"userKey":"k1","status":"ORGANIZER"}]})"},
      {"PatchAttendeesStatus, no keys", "PATCH", M + "/attendees", "",
       [](auto& T) { T.FAttendees->PatchAttendeesStatus("m1", UserMeetingStatus::ATTENDEE, {}); },
       M + "/attendees", true, R"({"attendees":[]})"},
      {"GetWaitingList", "GET", M + "/waiting", R"([{"userKey":"w"}])",
       [](auto& T) { EXPECT_EQ(T.FAttendees->GetWaitingList("m1")->GetItems()->GetCount(), 1); },
       M + "/waiting", true, ""},
      {"GetMyStatus", "GET", M + "/my-status", R"({"status":"waiting"})",
       [](auto& T) { EXPECT_EQ(T.FAttendees->GetMyStatus("m1")->GetStatus(), UserMeetingStatus::WAITING); },
       M + "/my-status", true, ""},
      {"GetWaitingRequestStatus", "GET", KJ + "/meetings/attendees-requests/r%2F1%3Fx&y",
       R"({"status":"PENDING"})",
       [](auto& T) {
         // The request id is one path segment, so its "/" and "?" are encoded to keep it from
         // adding a segment or starting a query. The "&" has no meaning in a path and stays as it
         // is.
         EXPECT_EQ(T.FAttendees->GetWaitingRequestStatus("r/1?x&y")->GetStatus(), WaitingUserStatus::PENDING);
       },
       KJ + "/meetings/attendees-requests/r%2F1%3Fx&y", false, ""},
      {"GetUserMe", "GET", KJ + "/users/me", KUserMe,
       [](auto& T) { EXPECT_EQ(T.FAttendees->GetUserMe()->getTimezoneID(), "Europe/Paris"); },
       KJ + "/users/me", true, ""},
      {"GetUserMeFeatures", "GET", KJ + "/users/me/features", R"({"features":[{"key":"a","value":"1"}]})",
       [](auto& T) { EXPECT_EQ(T.FAttendees->GetUserMeFeatures()->GetFeatures()->GetItem("a"), "1"); },
       KJ + "/users/me/features", true, ""},
  };
  for (const TCallCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // GetMe and GetUserMe share a route, as do the two attendee patches, so it is set again for
    // each row.
    FServer.Route(c.Method, c.Path, {Ok(c.Answer)});
    // The recorded requests pile up over the rows, so the count is taken before the call. Exactly
    // one more afterwards means no retry and no extra lookup.
    const size_t before = FServer.Requests().size();
    c.Call(*this);
    const auto requests = FServer.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    const test::THttpRecordedRequest& r = requests.back();
    EXPECT_EQ(r.Method, c.Method);
    EXPECT_EQ(r.Target, c.Target);
    // The login and the token are joined with a colon. The token has a colon of its own, which is
    // harmless because Basic credentials are split at the first one. An unsigned call must give an
    // empty value.
    EXPECT_EQ(r.Header("Authorization"), c.Signed ? "Basic " + EncodeBase64("ann:jwt:T") : "");
    EXPECT_EQ(r.Body, c.Body);
    if (c.Method != "GET") {
      EXPECT_EQ(r.Header("Content-Type"), "application/json");
      // The length counts bytes, not characters, so the two-byte letters sent raw count twice. A
      // POST without a body, such as PostJoinMeeting, must still state a length of 0.
      EXPECT_EQ(r.Header("Content-Length"), std::to_string(c.Body.size()));
    }
  }
}

TEST_F(UserAttendeeRESTTest, ShortSearchAndEmptyAnswersAskOrDecodeNothing) {
  // The answers are used in order: the first search that is sent gets the empty body, the second
  // gets the list. The 7 among the items is not an object and has to be passed over.
  FServer.Route("GET", KJ + "/contacts/search",
                {Ok(""), Ok(R"({"items":[{"firstName":"A","lastName":"B","email":"a@x"},7,)"
                            R"({"firstName":"C","lastName":"D","email":"c@x"}]})")});
  // Two characters are too few to search for, so nothing is sent, while three are enough below.
  // The caller still gets a list, empty but with its filter and maximum set, and not a null
  // pointer.
  const Ptr<rest_contacts::IContactList> none = FContacts->Search("ab", 5);
  EXPECT_TRUE(FServer.Requests().empty());
  EXPECT_EQ(none->GetCount(), 0);
  EXPECT_EQ(none->GetFilter(), "ab");
  EXPECT_EQ(none->GetMaxResult(), 5);

  const Ptr<rest_contacts::IContactList> empty = FContacts->Search("abc", 5);
  EXPECT_EQ(empty->GetCount(), 0);
  const Ptr<rest_contacts::IContactList> two = FContacts->Search("abc", 5);
  ASSERT_EQ(two->GetCount(), 2);
  // Index 1 is the second contact, not the number that stood between the two, so a skipped item
  // leaves no gap.
  EXPECT_EQ(As<rest_contacts::IContact>(two->GetItems()->Get(1))->GetEmail(), "c@x");
  EXPECT_EQ(FServer.Requests().size(), 2u);

  // An empty answer and an object without the field both read as "not activated", so a sign-up
  // counts as activated only when the server says so.
  FServer.Route("POST", KJ + "/signup/user", {Ok(""), Ok("{}")});
  EXPECT_FALSE(FSignup->Signup("z@x", "Z", "L", TQ3XSecureString("p"))->GetIsUserActivated());
  EXPECT_FALSE(FSignup->Signup("z@x", "Z", "L", TQ3XSecureString("p"))->GetIsUserActivated());
}

// Covers three outcomes: an error described by the server, an answer missing a required field, and
// an argument refused before sending.
TEST_F(UserAttendeeRESTTest, ErrorsAndUndecodableAnswersReachTheCaller) {
  FServer.Route("GET", KJ + "/meetings/m1/my-status",
                {{403, "Forbidden", {}, R"({"exception":{"code":1042,"message":"not yours"}})"}});
  try {
    FAttendees->GetMyStatus("m1");
    ADD_FAILURE() << "no error";
  } catch (const EQ3XJSonExceptionResult& e) {
    // The code comes from the exception object in the body, not from the HTTP status 403.
    EXPECT_EQ(e.Code(), 1042);
  }
  // The image is missing from this answer. That raises an error, unlike an empty search answer,
  // because a captcha cannot be used without its image.
  FServer.Route("GET", KJ + "/captcha", {Ok(R"({"challenge":"c"})")});
  EXPECT_THROW(FCaptcha->GetCaptcha("ann"), EQ3XJsonDecodeError);
  // The contact has no email. An item that is an object but incomplete fails the whole answer,
  // whereas an item that is not an object is skipped.
  FServer.Route("GET", KJ + "/contacts/search", {Ok(R"({"items":[{"firstName":"A","lastName":"B"}]})")});
  EXPECT_THROW(FContacts->Search("abc", 1), EQ3XJsonDecodeError);
  // A meeting id that would name the collection itself is refused unsent.
  EXPECT_THROW(FAttendees->GetInfos(".."), EArgumentException);
  // One request each for the status, the captcha and the search. The meeting id ".." added none.
  EXPECT_EQ(FServer.Requests().size(), 3u);
}

// The user service of both halves: one object, each half reached through
// its interface, the proxy settings and the service port passed on.
TEST(UserRestSoapWrapper, OneObjectAnswersBothUserInterfacesAndPassesItsSettingsOn) {
  test::TDeviceInfosSetup zone;
  THttpFixture server;
  auto soapAuth = MakeAs<IQ3XWebServiceAuthentication, TQ3XSOAPHeaderWebServiceAuthentication>(
      CreateSecurePasswordStore());
  soapAuth->SetUsername("ann@x.org");
  // This helper has no service port yet. It gets one later through the wrapper, so the SOAP call
  // further down works only if the wrapper passes the port on.
  const IQ3XUserWebServicePtr soap =
      CreateUserWebService(CreateSoapWebServiceHelper(soapAuth, NewUserServicePortTypeGetter()));
  const IQ3XUserWebServiceExPtr rest = CreateUserWebServiceEx(
      CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("ann", "jwt:T"), server.Url("/meet/")));
  const Ptr<IQ3XWebService> both = CreateUserRestSoapWebService(soap, rest);

  // The addresses are compared, so asking for either interface must give the very object passed in
  // and not another one that behaves alike.
  EXPECT_EQ(As<IQ3XUserWebService>(both).get(), soap.get());
  EXPECT_EQ(As<IQ3XUserWebServiceEx>(both).get(), rest.get());
  const Ptr<IQ3XWebServiceHelper> helper = both->GetWebServiceHelper();
  // The wrapper acts as its own helper. Both sides are turned into IInterface first, because
  // pointers to different interfaces of one object need not hold the same address.
  EXPECT_EQ(As<IInterface>(helper).get(), As<IInterface>(both).get());
  Ptr<IInterface> port;
  // The wrapper gives out no port of its own, even for the user service. Calls have to go through
  // one of the two halves.
  EXPECT_FALSE(helper->PrepareCall(UserServicePortType::IID, port, true));
  EXPECT_FALSE(port);

  const Ptr<test::TFixedProxyRetriever> proxies = Make<test::TFixedProxyRetriever>();
  // Set once on the wrapper and checked on the wrapper and both halves below, so neither half can
  // keep its earlier setting unnoticed.
  helper->SetProxySettingsRetriever(Ptr<IQ3XProxySettingsRetriever>(proxies));
  helper->SetServicePort(server.Url("/meet/"));
  EXPECT_EQ(helper->GetProxySettingsRetriever().get(), proxies.get());
  EXPECT_EQ(soap->GetWebServiceHelper()->GetProxySettingsRetriever().get(), proxies.get());
  EXPECT_EQ(rest->GetWebServiceHelper()->GetProxySettingsRetriever().get(), proxies.get());

  test::RouteSoap(server, "UserService", "updateMyOnlineStatus",
                  {test::SoapAnswer("updateMyOnlineStatus", "")});
  server.Route("PATCH", KJ + "/users/me/online-status", {Ok("")});
  // One call goes through each half, SOAP first. The checks below rely on this order when they
  // read the requests by index.
  As<IQ3XUserWebService>(both)->UpdateMyOnlineStatus(UserOnlineStatusType::AWAY);
  As<IQ3XUserWebServiceEx>(both)->SetOnlineStatus(UserOnlineStatusType::ONLINE);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Target, "/meet/services/UserService?wsdl");
  EXPECT_EQ(requests[1].Target, KJ + "/users/me/online-status");
  // Each half asked the shared retriever once, with the URL of its own request, so a proxy
  // decision can depend on the endpoint.
  ASSERT_EQ(proxies->Asked.size(), 2u);
  EXPECT_NE(proxies->Asked[0].find("/meet/services/UserService"), std::string::npos);
  EXPECT_NE(proxies->Asked[1].find("/users/me/online-status"), std::string::npos);
}

}  // namespace q3x::user_attendee_rest_test
