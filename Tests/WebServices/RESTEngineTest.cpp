// The typed REST call against the loopback fixture over TLS (a second
// instance for another origin), openssl s_server limited to TLS 1.2 and
// tinyproxy.
#include <gtest/gtest.h>
#include <strings.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Network/HTTP1/Q3XHttpSecureLayer.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTestCA.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XProxyManagerREST.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest_engine_test {

using test::THttpAnswer;
using test::THttpFixture;
using test::THttpRecordedRequest;

constexpr const char* KBase = "/meet/services/json";
constexpr const char* KTokenBody =
    R"({"sessionTokenExpiryDelay":3600,"refreshToken":"r1","rememberMeToken":"","sessionToken":"jwt:abc","refreshTokenExpiryDelay":86400})";
constexpr const char* KErrorBody = R"({"exception":{"code":"AUTH_FAILED","message":"bad credentials"}})";

// All values of a header, in wire order.
std::vector<std::string> HeaderValues(const THttpRecordedRequest& R, const char* AName) {
  std::vector<std::string> out;
  for (const auto& [n, v] : R.Headers)
    if (strcasecmp(n.c_str(), AName) == 0) out.push_back(v);
  return out;
}

bool HasHeader(const THttpRecordedRequest& R, const char* AName) { return !HeaderValues(R, AName).empty(); }

class RESTEngine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo REST Test", "rest"); }
  static void TearDownTestSuite() { delete Tls; }
  void SetUp() override {
    ASSERT_TRUE(Tls->CA.Ok());
    Server = std::make_unique<THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    Svc = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    Svc->SetBaseURI(Server->Url(KBase));
    Req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    Infos = CreateConnectInfos();
  }
  void TearDown() override { TRestEngine::SetTimeouts(4000, 10000); }

  template <class T = TQ3XJX2Response>
  Ptr<IQ3XJX2Response> Call(const std::string& AVerb, const std::string& APath,
                            const Ptr<IJX2>& ABody = nullptr,
                            const Ptr<IQ3XProxySettingsRetriever>& ARetriever = nullptr) {
    return TRestEngine::Execute<T>(AVerb, APath, Infos, Svc, Req, "application/json", ABody,
                                   "application/json", ARetriever);
  }
  void StoreToken(const std::string& ASession) {
    auto t = MakeAs<rest::IUserToken, rest::TUserToken>();
    t->SetsessionToken(ASession);
    Infos->GetREST()->SetTokens(t);
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  std::unique_ptr<THttpFixture> Server;
  Ptr<IQ3XJX2RequestInfos> Svc, Req;
  Ptr<IQ3XConnectInfos> Infos;
};

TEST_F(RESTEngine, UnmanagedLoginStoresTheTokenAndTheNextManagedCallCarriesIt) {
  Server->Route("POST", std::string(KBase) + "/v1/login/password",
                {THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, KTokenBody)});
  Server->Route("GET", std::string(KBase) + "/users/me",
                {THttpAnswer(200, "OK", {}, R"({"email":"a@b.c"})")});
  auto login = MakeAs<rest::ILoginWithPasswordAndCaptchaDto, rest::TLoginWithPasswordAndCaptchaDto>();
  login->Setpassword("scryptsha1:00ff");
  login->SetrememberMe(true);
  login->Setchallenge("c1");
  login->Setusername("alice@example.org");
  Req->SetManaged(false);
  const TDateTime before = Now();
  Ptr<IQ3XJX2Response> r = Call<rest::TUserToken>("POST", "/v1/login/password", login);
  const Ptr<IQ3XJX2ResponseInfos> ri = r->GetInfos();
  EXPECT_TRUE(ri->GetSuccess().AsBoolean()) << ri->GetStatusText().ToString();
  EXPECT_EQ(ri->GetStatusCode().AsInteger(), 200);
  EXPECT_EQ(ri->GetStatusText().ToString(), "HTTP/1.1 200 OK");
  EXPECT_EQ(ri->GetBody().ToString(), KTokenBody);
  EXPECT_EQ(ri->GetRequest().get(), dynamic_cast<IJX2*>(Req.get()));
  ASSERT_EQ(Server->Requests().size(), 1u);
  const THttpRecordedRequest sent = Server->Requests()[0];
  EXPECT_EQ(sent.Method, "POST");
  EXPECT_EQ(sent.Target, "/meet/services/json/v1/login/password");
  EXPECT_EQ(sent.Header("User-Agent"), "Vexlo REST Communication Client");
  EXPECT_EQ(sent.Header("Accept-Encoding"), "gzip, deflate");
  EXPECT_EQ(sent.Header("Content-Type"), "application/json");
  EXPECT_FALSE(HasHeader(sent, "Authorization"));
  EXPECT_EQ(
      sent.Body,
      R"({"password":"scryptsha1:00ff","rememberMe":true,"challenge":"c1","username":"alice@example.org"})");
  // The answer object itself is the stored token.
  const Ptr<IQ3XRESTConnectInfos> rest = Infos->GetREST();
  EXPECT_EQ(rest->GetTokens().get(), Query<rest::IUserToken>(r).get());
  EXPECT_EQ(rest->GetTokens()->GetsessionToken().ToString(), "jwt:abc");
  EXPECT_GE(rest->GetLastUpdate().Value, before.Value);

  Req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  Ptr<IQ3XJX2Response> me = Call<rest::TUserMeDto>("Get", "/users/me");
  EXPECT_EQ(Query<rest::IUserMeDto>(me)->Getemail().ToString(), "a@b.c");
  ASSERT_EQ(Server->Requests().size(), 2u);
  const THttpRecordedRequest get = Server->Requests()[1];
  EXPECT_EQ(HeaderValues(get, "Authorization"), std::vector<std::string>{"Bearer abc"});
  // Content type on a GET too, no body, no Accept of our own (the client's
  // default goes out).
  EXPECT_EQ(get.Header("Content-Type"), "application/json");
  EXPECT_EQ(get.Body, "");
  EXPECT_FALSE(HasHeader(get, "Content-Length"));
}

TEST_F(RESTEngine, BearerTokenWithEveryJwtPrefixRemoved) {
  Server->Route("GET", std::string(KBase) + "/users/me", {THttpAnswer(200, "OK", {}, "{}")});
  const struct {
    const char* Stored;
    const char* Sent;
  } cases[] = {
      {"jwt:abc", "Bearer abc"},         {"abc", "Bearer abc"},         {"JWT:abc", "Bearer JWT:abc"},
      {"a.jwt:b.jwt:c", "Bearer a.b.c"}, {"jwjwt:t:x", "Bearer jwt:x"}, {"jwt:", "Bearer"},
  };
  for (const auto& c : cases) {
    StoreToken(c.Stored);
    Call("GET", "/users/me");
    EXPECT_EQ(HeaderValues(Server->Requests().back(), "Authorization"), std::vector<std::string>{c.Sent})
        << c.Stored;
  }
  // No token stored yet: an empty one is stored and "Bearer " goes out (the
  // server reads the value without its trailing blank).
  Infos = CreateConnectInfos();
  ASSERT_FALSE(Infos->GetREST()->GetTokens());
  Call("GET", "/users/me");
  EXPECT_EQ(HeaderValues(Server->Requests().back(), "Authorization"), std::vector<std::string>{"Bearer"});
  ASSERT_TRUE(Infos->GetREST()->GetTokens());
  EXPECT_TRUE(Infos->GetREST()->GetTokens()->GetsessionToken().IsEmpty());
}

TEST(RESTEngineManaged, ValidateSessionToken) {
  enum { unset, yes, no, none };
  const struct {
    int Svc, Req;
    bool WithInfos, Managed;
  } cases[] = {
      {yes, yes, true, true}, {yes, none, true, true}, {none, none, true, true},  {no, yes, true, false},
      {yes, no, true, false}, {no, no, true, false},   {unset, yes, true, false}, {yes, yes, false, false},
  };
  auto make = [](int AKind) -> Ptr<IQ3XJX2RequestInfos> {
    if (AKind == none) return nullptr;
    auto r = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    if (AKind != yes) r->SetManaged(AKind == no ? TValue(false) : TValue());
    return r;
  };
  for (const auto& c : cases) {
    Ptr<IQ3XConnectInfos> infos = c.WithInfos ? CreateConnectInfos() : nullptr;
    EXPECT_EQ(TRestEngine::ValidateSessionToken(make(c.Svc), make(c.Req), infos, nullptr), c.Managed)
        << c.Svc << " " << c.Req << " " << c.WithInfos;
    // The connect infos hold a token afterwards, managed or not.
    if (infos) {
      EXPECT_TRUE(infos->GetREST()->GetTokens());
    }
  }
}

TEST_F(RESTEngine, AnswersAndFailuresInTheResponseInfos) {
  TRestEngine::SetTimeouts(2000, 300);
  THttpAnswer gzip(200, "OK", {}, R"({"email":"gz@x"})");
  gzip.Encoding = "gzip";
  THttpAnswer deflate(200, "OK", {}, R"({"email":"df@x"})");
  deflate.Encoding = "deflate";
  THttpAnswer http10(200, "ok", {}, R"({"email":"old@x"})");
  http10.Version = "HTTP/1.0";
  THttpAnswer closed;
  closed.CloseBeforeHeaders = true;
  THttpAnswer stall(200, "OK", {}, "{}");
  stall.DelayMs = 1500;
  const std::string html = "<html><body>hello</body></html>";
  const struct {
    const char* Path;
    THttpAnswer Answer;
    TValue Success;
    int Code;
    std::string StatusText;  // empty: any failure message
    TValue Body;
    std::string Email;
  } cases[] = {
      {"/gzip", gzip, true, 200, "HTTP/1.1 200 OK", R"({"email":"gz@x"})", "gz@x"},
      {"/deflate", deflate, true, 200, "HTTP/1.1 200 OK", R"({"email":"df@x"})", "df@x"},
      {"/http10", http10, true, 200, "HTTP/1.0 200 ok", R"({"email":"old@x"})", "old@x"},
      {"/empty", THttpAnswer(204, "No Content"), true, 204, "HTTP/1.1 204 No Content", "", ""},
      {"/html", THttpAnswer(200, "OK", {{"Content-Type", "text/html"}}, html), TValue(), 200, "", TValue(),
       ""},
      {"/closed", closed, TValue(), -1, "", TValue(), ""},
      {"/stall", stall, TValue(), -1, "Read timed out.", TValue(), ""},
  };
  for (const auto& c : cases) {
    Server->Route("GET", std::string(KBase) + c.Path, {c.Answer});
    Ptr<IQ3XJX2Response> r = Call<rest::TUserDto>("GET", c.Path);
    ASSERT_TRUE(r) << c.Path;
    ASSERT_TRUE(Query<rest::IUserDto>(r)) << c.Path;
    const Ptr<IQ3XJX2ResponseInfos> ri = r->GetInfos();
    EXPECT_EQ(ri->GetSuccess(), c.Success) << c.Path;
    EXPECT_EQ(ri->GetStatusCode().AsInteger(), c.Code) << c.Path;
    if (c.StatusText.empty())
      EXPECT_FALSE(ri->GetStatusText().ToString().empty()) << c.Path;
    else
      EXPECT_EQ(ri->GetStatusText().ToString(), c.StatusText) << c.Path;
    EXPECT_EQ(ri->GetBody(), c.Body) << c.Path;
    EXPECT_EQ(Query<rest::IUserDto>(r)->Getemail().ToString(), c.Email) << c.Path;
    EXPECT_FALSE(ri->GetRestExceptionData()) << c.Path;
    EXPECT_EQ(ri->GetRequest().get(), dynamic_cast<IJX2*>(Req.get())) << c.Path;
  }
}

TEST_F(RESTEngine, ErrorStatusCarriesTheBodyAndTheExceptionDataAndKeepsTheToken) {
  Server->Route("POST", std::string(KBase) + "/v1/login/password",
                {THttpAnswer(401, "Unauthorized", {{"Content-Type", "application/json"}}, KErrorBody)});
  StoreToken("jwt:kept");
  const Ptr<rest::IUserToken> kept = Infos->GetREST()->GetTokens();
  Ptr<IQ3XJX2Response> r = Call<rest::TUserToken>("POST", "/v1/login/password");
  ASSERT_TRUE(Query<rest::IUserToken>(r));
  const Ptr<IQ3XJX2ResponseInfos> ri = r->GetInfos();
  EXPECT_EQ(ri->GetSuccess(), TValue(false));
  EXPECT_EQ(ri->GetStatusCode().AsInteger(), 401);
  EXPECT_EQ(ri->GetStatusText().ToString(), "HTTP/1.1 401 Unauthorized");
  EXPECT_EQ(ri->GetBody().ToString(), KErrorBody);
  ASSERT_TRUE(ri->GetRestExceptionData());
  EXPECT_EQ(ri->GetRestExceptionData()->Getcode().ToString(), "AUTH_FAILED");
  EXPECT_EQ(ri->GetRestExceptionData()->Getmessage().ToString(), "bad credentials");
  EXPECT_EQ(Infos->GetREST()->GetTokens().get(), kept.get());
  EXPECT_EQ(Infos->GetREST()->GetLastUpdate().Value, 0.0);
  // An error with an empty body: no error data.
  Server->Route("DELETE", std::string(KBase) + "/gone", {THttpAnswer(404, "Not Found")});
  Ptr<IQ3XJX2Response> gone = Call("DELETE", "/gone");
  EXPECT_EQ(gone->GetInfos()->GetStatusCode().AsInteger(), 404);
  EXPECT_EQ(gone->GetInfos()->GetSuccess(), TValue(false));
  EXPECT_FALSE(gone->GetInfos()->GetRestExceptionData());
}

TEST_F(RESTEngine, VerbsAndTheirBodies) {
  for (const char* m : {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS", "TRACE", "HEAD"})
    Server->Route(m, std::string(KBase) + "/v", {THttpAnswer(200, "OK", {}, "{}")});
  auto body = MakeAs<rest::IUserDeleteMyAccountDto, rest::TUserDeleteMyAccountDto>();
  body->Setpassword("pw");
  const struct {
    const char* Verb;
    const char* Sent;
    bool WithBody;
  } cases[] = {
      {" post ", "POST", true},  {"Put", "PUT", true},        {"patch", "PATCH", true},
      {"get", "GET", false},     {"DELETE", "DELETE", false}, {"option", "OPTIONS", false},
      {"trace", "TRACE", false}, {"HEAD", "HEAD", false},
  };
  for (const auto& c : cases) {
    Ptr<IQ3XJX2Response> r = Call(c.Verb, "/v", body);
    EXPECT_EQ(r->GetInfos()->GetStatusCode().AsInteger(), 200) << c.Verb;
    const THttpRecordedRequest sent = Server->Requests().back();
    EXPECT_EQ(sent.Method, c.Sent);
    EXPECT_EQ(sent.Body, c.WithBody ? R"({"password":"pw"})" : "") << c.Verb;
  }
  const size_t before = Server->Requests().size();
  for (const char* verb : {"options", "CONNECT", ""}) {
    Ptr<IQ3XJX2Response> r = Call(verb, "/v", body);
    const std::string expected = "REST: Verb " + AsciiUpperCopy(verb) + " is not implemented";
    EXPECT_EQ(r->GetInfos()->GetStatusText().ToString(), expected);
    EXPECT_EQ(r->GetInfos()->GetStatusCode().AsInteger(), -1);
    EXPECT_TRUE(r->GetInfos()->GetSuccess().IsEmpty());
    EXPECT_TRUE(r->GetInfos()->GetBody().IsEmpty());
  }
  EXPECT_EQ(Server->Requests().size(), before);
}

TEST_F(RESTEngine, PathValuesQueryAndHeaderLines) {
  Server->Route("GET", std::string(KBase) + "/users", {THttpAnswer(200, "OK", {}, "{}")});
  const struct {
    std::string Template;
    std::vector<std::pair<std::string, TValue>> Path;
    std::string Target;
  } cases[] = {
      {"/meetings/{uid}", {{"UID", "m1"}}, "/meetings/m1"},
      {"/users/{Id}/{id}", {{"id", 42}}, "/users/42/42"},
      {"/users/{email}", {{"email", "a b/c"}}, "/users/a%20b%2Fc"},
      {"/users/{email}", {{"email", "ann.o'neil+x@example.org"}}, "/users/ann.o'neil+x@example.org"},
      {"/items/{id}", {{"id", "x?y#z%"}}, "/items/x%3Fy%23z%25"},
      {"/meetings/{uid}", {}, "/meetings/%7Buid%7D"},
  };
  for (const auto& c : cases) {
    Req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    for (const auto& [k, v] : c.Path) Req->GetPath()->Add(k, v);
    Server->Route("GET", std::string(KBase) + c.Target, {THttpAnswer(200, "OK", {}, "{}")});
    Call("GET", c.Template);
    EXPECT_EQ(Server->Requests().back().Target, std::string(KBase) + c.Target) << c.Template;
  }
  // Query: values encoded, keys in insertion order, no "?" when empty.
  Req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  Req->GetQuery()->Add("login", "alice b+c/é");
  Req->GetQuery()->Add("count", 300);
  Call("GET", "/users");
  EXPECT_EQ(Server->Requests().back().Target,
            std::string(KBase) + "/users?login=alice%20b%2Bc%2F%C3%A9&count=300");
  Req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  Call("GET", "/users");
  EXPECT_EQ(Server->Requests().back().Target, std::string(KBase) + "/users");

  // Header lines: the service's, then the call's; a name twice goes twice.
  Svc->GetHeaders()->Add("X-Client-Id", "svc");
  Req->GetHeaders()->Add("x-client-id", "call");
  Req->GetHeaders()->Add("X-Count", 7);
  Req->GetHeaders()->Add("X-Empty", "");
  Call("GET", "/users");
  const THttpRecordedRequest sent = Server->Requests().back();
  EXPECT_EQ(HeaderValues(sent, "X-Client-Id"), (std::vector<std::string>{"svc", "call"}));
  EXPECT_EQ(sent.Header("X-Count"), "7");
  EXPECT_EQ(HeaderValues(sent, "X-Empty"), std::vector<std::string>{""});

  // What cannot be sent as it is fails before anything is sent.
  const size_t before = Server->Requests().size();
  for (const char* value : {".", "..", ""}) {
    Req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    Req->GetPath()->Add("uid", value);
    EXPECT_THROW(Call("GET", "/meetings/{uid}/files"), ERestEngineError) << value;
    EXPECT_THROW(Call("DELETE", "/workspaces/{uid}"), ERestEngineError) << value;
  }
  const std::pair<std::string, std::string> badHeaders[] = {
      {"X-Evil", "v\r\nInjected: yes"},
      {"X-Evil", "v\nx"},
      {"X-Evil", std::string("v\0x", 3)},
      {"X Evil", "v"},
      {"X-Evil:", "v"},
      {"", "v"},
  };
  for (const auto& [name, value] : badHeaders) {
    Req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    Req->GetHeaders()->Add(name, value);
    EXPECT_THROW(Call("GET", "/users"), ERestEngineError) << name;
  }
  // A token from a server answer is a header value like any other.
  Req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  StoreToken("abc\r\nX-Injected: 1");
  EXPECT_THROW(Call("GET", "/users"), ERestEngineError);
  EXPECT_EQ(Server->Requests().size(), before);
}

TEST_F(RESTEngine, RedirectsStayWithinFiveAndKeepTheCredentialsAtHome) {
  const std::string base = KBase;
  for (int i = 1; i <= 6; ++i)
    Server->Route("GET", base + "/r" + std::to_string(i),
                  {THttpAnswer(302, "Found", {{"Location", base + "/r" + std::to_string(i + 1)}})});
  Server->Route("GET", base + "/r7", {THttpAnswer(200, "OK", {}, R"({"email":"end"})")});
  StoreToken("jwt:abc");
  // Five redirects are followed (r2 .. r7)...
  Ptr<IQ3XJX2Response> r = Call<rest::TUserDto>("GET", "/r2");
  EXPECT_EQ(r->GetInfos()->GetStatusCode().AsInteger(), 200) << r->GetInfos()->GetStatusText().ToString();
  EXPECT_EQ(Query<rest::IUserDto>(r)->Getemail().ToString(), "end");
  for (const THttpRecordedRequest& q : Server->Requests())
    EXPECT_EQ(q.Header("Authorization"), "Bearer abc") << q.Target;
  // ... a sixth is not.
  r = Call<rest::TUserDto>("GET", "/r1");
  EXPECT_EQ(r->GetInfos()->GetStatusCode().AsInteger(), 302);
  EXPECT_TRUE(r->GetInfos()->GetSuccess().IsEmpty());
  EXPECT_EQ(Server->Requests().back().Target, base + "/r6");

  // Another origin (a second instance) sees the call's header lines but not
  // its credentials.
  THttpFixture other(Tls->Chain, Tls->Leaf.KeyFile);
  other.Route("GET", "/elsewhere", {THttpAnswer(200, "OK", {}, R"({"email":"other"})")});
  Server->Route("GET", base + "/away",
                {THttpAnswer(307, "Temporary Redirect", {{"Location", other.Url("/elsewhere")}})});
  Svc->GetHeaders()->Add("X-Client-Id", "client-1");
  Req->GetHeaders()->Add("X-Trace", "t1");
  r = Call<rest::TUserDto>("GET", "/away");
  EXPECT_EQ(Query<rest::IUserDto>(r)->Getemail().ToString(), "other");
  ASSERT_EQ(other.Requests().size(), 1u);
  const THttpRecordedRequest there = other.Requests()[0];
  EXPECT_FALSE(HasHeader(there, "Authorization"));
  EXPECT_EQ(there.Header("X-Trace"), "t1");
  EXPECT_EQ(there.Header("User-Agent"), "Vexlo REST Communication Client");
  EXPECT_EQ(Server->Requests().back().Header("X-Client-Id"), "client-1");

  // A body (a login's password) is not carried on to another origin by a
  // redirect that keeps the method: its answer comes back as the call's; a
  // POST sent on as a GET leaves it home.
  other.Route("POST", "/login", {THttpAnswer(200, "OK", {}, KTokenBody)});
  other.Route("GET", "/login", {THttpAnswer(200, "OK", {}, R"({"email":"got"})")});
  auto login = MakeAs<rest::ILoginWithPasswordAndCaptchaDto, rest::TLoginWithPasswordAndCaptchaDto>();
  login->Setpassword("scryptsha1:00ff");
  for (const int code : {307, 308, 302}) {
    const size_t seen = other.Requests().size();
    Server->Route("POST", base + "/login", {THttpAnswer(code, "Moved", {{"Location", other.Url("/login")}})});
    r = Call<rest::TUserDto>("POST", "/login", login);
    if (code == 302) {
      ASSERT_EQ(other.Requests().size(), seen + 1);
      EXPECT_EQ(other.Requests().back().Method, "GET");
      EXPECT_TRUE(other.Requests().back().Body.empty());
      EXPECT_EQ(Query<rest::IUserDto>(r)->Getemail().ToString(), "got");
    } else {
      EXPECT_EQ(other.Requests().size(), seen) << code;
      EXPECT_EQ(r->GetInfos()->GetSuccess(), TValue(false)) << code;
      EXPECT_EQ(r->GetInfos()->GetStatusCode().AsInteger(), code);
    }
  }

  // Never from https to http.
  THttpFixture plain;
  plain.Route("GET", "/plain", {THttpAnswer(200, "OK", {}, "{}")});
  Server->Route("GET", base + "/down", {THttpAnswer(302, "Found", {{"Location", plain.Url("/plain")}})});
  r = Call("GET", "/down");
  EXPECT_EQ(r->GetInfos()->GetStatusCode().AsInteger(), 302);
  EXPECT_TRUE(r->GetInfos()->GetSuccess().IsEmpty());
  EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(RESTEngine, OnlyHttpsAddressesAreReached) {
  THttpFixture plain;
  plain.Route("GET", "/share/api/v1/items", {THttpAnswer(200, "OK", {}, "{}")});
  for (const std::string& base :
       {plain.Url("/share/api"), std::string("ftp://127.0.0.1/share/api"), std::string("/share/api")}) {
    Svc->SetBaseURI(base);
    Ptr<IQ3XJX2Response> r = TRestEngine::Execute<TQ3XJX2Response>(
        "Get", "/v1/items", nullptr, Svc, Req, "application/json; charset=utf-8", nullptr,
        "application/json; charset=utf-8", nullptr);
    EXPECT_EQ(r->GetInfos()->GetStatusCode().AsInteger(), -1) << base;
    EXPECT_TRUE(r->GetInfos()->GetSuccess().IsEmpty()) << base;
  }
  EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(RESTEngine, CloudCallWithoutConnectInfosSendsItsOwnHeadersOnly) {
  Server->Route("POST", "/share/api/v1/sharings", {THttpAnswer(200, "OK", {}, KTokenBody)});
  Svc->SetBaseURI(Server->Url("/share/api"));
  Svc->GetHeaders()->Add("Authorization", "Bearer file-token");
  Svc->GetHeaders()->Add("X-Client-Id", "cid");
  // A token answer without connect infos stores nothing anywhere.
  Ptr<IQ3XJX2Response> r = TRestEngine::Execute<rest::TUserToken>("Post", "/v1/sharings", nullptr, Svc, Req,
                                                                  "application/json; charset=utf-8", nullptr,
                                                                  "application/json; charset=utf-8", nullptr);
  EXPECT_TRUE(r->GetInfos()->GetSuccess().AsBoolean());
  const THttpRecordedRequest sent = Server->Requests().back();
  EXPECT_EQ(HeaderValues(sent, "Authorization"), std::vector<std::string>{"Bearer file-token"});
  EXPECT_EQ(sent.Header("X-Client-Id"), "cid");
  EXPECT_EQ(sent.Header("Content-Type"), "application/json; charset=utf-8");
}

TEST_F(RESTEngine, DecodedAnswersPast32MiBFail) {
  THttpAnswer bomb(200, "OK", {}, "[" + std::string((size_t{32} << 20) + 16, ' ') + "]");
  bomb.Encoding = "gzip";
  Server->Route("GET", std::string(KBase) + "/bomb", {bomb});
  THttpAnswer fits(200, "OK", {}, "{\"email\":\"" + std::string(size_t{1} << 20, 'x') + "\"}");
  fits.Encoding = "gzip";
  Server->Route("GET", std::string(KBase) + "/fits", {fits});
  Ptr<IQ3XJX2Response> r = Call("GET", "/bomb");
  EXPECT_EQ(r->GetInfos()->GetStatusCode().AsInteger(), 200);
  EXPECT_TRUE(r->GetInfos()->GetSuccess().IsEmpty());
  EXPECT_NE(r->GetInfos()->GetStatusText().ToString().find("Decompressed body exceeds"), std::string::npos)
      << r->GetInfos()->GetStatusText().ToString();
  r = Call<rest::TUserDto>("GET", "/fits");
  EXPECT_TRUE(r->GetInfos()->GetSuccess().AsBoolean());
  EXPECT_EQ(Query<rest::IUserDto>(r)->Getemail().ToString().size(), size_t{1} << 20);
  // An uncompressed answer is held to the same size.
  Server->Route("GET", std::string(KBase) + "/big",
                {THttpAnswer(200, "OK", {}, "[" + std::string(size_t{33} << 20, ' ') + "]")});
  r = Call("GET", "/big");
  EXPECT_TRUE(r->GetInfos()->GetSuccess().IsEmpty());
  EXPECT_TRUE(r->GetInfos()->GetBody().IsEmpty());
  EXPECT_NE(r->GetInfos()->GetStatusText().ToString().find("body limit"), std::string::npos)
      << r->GetInfos()->GetStatusText().ToString();
}

TEST_F(RESTEngine, ATls12OnlyServerIsAFailureInTheInfos) {
  test::TTlsServer tls12(Tls->CA.Folder(), Tls->Leaf, Tls->CA.Intermediate().CertFile,
                         test::TTlsServer::TVersion::Tls12Only);
  Svc->SetBaseURI("https://localhost:" + std::to_string(tls12.Port()) + KBase);
  Ptr<IQ3XJX2Response> r;
  EXPECT_NO_THROW(r = Call<rest::TUserDto>("GET", "/users/me"));
  ASSERT_TRUE(Query<rest::IUserDto>(r));
  EXPECT_EQ(r->GetInfos()->GetStatusCode().AsInteger(), -1);
  EXPECT_TRUE(r->GetInfos()->GetSuccess().IsEmpty());
  EXPECT_FALSE(r->GetInfos()->GetStatusText().ToString().empty());
}

TEST_F(RESTEngine, ThroughTinyproxyFromTheRetriever) {
  test::TProxyPeer proxy(test::TProxyPeer::TKind::TinyproxyBasic, "bob", "s3cret-pw", "", {Server->Port()});
  ASSERT_TRUE(proxy.Ok());
  auto retriever = Make<test::TFixedProxyRetriever>();
  retriever->Port = proxy.Port();
  retriever->Login = "bob";
  retriever->Password = "s3cret-pw";
  Server->Route("GET", std::string(KBase) + "/users/me", {THttpAnswer(200, "OK", {}, R"({"email":"via"})")});
  Ptr<IQ3XJX2Response> r =
      Call<rest::TUserDto>("GET", "/users/me", nullptr, Ptr<IQ3XProxySettingsRetriever>(retriever));
  EXPECT_EQ(Query<rest::IUserDto>(r)->Getemail().ToString(), "via")
      << r->GetInfos()->GetStatusText().ToString();
  EXPECT_EQ(retriever->Asked.size(), 1u);
  bool logged = false;
  for (int i = 0; i < 100 && !logged; ++i) {
    logged =
        proxy.AccessLog().find("CONNECT localhost:" + std::to_string(Server->Port())) != std::string::npos;
    if (!logged) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(logged) << proxy.AccessLog();

  // A host that would add lines to the tunnel request sends nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const size_t loggedBefore = proxy.AccessLog().size();
  const std::string port = std::to_string(Server->Port());
  for (const std::string& host :
       {"localhost:" + port + "\r\nX-Injected: 1", std::string("local host"), std::string("localhost\x7f")}) {
    Svc->SetBaseURI("https://" + host + ":" + port + KBase);
    r = Call<rest::TUserDto>("GET", "/users/me", nullptr, Ptr<IQ3XProxySettingsRetriever>(retriever));
    EXPECT_EQ(r->GetInfos()->GetStatusCode().AsInteger(), -1) << host;
    EXPECT_TRUE(r->GetInfos()->GetSuccess().IsEmpty()) << host;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string log = proxy.AccessLog();
  EXPECT_EQ(log.find("Injected"), std::string::npos) << log;
  EXPECT_EQ(log.find("local host"), std::string::npos) << log;
  EXPECT_EQ(log.find("CONNECT", loggedBefore), std::string::npos) << log;
}

TEST_F(RESTEngine, TheClientReadsMinusOneWithoutAStatusLine) {
  THttpAnswer closed;
  closed.CloseBeforeHeaders = true;
  Server->Route("GET", "/closed", {closed});
  Server->Route("GET", "/ok", {THttpAnswer(200, "OK", {}, "{}")});
  TQ3XProxyManagerREST client;
  client.SetIOHandler(CreateHttpSecureLayer(true));
  std::string text;
  EXPECT_ANY_THROW(client.DoRequest("GET", Server->Url("/closed"), nullptr, &text));
  EXPECT_EQ(client.Response().ResponseCode, -1);
  client.DoRequest("GET", Server->Url("/ok"), nullptr, &text);
  EXPECT_EQ(client.Response().ResponseCode, 200);
}

TEST_F(RESTEngine, ConcurrentCallsWhileLoginsReplaceTheToken) {
  constexpr int kLogins = 24;
  std::vector<THttpAnswer> tokens;
  std::set<std::string> whole = {"Bearer"};
  for (int i = 0; i < kLogins; ++i) {
    const std::string session = "jwt:session-" + std::to_string(i) + "-" + std::string(64, 'a' + i % 26);
    tokens.emplace_back(200, "OK", std::vector<std::pair<std::string, std::string>>{},
                        R"({"sessionToken":")" + session + R"(","refreshToken":"r"})");
    whole.insert("Bearer " + session.substr(4));
  }
  Server->Route("POST", std::string(KBase) + "/v1/login/password", tokens);
  Server->Route("GET", std::string(KBase) + "/users/me", {THttpAnswer(200, "OK", {}, "{}")});
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 6; ++i) {
        auto req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
        Ptr<IQ3XJX2Response> r;
        if (t < 2 || (t < 4 && i % 2 == 0)) {
          req->SetManaged(false);
          r = TRestEngine::Execute<rest::TUserToken>("POST", "/v1/login/password", Infos, Svc, req,
                                                     "application/json", nullptr, "application/json",
                                                     nullptr);
        } else {
          r = TRestEngine::Execute<TQ3XJX2Response>("GET", "/users/me", Infos, Svc, req, "application/json",
                                                    nullptr, "application/json", nullptr);
        }
        if (!r->GetInfos()->GetSuccess().AsBoolean()) ++failures;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  int managed = 0;
  for (const THttpRecordedRequest& q : Server->Requests()) {
    if (q.Method != "GET") continue;
    ++managed;
    const std::vector<std::string> bearer = HeaderValues(q, "Authorization");
    ASSERT_EQ(bearer.size(), 1u);
    EXPECT_TRUE(whole.count(bearer[0])) << bearer[0];
  }
  EXPECT_EQ(managed, 4 * 6 + 2 * 3);
  ASSERT_TRUE(Infos->GetREST()->GetTokens());
  EXPECT_TRUE(whole.count("Bearer " + Infos->GetREST()->GetTokens()->GetsessionToken().ToString().substr(4)));
}

}  // namespace q3x::rest_engine_test
