#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::connect_infos_test {

TEST(ConnectInfos, FullnameFallsBackToFirstAndLastName) {
  struct {
    const char *First, *Last, *Full, *Expected;
  } cases[] = {{"Ann", "Lee", "", "Ann Lee"}, {"", "", "", " "}, {"Ann", "Lee", "A. Lee", "A. Lee"}};
  for (const auto& k : cases) {
    Ptr<IQ3XConnectInfos> c = CreateConnectInfos();
    c->SetFirstName(k.First);
    c->SetLastName(k.Last);
    c->SetFullname(k.Full);
    EXPECT_EQ(c->GetFullname(), k.Expected);
  }
}

TEST(ConnectInfos, IsEmptyLooksAtTheCredentialsAndNamesOnly) {
  using TSet = void (*)(IQ3XConnectInfos&);
  const std::pair<TSet, bool> cases[] = {
      {[](IQ3XConnectInfos&) {}, true},
      {[](IQ3XConnectInfos& c) { c.SetUserName("u"); }, true},
      {[](IQ3XConnectInfos& c) { c.SetFullname("f"); }, true},
      {[](IQ3XConnectInfos& c) { c.SetOAuthId(TQ3XSecureString("o")); }, true},
      {[](IQ3XConnectInfos& c) { c.SetQMDSAddress("https://h/meet/"); }, false},
      {[](IQ3XConnectInfos& c) { c.SetPassword(TQ3XSecureString("p")); }, false},
      {[](IQ3XConnectInfos& c) { c.SetEmail("e"); }, false},
  };
  for (const auto& [set, empty] : cases) {
    Ptr<IQ3XConnectInfos> c = CreateConnectInfos();
    set(*c);
    EXPECT_EQ(c->IsEmpty(), empty);
  }
}

TEST(ConnectInfos, ClearKeepsServerNamesStateAndTokens) {
  Ptr<IQ3XConnectInfos> c = CreateConnectInfos();
  Ptr<rest::IUserToken> token = MakeAs<rest::IUserToken, rest::TUserToken>();
  c->SetQMDSAddress("https://h/meet/");
  c->SetLogin("l");
  c->SetPassword(TQ3XSecureString("p"));
  c->SetCaptcha("c");
  c->SetUserName("u");
  c->SetDelegateAuth(true);
  c->SetIsAnonymous(true);
  c->SetErrorState(esCredentialsExpired);
  c->GetREST()->SetTokens(token);
  c->GetREST()->SetLastUpdate(TDateTime(45000));
  c->Clear();
  EXPECT_EQ(c->GetQMDSAddress(), "https://h/meet/");
  EXPECT_EQ(c->GetUserName(), "u");
  EXPECT_TRUE(c->GetLogin().empty());
  EXPECT_TRUE(c->GetPassword().IsEmpty());
  EXPECT_TRUE(c->GetCaptcha().empty());
  EXPECT_FALSE(c->GetDelegateAuth());
  EXPECT_TRUE(c->GetIsAnonymous());
  EXPECT_EQ(c->GetErrorState(), esCredentialsExpired);
  EXPECT_EQ(c->GetREST()->GetTokens().get(), token.get());
  EXPECT_EQ(c->GetREST()->GetLastUpdate().Value, 0);
}

TEST(ConnectInfos, SoapPasswordForms) {
  struct {
    const char* Password;
    const char* Sent;
    bool WalletEmpty;
  } cases[] = {{"secret", "enc:c2VjcmV0", false}, {"enc:abc", "enc:abc", false}, {"", "enc:", true}};
  for (const auto& k : cases) {
    Ptr<IQ3XConnectInfos> c = CreateConnectInfos();
    c->SetLogin("ann@example.org");
    c->SetQMDSAddress("https://meet.example.org/meet/");
    c->SetPassword(TQ3XSecureString(k.Password));
    SetConnectInfos(c);
    EXPECT_EQ(std::string(GetSoapPassword()), k.Sent);
    EXPECT_EQ(std::string(GetSoapPasswordForEndpoint("https://MEET.example.org:443/meet/services/X?wsdl")),
              k.Sent);
    EXPECT_EQ(c->GetWalletPasswordEmpty(), k.WalletEmpty);
  }
  EXPECT_EQ(std::string(GetSoapPasswordForEndpoint("https://evil.example.net/meet/services/X?wsdl")), "enc:");
  SetConnectInfos(nullptr);
  test::TLogCapture log;
  EXPECT_TRUE(GetSoapPassword().IsEmpty());
  const std::vector<std::string> texts = log->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "GetConnectInfosSingleton returns nil"), texts.end());
}

// IPv6 literals are whole hosts: a call to another literal's server gets
// no password, whatever prefix the two addresses share.
TEST(ConnectInfos, SoapPasswordOnlyForTheSignedInIpv6Server) {
  Ptr<IQ3XConnectInfos> c = CreateConnectInfos();
  c->SetLogin("ann@example.org");
  c->SetQMDSAddress("https://[::2]:8443/meet/");
  c->SetPassword(TQ3XSecureString("secret"));
  SetConnectInfos(c);
  EXPECT_EQ(std::string(GetSoapPasswordForEndpoint("https://[::2]:8443/meet/services/X?wsdl")),
            "enc:c2VjcmV0");
  for (const char* other :
       {"http://[::1]:8080/meet/services/X?wsdl", "https://[::20]:8443/meet/services/X?wsdl"}) {
    test::TLogCapture log;
    EXPECT_EQ(std::string(GetSoapPasswordForEndpoint(other)), "enc:") << other;
    const std::vector<std::string> texts = log->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "SOAP password withheld: the endpoint is not on the signed-in server"),
              texts.end())
        << other;
  }
  SetConnectInfos(nullptr);
}

// Run under ThreadSanitizer: every accessor takes the lock.
TEST(ConnectInfos, AccessorsFromSeveralThreads) {
  Ptr<IQ3XConnectInfos> c = CreateConnectInfos();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([c, t] {
      for (int i = 0; i < 500; ++i) {
        c->SetLogin("user" + std::to_string(t));
        c->SetPassword(TQ3XSecureString("pw" + std::to_string(i)));
        c->SetFirstName("f");
        (void)c->GetFullname();
        (void)c->IsEmpty();
        if (i % 50 == 0) c->Clear();
        c->GetREST()->SetLastUpdate(TDateTime(i));
        (void)c->GetREST()->GetLastUpdate();
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(c->GetFirstName(), "f");
}

TEST(ConnectInfos, WipeStringOverwritesWithZeros) {
  std::string s = "secret";
  WipeString(s);
  EXPECT_EQ(s, std::string(6, '\0'));
}

}  // namespace q3x::connect_infos_test
