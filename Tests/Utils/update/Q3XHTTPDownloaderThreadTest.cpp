// The downloader thread against nginx on loopback, tinyproxy and squid with
// Basic authentication: the events on the main thread, the stream with its
// temporary file, the messages of failed downloads and the next download
// after a failure, the retry question answered by XTest, the thread's name
// and its end in the middle of a download.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Common/Q3XStreamIntf.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XThreadNames.h"
#include "Support/Q3XWaitUntil.h"
#include "Support/Q3XXSession.h"
#include "Utils/update/Q3XHTTPDownloaderThread.h"
#include "Utils/update/Q3XTemporaryFileStream.h"
#include "Utils/update/Q3XUpdateTestSupport.h"

namespace q3x::update_test {

using test::TFixedProxyRetriever;
using test::TNginxPeer;
using test::TProxyPeer;

// The messages handed to the displayer (on the download thread).
class TRecordingDisplayer final : public TInterfacedObject, public IQ3XDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDisplayer)
  std::mutex Lock;
  std::vector<std::string> Shown;
  bool Display(const std::string& AMessage, const std::vector<std::string>& AArgs) override {
    std::lock_guard g(Lock);
    Shown.push_back(AMessage + (AArgs.empty() ? "" : " [" + AArgs[0] + "]"));
    return false;
  }
};

// A thread with every handler recording its event, on the main thread.
struct TRecordedThread {
  Ptr<IInterfaceList> Streams = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  std::vector<std::string> Events;
  bool AllOnMainThread = true;
  int Ended = 0;
  // Last: it goes first, while what its handlers touch is still there.
  TThreadPtr<TQ3XHTTPDownloaderThread> Thread;

  TRecordedThread(const Ptr<IQ3XProxySettingsRetriever>& ARetriever, const Ptr<IQ3XDisplayer>& ADisplayer) {
    Thread = NewThread<TQ3XHTTPDownloaderThread>(false, ARetriever, ADisplayer);
    const auto main = std::this_thread::get_id();
    auto record = [this, main](const char* AName) {
      return [this, main, AName](TObject*) {
        AllOnMainThread = AllOnMainThread && std::this_thread::get_id() == main;
        Events.emplace_back(AName);
        if (std::string(AName) == "ended") ++Ended;
      };
    };
    Thread->SetOnWorkBegin(record("begin"));
    Thread->SetOnWork(record("work"));
    Thread->SetOnWorkEnd(record("end"));
    Thread->SetOnDownloadEnded(record("ended"));
    Thread->SetOnError(record("error"));
    Thread->SetStreamList(Streams);
  }
  // Starts a download of AURL and waits on the main thread for its end.
  bool Download(const std::string& AURL, int ATimeoutMs = 40000) {
    Events.clear();
    const int before = Ended;
    Thread->SetFileUrl(AURL);
    Thread->Event()->SetEvent();
    return WaitPumping([&] { return Ended > before; }, ATimeoutMs);
  }
  // The events without the repeated work events.
  std::vector<std::string> Summary() const {
    std::vector<std::string> r;
    for (const std::string& e : Events)
      if (r.empty() || r.back() != e) r.push_back(e);
    return r;
  }
};

std::string StreamText(const Ptr<IQ3XStream>& AStream) {
  AStream->SetPosition(0);
  std::string text(static_cast<size_t>(AStream->Size()), '\0');
  AStream->ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
  return text;
}

class HTTPDownloaderThreadTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
    FDir.Write("theme.zip", FBody);
    FDir.Write("big.bin", std::string(4 << 20, 'b'));
    const std::string locations = "  location = /theme.zip { alias " + FDir.File("theme.zip") +
                                  "; }\n"
                                  "  location = /slow.bin { alias " +
                                  FDir.File("big.bin") +
                                  "; limit_rate 1m; }\n"
                                  "  location = /403 { return 403; }\n  location = /404 { return 404; }\n"
                                  "  location = /502 { return 502; }\n  location = /503 { return 503; }\n"
                                  "  location = /410 { return 410; }\n";
    FNginx = std::make_unique<TNginxPeer>("", "", locations);
    ASSERT_TRUE(FNginx->Ok());
  }
  std::string Url(const std::string& APath) const {
    return "http://127.0.0.1:" + std::to_string(FNginx->HttpPort()) + APath;
  }

  TStringsModule FStrings;
  test::TTempDir FDir;
  const std::string FBody = std::string("PK\x03\x04 theme bytes \0\xff", 20) + std::string(200000, 'z');
  std::unique_ptr<TNginxPeer> FNginx;
};

TEST_F(HTTPDownloaderThreadTest, ADownloadReportsProgressOnTheMainThreadAndHandsOverItsFile) {
  auto retriever = Make<TFixedProxyRetriever>();
  TRecordedThread t(Ptr<IQ3XProxySettingsRetriever>(retriever), MakeAs<IQ3XDisplayer, TRecordingDisplayer>());
  EXPECT_EQ(t.Thread->DownloadTime(), -1);
  // The thread names itself once it runs: wait for the name (the deadline
  // only bounds a failure).
  const auto named = [] {
    const auto names = test::ThreadNames();
    return std::find(names.begin(), names.end(), "HTTP Downloader") != names.end();
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!named() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(named());

  ASSERT_TRUE(t.Download(Url("/theme.zip")));
  EXPECT_EQ(t.Summary(), (std::vector<std::string>{"begin", "work", "end", "ended"}));
  EXPECT_TRUE(t.AllOnMainThread);
  EXPECT_EQ(t.Thread->GetWorkCountMax(), static_cast<int64_t>(FBody.size()));
  EXPECT_EQ(t.Thread->GetWorkCount(), static_cast<int64_t>(FBody.size()));
  EXPECT_GE(t.Thread->DownloadTime(), 0);
  ASSERT_EQ(t.Streams->GetCount(), 1);
  auto stream = Query<IQ3XStream>(t.Streams->Get(0));
  EXPECT_EQ(StreamText(stream), FBody);
  auto* file = dynamic_cast<TQ3XTemporaryFileStream*>(Query<IQ3XStreamImplementor>(stream)->GetStream());
  ASSERT_NE(file, nullptr);
  const std::string path = file->FileName();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);

  // A second signal gives a second download with the proxy asked only once.
  ASSERT_TRUE(t.Download(Url("/theme.zip")));
  EXPECT_EQ(t.Streams->GetCount(), 2);
  EXPECT_EQ(retriever->Asked.size(), 1u);
  // The file goes with its stream.
  stream = nullptr;
  t.Streams->Clear();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HTTPDownloaderThreadTest, FailuresShowTheirTextAndTheNextSignalDownloadsAgain) {
  auto displayer = Make<TRecordingDisplayer>();
  TRecordedThread t(MakeAs<IQ3XProxySettingsRetriever, TFixedProxyRetriever>(),
                    Ptr<IQ3XDisplayer>(displayer));
  // A port nothing listens on.
  uint16_t closed = 0;
  {
    test::TTempDir unused;
    closed = static_cast<uint16_t>(FNginx->HttpPort() + 1);
    while (test::WaitForLoopbackPort(closed, 1)) ++closed;
  }
  struct TCase {
    std::string url;
    std::string shown;
  } cases[] = {
      {Url("/403"), GetRSText("RS_ERR_ACCESS_DENIED")},
      {Url("/404"), GetRSText("RS_ERR_NOT_FOUND")},
      {Url("/502"), GetRSText("RS_ERR_NOT_FOUND")},
      {Url("/503"), GetRSText("RS_ERR_NOT_FOUND")},
      {Url("/410"), GetRSText("RS_ERR_UNKNOWN") + " [HTTP/1.1 410 Gone]"},
      {"http://127.0.0.1:" + std::to_string(closed) + "/x", GetRSText("RS_ERROR_SOCKET") + " [127.0.0.1]"},
  };
  for (const TCase& c : cases) {
    {
      std::lock_guard g(displayer->Lock);
      displayer->Shown.clear();
    }
    ASSERT_TRUE(t.Download(c.url)) << c.url;
    EXPECT_EQ(t.Events, (std::vector<std::string>{"error", "ended"})) << c.url;
    EXPECT_EQ(t.Thread->DownloadTime(), -1) << c.url;
    EXPECT_EQ(t.Streams->GetCount(), 0) << c.url;
    std::lock_guard g(displayer->Lock);
    EXPECT_EQ(displayer->Shown, std::vector<std::string>{c.shown}) << c.url;
  }
  // The thread lives on: the next signal downloads.
  ASSERT_TRUE(t.Download(Url("/theme.zip")));
  EXPECT_EQ(t.Summary(), (std::vector<std::string>{"begin", "work", "end", "ended"}));
  EXPECT_EQ(t.Streams->GetCount(), 1);
  EXPECT_GE(t.Thread->DownloadTime(), 0);
}

TEST_F(HTTPDownloaderThreadTest, ProxySettingsBeforeTheFirstSignalAreUsedWithoutTheRetriever) {
  TProxyPeer proxy(TProxyPeer::TKind::TinyproxyBasic, "alice", "s3cret-pw");
  ASSERT_TRUE(proxy.Ok());
  auto retriever = Make<TFixedProxyRetriever>();
  test::TLogCapture log;
  TRecordedThread t(Ptr<IQ3XProxySettingsRetriever>(retriever), MakeAs<IQ3XDisplayer, TRecordingDisplayer>());
  t.Thread->SetProxySettings("127.0.0.1", proxy.Port(), "alice",
                             TQ3XSecureString(std::string_view("s3cret-pw")));
  ASSERT_TRUE(t.Download(Url("/theme.zip")));
  EXPECT_EQ(t.Summary(), (std::vector<std::string>{"begin", "work", "end", "ended"}));
  EXPECT_TRUE(retriever->Asked.empty());
  // The second client carries the first one's proxy.
  ASSERT_TRUE(t.Download(Url("/theme.zip")));
  EXPECT_EQ(t.Streams->GetCount(), 2);
  EXPECT_NE(proxy.AccessLog().find("/theme.zip"), std::string::npos);
  bool proxied = false;
  for (const std::string& line : log->Texts()) {
    EXPECT_EQ(line.find("s3cret-pw"), std::string::npos) << line;
    proxied = proxied || line == "HTTPDownloader GET " + Url("/theme.zip") +
                                     " (proxy) 127.0.0.1:" + std::to_string(proxy.Port());
  }
  EXPECT_TRUE(proxied);
}

// The real dialog through the thread displayer, against squid with Basic
// authentication (tinyproxy 1.11 answers a wrong password with 401 and a
// server challenge, never with 407): "No" fails the download; "Yes" repeats
// the GET with the proxy credentials cleared, and as this platform has no
// credential prompt the repeat fails without asking again; the right
// password then downloads.
TEST_F(HTTPDownloaderThreadTest, AWrongProxyPasswordAsksWhetherToTryAgain) {
  ASSERT_TRUE(test::GtkSession().Session.Ready());
  ASSERT_TRUE(ui::test::StartApp());
  TProxyPeer proxy(TProxyPeer::TKind::SquidBasic, "alice", "right-pw");
  ASSERT_TRUE(proxy.Ok());
  test::TLogCapture log;
  TRecordedThread t(MakeAs<IQ3XProxySettingsRetriever, TFixedProxyRetriever>(), nullptr);
  t.Thread->SetProxySettings("127.0.0.1", proxy.Port(), "alice",
                             TQ3XSecureString(std::string_view("wrong-pw")));
  const auto requests = [&] {
    const std::string text = proxy.AccessLog();
    size_t n = 0;
    for (size_t p = 0; (p = text.find("GET http://", p)) != std::string::npos; ++p) ++n;
    return n;
  };

  TDialogSeen no;
  AnswerNextDialog(no, GTK_RESPONSE_NO, "http-downloader-proxy-retry");
  ASSERT_TRUE(t.Download(Url("/theme.zip")));
  EXPECT_TRUE(no.Shown);
  EXPECT_EQ(no.Text, "Proxy authentication failed. Do you want to try again?");
  EXPECT_TRUE(no.HasYes && no.HasNo && !no.HasOk);
  EXPECT_EQ(t.Events, (std::vector<std::string>{"error", "ended"}));
  EXPECT_EQ(t.Thread->DownloadTime(), -1);
  // Squid writes a request's line when its transaction has ended, which may
  // be after the client has moved on: the counts wait for the lines.
  ASSERT_TRUE(test::WaitUntil([&] { return requests() >= 2; })) << proxy.AccessLog();
  const size_t afterNo = requests();

  TDialogSeen yes;
  AnswerNextDialog(yes, GTK_RESPONSE_YES, "http-downloader-proxy-retry-yes");
  ASSERT_TRUE(t.Download(Url("/theme.zip")));
  EXPECT_TRUE(yes.Shown);
  // The first round, then the GET once more, without credentials.
  EXPECT_TRUE(test::WaitUntil([&] { return requests() >= 2 * afterNo + 1; })) << proxy.AccessLog();
  EXPECT_EQ(requests() - afterNo, afterNo + 1) << proxy.AccessLog();
  EXPECT_EQ(t.Events, (std::vector<std::string>{"error", "ended"}));
  EXPECT_EQ(VisibleMessageDialog(), nullptr) << "asked again after the repeat";

  t.Thread->SetProxySettings("127.0.0.1", proxy.Port(), "alice",
                             TQ3XSecureString(std::string_view("right-pw")));
  ASSERT_TRUE(t.Download(Url("/theme.zip")));
  EXPECT_EQ(t.Summary(), (std::vector<std::string>{"begin", "work", "end", "ended"}));
  for (const std::string& line : log->Texts()) {
    EXPECT_EQ(line.find("wrong-pw"), std::string::npos) << line;
    EXPECT_EQ(line.find("right-pw"), std::string::npos) << line;
  }
}

TEST_F(HTTPDownloaderThreadTest, DestroyingItMidDownloadEndsWithTheDownload) {
  TRecordedThread t(MakeAs<IQ3XProxySettingsRetriever, TFixedProxyRetriever>(),
                    MakeAs<IQ3XDisplayer, TRecordingDisplayer>());
  t.Thread->SetFileUrl(Url("/slow.bin"));
  t.Thread->Event()->SetEvent();
  ASSERT_TRUE(WaitPumping([&] { return !t.Events.empty(); }, 10000));
  const auto start = std::chrono::steady_clock::now();
  t.Thread.reset();
  // 4 MiB at 1 MiB/s, far below the 30 s time-outs of the client.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // The finished file went with the list that was never handed on.
  ASSERT_EQ(t.Streams->GetCount(), 1);
  t.Streams->Clear();
}

TEST(HTTPDownloaderThreadReceiverTest, OnlyEventNumbersZeroToFourCallAHandler) {
  auto receiver = Make<TQ3XCallFromMainThread>();
  std::vector<int> called;
  for (int e = 0; e <= 4; ++e)
    receiver->SetHandler(static_cast<TQ3XEventType>(e), [&called, e, r = receiver.get()](TObject* ASender) {
      EXPECT_EQ(ASender, r);
      called.push_back(e);
    });
  test::TLogCapture log;
  receiver->ReceiveAsyncCall({});
  receiver->ReceiveAsyncCall({TQ3XVariant(int32_t{5})});
  receiver->ReceiveAsyncCall({TQ3XVariant(int32_t{-1})});
  receiver->ReceiveAsyncCall({TQ3XVariant(int32_t{3})});
  receiver->SetHandler(TQ3XEventType::OnError, nullptr);
  receiver->ReceiveAsyncCall({TQ3XVariant(int32_t{4})});
  EXPECT_EQ(called, std::vector<int>{3});
  const auto texts = log->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "TQ3XCallFromMainThread.ReceiveAsyncCall: OnDownloadEnded"),
            texts.end());
}

TEST(TemporaryFileStreamTest, UniqueFilesGoneWithTheirStream) {
  std::string first, second;
  {
    TQ3XTemporaryFileStream a("/ignored"), b;
    first = a.FileName();
    second = b.FileName();
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).parent_path(), std::filesystem::temp_directory_path());
    a.WriteBuffer("abcdef", 6);
    EXPECT_EQ(a.Seek(0, soFromEnd), 6);
    a.Clear();
    EXPECT_EQ(a.Seek(0, soFromEnd), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
}

}  // namespace q3x::update_test
