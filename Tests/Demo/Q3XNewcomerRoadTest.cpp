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
#include "Demo/Q3XDemoRoad.h"

namespace q3x::newcomer_road_test {

using namespace demo_road;
class NewcomerRoadTest : public TDemoRoadTest {};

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
