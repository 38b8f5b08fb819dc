// The newcomer's demo program under Xvfb with the test keyring: it serves the
// management server, signs the client in, and ends with its client.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XPipedChild.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XXSession.h"

namespace q3x::demo_test {

// Generous bounds for a loaded machine; each wait ends at its event.
constexpr int kSignInMs = 240000;
constexpr int kEndMs = 60000;

class DemoTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!FX.Ready()) GTEST_SKIP() << "no X session";
    if (!FKeyring.Ready()) GTEST_SKIP() << "no keyring";
    FSuppressions = FDir.Write("lsan.supp", "leak:libfontconfig.so\nleak:g_malloc\n");
  }
  std::vector<std::string> Environment() const {
    const char* display = getenv("DISPLAY");
    return {std::string("DISPLAY=") + (display ? display : ""), "WAYLAND_DISPLAY=", "NO_AT_BRIDGE=1",
            "DBUS_SESSION_BUS_ADDRESS=" + FKeyring.Address(), "LSAN_OPTIONS=suppressions=" + FSuppressions};
  }
  bool Start(test::TPipedChild& ADemo) {
    return ADemo.Start(
        {VEXLO_DEMO_PROGRAM, "--client", VEXLO_CLIENT_PROGRAM, "--profile", FDir.File("demo"), "/debug"},
        Environment());
  }
  // Sends ASignal and waits for the end: the exit status, -1 when it did
  // not end within the bound.
  static int End(test::TPipedChild& AChild, int ASignal) {
    kill(AChild.Child.Pid(), ASignal);
    return WaitForEnd(AChild);
  }
  static int WaitForEnd(test::TPipedChild& AChild) {
    AChild.ReadToEnd(kEndMs);
    int status = 0;
    if (!AChild.Child.WaitFor(kEndMs, status)) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  // What the demo printed until now, for failure messages.
  static std::string Printed(const test::TPipedChild& AChild) {
    const std::string& t = AChild.OutText;
    return t.substr(t.size() > 6000 ? t.size() - 6000 : 0) + "\n--- stderr\n" +
           AChild.ErrText.substr(AChild.ErrText.size() > 3000 ? AChild.ErrText.size() - 3000 : 0);
  }
  // Starts the demo and waits until its client shows the main scene.
  void SignIn(test::TPipedChild& ADemo) {
    ASSERT_TRUE(Start(ADemo));
    ASSERT_TRUE(ADemo.WaitForOutput("Scene pushed: mainScene", kSignInMs)) << Printed(ADemo);
    // The demo prints its server's requests a moment after they came.
    ASSERT_TRUE(ADemo.WaitForOutput("[server] GET /meet/services/json/users/me", kEndMs)) << Printed(ADemo);
  }
  test::TTempDir FDir;
  test::TXSession FX{true};
  test::TTestKeyring FKeyring;
  std::string FSuppressions;
};

TEST_F(DemoTest, TheDemoSignsTheClientInAndEndsWithItOnSigterm) {
  test::TPipedChild demo;
  SignIn(demo);
  if (HasFatalFailure()) return;
  const std::string& out = demo.OutText;
  // The credential went to the keyring before the client started.
  EXPECT_EQ(out.find("no keyring"), std::string::npos) << "the credential was stored first";
  const std::optional<std::string> item = FKeyring.Lookup("private-server_localhost_demo@vexlo.invalid");
  EXPECT_TRUE(item && item->starts_with("scryptsha1:")) << item.value_or("no item");
  const size_t version =
      out.find("[server] POST /meet/services/VersionService?wsdl getVersionInfosForPlatform");
  const size_t login =
      out.find("[server] POST /meet/services/json/login/password username=demo@vexlo.invalid");
  const size_t me = out.find("[server] GET /meet/services/json/users/me Authorization: Bearer \xE2\x80\xA6");
  // The credentials the client sends stay out of what the demo prints.
  EXPECT_FALSE(std::regex_search(out, std::regex("Authorization: (Bearer|Basic) [A-Za-z0-9+/=]")))
      << Printed(demo);
  ASSERT_NE(version, std::string::npos) << Printed(demo);
  ASSERT_NE(login, std::string::npos) << Printed(demo);
  ASSERT_NE(me, std::string::npos) << Printed(demo);
  EXPECT_LT(version, login);
  EXPECT_LT(login, me);
  const char* display = getenv("DISPLAY");
  EXPECT_TRUE(test::SaveDisplayPng(display ? display : "", 0, 0, 1280, 1024,
                                   ui::test::ShotsDir() + "/demo-main-scene.png"));
  // The demo hands the signal to its client and ends once the client has.
  EXPECT_EQ(End(demo, SIGTERM), 0) << Printed(demo);
  EXPECT_NE(demo.OutText.find("TQ3XApplicationTerminator"), std::string::npos) << "the client ended in order";
  // The profile trusts the demo server through its pin only.
  EXPECT_TRUE(std::filesystem::exists(FDir.File("demo/.config/vexloclient/PinnedCerts/localhost.pem")));
}

TEST_F(DemoTest, ClosingTheClientsWindowEndsTheDemo) {
  test::TPipedChild demo;
  SignIn(demo);
  if (HasFatalFailure()) return;
  const char* display = getenv("DISPLAY");
  std::string title;
  ASSERT_TRUE(test::TXSession::WaitFor(
      [&] {
        for (const std::string& t : test::ManagedWindowTitles(display ? display : ""))
          if (t.starts_with("Vexlo")) title = t;
        return !title.empty();
      },
      kEndMs))
      << "no client window";
  ASSERT_TRUE(test::RequestWindowClose(display ? display : "", title)) << title;
  EXPECT_EQ(WaitForEnd(demo), 0) << Printed(demo);
}

TEST_F(DemoTest, SigintDuringTheClientsStartUpEndsBoth) {
  test::TPipedChild demo;
  ASSERT_TRUE(Start(demo));
  // The client's first log line: its start-up has begun.
  ASSERT_TRUE(demo.WaitForOutput("parameters on", kSignInMs)) << Printed(demo);
  const int code = End(demo, SIGINT);
  EXPECT_TRUE(code == 0 || code == 128 + SIGINT) << code << Printed(demo);
  EXPECT_EQ(demo.OutText.find("/login/password"), std::string::npos) << "it ended before signing in";
}

// A profile without the demo's pin does not trust its server.
TEST_F(DemoTest, AnotherHomeRefusesTheDemoServer) {
  test::TPipedChild demo;
  ASSERT_TRUE(Start(demo));
  ASSERT_TRUE(demo.WaitForOutput("/meet/, profile", kSignInMs)) << Printed(demo);
  const size_t at = demo.OutText.find("management server on ") + 21;
  const std::string address = demo.OutText.substr(at, demo.OutText.find(", profile", at) - at);
  // The demo's own configuration (its server and its account's keyring
  // reference), in another HOME without the pin.
  std::string config;
  {
    std::ifstream in(FDir.File("demo/.config/vexloclient/Config.xml"));
    std::stringstream text;
    text << in.rdbuf();
    config = text.str();
  }
  ASSERT_NE(config.find(address), std::string::npos) << config;
  FDir.Write("other/.config/vexloclient/Config.xml", config);
  test::TPipedChild client;
  std::vector<std::string> env = Environment();
  env.push_back("HOME=" + FDir.File("other"));
  env.push_back("XDG_CONFIG_HOME=");
  env.push_back("XDG_CACHE_HOME=");
  ASSERT_TRUE(client.Start({VEXLO_CLIENT_PROGRAM, "/noQVM", "/debug"}, env));
  EXPECT_TRUE(client.WaitForOutput("TLS certificate verification failed.", kSignInMs)) << Printed(client);
  EXPECT_EQ(End(client, SIGTERM), 0) << Printed(client);
  EXPECT_EQ(client.OutText.find("DoLoginWithPasswordREST"), std::string::npos) << "nothing was sent to it";
  End(demo, SIGTERM);
  // Only the demo's own client signed in.
  const std::string& out = demo.OutText;
  const size_t first = out.find("/login/password");
  EXPECT_TRUE(first == std::string::npos || out.find("/login/password", first + 1) == std::string::npos)
      << out;
}

// The processes whose environment names AProfile as the demo's profile:
// the demo session's own, also those that left its process group.
std::vector<std::string> DemoSessionProcesses(const std::string& AProfile) {
  std::vector<std::string> found;
  const std::string mark = "VEXLO_DEMO_PROFILE=" + AProfile;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    std::string variable;
    while (std::getline(in, variable, '\0'))
      if (variable == mark) {
        std::ifstream command(entry.path() / "comm");
        std::string comm;
        std::getline(command, comm);
        found.push_back(name + " " + comm);
        break;
      }
  }
  return found;
}

// The demo session as scripts/run.sh --demo starts it, ended by Ctrl+C (a
// SIGINT to its process group, as a terminal sends it): every process of
// it ends, also the keyring it daemonised and the services its bus
// started, and neither its folder beside the profile nor a file in the
// home folder stays behind.
TEST_F(DemoTest, CtrlCEndsTheDemoSessionAndLeavesNothingBehind) {
  const std::string home = FDir.File("home"), profile = FDir.File("demo");
  std::filesystem::create_directories(home);
  const char* display = getenv("DISPLAY");
  test::TPipedChild demo;
  ASSERT_TRUE(demo.Start(
      {"setsid", "bash", std::string(VEXLO_SOURCE_DIR) + "/scripts/demo-session.sh", "/debug"},
      {std::string("DISPLAY=") + (display ? display : ""), "WAYLAND_DISPLAY=", "HOME=" + home,
       "DBUS_SESSION_BUS_ADDRESS", "LSAN_OPTIONS=suppressions=" + FSuppressions,
       std::string("VEXLO_DEMO_PROGRAM=") + VEXLO_DEMO_PROGRAM,
       std::string("VEXLO_DEMO_CLIENT=") + VEXLO_CLIENT_PROGRAM, "VEXLO_DEMO_PROFILE=" + profile}));
  ASSERT_TRUE(demo.WaitForOutput("Scene pushed: mainScene", kSignInMs)) << Printed(demo);
  EXPECT_TRUE(std::filesystem::exists(profile + "-session/runtime")) << Printed(demo);
  EXPECT_FALSE(DemoSessionProcesses(profile).empty());
  kill(-demo.Child.Pid(), SIGINT);
  EXPECT_EQ(WaitForEnd(demo), 130) << Printed(demo);
  // The daemons end as their bus goes: a moment after the session itself.
  std::vector<std::string> left = DemoSessionProcesses(profile);
  for (int i = 0; i < 200 && !left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    left = DemoSessionProcesses(profile);
  }
  std::string names;
  for (const std::string& p : left) names += p + "\n";
  EXPECT_TRUE(left.empty()) << names;
  EXPECT_FALSE(std::filesystem::exists(profile + "-session"));
  std::vector<std::string> inHome;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
    inHome.push_back(entry.path().string());
  EXPECT_TRUE(inHome.empty()) << inHome.front();
}

}  // namespace q3x::demo_test
