// The user message of a failed REST call: one table over hand-made
// answers, then two calls through the REST engine against the loopback
// fixture over TLS (an error body of the server, a closed port).
#include <gtest/gtest.h>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "WebServices/Q3XRestErrors.h"
#include "WebServices/impl/Q3XLoginServiceRESTImpl.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest_errors_test {

constexpr const char* KServer = "https://qmds.example.org/meet/";
// The address in this text is the one set on the connect infos, so it must stay equal to KServer.
// The closed-port test relies on that too: its request goes to a loopback URL, yet the message
// still names KServer.
const std::string KSocketText =
    "Unable to connect to the server https://qmds.example.org/meet/.\n"
    "Please check that your proxy and firewall allow the connection.";

// Code is a TValue so that a case can hold a number such as 1011 or the text "1031".
struct TErrorBody {
  TValue Code;
  std::string Message;
};

// A null ABody leaves the exception data unset, which stands for an answer without an error body.
// The message then has to come from the status.
Ptr<IQ3XJX2Response> Answer(int AStatus, const std::string& AStatusText, const TErrorBody* ABody) {
  auto response = MakeAs<IQ3XJX2Response, TQ3XJX2Response>();
  response->GetInfos()->SetStatusCode(AStatus);
  response->GetInfos()->SetStatusText(AStatusText);
  if (ABody) {
    auto error = MakeAs<rest::IRestExceptionData, rest::TRestExceptionData>();
    error->Setcode(ABody->Code);
    error->Setmessage(ABody->Message);
    response->GetInfos()->SetRestExceptionData(error);
  }
  return response;
}

// The program's translation table, in English.
class RestErrors : public testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body. The language is set because the expected
  // texts are the English ones.
  void SetUp() override {
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
  }
  TStringsModule Strings;
};

TEST_F(RestErrors, MessageOfEveryKindOfFailure) {
  const Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetQMDSAddress(KServer);
  // The messages "ignored" and "x" show that a code with its own text wins over what the server
  // wrote.
  const TErrorBody captcha1{1011, ""}, captcha2{1029, "ignored"}, login1{1014, ""}, login2{1038, "x"},
      other{1040, "Quota reached"}, bare{1040, ""}, exists{1006, "User exists"}, existsBare{1006, ""},
      textCode{"1031", ""}, won{1009, ""};
  // The rows fix the order of choice: the text of the code, then the server's message, then the
  // bare number, so 1040 with an empty message gives "QMDS Error 1040". The status counts when
  // there is no body, and -1 selects the connection text.
  const struct {
    const char* Name;
    int Status;
    const char* StatusText;
    const TErrorBody* Body;
    std::string Expected;
  } cases[] = {
      {"1011", 400, "Bad Request", &captcha1, "Authentication failed. Captcha needed."},
      {"1029", 400, "Bad Request", &captcha2, "Authentication failed. Captcha needed."},
      {"1014", 401, "Unauthorized", &login1, "Invalid email or password."},
      {"1038", 401, "Unauthorized", &login2, "Invalid email or password."},
      {"1040 with a message", 409, "Conflict", &other, "Quota reached"},
      {"1040 without one", 409, "Conflict", &bare, "QMDS Error 1040"},
      {"1006 has no text", 409, "Conflict", &exists, "User exists"},
      {"1006 has no text, no message", 409, "Conflict", &existsBare, "QMDS Error 1006"},
      {"a code sent as text", 400, "Bad Request", &textCode, "Email address invalid"},
      {"503", 503, "Service Unavailable", nullptr, "HTTP Error 503 (Service Unavailable)"},
      {"no answer", -1, "Connection refused", nullptr, KSocketText},
      {"a body wins over a 2xx status", 200, "OK", &won, "This meeting is over"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetRestErrorMessage(Answer(c.Status, c.StatusText, c.Body), infos), c.Expected) << c.Name;
  EXPECT_EQ(GetRestErrorCodeMessage(1015), "SSO Exception");
  // An empty result means the code has no text of its own, which is why the 1006 rows above fall
  // back to the message or the number.
  EXPECT_EQ(GetRestErrorCodeMessage(1006), "");
  EXPECT_EQ(GetRestErrorCodeMessage(0), "");
}

class RestErrorsThroughTheEngine : public RestErrors {
 protected:
  // One certificate authority serves the whole suite. It is made before the first test and deleted
  // after the last.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo REST Errors Test", "errors"); }
  static void TearDownTestSuite() { delete Tls; }
  // The timeouts are static to the engine, so a test's shorter values would reach later tests.
  // TearDown also runs after a failed assertion.
  void TearDown() override { TRestEngine::SetTimeouts(4000, 10000); }
  // The base URI travels with the call, because the port of the fixture is known only at run time
  // while Login is built on KServer.
  Ptr<IQ3XJX2RequestInfos> ServiceInfos(const std::string& ABase) {
    auto svc = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    svc->SetBaseURI(ABase);
    return svc;
  }
  Ptr<IQ3XJX2RequestInfos> Unmanaged() {
    auto r = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    r->SetManaged(false);
    return r;
  }
  static inline test::TLoopbackTlsCA* Tls = nullptr;
  Ptr<rest::IQ3XLoginServiceREST> Login = MakeAs<rest::IQ3XLoginServiceREST, rest::TQ3XLoginServiceREST>(
      CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("", TQ3XSecureString()), KServer));
};

TEST_F(RestErrorsThroughTheEngine, TheServersErrorBodyAndAClosedPort) {
  ASSERT_TRUE(Tls->CA.Ok());
  const Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetQMDSAddress(KServer);
  {
    test::THttpFixture server(Tls->Chain, Tls->Leaf.KeyFile);
    // The message is empty, so the expected text can come only from code 1014 and not from the
    // server or the 401 status.
    server.Route("POST", "/meet/services/json/login/password",
                 {test::THttpAnswer(401, "Unauthorized", {{"Content-Type", "application/json"}},
                                    R"({"exception":{"code":1014,"message":""}})")});
    // A failed login still returns an object, and Query reaches the response with the error
    // through it.
    const Ptr<rest::IUserToken> answer = Login->LoginWithPassword(
        infos, ServiceInfos(server.Url("/meet/services/json")), Unmanaged(), nullptr);
    EXPECT_EQ(GetRestErrorMessage(Query<IQ3XJX2Response>(answer), infos), "Invalid email or password.");
  }
  // A port nobody listens on any more.
  std::string closed;
  {
    // The fixture is created just to obtain a URL. Its text is copied to the outer string before
    // the block ends and the fixture is destroyed.
    test::THttpFixture gone(Tls->Chain, Tls->Leaf.KeyFile);
    closed = gone.Url("/meet/services/json");
  }
  TRestEngine::SetTimeouts(2000, 2000);
  const Ptr<rest::IUserToken> refused =
      Login->LoginWithPassword(infos, ServiceInfos(closed), Unmanaged(), nullptr);
  // Status -1 marks a call that got no HTTP answer, the same value as in the "no answer" row of
  // the table.
  EXPECT_EQ(Query<IQ3XJX2Response>(refused)->GetInfos()->GetStatusCode().AsInteger(), -1);
  EXPECT_EQ(GetRestErrorMessage(Query<IQ3XJX2Response>(refused), infos), KSocketText);
}

}  // namespace q3x::rest_errors_test
