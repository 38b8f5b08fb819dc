/*
 * Exercises the client's start-up code at three levels: the periodic heap trim under simulated
 * time, the observer that writes the window caption, and whole programs run as child processes. In
 * the caption tests a notice from the fake service reaches the observer, which writes the plain
 * title and may start a request; the test then answers that request by hand and compares the
 * recorded captions. The process tests run on their own X display and judge a program by its
 * output streams and exit code.
 */
#include "Client/Src/Q3XClientLauncher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <poll.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/Utils/Q3XClock.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XPipedChild.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageView.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"

namespace q3x::client_launcher_test {

// -- heap trim ------------------------------------------------------------------

TEST(ClientLauncherTest, TheHeapTrimLogsEveryTenMinutes) {
  test::TSimulatedTime sim;
  test::TLogCapture log;
  // Counts over the whole captured log, so the expected totals accumulate. The final digit is
  // either result malloc_trim can give, since whether memory was released is not predictable.
  const auto trims = [&] {
    int n = 0;
    for (const test::TLoggedLine& l : log->Lines())
      if (std::regex_match(l.Text, std::regex("\xF0\x9F\xA7\xB9 malloc_trim\\(0\\): [01]"))) {
        EXPECT_EQ(l.Level, lvDebug);
        ++n;
      }
    return n;
  };
  InitializeHeapTrim();
  // 599999 + 1 = 600000 ms, exactly ten minutes: stopping one millisecond short shows the job is
  // not early, and the second pair shows that it repeats with the same period.
  sim->Advance(599999);
  EXPECT_EQ(trims(), 0);
  sim->Advance(1);
  EXPECT_EQ(trims(), 1);
  sim->Advance(599999);
  EXPECT_EQ(trims(), 1);
  sim->Advance(1);
  EXPECT_EQ(trims(), 2);
  FinalizeHeapTrim();
  // One more full period; a job still scheduled would raise the count to 3.
  sim->Advance(600000);
  EXPECT_EQ(trims(), 2) << "the finalization lets go of the job";
}

// -- caption observer -------------------------------------------------------------

class TCaptions final : public test::TTestStageView {
 public:
  // Keeps every caption in order, so a test can count the writes as well as read the current title
  // with back().
  void SetCaption(const std::string& ACaption) override { Captions.push_back(ACaption); }
  std::vector<std::string> Captions;
};

class TService final : public TInterfacedObject, public IQ3XMeetingConnectionService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectionService)
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return nullptr; }
  void Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  std::string GetMeetingName() override { return {}; }
  std::string GetMeetingCreator() override { return {}; }
  bool GetIsOrganizer() override { return false; }
  bool GetAudioOnly() override { return false; }
  void RegisterObserver(const Ptr<IQ3XObserver>&) override {}
  void UnregisterObserver(const Ptr<IQ3XObserver>&) override {}
  void AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  bool GetConnected() override { return Connected; }
  bool GetConnecting() override { return false; }
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>&) override {}
  void SetMeetingInfos(int64_t, const std::string&, const std::string&, const std::vector<std::string>&,
                       const std::string&, const std::string&, bool, bool) override {}
  void Connect(const std::string&, const std::string&) override {}
  void AsyncConnect(const std::string&, const std::string&) override {}
  void Retry() override {}
  bool GetIsCall() override { return false; }
  std::string GetUniqueMeetingId() override { return {}; }
  bool Disconnect() override { return true; }
  int64_t GetMeetingId() override { return MeetingId; }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>&) override {}
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>&) override {}
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>&) override {}
  Ptr<IQ3XMeetingConnector> GetMeetingConnector() override { return nullptr; }
  // Tests change these two fields between notices; the defaults describe a connected meeting.
  bool Connected = true;
  int64_t MeetingId = 42;
};

// A meeting-information call that answers when the test says so.
class TCall final : public TQ3XWeakInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation)
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AResultCallback) override {
    Observer = AResultCallback;
    // Hands back this same object, so an Unlink by the holder acts on the very call that the test
    // answers later.
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  void Unlink() override { Observer = nullptr; }
  void Answer(const IInterfacePtr& AAnswer) {
    // Without a callback, before Start or after Unlink, an answer goes nowhere.
    if (Observer) Observer->Update(AAnswer);
  }
  Ptr<IQ3XObserver> Observer;
};

class CaptionObserverTest : public testing::Test {
 protected:
  CaptionObserverTest() {
    FObserver = Make<TQ3XCaptionObserver>("Vexlo 17.1.11", Ptr<IQ3XStageView>(FCaptions), FConnectInfos,
                                          [this](int64_t AMeetingId) {
                                            // Both vectors grow together, so Calls[n] is the
                                            // request made for Requested[n].
                                            Requested.push_back(AMeetingId);
                                            Calls.push_back(Make<TCall>());
                                            return Ptr<IQ3XAsyncServiceOperation>(Calls.back());
                                          });
  }
  // The service itself travels as the subject of the update, the way the observer learns of a
  // connection change.
  void Notify() { FObserver->Update(IInterfacePtr(Ptr<IQ3XMeetingConnectionService>(FService))); }
  static IInterfacePtr Meeting() {
    Ptr<TQ3XMeetingFullInfos> m = Make<TQ3XMeetingFullInfos>();
    m->SetSubject("Weekly");
    m->SetCreatorEmail("creator@x");
    return IInterfacePtr(Ptr<IQ3XMeetingFullInfos>(m));
  }
  // An error arrives through the same Update channel as a meeting, so the observer has to tell the
  // two apart by the object it receives.
  static IInterfacePtr Error() {
    return IInterfacePtr(
        MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>()->CreateWebServiceError(
            std::runtime_error("no route")));
  }

  // These initializers run before the constructor body, which needs the caption view and the
  // connect infos to build the observer.
  Ptr<TCaptions> FCaptions = Make<TCaptions>();
  Ptr<TService> FService = Make<TService>();
  Ptr<IQ3XConnectInfos> FConnectInfos = CreateConnectInfos();
  Ptr<TQ3XCaptionObserver> FObserver;
  std::vector<int64_t> Requested;
  std::vector<Ptr<TCall>> Calls;
};

TEST_F(CaptionObserverTest, ASignedInUserGetsTheMeetingOnceItsInformationArrives) {
  Notify();
  EXPECT_EQ(FCaptions->Captions, std::vector<std::string>{"Vexlo 17.1.11"});
  // Asserted rather than expected, because Calls[0] below exists only if the request was made.
  ASSERT_EQ(Requested, std::vector<int64_t>{42});
  Calls[0]->Answer(Meeting());
  EXPECT_EQ(FCaptions->Captions.back(), "Vexlo 17.1.11 - Weekly: creator@x");

  // A second notice while connected asks again and shows the plain title
  // until the new answer.
  FService->MeetingId = 43;
  Notify();
  EXPECT_EQ(Requested, (std::vector<int64_t>{42, 43}));
  EXPECT_EQ(FCaptions->Captions.back(), "Vexlo 17.1.11");
  Calls[1]->Answer(Meeting());
  EXPECT_EQ(FCaptions->Captions.back(), "Vexlo 17.1.11 - Weekly: creator@x");
}

TEST_F(CaptionObserverTest, GuestsErrorsAndOtherSubjectsKeepThePlainTitle) {
  // An error answer changes nothing.
  Notify();
  Calls[0]->Answer(Error());
  EXPECT_EQ(FCaptions->Captions, std::vector<std::string>{"Vexlo 17.1.11"});

  // An anonymous guest: no call at all.
  FConnectInfos->SetIsAnonymous(true);
  Notify();
  // Still the single request from the first notice, although the guest's notice wrote the title
  // again.
  EXPECT_EQ(Requested.size(), 1u);
  EXPECT_EQ(FCaptions->Captions.back(), "Vexlo 17.1.11");

  // Not connected: the plain title, no call.
  FConnectInfos->SetIsAnonymous(false);
  FService->Connected = false;
  Notify();
  EXPECT_EQ(Requested.size(), 1u);
  // One caption for each of the three notices: signed in, guest, not connected. The error answer
  // added none.
  EXPECT_EQ(FCaptions->Captions.size(), 3u);

  // Another subject is ignored.
  FObserver->Update(IInterfacePtr(FConnectInfos));
  EXPECT_EQ(FCaptions->Captions.size(), 3u);
}

TEST_F(CaptionObserverTest, AnAnswerAfterTheObserverIsGoneReachesNothing) {
  Notify();
  Ptr<TCall> call = Calls[0];
  // Lets go of the observer while its request is still open; the late answer must not append the
  // full title.
  FObserver = nullptr;
  call->Answer(Meeting());
  EXPECT_EQ(FCaptions->Captions, std::vector<std::string>{"Vexlo 17.1.11"});
}

// -- the program ----------------------------------------------------------------

class ClientProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    // A machine without a working X server skips these tests instead of failing them.
    if (FXvfb.Display().empty()) GTEST_SKIP() << "Xvfb did not start";
    std::filesystem::create_directories(FDir.Path() / "home");
  }
  std::vector<std::string> Env() const {
    return {"HOME=" + FDir.File("home"), "DISPLAY=" + FXvfb.Display(),
            "WAYLAND_DISPLAY=", "VEXLO_CONFIG_FILE="};
  }

  test::TTempDir FDir;
  test::TXvfb FXvfb;
};

TEST_F(ClientProgramTest, TheStartLogsTheParametersWithoutSecretsThenTheConfigurationThenOpenSSL) {
  // The space in the folder name checks that the path survives as one argument.
  const std::string config = FDir.File("x y/config.ini");
  std::filesystem::create_directories(FDir.Path() / "x y");
  test::TPipedChild program;
  // Three arguments follow the program name, which is the number the log must report. The link
  // carries a password and a pin code whose values must not show up.
  ASSERT_TRUE(program.Start({VEXLO_CLIENT_PROGRAM, "/debug", "config=" + config,
                             "Q3X://h:8443/meet/?l=L&p=secret&pinCode=123&umi=U"},
                            Env()));
  ASSERT_TRUE(program.WaitForOutput("OpenSSL loaded from path: ", 120000))
      << program.OutText << program.ErrText;
  program.ReadToEnd(500);

  // A line is stored only at its newline, so an unfinished last line is never searched.
  std::vector<std::string> lines;
  {
    std::string line;
    for (char c : program.OutText)
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
  }
  // Returns lines.size() when nothing matches, so ASSERT_LT against the size means "found".
  // Starting each search after the previous hit is what proves the order of the lines.
  const auto find = [&](const std::string& AText, size_t AFrom = 0) {
    for (size_t i = AFrom; i < lines.size(); ++i)
      if (lines[i].find(AText) != std::string::npos) return i;
    return lines.size();
  };
  const size_t head = find("There is 3 parameters on ");
  ASSERT_LT(head, lines.size()) << program.OutText;
  EXPECT_NE(lines[head].find(" command line:"), std::string::npos);
  size_t at = head;
  for (int i = 1; i <= 3; ++i) {
    at = find("[Parameter #" + std::to_string(i) + "]: [", at + 1);
    ASSERT_LT(at, lines.size()) << i;
    // What the line shows of the argument (the time stamp before it may
    // hold any digits).
    const std::string shown = lines[at].substr(lines[at].find("[Parameter #"));
    EXPECT_EQ(shown.find("secret"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("123"), std::string::npos) << shown;
  }
  EXPECT_NE(lines[at].find("Q3X://h:8443/meet/"), std::string::npos) << lines[at];
  // Starts after the last parameter line, because the config= argument contains the same path and
  // could match first.
  const size_t paths = find(config, at + 1);
  ASSERT_LT(paths, lines.size()) << "the path report names the given config.ini";
  const size_t openssl = find("OpenSSL loaded from path: ", paths + 1);
  ASSERT_LT(openssl, lines.size());
  const std::string& o = lines[openssl];
  const std::filesystem::path dir = std::filesystem::path(VEXLO_CLIENT_PROGRAM).parent_path();
  EXPECT_NE(o.find("OpenSSL loaded from path: " + dir.string()), std::string::npos) << o;
  // Sixteen hexadecimal digits and the terminator, so 0x30000020 would read 0000000030000020. The
  // expected values come from the OpenSSL this test itself runs with.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(OpenSSL_version_num()));
  EXPECT_NE(o.find(std::string(" version_hex=") + hex + " version=" + OpenSSL_version(OPENSSL_VERSION)),
            std::string::npos)
      << o;
  EXPECT_NE(o.find(" version=OpenSSL 3."), std::string::npos) << o;
  EXPECT_EQ(program.OutText.find("secret"), std::string::npos);
  // The whole output is searched here, where a bare 123 could turn up in a time stamp, so the name
  // is included.
  EXPECT_EQ(program.OutText.find("pinCode=123"), std::string::npos);
}

TEST_F(ClientProgramTest, AFailedStartEndsTheProcessWithOneLineOnStandardErrorAndCodeOne) {
  for (const char* mode : {"throw", "assert"}) {
    SCOPED_TRACE(mode);
    test::TPipedChild program;
    ASSERT_TRUE(program.Start({VEXLO_TEST_LAUNCHER_FAILURE, mode}, Env()));
    ASSERT_TRUE(program.WaitForOutput("Start-up failed", 120000)) << program.OutText << program.ErrText;
    // Timing begins once the message is seen, so the limit of 2000 ms covers the ending alone and
    // not a slow start.
    const auto logged = std::chrono::steady_clock::now();
    // The process is gone (both pipes closed) soon after the FATAL line.
    program.ReadToEnd(30000);
    const int code = program.Child.Wait();
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_EQ(code, 1);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - logged).count(), 2000);
    EXPECT_NE(program.OutText.find("building the context"), std::string::npos);
    // Needed before the next check: for empty text both find() and size() - 1 give npos, and the
    // comparison would pass.
    ASSERT_FALSE(program.ErrText.empty());
    // The first newline is also the last character, hence exactly one finished line.
    EXPECT_EQ(program.ErrText.find('\n'), program.ErrText.size() - 1) << program.ErrText;
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(program.ErrText.rfind("vexloclient: start-up failed: ", 0), 0u) << program.ErrText;
  }
}

}  // namespace q3x::client_launcher_test
