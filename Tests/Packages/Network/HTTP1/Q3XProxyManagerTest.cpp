#include "Packages/Network/HTTP1/Q3XProxyManager.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Network/HTTP1/Q3XHandleHTTPRequestException.h"
#include "Packages/Utils/Q3XLang.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::proxy_manager_test {

using test::THttpAnswer;
using test::THttpFixture;

using TFixedRetriever = test::TFixedProxyRetriever;

// A prompt that answers with fixed credentials (or declines).
class TRequester final : public TInterfacedObject, public IQ3XLoginPasswordRequester {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLoginPasswordRequester)
  bool Accept = false;
  std::string Login, Password;
  int Calls = 0;
  bool Request(const std::string&, std::string& ALogin, TQ3XSecureString& APassword,
               const Ptr<IQ3XLoginPasswordValidator>& AValidator) override {
    ++Calls;
    if (!Accept || AValidator->Validate(Login, {}) != vrOk) return false;
    ALogin = Login;
    APassword = TQ3XSecureString(std::string_view(Password));
    return true;
  }
};

class THandler final : public TInterfacedObject, public IQ3XExceptionHandler {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XExceptionHandler)
  std::vector<bool> Answers;  // in turn; false once used up
  std::vector<std::string> Seen;
  bool Handle(const std::exception& E, const std::vector<std::string>& AArgs) override {
    Seen.push_back(std::string(E.what()) + " | " + (AArgs.empty() ? "" : AArgs[0]));
    if (Seen.size() > Answers.size()) return false;
    return Answers[Seen.size() - 1];
  }
};

struct TManager {
  TQ3XProxyManager Http;
  Ptr<TFixedRetriever> Retriever = Make<TFixedRetriever>();
  explicit TManager(uint16_t AProxyPort = 0, std::string ALogin = "", std::string APassword = "") {
    RegisterDigestAuthentication();
    Retriever->Port = AProxyPort;
    Retriever->Login = std::move(ALogin);
    Retriever->Password = std::move(APassword);
    Http.SetProxySettings(Ptr<IQ3XProxySettingsRetriever>(Retriever));
  }
};

// Hands the manager a prompt answering with these credentials, or one that
// declines when ALogin is empty.
auto GivePrompt(TManager& AManager, std::string ALogin = {}, std::string APassword = {}) {
  auto prompt = Make<TRequester>();
  prompt->Accept = !ALogin.empty();
  prompt->Login = std::move(ALogin);
  prompt->Password = std::move(APassword);
  AManager.Http.SetLoginPasswordRequester(Ptr<IQ3XLoginPasswordRequester>(prompt));
  return prompt;
}

class TFactory final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> Retriever = Ptr<IQ3XProxySettingsRetriever>(Make<TFixedRetriever>());
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override { return Retriever; }
};

TEST(ProxyManager, InjectedRetrieverAndRequester) {
  auto factory = Make<TFactory>();
  auto injecter = Make<TQ3XProxyManagerDepsInjecter>(Ptr<IQ3XProxySettingsRetrieverFactory>(factory));
  TQ3XProxyManager m;
  TQ3XHttpClient other;
  injecter->InjectDependencies(&m);
  injecter->InjectDependencies(&other);  // not a proxy manager: left alone
  EXPECT_EQ(m.ProxySettings().get(), factory->Retriever.get());
  ASSERT_TRUE(m.LoginPasswordRequester());
  std::string login = "bob";
  TQ3XSecureString password("pw");
  // This platform's requester asks nothing and declines.
  EXPECT_FALSE(m.LoginPasswordRequester()->Request("?", login, password,
                                                   Make<TQ3XProxyManagerLoginPasswordValidator>()));
  EXPECT_EQ(login, "bob");
  auto validator = Make<TQ3XProxyManagerLoginPasswordValidator>();
  EXPECT_EQ(validator->Validate(" \t", "x"), vrBadLogin);
  EXPECT_EQ(validator->Validate(" bob ", ""), vrOk);
}

TEST(ProxyManager, Defaults) {
  TQ3XProxyManager m;
  EXPECT_EQ(m.ConnectTimeout, 4000);
  EXPECT_EQ(m.ReadTimeout, 10000);
  EXPECT_TRUE(m.HandleRedirects);
  EXPECT_EQ(m.RedirectMaximum, 15);
  EXPECT_EQ(m.MaxAuthRetries, 4);
  EXPECT_EQ(m.Request().UserAgent, "Vexlo/3.0");
  EXPECT_EQ(m.HTTPOptions & (hoInProcessAuth | hoForceEncodeParams), hoInProcessAuth | hoForceEncodeParams);
  EXPECT_EQ(m.AuthType(), "");
  EXPECT_FALSE(m.AuthFailed());
  EXPECT_FALSE(m.IsIIS5Server());
}

const THttpAnswer kOk(200, "OK", {}, "through");

// AZeros zero bytes as one gzip member, compressed piece by piece.
std::string GzipOfZeros(size_t AZeros) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buf[65536];
  size_t left = AZeros;
  int flush = Z_NO_FLUSH;
  do {
    const size_t n = std::min(left, zeros.size());
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(n);
    left -= n;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return out;
}

// A compressed answer of 100 MiB (about 100 KB on the wire) fails within
// the default bound of every client; one within it arrives whole.
TEST(ProxyManager, CompressedAnswersInflateWithinTheDefaultBound) {
  THttpFixture server;
  const std::string bomb = GzipOfZeros(size_t{100} << 20);
  ASSERT_LT(bomb.size(), 200u * 1024);
  server.Route("GET", "/bomb", {{200, "OK", {{"Content-Encoding", "gzip"}}, bomb}});
  server.Route("GET", "/fits", {{200, "OK", {{"Content-Encoding", "gzip"}}, GzipOfZeros(1 << 20)}});
  TQ3XHttpClient plain;
  plain.DecodeContent = true;
  TQ3XProxyManager manager;
  for (TQ3XHttpClient* c : {static_cast<TQ3XHttpClient*>(&plain), static_cast<TQ3XHttpClient*>(&manager)}) {
    EXPECT_EQ(c->MaxDecodedSize, TQ3XHttpClient::KDefaultMaxDecodedSize);
    try {
      c->Get(server.Url("/bomb"));
      ADD_FAILURE() << "inflated without a bound";
    } catch (const EIdException& e) {
      EXPECT_STREQ(e.what(),
                   ("Decompressed body exceeds " + std::to_string(c->MaxDecodedSize) + " bytes").c_str());
    }
    EXPECT_EQ(c->Get(server.Url("/fits")).size(), size_t{1} << 20);
  }
}

TEST(ProxyManager, ProxySchemeFromTheChallengeTokens) {
  struct TCase {
    std::vector<std::string> Challenges;
    const char* AuthType;
    const char* HeaderStart;
  } cases[] = {
      {{"Basic realm=\"p\"", "Digest realm=\"p\", nonce=\"n1\", qop=\"auth\""},
       "DIGEST",
       "Digest username=\"bob\""},
      {{"Digest realm=\"basic proxy\", nonce=\"n1\""},
       "DIGEST",
       "Digest username=\"bob\", realm=\"basic proxy\""},
      {{"Basic realm=\"Digest land\""}, "BASIC", "Basic Ym9iOnMzY3JldA=="},
  };
  for (const TCase& c : cases) {
    THttpFixture proxy;
    THttpAnswer challenge(407, "Proxy Authentication Required");
    for (const std::string& ch : c.Challenges) challenge.Headers.emplace_back("Proxy-Authenticate", ch);
    proxy.Route("GET", "/page", {challenge, kOk});
    TManager m(proxy.Port(), "bob", "s3cret");
    EXPECT_EQ(m.Http.Get("http://example.test/page?a=1"), "through");
    EXPECT_EQ(m.Http.AuthType(), c.AuthType);
    EXPECT_EQ(m.Http.AuthTries(), 4);
    const auto reqs = proxy.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].Target, "http://example.test/page?a=1");
    EXPECT_EQ(reqs[0].Header("Host"), "example.test");
    EXPECT_EQ(reqs[1].Header("Proxy-Authorization").rfind(c.HeaderStart, 0), 0u)
        << reqs[1].Header("Proxy-Authorization");
    EXPECT_EQ(m.Retriever->Asked.front(), "http://example.test/page?a=1");
  }
}

TEST(ProxyManager, RefusedProxyCredentialsEndInA407) {
  THttpFixture proxy;
  proxy.Route("GET", "/page",
              {{407, "Proxy Authentication Required", {{"Proxy-Authenticate", "Basic realm=\"p\""}}}});
  TManager m(proxy.Port(), "bob", "wrong");
  try {
    m.Http.Get("http://example.test/page");
    ADD_FAILURE();
  } catch (const EIdHTTPProtocolException& e) {
    EXPECT_EQ(e.ErrorCode(), 407);
  }
  // Without a prompt the refused password is not sent again and again.
  EXPECT_EQ(proxy.Requests().size(), 2u);
  // The budget of scheme selections runs out on the fifth. Requests without
  // the Get wrapper keep counting: four challenges of a scheme this client
  // does not know, then a Basic one that is no longer answered.
  THttpFixture counted;
  const THttpAnswer unknown(407, "Proxy Authentication Required", {{"Proxy-Authenticate", "Negotiate"}});
  counted.Route("GET", "/page",
                {unknown,
                 unknown,
                 unknown,
                 unknown,
                 {407, "Proxy Authentication Required", {{"Proxy-Authenticate", "Basic realm=\"p\""}}},
                 kOk});
  TManager budget(counted.Port(), "bob", "pw");
  for (int i = 0; i < 5; ++i) {
    std::string content;
    try {
      budget.Http.DoRequest("GET", "http://example.test/page", nullptr, &content);
      ADD_FAILURE() << i;
    } catch (const EIdHTTPProtocolException& e) {
      EXPECT_EQ(e.ErrorCode(), 407) << i;
    }
    EXPECT_EQ(budget.Http.AuthFailed(), i == 4) << i;
  }
  EXPECT_EQ(counted.Requests().size(), 5u);
  EXPECT_EQ(budget.Http.ProxyParams().Authentication, nullptr);
  EXPECT_FALSE(budget.Http.Connected());
  EXPECT_EQ(counted.Connections(), 1);
  budget.Http.ResetAuthTries();
  EXPECT_EQ(budget.Http.AuthTries(), 5);
}

class TSaver final : public TInterfacedObject, public IQ3XProxyManagerSaveSettings {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxyManagerSaveSettings)
  std::vector<std::string> Saved;
  void SaveSettings(const std::string& ALogin, const TQ3XSecureString& APassword) override {
    Saved.push_back(ALogin + ":" + std::string(APassword));
  }
};

TEST(ProxyManager, ProxyCredentialPrompt) {
  const THttpAnswer challenge(407, "Proxy Authentication Required",
                              {{"Proxy-Authenticate", "Basic realm=\"p\""}});
  for (const bool accept : {true, false}) {
    THttpFixture proxy;
    proxy.Route("GET", "/page", {challenge, kOk});
    TManager m(proxy.Port());  // the settings hold no credentials
    auto prompt = Make<TRequester>();
    prompt->Accept = accept;
    prompt->Login = "alice";
    prompt->Password = "pw";
    auto saver = Make<TSaver>();
    auto handler = Make<THandler>();
    handler->Answers = {true};
    m.Http.SetLoginPasswordRequester(Ptr<IQ3XLoginPasswordRequester>(prompt));
    m.Http.SetOnSaveSettings(Ptr<IQ3XProxyManagerSaveSettings>(saver));
    m.Http.SetHTTPRequestExceptionHandler(Ptr<IQ3XExceptionHandler>(handler));
    if (accept) {
      EXPECT_EQ(m.Http.Get("http://example.test/page"), "through");
      EXPECT_EQ(saver->Saved, std::vector<std::string>{"alice:pw"});
      EXPECT_EQ(proxy.Requests().at(1).Header("Proxy-Authorization"), "Basic YWxpY2U6cHc=");
    } else {
      // Declined: the 407 is the answer, and the handler is not asked to
      // repeat what the user refused.
      EXPECT_THROW(m.Http.Get("http://example.test/page"), EIdHTTPProtocolException);
      EXPECT_TRUE(saver->Saved.empty());
      EXPECT_TRUE(handler->Seen.empty());
    }
    EXPECT_EQ(prompt->Calls, 1);
  }
}

TEST(ProxyManager, RetryAsksForNewProxyCredentials) {
  const THttpAnswer challenge(407, "Proxy Authentication Required",
                              {{"Proxy-Authenticate", "Basic realm=\"p\""}});
  THttpFixture proxy;
  proxy.Route("GET", "/page", {challenge, challenge, challenge, kOk});
  TManager m(proxy.Port(), "bob", "wrong");
  auto prompt = GivePrompt(m, "alice", "pw");
  auto handler = Make<THandler>();
  handler->Answers = {true};
  m.Http.SetHTTPRequestExceptionHandler(Ptr<IQ3XExceptionHandler>(handler));
  // The settings' password is refused; the repetition the handler asks for
  // goes to the prompt instead of sending the refused password again.
  EXPECT_EQ(m.Http.Get("http://example.test/page"), "through");
  EXPECT_EQ(handler->Seen.size(), 1u);
  EXPECT_EQ(prompt->Calls, 1);
  const auto reqs = proxy.Requests();
  ASSERT_EQ(reqs.size(), 4u);
  EXPECT_EQ(reqs[1].Header("Proxy-Authorization"), "Basic Ym9iOndyb25n");
  EXPECT_EQ(reqs[2].Header("Proxy-Authorization"), "");
  EXPECT_EQ(reqs[3].Header("Proxy-Authorization"), "Basic YWxpY2U6cHc=");
}

TEST(ProxyManager, SettingsOfEachRequest) {
  THttpFixture server;
  server.Route("GET", "/direct", {kOk});
  TManager m;  // inactive settings: direct
  m.Http.ProxyParams().ProxyServer = "10.0.0.1";
  m.Http.ProxyParams().ProxyPort = 3128;
  m.Http.ProxyParams().ProxyUsername = "kept";
  EXPECT_EQ(m.Http.Get(server.Url("/direct")), "through");
  EXPECT_EQ(m.Http.ConnectionKind(), ctNormal);
  EXPECT_EQ(m.Http.ProxyParams().ProxyServer, "");
  EXPECT_EQ(m.Http.ProxyParams().ProxyPort, 0);
  EXPECT_EQ(m.Http.ProxyParams().ProxyUsername, "kept");
  // A proxy without credentials keeps the user name already set.
  THttpFixture proxy;
  proxy.Route("GET", "/direct", {kOk});
  m.Retriever->Port = proxy.Port();
  EXPECT_EQ(m.Http.Get(server.Url("/direct")), "through");
  EXPECT_EQ(m.Http.ConnectionKind(), ctProxy);
  EXPECT_EQ(m.Http.ProxyParams().ProxyUsername, "kept");
  EXPECT_EQ(proxy.Requests().at(0).Header("User-Agent"), "Vexlo/3.0");
}

TEST(ProxyManager, RetryHook) {
  THttpFixture server;
  server.Route("GET", "/fail", {{500, "Internal Server Error", {}, "broken"}});
  server.Route("GET", "/then", {{500, "Internal Server Error"}, kOk});
  struct TCase {
    const char* Path;
    std::vector<bool> Answers;
    size_t Requests;
    bool Raises;
  } cases[] = {
      {"/fail", {true, false}, 2, true},  // one repetition, then the failure
      {"/fail", {false}, 1, true},        // declined at once: still a failure
      {"/then", {true}, 2, false},        // the repetition worked
  };
  size_t before = 0;
  for (const TCase& c : cases) {
    TManager m;
    m.Http.ProxyParams().ProxyUsername = "old";
    auto handler = Make<THandler>();
    handler->Answers = c.Answers;
    m.Http.SetHTTPRequestExceptionHandler(Ptr<IQ3XExceptionHandler>(handler));
    if (c.Raises)
      EXPECT_THROW(m.Http.Get(server.Url(c.Path)), EIdHTTPProtocolException) << c.Path;
    else
      EXPECT_EQ(m.Http.Get(server.Url(c.Path)), "through");
    EXPECT_EQ(server.Requests().size() - before, c.Requests) << c.Path;
    before = server.Requests().size();
    EXPECT_EQ(handler->Seen.front(), "HTTP/1.1 500 Internal Server Error | " + server.Url(c.Path));
    EXPECT_EQ(m.Http.ProxyParams().ProxyUsername, c.Answers[0] ? "" : "old");
  }
  // Without a handler the failure is passed on.
  TManager bare;
  EXPECT_THROW(bare.Http.Get(server.Url("/fail")), EIdHTTPProtocolException);
}

TEST(ProxyManager, ServerCredentialsStayWithTheirOriginAndRealm) {
  ClearRememberedServerCredentials();
  const THttpAnswer challenge(401, "Unauthorized", {{"WWW-Authenticate", "Basic realm=\"files\""}});
  THttpFixture a, b;
  a.Route("GET", "/x", {challenge, kOk, challenge, kOk});
  b.Route("GET", "/x", {challenge});
  TManager m;
  auto prompt = GivePrompt(m, "bob", "s3cret");
  EXPECT_EQ(m.Http.Get(a.Url("/x")), "through");
  EXPECT_EQ(prompt->Calls, 1);
  // A new client for the same server: the remembered pair, no prompt.
  TManager again;
  auto declining = GivePrompt(again);
  EXPECT_EQ(again.Http.Get(a.Url("/x")), "through");
  EXPECT_EQ(a.Requests().at(3).Header("Authorization"), "Basic Ym9iOnMzY3JldA==");
  // Another server never gets them.
  EXPECT_THROW(again.Http.Get(b.Url("/x")), EIdHTTPProtocolException);
  EXPECT_EQ(declining->Calls, 1);
  for (const auto& r : b.Requests()) EXPECT_EQ(r.Header("Authorization"), "");
  // The realm is the one of the scheme that answered: Digest's here, not
  // Basic's (Digest asks for credentials on its second round).
  const std::string digest = "Digest realm=\"digest side\", nonce=\"n\"";
  const THttpAnswer both(401, "Unauthorized",
                         {{"WWW-Authenticate", "Basic realm=\"basic side\""}, {"WWW-Authenticate", digest}});
  const THttpAnswer digestOnly(401, "Unauthorized", {{"WWW-Authenticate", digest}});
  THttpFixture c;
  c.Route("GET", "/both", {both, both, kOk});
  c.Route("GET", "/digest", {digestOnly, digestOnly, kOk});
  c.Route("GET", "/basic", {{401, "Unauthorized", {{"WWW-Authenticate", "Basic realm=\"basic side\""}}}});
  EXPECT_EQ(m.Http.Get(c.Url("/both")), "through");
  EXPECT_EQ(prompt->Calls, 2);
  EXPECT_EQ(again.Http.Get(c.Url("/digest")), "through");
  EXPECT_THROW(again.Http.Get(c.Url("/basic")), EIdHTTPProtocolException);
  EXPECT_EQ(declining->Calls, 2);
  ClearRememberedServerCredentials();
}

TEST(ProxyManager, TunnelSteps) {
  THttpFixture server;
  THttpAnswer continued(200, "OK", {}, "tunnel data");
  continued.Continue100 = true;
  server.Route("PUT", "/t", {continued});
  server.Route("GET", "/t", {{302, "Found", {{"Location", "/t2"}}, "moved"}});
  THttpAnswer silent(200, "OK", {}, "late");
  silent.DelayMs = 600;
  server.Route("GET", "/silent", {silent});
  TManager m;
  std::string content = "kept|";
  const std::string body = "payload";
  m.Http.SendRequestOnly("PUT", server.Url("/t"), &body);
  ASSERT_TRUE(m.Http.ReadResponse(2000));
  EXPECT_EQ(m.Http.Response().ResponseCode, 200);
  EXPECT_EQ(m.Http.ProcessResponse(&content), wnJustExit);
  EXPECT_EQ(content, "kept|tunnel data");
  m.Http.SendRequestOnly("GET", server.Url("/t"));
  ASSERT_TRUE(m.Http.ReadResponse(2000));
  EXPECT_EQ(m.Http.ProcessResponse(&content), wnGoToURL);
  EXPECT_EQ(content, "kept|tunnel data");
  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].Version, "HTTP/1.1");
  EXPECT_EQ(reqs[0].Header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(reqs[0].Header("Connection"), "close");
  EXPECT_EQ(reqs[0].Header("Cache-Control"), "no-cache, no-store, must-revalidate");
  EXPECT_EQ(reqs[0].Body, "payload");
  EXPECT_EQ(reqs[1].Version, "HTTP/1.0");
  EXPECT_EQ(reqs[1].Header("Content-Type"), "");
  EXPECT_EQ(reqs[1].Header("User-Agent"), "");
  // A silent peer: false after the time-out, nothing raised.
  m.Http.SendRequestOnly("GET", server.Url("/silent"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(m.Http.ReadResponse(150));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(550));
}

TEST(ProxyManager, TunnelRoundsAndLengths) {
  // A proxy's challenge in the steps: a round of its own, no redirect.
  THttpFixture proxy;
  proxy.Route("GET", "/t",
              {{407, "Proxy Authentication Required", {{"Proxy-Authenticate", "Basic realm=\"p\""}}}, kOk});
  TManager m(proxy.Port(), "bob", "pw");
  for (const TIdHTTPWhatsNext expected : {wnAuthRequest, wnJustExit}) {
    m.Http.SendRequestOnly("GET", "http://example.test/t");
    ASSERT_TRUE(m.Http.ReadResponse(2000));
    EXPECT_EQ(m.Http.ProcessResponse(nullptr), expected);
    EXPECT_EQ(m.Http.RedirectCount, 0);
  }
  EXPECT_EQ(proxy.Requests().at(1).Header("Proxy-Authorization"), "Basic Ym9iOnB3");
  // The length the tunnel set for its own request does not frame the next.
  THttpFixture server;
  server.Route("POST", "/t", {kOk});
  TManager direct;
  const std::string part = "abc";
  direct.Http.Request().ContentLength = 3;
  direct.Http.SendRequestOnly("POST", server.Url("/t"), &part);
  ASSERT_TRUE(direct.Http.ReadResponse(2000));
  EXPECT_EQ(direct.Http.ProcessResponse(nullptr), wnJustExit);
  EXPECT_EQ(direct.Http.Post(server.Url("/t"), "a longer body"), "through");
  const auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].Body, "abc");
  EXPECT_EQ(reqs[1].Body, "a longer body");
}

TEST(ProxyManager, AdaptiveReadTimeout) {
  test::TSimulatedTime time;
  TQ3XProxyTimeoutManager t;
  EXPECT_EQ(t.GetResponseTimeOut(), 35000u);
  for (const auto& [elapsed, expected] : {std::pair{400, 1750u}, {2000, 4000u}, {875, 1750u}}) {
    t.SendingRequest();
    time->Advance(elapsed);
    t.GotResponse();
    EXPECT_EQ(t.GetResponseTimeOut(), expected) << elapsed;
  }
  t.GotResponse();  // no measurement running
  EXPECT_EQ(t.GetResponseTimeOut(), 1750u);
  // Passed on to the next client, with the proxy scheme.
  TQ3XProxyManager a, b;
  a.TimeOutManager()->SetResponseTimeOut(4000);
  a.SetAuthType("digest");
  // Handed to itself: the kept scheme object is not made again.
  const TIdAuthentication* const kept = a.ProxyParams().Authentication.get();
  a.AssignProxyInfosDetected(&a);
  EXPECT_EQ(a.ProxyParams().Authentication.get(), kept);
  a.AssignProxyInfosDetected(&b);
  EXPECT_EQ(b.TimeOutManager()->GetResponseTimeOut(), 4000u);
  EXPECT_EQ(b.AuthType(), "DIGEST");
  EXPECT_NE(dynamic_cast<TQ3XIdDigestAuthentication*>(b.ProxyParams().Authentication.get()), nullptr);
  EXPECT_TRUE(b.SendZeroContentLength());
}

TEST(ProxyManager, LoggedUrlsHoldNoSecrets) {
  struct TCase {
    const char* Url;
    const char* Logged;
  } cases[] = {
      {"https://bob:pw@host.test/a?x=1&password=p&access_token=t",
       "https://host.test/a?x=***&password=***&access_token=***"},
      {"https://host.test/meetings?sumi=S7&pinCode=4711&flag&empty=",
       "https://host.test/meetings?sumi=***&pinCode=***&flag&empty=***"},
      {"http://host.test:81/", "http://host.test:81/"},
      {"not a url", "(invalid URL)"},
  };
  for (const TCase& c : cases) EXPECT_EQ(LoggableURL(c.Url), c.Logged);
  test::TLogCapture log;
  TManager m;
  EXPECT_THROW(m.Http.Get("http://bob:pw@127.0.0.1:1/?pwd=x"), EIdSocketError);
  bool found = false;
  for (const std::string& line : log->Texts()) {
    EXPECT_EQ(line.find("pw@"), std::string::npos) << line;
    if (line.rfind("[HTTP] GET http://127.0.0.1:1/?pwd=***\nError: Socket Error # ", 0) == 0) found = true;
  }
  EXPECT_TRUE(found);
  // A URL that does not parse is not shown at all.
  for (const char* url : {"ftp://host.test/?token=abc", "http://bob:abc@/x?token=abc"}) {
    try {
      m.Http.Get(url);
      ADD_FAILURE() << url;
    } catch (const EIdException& e) {
      EXPECT_EQ(std::string(e.what()).find("abc"), std::string::npos) << e.what();
    }
  }
  for (const std::string& line : log->Texts()) EXPECT_EQ(line.find("abc"), std::string::npos) << line;
}

// The user messages of failed requests.
class TDisplayer final : public TInterfacedObject, public IQ3XDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDisplayer)
  bool Answer = false;
  std::vector<std::string> Shown;
  bool Display(const std::string& AMessage, const std::vector<std::string>& AArgs) override {
    Shown.push_back(AMessage + (AArgs.empty() ? "" : " [" + AArgs[0] + "]"));
    return Answer;
  }
};

TEST(ProxyManager, RequestErrorMessages) {
  struct TCase {
    int Code;  // 0: a socket failure
    const char* Key;
    bool Yes;
    bool Repeat;
  } cases[] = {{403, "RS_ERR_ACCESS_DENIED", true, false}, {404, "RS_ERR_NOT_FOUND", true, false},
               {502, "RS_ERR_NOT_FOUND", true, false},     {503, "RS_ERR_NOT_FOUND", true, false},
               {407, "RS_ERR_RETRY_AUTH", true, true},     {407, "RS_ERR_RETRY_AUTH", false, false},
               {418, "RS_ERR_UNKNOWN", true, false},       {0, "RS_ERROR_SOCKET", true, false}};
  for (const TCase& c : cases) {
    auto displayer = Make<TDisplayer>();
    displayer->Answer = c.Yes;
    int declined = 0;
    TQ3XHandleHTTPRequestException handler(Ptr<IQ3XDisplayer>(displayer),
                                           [&](const std::exception&) { ++declined; });
    const bool repeat =
        c.Code ? handler.Handle(EIdHTTPProtocolException(c.Code, "HTTP/1.1 x", "body"), {"http://h/"})
               : handler.Handle(EIdSocketError(111, "Connection refused"), {"http://h/"});
    EXPECT_EQ(repeat, c.Repeat) << c.Code;
    EXPECT_EQ(declined, c.Repeat ? 0 : 1) << c.Code;
    ASSERT_EQ(displayer->Shown.size(), 1u);
    EXPECT_EQ(displayer->Shown[0].rfind(GetRSText(c.Key), 0), 0u) << c.Code << " " << displayer->Shown[0];
  }
}

}  // namespace q3x::proxy_manager_test
