// The newcomer's road: the real client against the real demo program under
// Xvfb with openbox, a private keyring and session bus and a sound server
// of null sinks. The client's controls are found on the accessibility bus
// and clicked with XTest (Tests/Demo/newcomer_driver.py); each step waits
// for the scene the client pushes (its own log line) or for what the scene
// shows, keeps a PNG shot and fails on an error shown, a "404", a French
// text on this English profile or an ERROR line of the client's log.
//
// The demo runs in a user and network namespace of its own where the
// system allows one: its meeting server then has port 443 of its own
// loopback (the X server, the buses and the sound server are reached by
// their sockets' paths).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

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

namespace q3x::newcomer_road_test {

// Generous bounds for a loaded machine; each wait ends at its event.
constexpr int kSignInMs = 240000;
constexpr int kStepMs = 60000;
constexpr int kEndMs = 60000;

const std::string kDriver = std::string(VEXLO_SOURCE_DIR) + "/Tests/Demo/newcomer_driver.py";

// Texts of the French translation that the English profile must not show.
constexpr const char* kFrench[] = {"Réunion",     "réunion", "Paramètres", "Mes contacts", "Planifier",
                                   "Vous n'avez", "À venir", "Bienvenue",  "Appel vidéo"};

bool NamespacesWork() {
  int rc = 1;
  test::RunCommand("unshare --user --map-root-user --net true 2>/dev/null", &rc);
  return rc == 0;
}

class NewcomerRoadTest : public testing::Test {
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
    FInNamespace = NamespacesWork();
    if (FInNamespace)
      args = {"unshare",
              "--user",
              "--map-root-user",
              "--net",
              "--",
              "sh",
              "-c",
              "PATH=\"$PATH:/usr/sbin:/sbin\" ip link set lo up && exec \"$@\"",
              "sh"};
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
    EXPECT_TRUE(
        test::SaveSettledDisplayPng(FDisplay, ui::test::ShotsDir() + "/newcomer-" + prefix + AName + ".png"));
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
};

// The main scene's tabs and home buttons, the lists' first items (a
// contact, a conversation, a workspace, a meeting), the meeting wizard's
// four pages to a created meeting that the lists then show, a
// conversation with a message sent and answered, a workspace, the
// settings' tabs, and a video call that rings.
TEST_F(NewcomerRoadTest, EveryScene) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Shot("home");
  Expect("Morning stand-up");

  // The tabs, each with its scene.
  Click("MenuButton");
  const struct {
    const char *Tab, *Scene;
  } tabs[] = {{"ActivityFeedTabRadioButton", "ActivityListScene"},
              {"ContactsTabRadiobutton", "contactListScene"},
              {"MeetingsTabRadioButton", "meetingListScene"},
              {"MessagesTabRadioButton", "conversationListScene"},
              {"WorkspacesTabRadioButton", "workspaceListScene"},
              {"OnlineStatusTabRadioButton", "onlineStatusScene"}};
  for (const auto& t : tabs) {
    BeginStep();
    ASSERT_NO_FATAL_FAILURE(Click(t.Tab));
    ASSERT_NO_FATAL_FAILURE(ExpectScene(t.Scene));
    Shot(std::string("tab-") + t.Scene);
  }

  // The home scene's buttons: each opens its scene, which leads back home.
  const struct {
    const char *Button, *Scene, *Back;
  } buttons[] = {{"Create a discussion group", "conversationGeneralEdition", "Previous"},
                 {"Settings", "settingsScene", "Close"},
                 {"Audio call", "meetingEditionInviteScene", "Previous"}};
  for (const auto& b : buttons) {
    BeginStep();
    ASSERT_NO_FATAL_FAILURE(Click(b.Button));
    ASSERT_NO_FATAL_FAILURE(ExpectScene(b.Scene));
    Shot(std::string("button-") + b.Scene);
    ASSERT_NO_FATAL_FAILURE(Click(b.Back));
    ASSERT_NO_FATAL_FAILURE(Expect("Schedule a meeting"));
  }
  ASSERT_NO_FATAL_FAILURE(Click("My contacts"));
  ASSERT_NO_FATAL_FAILURE(Expect("alice.martin@vexlo.invalid"));
  Shot("button-my-contacts");

  // The contacts' first item and the pending request.
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("ContactsTabRadiobutton"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("contactListScene"));
  ASSERT_NO_FATAL_FAILURE(Expect("Alice Martin"));
  ASSERT_NO_FATAL_FAILURE(Expect("You have 1 contact request(s)"));
  Shot("contacts");

  // A conversation: its messages, one sent, the answer by push.
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("MessagesTabRadioButton"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("conversationListScene"));
  ASSERT_NO_FATAL_FAILURE(Click("UsersName", 0));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("messageListScene"));
  // The messages are drawn by a web view, which the accessibility tree
  // does not show: the server's log tells they were fetched and sent.
  ASSERT_NO_FATAL_FAILURE(ExpectOutput("getLastMessagesByConversation"));
  Shot("conversation");
  BeginStep();
  // The message field is the scene's last text field.
  int code = 0;
  Drive({"clickrole", "text", "-1"}, &code);
  ASSERT_EQ(code, 0) << Drive({"tree"});
  Drive({"type", "Hello from the newcomer's road"});
  Drive({"enter"});
  ASSERT_NO_FATAL_FAILURE(ExpectOutput("MessageService?wsdl sendMessage"));
  // The answer comes by push: the feed shows it.
  ASSERT_NO_FATAL_FAILURE(Expect("Thanks, Dana! Noted."));
  Shot("conversation-sent");
  // The conversation list shows the answer as the last message.
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("MessagesTabRadioButton"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("conversationListScene"));
  ASSERT_NO_FATAL_FAILURE(Expect("Thanks, Dana! Noted."));
  Shot("conversations-after");

  // A workspace.
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("WorkspacesTabRadioButton"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("workspaceListScene"));
  ASSERT_NO_FATAL_FAILURE(Expect("Product launch"));
  Shot("workspaces");
  // The first workspace's page: its description and members.
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("name_label", 0));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("workspaceInfosScene"));
  ASSERT_NO_FATAL_FAILURE(ExpectOutput("/members"));
  ASSERT_NO_FATAL_FAILURE(Expect("Description"));
  Shot("workspace-page");

  // The settings' tabs.
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("SetupButton"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("settingsScene"));
  ASSERT_NO_FATAL_FAILURE(Click("Media"));
  Shot("settings-media");
  ASSERT_NO_FATAL_FAILURE(Click("System"));
  ASSERT_NO_FATAL_FAILURE(Expect("Send System Info"));
  Shot("settings-system");
  ASSERT_NO_FATAL_FAILURE(Click("Close"));
  ASSERT_NO_FATAL_FAILURE(Expect("Schedule a meeting"));

  // The wizard to a created meeting, which the lists then show.
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("Schedule a meeting"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("meetingEditionScene"));
  ASSERT_NO_FATAL_FAILURE(ExpectInside("subjectTextbox", "SceneLayout"));
  Shot("wizard-scheduling");
  Drive({"type", "Road check meeting"});
  // The method of collaboration, the security, the invitations: each with
  // its heading and a control of its own in the wizard's page area.
  const struct {
    const char *Scene, *Shown, *Own;
  } pages[] = {{"meetingEditionModeScene", "- Method of collaboration", "ModeLabel"},
               {"meetingEditionSecurityScene", "- Security", "SecurityLabel"},
               {"meetingEditionInviteScene", "Add all contacts", "Finish"}};
  for (const auto& page : pages) {
    BeginStep();
    ASSERT_NO_FATAL_FAILURE(Click("Next"));
    ASSERT_NO_FATAL_FAILURE(ExpectScene(page.Scene));
    ASSERT_NO_FATAL_FAILURE(Expect(page.Shown));
    ASSERT_NO_FATAL_FAILURE(ExpectInside(page.Own, "SceneLayout"));
    Shot(std::string("wizard-") + page.Scene);
  }
  ASSERT_NO_FATAL_FAILURE(Click("Finish"));
  ASSERT_NO_FATAL_FAILURE(Expect("Road check meeting"));
  Shot("meeting-created");
  BeginStep();
  // The menu the wizard hid comes back when the wizard ends, as it was
  // open before it; else the button opens it.
  if (!Shown("MeetingsTabRadioButton")) ASSERT_NO_FATAL_FAILURE(Click("MenuButton"));
  ASSERT_NO_FATAL_FAILURE(Click("MeetingsTabRadioButton"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("meetingListScene"));
  ASSERT_NO_FATAL_FAILURE(Expect("Road check meeting"));
  Shot("meetings-after");
  // The list's first item (its title) opens the meeting's details; the
  // home scene beside the page has a meeting list of its own.
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("MeetingName", 0, "PagePanel"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("meetingScene"));
  ASSERT_NO_FATAL_FAILURE(ExpectOutput("getMeetingFullInfos"));
  ASSERT_NO_FATAL_FAILURE(Expect("Back"));
  Shot("meeting-details");

  // A video call to the first contact: it rings.
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("Video call"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("meetingEditionInviteScene"));
  ASSERT_NO_FATAL_FAILURE(Click("ContactName", 1));
  ASSERT_NO_FATAL_FAILURE(Expect("2 attendees selected"));
  ASSERT_NO_FATAL_FAILURE(Click("Finish"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("waitingForCalleesScene"));
  Shot("video-call");
}

// Joining the started meeting of the home scene's list reaches the meeting
// road: the meeting setup, then the connection to the meeting server.
TEST_F(NewcomerRoadTest, JoiningTheStartedMeeting) {
  if (!NamespacesWork()) GTEST_SKIP() << "no network namespace of the demo's own for port 443";
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Expect("Morning stand-up"));
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("prompt"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("meetingSetupScene"));
  Shot("meeting-setup");
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("Join the meeting"));
  ASSERT_TRUE(FDemo.WaitUntil(
      [&] { return FDemo.OutText.find("Scene pushed: inMeetingScene", FStepStart) != std::string::npos; },
      kStepMs))
      << Printed();
  Shot("meeting-joined");
}

// A newcomer without an account: "Create one" on the sign-in opens the
// sign-up form; the account made there is confirmed with the mailed code
// and signs in by itself to the main scene.
TEST_F(NewcomerRoadTest, SigningUp) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_NO_FATAL_FAILURE(Expect("Connect to Vexlo"));
  Shot("sign-in");
  BeginStep();
  // The link is a few words at the end of a line of text.
  int code = 0;
  const std::string clicked = Drive({"clickwords", "SignupHtLabel", "Create one"}, &code);
  ASSERT_EQ(code, 0) << clicked << Drive({"tree"});
  ASSERT_NO_FATAL_FAILURE(ExpectScene("signupScene"));
  ASSERT_NO_FATAL_FAILURE(ExpectOutput("GET /meet/services/json/signup/constraints"));
  ASSERT_NO_FATAL_FAILURE(Expect("Create my account"));
  const std::pair<const char*, const char*> fields[] = {{"firstnameEdit", "Nora"},
                                                        {"lastnameEdit", "Newcomer"},
                                                        {"emailEdit", "nora.newcomer@vexlo.invalid"},
                                                        {"passwordEdit", "Road2Check"}};
  for (const auto& [field, text] : fields) {
    ASSERT_NO_FATAL_FAILURE(Click(field));
    Drive({"type", text});
  }
  ASSERT_NO_FATAL_FAILURE(Expect("nora.newcomer@vexlo.invalid"));
  Shot("sign-up");
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("Create my account"));
  ASSERT_NO_FATAL_FAILURE(ExpectOutput("POST /meet/services/json/signup/user"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("waitingForUserActivationScene"));
  ASSERT_NO_FATAL_FAILURE(Expect("Confirm your account"));
  Shot("sign-up-code");
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("EditOtp"));
  Drive({"type", "123456"});
  ASSERT_NO_FATAL_FAILURE(Click("Confirm your account"));
  ASSERT_NO_FATAL_FAILURE(ExpectOutput("PATCH /meet/services/json/signup/validate"));
  ASSERT_NO_FATAL_FAILURE(
      ExpectOutput("POST /meet/services/json/login/password username=nora.newcomer@vexlo.invalid"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("mainScene"));
  ASSERT_NO_FATAL_FAILURE(Expect("Schedule a meeting"));
  Shot("signed-up");
}

}  // namespace q3x::newcomer_road_test
