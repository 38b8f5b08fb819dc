// The sign-in road end to end: the client program run in a child process
// per scenario (fresh HOME, the test keyring's bus, Xvfb), typed at through
// XTest, against the management server fixture. Disabled for now: in the
// child the driver does not yet find the first scene's controls (the same
// road is driven through the real program by the demo's test).
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "Fixtures/Q3XManagementServerFixture.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XInProcessClient.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XXSession.h"

namespace q3x::sign_in_road_test {

namespace drv = ui::test;

std::string ReadText(const std::string& AFile) {
  std::ifstream in(AFile);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Clicks AControl and types AText into it (its old text selected first).
void TypeInto(ui::Control* AControl, const std::string& AText) {
  drv::Click(*AControl);
  drv::Pump(100);
  drv::Key(GDK_KEY_a, ui::ssCtrl);
  drv::Type(AText);
}

class SignInRoadTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!FX.Ready()) GTEST_SKIP() << "no X session";
    if (!FKeyring.Ready()) GTEST_SKIP() << "no keyring";
    std::filesystem::create_directories(FDir.Path() / "home/.config/vexloclient");
  }
  // The client in a child of its own with HOME in the test's folder; its
  // standard output (the log) goes to a file. The answer: "ok" and what the
  // driver reports, or what went wrong.
  std::string RunChild(const std::string& ARunName, const test::TClientDriverStep& ADriver) {
    const std::string home = FDir.File("home");
    const std::string out = FDir.File(ARunName + ".log");
    std::optional<std::string> answer = test::RunOnSessionBus(
        FKeyring.Address(),
        [&]() -> std::string {
          setenv("HOME", home.c_str(), 1);
          setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
          setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
          setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
          unsetenv("VEXLO_CONFIG_FILE");
          if (!freopen(out.c_str(), "w", stdout)) return "no log file";
          FReport.clear();
          const int rc = test::RunClientInProcess({"vexloclient", "/noQVM", "/debug"}, ADriver, 150000);
          fflush(stdout);
          return rc == 0 ? "ok " + FReport : "failed " + std::to_string(rc) + " " + FReport;
        },
        240000);
    FLog = ReadText(out);
    return answer ? *answer : std::string("child failed");
  }

  test::TTempDir FDir;
  test::TXSession FX{true};
  test::TTestKeyring FKeyring;
  test::TLoopbackTlsCA FCA{"Sign-in Road", "road"};
  std::string FLog;
  static inline std::string FReport;
};

// The newcomer's road: the private server's address typed, then the login
// and the password (with Remember me when ARemember); done once "mainScene"
// is on the main stage.
test::TClientDriverStep NewcomerRoad(const std::string& AAddress, bool ARemember, int& step) {
  return [AAddress, ARemember, &step](const Ptr<IQ3XApplicationContext>& C) {
    const std::string address = AAddress;
    switch (step) {
      case 0:
        if (auto* radio = test::FindShown(C, "privateServerRdBtn")) {
          test::SaveMainStageShot(C, "sign-in-server-selection");
          drv::Click(*radio);
          ++step;
        }
        return false;
      case 1:
        if (auto* box = test::FindShown(C, "serverAddressTxtBox"); box && box->enabled()) {
          TypeInto(box, address);
          drv::Key(GDK_KEY_Return);
          ++step;
        }
        return false;
      case 2:
        if (auto* button = test::FindShown(C, "LoginAccessButton", "ConnectSwitchFrame")) {
          drv::Pump(400);
          test::SaveMainStageShot(C, "sign-in-connect-switch");
          drv::Click(*button);
          ++step;
        }
        return false;
      case 3:
        if (auto* login = test::FindShown(C, "LoginEdit", "AuthSelectionFrame")) {
          drv::Pump(400);
          TypeInto(login, "demo@vexlo.invalid");
          ++step;
        }
        return false;
      case 4:
        if (auto* button = test::FindShown(C, "LoginBtn", "AuthSelectionFrame")) {
          test::SaveMainStageShot(C, "sign-in-choice");
          drv::Click(*button);
          ++step;
        }
        return false;
      case 5:
        if (auto* password = test::FindShown(C, "PwdEdit", "AuthenticateFrame")) {
          drv::Pump(400);
          TypeInto(password, "demo");
          ++step;
        }
        return false;
      case 6:
        if (auto* remember =
                dynamic_cast<ui::CheckBox*>(test::FindShown(C, "RememberCkBox", "AuthenticateFrame"));
            remember && ARemember && !remember->isChecked()) {
          drv::Click(*remember);
          return false;
        }
        if (auto* button = test::FindShown(C, "LoginBtn", "AuthenticateFrame"); button && button->enabled()) {
          test::SaveMainStageShot(C, "sign-in-password");
          drv::Click(*button);
          ++step;
        }
        return false;
      default:
        if (test::MainStageTopScene(C) == "mainScene") {
          drv::Pump(500);
          test::SaveMainStageShot(C, "sign-in-main-scene");
          return true;
        }
        return false;
    }
  };
}

// The newcomer types the private server's address, signs in with a login
// and a password; the main scene follows.
TEST_F(SignInRoadTest, DISABLED_ANewcomerSignsInWithAPasswordAndTheMainSceneFollows) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile);
  int step = 0;
  const std::string answer = RunChild("newcomer", NewcomerRoad(server.Address(), false, step));
  EXPECT_TRUE(answer.starts_with("ok")) << answer << "\nstep " << step << "\n"
                                        << FLog.substr(FLog.size() > 6000 ? FLog.size() - 6000 : 0);

  const std::vector<std::string> log = server.Log();
  std::string joined;
  for (const std::string& l : log) joined += l + "\n";
  EXPECT_NE(joined.find("getVersionInfosForPlatform Authorization: none"), std::string::npos) << joined;
  EXPECT_NE(joined.find("POST /meet/services/json/login/password username=demo@vexlo.invalid "
                        "password=scryptsha1:\xE2\x80\xA6 Authorization: none"),
            std::string::npos)
      << joined;
  EXPECT_NE(joined.find("GET /meet/services/json/users/me Authorization: Bearer S1"), std::string::npos)
      << joined;
  // Without Remember me the keyring item holds fifteen "0".
  const std::optional<std::string> item = FKeyring.Lookup("private-server_localhost_demo@vexlo.invalid");
  EXPECT_EQ(item.value_or("?"), std::string(15, '0'));
  // No log line holds the password, the credential or a token.
  EXPECT_EQ(FLog.find("scryptsha1:$s0$"), std::string::npos);
  EXPECT_EQ(std::regex_search(FLog, std::regex("\"S1\"|Bearer S1|\"R1\"")), false);
  EXPECT_EQ(FLog.find("password\":\"demo"), std::string::npos);
}

// With Remember me the server entry keeps a keyring reference, and the
// next start signs in without being asked anything.
TEST_F(SignInRoadTest, DISABLED_RememberedCredentialsSignTheNextStartInUnaided) {
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile);
  int step = 0;
  const std::string first = RunChild("remembered", NewcomerRoad(server.Address(), true, step));
  ASSERT_TRUE(first.starts_with("ok")) << first << " step " << step;
  const std::string config = ReadText(FDir.File("home/.config/vexloclient/Config.xml"));
  EXPECT_NE(config.find("<Password>wc:"), std::string::npos) << config;
  EXPECT_EQ(config.find("scryptsha1:"), std::string::npos) << "only the reference is stored";
  const size_t before = server.Log().size();
  const std::string second = RunChild("unaided", [](const Ptr<IQ3XApplicationContext>& C) {
    return test::MainStageTopScene(C) == "mainScene";
  });
  EXPECT_TRUE(second.starts_with("ok")) << second << "\n"
                                        << FLog.substr(FLog.size() > 6000 ? FLog.size() - 6000 : 0);
  std::string again;
  const std::vector<std::string> log = server.Log();
  for (size_t i = before; i < log.size(); ++i) again += log[i] + "\n";
  EXPECT_NE(again.find("/login/password username=demo@vexlo.invalid password=scryptsha1:"), std::string::npos)
      << again;
}

// A server below 17.1.7 is asked on the older sign-in path.
TEST_F(SignInRoadTest, DISABLED_AServerAt17Point1Point6IsAskedOnTheV1Path) {
  test::TManagementServerOptions options;
  options.ProtocolVersion = "17.1.6";
  test::TManagementServerFixture server(FCA.Chain, FCA.Leaf.KeyFile, options);
  int step = 0;
  const std::string answer = RunChild("v1", NewcomerRoad(server.Address(), false, step));
  EXPECT_TRUE(answer.starts_with("ok")) << answer << " step " << step;
  std::string joined;
  for (const std::string& l : server.Log()) joined += l + "\n";
  EXPECT_NE(joined.find("POST /meet/services/json/v1/login/password"), std::string::npos) << joined;
}

}  // namespace q3x::sign_in_road_test
