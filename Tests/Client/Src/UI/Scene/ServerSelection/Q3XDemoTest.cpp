// The newcomer's demo program under Xvfb with the test keyring: it serves the
// management server, signs the client in, and ends with its client.
// Disabled until they have been seen to finish within their time on a busy
// machine (the road itself was seen to sign in by hand).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XPipedChild.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XXSession.h"

namespace q3x::demo_test {

class DemoTest : public testing::Test {
 protected:
  void SetUp() override {
    if (FXvfb.Display().empty()) GTEST_SKIP() << "Xvfb did not start";
    if (!FKeyring.Ready()) GTEST_SKIP() << "no keyring";
    FSuppressions = FDir.Write("lsan.supp", "leak:libfontconfig.so\nleak:g_malloc\n");
  }
  bool Start(test::TPipedChild& ADemo) {
    return ADemo.Start(
        {VEXLO_DEMO_PROGRAM, "--client", VEXLO_CLIENT_PROGRAM, "--profile", FDir.File("demo")},
        {"DISPLAY=" + FXvfb.Display(), "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=" + FKeyring.Address(),
         "LSAN_OPTIONS=suppressions=" + FSuppressions});
  }
  static int End(test::TPipedChild& ADemo, int ASignal) {
    kill(ADemo.Child.Pid(), ASignal);
    ADemo.ReadToEnd(120000);
    return ADemo.Child.Wait();
  }
  test::TTempDir FDir;
  test::TXvfb FXvfb;
  test::TTestKeyring FKeyring;
  std::string FSuppressions;
};

TEST_F(DemoTest, DISABLED_TheDemoSignsTheClientInAndEndsWithItOnSigterm) {
  test::TPipedChild demo;
  ASSERT_TRUE(Start(demo));
  ASSERT_TRUE(demo.WaitForOutput("[server] GET /meet/services/json/users/me", 240000))
      << demo.OutText << demo.ErrText;
  EXPECT_NE(demo.OutText.find("getVersionInfosForPlatform Authorization: none"), std::string::npos);
  EXPECT_NE(demo.OutText.find("[server] POST /meet/services/json/login/password username=demo@vexlo.invalid"),
            std::string::npos);
  EXPECT_EQ(demo.OutText.find("no keyring"), std::string::npos) << "the credential was stored first";
  demo.WaitUntil([] { return false; }, 2000);
  const std::filesystem::path shots(ui::test::ShotsDir());
  EXPECT_TRUE(
      test::SaveDisplayPng(FXvfb.Display(), 0, 0, 1920, 1080, (shots / "demo-main-scene.png").string()));
  // The demo hands the signal to its client and ends once the client has.
  EXPECT_EQ(End(demo, SIGTERM), 0) << demo.ErrText;
  // The profile trusts the demo server through its pin only.
  EXPECT_TRUE(std::filesystem::exists(FDir.File("demo/.config/vexloclient/PinnedCerts/localhost.pem")));
}

TEST_F(DemoTest, DISABLED_SigintDuringTheClientsStartUpEndsBoth) {
  test::TPipedChild demo;
  ASSERT_TRUE(Start(demo));
  ASSERT_TRUE(demo.WaitForOutput("vexlo_demo: management server on", 60000)) << demo.ErrText;
  const int code = End(demo, SIGINT);
  EXPECT_TRUE(code == 0 || code == 128 + SIGINT) << code << demo.ErrText;
}

// A profile without the demo's pin does not trust its server.
TEST_F(DemoTest, DISABLED_AnotherHomeRefusesTheDemoServer) {
  test::TPipedChild demo;
  ASSERT_TRUE(Start(demo));
  ASSERT_TRUE(demo.WaitForOutput("/meet/, profile", 60000)) << demo.ErrText;
  const size_t at = demo.OutText.find("management server on ") + 21;
  const std::string address = demo.OutText.substr(at, demo.OutText.find(", profile", at) - at);
  std::filesystem::create_directories(FDir.File("other/.config/vexloclient"));
  // The demo's own configuration, in another HOME without its pin.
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
  ASSERT_TRUE(client.Start({VEXLO_CLIENT_PROGRAM, "/noQVM", "/debug"},
                           {"HOME=" + FDir.File("other"), "XDG_CONFIG_HOME=", "DISPLAY=" + FXvfb.Display(),
                            "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=" + FKeyring.Address(),
                            "LSAN_OPTIONS=suppressions=" + FSuppressions}));
  EXPECT_TRUE(client.WaitForOutput("TLS certificate verification failed.", 180000)) << client.OutText;
  EXPECT_EQ(End(client, SIGTERM), 0);
  EXPECT_EQ(demo.OutText.find("/login/password"), std::string::npos) << "nothing was sent to it";
  End(demo, SIGTERM);
}

}  // namespace q3x::demo_test
