#include <gtest/gtest.h>

#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XVersionWebService.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"
#include "WebServices/impl/Q3XVersionInfosImpl.h"

namespace q3x::version_ws_test {

// The answer the management server gives, with a padded single sign-on
// address and a theme on another host.
constexpr const char* KCannedAnswer =
    "protocol=17.1.11\nupdateRelativePath=/meet/upd/\ninstallRelativePath=/meet/inst/\n"
    "customThemeUrl=https://other.example:8443/t.zip?x=1\notp=1\ntotplength=6\npinCode=true\ndelegate=1\n"
    "ssoUrl=  https://sso.example/login \t\nserverName=Meet=Here\nfreeRegistration=1";

TEST(VersionParse, KeysIgnoreCaseValuesFollowTheFirstEqualsAndFlagsNeedOne) {
  Ptr<IQ3XVersionInfos> v = ParseVersionInfos(
      "SERVERNAME=a=b\nservername=second\nDelegate=1\npincode=true\nfreeregistration=01\nhelpPath=h\r\n"
      "supportPath=\nssoCustomText=Sign in\ncustomThemeSig=sig\nnoequals",
      "h");
  EXPECT_EQ(v->GetServerName(), "a=b");
  EXPECT_TRUE(v->GetDelegateAuth());
  EXPECT_FALSE(v->GetPinCodeEnabled());
  EXPECT_FALSE(v->GetFreeRegistrationEnabled());
  EXPECT_EQ(v->GetHelpPath(), "h\r") << "only LF ends a line";
  EXPECT_EQ(v->GetSupportPath(), "");
  EXPECT_EQ(v->GetSsoCustomText(), "Sign in");
  EXPECT_EQ(v->GetCustomThemeSig(), "sig");
  EXPECT_FALSE(v->GetOTPEnabled());
  EXPECT_EQ(v->GetTOTPLength(), 0);
  EXPECT_EQ(v->GetUpdPath(), "");
  EXPECT_EQ(v->GetProtocolVersion().ToString(false), "0.0.0");
}

TEST(VersionParse, ProtocolNeedsThreePartsThatFitTheVersion) {
  const std::pair<const char*, const char*> cases[] = {{"17.1.11", "17.1.11"},
                                                       {"17.1", "0.0.0"},
                                                       {"17.1.11.2", "0.0.0"},
                                                       {"17.x.11", "17.0.11"},
                                                       {"", "0.0.0"},
                                                       {"17.12.3", "0.0.0"},
                                                       {"17.-1.3", "0.0.0"},
                                                       {"-1.5.0", "0.0.0"},
                                                       {"7000.0.0", "0.0.0"},
                                                       {"6553.6.0", "0.0.0"},
                                                       {"6553.5.65535", "6553.5.65535"},
                                                       {"17.1.65536", "0.0.0"}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ParseVersionInfos(std::string("protocol=") + text, "h")->GetProtocolVersion().ToString(false),
              expected)
        << text;
}

TEST(VersionParse, OneTimeCodeNeedsOtpAndIntegers) {
  const struct {
    const char* Text;
    bool Otp;
    int32_t Length;
  } cases[] = {{"otp=0\ntotplength=6", false, 6},
               {"otp=1\ntotplength=8", true, 8},
               {"totplength=6", false, 0},
               {"otp=2\ntotplength=-1", true, -1}};
  for (const auto& k : cases) {
    Ptr<IQ3XVersionInfos> v = ParseVersionInfos(k.Text, "h");
    EXPECT_EQ(v->GetOTPEnabled(), k.Otp) << k.Text;
    EXPECT_EQ(v->GetTOTPLength(), k.Length) << k.Text;
  }
  for (const char* bad : {"otp=yes", "otp=1\ntotplength=six", "otp=1", "otp=1\ntotplength=6 "})
    EXPECT_THROW(ParseVersionInfos(bad, "h"), EConvertError) << bad;
}

TEST(VersionParse, AddressesLieOnTheReachedHost) {
  const struct {
    const char *Text, *Upd, *Installer;
    const char* Host = "h";
  } cases[] = {
      {"updateRelativePath=/meet/upd/\ninstallRelativePath=/i/", "https://h/meet/upd/",
       "https://h/i/VexloClientQ3X.exe"},
      // A relative value that is no path stays a path on the host.
      {"updateRelativePath=meet/upd/\ninstallRelativePath=@other.example/x", "https://h/meet/upd/",
       "https://h/@other.example/xVexloClientQ3X.exe"},
      {"updateRelativePath=\ninstallRelativePath=", "https://h", "https://h/VexloClientQ3X.exe"},
      {"updPath=https://other.example:8443/u/?a=1\ninstallerUrl=http://x.example/c.exe",
       "https://h:8443/u/?a=1", "http://h/c.exe"},
      {"updateRelativePath=/r/\nupdPath=https://other.example/u/", "https://h/r/", ""},
      // An absolute value that is no full address stays as it came.
      {"updPath=\ninstallerUrl=/inst/c.exe", "", "/inst/c.exe"},
      {"updPath=https:///u/\ninstallerUrl=other.example/c.exe", "https:///u/", "other.example/c.exe"},
      // The reached host's IP version decides the brackets.
      {"updPath=https://other.example:8443/t\ninstallRelativePath=/i/", "https://[::1]:8443/t",
       "https://[::1]/i/VexloClientQ3X.exe", "::1"},
      {"updPath=https://[fe80::1]:8443/t\ninstallerUrl=http://[fe80::1]/c.exe", "https://h:8443/t",
       "http://h/c.exe"},
  };
  for (const auto& k : cases) {
    Ptr<IQ3XVersionInfos> v = ParseVersionInfos(k.Text, k.Host);
    EXPECT_EQ(v->GetUpdPath(), k.Upd) << k.Text;
    EXPECT_EQ(v->GetInstallerUrl(), k.Installer) << k.Text;
  }
}

TEST(VersionInfos, AssignCopiesTheSevenSharedValuesAndCloneAll) {
  auto target = Make<TQ3XVersionInfosImpl>(TQ3XProtocolVersion(0, 160, 1), "u0", "i0", "h0", true, "t0", "s0",
                                           "sp0", "n0", false, false, "sso0", "txt0", true, 6);
  Ptr<IQ3XVersionInfos> source = ParseVersionInfos(KCannedAnswer, "m");
  target->Assign(source);
  EXPECT_EQ(target->GetProtocolVersion().ToString(false), "17.1.11");
  EXPECT_EQ(target->GetUpdPath(), "https://m/meet/upd/");
  EXPECT_EQ(target->GetInstallerUrl(), "https://m/meet/inst/VexloClientQ3X.exe");
  EXPECT_EQ(target->GetHelpPath(), "");
  EXPECT_EQ(target->GetServerName(), "Meet=Here");
  EXPECT_FALSE(target->GetPinCodeEnabled());
  EXPECT_TRUE(target->GetFreeRegistrationEnabled());
  // Untouched: single sign-on, one-time code, theme, support, delegation.
  EXPECT_EQ(target->GetSsoUrl(), "sso0");
  EXPECT_EQ(target->GetSsoCustomText(), "txt0");
  EXPECT_TRUE(target->GetOTPEnabled());
  EXPECT_EQ(target->GetTOTPLength(), 6);
  EXPECT_EQ(target->GetCustomThemeUrl(), "t0");
  EXPECT_EQ(target->GetCustomThemeSig(), "s0");
  EXPECT_EQ(target->GetSupportPath(), "sp0");
  EXPECT_TRUE(target->GetDelegateAuth());
  target->Assign(nullptr);
  EXPECT_EQ(target->GetServerName(), "Meet=Here");

  Ptr<IQ3XVersionInfos> copy = Query<IQ3XVersionInfos>(source->Clone());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, source);
  EXPECT_EQ(copy->GetSsoUrl(), "https://sso.example/login");
  EXPECT_EQ(copy->GetCustomThemeUrl(), source->GetCustomThemeUrl());
  EXPECT_EQ(copy->GetTOTPLength(), 6);
}

TEST(VersionService, ANilHelperFailsItsAssertion) {
  test::TLogCapture log;
  EXPECT_THROW(CreateVersionWebService(nullptr), EAbort);
  bool asserted = false;
  for (const std::string& t : log->Texts())
    asserted = asserted || t.starts_with("[ASSERT] web service helper (");
  EXPECT_TRUE(asserted);
}

// The version call against the management server's stand-in.
TEST(VersionService, PlatformCallGoesWithoutHeaderAndParsesOnTheReachedHost) {
  test::THttpFixture server;
  test::RouteSoap(server, "VersionService", "getVersionInfosForPlatform",
                  {test::SoapAnswer("getVersionInfosForPlatform", KCannedAnswer)});
  test::RouteSoap(server, "VersionService", "getVersionInfos", {test::SoapAnswer("getVersionInfos", "")});
  auto auth = MakeAs<IQ3XWebServiceAuthentication, TQ3XSOAPHeaderWebServiceAuthentication>(
      CreateSecurePasswordStore());
  auth->SetUsername("ann@example.org");
  Ptr<IQ3XVersionWebService> ws =
      CreateVersionWebService(CreateSoapWebServiceHelper(auth, NewVersionServicePortTypeGetter()));
  EXPECT_EQ(ws->GetVersionInfos(), nullptr) << "no service port yet: nothing is sent";
  ws->GetWebServiceHelper()->SetServicePort(server.Url("/meet/"));
  EXPECT_EQ(Query<IQ3XWebServiceHelperEx>(ws->GetWebServiceHelper())->GetURL(), server.Url("/meet/"));

  Ptr<IQ3XVersionInfos> v = ws->GetVersionInfosForPlatform(GetClientPlatform());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->GetProtocolVersion().ToString(false), "17.1.11");
  EXPECT_TRUE(v->GetOTPEnabled());
  EXPECT_EQ(v->GetTOTPLength(), 6);
  EXPECT_FALSE(v->GetPinCodeEnabled()) << "pinCode=true";
  EXPECT_TRUE(v->GetDelegateAuth());
  EXPECT_EQ(v->GetSsoUrl(), "https://sso.example/login");
  EXPECT_EQ(v->GetUpdPath(), "https://127.0.0.1/meet/upd/");
  EXPECT_EQ(v->GetInstallerUrl(), "https://127.0.0.1/meet/inst/VexloClientQ3X.exe");
  EXPECT_EQ(v->GetCustomThemeUrl(), "https://127.0.0.1:8443/t.zip?x=1");

  Ptr<IQ3XVersionInfos> empty = ws->GetVersionInfos();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetServerName(), "");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Target, "/meet/services/VersionService?wsdl");
  const test::TSoapRequestView r = test::ParseSoapRequest(requests[0].Body);
  EXPECT_FALSE(r.HasHeader);
  EXPECT_EQ(r.Operation, "getVersionInfosForPlatform");
  EXPECT_NE(requests[0].Body.find("<arg0>Linux/x64</arg0>"), std::string::npos) << requests[0].Body;
  EXPECT_EQ(test::ParseSoapRequest(requests[1].Body).Args.size(), 0u);
}

}  // namespace q3x::version_ws_test
