#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "Packages/Network/HTTP1/Q3XDigestAuthenticationStringFactory.h"
#include "Packages/Network/HTTP1/Q3XHttpAuthChallenge.h"
#include "Packages/Network/HTTP1/Q3XIdAuthenticationDigest.h"

namespace q3x::digest_authentication_test {

// The example exchange of RFC 2617, section 3.5.
TEST(DigestAuthentication, Rfc2617ExampleIsByteExact) {
  EXPECT_EQ(
      BuildDigestAuthorization("", "Mufasa", "testrealm@host.com", "Circle Of Life",
                               "dcd98b7102dd2f0e8b11d0f600bfb0c093", "0a4f113b", "GET", "/dir/index.html",
                               "auth,auth-int", "", "00000001", "5ccc069c403ebaf9f0171e9517f40e41", "False"),
      "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
      "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
      "response=\"6629fae49393a05397450978507c4ef1\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", "
      "qop=auth, nc=00000001, cnonce=\"0a4f113b\", stale=False");
}

// Responses worked out independently of this code.
TEST(DigestAuthentication, ResponseVariants) {
  struct TCase {
    const char* Name;
    const char* Algorithm;
    const char* Method;
    const char* Uri;
    const char* Qop;
    const char* Body;
    const char* Expected;
  } cases[] = {
      {"session", "MD5-sess", "GET", "http://example.test/x", "auth", "", "3b452b9be6bd85ab6af677b3f41a1a54"},
      {"session lower case", "md5-SESS", "GET", "http://example.test/x", "auth", "",
       "3b452b9be6bd85ab6af677b3f41a1a54"},
      {"no qop", "MD5", "GET", "http://example.test/x", "", "", "62170078db291e0654fd712b24f89231"},
      {"auth-int over the body", "", "POST", "/form", "auth-int", "hello=world",
       "be68ebc154787fda6cb281ae21c1d194"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ComputeDigestResponse(c.Algorithm, "bob", "proxy, inc", "s3cret", "abc123", "CNONCE0123456789",
                                    c.Method, c.Uri, c.Qop, c.Body, "00000001"),
              c.Expected)
        << c.Name;
}

TEST(DigestAuthentication, ParamListRules) {
  // No qop offered: neither nc nor cnonce goes out.
  EXPECT_EQ(BuildDigestParams("", "bob", "r", "pw", "n1", "CN", "GET", "/", "", "", "00000001", "", "False"),
            "username=\"bob\", realm=\"r\", nonce=\"n1\", uri=\"/\", response=\"" +
                ComputeDigestResponse("", "bob", "r", "pw", "n1", "CN", "GET", "/", "", "", "00000001") +
                "\", stale=False");
  // Quotes and backslashes inside values are escaped with a backslash.
  const std::string p = BuildDigestParams("", "b\"o\\b", "r", "pw", "n1", "CN", "GET", "/", "auth", "",
                                          "00000001", "", "False");
  EXPECT_EQ(p.rfind("username=\"b\\\"o\\\\b\", ", 0), 0u) << p;
  // A line break in a peer's value cannot start a header line of its own.
  const std::string injected = BuildDigestParams("", "bob", "r\r\nX-Injected: 1", "pw", "n1", "CN", "GET",
                                                 "/", "auth", "", "00000001", "o\n", "False");
  EXPECT_EQ(injected.find_first_of("\r\n"), std::string::npos) << injected;
  EXPECT_NE(injected.find("realm=\"rX-Injected: 1\""), std::string::npos) << injected;
  // Both offered: "auth" when the body is not hashed, "auth-int" when it
  // is; auth-int alone without a hashed body cannot be answered.
  bool usable = false;
  EXPECT_EQ(ChooseDigestQop(SplitHttpList("auth-int\nauth", true), false, &usable), "auth");
  EXPECT_TRUE(usable);
  EXPECT_EQ(ChooseDigestQop({"auth", "auth-int"}, true, &usable), "auth-int");
  EXPECT_EQ(ChooseDigestQop({"auth-int"}, true, &usable), "auth-int");
  EXPECT_EQ(ChooseDigestQop({"auth-int"}, false, &usable), "");
  EXPECT_FALSE(usable);
  EXPECT_EQ(ChooseDigestQop({}, false, &usable), "");
  EXPECT_TRUE(usable);
}

TEST(DigestAuthentication, ChallengeTokenizer) {
  const auto chs = ParseHttpChallenges(
      {"Basic realm=\"Digest land\", Digest realm=\"Proxy, Inc\",nonce=\"a\\\"b\", qop=\"auth,auth-int\", "
       "stale=true",
       "Negotiate YWJj==, NTLM"});
  ASSERT_EQ(chs.size(), 4u);
  EXPECT_EQ(chs[0].Scheme, "Basic");
  EXPECT_EQ(chs[0].Param("REALM"), "Digest land");
  EXPECT_EQ(chs[1].Scheme, "Digest");
  EXPECT_EQ(chs[1].Param("realm"), "Proxy, Inc");
  EXPECT_EQ(chs[1].Param("nonce"), "a\"b");
  EXPECT_EQ(chs[1].Param("qop"), "auth,auth-int");
  EXPECT_EQ(chs[1].Param("stale"), "true");
  EXPECT_EQ(chs[2].Scheme, "Negotiate");
  EXPECT_EQ(chs[2].Token68, "YWJj==");
  EXPECT_EQ(chs[3].Scheme, "NTLM");
}

std::unique_ptr<TQ3XIdDigestAuthentication> Answering(const std::string& AChallenge) {
  auto d = std::make_unique<TQ3XIdDigestAuthentication>();
  d->SetUsername("bob");
  d->SetPassword("s3cret");
  d->SetRequest("GET", "http://example.test/x");
  d->AuthParams() = {AChallenge};
  return d;
}

TEST(DigestAuthentication, HeaderValueOfAnObject) {
  auto d = Answering("Digest realm=\"proxy\", nonce=\"n0nce\", qop=\"auth\"");
  EXPECT_EQ(d->Next(), wnDoRequest);
  const std::string cn = d->CNonce();
  const std::string v = d->Authentication();
  EXPECT_EQ(v,
            "Digest username=\"bob\", realm=\"proxy\", nonce=\"n0nce\", uri=\"http://example.test/x\", "
            "response=\"" +
                ComputeDigestResponse("", "bob", "proxy", "s3cret", "n0nce", cn, "GET",
                                      "http://example.test/x", "auth", "", "00000001") +
                "\", qop=auth, nc=00000001, cnonce=\"" + cn + "\", stale=False");
  EXPECT_NE(d->Authentication().find("nc=00000002"), std::string::npos);
  for (int i = 3; i <= 9; ++i) d->Authentication();
  EXPECT_NE(d->Authentication().find("nc=0000000A"), std::string::npos);
  d->Reset();
  EXPECT_NE(d->Authentication().find("nc=00000001"), std::string::npos);
}

TEST(DigestAuthentication, ChallengeValues) {
  struct TCase {
    const char* Challenge;
    bool Raises;
    bool Stale;
    const char* Algorithm;
  } cases[] = {
      {"Digest realm=\"r\", nonce=\"n\", algorithm=MD5", false, false, "MD5"},
      {"Digest realm=\"r\", nonce=\"n\", algorithm=\"MD5\", stale=true", false, true, "MD5"},
      {"Digest realm=\"r\", nonce=\"n\", algorithm=md5-sess, stale=TRUE", false, false, "md5-sess"},
      {"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-256", true, false, "SHA-256"},
  };
  for (const TCase& c : cases) {
    auto d = Answering(c.Challenge);
    if (c.Raises) {
      try {
        d->Next();
        ADD_FAILURE() << c.Challenge;
      } catch (const EIdInvalidAlgorithm& e) {
        EXPECT_STREQ(e.what(), "Unsupported hash algorithm. This implementation supports only MD5 encoding.");
      }
      continue;
    }
    EXPECT_EQ(d->Next(), wnDoRequest) << c.Challenge;
    EXPECT_EQ(d->Stale(), c.Stale) << c.Challenge;
    EXPECT_EQ(d->Algorithm(), c.Algorithm);
  }
  // A domain list and an opaque value are read and the opaque one echoed.
  auto d = Answering("Digest realm=\"r\", nonce=\"n\", opaque=\"op\", domain=\"/a http://h/b\"");
  d->Next();
  EXPECT_EQ(d->Domain(), (std::vector<std::string>{"/a", "http://h/b"}));
  EXPECT_NE(d->Authentication().find(", opaque=\"op\", stale=False"), std::string::npos);
}

TEST(DigestAuthentication, StepsAndGivingUp) {
  auto d = Answering("Digest realm=\"r\", nonce=\"n\", qop=\"auth\"");
  EXPECT_EQ(d->Next(), wnDoRequest);
  EXPECT_EQ(d->Next(), wnDoRequest);
  EXPECT_EQ(d->Next(), wnDoRequest);
  EXPECT_EQ(d->Next(), wnFail);
  EXPECT_EQ(d->Next(), wnDoRequest);
  // Without a user name the second round asks the program.
  auto anon = Answering("Digest realm=\"r\", nonce=\"n\"");
  anon->SetUsername("");
  EXPECT_EQ(anon->Next(), wnDoRequest);
  EXPECT_EQ(anon->Next(), wnAskTheProgram);
  // A challenge that asks only for body protection is not answered when the
  // body is unknown.
  EXPECT_EQ(Answering("Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"")->Next(), wnFail);
}

TEST(DigestAuthentication, ClientNonceIsFreshPerChallenge) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    auto d = Answering("Digest realm=\"r\", nonce=\"n\", qop=\"auth\"");
    d->Next();
    EXPECT_TRUE(std::regex_match(d->CNonce(), std::regex("[0-9A-Za-z]{16}"))) << d->CNonce();
    seen.insert(d->CNonce());
  }
  EXPECT_EQ(seen.size(), 20u);
  // A new nonce from the peer: a new client nonce and the count starts over.
  auto d = Answering("Digest realm=\"r\", nonce=\"n1\", qop=\"auth\"");
  d->Next();
  const std::string first = d->CNonce();
  d->Authentication();
  d->AuthParams() = {"Digest realm=\"r\", nonce=\"n2\", qop=\"auth\", stale=true"};
  d->Next();
  EXPECT_NE(d->CNonce(), first);
  EXPECT_NE(d->Authentication().find("nc=00000001"), std::string::npos);
}

TEST(DigestAuthentication, Registry) {
  RegisterDigestAuthentication();
  EXPECT_EQ(FindAuthClass("DIGEST"), &TQ3XIdDigestAuthentication::Class);
  EXPECT_EQ(FindAuthClass("basic"), &TIdBasicAuthentication::Class);
  auto b = FindAuthClass("Basic")->Create();
  b->SetUsername("Aladdin");
  b->SetPassword("open sesame");
  EXPECT_EQ(b->Next(), wnDoRequest);
  EXPECT_EQ(b->Authentication(), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(b->Next(), wnFail);
}

}  // namespace q3x::digest_authentication_test
