/*
 * Checks the REST helper and the HTTP client it prepares: which statuses become exceptions, which
 * headers and credentials go out, and how far redirects carry them. A test builds an
 * authentication, makes a helper for a base URL from it, and calls PrepareCall to get a client for
 * the requests. Passwords pass through a password store that the whole process shares, so it has
 * to be set before a request and put back afterwards. Most tests talk to an in-process fixture
 * server; the redirect tests use nginx, and the keyring test runs in a child process.
 */
#include "WebServices/impl/Q3XRESTWebServiceHelperImpl.h"

#include <gtest/gtest.h>

#include <atomic>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::rest_helper_test {

using test::THttpAnswer;
using test::THttpFixture;
using test::THttpRecordedRequest;

// Takes the pair already joined: "ann:pw" gives "Basic YW5uOnB3". The first colon ends the user
// name, so a password such as "jwt:T" may contain one itself.
std::string BasicOf(const std::string& AUserColonPassword) {
  return "Basic " + EncodeBase64(AUserColonPassword);
}

// A password store that counts its look-ups and answers values unchanged.
class TCountingStore : public TInterfacedObject, public IQ3XSecurePasswordStore {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSecurePasswordStore)
  TQ3XSecureString EncodePassword(const std::string&, const TQ3XSecureString& P) override { return P; }
  // Passing the value through unchanged lets a test expect the very password it supplied in the
  // header, while the counter shows whether the store was asked at all.
  TQ3XSecureString DecodePassword(const std::string&, const TQ3XSecureString& P) override {
    ++Decodes;
    return P;
  }
  void RemovePassword(const std::string&) override {}
  TQ3XSecureString EncodeBase64(const TQ3XSecureString& P) override { return P; }
  std::atomic<int> Decodes{0};
};

class RESTHelperTest : public testing::Test {
 protected:
  // The store is global to the process. It is replaced before each test and reset with nullptr
  // afterwards, so that no other test runs against the counter.
  void SetUp() override { SetRESTPasswordStore(Ptr<IQ3XSecurePasswordStore>(FStore)); }
  void TearDown() override { SetRESTPasswordStore(nullptr); }
  Ptr<IQ3XRESTWebServiceHelper> Helper(const std::string& ALogin, const TQ3XSecureString& APassword) {
    return CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication(ALogin, APassword),
                                      FServer.Url("/meet/"));
  }

  THttpFixture FServer;
  // Kept as the concrete type, so the tests can read and reset the counter while the helper uses
  // the same object through its interface.
  Ptr<TCountingStore> FStore = Make<TCountingStore>();
};

// What a call is expected to do: return the body, raise the general REST error with the raw body
// as its message, or raise the error that carries a code and message read from JSON.
enum TRaises { rNone, rRest, rJsonResult };

TEST_F(RESTHelperTest, StatusesAndErrorBodies) {
  const std::string html = "<html><body><h1>502 Bad Gateway</h1></body></html>";
  // The statuses from 400 to 599 in this table raise; 200, 204, 302 and 600 return their body. An
  // error body gives the JSON error only with a numeric code and a message: code 1031 with "bad
  // address" reads "1031: bad address". With the message missing, the code a string or the body an
  // array, the raw body becomes the message. Code is compared for JSON errors only.
  struct {
    THttpAnswer Answer;
    TRaises Raises;
    std::string Message;
    int Code;
  } cases[] = {
      {{200, "OK", {}, R"({"a":1})"}, rNone, R"({"a":1})", 0},
      {{204, "No Content"}, rNone, "", 0},
      {{400, "Bad Request", {}, R"({"exception":{"code":1031,"message":"bad address"}})"},
       rJsonResult,
       "1031: bad address",
       1031},
      {{400, "Bad Request", {}, R"({"exception":{"code":1031}})"},
       rRest,
       R"({"exception":{"code":1031}})",
       0},
      // A challenge is not answered: one request, the body is the error.
      {{401,
        "Unauthorized",
        {{"WWW-Authenticate", "Basic realm=\"meet\""}},
        R"({"exception":{"code":1001,"message":"Bad credentials"}})"},
       rJsonResult,
       "1001: Bad credentials",
       1001},
      {{401, "Unauthorized", {}, R"({"exception":{"code":"x","message":"m"}})"},
       rRest,
       R"({"exception":{"code":"x","message":"m"}})",
       0},
      {{500, "Internal Server Error", {}, R"(["exception"])"}, rRest, R"(["exception"])", 0},
      {{502, "Bad Gateway", {{"Content-Type", "text/html"}}, html}, rRest, html, 0},
      // A redirect without a place to go comes back as it is.
      {{302, "Found", {}, "moved"}, rNone, "moved", 0},
      {{599, "Odd", {}, ""}, rRest, "", 0},
      {{600, "Beyond", {}, "x"}, rNone, "x", 0},
  };
  for (const auto& k : cases) {
    // One server for each case, because every case answers the same path differently and the
    // number of requests is checked separately.
    THttpFixture server;
    server.Route("GET", "/meet/services/json/users/me", {k.Answer});
    const auto helper =
        CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("ann", "jwt:T"), server.Url("/meet/"));
    test::TLogCapture log;
    const std::unique_ptr<THTTPBaseURL> client = helper->PrepareCall(true);
    const int status = k.Answer.Status;
    try {
      const std::string body = client->Get("/meet/services/json/users/me");
      EXPECT_EQ(k.Raises, rNone) << status;
      EXPECT_EQ(body, k.Message) << status;
    } catch (const EQ3XJSonExceptionResult& e) {
      EXPECT_EQ(k.Raises, rJsonResult) << status;
      EXPECT_EQ(e.Code(), k.Code);
      EXPECT_EQ(e.Message(), k.Message);
    } catch (const EQ3XRestException& e) {
      EXPECT_EQ(k.Raises, rRest) << status;
      EXPECT_EQ(e.Message(), k.Message) << status;
    }
    // Exactly one request, also for 401: the client sends its credentials at once and does not try
    // again when challenged.
    ASSERT_EQ(server.Requests().size(), 1u) << status;
    bool statusLine = false;
    for (const auto& l : log->Lines())
      statusLine |= l.Level == lvDebug && l.Category == "THTTPBaseURL" &&
                    l.Text == Format("[HTTP STATUS] %d: %s", status, k.Answer.Reason);
    // The status line is logged only for the answers that are neither a success nor raised as an
    // error, here 302 and 600. In the other cases it must be absent.
    EXPECT_EQ(statusLine, status == 302 || status == 600) << status;
  }
}

// A hostile server cannot exhaust the stack or the memory: an error body
// nested too deeply is an undecodable body, and an answer past the bound,
// as sent or once decompressed, fails the request.
TEST_F(RESTHelperTest, DeepAndOversizedAnswersFail) {
  // 2^20 opening brackets make 1048576 levels, so a parser that recurses once per level would run
  // out of stack. With the number and the closing brackets the body is 2097155 characters long.
  const size_t half = size_t{1} << 20;
  const std::string deep = std::string(half, '[') + "1.5" + std::string(half, ']');
  // One byte over the limit, the smallest size that has to fail; "/fits" below is exactly at the
  // limit and has to pass.
  const std::string big(THTTPBaseURL::KMaxAnswerSize + 1, ' ');
  // A run of blanks compresses to a small fraction of its size, so this answer stays under the
  // limit on the wire and passes it only while being decompressed.
  THttpAnswer gzip(200, "OK", {}, big);
  gzip.Encoding = "gzip";
  FServer.Route("GET", "/deep", {{500, "Internal Server Error", {}, deep}});
  FServer.Route("GET", "/big", {{200, "OK", {}, big}});
  FServer.Route("GET", "/gzip", {gzip});
  FServer.Route("GET", "/fits", {{200, "OK", {}, std::string(THTTPBaseURL::KMaxAnswerSize, ' ')}});
  const auto helper = Helper("ann", TQ3XSecureString("jwt:T"));
  try {
    helper->PrepareCall(true)->Get("/deep");
    ADD_FAILURE() << "no error";
  } catch (const EQ3XRestException& e) {
    // The body could not be decoded, so it becomes the message as it is and at full length;
    // comparing the sizes is enough to show that.
    EXPECT_EQ(e.Message().size(), deep.size());
  }
  for (const char* path : {"/big", "/gzip"})
    EXPECT_THROW(helper->PrepareCall(true)->Get(path), Exception) << path;
  EXPECT_EQ(helper->PrepareCall(true)->Get("/fits").size(), THTTPBaseURL::KMaxAnswerSize);
}

// A path replaces the path of the base URL and is not appended to it, which is why it repeats
// "/meet/". A full URL goes to the server it names, whatever the base is.
TEST_F(RESTHelperTest, PathsGoToTheBaseServerAndFullURLsAsTheyAre) {
  FServer.Route("GET", "/meet/services/json/users/me", {{200, "OK", {}, "{}"}});
  THttpFixture other;
  other.Route("GET", "/x", {{200, "OK", {}, "other"}});
  const std::unique_ptr<THTTPBaseURL> client = Helper("ann", "jwt:T")->PrepareCall(true);
  EXPECT_EQ(client->Port(), std::to_string(FServer.Port()));
  EXPECT_EQ(client->Get("/meet/services/json/users/me"), "{}");
  EXPECT_EQ(client->Get(other.Url("/x")), "other");
  ASSERT_EQ(FServer.Requests().size(), 1u);
  EXPECT_EQ(FServer.Requests()[0].Target, "/meet/services/json/users/me");
  EXPECT_EQ(FServer.Requests()[0].Header("Host"), "127.0.0.1:" + std::to_string(FServer.Port()));
  ASSERT_EQ(other.Requests().size(), 1u);
}

TEST_F(RESTHelperTest, CredentialsAndJsonTypes) {
  FServer.Route("GET", "/p", {{200, "OK", {}, "{}"}});
  FServer.Route("POST", "/p", {{200, "OK", {}, "{}"}});
  // Two look-ups mean one for each request, GET and POST; preparing the client makes none.
  // Passwords starting with "jwt:" or "jwt_unauthenticated:" are tokens that go out as they are,
  // without asking the store. No header is sent when both login and password are empty or when the
  // call is not authenticated.
  struct {
    std::string Login;
    TQ3XSecureString Password;
    bool Authenticate;
    std::string Authorization;  // empty: none sent
    int Decodes;                // look-ups in the password store
  } cases[] = {
      {"ann@x.org", "jwt:T", true, BasicOf("ann@x.org:jwt:T"), 0},
      {"ann@x.org", "jwt_unauthenticated:U", true, BasicOf("ann@x.org:jwt_unauthenticated:U"), 0},
      {"ann@x.org", "JWT:T", true, BasicOf("ann@x.org:JWT:T"), 2},  // prefixes are case-sensitive
      {"ann@x.org", "pw", true, BasicOf("ann@x.org:pw"), 2},
      {"", "", true, "", 0},
      {"", "pw", true, BasicOf(":pw"), 2},  // a password without a user name is still sent
      {"ann@x.org", "jwt:T", false, "", 0},
  };
  for (const auto& k : cases) {
    // The server keeps the requests of all cases, so each case looks only at those recorded after
    // this point.
    const size_t before = FServer.Requests().size();
    // Reset because the store is shared by all the cases, while the table gives the look-ups of a
    // single one.
    FStore->Decodes = 0;
    const std::unique_ptr<THTTPBaseURL> client = Helper(k.Login, k.Password)->PrepareCall(k.Authenticate);
    client->Get("/p");
    client->Post("/p", R"({"k":1})");
    const auto requests = FServer.Requests();
    ASSERT_EQ(requests.size(), before + 2);
    for (size_t i = before; i < requests.size(); ++i) {
      // A header that was not sent reads as an empty string, so the same comparison covers the
      // cases without credentials.
      EXPECT_EQ(requests[i].Header("Authorization"), k.Authorization) << k.Login;
      // The JSON types do not depend on the credentials: the last case sends them without
      // authenticating, and the GET has a content type too.
      EXPECT_EQ(requests[i].Header("Content-Type"), "application/json");
      EXPECT_EQ(requests[i].Header("Accept"), "application/json");
    }
    EXPECT_EQ(FStore->Decodes, k.Decodes) << std::string(k.Password);
    // The request still holds the password it was given, whole.
    EXPECT_TRUE(SameSecret(client->Request().Password, k.Authenticate ? k.Password : TQ3XSecureString()));
  }

  // Another base URL: neither JSON types nor credentials.
  const std::unique_ptr<THTTPBaseURL> plain = Helper("ann", "jwt:T")->PrepareCall(FServer.Url("/"));
  plain->Get("/p");
  const THttpRecordedRequest last = FServer.Requests().back();
  // The helper holds a login and password, but a client prepared for a URL given by the caller
  // does not receive them.
  EXPECT_EQ(last.Header("Authorization"), "");
  EXPECT_NE(last.Header("Accept"), "application/json");
  EXPECT_EQ(last.Header("Content-Type"), "");
}

TEST_F(RESTHelperTest, TheSoapFormAndTheAuthenticatorsOwnValues) {
  const auto helper = Helper("ann", "pw");
  // Starts out non-nil, so the check after the call shows that the variable was cleared and not
  // merely left empty.
  Ptr<IInterface> port = MakeAs<IInterface, TQ3XJsonException>();
  // The SOAP form has nothing to offer for REST: it answers false and sets the port to nil, so a
  // caller cannot go on with an old one.
  EXPECT_FALSE(helper->PrepareCall(UserServicePortType::IID, port, true));
  EXPECT_FALSE(port);
  const auto auth = CreateRESTWebServiceAuthentication("ann", "pw");
  auth->SetCaptcha("c");
  auth->SetChallenge("h");
  EXPECT_EQ(auth->GetCaptcha(), "c");
  EXPECT_EQ(auth->GetChallenge(), "h");
  auth->Authenticate(port);  // not a client: nothing happens
}

// The keyring's password replaces the "wc:" reference in the header only.
// The loopback server runs in the child: a fork while the server's threads
// allocate can leave the child's allocator locked.
TEST(RESTHelperKeyring, AKeyringReferenceIsSentAsTheStoredSecret) {
  test::TTestKeyring keyring;
  ASSERT_TRUE(keyring.Ready());
  // The lambda runs in another process, where a failed test macro would not reach this one. It
  // therefore reports through the text it returns, and the checks are made on that text here.
  const std::optional<std::string> answer = test::RunOnSessionBus(keyring.Address(), [&]() -> std::string {
    THttpFixture server;
    server.Route("GET", "/meet/services/json/users/me", {{200, "OK", {}, "{}"}});
    const std::string base = server.Url("/meet/");
    // Goes back from any store set earlier to the default one, which is the one that can place
    // passwords in the keyring.
    SetRESTPasswordStore(nullptr);
    const std::string login = GetWalletLogin("ann@x.org", "https://127.0.0.1/meet/");
    const TQ3XSecureString ref = RESTPasswordStore()->EncodePassword(login, "s3cr\xC3\xA9t");
    // If the password did not end up in the keyring, the rest would pass without testing the
    // look-up, so the text says so and the final comparison fails.
    if (!IsKeyringReference(ref)) return "no reference";
    const auto helper =
        CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("ann@x.org", ref), base);
    const std::unique_ptr<THTTPBaseURL> client = helper->PrepareCall(true);
    client->Get("/meet/services/json/users/me");
    // The client must go on holding the reference: the secret is fetched for the header and must
    // not be written back into the request.
    const std::string kept = SameSecret(client->Request().Password, ref) ? "kept" : "changed";
    const auto requests = server.Requests();
    // Checked before the first request is read, since indexing an empty list would bring down the
    // child without a useful answer.
    if (requests.size() != 1) return kept + "|" + std::to_string(requests.size()) + " requests";
    return kept + "|" + requests[0].Header("Authorization");
  });
  ASSERT_TRUE(answer);
  // The accented letter is two bytes in UTF-8, and the header must encode exactly these bytes.
  EXPECT_EQ(*answer, "kept|" + BasicOf("ann@x.org:s3cr\xC3\xA9t"));
}

// Two nginx servers: a redirect within the server keeps the credentials, one
// to the other server reaches it without them.
TEST(RESTHelperRedirects, CredentialsStayWithinTheOrigin) {
  // Sends back the Authorization header that nginx received. The variable is empty when there was
  // none, so the answer is then just "auth=".
  const std::string echo =
      "  location = /echo { default_type text/plain; return 200 \"auth=$http_authorization\"; }\n";
  // The other server answers in its own words, so the answer shows which
  // server it came from (nginx writes its access log after the answer).
  test::TNginxPeer other(
      "", "",
      "  location = /echo { default_type text/plain; return 200 \"other auth=$http_authorization\"; }\n");
  ASSERT_TRUE(other.Ok());
  // The same host with another port, which already counts as a different origin.
  const std::string away = "http://127.0.0.1:" + std::to_string(other.HttpPort()) + "/echo";
  test::TNginxPeer origin(
      "", "",
      echo + "  location = /same { return 302 /echo; }\n  location = /away { return 302 " + away + "; }\n");
  ASSERT_TRUE(origin.Ok());
  const auto helper =
      CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("ann", "jwt:T"),
                                 "http://127.0.0.1:" + std::to_string(origin.HttpPort()) + "/meet/");
  // One client makes all three calls, so credentials lost on the way to the other server would be
  // missing from the last one.
  const std::unique_ptr<THTTPBaseURL> client = helper->PrepareCall(true);
  EXPECT_EQ(client->Get("/same"), "auth=" + BasicOf("ann:jwt:T"));
  EXPECT_EQ(client->Response().ResponseCode, 200);

  // Nothing after the equals sign: the redirect was followed, and the other server was reached
  // without the header.
  EXPECT_EQ(client->Get("/away"), "other auth=");
  EXPECT_EQ(client->Response().ResponseCode, 200);
  // Set aside for the hop only: the next call goes home with them.
  EXPECT_EQ(client->Get("/same"), "auth=" + BasicOf("ann:jwt:T"));
}

// A body (a password) never follows a redirect to another origin: a 307 or
// 308 of nginx to another port is handed back, and that port sees nothing.
TEST(RESTHelperRedirects, BodiesStayWithinTheOrigin) {
  THttpFixture other;
  other.SetLenient(true);
  // Gives the locations /login307 and /login308, each redirecting with its own code to the other
  // server.
  std::string locations;
  for (const int code : {307, 308})
    locations += "  location = /login" + std::to_string(code) + " { return " + std::to_string(code) + " " +
                 other.Url("/login") + "; }\n";
  test::TNginxPeer origin("", "", locations);
  ASSERT_TRUE(origin.Ok());
  const auto helper =
      CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("ann", "jwt:T"),
                                 "http://127.0.0.1:" + std::to_string(origin.HttpPort()) + "/meet/");
  const std::string body = R"({"p":"secret"})";
  // With 307 and 308 a client has to repeat the method and the body, unlike 302, after which a
  // POST is commonly turned into a GET. Following one would thus hand the body over, for PUT as
  // well as for POST.
  for (const int code : {307, 308})
    for (const char* method : {"POST", "PUT"}) {
      SCOPED_TRACE(std::string(method) + " " + std::to_string(code));
      const std::unique_ptr<THTTPBaseURL> client = helper->PrepareCall(true);
      const std::string path = "/login" + std::to_string(code);
      if (std::string(method) == "POST")
        client->Post(path, body);
      else
        client->Put(path, body);
      // The redirect itself is the result: the call returns without raising, and the caller can
      // read the code and decide what to do.
      EXPECT_EQ(client->Response().ResponseCode, code);
    }
  // Checked once after all four combinations of code and method, so a single request that got
  // through would show.
  EXPECT_TRUE(other.Requests().empty());
}

}  // namespace q3x::rest_helper_test
