#include <gtest/gtest.h>

#include <fstream>

#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::http_proxy_peers_test {

using test::TNginxPeer;
using test::TProxyPeer;

class HttpProxyPeers : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    CA = new test::TTestCA("Vexlo Proxy Test");
    const test::TTestCert leaf = CA->IssueLeaf("nginx", "localhost", "DNS:localhost,IP:127.0.0.1");
    const std::string chain = CA->Folder() + "/nginx-chain.pem";
    {
      std::ifstream a(leaf.CertFile), b(CA->Intermediate().CertFile);
      std::ofstream out(chain);
      out << a.rdbuf() << b.rdbuf();
    }
    CA->StartOcsp();
    QztTLSSetTrustFolder(CA->TrustDir().c_str());
    Nginx = new TNginxPeer(chain, leaf.KeyFile);
  }
  static void TearDownTestSuite() {
    delete Nginx;
    QztTLSSetTrustFolder(nullptr);
    delete CA;
  }
  void SetUp() override {
    ASSERT_TRUE(CA->Ok());
    ASSERT_TRUE(Nginx->Ok());
    RegisterDigestAuthentication();
  }

  static std::string HttpsUrl() {
    return "https://localhost:" + std::to_string(Nginx->HttpsPort()) + "/hello";
  }
  static std::string HttpUrl() { return "http://127.0.0.1:" + std::to_string(Nginx->HttpPort()) + "/hello"; }

  static inline test::TTestCA* CA = nullptr;
  static inline TNginxPeer* Nginx = nullptr;
};

// The proxy-aware client with its proxy from a retriever, as the program
// has it.
struct TClient {
  TQ3XProxyManager Http;
  Ptr<test::TFixedProxyRetriever> Retriever = Make<test::TFixedProxyRetriever>();
  TClient(uint16_t AProxyPort, const std::string& AUser, const std::string& APassword) {
    Retriever->Port = AProxyPort;
    Retriever->Login = AUser;
    Retriever->Password = APassword;
    Http.SetProxySettings(Ptr<IQ3XProxySettingsRetriever>(Retriever));
  }
};

// Squid writes a line when a transaction ends, a moment after the answer.
bool LogShows(const TProxyPeer& AProxy, const std::string& ALine) {
  for (int i = 0; i < 100; ++i) {
    if (AProxy.AccessLog().find(ALine) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST_F(HttpProxyPeers, DirectOverTls) {
  TClient c(0, "", "");
  EXPECT_EQ(c.Http.Get(HttpsUrl()), test::kNginxHello);
  EXPECT_EQ(c.Http.ConnectionKind(), ctSSL);
  EXPECT_EQ(c.Http.Get(HttpsUrl()), test::kNginxHello);
}

TEST_F(HttpProxyPeers, ThroughEachProxy) {
  for (const auto kind :
       {TProxyPeer::TKind::SquidBasic, TProxyPeer::TKind::SquidDigest, TProxyPeer::TKind::TinyproxyBasic}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TProxyPeer proxy(kind, "bob", "s3cret");
    ASSERT_TRUE(proxy.Ok());
    TClient c(proxy.Port(), "bob", "s3cret");
    EXPECT_EQ(c.Http.Get(HttpsUrl()), test::kNginxHello);
    EXPECT_EQ(c.Http.ConnectionKind(), ctSSLProxy);
    EXPECT_EQ(c.Http.Get(HttpUrl()), test::kNginxHello);
    EXPECT_EQ(c.Http.ConnectionKind(), ctProxy);
    if (kind != TProxyPeer::TKind::TinyproxyBasic) {
      EXPECT_TRUE(LogShows(proxy, "CONNECT localhost:" + std::to_string(Nginx->HttpsPort()) + " bob "))
          << proxy.AccessLog();
      EXPECT_TRUE(LogShows(proxy, "GET " + HttpUrl() + " bob ")) << proxy.AccessLog();
    }
    // A refused password: squid answers 407 again; tinyproxy answers 401
    // (with a server challenge) to wrong proxy credentials.
    const int refusal = kind == TProxyPeer::TKind::TinyproxyBasic ? 401 : 407;
    TClient wrong(proxy.Port(), "bob", "wrong");
    for (const std::string& url : {HttpsUrl(), HttpUrl()}) {
      test::TLogCapture log;
      try {
        wrong.Http.Get(url);
        ADD_FAILURE() << url;
      } catch (const EIdHTTPProtocolException& e) {
        EXPECT_EQ(e.ErrorCode(), refusal) << url;
      }
      bool reported = false;
      for (const std::string& line : log->Texts())
        reported = reported || line.rfind("[HTTP] GET " + url + "\nError: HTTP/1.", 0) == 0;
      EXPECT_TRUE(reported) << url;
    }
  }
}

}  // namespace q3x::http_proxy_peers_test
