// Web-service failures from real peers, mapped to error objects: the
// management server's stand-in, squid, openssl s_server with the test CA.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Network/Security/Q3XSecureSocket.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XAuthErrorListener.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTestCA.h"
#include "WebServices/Q3XVersionWebService.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::ws_error_peers_test {

using test::THttpAnswer;
using test::THttpFixture;

// A retriever answering the proxy on 127.0.0.1:APort.
Ptr<IQ3XProxySettingsRetriever> OneProxy(uint16_t APort, std::string ALogin, std::string APassword) {
  Ptr<test::TFixedProxyRetriever> r = Make<test::TFixedProxyRetriever>();
  r->Port = APort;
  r->Login = std::move(ALogin);
  r->Password = std::move(APassword);
  return r;
}

// Every expected text in these tests is an English message, so the string table is loaded and the
// language fixed before a test body runs. ErrorOfVersionCall then drives one real call and hands
// back the error object made from whatever it threw.
class WsErrorPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FModule.DataModuleCreate());
    SetLanguage(wlEn);
  }
  // The version service on ABaseUrl with short time-outs; the error object
  // of what its call raises.
  static Ptr<IQ3XWebServiceError> ErrorOfVersionCall(
      const std::string& ABaseUrl, const Ptr<IQ3XProxySettingsRetriever>& AProxy = nullptr) {
    // Helper and service are built anew for every call, so a port or proxy given in one case can't
    // reach the next.
    auto auth = MakeAs<IQ3XWebServiceAuthentication, TQ3XSOAPHeaderWebServiceAuthentication>(
        CreateSecurePasswordStore());
    Ptr<IQ3XWebServiceHelper> helper = CreateSoapWebServiceHelper(auth, NewVersionServicePortTypeGetter());
    // The listener that never accepts relies on these limits: left to the system's own connect
    // retries, that case would last far longer.
    SetSoapWebServiceHelperTimeouts(helper, 400, 2000, 2000);
    Ptr<IQ3XVersionWebService> ws = CreateVersionWebService(helper);
    ws->GetWebServiceHelper()->SetServicePort(ABaseUrl);
    if (AProxy) ws->GetWebServiceHelper()->SetProxySettingsRetriever(AProxy);
    try {
      ws->GetVersionInfos();
    } catch (const std::exception& e) {
      // Only a std::exception pointer is passed, so the class name the tests compare has to come
      // from the dynamic type. The exception ends with this handler while the error object is read
      // afterwards, so everything needed must be taken here.
      return MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(&e);
    }
    // ADD_FAILURE doesn't leave the function. The object made from a null pointer lets the
    // caller's checks go on without dereferencing null.
    ADD_FAILURE() << "the call did not fail";
    return MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(nullptr);
  }
  TStringsModule FModule;
};

TEST_F(WsErrorPeers, FaultsOfTheServer) {
  // The first subscriber is read straight after each call, the second only once the main queue has
  // run at the end.
  test::TAuthErrorSubscription sender, main(true);
  struct TCase {
    const char* Name;
    THttpAnswer Answer;
    std::string Msg, Class;
    // The flag and the published events are independent: the captcha case publishes an event
    // without being an authentication error, and the last case is one without publishing anything.
    bool Auth;
    std::vector<std::string> AuthErrors;
  } cases[] = {
      {"bad credentials",
       test::SoapFault("Bad credentials"),
       "Invalid email or password.",
       "ERemotableException",
       true,
       {"Ws.AuthError|Bad credentials"}},
      // The stand-in writes the detail in the fault namespace followed by "/".
      {"captcha",
       test::SoapFault("CAPTCHA NEEDED", "CaptchaNeededException"),
       "CAPTCHA NEEDED",
       "CaptchaNeededException",
       false,
       {"Ws.AuthError|CAPTCHA NEEDED"}},
      {"authentication class",
       test::SoapFault("Login refused", "authenticationfailedexception"),
       "Login refused",
       "authenticationfailedexception",
       true,
       {}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    THttpFixture server;
    test::RouteSoap(server, "VersionService", "getVersionInfos", {k.Answer});
    // The subscription outlives the loop and its list keeps growing, so the size before the call
    // marks where this case begins: 0, then 1, then 2 for the last case, whose tail is empty.
    const size_t before = sender.Listener->Texts().size();
    Ptr<IQ3XWebServiceError> e = ErrorOfVersionCall(server.Url("/meet/"));
    EXPECT_EQ(e->GetExceptionMsg(wseGeneralTranslate), k.Msg);
    EXPECT_EQ(e->GetExceptionClass(), k.Class);
    EXPECT_EQ(e->IsAuthenticationException(), k.Auth);
    EXPECT_FALSE(e->IsNetworkException());
    // Kept in a local so that both iterators below belong to the same container.
    const auto texts = sender.Listener->Texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + before, texts.end()), k.AuthErrors);
  }
  // The main-thread subscriber gets its texts only here; it must then hold the same two, in the
  // same order.
  RunMainContextUntilIdle();
  EXPECT_EQ(main.Listener->Texts(), sender.Listener->Texts());
}

// A socket listening on a free port of 127.0.0.1; -1 when that fails.
int ListenOnLoopback(int ABacklog, sockaddr_in& AAddress) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Clearing the address leaves the port at 0, which makes bind choose a free one.
  AAddress = {};
  AAddress.sin_family = AF_INET;
  AAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof AAddress;
  // The first step that fails skips the others. getsockname has to follow bind, as it writes the
  // chosen port back into AAddress, still in network byte order; callers convert it with ntohs.
  if (bind(fd, reinterpret_cast<sockaddr*>(&AAddress), sizeof AAddress) == 0 && listen(fd, ABacklog) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&AAddress), &len) == 0)
    return fd;
  close(fd);
  return -1;
}

// A listener that never accepts, its queue full: a new connection waits
// for an answer that does not come.
class TFullListener {
 public:
  TFullListener() {
    sockaddr_in a;
    FFd = ListenOnLoopback(0, a);
    // The port stays 0 when listening failed, which the test checks before it uses the peer.
    if (FFd < 0) return;
    FPort = ntohs(a.sin_port);
    // Linux still queues one finished connection with a backlog of 0, so a single filler might not
    // be enough; four leave the queue full.
    for (int i = 0; i < 4; ++i) {
      // Non-blocking, because a connect that finds no room would otherwise hold up the
      // constructor. Its result is ignored: a connect still in progress is expected.
      const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      // The fillers stay open until the destructor, since the queue has to be full during the
      // whole call under test.
      FFillers.push_back(c);
    }
  }
  ~TFullListener() {
    for (int c : FFillers) close(c);
    close(FFd);
  }
  uint16_t Port() const { return FPort; }

 private:
  int FFd = -1;
  uint16_t FPort = 0;
  std::vector<int> FFillers;
};

// A peer that takes one connection, reads what comes first and closes it
// without a word.
class TClosingPeer {
 public:
  TClosingPeer() {
    sockaddr_in a;
    FFd = ListenOnLoopback(1, a);
    if (FFd < 0) return;
    FPort = ntohs(a.sin_port);
    // The client call blocks the test's own thread, so the peer has to accept on another one.
    FThread = std::thread([this] {
      const int c = accept(FFd, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      // The client's first bytes are taken before closing, because Linux resets a connection
      // closed with unread data instead of ending it normally. How many bytes came doesn't matter.
      [[maybe_unused]] const ssize_t n = recv(c, buf, sizeof buf, 0);
      close(c);
    });
  }
  ~TClosingPeer() {
    // No listener means no thread was started, so there is nothing to join.
    if (FFd < 0) return;
    shutdown(FFd, SHUT_RDWR);  // wakes an accept still waiting
    // Joined before the close, so the descriptor stays valid while the thread may use it;
    // destroying a thread that is still joinable would end the program.
    FThread.join();
    close(FFd);
  }
  uint16_t Port() const { return FPort; }

 private:
  int FFd = -1;
  uint16_t FPort = 0;
  std::thread FThread;
};

TEST_F(WsErrorPeers, TransportFailures) {
  THttpAnswer unavailable(503, "Service Unavailable", {{"Content-Type", "text/plain"}}, "busy");
  THttpAnswer plain500(500, "Internal Server Error", {{"Content-Type", "text/html"}}, "<html>oops</html>");
  THttpAnswer cut;
  // No status line ever arrives, which the error reports as status 0.
  cut.CloseBeforeHeaders = true;
  const std::string notGood =
      "Can't connect to the server. Check that the URL you entered is correct.\nIf you use a proxy, check "
      "also "
      "your proxy settings.";
  struct TCase {
    const char* Name;
    THttpAnswer Answer;
    std::string Msg, Class;
    // The exception class doesn't decide this: all three cases raise ESOAPHTTPException, yet the
    // 500 is no network failure.
    bool Network;
  } cases[] = {
      {"503", unavailable,
       "(503) : It seems that the domain name of the server to which you try to connect can not be solved by "
       "your proxy.",
       "ESOAPHTTPException", true},
      {"non-SOAP 500", plain500,
       "A SOAP error has occurred with the following message : HTTP/1.1 500 Internal Server Error",
       "ESOAPHTTPException", false},
      {"cut before the status line", cut,
       "(0) : Can't reach the server. If you use a proxy, check your proxy settings.", "ESOAPHTTPException",
       true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    THttpFixture server;
    test::RouteSoap(server, "VersionService", "getVersionInfos", {k.Answer});
    Ptr<IQ3XWebServiceError> e = ErrorOfVersionCall(server.Url("/meet/"));
    EXPECT_EQ(e->GetExceptionMsg(wseGeneralTranslate), k.Msg);
    EXPECT_EQ(e->GetExceptionClass(), k.Class);
    EXPECT_EQ(e->IsNetworkException(), k.Network);
  }
  {
    SCOPED_TRACE("refused port");
    // The fixture lives only inside the lambda, so the URL outlasts its server and the connect is
    // refused.
    const std::string closed = [] {
      THttpFixture gone;
      return gone.Url("/meet/");
    }();
    Ptr<IQ3XWebServiceError> e = ErrorOfVersionCall(closed);
    EXPECT_EQ(e->GetExceptionMsg(wseGeneralTranslate), notGood);
    EXPECT_EQ(e->GetExceptionClass(), "EIdSocketError");
    EXPECT_TRUE(e->IsNetworkException());
  }
  {
    SCOPED_TRACE("connect time-out");
    TFullListener full;
    ASSERT_NE(full.Port(), 0);
    Ptr<IQ3XWebServiceError> e =
        ErrorOfVersionCall("http://127.0.0.1:" + std::to_string(full.Port()) + "/meet/");
    EXPECT_EQ(e->GetExceptionMsg(wseGeneralTranslate), "connection timeout");
    EXPECT_EQ(e->GetExceptionClass(), "EIdConnectTimeout");
    EXPECT_TRUE(e->IsNetworkException());
  }
  {
    SCOPED_TRACE("closed within the TLS handshake");
    // A close during the handshake gives the same result as an HTTP answer cut before its status
    // line, not the OpenSSL class that a failed certificate check gives.
    TClosingPeer peer;
    ASSERT_NE(peer.Port(), 0);
    Ptr<IQ3XWebServiceError> e =
        ErrorOfVersionCall("https://127.0.0.1:" + std::to_string(peer.Port()) + "/meet/");
    EXPECT_EQ(e->GetExceptionMsg(wseGeneralTranslate),
              "(0) : Can't reach the server. If you use a proxy, check your proxy settings.");
    EXPECT_EQ(e->GetExceptionClass(), "ESOAPHTTPException");
    EXPECT_TRUE(e->IsNetworkException());
  }
}

TEST_F(WsErrorPeers, SquidRefusals) {
  THttpFixture server;
  // The server itself would answer properly, so a failure below can only come from the proxy.
  test::RouteSoap(server, "VersionService", "getVersionInfos", {test::SoapAnswer("getVersionInfos", "")});
  {
    SCOPED_TRACE("access rule");
    // The credentials are right here; the extra rule denies the destination, which gives 403
    // rather than the 407 of the next block.
    test::TProxyPeer squid(test::TProxyPeer::TKind::SquidBasic, "pxuser", "pxpass",
                           "acl blocked dst 127.0.0.1\nhttp_access deny blocked\n");
    ASSERT_TRUE(squid.Ok()) << "squid did not start";
    Ptr<IQ3XWebServiceError> e =
        ErrorOfVersionCall(server.Url("/meet/"), OneProxy(squid.Port(), "pxuser", "pxpass"));
    EXPECT_EQ(e->GetExceptionMsg(wseGeneralTranslate),
              "(403) : The access to the server is forbidden by your proxy.");
    EXPECT_TRUE(e->IsNetworkException());
  }
  {
    SCOPED_TRACE("wrong password");
    test::TProxyPeer squid(test::TProxyPeer::TKind::SquidBasic, "pxuser", "pxpass");
    ASSERT_TRUE(squid.Ok()) << "squid did not start";
    Ptr<IQ3XWebServiceError> e =
        ErrorOfVersionCall(server.Url("/meet/"), OneProxy(squid.Port(), "pxuser", "wrong"));
    EXPECT_EQ(e->GetExceptionMsg(wseGeneralTranslate),
              "(407) : An authentication is required by your proxy.");
    EXPECT_TRUE(e->IsNetworkException());
  }
  // Nothing may have passed the proxy in either block. A client falling back to a direct
  // connection after a refusal would show up here.
  EXPECT_TRUE(server.Requests().empty());
}

// openssl s_server with leaves of the test CA, which the program trusts.
class WsTlsPeers : public WsErrorPeers {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Leaves.Make()); }
  static void TearDownTestSuite() { Leaves.Reset(); }
  void SetUp() override {
    WsErrorPeers::SetUp();
    QztTLSSetTrustFolder(Leaves.CA->TrustDir().c_str());
    FOldPins = TQ3XPathManager::PinnedCertsDir;
    // One folder for each test name, so a pin copied by one test isn't loaded by another.
    FPins =
        Leaves.CA->Folder() + "/ws-pins-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(FPins);
    TQ3XPathManager::PinnedCertsDir = FPins;
    // Both loaders run after the trust folder and the pin folder are set, so that they work with
    // the new values.
    InitializeSecureSocket();
    LoadPinnedCerts();
  }
  // These settings belong to the process, not to the fixture, so they are put back and both
  // loaders run again; otherwise later tests would go on with the test pins.
  void TearDown() override {
    TQ3XPathManager::PinnedCertsDir = FOldPins;
    QztTLSSetTrustFolder(nullptr);
    InitializeSecureSocket();
    LoadPinnedCerts();
  }
  static inline test::TCheckLeaves Leaves;
  std::string FPins, FOldPins;
};

TEST_F(WsTlsPeers, ALeafForAnotherHostFailsTheCheck) {
  // The intermediate is sent along with the leaf, so the chain can be built and the host name is
  // what doesn't fit localhost.
  test::TTlsServer server(Leaves.CA->Folder(), Leaves.OtherHost, Leaves.CA->Intermediate().CertFile);
  Ptr<IQ3XWebServiceError> e =
      ErrorOfVersionCall("https://localhost:" + std::to_string(server.Port()) + "/meet/");
  EXPECT_EQ(e->GetExceptionMsg(wseGeneralTranslate), "TLS certificate verification failed.");
  EXPECT_EQ(e->GetExceptionClass(), "EIdOSSLUnderlyingCryptoError");
  EXPECT_FALSE(e->IsNetworkException());
}

TEST_F(WsTlsPeers, APinOfAnotherCertificateIsNamed) {
  test::TTlsServer server(Leaves.CA->Folder(), Leaves.Good, Leaves.CA->Intermediate().CertFile);
  // The server presents one leaf while the pin file, named after the host, holds another. SetUp
  // loaded the folder while it was empty, hence the second load.
  std::filesystem::copy_file(Leaves.Revoked.CertFile, FPins + "/localhost.pem");
  LoadPinnedCerts();
  Ptr<IQ3XWebServiceError> e =
      ErrorOfVersionCall("https://localhost:" + std::to_string(server.Port()) + "/meet/");
  // The class is the same as for a failed verification; the message alone tells the two apart.
  EXPECT_EQ(e->GetExceptionMsg(wseGeneralTranslate), "Pinned certificate does not match server certificate");
  EXPECT_EQ(e->GetExceptionClass(), "EIdOSSLUnderlyingCryptoError");
}

}  // namespace q3x::ws_error_peers_test
