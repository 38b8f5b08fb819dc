#include <gtest/gtest.h>

#include <thread>

#include "Packages/Network/Core/Q3XLoginPasswordRequest.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/Security/impl/Q3XSecurePasswordStoreImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/XML/Q3XClientConfigXMLDataBinding.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::proxy_settings_test {

std::string Text(const TQ3XSecureString& AValue) { return static_cast<std::string>(AValue); }

// A keyring in memory; with Refuse set it refuses like a keyring without a
// secret service (answering the password itself).
class TMemoryStore final : public TQ3XSecurePasswordStore {
 public:
  TQ3XSecureString EncodePassword(const std::string& AAccountName,
                                  const TQ3XSecureString& APassword) override {
    Accounts.push_back(AAccountName);
    if (Refuse) return APassword;
    Secret = Text(APassword);
    return TQ3XSecureString("wc:ref");
  }
  TQ3XSecureString DecodePassword(const std::string& AAccountName,
                                  const TQ3XSecureString& APassword) override {
    Accounts.push_back(AAccountName);
    return IsKeyringReference(APassword) ? TQ3XSecureString(std::string_view(Secret)) : APassword;
  }
  bool Refuse = false;
  std::string Secret;
  std::vector<std::string> Accounts;
};

class ProxySettingsTest : public ::testing::Test {
 protected:
  Ptr<IQ3XProxySettings> New() { return CreateProxySettings(nullptr, Ptr<IQ3XSecurePasswordStore>(FStore)); }
  Ptr<IQ3XProxySettings> Manual(const std::string& AHost, int32_t APort, const std::string& ALogin,
                                const std::string& APassword) {
    Ptr<IQ3XProxySettings> p = New();
    p->SetActive(true);
    p->SetProxy(AHost);
    p->SetPort(APort);
    p->SetLogin(ALogin);
    p->SetPassword(TQ3XSecureString(std::string_view(APassword)));
    return p;
  }
  Ptr<TMemoryStore> FStore = Make<TMemoryStore>();
};

TEST_F(ProxySettingsTest, NewSettingsAndPinnedSwitches) {
  Ptr<IQ3XProxySettings> p = New();
  EXPECT_FALSE(p->Usable());
  EXPECT_EQ(p->ToString(), "Proxy disabled");
  EXPECT_TRUE(p->CompareTo(New()));
  p->SetUseSystemProxySettings(true);
  p->SetUseAutoConfigUrl(true);
  EXPECT_FALSE(p->GetUseSystemProxySettings());
  EXPECT_FALSE(p->GetUseAutoConfigUrl());
  EXPECT_THROW(CreateProxySettings(nullptr, nullptr), EAbort);
  EXPECT_THROW(p->CopyTo(nullptr), EAbort);
  EXPECT_THROW(p->CompareTo(nullptr), EAbort);
}

TEST_F(ProxySettingsTest, UsableAndSummary) {
  struct TCase {
    bool Active;
    bool AutoDetect;
    const char* Host;
    int32_t Port;
    const char* Login;
    const char* Password;
    bool Usable;
    const char* Summary;
  } cases[] = {
      {true, true, "", 0, "", "", true, "Manual proxy: http://:0"},
      {true, false, "h", 0, "", "", false, "Manual proxy: http://h:0"},
      {false, false, "h", 8080, "", "", true, "Proxy disabled"},
      {true, false, "h", 8080, "", "pw", true, "Manual proxy: http://h:8080"},
      {true, false, "h", 8080, "bob", "", true, "Manual proxy: http://bob@h:8080"},
      {true, false, "proxyhost", 3128, "bob", "s3cret", true, "Manual proxy: http://bob:***@proxyhost:3128"},
  };
  for (const TCase& c : cases) {
    Ptr<IQ3XProxySettings> p = Manual(c.Host, c.Port, c.Login, c.Password);
    p->SetActive(c.Active);
    p->SetAutoDetect(c.AutoDetect);
    EXPECT_EQ(p->Usable(), c.Usable) << c.Summary;
    EXPECT_EQ(p->ToString(), c.Summary);
  }
}

TEST_F(ProxySettingsTest, CopiesAndComparesBothWaysAtOnceDoNotDeadlock) {
  // Each side is read under its own lock alone: two threads copying and
  // comparing two objects in opposite directions never wait on each other.
  Ptr<IQ3XProxySettings> a = Manual("a", 1, "x", "p");
  Ptr<IQ3XProxySettings> b = Manual("b", 2, "y", "q");
  std::thread other([&] {
    for (int i = 0; i < 20000; ++i) {
      b->CopyTo(a);
      b->CompareTo(a);
    }
  });
  for (int i = 0; i < 20000; ++i) {
    a->CopyTo(b);
    a->CompareTo(b);
  }
  other.join();
  a->CopyTo(b);
  EXPECT_TRUE(a->CompareTo(b));
}

TEST_F(ProxySettingsTest, CopyAndCompareIncludeTheScriptUrl) {
  Ptr<IQ3XProxySettings> p = Manual("h", 3128, "bob", "pw");
  p->SetAutoConfigUrl("http://wpad/proxy.pac");
  p->SetProxyByPass("localhost");
  EXPECT_EQ(p->GetAutoConfigUrl(), "");
  Ptr<IQ3XProxySettings> copy = New();
  p->CopyTo(copy);
  // A copy equals its source, the stored script URL included.
  EXPECT_TRUE(p->CompareTo(copy));
  EXPECT_TRUE(copy->CompareTo(p));
  copy->SetAutoConfigUrl("http://other/proxy.pac");
  EXPECT_FALSE(p->CompareTo(copy));
  p->CopyTo(copy);
  copy->SetPassword(TQ3XSecureString("PW"));
  EXPECT_FALSE(p->CompareTo(copy));
  p->CopyTo(copy);
  copy->SetPort(3129);
  EXPECT_FALSE(p->CompareTo(copy));

  Ptr<IXMLConfigType> config = NewConfig();
  p->Save(config);
  EXPECT_EQ(config->GetProxy()->GetConfigScript(), "http://wpad/proxy.pac");
  EXPECT_FALSE(config->GetProxy()->GetUseConfigScript());
  EXPECT_FALSE(config->GetProxy()->GetUseSystemConfig());
}

TEST_F(ProxySettingsTest, SaveWritesOnlyAKeyringReference) {
  Ptr<IQ3XProxySettings> p = Manual("proxyhost", 3128, "Bob", "s3cret");
  Ptr<IXMLConfigType> config = NewConfig();
  p->Save(config);
  EXPECT_EQ(config->GetProxy()->GetProxyPwd(), "wc:ref");
  EXPECT_EQ(FStore->Accounts, std::vector<std::string>{"proxy-manual_proxyhost_3128_Bob"});
  EXPECT_EQ(FStore->Secret, "s3cret");
  EXPECT_TRUE(config->GetProxy()->GetUseProxy());
  EXPECT_EQ(config->GetProxy()->GetProxyUser(), "Bob");

  // Refused by the keyring: the file gets no password, memory keeps it.
  FStore->Refuse = true;
  p->Save(config);
  EXPECT_EQ(config->GetProxy()->GetProxyPwd(), "");
  EXPECT_EQ(Text(p->GetPassword()), "s3cret");
  EXPECT_EQ(config->DocumentXML().find("s3cret"), std::string::npos);

  // No password: an empty value, and the keyring is not asked.
  FStore->Accounts.clear();
  p->SetPassword(TQ3XSecureString());
  p->Save(config);
  EXPECT_EQ(config->GetProxy()->GetProxyPwd(), "");
  EXPECT_TRUE(FStore->Accounts.empty());
}

TEST_F(ProxySettingsTest, LoadTrimsAndResolvesThePassword) {
  Ptr<IXMLConfigType> config = NewConfig();
  Ptr<IXMLProxyType> x = config->GetProxy();
  x->SetUseProxy(true);
  x->SetProxyHost("  proxyhost\t");
  x->SetProxyPort(3128);
  x->SetProxyUser(" bob ");
  x->SetProxyPwd(" wc:ref ");
  FStore->Secret = "s3cret";
  test::TLogCapture log;
  Ptr<IQ3XProxySettings> p = New();
  p->SetAutoDetect(true);
  p->Load(config);
  EXPECT_TRUE(p->GetActive());
  EXPECT_EQ(p->GetProxy(), "proxyhost");
  EXPECT_EQ(p->GetPort(), 3128);
  EXPECT_EQ(p->GetLogin(), "bob");
  EXPECT_EQ(Text(p->GetPassword()), "s3cret");
  EXPECT_TRUE(p->GetAutoDetect());  // not part of the file
  EXPECT_EQ(FStore->Accounts, std::vector<std::string>{"proxy-manual_proxyhost_3128_bob"});
  EXPECT_EQ(log->Texts(),
            std::vector<std::string>{"Loaded proxy config Manual proxy: http://bob:***@proxyhost:3128"});

  // A clear text from an old file comes back as it is.
  x->SetProxyPwd("old-clear");
  p->Load(config);
  EXPECT_EQ(Text(p->GetPassword()), "old-clear");
  EXPECT_THROW(p->Load(nullptr), EAbort);
}

TEST_F(ProxySettingsTest, UnchangedSettingsAreLoggedOnce) {
  Ptr<IQ3XProxySettings> p = Manual("h", 8080, "", "");
  Ptr<IXMLConfigType> config = NewConfig();
  test::TLogCapture log;
  p->Save(config);
  p->Save(config);
  p->SetPort(8081);
  p->Save(config);
  EXPECT_EQ(log->Texts(),
            (std::vector<std::string>{"Manual proxy: http://h:8080", "Manual proxy: http://h:8081"}));
}

TEST_F(ProxySettingsTest, RetrieverHandsOutUsableConfiguredProxies) {
  Ptr<IQ3XProxySettings> configured = Manual("proxyhost", 3128, "bob", "s3cret");
  Ptr<IQ3XProxySettingsCache> cache = CreateProxySettingsCache();
  Ptr<IQ3XProxySettingsRetriever> retriever =
      CreateProxySettingsRetrieverFactory(configured, cache)->CreateProxySettingsRetriever();
  Ptr<IQ3XProxySettings> a = retriever->ProxySettingsForURL("https://srv.example/");
  EXPECT_TRUE(a->GetActive());
  EXPECT_EQ(a->GetProxy(), "proxyhost");
  EXPECT_EQ(a->GetPort(), 3128);
  EXPECT_EQ(a->GetLogin(), "bob");
  EXPECT_EQ(Text(a->GetPassword()), "s3cret");
  EXPECT_NE(a.get(), retriever->ProxySettingsForURL("https://srv.example/").get());

  for (auto change :
       {+[](IQ3XProxySettings& p) { p.SetActive(false); }, +[](IQ3XProxySettings& p) { p.SetPort(0); },
        +[](IQ3XProxySettings& p) { p.SetProxy(""); }}) {
    Ptr<IQ3XProxySettings> off = Manual("proxyhost", 3128, "bob", "s3cret");
    change(*off);
    Ptr<IQ3XProxySettings> r = CreateProxySettingsRetrieverFactory(off, cache)
                                   ->CreateProxySettingsRetriever()
                                   ->ProxySettingsForURL("x");
    EXPECT_FALSE(r->GetActive());
    EXPECT_EQ(r->GetProxy(), "");
    EXPECT_EQ(r->GetPort(), 0);
    EXPECT_EQ(r->GetLogin(), "");
  }
  EXPECT_THROW(CreateProxySettingsRetrieverFactory(nullptr, cache), EAbort);
  EXPECT_THROW(CreateProxySettingsRetrieverFactory(configured, nullptr), EAbort);
}

TEST_F(ProxySettingsTest, CacheKeysByLowerCasedSchemeHostAndPort) {
  struct TCase {
    const char* Url;
    const char* Key;
  } keys[] = {
      {"https://Srv.Example/path", "https|srv.example|443"},
      {"HTTP://srv.example", "http|srv.example|80"},
      {"http://u:p@srv.example:8080/x?y", "http|srv.example|8080"},
      {"ftp://srv.example/", "ftp|srv.example|"},
  };
  for (const TCase& k : keys) EXPECT_EQ(ProxySettingsCacheKey(k.Url), k.Key) << k.Url;

  Ptr<IQ3XProxySettingsCache> cache = CreateProxySettingsCache();
  Ptr<IQ3XProxySettingsRetriever> lookup = As<IQ3XProxySettingsRetriever>(cache);
  Ptr<IQ3XProxySettings> one = New();
  Ptr<IQ3XProxySettings> two = New();
  cache->Add("https://srv.example/a", one);
  EXPECT_EQ(lookup->ProxySettingsForURL("https://SRV.example:443/b").get(), one.get());
  cache->Add("https://srv.example:443/", two);
  EXPECT_EQ(lookup->ProxySettingsForURL("https://srv.example/").get(), two.get());
  EXPECT_EQ(lookup->ProxySettingsForURL("http://srv.example/"), nullptr);
  cache->Remove("https://srv.example");
  EXPECT_EQ(lookup->ProxySettingsForURL("https://srv.example/"), nullptr);
  cache->Add("http://a/", one);
  cache->Clear();
  EXPECT_EQ(lookup->ProxySettingsForURL("http://a/"), nullptr);
  EXPECT_THROW(cache->Add("", one), EAbort);
}

TEST(LoginPasswordRequesterTest, AsksNothing) {
  class TValidator final : public TInterfacedObject, public IQ3XLoginPasswordValidator {
   public:
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLoginPasswordValidator)
    TQ3XLoginPasswordValidateResult Validate(const std::string&, const TQ3XSecureString&) override {
      return vrOk;
    }
  };
  std::string login = "bob";
  TQ3XSecureString password("pw");
  Ptr<IQ3XLoginPasswordRequester> requester = CreateLoginPasswordRequester();
  EXPECT_FALSE(requester->Request("RSNeedAuthProxy", login, password,
                                  MakeAs<IQ3XLoginPasswordValidator, TValidator>()));
  EXPECT_EQ(login, "bob");
  EXPECT_EQ(Text(password), "pw");
  EXPECT_THROW(requester->Request("m", login, password, nullptr), EAbort);
}

// Through the desktop keyring: the file holds the reference, the keyring the
// password under the proxy's account name.
TEST(ProxySettingsKeyringTest, PasswordRoundTripsThroughTheKeyring) {
  test::TTestKeyring keyring;
  ASSERT_TRUE(keyring.Ready());
  const std::optional<std::string> answer = test::RunOnSessionBus(keyring.Address(), [] {
    Ptr<IQ3XProxySettings> p = CreateProxySettings(nullptr, CreateSecurePasswordStore());
    p->SetActive(true);
    p->SetProxy("ProxyHost");
    p->SetPort(3128);
    p->SetLogin("bob");
    p->SetPassword(TQ3XSecureString("s3cret"));
    Ptr<IXMLConfigType> config = NewConfig();
    p->Save(config);
    Ptr<IQ3XProxySettings> back = CreateProxySettings(nullptr, CreateSecurePasswordStore());
    back->Load(config);
    return config->GetProxy()->GetProxyPwd() + "\n" + Text(back->GetPassword());
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->substr(0, 3), "wc:");
  EXPECT_EQ(answer->substr(answer->find('\n')), "\ns3cret");
  EXPECT_EQ(keyring.Lookup("proxy-manual_proxyhost_3128_bob"), "s3cret");
}

}  // namespace q3x::proxy_settings_test
