#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Network/HTTP1/Q3XDigestAuthenticationStringFactory.h"
#include "Packages/Network/HTTP1/Q3XHttpAuthChallenge.h"
#include "Packages/Network/HTTP1/Q3XHttpClient.h"

namespace q3x::http_client_test {

using test::THttpAnswer;
using test::THttpFixture;

class TClient : public TQ3XHttpClient {
 public:
  TClient() {
    ReadTimeout = 5000;
    ConnectTimeout = 2000;
    HandleRedirects = true;
    DecodeContent = true;
    HTTPOptions |= hoInProcessAuth;
    RegisterDigestAuthentication();
  }
  std::vector<std::string> Redirects;

 protected:
  void DoOnRedirect(const std::string& ADestination, const TQ3XHttpResponse&) override {
    Redirects.push_back(ADestination);
  }
};

THttpAnswer Redirect(const std::string& ATo) { return {302, "Found", {{"Location", ATo}}, "moved"}; }

TEST(HttpClient, RedirectLimit) {
  for (const int hops : {15, 16}) {
    THttpFixture server;
    for (int i = 0; i < hops; ++i)
      server.Route("GET", "/r" + std::to_string(i), {Redirect("/r" + std::to_string(i + 1))});
    server.Route("GET", "/r" + std::to_string(hops), {{200, "OK", {}, "arrived"}});
    TClient c;
    if (hops <= c.RedirectMaximum) {
      EXPECT_EQ(c.Get(server.Url("/r0")), "arrived");
      EXPECT_EQ(c.Redirects.size(), 15u);
      EXPECT_EQ(c.Redirects.back(), server.Url("/r15"));
    } else {
      try {
        c.Get(server.Url("/r0"));
        ADD_FAILURE() << "16 redirects followed";
      } catch (const EIdHTTPProtocolException& e) {
        EXPECT_EQ(e.ErrorCode(), 302);
      }
    }
  }
}

TEST(HttpClient, OnlyRedirectStatusesAreFollowed) {
  struct TCase {
    const char* Method;
    int Code;
    const char* Reason;
  } cases[] = {{"POST", 201, "Created"}, {"GET", 200, "OK"}, {"GET", 304, "Not Modified"}};
  for (const TCase& k : cases) {
    THttpFixture server;
    server.Route(k.Method, "/new", {{k.Code, k.Reason, {{"Location", "/new/1"}}, "made"}});
    TClient c;
    const std::string got =
        std::string(k.Method) == "POST" ? c.Post(server.Url("/new"), "item") : c.Get(server.Url("/new"));
    EXPECT_EQ(got, k.Code == 304 ? "" : "made") << k.Code;
    EXPECT_TRUE(c.Redirects.empty()) << k.Code;
    EXPECT_EQ(server.Requests().size(), 1u) << k.Code;
  }
}

TEST(HttpClient, BodiesOverOneKeptConnection) {
  THttpFixture server;
  const std::string text(5000, 'x');
  struct TCase {
    const char* Path;
    const char* Encoding;
    bool Chunked;
    bool Continue;
  } cases[] = {{"/plain", "", false, false},
               {"/gzip", "gzip", false, false},
               {"/deflate", "deflate", true, false},
               {"/chunked", "", true, false},
               {"/continue", "gzip", false, true}};
  for (const TCase& k : cases) {
    THttpAnswer a{200, "OK", {}, text + k.Path};
    a.Encoding = k.Encoding;
    a.Chunked = k.Chunked;
    a.Continue100 = k.Continue;
    server.Route("GET", k.Path, {a});
  }
  TClient c;
  for (const TCase& k : cases) {
    EXPECT_EQ(c.Get(server.Url(k.Path)), text + k.Path) << k.Path;
    EXPECT_EQ(c.Response().ResponseCode, 200) << k.Path;
  }
  EXPECT_EQ(server.Connections(), 1);
  const auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 5u);
  EXPECT_EQ(reqs[0].Header("Accept-Encoding"), "gzip, deflate");
  EXPECT_EQ(reqs[0].Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
}

TEST(HttpClient, ClosedConnectionsAreOpenedAgain) {
  THttpFixture server;
  THttpAnswer closing(200, "OK", {}, "announced");
  closing.Close = true;
  THttpAnswer dropping(200, "OK", {}, "dropped");
  dropping.SilentClose = true;
  server.Route("GET", "/a", {closing, dropping, {200, "OK", {}, "again"}});
  TClient c;
  EXPECT_EQ(c.Get(server.Url("/a")), "announced");
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(c.Get(server.Url("/a")), "dropped");
  // The kept connection was closed by the server after its answer: the next
  // request finds out and goes out again on a new one.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(c.Get(server.Url("/a")), "again");
  EXPECT_EQ(server.Connections(), 3);
}

// The program's end cuts a request waiting for a held answer, whatever its
// read time-out; a request begun afterwards is not touched.
TEST(HttpClient, ARequestWaitingOnTheNetworkIsCutAndTheNextOneRuns) {
  THttpFixture server;
  THttpAnswer held{200, "OK", {}, "late"};
  held.DelayMs = 3000;
  server.Route("GET", "/held", {held});
  server.Route("GET", "/a", {{200, "OK", {}, "next"}});
  TClient c;
  c.ReadTimeout = 0;
  std::atomic<bool> done{false};
  std::string outcome;
  std::thread worker([&] {
    try {
      outcome = c.Get(server.Url("/held"));
    } catch (const EIdSocketError&) {
      outcome = "socket error";
    }
    done = true;
  });
  // Until the request is in its wait for the answer: a cut finds only the
  // requests waiting at that moment.
  while (!done) {
    CutWaitingHttpRequests();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  worker.join();
  EXPECT_EQ(outcome, "socket error");
  EXPECT_EQ(c.Get(server.Url("/a")), "next");
}

TEST(HttpClient, ErrorsAndTimeouts) {
  THttpFixture server;
  server.Route("GET", "/missing", {{404, "Not Found", {}, "no such page"}});
  THttpAnswer slow{200, "OK", {}, "late"};
  slow.DelayMs = 800;
  server.Route("GET", "/slow", {slow});
  TClient c;
  try {
    c.Get(server.Url("/missing"));
    ADD_FAILURE();
  } catch (const EIdHTTPProtocolException& e) {
    EXPECT_EQ(e.ErrorCode(), 404);
    EXPECT_EQ(e.ErrorMessage(), "no such page");
    EXPECT_STREQ(e.what(), "HTTP/1.1 404 Not Found");
  }
  c.ReadTimeout = 200;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(c.Get(server.Url("/slow")), EIdReadTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(700));
  // The read time-out limits a pause, not the whole body: one that keeps
  // coming for several times the time-out arrives whole.
  THttpAnswer trickled{200, "OK", {}, std::string(4000, 't')};
  trickled.TrickleMs = 100;
  server.Route("GET", "/trickle", {trickled});
  EXPECT_EQ(c.Get(server.Url("/trickle")), trickled.Body);
  // A closed port.
  const std::string closed = [] {
    THttpFixture gone;
    return gone.Url("/");
  }();
  try {
    c.Get(closed);
    ADD_FAILURE();
  } catch (const EIdSocketError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Socket Error # ", 0), 0u) << e.what();
  }
}

TEST(HttpClient, CookiesAndMethodAfterRedirect) {
  THttpFixture server;
  server.Route("POST", "/login",
               {{303,
                 "See Other",
                 {{"Location", "/app/home"},
                  {"Set-Cookie", "sid=abc; Path=/app; HttpOnly"},
                  {"Set-Cookie", "other=1; Path=/elsewhere"},
                  {"Set-Cookie", "evil=1; Domain=example.com"}}}});
  server.Route("GET", "/app/home", {{200, "OK", {{"Set-Cookie", "theme=dark"}}, "home"}});
  server.Route("GET", "/app/next", {{200, "OK", {{"Set-Cookie", "sid=; Max-Age=0; Path=/app"}}, "next"}});
  server.Route("GET", "/app/last", {{200, "OK", {}, "last"}});
  TClient c;
  EXPECT_EQ(c.Post(server.Url("/login"), "user=bob"), "home");
  c.Get(server.Url("/app/next"));
  c.Get(server.Url("/app/last"));
  const auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 4u);
  EXPECT_EQ(reqs[0].Body, "user=bob");
  EXPECT_EQ(reqs[1].Method, "GET");
  EXPECT_EQ(reqs[1].Header("Cookie"), "sid=abc");
  EXPECT_EQ(reqs[2].Header("Cookie"), "sid=abc; theme=dark");
  EXPECT_EQ(reqs[3].Header("Cookie"), "theme=dark");
}

// The caller's credentials in each of their forms: the first origin asks
// for them and then sends the request on to a second origin, which asks
// too and never gets them; the caller's request still holds them after.
TEST(HttpClient, CredentialsStayAtTheirOrigin) {
  struct TCase {
    const char* Name;
    bool Basic;
    bool CustomLine;
  } cases[] = {
      {"user and password", false, false}, {"preemptive Basic", true, false}, {"custom lines", false, true}};
  for (const TCase& k : cases) {
    THttpFixture second;
    const THttpAnswer challenge{401, "Unauthorized", {{"WWW-Authenticate", "Basic realm=\"r\""}}};
    second.Route("GET", "/there", {challenge});
    THttpFixture first;
    std::vector<THttpAnswer> home{challenge, Redirect(second.Url("/there"))};
    if (k.CustomLine) home.erase(home.begin());
    first.Route("GET", "/start", home);
    TClient c;
    if (k.CustomLine) {
      c.Request().CustomHeaders.Add("Authorization", "Bearer secret-token");
      c.Request().CustomHeaders.Add("Cookie", "sid=secret");
      c.Request().CustomHeaders.Add("X-Trace", "t1");
    } else {
      c.Request().Username = "bob";
      c.Request().Password = "s3cret";
      c.Request().BasicAuthentication = k.Basic;
    }
    try {
      c.Get(first.Url("/start"));
      ADD_FAILURE() << k.Name << ": the second origin's 401 was answered";
    } catch (const EIdHTTPProtocolException& e) {
      EXPECT_EQ(e.ErrorCode(), 401) << k.Name;
    }
    const auto there = second.Requests();
    ASSERT_EQ(there.size(), 1u) << k.Name;
    EXPECT_EQ(there[0].Header("Authorization"), "") << k.Name;
    EXPECT_EQ(there[0].Header("Cookie"), "") << k.Name;
    if (k.CustomLine) {
      EXPECT_EQ(there[0].Header("X-Trace"), "t1");
      EXPECT_EQ(first.Requests()[0].Header("Authorization"), "Bearer secret-token");
      EXPECT_EQ(c.Request().CustomHeaders.Value("Authorization"), "Bearer secret-token");
    } else {
      EXPECT_NE(first.Requests().back().Header("Authorization"), "") << k.Name;
      EXPECT_EQ(c.Request().Username, "bob") << k.Name;
      EXPECT_EQ(c.Request().BasicAuthentication, k.Basic) << k.Name;
    }
  }
}

// Every way a caller's text reaches the request head, each with a line
// break or another control character: refused before anything is sent, so
// the peer never sees an injected line. A tab in a value goes out.
TEST(HttpClient, HeaderInjectionIsRefusedBeforeSending) {
  const std::string evil = "x\r\nX-Injected: 1";
  struct TCase {
    const char* Name;
    std::function<void(TClient&, std::string&)> Set;  // may change the path
  } cases[] = {
      {"custom value", [&](TClient& c, std::string&) { c.Request().CustomHeaders.Add("X-A", evil); }},
      {"custom value with NUL",
       [&](TClient& c, std::string&) { c.Request().CustomHeaders.Add("X-A", std::string("a\0b", 3)); }},
      {"custom name",
       [&](TClient& c, std::string&) { c.Request().CustomHeaders.Add("X-A: b\r\nX-Injected", "1"); }},
      {"custom name with a blank",
       [&](TClient& c, std::string&) { c.Request().CustomHeaders.Add("X A", "1"); }},
      {"user agent", [&](TClient& c, std::string&) { c.Request().UserAgent = evil; }},
      {"accept", [&](TClient& c, std::string&) { c.Request().Accept = evil; }},
      {"content type", [&](TClient& c, std::string&) { c.Request().ContentType = evil; }},
      {"pragma", [&](TClient& c, std::string&) { c.Request().Pragma = "no-cache\n" + evil; }},
      {"cache control", [&](TClient& c, std::string&) { c.Request().CacheControl = "\x01"; }},
      {"connection", [&](TClient& c, std::string&) { c.Request().Connection = evil; }},
      {"target, not encoded",
       [&](TClient& c, std::string& APath) {
         c.HTTPOptions &= ~hoForceEncodeParams;
         APath = "/a HTTP/1.1\r\nX-Injected: 1\r\nX-B: /a";
       }},
      {"target with a tab, not encoded",
       [&](TClient& c, std::string& APath) {
         c.HTTPOptions &= ~hoForceEncodeParams;
         APath = "/a\tb";
       }},
      {"Digest user name",
       [&](TClient& c, std::string& APath) {
         c.Request().Username = "bob\r\nX-Injected: 1";
         c.Request().Password = "pw";
         APath = "/digest";
       }},
  };
  THttpFixture server;
  server.Route("GET", "/a", {{200, "OK", {}, "plain"}});
  server.Route(
      "GET", "/digest",
      {{401, "Unauthorized", {{"WWW-Authenticate", "Digest realm=\"r\", nonce=\"n\", qop=\"auth\""}}}});
  for (const TCase& k : cases) {
    TClient c;
    std::string path = "/a";
    k.Set(c, path);
    const size_t before = server.Requests().size();
    EXPECT_THROW(c.Get(server.Url(path)), EIdException) << k.Name;
    const auto seen = server.Requests();
    // The Digest answer quotes the user name without its control
    // characters: its rounds go out, refused by the server.
    if (std::string(k.Name) != "Digest user name") EXPECT_EQ(seen.size(), before) << k.Name;
    for (const auto& r : seen) EXPECT_EQ(r.Header("X-Injected"), "") << k.Name;
  }
  // Custom "POST" and token names go out; a tab stands in a value.
  server.Route("POST", "/a", {{200, "OK", {}, "posted"}});
  TClient c;
  c.Request().CustomHeaders.Add("X-Tab", "a\tb");
  EXPECT_EQ(c.Post(server.Url("/a"), "x"), "posted");
  EXPECT_EQ(server.Requests().back().Header("X-Tab"), "a\tb");
  c.Request().Method = "BAD METHOD";
  EXPECT_THROW(c.DoRequest("GET /a HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET", server.Url("/a"), nullptr, nullptr),
               EIdException);
  EXPECT_EQ(server.Requests().back().Header("X-Injected"), "");
}

std::vector<std::string> SortedCookies(const std::string& ALine) {
  std::vector<std::string> r;
  for (size_t pos = 0; pos < ALine.size();) {
    size_t end = ALine.find("; ", pos);
    if (end == std::string::npos) end = ALine.size();
    r.push_back(ALine.substr(pos, end - pos));
    pos = end + 2;
  }
  std::sort(r.begin(), r.end());
  return r;
}

// Lifetimes and domains of cookies: Max-Age before Expires, a date in the
// past deleting, a lifetime that runs out, and an address that matches
// only itself.
TEST(HttpClient, CookieLifetimesAndAddressDomains) {
  THttpFixture server;
  server.Route("GET", "/set",
               {{200,
                 "OK",
                 {{"Set-Cookie", "sid=abc; Path=/"},
                  {"Set-Cookie", "keep=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=3600"},
                  {"Set-Cookie", "gone=1; Path=/; expires=Wed, 21-Oct-15 07:28:00 GMT"},
                  {"Set-Cookie", "future=1; Expires=Fri, 01 Jan 2100 00:00:00 GMT"},
                  {"Set-Cookie", "short=1; Max-Age=1"},
                  {"Set-Cookie", "odd=1; Max-Age=soon; Expires=not a date"},
                  {"Set-Cookie", "suffix=1; Domain=0.0.1"},
                  {"Set-Cookie", "same=1; Domain=127.0.0.1"}}}});
  server.Route("GET", "/logout",
               {{200, "OK", {{"Set-Cookie", "sid=deleted; Path=/; Expires=Thu, 01-Jan-1970 00:00:01 GMT"}}}});
  server.Route("GET", "/check", {{200, "OK", {}, "ok"}});
  TClient c;
  c.Get(server.Url("/set"));
  const auto setAt = std::chrono::system_clock::now();
  c.Get(server.Url("/check"));
  EXPECT_EQ(SortedCookies(server.Requests().back().Header("Cookie")),
            (std::vector<std::string>{"future=1", "keep=1", "odd=1", "same=1", "short=1", "sid=abc"}));
  c.Get(server.Url("/logout"));
  // "short" lives one second from its answer: past it (with the second it
  // was set in), it is no longer sent.
  std::this_thread::sleep_until(setAt + std::chrono::milliseconds(2100));
  c.Get(server.Url("/check"));
  EXPECT_EQ(SortedCookies(server.Requests().back().Header("Cookie")),
            (std::vector<std::string>{"future=1", "keep=1", "odd=1", "same=1"}));
  const auto kept = c.CookieTexts();
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "suffix=1"), 0);
}

TEST(HttpClient, ServerAuthenticationPrefersDigest) {
  THttpFixture server;
  const THttpAnswer challenge{401,
                              "Unauthorized",
                              {{"WWW-Authenticate", "Basic realm=\"files\""},
                               {"WWW-Authenticate", "Digest realm=\"files\", nonce=\"abc\", qop=\"auth\""}}};
  server.Route("GET", "/secret", {challenge, {200, "OK", {}, "granted"}});
  server.Route("GET", "/never", {challenge});
  TClient c;
  c.Request().Username = "bob";
  c.Request().Password = "s3cret";
  EXPECT_EQ(c.Get(server.Url("/secret?x=1")), "granted");
  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].Header("Authorization"), "");
  EXPECT_EQ(reqs[1]
                .Header("Authorization")
                .rfind("Digest username=\"bob\", realm=\"files\", nonce=\"abc\", "
                       "uri=\"/secret?x=1\", response=\"",
                       0),
            0u)
      << reqs[1].Header("Authorization");
  // Refused every time: the scheme gives up and the 401 is raised.
  c.Request().ClearAuthentication();
  try {
    c.Get(server.Url("/never"));
    ADD_FAILURE();
  } catch (const EIdHTTPProtocolException& e) {
    EXPECT_EQ(e.ErrorCode(), 401);
  }
  EXPECT_EQ(server.Requests().size(), 2u + 4u);
}

// The Digest answer of a recorded request recomputed from its own
// parameters with the given body: whether the response matches, and the qop.
std::pair<bool, std::string> CheckDigest(const test::THttpRecordedRequest& R, const std::string& APassword,
                                         const std::string& ABody) {
  const auto parsed = ParseHttpChallenges({R.Header("Authorization")});
  if (parsed.size() != 1 || parsed[0].Scheme != "Digest") return {false, ""};
  const TQ3XHttpChallenge& d = parsed[0];
  const std::string expected = ComputeDigestResponse(
      d.Param("algorithm"), d.Param("username"), d.Param("realm"), APassword, d.Param("nonce"),
      d.Param("cnonce"), R.Method, d.Param("uri"), d.Param("qop"), ABody, d.Param("nc"));
  return {expected == d.Param("response") && d.Param("uri") == R.Target, d.Param("qop")};
}

TEST(HttpClient, DigestHashesTheBodyAndTargetSent) {
  THttpFixture server;
  auto challenge = [](const char* AQop) {
    return THttpAnswer{
        401,
        "Unauthorized",
        {{"WWW-Authenticate", std::string("Digest realm=\"r\", nonce=\"n\", qop=\"") + AQop + "\""}}};
  };
  // In turn on one client, so that its kept scheme object serves them all.
  struct TCase {
    const char* Method;
    const char* Path;  // as sent
    const char* Body;
    const char* Offered;
    const char* Chosen;
  } cases[] = {
      {"POST", "/form", "abc", "auth-int", "auth-int"},
      {"GET", "/a%20b%7Cc", "", "auth-int", "auth-int"},  // not the POST's body
      {"POST", "/both", "abc", "auth,auth-int", "auth-int"},
      {"GET", "/both", "", "auth,auth-int", "auth-int"},
  };
  for (const TCase& k : cases) server.Route(k.Method, k.Path, {challenge(k.Offered), {200, "OK", {}, "in"}});
  TClient c;
  c.Request().Username = "bob";
  c.Request().Password = "s3cret";
  for (const TCase& k : cases) {
    const std::string url = server.Url(std::string(k.Path) == "/a%20b%7Cc" ? "/a b|c" : k.Path);
    EXPECT_EQ(std::string(k.Method) == "POST" ? c.Post(url, k.Body) : c.Get(url), "in") << k.Path;
    const auto reqs = server.Requests();
    ASSERT_GE(reqs.size(), 2u);
    EXPECT_EQ(reqs.back().Target, k.Path);
    const auto [matches, qop] = CheckDigest(reqs.back(), "s3cret", k.Body);
    EXPECT_TRUE(matches) << k.Method << " " << k.Path << ": " << reqs.back().Header("Authorization");
    EXPECT_EQ(qop, k.Chosen) << k.Method << " " << k.Path;
  }

  // A streamed body is not at hand to hash: "auth" where it is offered (on
  // the same kept scheme object, which hashed a body before), and a
  // challenge asking for "auth-int" alone is left unanswered, not retried.
  struct TStreamedBody : IQ3XHttpBodySource {
    std::string Text = "streamed body";
    size_t At = 0;
    uint64_t Size() override { return Text.size(); }
    void Rewind() override { At = 0; }
    size_t Read(char* AData, size_t ASize) override {
      const size_t n = std::min(ASize, Text.size() - At);
      std::copy_n(Text.data() + At, n, AData);
      At += n;
      return n;
    }
  } streamed;
  server.Route("POST", "/stream", {challenge("auth,auth-int"), {200, "OK", {}, "in"}});
  server.Route("POST", "/stream-int", {challenge("auth-int")});
  c.Request().BodySource = &streamed;
  EXPECT_EQ(c.Post(server.Url("/stream"), ""), "in");
  auto reqs = server.Requests();
  EXPECT_EQ(reqs.back().Body, streamed.Text);
  const auto [matches, qop] = CheckDigest(reqs.back(), "s3cret", "");
  EXPECT_TRUE(matches) << reqs.back().Header("Authorization");
  EXPECT_EQ(qop, "auth");
  const size_t before = reqs.size();
  try {
    c.Post(server.Url("/stream-int"), "");
    ADD_FAILURE();
  } catch (const EIdHTTPProtocolException& e) {
    EXPECT_EQ(e.ErrorCode(), 401);
  }
  EXPECT_EQ(server.Requests().size(), before + 1);
}

TEST(HttpClient, UrlParts) {
  const TQ3XHttpUrl u = ParseHttpUrl("HTTPS://bob:pw@Example.TEST:8443/a/b?q=1#frag");
  EXPECT_TRUE(u.Valid);
  EXPECT_EQ(u.Protocol, "https");
  EXPECT_EQ(u.Username, "bob");
  EXPECT_EQ(u.Password, "pw");
  EXPECT_EQ(u.Host, "example.test");
  EXPECT_EQ(u.Port, 8443);
  EXPECT_EQ(u.Target(), "/a/b?q=1");
  EXPECT_EQ(u.WithoutUserInfo(), "https://example.test:8443/a/b?q=1");
  EXPECT_EQ(ParseHttpUrl("http://[::1]/").HostHeader(), "[::1]");
  EXPECT_FALSE(ParseHttpUrl("http://host:99999/").Valid);
  EXPECT_FALSE(ParseHttpUrl("ftp://host/").Valid);
  // A host goes into request and header lines as it is.
  for (const char* bad : {"http://a b/", "http://a\r\nX-Injected: 1:80/", "http://a\tb/", "http://a\x7f/",
                          "http://[::1\n]/", "http://a\x01b/"})
    EXPECT_FALSE(ParseHttpUrl(bad).Valid) << bad;
}

// References resolved against a base as RFC 3986 (5.2, 5.4) has it: only a
// scheme before any "/", "?" or "#" makes a reference absolute.
TEST(HttpClient, RedirectTargetsAreResolvedAgainstTheRequest) {
  const char* base = "http://a:81/b/c/d;p?q";
  const struct {
    const char* Ref;
    const char* Resolved;
  } cases[] = {
      {"g", "http://a:81/b/c/g"},
      {"./g", "http://a:81/b/c/g"},
      {"g/", "http://a:81/b/c/g/"},
      {"/g", "http://a:81/g"},
      {"//g", "http://g"},
      {"?y", "http://a:81/b/c/d;p?y"},
      {"g?y", "http://a:81/b/c/g?y"},
      {"#s", "http://a:81/b/c/d;p?q#s"},
      {"", "http://a:81/b/c/d;p?q"},
      {".", "http://a:81/b/c/"},
      {"..", "http://a:81/b/"},
      {"../g", "http://a:81/b/g"},
      {"../../../g", "http://a:81/g"},
      {"/./g", "http://a:81/g"},
      {"g/../h", "http://a:81/b/c/h"},
      {"g..", "http://a:81/b/c/g.."},
      {"/next?return=https://host/x", "http://a:81/next?return=https://host/x"},
      {"p?u=http://x/#f", "http://a:81/b/c/p?u=http://x/#f"},
      {"//o:8443/p/../q", "http://o:8443/q"},
      {"https://o/p?x", "https://o/p?x"},
      {"HTTP://O/", "HTTP://O/"},
  };
  for (const auto& k : cases) EXPECT_EQ(ResolveHttpUrl(base, k.Ref), k.Resolved) << k.Ref;
  // The base's user information is not carried on.
  EXPECT_EQ(ResolveHttpUrl("http://bob:pw@h/a", "b"), "http://h/b");
}

TEST(HttpClient, ARelativeRedirectHoldingAnAddressIsFollowedAtHome) {
  THttpFixture server;
  server.Route("GET", "/a", {Redirect("/b?next=http://127.0.0.1/c")});
  server.Route("GET", "/b", {{200, "OK", {}, "arrived"}});
  TClient c;
  EXPECT_EQ(c.Get(server.Url("/a")), "arrived");
  const auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[1].Target, "/b?next=http://127.0.0.1/c");
  ASSERT_EQ(c.Redirects.size(), 1u);
  EXPECT_EQ(c.Redirects[0], server.Url("/b?next=http://127.0.0.1/c"));
}

// A request body (a password, say) never reaches another origin: a 307 or
// 308 there is handed back as it came, a 302 or 303 there goes on as a GET
// without it; at home a 307 keeps method and body.
TEST(HttpClient, RequestBodiesStayAtTheirOrigin) {
  const std::string secret = R"({"p":"secret"})";
  for (const char* method : {"POST", "PUT"}) {
    for (const int code : {307, 308, 302, 303}) {
      SCOPED_TRACE(std::string(method) + " " + std::to_string(code));
      THttpFixture other;
      other.SetLenient(true);
      THttpFixture home;
      home.Route(method, "/login", {{code, "Moved", {{"Location", other.Url("/login")}}, "moved"}});
      TClient c;
      c.HTTPOptions |= hoNoProtocolErrorException;
      std::string got;
      c.DoRequest(method, home.Url("/login"), &secret, &got);
      for (const auto& r : other.Requests()) {
        EXPECT_EQ(r.Body, "");
        EXPECT_EQ(r.Method, "GET");
      }
      if (code == 307 || code == 308) {
        EXPECT_TRUE(other.Requests().empty());
        EXPECT_EQ(c.Response().ResponseCode, code);
        EXPECT_EQ(got, "moved");
        EXPECT_TRUE(c.Redirects.empty());
      } else {
        EXPECT_EQ(other.Requests().size(), 1u);
      }
    }
  }
  THttpFixture home;
  home.Route("PUT", "/a", {{307, "Temporary Redirect", {{"Location", "/b"}}}});
  home.Route("PUT", "/b", {THttpAnswer{200, "OK"}});
  TClient c;
  c.Put(home.Url("/a"), secret);
  const auto reqs = home.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[1].Method, "PUT");
  EXPECT_EQ(reqs[1].Body, secret);
}

}  // namespace q3x::http_client_test
