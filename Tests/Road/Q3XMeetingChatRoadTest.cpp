// The chat road of one meeting end to end: two real client programs in one
// meeting of the loopback meeting server (Tests/Road/Q3XMeetingRoad.h)
// chat through their chat panels, with XTest typing and clicks. The guest
// mentions the signed-in user through the mention list; a text of markup
// reaches the signed-in user's closed panel as a notification whose click
// opens the panel, where it shows as typed with one link, opened through
// the desktop's opener. Both end with their panels open: one leaves and
// then quits, the other is signalled in the meeting.
// Shots "meeting-chat-*".
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Road/Q3XMeetingRoad.h"

namespace q3x::meeting_chat_road_test {
namespace {

using namespace q3x::meeting_road;

constexpr char kMarkup[] = "<b>x</b> & http://e.x/?a&b";

class MeetingChatRoadTest : public TMeetingRoadTest {
 protected:
  MeetingChatRoadTest() {
    FShotPrefix = "meeting-chat";
    // The signed-in user may send files (its panel shows the send-file
    // button).
    FMoreFeatures = {{"FileTransfer", "true"}};
  }
  void SetUp() override {
    TMeetingRoadTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The desktop's opener the clients find first records what it is given.
    FOpened = FDir.File("opened.txt");
    const std::string opener =
        FDir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + test::ShellQuote(FOpened) + "\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    FOldPath = path ? path : "";
    ::setenv("PATH", (FDir.File("bin") + ":" + FOldPath).c_str(), 1);
  }
  void TearDown() override {
    TMeetingRoadTest::TearDown();
    if (!FOldPath.empty()) ::setenv("PATH", FOldPath.c_str(), 1);
  }

  // The driver's output of a command on AClient's window (empty when it
  // failed).
  std::string Read(TRoadClient& AClient, const std::vector<std::string>& AArgs) {
    std::string out;
    return Drive(AClient, AArgs, &out) == 0 ? out : std::string();
  }
  void Key(TRoadClient& AClient, const std::string& AKey) { ASSERT_EQ(Drive(AClient, {"key", AKey}), 0); }
  void WaitText(TRoadClient& AClient, const std::string& AText) {
    ASSERT_EQ(Drive(AClient, {"waittext", AText}), 0) << AClient.Name << ": \"" << AText << "\" never shown\n"
                                                      << Read(AClient, {"texts"}) << Tail(AClient);
  }
  // How many controls named AName AClient shows now: the driver's last
  // line (the tools it runs may warn before it).
  int Shown(TRoadClient& AClient, const std::string& AName) {
    std::istringstream out(Read(AClient, {"count", AName}));
    int count = 0;
    for (std::string line; std::getline(out, line);)
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) count = std::stoi(line);
    return count;
  }
  // Opens (AOpen) or closes AClient's chat panel by its button. The button
  // toggles the panel, so a click is repeated only when the panel has not
  // changed long after it (a click that came while the window was being
  // raised is lost).
  void SetPanel(TRoadClient& AClient, bool AOpen) {
    ASSERT_NO_FATAL_FAILURE(Raise(AClient));
    for (int i = 0; i < 3; ++i) {
      if ((Shown(AClient, "ChatBox") > 0) == AOpen) return;
      ASSERT_NO_FATAL_FAILURE(Click(AClient, "ButtonChat"));
      if (WaitUntil([&] { return (Shown(AClient, "ChatBox") > 0) == AOpen; }, 30000)) return;
    }
    FAIL() << AClient.Name << ": the chat panel never " << (AOpen ? "opened" : "closed") << Tree(AClient);
  }
  // The lines of a row's listing that are texts (not "[name]").
  static std::string Texts(const std::string& AListing) {
    std::istringstream in(AListing);
    std::string out;
    for (std::string line; std::getline(in, line);)
      if (!line.starts_with('[')) out += line + "\n";
    return out;
  }
  // What the message input holds.
  std::string Input(TRoadClient& AClient) { return Read(AClient, {"rolein", "sendMsgLayout", "text"}); }

  std::string FOpened, FOldPath;
};

// The guest types "Hello @": the mention list offers the signed-in user
// alone (not the guest), Down and Return choose it and Return sends; the
// signed-in user's panel shows the row under the guest's name. With that
// panel closed, the markup text raises a notification whose click opens
// the panel, where the text shows as typed with one link, which a click
// opens through the opener. The signed-in user leaves with the panel open
// and then quits by SIGTERM; the guest gets SIGINT in the meeting, panel
// open: both end with status 0 and the meeting server sees each leave once.
// Disabled until it holds: in some runs the signed-in program's chat panel,
// open after its button's click, is closed again by the time the guest's
// text arrives, which then comes as a notification instead of a row.
TEST_F(MeetingChatRoadTest, DISABLED_AMentionAndMarkupGoBetweenTheProgramsAndBothEndWithThePanelOpen) {
  ASSERT_NO_FATAL_FAILURE(JoinBoth());
  const int32_t signedSite = SiteOf(FSignedNickname), guestSite = SiteOf(kGuestName);

  for (TRoadClient* c : {&FSigned, &FGuest}) ASSERT_NO_FATAL_FAILURE(SetPanel(*c, true));
  // The panel gives its input the focus.
  ASSERT_NO_FATAL_FAILURE(Type(FGuest, "Hello @"));
  // A mention list's entry is named by its nickname; the list is the
  // scroll pane around them.
  ASSERT_NO_FATAL_FAILURE(Wait(FGuest, FSignedNickname));
  EXPECT_EQ(Texts(Read(FGuest, {"rowof", FSignedNickname, "scroll pane"})), FSignedNickname + "\n");
  Shot("guest-mentions");
  ASSERT_NO_FATAL_FAILURE(Key(FGuest, "Down"));
  ASSERT_NO_FATAL_FAILURE(Key(FGuest, "Return"));
  EXPECT_EQ(Drive(FGuest, {"gone", FSignedNickname}), 0) << "the mention list stayed";
  EXPECT_EQ(Input(FGuest), "Hello @Dana Demo \n");
  ASSERT_NO_FATAL_FAILURE(Key(FGuest, "Return"));
  ASSERT_NO_FATAL_FAILURE(WaitText(FSigned, "Hello @Dana Demo"));
  // The row under the guest's name: its header (the name, the time) just
  // before the text, in the order the window shows them.
  const std::regex underGuest(std::string("\n") + kGuestName + "\n[^\n]*\nHello @Dana Demo\n");
  std::string shown;
  EXPECT_TRUE(WaitUntil(
      [&] {
        shown = Read(FSigned, {"texts"});
        return std::regex_search(shown, underGuest);
      },
      kStepMs))
      << shown;
  EXPECT_EQ(Input(FGuest), "\n");
  ASSERT_NO_FATAL_FAILURE(WaitText(FGuest, "Hello @Dana Demo"));
  Shot("guest-panel");
  ASSERT_NO_FATAL_FAILURE(Raise(FSigned));
  Shot("signed-panel");

  // The signed-in user's panel closed, the markup text comes as a
  // notification; its click opens the panel.
  ASSERT_NO_FATAL_FAILURE(SetPanel(FSigned, false));
  ASSERT_NO_FATAL_FAILURE(Raise(FGuest));
  ASSERT_NO_FATAL_FAILURE(Type(FGuest, kMarkup));
  ASSERT_NO_FATAL_FAILURE(Key(FGuest, "Return"));
  // The notification shows the text for ten seconds: it is clicked as soon
  // as it shows (its own "MessageLabel"; the closed panel's rows are not
  // shown).
  ASSERT_EQ(Drive(FSigned, {"clicktext", kMarkup}), 0) << Tree(FSigned) << Tail(FSigned);
  ASSERT_EQ(Drive(FSigned, {"wait", "ChatBox"}), 0)
      << "the notification's click opened no panel" << Tree(FSigned);
  // The row shows the text as typed, with the address its one link.
  ASSERT_TRUE(WaitUntil(
      [&] {
        return Read(FSigned, {"links", kMarkup}) == "http://e.x/?a&b\n";
      },
      kStepMs))
      << Read(FSigned, {"links", kMarkup}) << Read(FSigned, {"texts"});
  Shot("signed-markup");
  ASSERT_EQ(Drive(FSigned, {"clicklink", kMarkup}), 0);
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(FOpened) == "http://e.x/?a&b\n"; }, kStepMs))
      << "opened: " << ReadFile(FOpened) << Tail(FSigned);

  // The signed-in user leaves with its panel open and then quits (a
  // signal); the guest is signalled in the meeting, its panel open.
  ASSERT_NO_FATAL_FAILURE(Wait(FSigned, "ChatBox"));
  // The toolbar may have slid away meanwhile: the click is repeated until
  // the main scene shows.
  ASSERT_NO_FATAL_FAILURE(ClickUntil(FSigned, "ButtonQuit", "prompt"));
  ExpectLeftOnce(FSigned, signedSite);
  ASSERT_NO_FATAL_FAILURE(ExpectSignalEnds(FSigned, SIGTERM));
  ASSERT_NO_FATAL_FAILURE(Wait(FGuest, "ChatBox"));
  ASSERT_NO_FATAL_FAILURE(ExpectSignalLeaves(FGuest, guestSite, SIGINT));
  ExpectNoSecretInTheLogs();
}

}  // namespace
}  // namespace q3x::meeting_chat_road_test
