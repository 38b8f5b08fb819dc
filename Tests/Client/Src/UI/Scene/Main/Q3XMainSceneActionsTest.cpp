// The main scene's controller carrying out the actions notifications name
// as text, opening recordings and transcriptions (in the browser through
// xdg-open, or in the web view scene), and its bus channels, over recording
// stand-ins.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Client/Src/UI/Scene/ConversationList/Q3XConversationListController.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainSceneAction.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Q3XMainSceneControllerFakes.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XWaitUntil.h"
#include "UI/Q3XSceneRouting.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x::main_scene_test {

namespace {

// Builds the answer to a meeting look-up. AStarted decides what "meeting:" does with it: a started
// meeting is joined, another one only leads to the meeting list.
IInterfacePtr FullInfos(int64_t AId, const std::string& AUid, bool AStarted) {
  auto m = Make<TQ3XMeetingFullInfos>();
  m->SetMeetingId(AId);
  m->SetUniqueMeetingId(AUid);
  m->SetStarted(AStarted);
  return IInterfacePtr(Ptr<IQ3XMeetingFullInfos>(m));
}

// Installs a recording router while it lives.
struct TJoinRouting {
  // The router is ready here because member initializers run before the constructor's body.
  TJoinRouting() { SetSceneRouting(Ptr<IQ3XSceneRouting>(Router)); }
  // Clears the routing instead of restoring an earlier one, so only one of these should live at a
  // time.
  ~TJoinRouting() { SetSceneRouting(nullptr); }
  // The meetings the main scene went to join.
  std::vector<std::string> Joined() const { return Router->Routes; }
  Ptr<TRouter> Router = Make<TRouter>();
};

// A file that doesn't exist yet reads as an empty string, which lets a caller poll for output
// another process has still to write.
std::string ReadAll(const std::string& AFile) {
  std::ifstream in(AFile);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

class MainSceneActionsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
    // Port and path are both part of the address, so the expected page addresses show whether
    // either gets lost.
    Rig.ConnectInfos->SetQMDSAddress("https://meet.example:8443/meet/");
    Rig.ConnectInfos->SetEmail("demo@vexlo.invalid");
    Rig.ConnectInfos->SetLogin("demo@vexlo.invalid");
    Rig.Operations = Make<TOperations>();
  }
  // Leaves no main scene controller registered for the next test, even when a test stopped before
  // End.
  void TearDown() override { SetMainSceneController(nullptr); }
  TMainSceneRig::TScene Scene(bool AWebview = false) {
    TMainSceneRig::TScene s = Rig.NewScene(nullptr);
    // Set before Initialize and with a fixed answer, so the choice between browser and web view
    // doesn't depend on the machine running the test.
    s.Controller->SetUseWebviewProbe([AWebview] { return AWebview; });
    s.Controller->Initialize();
    s.Controller->Activate();
    // Forgets what start-up recorded, so a test counts only what its own action caused. The menu's
    // scenes are not cleared: after activation they hold "contactListScene".
    Rig.Log.clear();
    return s;
  }
  // Deactivate comes before Finalize, the reverse of how Scene started the controller.
  void End(TMainSceneRig::TScene& s) {
    s.Controller->Deactivate();
    s.Controller->Finalize();
  }
  TStringsModule FStrings;
  TMainSceneRig Rig;
};

// The action texts, one table: what ExecuteAction answers and what it
// starts. Look-ups are answered by the test.
TEST_F(MainSceneActionsTest, ActionsStartWhatTheirPrefixNamesAndRefuseValuesOutOfRange) {
  struct TCase {
    const char* Action;
    // True means the text was understood and started, not that it succeeded: the row whose look-up
    // answers with a 404 error still expects true.
    bool Result;
    std::vector<std::string> ServiceCalls;
    IInterfacePtr LookUpAnswer;  // nullptr: no look-up
    // What the menu shows after the answer. "contactListScene" is where it stood before, so it
    // means the action moved nothing; an opened list replaces it.
    std::vector<std::string> MenuScenes;
    // Only "meeting:" with a started meeting joins. "openMeeting:8" gets a started meeting too,
    // yet goes to the meeting list and leaves this empty.
    std::vector<std::string> Connections;
  } cases[] = {
      {"conversation:4294967295", true, {}, nullptr, {"conversationListScene"}, {}},
      {"conversation:0", true, {}, nullptr, {"conversationListScene"}, {}},
      {"conversation:4294967296", false, {}, nullptr, {"contactListScene"}, {}},
      {"conversation:-1", false, {}, nullptr, {"contactListScene"}, {}},
      {"conversation: 1", false, {}, nullptr, {"contactListScene"}, {}},
      {"conversation:1x", false, {}, nullptr, {"contactListScene"}, {}},
      {"conversation:", false, {}, nullptr, {"contactListScene"}, {}},
      {"Conversation:1", false, {}, nullptr, {"contactListScene"}, {}},
      {"call:1", false, {}, nullptr, {"contactListScene"}, {}},
      {"meeting:7",
       true,
       {"GetMeetingFullInfos(7)"},
       FullInfos(7, "M7", true),
       {"contactListScene"},
       {"MainToMeetingSetup(https://meet.example:8443/meet/, M7)"}},
      {"meeting:7", true, {"GetMeetingFullInfos(7)"}, FullInfos(7, "M7", false), {"meetingListScene"}, {}},
      {"meeting:-9223372036854775808",
       true,
       {"GetMeetingFullInfos(-9223372036854775808)"},
       IInterfacePtr(MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>("gone", "", false, false, 404)),
       {"contactListScene"},
       {}},
      {"meeting:9223372036854775808", false, {}, nullptr, {"contactListScene"}, {}},
      {"openMeeting:8", true, {"GetMeetingFullInfos(8)"}, FullInfos(8, "M8", true), {"meetingListScene"}, {}},
      {"rejectCall:4294967297",
       true,
       {"RejectCall(1, demo@vexlo.invalid)"},
       nullptr,
       {"contactListScene"},
       {}},
      {"rejectCall:3000000000",
       true,
       {"RejectCall(3000000000, demo@vexlo.invalid)"},
       nullptr,
       {"contactListScene"},
       {}},
      {"rejectCall:x", false, {}, nullptr, {"contactListScene"}, {}},
      {"contact:", true, {}, nullptr, {"contactListScene"}, {}},
      {"contact:anything at all", true, {}, nullptr, {"contactListScene"}, {}},
      {"secured:", true, {}, nullptr, {"ActivityListScene"}, {}},
      {"secured:whatever", true, {}, nullptr, {"ActivityListScene"}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    Rig.MeetingService->Calls.clear();
    // A new router per row starts with no routes; declared before the scene, it is also destroyed
    // after it.
    TJoinRouting routing;
    TMainSceneRig::TScene s = Scene();
    EXPECT_EQ(s.Controller->ExecuteAction(c.Action), c.Result);
    EXPECT_EQ(Rig.MeetingService->Calls, c.ServiceCalls);
    if (c.LookUpAnswer) {
      // Exactly one look-up may be waiting; with none, there would be nothing for AnswerLast to
      // answer.
      ASSERT_EQ(Rig.Operations->Started.size(), 1u);
      Rig.Operations->AnswerLast(c.LookUpAnswer);
    }
    // Checked after the answer, because a meeting action can't choose its scene until the look-up
    // tells whether the meeting has started.
    EXPECT_EQ(s.Menu->Scenes, c.MenuScenes);
    EXPECT_EQ(routing.Joined(), c.Connections);
    End(s);
  }
}

// A conversation action opens the conversation list and, in it, that
// conversation.
class TConversationListScene : public TNamedScene, public IQ3XConversationListController {
 public:
  // Makes the conversation list interface available from a scene known by name, which is how the
  // controller can reach ViewConversation on it.
  Q3X_IMPLEMENTS(TNamedScene, IQ3XConversationListController)
  TConversationListScene() : TNamedScene(kConversationListSceneName) {}
  void ViewConversation(int64_t AConversationId) override { Viewed.push_back(AConversationId); }
  void CreateConversation() override {}
  void SendNewContactsRequests(const Ptr<IQ3XInterfaceList>&) override {}
  std::vector<int64_t> Viewed;
};

TEST_F(MainSceneActionsTest, AConversationActionOpensThatConversationInTheList) {
  TMainSceneRig::TScene s = Scene();
  auto list = Make<TConversationListScene>();
  // Placed under the list's scene name before the action runs, so the menu hands out this
  // recording scene when the list is opened.
  s.Menu->Controllers[kConversationListSceneName] = Ptr<IQ3XSceneController>(list.get());
  EXPECT_TRUE(s.Controller->ExecuteAction("conversation:4294967295"));
  EXPECT_EQ(s.Menu->Scenes, std::vector<std::string>{kConversationListSceneName});
  // 4294967295 is the largest id accepted. A signed 32-bit value on the way would turn it into -1,
  // which this comparison would show.
  EXPECT_EQ(list->Viewed, std::vector<int64_t>{4294967295});
  End(s);
}

// The meeting UID of a recording or transcription is what follows the
// first "="; in the browser the meeting's attachments page opens through
// the first xdg-open on PATH, the UID one path segment.
TEST_F(MainSceneActionsTest, RecordingsOpenTheAttachmentsPageThroughXdgOpen) {
  test::TTempDir dir;
  const std::string opened = dir.File("opened");
  dir.Write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
  // Without the execute permission the search along PATH would pass over the script.
  std::filesystem::permissions(dir.File("xdg-open"), std::filesystem::perms::owner_all);
  // Copied into a string, since the pointer getenv returns may no longer hold after setenv.
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  // Put in front, so the script is found before an xdg-open installed on the machine.
  setenv("PATH", (dir.Path().string() + ":" + oldPath).c_str(), 1);
  Rig.Help = MakeAs<IQ3XHelpService, TQ3XHelpService>();
  struct TCase {
    const char* Action;
    // Only the first "=" separates: "a=b=U3" gives the UID "b=U3", and a text without "=" is the
    // UID as a whole. "#", "/" and "?" are escaped, so "U1#x/../y?z" can't end the path segment or
    // add others, while "=" stays as it is.
    const char* Page;
  } cases[] = {
      {"recording:k=U1", "https://meet.example:8443/meet/meeting/U1#attachments"},
      {"transcription:U2", "https://meet.example:8443/meet/meeting/U2#attachments"},
      {"recording:a=b=U3", "https://meet.example:8443/meet/meeting/b=U3#attachments"},
      {"recording:U1#x/../y?z", "https://meet.example:8443/meet/meeting/U1%23x%2F..%2Fy%3Fz#attachments"},
  };
  size_t lines = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    TMainSceneRig::TScene s = Scene();
    EXPECT_TRUE(s.Controller->ExecuteAction(c.Action));
    ++lines;
    // The script runs in a process of its own and may write after ExecuteAction has returned, so
    // the test waits until the file has exactly one more line.
    ASSERT_TRUE(test::WaitUntil([&] {
      const std::string text = ReadAll(opened);
      return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) == lines;
    }));
    std::string text = ReadAll(opened);
    // Without its last newline, the text's final line begins after the last newline left. With a
    // single line rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken.
    text.pop_back();
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.Page);
    End(s);
  }
  // The environment belongs to the whole process, so later tests need the old search path back.
  setenv("PATH", oldPath.c_str(), 1);
}

// With the web view, the page opens in "webViewScene" above the home, with
// its title, the UID as one query value, and the login script only for a
// page of the signed-in server.
TEST_F(MainSceneActionsTest, WithTheWebViewRecordingsOpenInTheWebViewScene) {
  struct TCase {
    const char* Server;
    const char* Action;
    const char* Title;
    // Here the UID is a query value, and "=" is escaped as well: "k=U2&next=/x" gives the UID
    // "U2&next=/x", written "U2%26next%3D%2Fx", so "&next" doesn't become a parameter of its own.
    const char* Url;
    bool Script;
  } cases[] = {
      {"https://meet.example:8443/meet/", "recording:k=U1", "View the recording",
       "https://meet.example:8443/meet/login.html?qcl=1&redirect=/meet/secure/qcl/meetingVideo.html?umi=U1",
       true},
      {"https://meet.example:8443/meet/", "recording:U1#x", "View the recording",
       "https://meet.example:8443/meet/login.html?qcl=1&redirect=/meet/secure/qcl/"
       "meetingVideo.html?umi=U1%23x",
       true},
      {"https://meet.example:8443/meet/", "transcription:k=U2&next=/x", "Read the transcription",
       "https://meet.example:8443/meet/login.html?qcl=1&redirect=/meet/secure/qcl/"
       "meetingVideo.html?umi=U2%26next%3D%2Fx",
       true},
      // Without a server address the page has no origin: no password
      // goes with it.
      {"", "recording:U1", "View the recording",
       "login.html?qcl=1&redirect=/meet/secure/qcl/meetingVideo.html?umi=U1", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    Rig.ConnectInfos->SetQMDSAddress(c.Server);
    // The password is set in every row, so the empty script in the last one comes from the missing
    // server address and not from a missing password.
    Rig.ConnectInfos->SetPassword(TQ3XSecureString("pw"));
    TMainSceneRig::TScene s = Scene(true);
    // Stands above the home scene when the action runs. It is gone from the expected stack, which
    // shows that the scenes above the home are left before the web view is pushed.
    s.Main->Scenes.push_back("meetingScene");
    EXPECT_TRUE(s.Controller->ExecuteAction(c.Action));
    EXPECT_EQ(s.Main->Scenes, (std::vector<std::string>{"shortCutScene", "webViewScene"}));
    Ptr<IQ3XWebParam> params = Query<IQ3XWebParam>(s.Main->LastModel);
    ASSERT_TRUE(params);
    EXPECT_EQ(params->GetTitle()->GetValue(), c.Title);
    EXPECT_EQ(params->GetURL()->GetValue(), c.Url);
    // The script passes login and password as quoted strings; where no script is due, the value is
    // empty but still there.
    EXPECT_EQ(params->GetScript()->GetValue(),
              c.Script ? "enableWebviewMode(\"demo@vexlo.invalid\", \"pw\");" : "");
    EXPECT_EQ(params->GetSurfMode(), wmSSO);
    EXPECT_TRUE(params->GetHeader());
    End(s);
  }
}

// A look-up answered after its controller is gone does nothing, and the
// pending look-up does not keep the controller alive.
TEST_F(MainSceneActionsTest, ALookUpAnsweredAfterTheControllerIsGoneDoesNothing) {
  TJoinRouting routing;
  Ptr<IQ3XWeakRef> weak;
  {
    // The block drops the test's own references to the controller at its end; what is left alive
    // after it is held by someone else.
    TMainSceneRig::TScene s = Scene();
    EXPECT_TRUE(s.Controller->ExecuteAction("meeting:7"));
    weak = WeakRef(Ptr<IQ3XMainSceneController>(s.Controller));
    End(s);
  }
  Ptr<IQ3XMainSceneController> alive;
  // Fails to give a reference only if nobody holds the controller, so this shows that the waiting
  // look-up doesn't.
  EXPECT_FALSE(WeakRefGetAs(weak, alive));
  ASSERT_EQ(Rig.Operations->Started.size(), 1u);
  // The meeting is a started one, which a living controller would join; with another, the empty
  // list of joins below would prove nothing.
  Rig.Operations->AnswerLast(FullInfos(7, "M7", true));
  EXPECT_TRUE(routing.Joined().empty());
}

// The bus channels, one table: the unread-activities counter, and the
// channels that sign the user out.
TEST_F(MainSceneActionsTest, BusChannelsKeepTheActivityCounterAndSignOut) {
  auto text = [](const char* AText) { return IInterfacePtr(Make<TQ3XString>(std::string(AText))); };
  // Both figures are given and differ, so the expected 12 shows that the counter follows the
  // unread ones and not the total of 20.
  const IInterfacePtr twelve = IInterfacePtr(
      rest_activities::TActivitiesInfo::Deserialize(R"({"nbActivities":20,"nbActivitiesNotRead":12})"));
  struct TMessage {
    const char* Channel;
    IInterfacePtr Payload;
  };
  struct TCase {
    const char* What;
    bool InMeeting;
    std::vector<TMessage> Messages;
    // Each figure the view is told, in order: 12 from the server, 11 after a delete, 0 after a
    // reset. A delete at 0 tells 0 again and doesn't go below it.
    std::vector<int32_t> ActivitiesTold;
    bool LoggedOut;
    // Control characters from the error's text are written out as \x0D, \x0A and \x1B, so a line
    // break in it can't start a log line of its own.
    std::vector<std::string> Warnings;
  } cases[] = {
      {"a delete at 0 stays 0", false, {{"Activity.Delete", nullptr}}, {0}, false, {}},
      {"the server's figures, a delete, a reset",
       false,
       {{"Activity.Infos", twelve}, {"Activity.Delete", nullptr}, {"Activity.ResetCount", nullptr}},
       {12, 11, 0},
       false,
       {}},
      {"figures of another kind change nothing", false, {{"Activity.Infos", text("12")}}, {}, false, {}},
      {"an authentication error's text is logged on one line, then the user is signed out",
       false,
       {{"Ws.AuthError", text("Bad token\r\nINFO forged line\x1b[31m")}},
       {},
       true,
       {"WebService error, disconnect user Bad token\\x0D\\x0AINFO forged line\\x1B[31m"}},
      {"an authentication error without a text signs out without a warning",
       false,
       {{"Ws.AuthError", nullptr}},
       {},
       true,
       {}},
      {"a second sign-out message once signed out changes nothing",
       false,
       {{"Force.Logout", nullptr}, {"Ws.AuthError", nullptr}},
       {},
       true,
       {}},
      {"expired credentials outside a meeting", false, {{"Credentials.Expired", nullptr}}, {}, true, {}},
      {"expired credentials during a meeting", true, {{"Credentials.Expired", nullptr}}, {}, false, {}},
      {"a clicked notification's action is only logged",
       false,
       {{"NativeNotificationAction", text("conversation:1")}},
       {},
       false,
       {}},
      {"channel names are case-sensitive",
       false,
       {{"Activity.Infos", twelve}, {"activity.resetcount", nullptr}, {"ws.autherror", nullptr}},
       {12},
       false,
       {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    test::TLogCapture log;
    Rig.Connection->SetConnectionState(c.InMeeting, false);
    // The stop count keeps growing over the rows, so each row compares with the value from before
    // its scene was made.
    const int stops = Rig.ComMgr->Stops;
    TMainSceneRig::TScene s = Scene();
    for (const TMessage& m : c.Messages) s.Controller->BusMessageReceived(m.Payload, m.Channel);
    // If the view was told nothing, the look-up by name creates an empty list, which equals the
    // empty expectation.
    EXPECT_EQ(s.View->Counts["activities"], c.ActivitiesTold);
    EXPECT_EQ(Rig.ComMgr->Stops - stops, c.LoggedOut ? 1 : 0);
    // Counted before End, and Scene has cleared the log, so the pop comes from the messages. One
    // pop for two sign-out messages shows that the second is ignored.
    EXPECT_EQ(std::count(Rig.Log.begin(), Rig.Log.end(), "outer: PopScene"), c.LoggedOut ? 1 : 0);
    std::vector<std::string> warnings;
    for (const test::TLoggedLine& l : log->Lines())
      if (l.Level == lvWarning) warnings.push_back(l.Text);
    EXPECT_EQ(warnings, c.Warnings);
    // Holds for every row, including the clicked notification: "conversation:1" arriving on the
    // bus doesn't open the conversation list.
    EXPECT_EQ(s.Menu->Scenes, std::vector<std::string>{"contactListScene"});
    End(s);
  }
}

// The log line of an authentication error stays bounded, cut between
// characters.
TEST_F(MainSceneActionsTest, AnAuthenticationErrorsLogLineIsBounded) {
  test::TLogCapture log;
  TMainSceneRig::TScene s = Scene();
  std::string text(600, 'a');
  text += "\xC3\xA9";
  // The text begins with 511 one-byte letters and then a two-byte character in bytes 512 and 513.
  // A cut after 512 bytes would split that character, so the line has to stop at 511.
  text = std::string(511, 'b') + "\xC3\xA9" + text;
  s.Controller->BusMessageReceived(IInterfacePtr(Make<TQ3XString>(text)), "Ws.AuthError");
  std::string warning;
  for (const test::TLoggedLine& l : log->Lines())
    if (l.Level == lvWarning) warning = l.Text;
  const std::string head = "WebService error, disconnect user ";
  // Has to stop the test when it fails, because substr throws if the warning is shorter than the
  // head.
  ASSERT_TRUE(warning.starts_with(head)) << warning;
  EXPECT_EQ(warning.substr(head.size()), std::string(511, 'b') + "...");
  End(s);
}

// The parser alone: the first matching prefix decides, and numbers are
// whole decimal integers of their type.
TEST(MainSceneActionTextTest, PrefixesAndNumbersAreReadStrictly) {
  using K = TQ3XMainSceneActionKind;
  struct TCase {
    const char* Text;
    // The prefix alone decides: "recording:key=" is still a recording, with an empty UID, and
    // "recording:meeting:1" is one too, because "meeting:" doesn't stand at the start.
    K Kind;
    // A minus sign is read, as in -3, but a plus sign, a hexadecimal form or a trailing newline
    // refuses the whole text.
    int64_t Id;
    const char* Uid;
  } cases[] = {
      {"meeting:+5", K::None, 0, ""},
      {"meeting:0x10", K::None, 0, ""},
      {"openMeeting:-3", K::OpenMeeting, -3, ""},
      {"transcription:", K::Transcription, 0, ""},
      {"recording:=", K::Recording, 0, ""},
      {"recording:key=", K::Recording, 0, ""},
      {"recording:meeting:1", K::Recording, 0, "meeting:1"},
      {"meeting:1\n", K::None, 0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // Needs no controller or rig: the result depends on the text alone.
    const TQ3XMainSceneAction a = ParseMainSceneAction(c.Text);
    EXPECT_EQ(a.Kind, c.Kind);
    // Compared for refused texts as well, so None has to come with id 0 and an empty UID, not with
    // a half-read number.
    EXPECT_EQ(a.Id, c.Id);
    EXPECT_EQ(a.MeetingUid, c.Uid);
  }
}

}  // namespace q3x::main_scene_test
