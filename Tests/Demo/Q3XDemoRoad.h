// The real client against the real demo program under Xvfb with openbox,
// a private keyring and session bus and a sound server of null sinks, as
// the demo's roads walk it: the client's controls are found on the
// accessibility bus and clicked with XTest (Tests/Demo/newcomer_driver.py);
// each step waits for the scene the client pushes (its own log line) or for
// what the scene shows, keeps a PNG shot and fails on an error shown, a
// "404", a French text on this English profile or an ERROR line of the
// client's log.
//
// The demo runs in a user and network namespace of its own where the
// system allows one: its meeting server then has port 443 of its own
// loopback (the X server, the buses and the sound server are reached by
// their sockets' paths).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XPipedChild.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestKeyring.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XXSession.h"

namespace q3x::demo_road {

// Generous bounds for a loaded machine; each wait ends at its event.
constexpr int kSignInMs = 240000;
constexpr int kStepMs = 60000;
// The end after a signal in a meeting tears the meeting down first: a
// generous ceiling for a loaded machine.
constexpr int kEndMs = 150000;

const std::string kDriver = std::string(VEXLO_SOURCE_DIR) + "/Tests/Demo/newcomer_driver.py";

// Texts of the French translation that the English profile must not show.
constexpr const char* kFrench[] = {"Réunion",     "réunion", "Paramètres", "Mes contacts", "Planifier",
                                   "Vous n'avez", "À venir", "Bienvenue",  "Appel vidéo"};

// The switches of unshare that give the demo a network namespace of its
// own here, as scripts/demo-session.sh does: with a user namespace where
// the system lets a user make one, a network namespace alone for root;
// empty when neither works.
inline std::vector<std::string> NamespaceSwitches() {
  const std::vector<std::vector<std::string>> tries = {{"--user", "--map-root-user", "--net"}, {"--net"}};
  for (const std::vector<std::string>& switches : tries) {
    if (switches.size() == 1 && geteuid() != 0) continue;
    std::string cmd = "unshare";
    for (const std::string& s : switches) cmd += " " + s;
    int rc = 1;
    test::RunCommand(cmd + " true 2>/dev/null", &rc);
    if (rc == 0) return switches;
  }
  return {};
}

inline bool NamespacesWork() { return !NamespaceSwitches().empty(); }

class TDemoRoadTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!FX.Ready()) GTEST_SKIP() << "no X session";
    if (!FKeyring.Ready()) GTEST_SKIP() << "no keyring";
    if (!test::TTestPulseAudio::Get().Running()) GTEST_SKIP() << "no sound server";
    FSuppressions = FDir.Write("lsan.supp", "leak:libfontconfig.so\nleak:g_malloc\n");
    const char* display = getenv("DISPLAY");
    FDisplay = display ? display : "";
    // The accessibility bus, on the keyring's bus (which activates no
    // service by itself): the client's controls are read there.
    ASSERT_TRUE(
        FAccessibility.Start({"/usr/libexec/at-spi-bus-launcher"},
                             {"DBUS_SESSION_BUS_ADDRESS=" + FKeyring.Address(), "DISPLAY=" + FDisplay}));
    int code = 1;
    for (int i = 0; i < 100 && code != 0; ++i) {
      test::RunCommand("DBUS_SESSION_BUS_ADDRESS=" + test::ShellQuote(FKeyring.Address()) +
                           " dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                           "org.a11y.Bus.GetAddress >/dev/null 2>&1",
                       &code);
      if (code != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(code, 0) << "no accessibility bus";
  }
  void TearDown() override {
    if (FDemo.Child.Pid() > 0) {
      kill(FDemo.Child.Pid(), SIGTERM);
      FDemo.ReadToEnd(kEndMs);
      int status = 0;
      FDemo.Child.WaitFor(kEndMs, status);
    }
  }

  // Starts the demo (in a namespace of its own when the system allows it)
  // and waits for the signed-in main scene, or, signed out, for the
  // sign-in scene.
  void Start(bool ASignedOut = false) {
    std::vector<std::string> args;
    const std::vector<std::string> switches = NamespaceSwitches();
    FInNamespace = !switches.empty();
    if (FInNamespace) {
      args = {"unshare"};
      args.insert(args.end(), switches.begin(), switches.end());
      for (const char* a :
           {"--", "sh", "-c", "PATH=\"$PATH:/usr/sbin:/sbin\" ip link set lo up && exec \"$@\"", "sh"})
        args.push_back(a);
    }
    for (const std::string& a :
         {std::string(VEXLO_DEMO_PROGRAM), std::string("--client"), std::string(VEXLO_CLIENT_PROGRAM),
          std::string("--profile"), FDir.File("demo"), std::string("/debug")})
      args.push_back(a);
    if (ASignedOut) args.push_back("--signed-out");
    // The client is a sanitized program of its own: without the suppressions
    // (when the caller's environment names none) the type check stops it on
    // the script engine's objects with status 1 (Tests/ubsan.supp says why).
    std::string ubsan = getenv("UBSAN_OPTIONS") ? getenv("UBSAN_OPTIONS") : "";
    if (ubsan.find("suppressions=") == std::string::npos)
      ubsan += std::string(ubsan.empty() ? "" : ":") +
               "print_stacktrace=1:halt_on_error=1:suppressions=" VEXLO_SOURCE_DIR "/Tests/ubsan.supp";
    ASSERT_TRUE(FDemo.Start(args, {"DISPLAY=" + FDisplay, "WAYLAND_DISPLAY=", "NO_AT_BRIDGE=",
                                   "DBUS_SESSION_BUS_ADDRESS=" + FKeyring.Address(),
                                   "PULSE_SERVER=" + test::TTestPulseAudio::Get().Server(),
                                   "LSAN_OPTIONS=suppressions=" + FSuppressions, "UBSAN_OPTIONS=" + ubsan,
                                   "LANG=en_US.UTF-8", "LANGUAGE=en"}));
    if (ASignedOut) {
      ASSERT_TRUE(FDemo.WaitForOutput("Scene pushed: auth", kSignInMs)) << Printed();
      return;
    }
    ASSERT_TRUE(FDemo.WaitForOutput("Scene pushed: mainScene", kSignInMs)) << Printed();
    Expect("Schedule a meeting");
  }

  // The end of the demo's output, and how the demo ended when it did (it
  // ends with the client, with the client's exit status).
  std::string Printed() {
    const std::string& t = FDemo.OutText;
    std::string ended;
    if (int status = 0; FDemo.Child.WaitFor(0, status))
      ended = WIFEXITED(status) ? "\n--- the demo ended with status " + std::to_string(WEXITSTATUS(status))
                                : "\n--- the demo ended by signal " + std::to_string(WTERMSIG(status));
    return t.substr(t.size() > 8000 ? t.size() - 8000 : 0) + "\n--- stderr\n" +
           FDemo.ErrText.substr(FDemo.ErrText.size() > 3000 ? FDemo.ErrText.size() - 3000 : 0) + ended;
  }

  // The driver's command; its standard output.
  std::string Drive(const std::vector<std::string>& AArgs, int* ACode = nullptr) {
    std::string cmd = "DISPLAY=" + test::ShellQuote(FDisplay) +
                      " DBUS_SESSION_BUS_ADDRESS=" + test::ShellQuote(FKeyring.Address()) +
                      " /usr/bin/python3 " + test::ShellQuote(kDriver);
    for (const std::string& a : AArgs) cmd += " " + test::ShellQuote(a);
    return test::RunCommand(cmd + " 2>&1", ACode);
  }
  // Clicks the AIndex-th shown control named AName (below the control
  // named AWithin when given).
  void Click(const std::string& AName, int AIndex = 0, const std::string& AWithin = "") {
    int code = 0;
    std::vector<std::string> args = {"click", AName, std::to_string(AIndex)};
    if (!AWithin.empty()) args.push_back(AWithin);
    const std::string out = Drive(args, &code);
    ASSERT_EQ(code, 0) << "no control " << AName << "\n" << out << Drive({"tree"}) << Printed();
  }
  // Whether a control named AName shows now (no wait).
  bool Shown(const std::string& AName) {
    int code = 0;
    Drive({"shown", AName}, &code);
    return code == 0;
  }
  void Expect(const std::string& AText) {
    int code = 0;
    Drive({"waittext", AText}, &code);
    ASSERT_EQ(code, 0) << "\"" << AText << "\" never shown\n" << Drive({"texts"}) << Printed();
  }
  // Waits for the client to push AScene after the step began.
  void ExpectScene(const std::string& AScene) {
    const std::string line = "Scene pushed: " + AScene;
    const size_t from = FStepStart;
    ASSERT_TRUE(FDemo.WaitUntil([&] { return FDemo.OutText.find(line, from) != std::string::npos; }, kStepMs))
        << AScene << " never pushed\n"
        << Printed();
  }
  // Waits for ALine in the demo's output (its server's log, the client's)
  // after the step began.
  void ExpectOutput(const std::string& ALine) {
    const size_t from = FStepStart;
    ASSERT_TRUE(
        FDemo.WaitUntil([&] { return FDemo.OutText.find(ALine, from) != std::string::npos; }, kStepMs))
        << ALine << " never came\n"
        << Printed();
  }
  void BeginStep() { FStepStart = FDemo.OutText.size(); }
  // Waits until the control named AName lies wholly inside the one named
  // AArea: a page that slides in is shown once its own controls are in
  // place, not when its scene is pushed nor when a heading above it changed.
  void ExpectInside(const std::string& AName, const std::string& AArea) {
    int code = 0;
    const std::string out = Drive({"waitinside", AName, AArea}, &code);
    ASSERT_EQ(code, 0) << AName << " never inside " << AArea << "\n" << out << Drive({"tree"}) << Printed();
  }
  // The step's end: a shot of the whole screen once its picture has
  // settled (the window drew its last frame), and what is shown checked.
  void Shot(const std::string& AName) {
    ++FStep;
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", FStep);
    EXPECT_TRUE(test::SaveSettledDisplayPng(
        FDisplay, ui::test::ShotsDir() + "/" + FShotPrefix + prefix + AName + ".png"));
    const std::string texts = Drive({"texts"});
    const std::string lower = AsciiLowerCopy(texts);
    EXPECT_EQ(lower.find("error"), std::string::npos) << AName << ": an error is shown\n" << texts;
    EXPECT_EQ(texts.find("404"), std::string::npos) << AName << "\n" << texts;
    for (const char* french : kFrench)
      EXPECT_EQ(texts.find(french), std::string::npos) << AName << ": French \"" << french << "\"\n" << texts;
    // The client's log has no ERROR line.
    const std::string& out = FDemo.OutText;
    for (size_t at = out.find("ERROR", FLogChecked); at != std::string::npos;
         at = out.find("ERROR", at + 1)) {
      const size_t begin = out.rfind('\n', at) + 1;
      ADD_FAILURE() << AName << ": " << out.substr(begin, out.find('\n', at) - begin);
    }
    FLogChecked = out.size();
  }

  test::TTempDir FDir;
  test::TXSession FX{true};
  test::TTestKeyring FKeyring;
  test::TChildProcess FAccessibility;
  test::TPipedChild FDemo;
  std::string FSuppressions, FDisplay;
  bool FInNamespace = false;
  size_t FStepStart = 0, FLogChecked = 0;
  int FStep = 0;
  // The shots' names begin with it.
  std::string FShotPrefix = "newcomer-";
};

}  // namespace q3x::demo_road
