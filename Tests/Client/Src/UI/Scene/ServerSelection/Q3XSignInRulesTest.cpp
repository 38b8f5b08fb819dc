#include "Client/Src/UI/Scene/ServerSelection/Q3XSignInRules.h"

#include <gtest/gtest.h>

#include <string>

#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XRESTHelper.h"

namespace q3x::sign_in_rules_test {

TEST(ServerAddressTest, TypedAddressesBecomeTheAddressAskedOrARefusal) {
  struct TCase {
    const char* Typed;
    const char* Address;
    const char* ErrorKey;
  } cases[] = {
      {"", "", "RS_EMPTY_QMDSADDRESS"},
      {"  \t ", "", "RS_EMPTY_QMDSADDRESS"},
      {"https://", "", "RSInvalidHost"},
      {"HTTPS://", "", "RSInvalidHost"},
      {"http://", "", "RSInvalidHost"},
      {"host:1234", "https://host:1234/meet/", ""},
      {"host", "https://host/meet/", ""},
      {"host/meet/a/", "https://host/meet/", ""},
      {"host/meet/index.html", "https://host/meet/", ""},
      // Only the first folder of the path stays; a last segment without a dot
      // is read as a folder.
      {"https://Host.Example/Meet/x/y/z", "https://Host.Example/Meet/z/", ""},
      {"HTTPS://host/meet/", "https://host/meet/", ""},
      {"https://ann:secret@host/meet/#part", "https://host/meet/", ""},
      // Asked over https: the road sends credentials.
      {"http://host", "https://host/meet/", ""},
      {"  localhost:8443  ", "https://localhost:8443/meet/", ""},
      // CR LF or any control character or blank inside is refused: nothing
      // is asked of such an address.
      {"host\r\nX-Injected: 1", "", "RSInvalidHost"},
      {"host\nmeet", "", "RSInvalidHost"},
      {"ho st", "", "RSInvalidHost"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    const TQ3XServerAddressCheck check = CheckServerAddress(c.Typed);
    EXPECT_EQ(check.Address, c.Address);
    EXPECT_EQ(check.ErrorKey, c.ErrorKey);
  }
}

TEST(ServerAddressTest, AMissingMeetIsForcedWithAWarningAndTheQueryKept) {
  test::TLogCapture log;
  EXPECT_EQ(FormatAddress("https://host/?a=1"), "https://host/meet/?a=1");
  bool warned = false, told = false;
  for (const test::TLoggedLine& l : log->Lines()) {
    warned |=
        l.Level == lvWarning &&
        l.Text ==
            "ServerSelectionSceneController.FormatAddress : \"meet\" is missing in url Document. Forced.";
    told |= l.Level == lvInfo && l.Text == "Uri connection address is : https://host/meet/?a=1";
  }
  EXPECT_TRUE(warned);
  EXPECT_TRUE(told);
  EXPECT_EQ(FormatAddress("https://host/meet/"), "https://host/meet/");
}

TEST(ServerVersionTest, Only17Point1ServersAreSpokenTo) {
  struct TCase {
    const char* Version;
    bool Compatible;
  } cases[] = {{"17.1.0", true},  {"17.1.6", true},  {"17.1.11", true}, {"17.1.999", true},
               {"17.2.0", false}, {"18.1.0", false}, {"16.9.9", false}, {"0.171.11", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Version);
    EXPECT_EQ(IsCompatibleServerVersion(TQ3XProtocolVersion(c.Version)), c.Compatible);
  }
  const std::string text = IncompatibleServerText(TQ3XProtocolVersion(0, 172, 0));
  EXPECT_TRUE(text.starts_with("Client 17.1.11")) << text;
  EXPECT_TRUE(text.ends_with(" is not compatible with QMDS 17.2.0")) << text;
}

// The program's translation table, in English.
class SignInTextsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
  }
  TStringsModule Strings;
};

TEST(ReconnectDelayTest, TheDelayLiesIn60To600Seconds) {
  EXPECT_EQ(ReconnectDelayMs([](int32_t) { return 0; }), 60000);
  EXPECT_EQ(ReconnectDelayMs([](int32_t ABound) { return ABound - 1; }), 599999);
  EXPECT_EQ(ReconnectDelayMs([](int32_t ABound) { return ABound + 5; }), 599999)
      << "a wild source is held in";
  EXPECT_EQ(ReconnectDelayMs([](int32_t) { return -3; }), 60000);
}

TEST_F(SignInTextsTest, TheCountdownNeverGoesBelowZero) {
  EXPECT_EQ(ReconnectDelayMs([](int32_t) { return 0; }), 60000);
  EXPECT_EQ(ReconnectDelayMs([](int32_t ABound) { return ABound - 1; }), 599999);
  EXPECT_EQ(ReconnectDelayMs([](int32_t ABound) { return ABound + 5; }), 599999)
      << "a wild source is held in";
  EXPECT_EQ(ReconnectDelayMs([](int32_t) { return -3; }), 60000);
  EXPECT_EQ(ReconnectCountdownText("Down.\n", 61500), "Down.\n Try to automatically connect in 61 sec.");
  EXPECT_EQ(ReconnectCountdownText("Down.\n", 999), "Down.\n Try to automatically connect in 0 sec.");
  EXPECT_EQ(ReconnectCountdownText("Down.\n", -4000), "Down.\n Try to automatically connect in 0 sec.");
}

TEST_F(SignInTextsTest, VersionCallFailuresAreWordedByWhatFailed) {
  EXPECT_EQ(VersionCallErrorText(true, true, "x", "https://h/meet/"), "You have been disconnected. ");
  EXPECT_EQ(
      VersionCallErrorText(false, true, "x", "https://localhost:1/meet/"),
      "TLS certificate verification failed.\nPlease check that TLS inspection is disabled on your proxy "
      "for Vexlo. (Server: https://localhost:1/meet/)\n");
  EXPECT_EQ(VersionCallErrorText(false, false, "Unreachable", "a"), "Unreachable\n");
}

TEST_F(SignInTextsTest, ErrorStylesFollowLinesAndLengthAndProxyRefusalsBecomeAdvice) {
  EXPECT_EQ(ErrorLabelStyle(std::string(200, 'x')), "error_labelstyle");
  EXPECT_EQ(ErrorLabelStyle(std::string(201, 'x')), "small_error_labelstyle");
  EXPECT_EQ(ErrorLabelStyle("one\ntwo"), "error_labelstyle");
  EXPECT_EQ(ErrorLabelStyle("one\ntwo\nthree"), "smaller_error_labelstyle");
  EXPECT_EQ(ServerSelectionErrorText("HTTP 407 Proxy Authentication Required"),
            "You have to fill in the login and password in the proxy settings");
  EXPECT_EQ(ServerSelectionErrorText("Proxy Authentication Required"), "Proxy Authentication Required");
}

TEST(ConnectionHostLayoutTest, TheColumnsSplitAt909And1516) {
  struct TCase {
    float Width, Logo, Content;
  } cases[] = {{800, 0, 800},    {909, 0, 909},    {909.6f, 151.6f, 758}, {1200, 442, 758},
               {1515, 757, 758}, {1516, 758, 758}, {2000, 1000, 1000}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Width);
    const TQ3XHostColumns columns = ConnectionHostColumns(c.Width);
    EXPECT_NEAR(columns.LogoWidth, c.Logo, 0.01);
    EXPECT_NEAR(columns.ContentWidth, c.Content, 0.01);
  }
}

// A store that only records what it is asked to encode.
class TBase64Store final : public TInterfacedObject, public IQ3XSecurePasswordStore {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSecurePasswordStore)
  TQ3XSecureString EncodePassword(const std::string&, const TQ3XSecureString& A) override { return A; }
  TQ3XSecureString DecodePassword(const std::string&, const TQ3XSecureString& A) override { return A; }
  void RemovePassword(const std::string&) override {}
  TQ3XSecureString EncodeBase64(const TQ3XSecureString& A) override { return "enc:" + A.ToBase64(); }
};

TEST(SignInCredentialTest, TheCredentialRule) {
  TBase64Store store;
  const std::string scrypt = std::string(HashPasswordScryptSha1("ann", TQ3XSecureString("pw")));
  struct TCase {
    const char* Password;
    bool Delegated;
    std::string Credential;
  } cases[] = {
      {"jwt:session", false, "jwt:session"},
      {"jwt:session", true, "jwt:session"},
      {"pw", false, scrypt},
      // Already a credential: sent as it is.
      {"scryptsha1:$s0$e0801$x$y", false, "scryptsha1:$s0$e0801$x$y"},
      {"wc:abc", false, "wc:abc"},
      {"wc:abc", true, "wc:abc"},
      {"pw", true, "enc:cHc="},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Password) + (c.Delegated ? " delegated" : ""));
    EXPECT_EQ(SignInCredential("ann", TQ3XSecureString(std::string_view(c.Password)), c.Delegated, store),
              c.Credential);
  }
}

TEST(SignInRefusalTest, RefusedSignInsByCodeAndKind) {
  struct TCase {
    bool HasCode;
    int Code;
    TQ3XAuthType Kind;
    bool Captcha, EmptyPassword, Back;
    int State;
    bool Message;
  } cases[] = {
      {true, 1011, atPassword, true, true, false, esNone, true},
      {true, 1029, atPassword, true, true, false, esNone, true},
      {true, 1012, atPassword, false, false, true, esUserIsDisabled, false},
      {true, 1014, atPassword, false, true, false, esNone, true},
      {true, 1014, atSSO, false, false, true, esSSOAuthenticationFailed, false},
      {true, 1030, atPassword, false, false, false, esNone, true},
      {true, 1030, atSSO, false, false, true, esNone, false},
      {true, 1038, atRememberMeToken, false, false, true, esCredentialsExpired, true},
      {true, 1038, atPassword, false, false, false, esNone, true},
      {true, 1500, atPassword, false, false, false, esNone, true},
      {false, 0, atPassword, false, false, false, esNone, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Code) + " kind " + std::to_string(static_cast<int>(c.Kind)));
    const TQ3XSignInRefusal r = SignInRefusal(c.HasCode, c.Code, c.Kind);
    EXPECT_EQ(r.RequestCaptcha, c.Captcha);
    EXPECT_EQ(r.EmptyPassword, c.EmptyPassword);
    EXPECT_EQ(r.BackToAuthSelection, c.Back);
    EXPECT_EQ(r.ErrorState, c.State);
    EXPECT_EQ(r.ShowMessage, c.Message);
  }
}

TEST(LinkCredentialsTest, ALinkSignsInOnlyToTheServerItNames) {
  EXPECT_TRUE(LinkCredentialsApply("https://Localhost:8443/meet/", "https://localhost:8443/meet/"));
  EXPECT_TRUE(LinkCredentialsApply("localhost:8443", "https://localhost:8443/meet/"));
  EXPECT_FALSE(LinkCredentialsApply("https://evil.example/meet/", "https://localhost:8443/meet/"));
  EXPECT_FALSE(LinkCredentialsApply("", "https://localhost:8443/meet/"));
  EXPECT_FALSE(LinkCredentialsApply("https://localhost:8444/meet/", "https://localhost:8443/meet/"));
}

// Tokens are kept with "jwt:" unless they carry their own kind, but only
// "jwt:", "saml_remember_me:" and "oauth_token:" are read back: an "oauth:"
// token stored is not found again.
TEST(RememberMeTokenTest, StoredAndReadBackByTheirPrefixes) {
  struct TCase {
    const char* Token;
    const char* Stored;
    const char* ReadBack;
  } cases[] = {
      {"R1", "jwt:R1", "R1"},
      {"saml_remember_me:R2", "saml_remember_me:R2", "R2"},
      {"oauth:R3", "oauth:R3", ""},
      {"oauth_token:R4", "jwt:oauth_token:R4", "oauth_token:R4"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Token);
    const TQ3XSecureString stored = StoredRememberMeToken(c.Token);
    EXPECT_EQ(stored, c.Stored);
    EXPECT_EQ(RememberMeTokenOf(stored), c.ReadBack);
  }
  EXPECT_EQ(RememberMeTokenOf("oauth_token:R5"), "R5");
  EXPECT_TRUE(RememberMeTokenOf("scryptsha1:$s0$x").IsEmpty()) << "a password holds no token";
  EXPECT_TRUE(RememberMeTokenOf("JWT:R1").IsEmpty()) << "the prefix is compared exactly";
  EXPECT_TRUE(RememberMeTokenOf("jwt:").IsEmpty());
}

// The single sign-on code goes as Base64 in lines of 76 joined by CR LF.
TEST(SingleSignOnCodeTest, ALongCodeIsBrokenEvery76Characters) {
  EXPECT_EQ(TQ3XRESTHelper::EncodeAuthorizationCode("AUTHCODE"), "QVVUSENPREU=");
  const std::string code(600, 'c');
  const std::string sent = TQ3XRESTHelper::EncodeAuthorizationCode(code);
  std::string joined;
  size_t lines = 0;
  for (size_t at = 0; at <= sent.size(); ++lines) {
    const size_t end = std::min(sent.find("\r\n", at), sent.size());
    const std::string line = sent.substr(at, end - at);
    if (end < sent.size()) EXPECT_EQ(line.size(), 76u) << lines;
    EXPECT_LE(line.size(), 76u);
    joined += line;
    at = end + 2;
  }
  EXPECT_EQ(lines, 11u);
  std::string decoded;
  ASSERT_TRUE(DecodeBase64(joined, decoded));
  EXPECT_EQ(decoded, code);
}

}  // namespace q3x::sign_in_rules_test
