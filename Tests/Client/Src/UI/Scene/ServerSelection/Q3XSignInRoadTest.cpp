// The sign-in road end to end: the client program run along a road
// (Tests/Helpers/TestRoad.cpp) in a process per scenario (fresh HOME, the
// test keyring's bus, Xvfb with a window manager), typed at through XTest,
// against the management server fixture.
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "Fixtures/Q3XManagementServerFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XPosixUtils.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XLogText.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XSoundOnsets.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XThemeArchiveMaker.h"
#include "Support/Q3XXSession.h"

namespace q3x::sign_in_road_test {

namespace fs = std::filesystem;

std::string ReadText(const std::string& AFile) {
  std::ifstream in(AFile);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Joined(const std::vector<std::string>& ALines, size_t AFrom = 0) {
  std::string r;
  for (size_t i = AFrom; i < ALines.size(); ++i) r += ALines[i] + "\n";
  return r;
}

// The Authorization header of the last request to APath (the target
// without its query); the server's log shows only its scheme.
std::string LastAuthorization(test::TManagementServerFixture& AServer, const std::string& APath) {
  std::string r = "no request";
  for (const test::THttpRecordedRequest& q : AServer.Http().Requests())
    if (q.Target.substr(0, q.Target.find('?')) == APath) r = q.Header("Authorization");
  return r;
}

// The road program, built beside the test program.
std::string RoadProgram() {
  std::error_code ec;
  return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "vexlo_test_road").string();
}

std::string Tail(const std::string& AText) {
  return AText.substr(AText.size() > 6000 ? AText.size() - 6000 : 0);
}

class SignInRoadTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!FX.Ready()) GTEST_SKIP() << "no X session";
    if (!FKeyring.Ready()) GTEST_SKIP() << "no keyring";
    std::filesystem::create_directories(FDir.Path() / "home/.config/vexloclient");
    FSuppressions = FDir.Write("lsan.supp", "leak:libfontconfig.so\nleak:g_malloc\n");
  }
  // The client along the road ARoad in a program of its own with HOME in
  // the test's folder; its standard output (the log) goes to a file, read
  // into FLog. The answer: "ok", "ok end-ms=N" when the program had to end
  // by itself, or what the road waited for when it failed.
  // ALink, when given, is the client's first argument (a launch link).
  std::string RunRoad(const std::string& ARoad, const std::string& AAddress = {},
                      const std::string& ALink = {}) {
    const std::string home = FDir.File("home");
    const std::string out = FDir.File(ARoad + ".log");
    const std::string report = FDir.File(ARoad + ".report");
    const int log = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log < 0) return "no log file";
    const char* display = getenv("DISPLAY");
    test::TChildProcess road;
    // The client reads a launch link from its process's own command line:
    // it comes first there.
    std::vector<std::string> args{RoadProgram()};
    if (!ALink.empty()) args.push_back(ALink);
    args.insert(args.end(), {"--road", ARoad, "--report", report, "--address", AAddress, "--trust",
                             FCA.CA.TrustDir(), "/debug"});
    if (!FQVM) args.push_back("/noQVM");
    args.insert(args.end(), FMoreArgs.begin(), FMoreArgs.end());
    // With the version manager, the program's standard error (where a
    // started build's lines go) is kept in a file of its own.
    const int err =
        FQVM ? open(FDir.File(ARoad + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
    std::vector<std::string> env{"HOME=" + home,
                                 "XDG_CONFIG_HOME=" + home + "/.config",
                                 "XDG_CACHE_HOME=" + home + "/.cache",
                                 "XDG_DATA_HOME=" + home + "/.local/share",
                                 "VEXLO_CONFIG_FILE=",
                                 "NO_AT_BRIDGE=1",
                                 std::string("DISPLAY=") + (display ? display : ""),
                                 "WAYLAND_DISPLAY=",
                                 "DBUS_SESSION_BUS_ADDRESS=" + FKeyring.Address(),
                                 "LSAN_OPTIONS=suppressions=" + FSuppressions};
    env.insert(env.end(), FMoreEnv.begin(), FMoreEnv.end());
    const bool started = road.Start(args, env, log, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(log);
    if (err >= 0) close(err);

    // Said on the test's own error output, which a test killed for its time
    // still shows: the road that hung.
    const auto begun = std::chrono::steady_clock::now();
    std::fprintf(stderr, "road %s: started\n", ARoad.c_str());
    int status = 0;
    const bool ended = started && road.WaitFor(300000, status);
    std::fprintf(stderr, "road %s: %s after %lld ms\n", ARoad.c_str(), ended ? "ended" : "still running",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - begun)
                                            .count()));
    FExitCode = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    FLog = ReadText(out);
    FErr = ReadText(FDir.File(ARoad + ".err"));
    if (!started) return "the road program did not start";
    if (!ended) return "the road program took longer than 300 s";
    const std::string answer = ReadText(report);
    // A failed road's whole log is kept beside its shot: the failure
    // message shows only its end, and the cause may lie far before.
    if (!answer.starts_with("ok")) std::ofstream(ui::test::ShotsDir() + "/" + ARoad + "-failed.log") << FLog;
    return answer;
  }
  // The road's line that starts as AExpected does up to its first ':'
  // begins with AExpected.
  void ExpectRoadLine(const std::string& AExpected) {
    const std::string prefix = AExpected.substr(0, AExpected.find(':') + 1);
    const size_t at = FLog.find(prefix);
    const std::string line =
        at == std::string::npos ? std::string() : FLog.substr(at, FLog.find('\n', at) - at);
    EXPECT_EQ(line.substr(0, AExpected.size()), AExpected);
  }
  // No log line holds the password, the credential or a token.
  void ExpectNoSecretInTheLog() {
    EXPECT_EQ(FLog.find("scryptsha1:$s0$"), std::string::npos);
    EXPECT_FALSE(std::regex_search(FLog, std::regex("(Bearer |\"|=|: )(S1|R1)\\b")));
    EXPECT_FALSE(
        std::regex_search(FLog, std::regex("password[^\\n]{0,8}\\bdemo\\b(?!@)", std::regex::icase)));
  }

  test::TTempDir FDir;
  test::TXSession FX{true};
  test::TTestKeyring FKeyring;
  test::TLoopbackTlsCA FCA{"Sign-in Road", "road"};
  std::string FSuppressions;
  // More arguments of the road program, and more of its environment.
  std::vector<std::string> FMoreArgs;
  std::vector<std::string> FMoreEnv;
  // The version manager runs (no "/noQVM").
  bool FQVM = false;
  std::string FLog;
  // The road program's standard error.
  std::string FErr;
  // The road program's exit code (-1 when it did not exit by itself); the
  // leak checker of the sanitized build makes it 23 when anything leaked.
  int FExitCode = -1;
};

// The newcomer types the private server's address, signs in with a login
// and a password; the main scene follows.
TEST_F(SignInRoadTest, ANewcomerSignsInWithAPasswordAndTheMainSceneFollows) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile);
  const std::string answer = RunRoad("newcomer", server.Address());
  ASSERT_EQ(answer, "ok") << Tail(FLog);

  const std::string log = Joined(server.Log());
  const size_t version = log.find("getVersionInfosForPlatform Authorization: none");
  const size_t login = log.find(
      "POST /meet/services/json/login/password username=demo@vexlo.invalid "
      "password=scryptsha1:\xE2\x80\xA6 Authorization: none");
  const size_t me = log.find("GET /meet/services/json/users/me Authorization: Bearer \xE2\x80\xA6");
  EXPECT_EQ(LastAuthorization(server, "/meet/services/json/users/me"), "Bearer S1");
  ASSERT_NE(version, std::string::npos) << log;
  ASSERT_NE(login, std::string::npos) << log;
  ASSERT_NE(me, std::string::npos) << log;
  EXPECT_LT(version, login) << log;
  EXPECT_LT(login, me) << log;
  // Without Remember me the keyring item holds fifteen "0".
  EXPECT_EQ(FKeyring.Lookup("private-server_localhost_demo@vexlo.invalid").value_or("?"),
            std::string(15, '0'))
      << ReadText(FDir.File("home/.config/vexloclient/config.ini"));
  ExpectNoSecretInTheLog();
}

// Signed in, the program shows the real main scene: the menu sub-stage
// holds the contact list and the main one the home; the hamburger button
// opens the menu with its tabs, the discussions and workspaces tabs only
// for a feature option of exactly "true"; a click on the Meetings tab puts
// the meeting list on the menu sub-stage; Settings twice pushes, then pops
// the settings; the push channel is authenticated once.
// One road run for one value of both feature options, each in a process of
// its own (four runs in one case came near the case's time-out on a busy
// machine).
class SignInRoadTabsTest : public SignInRoadTest {
 protected:
  void MainSceneTabs(const std::string& AOption, bool AShown) {
    test::TManagementServerOptions options;
    options.MoreFeatures = {{"Messages", AOption}, {"WorkspacesEnabled", AOption}};
    test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
    ASSERT_EQ(RunRoad("main-scene", server.Address()), "ok") << Tail(FLog);
    EXPECT_NE(FLog.find("road stages: menu=contactListScene main=shortCutScene"), std::string::npos)
        << Tail(FLog);
    const std::string optional = AShown ? "MessagesTabRadioButton WorkspacesTabRadioButton " : "";
    EXPECT_NE(
        FLog.find("road tabs: ActivityFeedTabRadioButton ContactsTabRadiobutton MeetingsTabRadioButton " +
                  optional + "OnlineStatusTabRadioButton SetupButton LogOutButton\n"),
        std::string::npos)
        << Tail(FLog);
    EXPECT_NE(FLog.find("road settings: pushed and popped"), std::string::npos) << Tail(FLog);
    const std::vector<std::string> log = server.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "push AUTH \xE2\x80\xA6"), 1) << Joined(log);
  }
};

TEST_F(SignInRoadTabsTest, TheSignedInMainSceneShowsItsTabsByFeatureAndNavigates) {
  MainSceneTabs("true", true);
}
TEST_F(SignInRoadTabsTest, TheOptionalTabsStayHiddenForTrueWrittenOtherwise) { MainSceneTabs("True", false); }
TEST_F(SignInRoadTabsTest, TheOptionalTabsStayHiddenForOne) { MainSceneTabs("1", false); }
TEST_F(SignInRoadTabsTest, TheOptionalTabsStayHiddenForAnEmptyOption) { MainSceneTabs("", false); }

// Clicks in the composed main window after the sign-in road reach their
// controls every time: the meeting list's "Past" tab takes each of its ten
// clicks (the first asks the server for the first history page, which the
// scene reads once), and the video background
// scene's Previous brings the settings back ten times in a row; each click
// is made once, and a click that never has its effect fails.
TEST_F(SignInRoadTest, ClicksInTheComposedMainWindowReachTheirControlsEveryTime) {
  test::TManagementServerOptions options;
  options.MoreRoutes = [](test::THttpFixture& AHttp) {
    test::RouteSoap(AHttp, "MeetingService", "getMyMeetingsHistory",
                    {test::SoapAnswer("getMyMeetingsHistory", "")});
  };
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  ASSERT_EQ(RunRoad("main-clicks", server.Address()), "ok") << Tail(FLog);
  EXPECT_NE(FLog.find("road past: 10\n"), std::string::npos) << Tail(FLog);
  EXPECT_NE(FLog.find("road background previous: 10\n"), std::string::npos) << Tail(FLog);
  std::vector<std::string> pages;
  for (const test::THttpRecordedRequest& r : server.Http().Requests()) {
    const test::TSoapRequestView v = test::ParseSoapRequest(r.Body);
    if (v.Operation == "getMyMeetingsHistory") pages.push_back(v.Arg("arg0") + "," + v.Arg("arg1"));
  }
  EXPECT_EQ(pages, std::vector<std::string>{"0,50"});
}

// The main window closed while the main scene shows ends the program, and
// nothing of it leaks.
TEST_F(SignInRoadTest, ClosingTheWindowOnTheMainSceneEndsTheProgram) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile);
  const std::string answer = RunRoad("main-scene-close", server.Address());
  EXPECT_TRUE(answer.starts_with("ok end-ms=")) << answer << "\n" << Tail(FLog);
  // The whole program's teardown, the main scene's included, leaves
  // nothing behind.
  EXPECT_EQ(FExitCode, 0);
}

// The start-up publishes the audio and device objects with the polling
// started; the teardown then lets them go with the rest.
TEST_F(SignInRoadTest, TheStartUpPublishesTheAudioObjectsAndEndsWithThem) {
  const std::string answer = RunRoad("audio-objects");
  EXPECT_EQ(answer, "ok") << Tail(FLog);
  EXPECT_NE(FLog.find("road audio objects published"), std::string::npos) << Tail(FLog);
  EXPECT_EQ(FExitCode, 0);
}

// Signed in, the home scene shows the server's meetings in its order, the
// welcome text, the user's name and the server's name.
TEST_F(SignInRoadTest, TheHomeSceneShowsTheMeetingsAndTheWelcomePanel) {
  test::TManagementServerOptions options;
  options.MoreRoutes = [](test::THttpFixture& AHttp) {
    auto listing = [](const std::string& AUid, const std::string& ASubject) {
      return "<MeetingListingInfos><call>false</call><creatorEmail>host@vexlo.invalid</creatorEmail>"
             "<duration>30</duration><meetingId>7</meetingId><startDate>2026-12-20T08:00:00Z</startDate>"
             "<started>false</started><subject>" +
             ASubject + "</subject><uniqueId>" + AUid + "</uniqueId></MeetingListingInfos>";
    };
    test::RouteSoap(AHttp, "MeetingService", "getMyMeetingsToAttend",
                    {test::SoapAnswer("getMyMeetingsToAttend",
                                      listing("z1", "Zeta") + listing("a2", "Alpha") + listing("m3", "Mu"))});
  };
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  ASSERT_EQ(RunRoad("home-scene", server.Address()), "ok") << Tail(FLog);
  EXPECT_NE(FLog.find("road home: meetings=Zeta|Alpha|Mu welcome=Welcome name=Dana Demo server=Vexlo Test "
                      "Server\n"),
            std::string::npos)
      << Tail(FLog);
  // The first page of unread notifications, 20 at most.
  const std::vector<std::string> log = server.Log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& ALine) {
    return ALine.find("/activities") != std::string::npos && ALine.find("count=20") != std::string::npos &&
           ALine.find("onlyNotRead=true") != std::string::npos;
  })) << Joined(log);
}

// With AutoAnswer on in config.ini the main scene joins, by itself and
// once over several answers of the list, the started meeting of someone
// else; neither a meeting not started nor a started call of the user's own
// is joined.
TEST_F(SignInRoadTest, WithAutoAnswerOnTheMainSceneJoinsAStartedMeetingOnce) {
  test::TManagementServerOptions options;
  options.MoreRoutes = [](test::THttpFixture& AHttp) {
    auto listing = [](const std::string& AUid, bool AStarted, bool ACall, const std::string& ACreator) {
      return "<MeetingListingInfos><call>" + std::string(ACall ? "true" : "false") + "</call><creatorEmail>" +
             ACreator +
             "</creatorEmail><duration>30</duration><meetingId>7</meetingId>"
             "<startDate>2026-12-20T08:00:00Z</startDate><started>" +
             (AStarted ? "true" : "false") +
             "</started><subject>S</subject><serverAddress>localhost</serverAddress><uniqueId>" + AUid +
             "</uniqueId></MeetingListingInfos>";
    };
    test::RouteSoap(AHttp, "MeetingService", "getMyMeetingsToAttend",
                    {test::SoapAnswer("getMyMeetingsToAttend",
                                      listing("later1", false, false, "host@vexlo.invalid") +
                                          listing("OwnCall9", true, true, "demo@vexlo.invalid") +
                                          listing("Started5a", true, false, "host@vexlo.invalid"))});
  };
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  std::ofstream(FDir.File("home/.config/vexloclient/config.ini")) << "AutoAnswer=true\n";
  ASSERT_EQ(RunRoad("auto-answer", server.Address()), "ok") << Tail(FLog);
  EXPECT_NE(
      FLog.find("road calls: Connect(Started5a@localhost, 0) S, call=0; the link's PIN handed on: no\n"),
      std::string::npos)
      << Tail(FLog);
  const std::vector<std::string> log = server.Log();
  EXPECT_GE(std::count_if(log.begin(), log.end(),
                          [](const std::string& ALine) {
                            return ALine.starts_with("POST /meet/services/MeetingService");
                          }),
            3)
      << Joined(log);
  // The sign-in started the timing of the points of presence, which the
  // join waits for: their list was asked for once.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& ALine) {
                            return ALine.starts_with("POST /meet/services/ServerService");
                          }),
            1)
      << Joined(log);
  EXPECT_EQ(FLog.find("the Pop update did not end within"), std::string::npos) << Tail(FLog);
}

// The user's meetings to attend: the started meeting "M1" (id 7) of
// someone else on this server.
void RouteMeetingM1(test::THttpFixture& AHttp) {
  test::RouteSoap(
      AHttp, "MeetingService", "getMyMeetingsToAttend",
      {test::SoapAnswer(
          "getMyMeetingsToAttend",
          "<MeetingListingInfos><call>false</call><creatorEmail>host@vexlo.invalid</creatorEmail>"
          "<duration>30</duration><meetingId>7</meetingId>"
          "<startDate>2026-12-20T08:00:00Z</startDate><started>true</started><subject>S</subject>"
          "<serverAddress>localhost</serverAddress><uniqueId>M1</uniqueId></MeetingListingInfos>")});
}

// Signed in, the main scene joins "M1" through the router at once; the
// connector's connected event leaves the meeting scene alone on the main
// sub-stage, its disconnections the home or the disconnection notice; the
// menu's Logout button ends the push channel and the session and shows the
// sign-in road's scene again. (The hamburger button floats over the
// pages of the sub-stage: it keeps its clicks over the notice shown after
// it.)
TEST_F(SignInRoadTest, TheMainSceneJoinsFollowsTheMeetingAndLogsOut) {
  // The asynchronous connection joins a meeting once the user's list holds
  // it.
  test::TManagementServerOptions options;
  options.MoreRoutes = RouteMeetingM1;
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  ASSERT_EQ(RunRoad("main-meeting", server.Address()), "ok") << Tail(FLog);
  EXPECT_NE(FLog.find("road calls: Connect(M1@"), std::string::npos) << Tail(FLog);
  EXPECT_NE(FLog.find("road disconnections: shortCutScene (1); shortCutScene (1); "
                      "meetingDisconnectionScene (1)\n"),
            std::string::npos)
      << Tail(FLog);
  EXPECT_NE(FLog.find("road logged out: main scene gone; password none; tokens none\n"), std::string::npos)
      << Tail(FLog);
  const std::vector<std::string> log = server.Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "push DISCONNECT"), log.end()) << Joined(log);
  ExpectNoSecretInTheLog();
  EXPECT_EQ(FLog.find("jwt_unauthenticated:"), std::string::npos);
}

// The main window's title while a signed-in user's meeting runs: the
// application title, the meeting's subject and its creator's e-mail
// address, read from the management server once connected; the plain title
// before and after.
TEST_F(SignInRoadTest, TheMainWindowTitleNamesTheJoinedMeetingWhileItRuns) {
  test::TManagementServerOptions options;
  options.MoreRoutes = [](test::THttpFixture& AHttp) {
    RouteMeetingM1(AHttp);
    test::RouteSoap(AHttp, "MeetingService", "getMeetingFullInfos",
                    {test::SoapAnswer("getMeetingFullInfos",
                                      "<creatorEmail>host@vexlo.invalid</creatorEmail><duration>30</duration>"
                                      "<meetingId>7</meetingId><startDate>2026-12-20T08:00:00Z</startDate>"
                                      "<subject>Weekly &lt;b&gt;review&lt;/b&gt;</subject>"
                                      "<attendees><MeetingUserInfos><email>host@vexlo.invalid</email>"
                                      "<userId>3</userId></MeetingUserInfos></attendees>"
                                      "<uniqueId>M1</uniqueId>")});
  };
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  ASSERT_EQ(RunRoad("main-caption", server.Address()), "ok") << Tail(FLog);
  std::smatch before;
  ASSERT_TRUE(std::regex_search(FLog, before, std::regex("road caption before: ([^\n]+)\n"))) << Tail(FLog);
  const std::string title = before[1];
  EXPECT_EQ(title.find(" - "), std::string::npos) << title;
  EXPECT_NE(FLog.find("road caption in meeting: " + title + " - Weekly <b>review</b>: host@vexlo.invalid\n"),
            std::string::npos)
      << Tail(FLog);
  EXPECT_NE(FLog.find("road caption after: " + title + "\n"), std::string::npos) << Tail(FLog);
  const std::string log = Joined(server.Log());
  EXPECT_NE(log.find("POST /meet/services/MeetingService"), std::string::npos) << log;
}

// With Remember me the server entry keeps a keyring reference, and the
// next start signs in without being asked anything.
TEST_F(SignInRoadTest, RememberedCredentialsSignTheNextStartInUnaided) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile);
  ASSERT_EQ(RunRoad("remembered", server.Address()), "ok") << Tail(FLog);
  ExpectNoSecretInTheLog();
  // The server entries stand in config.ini.
  const std::string config = ReadText(FDir.File("home/.config/vexloclient/config.ini"));
  EXPECT_TRUE(std::regex_search(config, std::regex("\nPassword = \"?wc:"))) << config;
  EXPECT_EQ(config.find("scryptsha1:"), std::string::npos) << "only the reference is stored";
  EXPECT_NE(FKeyring.Lookup("private-server_localhost_demo@vexlo.invalid").value_or("?"),
            std::string(15, '0'));

  // The requests alone: the push channel's lines follow them in the log.
  auto requests = [&server] {
    std::vector<std::string> r;
    for (const std::string& line : server.Log())
      if (!line.starts_with("push ")) r.push_back(line);
    return r;
  };
  const size_t before = requests().size();
  ASSERT_EQ(RunRoad("unaided"), "ok") << Tail(FLog);
  ExpectNoSecretInTheLog();
  const std::string again = Joined(requests(), before);
  EXPECT_NE(again.find("/login/password username=demo@vexlo.invalid password=scryptsha1:"), std::string::npos)
      << again;
  EXPECT_NE(again.find("/users/me Authorization: Bearer \xE2\x80\xA6"), std::string::npos) << again;
  EXPECT_EQ(LastAuthorization(server, "/meet/services/json/users/me"), "Bearer S1");
}

// A server below 17.1.7 is asked on the older sign-in path.
TEST_F(SignInRoadTest, AServerAt17Point1Point6IsAskedOnTheV1Path) {
  test::TManagementServerOptions options;
  options.ProtocolVersion = "17.1.6";
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  ASSERT_EQ(RunRoad("newcomer", server.Address()), "ok") << Tail(FLog);
  const std::string log = Joined(server.Log());
  EXPECT_NE(log.find("POST /meet/services/json/v1/login/password username=demo@vexlo.invalid"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("POST /meet/services/json/login/password"), std::string::npos) << log;
}

// A guest types the meeting ID over the three fields and the PIN; the
// lookup goes without credentials and its refusal is shown by its code.
TEST_F(SignInRoadTest, AGuestsMeetingCodeIsLookedUpWithoutCredentials) {
  struct TCase {
    const char* Road;
    int Code;
  } cases[] = {{"pin-too-early", 1008}, {"pin-invalid", 1002}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Road);
    test::TManagementServerOptions options;
    options.PinCodeEnabled = true;
    options.MoreRoutes = [&c](test::THttpFixture& AHttp) {
      AHttp.Route("GET", "/meet/services/json/meetings", {test::ManagementErrorAnswer(400, c.Code)});
    };
    test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
    ASSERT_EQ(RunRoad(c.Road, server.Address()), "ok") << Tail(FLog);
    const std::string log = Joined(server.Log());
    EXPECT_NE(log.find("GET /meet/services/json/meetings?sumi=1234567890&pinCode=4242 Authorization: none"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("/login/"), std::string::npos) << log;
    // As a number of its own: a port or a process id may hold the digits.
    EXPECT_FALSE(std::regex_search(FLog, std::regex("(^|[^0-9])4242([^0-9]|$)")))
        << "a log line holds the PIN";
  }
}

// Started with a meeting link that carries the meeting ID, the PIN and a
// guest's ready request: once the server is confirmed the meeting is looked
// up without credentials, read and its features asked for with the
// request's credentials, and the meeting connection service is asked to
// connect. The connector's events then change the main stage: connected
// brings the PIN user's main scene, an unwanted drop the disconnection
// scene, whose countdown retries.
// PIN codes on; the lookup finds the started meeting "3fa2", which is then
// read, and the features are answered.
test::TManagementServerOptions MeetingFound() { return test::StartedMeetingFoundByPin("localhost"); }

TEST_F(SignInRoadTest, AMeetingLinkWithAPinJoinsAsTheLinksGuestRequest) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, MeetingFound());
  const std::string link =
      "q3x://" + server.Address() + "/meet/?sumi=1234567890&pinCode=4242&l=REQ1&p=T1&nickname=Ann";
  ASSERT_EQ(RunRoad("pin-link", "", link), "ok") << Tail(FLog);
  // The guest's window keeps the plain title, the one without the meeting.
  std::smatch caption;
  ASSERT_TRUE(std::regex_search(FLog, caption, std::regex("road caption in meeting: ([^\n]+)\n")))
      << Tail(FLog);
  EXPECT_TRUE(caption[1].str().starts_with("Vexlo ")) << caption[1];
  EXPECT_EQ(caption[1].str().find(" - "), std::string::npos) << caption[1];

  const std::string log = Joined(server.Log());
  const std::string basic = "Basic " + EncodeBase64("REQ1:jwt_unauthenticated:T1");
  for (const char* path : {"/meet/services/json/meetings/3fa2", "/meet/services/json/users/me/features"})
    EXPECT_EQ(LastAuthorization(server, path), basic) << path;
  const size_t lookup =
      log.find("GET /meet/services/json/meetings?sumi=1234567890&pinCode=4242 Authorization: none");
  const size_t infos = log.find("GET /meet/services/json/meetings/3fa2 Authorization: Basic \xE2\x80\xA6");
  const size_t features =
      log.find("GET /meet/services/json/users/me/features Authorization: Basic \xE2\x80\xA6");
  ASSERT_NE(lookup, std::string::npos) << log;
  ASSERT_NE(infos, std::string::npos) << log;
  ASSERT_NE(features, std::string::npos) << log;
  EXPECT_LT(lookup, infos) << log;
  EXPECT_LT(infos, features) << log;
  EXPECT_EQ(log.find("/login/"), std::string::npos) << log;

  // What the road saw of the connection service: when it was asked to
  // connect, then after the disconnection scene's first countdown.
  std::vector<std::string> seen;
  const std::regex callsLine("road calls: ([^\n]*)");
  for (std::sregex_iterator it(FLog.cbegin(), FLog.cend(), callsLine), end; it != end; ++it)
    seen.push_back((*it)[1]);
  ASSERT_EQ(seen.size(), 2u) << Tail(FLog);
  const std::string connect = "Connect\\(3fa2@localhost, 4\\) Weekly, call=0";
  EXPECT_TRUE(std::regex_match(seen[0], std::regex(connect + "; the link's PIN handed on: yes"))) << seen[0];
  EXPECT_TRUE(
      std::regex_match(seen[1], std::regex(connect + "; " + connect + "; the link's PIN handed on: yes")))
      << seen[1];

  // Neither the request's token, nor the credentials made of it, nor the
  // PIN reach the log.
  EXPECT_FALSE(std::regex_search(FLog, std::regex("\\bT1\\b"))) << "the token is logged";
  EXPECT_EQ(FLog.find(EncodeBase64("REQ1:jwt_unauthenticated:T1")), std::string::npos);
  // As a number of its own: a port or a process id may hold the digits.
  EXPECT_FALSE(std::regex_search(FLog, std::regex("(^|[^0-9])4242([^0-9]|$)"))) << "a log line holds the PIN";
}

// The link's PIN join connected: the real "mainPINScene" shows the meeting
// scene of the connector in its sub-stage, without tabs or menu, and asks
// the server nothing of its own. Two requests to leave in one turn pop it
// once, on a later turn, and the scene below shows again.
TEST_F(SignInRoadTest, ThePinMainSceneShowsTheMeetingAndLeavesTheMainStageOnce) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, MeetingFound());
  const std::string link =
      "q3x://" + server.Address() + "/meet/?sumi=1234567890&pinCode=4242&l=REQ1&p=T1&nickname=Ann";
  ASSERT_EQ(RunRoad("pin-main", "", link), "ok") << Tail(FLog);
  EXPECT_NE(FLog.find("road pin scene: sub-stage inMeetingScene (1), meeting scene: yes, shown buttons: []"),
            std::string::npos)
      << Tail(FLog);
  EXPECT_NE(FLog.find("road pin leave: in the turn mainPINScene on top of 2"), std::string::npos)
      << Tail(FLog);
  EXPECT_NE(FLog.find("road pin leave: then connectionHostScene with 1 scenes"), std::string::npos)
      << Tail(FLog);
  // Only the join's own look-ups: no list, contact, message or push call.
  const std::vector<std::string> log = server.Log();
  for (const std::string& line : log) {
    SCOPED_TRACE(line);
    if (line.find("/meetings") != std::string::npos)
      EXPECT_TRUE(line.find("/meetings?sumi=1234567890") != std::string::npos ||
                  line.find("/meetings/3fa2 ") != std::string::npos);
    for (const char* call :
         {"contact", "Contact", "message", "Message", "conversation", "activit", "websocket"})
      EXPECT_EQ(line.find(call), std::string::npos);
  }
}

// Closing the window while "mainPINScene" is shown ends the program.
TEST_F(SignInRoadTest, ClosingTheWindowOnThePinMainSceneEndsTheProgram) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, MeetingFound());
  const std::string link =
      "q3x://" + server.Address() + "/meet/?sumi=1234567890&pinCode=4242&l=REQ1&p=T1&nickname=Ann";
  const std::string answer = RunRoad("pin-main-close", "", link);
  EXPECT_TRUE(answer.starts_with("ok end-ms=")) << answer << "\n" << Tail(FLog);
}

// Closing the window while the link's connection waits for the meeting
// server ends the program within 5 s of the close.
TEST_F(SignInRoadTest, ClosingTheWindowWhileTheConnectionWaitsEndsTheProgram) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, MeetingFound());
  const std::string link =
      "q3x://" + server.Address() + "/meet/?sumi=1234567890&pinCode=4242&l=REQ1&p=T1&nickname=Ann";
  const std::string answer = RunRoad("pin-wait-close", "", link);
  ASSERT_TRUE(answer.starts_with("ok end-ms=")) << answer << "\n" << Tail(FLog);
  EXPECT_LT(std::stoi(answer.substr(10)), 5000) << answer << "\n" << Tail(FLog);
}

// The same link without a request: the guest is shown the meeting setup in
// a second connection host before anything else is asked of the server.
TEST_F(SignInRoadTest, AMeetingLinkWithoutARequestOpensTheMeetingSetupInASecondHost) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, MeetingFound());
  const std::string link = "q3x://" + server.Address() + "/meet/?sumi=1234567890&pinCode=4242";
  ASSERT_EQ(RunRoad("pin-guest", "", link), "ok") << Tail(FLog);
  const std::string log = Joined(server.Log());
  EXPECT_NE(log.find("GET /meet/services/json/meetings?sumi=1234567890&pinCode=4242 Authorization: none"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("/meetings/3fa2"), std::string::npos) << log;
  EXPECT_NE(FLog.find("road calls: ; the link's PIN handed on: no"), std::string::npos) << Tail(FLog);
  // As a number of its own: a port or a process id may hold the digits.
  EXPECT_FALSE(std::regex_search(FLog, std::regex("(^|[^0-9])4242([^0-9]|$)"))) << "a log line holds the PIN";
}

// That link's guest names themself in the meeting setup: the request is
// posted without credentials with the trimmed name, the waiting scene shows
// the meeting and polls the request, without credentials too, every
// 5000 ms, until the server approves; the approval connects the guest.
// The server's answers to a link's guest's request: posted as "R7", then
// pending, then AStatus.
test::TManagementServerOptions GuestRequestAnswered(const std::string& AStatus) {
  test::TManagementServerOptions options = test::StartedMeetingFoundByPin("localhost");
  const auto meeting = options.MoreRoutes;
  options.MoreRoutes = [meeting, AStatus](test::THttpFixture& AHttp) {
    meeting(AHttp);
    const std::vector<std::pair<std::string, std::string>> json{{"Content-Type", "application/json"}};
    AHttp.Route("POST", "/meet/services/json/meetings/3fa2/unauthenticated-attendees-requests",
                {test::THttpAnswer(200, "OK", json,
                                   R"({"uniqueRequestId":"R7","userToken":{"sessionToken":"GS1",)"
                                   R"("sessionTokenExpiryDelay":3600,"refreshToken":"GR1",)"
                                   R"("refreshTokenExpiryDelay":7200}})")});
    AHttp.Route("GET", "/meet/services/json/meetings/attendees-requests/R7",
                {test::THttpAnswer(200, "OK", json, R"({"status":"PENDING"})"),
                 test::THttpAnswer(200, "OK", json, R"({"status":")" + AStatus + "\"}")});
  };
  return options;
}

TEST_F(SignInRoadTest, ALinksGuestAsksToJoinWaitsAndConnectsOnceApproved) {
  // The spoken prompts (the road speaks the dialogue as a gateway's PIN
  // process does) go to a recording "paplay" first on the PATH.
  const std::string played = FDir.File("paplay.log");
  FDir.Write("bin/paplay", "#!/bin/sh\necho \"$*\" >> '" + played + "'\n");
  chmod(FDir.File("bin/paplay").c_str(), 0755);
  FMoreEnv = {"PATH=" + FDir.File("bin") + ":/usr/bin:/bin"};
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, GuestRequestAnswered("APPROVED"));
  const std::string link = "q3x://" + server.Address() + "/meet/?sumi=1234567890&pinCode=4242";
  ASSERT_EQ(RunRoad("guest-request", "", link), "ok") << Tail(FLog);

  const std::vector<test::THttpRecordedRequest> requests = server.Http().Requests();
  size_t posts = 0, polls = 0;
  for (const test::THttpRecordedRequest& r : requests) {
    if (r.Target.ends_with("/unauthenticated-attendees-requests")) {
      ++posts;
      EXPECT_EQ(r.Method, "POST");
      EXPECT_EQ(r.Header("Authorization"), "");
      EXPECT_EQ(nlohmann::json::parse(r.Body, nullptr, false),
                nlohmann::json({{"userFullName", "Zo\xC3\xAB"}}))
          << r.Body;
    }
    if (r.Target.ends_with("/attendees-requests/R7")) {
      ++polls;
      EXPECT_EQ(r.Header("Authorization"), "");
    }
  }
  EXPECT_EQ(posts, 1u) << Joined(server.Log());
  // Pending once, then approved: the poll stops with the approval.
  EXPECT_EQ(polls, 2u) << Joined(server.Log());
  EXPECT_NE(FLog.find("road calls: Connect(3fa2@localhost"), std::string::npos) << Tail(FLog);
  // Waiting, then approved.
  const std::string prompts = ReadText(played);
  const size_t waiting = prompts.find("sipin_en_waiting_confirmation.wav");
  const size_t approved = prompts.find("sipin_en_request_approved.wav");
  ASSERT_NE(waiting, std::string::npos) << prompts;
  ASSERT_NE(approved, std::string::npos) << prompts;
  EXPECT_LT(waiting, approved) << prompts;
  // The guest's token and the credentials made of it stay out of the log.
  EXPECT_FALSE(std::regex_search(FLog, std::regex("\\bGS1\\b"))) << "the token is logged";
  EXPECT_EQ(FLog.find("jwt_unauthenticated:"), std::string::npos);
}

// Rejected: the waiting scene goes, the rejection is written once on
// standard output, and the polls end with it.
TEST_F(SignInRoadTest, ALinksGuestWhoseRequestIsRejectedLeavesTheWaitingScene) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, GuestRequestAnswered("REJECTED"));
  const std::string link = "q3x://" + server.Address() + "/meet/?sumi=1234567890&pinCode=4242";
  ASSERT_EQ(RunRoad("guest-rejected", "", link), "ok") << Tail(FLog);
  size_t lines = 0;
  for (size_t at = FLog.find("not-connected-to-meeting"); at != std::string::npos;
       at = FLog.find("not-connected-to-meeting", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << Tail(FLog);
  const std::vector<std::string> log = server.Log();
  EXPECT_EQ(std::count(log.begin(), log.end(),
                       "GET /meet/services/json/meetings/attendees-requests/R7 Authorization: none"),
            2)
      << Joined(log);
  EXPECT_EQ(FLog.find("road calls: Connect"), std::string::npos);
}

// Closing the window while the guest waits ends the program.
TEST_F(SignInRoadTest, ClosingTheWindowWhileAGuestWaitsEndsTheProgram) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, GuestRequestAnswered("PENDING"));
  const std::string link = "q3x://" + server.Address() + "/meet/?sumi=1234567890&pinCode=4242";
  const std::string answer = RunRoad("guest-wait-close", "", link);
  ASSERT_TRUE(answer.starts_with("ok end-ms=")) << answer << "\n" << Tail(FLog);
  EXPECT_LT(std::stoi(answer.substr(10)), 5000) << answer << "\n" << Tail(FLog);
}

// A meeting link's user signs in: as the server says the user has no place
// in the meeting yet, the join request shows with the meeting, its "Send a
// request" posts the registered request with the user's session, and the
// waiting scene (which takes the place of the join request in its host)
// shows "Your request has been sent"; its "Close this window" closes it.
TEST_F(SignInRoadTest, ASignedInUserOfAMeetingLinkSendsAJoinRequest) {
  test::TManagementServerOptions options;
  options.MoreRoutes = [](test::THttpFixture& AHttp) {
    const std::vector<std::pair<std::string, std::string>> json{{"Content-Type", "application/json"}};
    AHttp.Route("GET", "/meet/services/json/meetings/M1/my-status",
                {test::THttpAnswer(200, "OK", json, R"({"status":"NONE"})")});
    AHttp.Route("POST", "/meet/services/json/meetings/M1/registered-attendees-requests",
                {test::THttpAnswer(200, "OK", json, "{}")});
  };
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  const std::string link = "q3x://" + server.Address() + "/meet/?umi=M1";
  ASSERT_EQ(RunRoad("signed-in-request", "", link), "ok") << Tail(FLog) << Joined(server.Log());
  const std::string log = Joined(server.Log());
  const std::string session = "Authorization: Basic \xE2\x80\xA6";
  for (const char* path : {"/meet/services/json/meetings/M1/my-status",
                           "/meet/services/json/meetings/M1/registered-attendees-requests"})
    EXPECT_EQ(LastAuthorization(server, path), "Basic " + EncodeBase64("demo@vexlo.invalid:jwt:S1")) << path;
  const size_t status = log.find("GET /meet/services/json/meetings/M1/my-status " + session);
  const size_t request =
      log.find("POST /meet/services/json/meetings/M1/registered-attendees-requests " + session);
  ASSERT_NE(status, std::string::npos) << log;
  ASSERT_NE(request, std::string::npos) << log;
  EXPECT_LT(status, request) << log;
  ExpectNoSecretInTheLog();
}

// Closing the window while the server holds the version answer ends the
// program at once, without waiting for the answer: the end cuts the request
// its worker waits in. (Here it ends about 0.3 s after the close; the bound
// only has to stay well below the held answer on a slow machine.)
TEST_F(SignInRoadTest, ClosingTheWindowDuringAHeldVersionCallEndsWithoutWaitingForTheAnswer) {
  test::TManagementServerOptions options;
  options.VersionDelayMs = 8000;
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  const std::string answer = RunRoad("held-version", server.Address());
  ASSERT_TRUE(answer.starts_with("ok end-ms=")) << answer << "\n" << Tail(FLog);
  EXPECT_LT(std::stoi(answer.substr(10)), 5000) << answer << "\n" << Tail(FLog);
  EXPECT_EQ(Joined(server.Log()).find("/login/password"), std::string::npos);
}

// The version manager on (no "/noQVM", the configuration's default) but no
// key to check a client build with: it is not made, the reason is logged
// once and the version answer leads on to the connect switch, even from a
// server that announces an installer of another version.
TEST_F(SignInRoadTest, WithoutAnUpdateKeyTheVersionAnswerLeadsToTheConnectSwitch) {
  FQVM = true;
  FMoreArgs = {"--update-key", FDir.File("no-such-key.pem")};
  test::TManagementServerOptions options;
  options.ProtocolVersion = "17.1.12";
  options.MoreVersionLines = "installerUrl=https://localhost:1/download/anything.bin\n";
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  ASSERT_EQ(RunRoad("connect-switch", server.Address()), "ok") << Tail(FLog) << FErr;
  const std::string reason = "QVM disabled: no update key " + FDir.File("no-such-key.pem");
  const size_t at = FLog.find(reason);
  EXPECT_NE(at, std::string::npos) << Tail(FLog);
  EXPECT_EQ(FLog.find(reason, at + 1), std::string::npos) << Tail(FLog);
  EXPECT_EQ(FLog.find("Installer download failed."), std::string::npos) << Tail(FLog);
  EXPECT_FALSE(fs::exists(FDir.Path() / "home/.cache/vexloclient/Versions"));
}

// nginx over TLS serving a signed client build of 17.1.12 (signed by
// openssl with a key of the test), the management server announcing it,
// and the client's HOME pinning nginx's leaf.
class QvmRoadTest : public SignInRoadTest {
 protected:
  void SetUp() override {
    SignInRoadTest::SetUp();
    if (IsSkipped()) return;
    const fs::path build = FDir.Path() / "build/vexloclient";
    fs::create_directories(build);
    // The stand-in of a client build (Tests/Helpers/ClientBuildStub.c); its
    // file "wait" makes it wait for the road's "go".
    fs::copy_file(VEXLO_LEGACY_CLIENT_BUILD, build / "Q3XClient");
    chmod((build / "Q3XClient").c_str(), 0755);
    FDir.Write("build/vexloclient/wait", "");
    // An incompressible part makes the download last under the rate limit.
    std::string payload(768 * 1024, '\0');
    std::mt19937 random(5);
    for (char& c : payload) c = static_cast<char>(random());
    FDir.Write("build/vexloclient/payload.bin", payload);
    fs::create_directories(FDir.Path() / "www");
    const std::string archive = FDir.File("www/VexloClient.tgz");
    const std::string key = FDir.File("upd.key");
    ASSERT_EQ(Run("tar", {"-C", FDir.File("build"), "-czf", archive, "vexloclient"}), 0);
    ASSERT_EQ(Run("openssl", {"genrsa", "-out", key, "2048"}), 0);
    ASSERT_EQ(Run("openssl", {"rsa", "-in", key, "-pubout", "-out", FDir.File("upd.pub")}), 0);
    ASSERT_EQ(Run("openssl", {"dgst", "-sha256", "-sign", key, "-out", archive + ".sign", archive}), 0);
    FNginx = std::make_unique<test::TNginxPeer>(
        FCA.Chain, FCA.Leaf.KeyFile,
        "  location /download/ { alias " + FDir.File("www") + "/; limit_rate 256k; }\n",
        "$request_uri $status [$http_if_none_match] [$sent_http_etag]");
    ASSERT_TRUE(FNginx->Ok());
    fs::create_directories(FDir.Path() / "home/.config/vexloclient/PinnedCerts");
    fs::copy_file(FCA.Leaf.CertFile, FDir.File("home/.config/vexloclient/PinnedCerts/localhost.pem"));
    // The build runs beside this program: no install over the test's build.
    std::ofstream(FDir.File("home/.config/vexloclient/config.ini")) << "AutoUpdate=false\n";
    FOptions.ProtocolVersion = "17.1.12";
    FOptions.MoreVersionLines =
        "installerUrl=https://localhost:" + std::to_string(FNginx->HttpsPort()) + "/download/anything.bin\n";
    FQVM = true;
    FMoreArgs = {"--update-key", FDir.File("upd.pub"), "--update-signs", FDir.File("no-signs")};
  }
  static int Run(const std::string& ACommand, const std::vector<std::string>& AArguments) {
    int status = -1;
    TPosixUtils::Run(ACommand, AArguments, status);
    return status;
  }
  fs::path Versions() const { return FDir.Path() / "home/.cache/vexloclient/Versions"; }

  std::unique_ptr<test::TNginxPeer> FNginx;
  test::TManagementServerOptions FOptions;
};

// The server needs 17.1.12: its build is downloaded with progress, unpacked
// and run while the host hides; the build's own line reaches the host's
// standard error, its report does not; the host shows its server
// selection again.
TEST_F(QvmRoadTest, AServerOfAnotherVersionRunsItsBuildWhileTheHostHides) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, FOptions);
  ASSERT_EQ(RunRoad("qvm", server.Address()), "ok") << Tail(FLog) << FErr;
  const fs::path f = Versions() / "17.1.12";
  EXPECT_EQ(ReadText((f / "vexloclient/argv.log").string()),
            (f / "vexloclient/Vexlo Communication Client").string() + "\nq3x://" + server.Address() +
                "/meet/\n/SubProcess\nconfig=" + (f / "config.ini").string() + "\n");
  // The hand-over file was the user's only, and went with the build's end.
  EXPECT_EQ(ReadText((f / "vexloclient/mode").string()), "600\n");
  EXPECT_FALSE(fs::exists(f / "config.ini"));
  EXPECT_EQ(ReadText((Versions() / "QMDS_versions.txt").string()), "localhost:17.1.12\n");
  std::vector<std::string> content;
  for (const auto& e : fs::directory_iterator(Versions())) content.push_back(e.path().filename().string());
  std::sort(content.begin(), content.end());
  EXPECT_EQ(content, (std::vector<std::string>{"17.1.12", "QMDS_versions.txt"}));
  std::smatch etag;
  const std::string access = FNginx->AccessLog();
  ASSERT_TRUE(
      std::regex_search(access, etag, std::regex(R"(/download/VexloClient\.tgz 200 \[\] \[("[^"]+")\])")))
      << access;
  EXPECT_EQ(ReadText((f / "ETag").string()), etag[1].str());
  EXPECT_NE(access.find("/download/VexloClient.tgz.sign 200"), std::string::npos) << access;
  // The build's line on our standard error, the report kept back.
  EXPECT_NE(FErr.find("stub says hello\n"), std::string::npos) << FErr;
  EXPECT_EQ(FErr.find("QVM[DISCONNECTED]"), std::string::npos) << FErr;
  // The download line from 0 to 100 %, each percent once, in order.
  std::vector<int> percents;
  const std::regex line("Downloading Vexlo 17\\.1\\.12: (\\d+) %");
  for (auto it = std::sregex_iterator(FLog.begin(), FLog.end(), line); it != std::sregex_iterator(); ++it)
    percents.push_back(std::stoi((*it)[1].str()));
  ASSERT_GT(percents.size(), 3u) << Tail(FLog);
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_TRUE(std::adjacent_find(percents.begin(), percents.end(), std::greater_equal<int>()) ==
              percents.end());
  const size_t hidden = FLog.find("road qvm: hidden while the build runs");
  const size_t back = FLog.find("road qvm: back in the server selection's connect state");
  ASSERT_NE(hidden, std::string::npos) << Tail(FLog);
  ASSERT_NE(back, std::string::npos) << Tail(FLog);
  EXPECT_LT(hidden, back);
}

// SIGTERM to the host while its build runs ends both.
TEST_F(QvmRoadTest, SigtermToTheHostWhileItsBuildRunsEndsBoth) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, FOptions);
  const std::string answer = RunRoad("qvm-sigterm", server.Address());
  ASSERT_TRUE(answer.starts_with("ok end-ms=")) << answer << "\n" << Tail(FLog) << FErr;
  const std::string pid = ReadText((Versions() / "17.1.12/vexloclient/pid").string());
  ASSERT_FALSE(pid.empty());
  // Gone, or a zombie left to a reaper: its state is read from /proc.
  const auto alive = [&pid] {
    std::istringstream stat(ReadText("/proc/" + pid.substr(0, pid.size() - 1) + "/stat"));
    std::string id, comm, state;
    return static_cast<bool>(stat >> id >> comm >> state) && state != "Z";
  };
  // The signal reaches the build as its parent ends; it may take a moment.
  for (int i = 0; i < 200 && alive(); ++i) usleep(50000);
  EXPECT_FALSE(alive()) << pid;
}

// The main window closed while the web view scene shows a page: the
// program ends by itself, and no process of the web engine it started stays
// behind (each would still hold the program's HOME in its environment).
TEST_F(SignInRoadTest, QuittingWithTheWebViewSceneOpenEndsTheProgramAndItsWebProcesses) {
  const std::string answer = RunRoad("web-view-open");
  ASSERT_TRUE(answer.starts_with("ok end-ms=")) << answer << "\n" << Tail(FLog);
  const std::string home = "HOME=" + FDir.File("home");
  auto left = [&] {
    std::vector<std::string> pids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string environ = ReadText((entry.path() / "environ").string());
      for (size_t at = 0; at < environ.size(); at = environ.find('\0', at) + 1) {
        if (environ.compare(at, home.size() + 1, home + '\0') == 0) pids.push_back(entry.path().filename());
        if (environ.find('\0', at) == std::string::npos) break;
      }
    }
    return pids;
  };
  // The engine's processes end when the program's side of their sockets
  // closes: wait for that, not for a time.
  std::vector<std::string> pids = left();
  for (int i = 0; i < 200 && !pids.empty(); ++i) {
    usleep(50000);
    pids = left();
  }
  EXPECT_TRUE(pids.empty()) << pids.size() << " processes of the program's HOME left";
}

}  // namespace q3x::sign_in_road_test

namespace q3x::sign_in_road_test {

// The pixels of a shot within 48 of the colour ARGB on each channel (text
// is drawn with smoothed edges).
int PixelsOfColour(const std::string& AShot, uint32_t ARGB) {
  GdkPixbuf* picture =
      gdk_pixbuf_new_from_file((ui::test::ShotsDir() + "/" + AShot + ".png").c_str(), nullptr);
  if (!picture) return -1;
  const int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  int count = 0;
  for (int y = 0; y < gdk_pixbuf_get_height(picture); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(picture); ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      bool near = true;
      for (int c = 0; c < 3; ++c)
        near = near && std::abs(int(p[c]) - int((ARGB >> (16 - 8 * c)) & 0xFF)) <= 48;
      count += near;
    }
  g_object_unref(picture);
  return count;
}

// A PNG picture of one colour.
std::string SolidPng(uint32_t ARGB, int ASize) {
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, true, 8, ASize, ASize);
  gdk_pixbuf_fill(picture, ARGB << 8 | 0xFF);
  gchar* data = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(picture, &data, &size, "png", nullptr, nullptr);
  std::string png(data, size);
  g_free(data);
  g_object_unref(picture);
  return png;
}

// A server that publishes a theme: it is fetched over TLS, checked with the
// key, built and worn on the connect switch (its logo and primary colour in
// the shot); back at the server selection the default look returns.
TEST_F(SignInRoadTest, AServersThemeIsWornOnItsConnectSwitchAndTheDefaultLookReturnsOnTheServerSelection) {
  constexpr uint32_t kLogo = 0xFF00FF, kPrimary = 0x20C040;
  const test::TThemeSigningKey key;
  test::WriteZip(FDir.File("theme.zip"),
                 {{"tokens.json", R"({"primary": "#20C040", "secondary": "#2F374B"})"},
                  {"logo.png", SolidPng(kLogo, 96)}});
  const std::string zip = test::ReadWholeFile(FDir.File("theme.zip"));
  // The theme is served by nginx over TLS, as a server's web front would.
  test::TNginxPeer nginx(FCA.Chain, FCA.Leaf.KeyFile,
                         "  location = /theme.zip { alias " + FDir.File("theme.zip") + "; }\n");
  ASSERT_TRUE(nginx.Ok());
  test::TManagementServerOptions options;
  options.MoreVersionLines = "customThemeUrl=https://localhost:" + std::to_string(nginx.HttpsPort()) +
                             "/theme.zip\ncustomThemeSig=" + key.Sign(zip) + "\n";
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  FMoreArgs = {"--theme-key", FDir.Write("capubkey.pem", key.PublicPem())};
  ASSERT_EQ(RunRoad("themed", server.Address()), "ok") << Tail(FLog);

  std::smatch m;
  ASSERT_TRUE(std::regex_search(FLog, m, std::regex("road theme: connect logo=(\\S+) style=(\\S+)")))
      << Tail(FLog);
  EXPECT_TRUE(std::regex_search(m[1].str(), std::regex("/themes/[^/]+/logo\\.png$"))) << m[1];
  EXPECT_TRUE(std::regex_search(m[2].str(), std::regex("/themes/[^/]+/Vexlo[0-9.]+[^/]*\\.style$"))) << m[2];
  ASSERT_TRUE(std::regex_search(FLog, m, std::regex("road theme: back logo=(\\S+) style=(\\S+)")))
      << Tail(FLog);
  EXPECT_TRUE(m[1].str().ends_with("/Res/logo.png")) << m[1];
  EXPECT_TRUE(m[2].str().ends_with("/Res/FMXStyle/Vexlo.style")) << m[2];
  EXPECT_NE(FLog.find("Custom Vexlo theme loaded"), std::string::npos) << Tail(FLog);

  EXPECT_GT(PixelsOfColour("theme-connect-switch", kLogo), 1000);
  EXPECT_GT(PixelsOfColour("theme-connect-switch", kPrimary), 20);
  EXPECT_EQ(PixelsOfColour("theme-server-selection-again", kLogo), 0);
  EXPECT_EQ(PixelsOfColour("theme-server-selection-again", kPrimary), 0);
}

// Signed in, the main scene's badges come from the server's lists and the
// pushed activity figures (shot "main-counters-badges"); the user's own
// offline status reaches the push channel in its forced form, deep links
// decline calls by the low 32 bits of their ids, and an authentication
// error on the bus logs one escaped warning line and signs the user out,
// which closes the push channel.
TEST_F(SignInRoadTest, TheMainScenesBadgesStatusAndDeclinesReachTheServer) {
  test::TManagementServerOptions options;
  options.MoreFeatures = {{"Messages", "true"}};
  options.PushEvents = {R"(INFO_ACTIVITY {"nbActivities":20,"nbActivitiesNotRead":12})"};
  const std::string declined = FDir.File("home/declined");
  options.MoreRoutes = [declined](test::THttpFixture& AHttp) {
    auto listing = [](const std::string& AUid, bool AStarted) {
      return "<MeetingListingInfos><call>false</call><creatorEmail>host@vexlo.invalid</creatorEmail>"
             "<duration>30</duration><meetingId>7</meetingId><startDate>2026-12-20T08:00:00Z</startDate>"
             "<started>" +
             std::string(AStarted ? "true" : "false") +
             "</started><subject>S</subject><serverAddress>localhost</serverAddress><uniqueId>" + AUid +
             "</uniqueId></MeetingListingInfos>";
    };
    auto message = [](int AId, bool ARead) {
      return "<MessageInfos><conversationId>" + std::to_string(AId) +
             "</conversationId><conversationName>Team</conversationName><date>2026-07-01T08:00:00.000Z</date>"
             "<isRead>" +
             std::string(ARead ? "true" : "false") + "</isRead><message>w6k=</message><messageId>" +
             std::to_string(AId) +
             "</messageId><senderEmail>bob@x.org</senderEmail><senderName>Bob</senderName>"
             "<usersName>Ann, Bob</usersName></MessageInfos>";
    };
    test::RouteSoap(AHttp, "MeetingService", "getMyMeetingsToAttend",
                    {test::SoapAnswer("getMyMeetingsToAttend",
                                      listing("a1", false) + listing("b2", true) + listing("c3", false))});
    test::RouteSoap(
        AHttp, "MessageService", "getLastMessageForAllConversations",
        {test::SoapAnswer("getLastMessageForAllConversations",
                          message(1, false) + message(2, true) + message(3, false) + message(4, false))});
    test::RouteSoap(AHttp, "ContactService", "getMyPendingReceivedContact",
                    {test::SoapAnswer("getMyPendingReceivedContact", "")});
    // Each decline leaves a line for the road to wait on.
    AHttp.RouteIf("POST", "/meet/services/MeetingService",
                  [declined](const test::THttpRecordedRequest& R) {
                    if (test::ParseSoapRequest(R.Body).Operation != "rejectCall") return false;
                    std::ofstream(declined, std::ios::app) << "declined\n";
                    return true;
                  },
                  {test::SoapAnswer("rejectCall", "")});
  };
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  ASSERT_EQ(RunRoad("main-counters", server.Address()), "ok") << Tail(FLog);
  EXPECT_NE(FLog.find("road status: 6\n"), std::string::npos) << "FORCE_OFFLINE";
  EXPECT_NE(FLog.find("road action rejectCall:4294967297: true\n"), std::string::npos);
  EXPECT_NE(FLog.find("road action Rejectcall:2: false\n"), std::string::npos);
  EXPECT_NE(FLog.find("road logged out: main scene gone\n"), std::string::npos) << Tail(FLog);

  std::vector<std::vector<std::string>> declines;
  for (const test::THttpRecordedRequest& r : server.Http().Requests()) {
    const test::TSoapRequestView soap = test::ParseSoapRequest(r.Body);
    if (soap.Operation != "rejectCall") continue;
    std::vector<std::string> args;
    for (const auto& [name, value] : soap.Args) args.push_back(value);
    declines.push_back(args);
  }
  std::sort(declines.begin(), declines.end());
  EXPECT_EQ(declines, (std::vector<std::vector<std::string>>{{"1", "demo@vexlo.invalid"},
                                                             {"3000000000", "demo@vexlo.invalid"}}));

  const std::vector<std::string> log = server.Log();
  const auto forced = std::find(log.begin(), log.end(), "push ONLINE_STATUS FORCE_OFFLINE");
  const auto disconnect = std::find(log.begin(), log.end(), "push DISCONNECT");
  ASSERT_NE(forced, log.end()) << Joined(log);
  ASSERT_NE(disconnect, log.end()) << Joined(log);
  EXPECT_LT(forced, disconnect);

  // One warning line, the server's CR LF escaped in it.
  std::smatch m;
  const std::regex warning("[^\n]*WebService error, disconnect user ([^\n]*)\n");
  ASSERT_TRUE(std::regex_search(FLog, m, warning)) << Tail(FLog);
  EXPECT_EQ(m[1].str(), "Bad token\\x0D\\x0AINFO forged");
  EXPECT_EQ(FLog.find("\nINFO forged"), std::string::npos);
  ExpectNoSecretInTheLog();
}

// -- the other ways to sign in --------------------------------------------------

// The requests to APath (the target without its query), in order.
std::vector<test::THttpRecordedRequest> RequestsTo(test::TManagementServerFixture& AServer,
                                                   const std::string& APath) {
  std::vector<test::THttpRecordedRequest> r;
  for (const test::THttpRecordedRequest& q : AServer.Http().Requests())
    if (q.Target.substr(0, q.Target.find('?')) == APath) r.push_back(q);
  return r;
}

std::string BodyField(const test::THttpRecordedRequest& ARequest, const char* AKey) {
  const nlohmann::json body = nlohmann::json::parse(ARequest.Body, nullptr, false);
  return body.is_object() && body.contains(AKey) && body[AKey].is_string() ? body[AKey].get<std::string>()
                                                                           : "?";
}

test::TManagementServerOptions Alice() {
  test::TManagementServerOptions o;
  o.Login = "alice";
  return o;
}

constexpr const char* kJsonPath = "/meet/services/json";

// A code by mail: the button shows once a character is typed; the request
// names the login and opens the activation scene to sign in, without a
// password.
TEST_F(SignInRoadTest, AOneTimeCodeIsAskedForTheTypedLoginAndOpensTheActivationScene) {
  test::TManagementServerOptions o = Alice();
  o.OTPEnabled = true;
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, o);
  ASSERT_EQ(RunRoad("otp", server.Address()), "ok") << Tail(FLog);
  ExpectRoadLine("road otp button before typing: hidden");
  ExpectRoadLine(
      "road activation: scene=waitingForUserActivationScene mode=login login=alice "
      "password=empty");
  const auto asked = RequestsTo(server, std::string(kJsonPath) + "/login/otp/send-request");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(asked[0].Body), nlohmann::json({{"login", "alice"}}));
}

// Below 17.1.7 the older activation scene follows; a refusal with code 1000
// is worded for the login typed.
TEST_F(SignInRoadTest, AOneTimeCodeOnAnOlderServerOrRefusedByCode1000) {
  struct TCase {
    const char* Version;
    int Refusal;
    const char* Outcome;
  } cases[] = {
      {"17.1.6", 0, "road activation: scene=waitingForUserActivationRetroScene mode=none login=alice"},
      {"17.1.11", 1000, "road otp refused: Invalid email or identifier"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Outcome);
    test::TManagementServerOptions o = Alice();
    o.OTPEnabled = true;
    o.ProtocolVersion = c.Version;
    o.OtpRefusalCode = c.Refusal;
    test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, o);
    ASSERT_EQ(RunRoad("otp", server.Address()), "ok") << Tail(FLog);
    ExpectRoadLine(c.Outcome);
  }
}

// Code 1029 asks for a captcha for the login; its picture shows, the
// password is emptied with the message, and the next sign-in sends the
// typed captcha with the challenge.
TEST_F(SignInRoadTest, ARefusedPasswordAsksForACaptchaThatTheNextSignInSends) {
  test::TManagementServerOptions o = Alice();
  o.PasswordRefusalCode = 1029;
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, o);
  ASSERT_EQ(RunRoad("captcha", server.Address()), "ok") << Tail(FLog);
  ExpectRoadLine("road captcha: shown=yes message=Authentication failed. Captcha needed. password=empty");
  const auto captcha = RequestsTo(server, std::string(kJsonPath) + "/captcha");
  ASSERT_EQ(captcha.size(), 1u);
  EXPECT_EQ(captcha[0].Target, std::string(kJsonPath) + "/captcha?login=alice");
  const auto logins = RequestsTo(server, std::string(kJsonPath) + "/login/password");
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(BodyField(logins[0], "captcha"), "");
  EXPECT_EQ(BodyField(logins[1], "captcha"), "XY");
  EXPECT_EQ(BodyField(logins[1], "challenge"), "CH1");
  ExpectNoSecretInTheLog();
}

// A captcha picture larger than the client decodes is not shown.
TEST_F(SignInRoadTest, ACaptchaPictureTooLargeIsNotShown) {
  test::TManagementServerOptions o = Alice();
  o.PasswordRefusalCode = 1011;
  GdkPixbuf* big = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 5000, 10);
  gdk_pixbuf_fill(big, 0x336699ff);
  gchar* png = nullptr;
  gsize size = 0;
  ASSERT_TRUE(gdk_pixbuf_save_to_buffer(big, &png, &size, "png", nullptr, nullptr));
  o.CaptchaPng.assign(png, size);
  g_free(png);
  g_object_unref(big);
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, o);
  ASSERT_EQ(RunRoad("captcha-too-big", server.Address()), "ok") << Tail(FLog);
  ExpectRoadLine("road captcha: shown=no message=Authentication failed. Captcha needed.");
}

// Single sign-on: the web view scene gets the server's page without its
// header; its procedure ignores an empty text, posts the first code once
// (Base64) and nothing after; the remember-me token of the answer is kept
// as "jwt:R1" under the e-mail, and the next start signs in by it. Once the
// server calls it expired, the sign-in choice says so and the stored
// credential is gone.
TEST_F(SignInRoadTest, SingleSignOnRemembersItsTokenUntilTheServerCallsItExpired) {
  test::TManagementServerOptions o = Alice();
  o.Email = "a@x.org";
  o.RememberMeToken = "R1";
  o.MoreVersionLines = "ssoUrl=https://localhost:1/sso\n";
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, o);
  ASSERT_EQ(RunRoad("sso", server.Address()), "ok") << Tail(FLog);
  ExpectRoadLine("road sso: title=SSO authentication url=https://localhost:1/sso mode=0 header=0");
  ExpectRoadLine("road sso after an empty code: webViewScene");
  const auto sso = RequestsTo(server, std::string(kJsonPath) + "/login/sso");
  ASSERT_EQ(sso.size(), 1u);
  EXPECT_EQ(BodyField(sso[0], "code"), "QVVUSENPREU=");
  EXPECT_EQ(FKeyring.Lookup("private-server_localhost_a@x.org").value_or("?"), "jwt:R1");
  for (const char* secret : {"AUTHCODE", "QVVUSENPREU", "jwt:R1"})
    EXPECT_EQ(FLog.find(secret), std::string::npos) << secret;
  ExpectNoSecretInTheLog();

  ASSERT_EQ(RunRoad("unaided"), "ok") << Tail(FLog);
  const auto token = RequestsTo(server, std::string(kJsonPath) + "/login/remember-me-token");
  ASSERT_EQ(token.size(), 1u);
  EXPECT_EQ(BodyField(token[0], "rememberMeToken"), "R1");
  ExpectNoSecretInTheLog();

  *o.RememberMeExpired = true;
  ASSERT_EQ(RunRoad("choice-error"), "ok") << Tail(FLog);
  ExpectRoadLine("road choice error: Your credentials have expired. Please log in again.");
  const std::string config = ReadText(FDir.File("home/.config/vexloclient/Config.xml")) +
                             ReadText(FDir.File("home/.config/vexloclient/config.ini"));
  EXPECT_EQ(config.find("wc:"), std::string::npos) << "the stored credential is gone\n" << config;
}

// Signed in by a code whose activation left the session tokens: asked to
// be remembered, the token is kept under the e-mail (not the typed login),
// so the next start signs in by it.
TEST_F(SignInRoadTest, SignedInByACodeWithRememberMeSignsTheNextStartInByToken) {
  test::TManagementServerOptions o = Alice();
  o.OTPEnabled = true;
  o.Email = "a@x.org";
  o.RememberMeToken = "R1";
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, o);
  ASSERT_EQ(RunRoad("ready-logged-in", server.Address()), "ok") << Tail(FLog);
  EXPECT_EQ(FKeyring.Lookup("private-server_localhost_a@x.org").value_or("?"), "jwt:R1");
  ASSERT_EQ(RunRoad("unaided"), "ok") << Tail(FLog);
  const auto token = RequestsTo(server, std::string(kJsonPath) + "/login/remember-me-token");
  ASSERT_EQ(token.size(), 1u);
  EXPECT_EQ(BodyField(token[0], "rememberMeToken"), "R1");
  ExpectNoSecretInTheLog();
}

// An account not activated (1012): from 17.1.7 a code is asked at once and
// the activation scene confirms the account with the password; below, the
// older activation road.
TEST_F(SignInRoadTest, AnAccountNotActivatedGoesToItsActivation) {
  struct TCase {
    const char* Version;
    const char* Outcome;
    size_t Codes;
  } cases[] = {{"17.1.7",
                "road activation: scene=waitingForUserActivationScene mode=signup login=alice "
                "password=set",
                1},
               {"17.1.6",
                "road activation: scene=waitingForUserActivationRetroScene mode=none login=alice "
                "password=set",
                0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Version);
    test::TManagementServerOptions o = Alice();
    o.ProtocolVersion = c.Version;
    o.PasswordRefusalCode = 1012;
    test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, o);
    ASSERT_EQ(RunRoad("disabled", server.Address()), "ok") << Tail(FLog);
    ExpectRoadLine(c.Outcome);
    EXPECT_EQ(RequestsTo(server, std::string(kJsonPath) + "/login/otp/send-request").size(), c.Codes);
  }
}

// The privacy texts are asked without credentials though a login is set;
// the server's HTML shows without running its script or loading its
// picture, and a link clicked inside it reaches the desktop's opener.
TEST_F(SignInRoadTest, ThePrivacyPolicyIsPublicAndItsLinksOpenOutsideTheClient) {
  // The desktop's opener: a script of the test that notes what it was given.
  const std::string bin = FDir.File("bin");
  std::filesystem::create_directories(bin);
  const std::string opened = FDir.File("opened.txt");
  FDir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$VEXLO_ROAD_OPENED\"\n");
  chmod((bin + "/xdg-open").c_str(), 0755);
  const char* path = getenv("PATH");
  FMoreEnv = {"PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"), "VEXLO_ROAD_OPENED=" + opened};
  // The privacy link shows only when the server names a privacy page.
  struct TCase {
    const char* PrivacyUrl;
    const char* Line;
  } cases[] = {{"https://localhost/meet/privacy", "road privacy: link=shown text=shown"},
               {"", "road privacy: link=hidden text=shown"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    std::filesystem::remove(opened);
    test::THttpFixture pictures;
    pictures.SetLenient(true);
    test::TManagementServerOptions o = Alice();
    o.PrivacyUrl = c.PrivacyUrl;
    o.PrivacyFullText =
        "<h1>Privacy</h1><p id=\"p1\">Your data stays yours. "
        "<a id=\"l2\" href=\"javascript:alert(1)\">script</a> <a id=\"l3\" "
        "href=\"file:///etc/hostname\">file</a> "
        "<a id=\"l1\" href=\"https://example.org/policy\">policy</a></p>"
        "<script>document.body.innerHTML = '<p id=\"changed\">changed</p>';</script>"
        "<img src=\"" +
        pictures.Url("/tracker.png") + "\">";
    test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, o);
    ASSERT_EQ(RunRoad("privacy", server.Address()), "ok") << Tail(FLog);
    ExpectRoadLine(c.Line);
    const std::string log = Joined(server.Log());
    EXPECT_NE(log.find("GET /meet/services/json/users/privacy?language=en Authorization: none"),
              std::string::npos)
        << log;
    EXPECT_TRUE(pictures.Requests().empty()) << "the picture of the policy is never loaded";
    // The road waited for the web link; the script and file links reached
    // nothing before it.
    EXPECT_EQ(ReadText(opened), "https://example.org/policy\n");
  }
}

// -- the onboarding roads --------------------------------------------------------

// The lines of AText that hold APart, for failure messages.
std::string LinesWith(const std::string& AText, const std::string& APart) {
  std::istringstream in(AText);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.find(APart) != std::string::npos) out += line.substr(0, 300) + "\n";
  return out;
}

// A server that takes sign-ups: its password rules (eight characters, an
// uppercase letter and a special character), the sign-up, the code
// "123456" (another one is refused with 1004), the code sign-in (refused
// with 1011 while no captcha comes with it) and the registration e-mail.
test::TManagementServerOptions SignupServer(const std::string& AVersion) {
  test::TManagementServerOptions o = Alice();
  o.ProtocolVersion = AVersion;
  o.OTPEnabled = true;
  // The account the sign-up makes: the password sign-in after its
  // activation is taken.
  o.Login = "new.user@vexlo.invalid";
  o.Password = "Abcd efg";
  o.MoreRoutes = [](test::THttpFixture& AHttp) {
    const std::string base = kJsonPath;
    const std::vector<std::pair<std::string, std::string>> json{{"Content-Type", "application/json"}};
    AHttp.Route("GET", base + "/signup/constraints",
                {test::THttpAnswer(200, "OK", json,
                                   R"({"password":{"minimumSize":8,"oneLowercaseRequired":false,)"
                                   R"("oneUppercaseRequired":true,"oneDigitRequired":false,)"
                                   R"("oneSpecialCharacterRequired":true,"enabled":true},)"
                                   R"("firstname":{"maxLength":50},"lastname":{"maxLength":50}})")});
    AHttp.Route("POST", base + "/signup/user", {test::THttpAnswer(200, "OK", json, "{}")});
    AHttp.RouteIf("PATCH", base + "/signup/validate",
                  [](const test::THttpRecordedRequest& R) { return BodyField(R, "code") == "123456"; },
                  {test::THttpAnswer(200, "OK", json, "{}")});
    AHttp.Route("PATCH", base + "/signup/validate", {test::ManagementErrorAnswer(400, 1004)});
    AHttp.RouteIf("POST", base + "/login/otp",
                  [](const test::THttpRecordedRequest& R) {
                    const std::string captcha = BodyField(R, "captcha");
                    return captcha.empty() || captcha == "?";
                  },
                  {test::ManagementErrorAnswer(400, 1011, "Captcha needed")});
    AHttp.Route("POST", base + "/login/otp",
                {test::THttpAnswer(200, "OK", json,
                                   R"({"sessionToken":"S1","sessionTokenExpiryDelay":3600,)"
                                   R"("refreshToken":"R1","refreshTokenExpiryDelay":86400})")});
    AHttp.Route("POST", base + "/signup/user/registration-email", {test::THttpAnswer(200, "OK", json, "{}")});
  };
  return o;
}

// The sign-up form: the constraints are asked for; each check gives its
// message (only the first of several); the sign-up sends the ten keys with
// the credential, keeps the credential in the keyring under the e-mail and
// logs its outcome without the password. The code scene follows on
// 17.1.7: digits only, six of them; a wrong code is "Invalid code", the
// right one (sent by Enter) confirms the account and leads to the sign-in
// choice above the connect switch, with the e-mail and a keyring reference
// in Config.xml.
TEST_F(SignInRoadTest, ASignUpChecksItsFieldsStoresTheCredentialAndIsConfirmedByCode) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, SignupServer("17.1.7"));
  ASSERT_EQ(RunRoad("signup-code", server.Address()), "ok") << Tail(FLog);
  EXPECT_EQ(RequestsTo(server, std::string(kJsonPath) + "/signup/constraints").size(), 1u);
  for (const char* line : {"road signup check:  -> You must enter your email.",
                           "road signup check: a@b -> Invalid email address.",
                           "road signup check: a@b.c1 -> Invalid email address.",
                           "road signup check: .a@b.co -> Invalid email address.",
                           "road signup check: Ann <a@b.co> -> Password must be at least 8 characters.",
                           "road signup check: \"a b\"@x.io -> Password must be at least 8 characters.",
                           "road signup check: a@b.co -> Password must be at least 8 characters."}) {
    EXPECT_NE(FLog.find(std::string(line) + "\n"), std::string::npos) << line;
  }
  for (const char* line :
       {"road signup check: a@b.co -> Password must contain at least one uppercase letter.\n",
        "road signup check: a@b.co -> Password must contain at least one special character.\n",
        // The emoji counts two: seven characters, eight units.
        "road signup check: a@b.co -> Password must contain at least one special character.\n"}) {
    EXPECT_NE(FLog.find(line), std::string::npos) << line;
  }
  ExpectRoadLine(
      "road activation: scene=waitingForUserActivationScene mode=signup login=new.user@vexlo.invalid "
      "password=set");

  const auto signups = RequestsTo(server, std::string(kJsonPath) + "/signup/user");
  ASSERT_EQ(signups.size(), 1u);
  const nlohmann::json body = nlohmann::json::parse(signups[0].Body);
  std::vector<std::string> keys;
  for (const auto& [key, value] : body.items()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"company", "email", "firstname", "language", "lastname",
                                            "orBuildFirstname", "orBuildLastname", "password", "phoneNumber",
                                            "timezone"}));
  const std::string credential = body.value("password", "");
  EXPECT_TRUE(credential.starts_with("scryptsha1:")) << credential;
  EXPECT_EQ(body.value("email", ""), "new.user@vexlo.invalid");
  EXPECT_EQ(FKeyring.Lookup("private-server_localhost_new.user@vexlo.invalid").value_or("?"), credential);
  // The status text is the answer's status line.
  EXPECT_NE(FLog.find("OTP SignUp Success=True StatusCode=200 StatusText=HTTP/1.1 200 OK\n"),
            std::string::npos)
      << LinesWith(FLog, "OTP ");
  EXPECT_EQ(FLog.find("Abcd efg"), std::string::npos);
  EXPECT_EQ(FLog.find(credential), std::string::npos);

  ExpectRoadLine("road code field: text=1234 max=6 ok=disabled remember=hidden");
  ExpectRoadLine("road code refused: Invalid code");
  ExpectRoadLine("road activated: stack=3 connectSwitch=yes");
  const auto validations = RequestsTo(server, std::string(kJsonPath) + "/signup/validate");
  ASSERT_EQ(validations.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(validations[1].Body),
            nlohmann::json({{"email", "new.user@vexlo.invalid"}, {"code", "123456"}}));
  for (const char* code : {"246802", "123456"}) EXPECT_EQ(FLog.find(code), std::string::npos) << code;
  // The server's entry and the remember-me choice are kept in config.ini.
  const std::string config = ReadText(FDir.File("home/.config/vexloclient/Config.xml")) +
                             ReadText(FDir.File("home/.config/vexloclient/config.ini"));
  EXPECT_NE(config.find("new.user@vexlo.invalid"), std::string::npos) << config;
  EXPECT_NE(config.find("wc:"), std::string::npos) << config;
  EXPECT_NE(config.find("RememberMe = true"), std::string::npos) << config;
  EXPECT_EQ(config.find("scryptsha1:"), std::string::npos) << config;
}

// On an older server the sign-up leads to the e-mail confirmation: the
// resend link clicked twice sends one request, "Continue" clicked twice
// goes on once, to the sign-in choice.
TEST_F(SignInRoadTest, ASignUpOnAnOlderServerIsConfirmedByMailAndContinuesOnce) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, SignupServer("17.1.6"));
  ASSERT_EQ(RunRoad("signup-retro", server.Address()), "ok") << Tail(FLog);
  ExpectRoadLine(
      "road activation: scene=waitingForUserActivationRetroScene mode=none login=new.user@vexlo.invalid "
      "password=set");
  const auto resent = RequestsTo(server, std::string(kJsonPath) + "/signup/user/registration-email");
  ASSERT_EQ(resent.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(resent[0].Body), nlohmann::json({{"email", "new.user@vexlo.invalid"}}));
  ExpectRoadLine("road continued: stack=3 connectSwitch=yes");
  // The keyring keeps the credential the sign-up sent, not its reference.
  const auto signups = RequestsTo(server, std::string(kJsonPath) + "/signup/user");
  ASSERT_EQ(signups.size(), 1u);
  EXPECT_EQ(FKeyring.Lookup("private-server_localhost_new.user@vexlo.invalid").value_or("?"),
            BodyField(signups[0], "password"));
}

// The push channel's activation for the e-mail in other letter case
// continues the code scene; a channel named in other case, or another
// address, does nothing.
TEST_F(SignInRoadTest, TheAccountsActivationOnThePushChannelContinuesTheCodeScene) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, SignupServer("17.1.11"));
  ASSERT_EQ(RunRoad("signup-pushed", server.Address()), "ok") << Tail(FLog);
  ExpectRoadLine("road pushed before: waitingForUserActivationScene");
  ExpectRoadLine("road activated: stack=3 connectSwitch=yes");
  EXPECT_TRUE(RequestsTo(server, std::string(kJsonPath) + "/signup/validate").empty());
  const std::string config = ReadText(FDir.File("home/.config/vexloclient/Config.xml")) +
                             ReadText(FDir.File("home/.config/vexloclient/config.ini"));
  EXPECT_NE(config.find("wc:"), std::string::npos) << config;
}

// A code sign-in refused for a missing captcha asks for one for the
// login; its picture shows, and the next sign-in sends the typed captcha
// with the new challenge; the code never reaches the log.
TEST_F(SignInRoadTest, ACodeSignInRefusedForACaptchaSendsTheNewChallengeNext) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, SignupServer("17.1.11"));
  ASSERT_EQ(RunRoad("otp-captcha", server.Address()), "ok") << Tail(FLog);
  ExpectRoadLine("road otp remember: shown");
  ExpectRoadLine("road otp captcha: Authentication failed. Captcha needed.");
  // The password sign-in finishes it.
  ExpectRoadLine("road otp signed in: ");
  EXPECT_EQ(FLog.find("road otp signed in: connectSwitch"), std::string::npos);
  const auto captcha = RequestsTo(server, std::string(kJsonPath) + "/captcha");
  ASSERT_EQ(captcha.size(), 1u);
  EXPECT_EQ(captcha[0].Target, std::string(kJsonPath) + "/captcha?login=alice");
  const auto codes = RequestsTo(server, std::string(kJsonPath) + "/login/otp");
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(BodyField(codes[1], "captcha"), "XY");
  EXPECT_EQ(BodyField(codes[1], "challenge"), "CH1");
  EXPECT_EQ(BodyField(codes[1], "otp"), "123456");
  EXPECT_FALSE(test::HoldsNumber(FLog, "123456"));
}

}  // namespace q3x::sign_in_road_test

namespace q3x::sign_in_road_test {

// The outgoing call in the client program: Bob, called from his contact
// scene, rings on the test program's PulseAudio daemon, whose default sink's
// monitor is recorded at 8 kHz. The road runs on a thread of its own and
// goes on when the test leaves a file in its signals folder.
class OutgoingCallRoadTest : public SignInRoadTest {
 protected:
  void SetUp() override {
    SignInRoadTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(test::TestPulseAudio().Running());
    std::filesystem::create_directories(FDir.Path() / "signals");
    FMoreEnv = {"PULSE_SERVER=" + test::TestPulseAudio().Server(),
                "VEXLO_ROAD_SIGNALS=" + FDir.File("signals")};
    FRaw = FDir.File("monitor.raw");
    ASSERT_TRUE(FRecorder.Start({"parecord", "--device=@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                                 "--rate=8000", "--channels=1", "--latency-msec=20", FRaw}));
  }
  void TearDown() override {
    FinishRoad();
    if (FRecorder.Pid() > 0) {
      kill(FRecorder.Pid(), SIGINT);
      int status = 0;
      FRecorder.WaitFor(10000, status);
    }
  }
  void StartRoad(const std::string& ARoad, const std::string& AAddress) {
    FRoad = std::thread([this, ARoad, AAddress] {
      FAnswer = RunRoad(ARoad, AAddress);
      FEnded = true;
    });
  }
  std::string EndRoad() {
    if (FRoad.joinable()) FRoad.join();
    return FAnswer;
  }
  // A test that failed half-way lets the road go on to its end at once.
  std::string FinishRoad() {
    for (const char* s : {"hang-up", "call-again", "close"}) Signal(s);
    return EndRoad();
  }
  void Signal(const std::string& AName) { std::ofstream(FDir.File("signals/" + AName)); }
  // Waits until the road left the file AName in the signals folder, within
  // ASeconds; false at once when the road ended.
  bool AwaitSignal(const std::string& AName, int ASeconds) {
    const std::string file = FDir.File("signals/" + AName);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ASeconds);
    while (!std::filesystem::exists(file) && !FEnded && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return std::filesystem::exists(file);
  }
  // Waits until ACount sounds started, within ATimeoutMs; false at once when
  // the road ended.
  bool AwaitOnsets(size_t ACount, int ATimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    while (test::SoundOnsets(FRaw).size() < ACount) {
      if (FEnded || std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }
  // The moments the next three rings were heard.
  std::vector<std::chrono::steady_clock::time_point> ThreeRings() {
    std::vector<std::chrono::steady_clock::time_point> heard;
    for (size_t n = 1; n <= 3; ++n) {
      // The first ring comes after the sign-in and the call.
      if (!AwaitOnsets(n, n == 1 ? 200000 : 30000)) break;
      heard.push_back(std::chrono::steady_clock::now());
    }
    return heard;
  }
  // The requests of the SOAP operation AOperation, their arguments joined.
  std::vector<std::string> Operations(test::TManagementServerFixture& AServer,
                                      const std::string& AOperation) {
    std::vector<std::string> r;
    for (const test::THttpRecordedRequest& q : AServer.Http().Requests()) {
      const test::TSoapRequestView v = test::ParseSoapRequest(q.Body);
      if (v.Operation != AOperation) continue;
      std::string args;
      for (const auto& [name, value] : v.Args) args += (args.empty() ? "" : " ") + value;
      r.push_back(args);
    }
    return r;
  }

  std::string FRaw;
  test::TChildProcess FRecorder;
  std::thread FRoad;
  std::string FAnswer;
  std::atomic<bool> FEnded{false};
};

// Bob called from his contact scene: the call screen lists him alone and
// rings three times about 9 s apart; "Hang up" sends the rejection and no
// ring starts afterwards; called again, Bob's answer joins the call: the
// meeting server sees the user's login into the call's meeting, and the
// call's meeting window replaces the call screen.
TEST_F(OutgoingCallRoadTest, ACallRingsHangsUpAndJoinsOnceTheCalleeAnswers) {
  test::TOutgoingCall call;
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, test::OutgoingCallToBob(call));
  StartRoad("outgoing-call", server.Address());
  const auto heard = ThreeRings();
  ASSERT_EQ(heard.size(), 3u) << FinishRoad() << "\n" << Tail(FLog);
  for (size_t n = 1; n < 3; ++n) {
    const double gap = std::chrono::duration<double>(heard[n] - heard[n - 1]).count();
    EXPECT_GT(gap, 6.5) << "ring " << n + 1;
    EXPECT_LT(gap, 12) << "ring " << n + 1;
  }
  Signal("hang-up");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Operations(server, "rejectCall").empty() && !FEnded && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Operations(server, "rejectCall"), std::vector<std::string>{"41 demo@vexlo.invalid"});
  // Past the next ring's time the monitor heard nothing new.
  std::this_thread::sleep_for(std::chrono::seconds(11));
  EXPECT_EQ(test::SoundOnsets(FRaw).size(), 3u);

  *call.Answered = true;
  Signal("call-again");
  ASSERT_EQ(EndRoad(), "ok") << Tail(FLog);
  // The callees without the caller; the call screen left the home scene
  // below it on "mainScene > Main" (Bob's contact scene is on the menu).
  EXPECT_NE(FLog.find("road callees: bob@vexlo.invalid\n"), std::string::npos) << Tail(FLog);
  EXPECT_NE(FLog.find("road hung up: shortCutScene\n"), std::string::npos) << Tail(FLog);
  ExpectRoadLine("road calls: Connect(call41@localhost, 0) ");
  EXPECT_NE(FLog.find(", call=1; "), std::string::npos) << Tail(FLog);
  EXPECT_EQ(Operations(server, "makeCall").size(), 2u);
  ExpectRoadLine("road call meeting: attach 1 meetingid=call41@localhost; ");
  const size_t joined = FLog.find("road call meeting: ");
  const std::string arrival = FLog.substr(joined, FLog.find('\n', joined) - joined);
  const std::string login = "AuthenticateUser(\"demo@vexlo.invalid\", ";
  ASSERT_NE(arrival.find(login), std::string::npos) << arrival;
  EXPECT_EQ(arrival.find(login, arrival.find(login) + 1), std::string::npos) << "one login: " << arrival;
  ExpectRoadLine("road call scene: inMeetingScene (1)");
  EXPECT_EQ(FExitCode, 0);
}

// In the meeting "M1", the user calls Bob, who answers: the home scene
// replaces the meeting and the call screen before the connection to the
// call begins, which then goes to the call's meeting.
TEST_F(OutgoingCallRoadTest, ConnectedElsewhereTheHomeSceneComesFirst) {
  test::TOutgoingCall call;
  call.OtherMeeting =
      "<MeetingListingInfos><call>false</call><creatorEmail>host@vexlo.invalid</creatorEmail>"
      "<duration>30</duration><meetingId>7</meetingId>"
      "<startDate>2026-12-20T08:00:00Z</startDate><started>true</started><subject>S</subject>"
      "<serverAddress>localhost</serverAddress><uniqueId>M1</uniqueId></MeetingListingInfos>";
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, test::OutgoingCallToBob(call));
  *call.Answered = true;
  ASSERT_EQ(RunRoad("outgoing-call-elsewhere", server.Address()), "ok") << Tail(FLog);
  // As the connection began, and still once the connector was asked.
  ExpectRoadLine("road elsewhere: mainScene > shortCutScene (1); asked: mainScene > shortCutScene (1)");
  EXPECT_NE(FLog.find("road calls: Connect(M1@localhost, 0) S, call=0; Connect(call41@localhost, 0) "),
            std::string::npos)
      << Tail(FLog);
  EXPECT_EQ(FExitCode, 0);
}

// The call gone from the server's meetings while it rings: the screen says
// no one answered, the ring stops; "Call again" places the call once more
// and rings again. The call screen is shot at widths 700 and 720.
TEST_F(OutgoingCallRoadTest, NoAnswerStopsTheRingAndCallAgainRingsAgain) {
  test::TOutgoingCall call;
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, test::OutgoingCallToBob(call));
  StartRoad("outgoing-call-no-answer", server.Address());
  ASSERT_TRUE(AwaitOnsets(1, 200000)) << FinishRoad() << "\n" << Tail(FLog);
  // The ringing screen shot at both widths first.
  ASSERT_TRUE(AwaitSignal("shots", 120)) << FinishRoad() << "\n" << Tail(FLog);
  *call.Vanished = true;
  ASSERT_TRUE(AwaitSignal("no-answer", 120))
      << Operations(server, "getMyMeetingsToAttend").size() << " lists asked\n"
      << FinishRoad() << "\n"
      << Tail(FLog);
  // A whole ring period later the monitor heard nothing new.
  const size_t heard = test::SoundOnsets(FRaw).size();
  std::this_thread::sleep_for(std::chrono::seconds(11));
  EXPECT_EQ(test::SoundOnsets(FRaw).size(), heard);
  EXPECT_EQ(Operations(server, "makeCall").size(), 1u);
  Signal("call-again");
  ASSERT_TRUE(AwaitSignal("ringing-again", 120)) << FinishRoad() << "\n" << Tail(FLog);
  EXPECT_EQ(Operations(server, "makeCall").size(), 2u);
  EXPECT_TRUE(AwaitOnsets(heard + 1, 30000)) << "rings again";
  Signal("close");
  EXPECT_TRUE(EndRoad().starts_with("ok end-ms=")) << Tail(FLog);
  EXPECT_EQ(FExitCode, 0);
  EXPECT_NE(FLog.find("road no answer: No one answered your call|Call again\n"), std::string::npos)
      << Tail(FLog);
  for (const char* shot : {"outgoing-call-700", "outgoing-call-720", "outgoing-call-no-answer"})
    EXPECT_TRUE(std::filesystem::exists(ui::test::ShotsDir() + "/" + shot + ".png")) << shot;
}

// The main window closed while the call rings ends the ring and the
// program, which leaves nothing behind.
TEST_F(OutgoingCallRoadTest, ClosingTheWindowWhileItRingsEndsTheRingAndTheProgram) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, test::OutgoingCallToBob({}));
  StartRoad("outgoing-call-close", server.Address());
  ASSERT_TRUE(AwaitOnsets(1, 200000)) << FinishRoad() << "\n" << Tail(FLog);
  Signal("close");
  const std::string answer = EndRoad();
  EXPECT_TRUE(answer.starts_with("ok end-ms=")) << answer << "\n" << Tail(FLog);
  EXPECT_EQ(FExitCode, 0);
  std::this_thread::sleep_for(std::chrono::seconds(11));
  EXPECT_EQ(test::SoundOnsets(FRaw).size(), 1u);
}

// With notifications muted always in config.ini, the call screen never
// rings: past the first ring's time and a whole period after it the monitor
// heard nothing.
TEST_F(OutgoingCallRoadTest, MutedAlwaysTheCallScreenNeverRings) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, test::OutgoingCallToBob({}));
  std::ofstream(FDir.File("home/.config/vexloclient/config.ini")) << "MuteNotifications=2\n";
  StartRoad("outgoing-call-close", server.Address());
  ASSERT_TRUE(AwaitSignal("call-screen", 200)) << FinishRoad() << "\n" << Tail(FLog);
  std::this_thread::sleep_for(std::chrono::seconds(12));
  EXPECT_TRUE(test::SoundOnsets(FRaw).empty());
  Signal("close");
  EXPECT_TRUE(EndRoad().starts_with("ok end-ms=")) << Tail(FLog);
  EXPECT_EQ(FExitCode, 0);
}

}  // namespace q3x::sign_in_road_test
