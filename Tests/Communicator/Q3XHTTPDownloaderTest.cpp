// The HTTP downloader against nginx on loopback: one GET per object, its
// time-outs, the target host and port, its two log lines, the body into a
// stream, the disconnection in every case, and a redirect to another origin
// that leaves the credentials behind.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "Communicator/Q3XLogHTTPRequestExceptionDisplayer.h"
#include "Communicator/impl/Q3XHTTPDownloaderImpl.h"
#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Utils/AnsiStringStream.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::http_downloader_test {

using test::TNginxPeer;

// One plain HTTP answer on a loopback port of its own, with the request head
// it received.
class TCapturePeer {
 public:
  TCapturePeer() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(FSocket, 1);
    socklen_t n = sizeof a;
    ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &n);
    FPort = ntohs(a.sin_port);
    FThread = std::thread([this] {
      const int c = ::accept(FSocket, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      while (FHead.find("\r\n\r\n") == std::string::npos) {
        const ssize_t r = ::read(c, buf, sizeof buf);
        if (r <= 0) break;
        FHead.append(buf, static_cast<size_t>(r));
      }
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nlanded\n";
      (void)!::write(c, answer.data(), answer.size());
      ::close(c);
    });
  }
  ~TCapturePeer() {
    ::shutdown(FSocket, SHUT_RDWR);
    ::close(FSocket);
    FThread.join();
  }
  uint16_t Port() const { return FPort; }
  std::string Head() {
    FThread.join();
    FThread = std::thread([] {});
    return FHead;
  }

 private:
  int FSocket = -1;
  uint16_t FPort = 0;
  std::string FHead;
  std::thread FThread;
};

class HTTPDownloaderTest : public testing::Test {
 protected:
  void SetUp() override {
    FNginx = std::make_unique<TNginxPeer>("", "", FLocations);
    ASSERT_TRUE(FNginx->Ok());
  }
  std::string Url(const std::string& APath) const {
    return "http://127.0.0.1:" + std::to_string(FNginx->HttpPort()) + APath;
  }
  Ptr<TQ3XHTTPDownloader> NewDownloader() {
    auto manager = std::make_unique<TQ3XProxyManager>();
    manager->SetProxySettings(nullptr);
    return Make<TQ3XHTTPDownloader>(std::move(manager));
  }
  std::string FLocations;
  std::unique_ptr<TNginxPeer> FNginx;
};

TEST_F(HTTPDownloaderTest, OneGetPerObjectWithItsTimeOutsTargetAndLogLine) {
  test::TLogCapture log;
  auto d = NewDownloader();
  EXPECT_EQ(d->HTTPClient().ConnectTimeout, 30000);
  EXPECT_EQ(d->HTTPClient().ReadTimeout, 30000);
  EXPECT_EQ(d->GetDLTime(), 0);
  TAnsiStringStream body;
  d->GetStream(Url("/hello"), body);
  EXPECT_EQ(body.DataString().data(), std::string(test::kNginxHello));
  EXPECT_FALSE(d->HTTPClient().Connected());
  auto& friendly = dynamic_cast<TQ3XProxyFriendlyHTTPClient&>(d->HTTPClient());
  EXPECT_EQ(friendly.ServerHost, "127.0.0.1");
  EXPECT_EQ(friendly.ServerPort, FNginx->HttpPort());
  const auto texts = log->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "HTTPDownloader GET " + Url("/hello") + " (direct mode)"),
            texts.end());
  // A second request on the same object is refused.
  EXPECT_ANY_THROW(d->Get(Url("/hello")));
  EXPECT_TRUE(test::LoggedAssert(log, "Create a new TIdHTTP for each get"));

  auto viaProxy = NewDownloader();
  viaProxy->ProxyConfig().ProxyServer = "127.0.0.1";
  viaProxy->ProxyConfig().ProxyPort = 9;
  EXPECT_ANY_THROW(viaProxy->Get("http://themes.invalid/t.zip?sig=secret"));
  const auto after = log->Texts();
  EXPECT_NE(std::find(after.begin(), after.end(),
                      "HTTPDownloader GET http://themes.invalid/t.zip?sig=*** (proxy) 127.0.0.1:9"),
            after.end());
  EXPECT_FALSE(viaProxy->HTTPClient().Connected());
  EXPECT_ANY_THROW(viaProxy->Get("http://themes.invalid/"));

  // Without a port, the scheme's.
  auto noPort = NewDownloader();
  try {
    noPort->Get("http://127.0.0.1/");
  } catch (const std::exception&) {
    // Nothing need listen there.
  }
  EXPECT_EQ(dynamic_cast<TQ3XProxyFriendlyHTTPClient&>(noPort->HTTPClient()).ServerPort, 80);
  EXPECT_ANY_THROW(Make<TQ3XHTTPDownloader>(std::unique_ptr<TQ3XHttpClient>()));
  EXPECT_TRUE(test::LoggedAssert(log, "c"));
}

TEST_F(HTTPDownloaderTest, ARedirectToAnotherOriginCarriesNoAuthorization) {
  TCapturePeer other;
  FLocations =
      "  location = /moved { return 302 http://127.0.0.1:" + std::to_string(other.Port()) + "/landed; }\n";
  FNginx = std::make_unique<TNginxPeer>("", "", FLocations);
  ASSERT_TRUE(FNginx->Ok());
  auto d = NewDownloader();
  d->HTTPClient().Request().Username = "alice";
  d->HTTPClient().Request().Password = TQ3XSecureString(std::string_view("pw"));
  d->HTTPClient().Request().BasicAuthentication = true;
  EXPECT_EQ(d->Get(Url("/moved")), "landed\n");
  const std::string head = other.Head();
  EXPECT_NE(head.find("GET /landed"), std::string::npos) << head;
  EXPECT_EQ(AsciiLowerCopy(head).find("authorization"), std::string::npos) << head;
  // The first origin did get the credential.
  EXPECT_NE(FNginx->AccessLog().find("alice"), std::string::npos) << FNginx->AccessLog();
}

TEST(LogHTTPRequestExceptionDisplayerTest, LogsTheMessageUnexpandedAtWarning) {
  test::TLogCapture log;
  auto displayer = Make<TQ3XLogHTTPRequestExceptionDisplayer>();
  EXPECT_TRUE(displayer->Display("Unable to access the required destination: %s", {"ignored"}));
  const auto lines = log->Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Level, lvWarning);
  EXPECT_EQ(lines[0].Category, "TQ3XLogHTTPRequestExceptionDisplayer");
  EXPECT_EQ(lines[0].Text, "Unable to access the required destination: %s");
}

}  // namespace q3x::http_downloader_test
