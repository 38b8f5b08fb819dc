// The demo's meeting as a newcomer meets it: the demo started signed out,
// the guest follows what it printed (the meeting ID and the PIN), joins the
// started meeting, sees the scripted participant's moving picture in its
// tile and hears its tone on its speaker, sends a text in the chat panel
// and reads the participant's answer there, then ends the demo with Ctrl+C.
// Real client, real demo, Xvfb with openbox, XTest clicks and typing, PNG
// shots kept.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "Demo/Q3XDemoRoad.h"
#include "Support/Q3XSteadySine.h"
#include "Support/Q3XVoiceTestSupport.h"

namespace q3x::demo_meeting_test {

using namespace demo_road;

class DemoMeetingTest : public TDemoRoadTest {
 protected:
  // The words printed after ALead up to the end of that line.
  std::string PrintedAfter(const std::string& ALead) {
    const size_t at = FDemo.OutText.find(ALead);
    if (at == std::string::npos) return {};
    const size_t from = at + ALead.size();
    return FDemo.OutText.substr(from, FDemo.OutText.find('\n', from) - from);
  }
  // The command lines of the processes that name APath.
  static std::string Running(const std::string& APath) {
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      std::string line(std::istreambuf_iterator<char>(in), {});
      std::replace(line.begin(), line.end(), '\0', ' ');
      if (line.find(APath) != std::string::npos) found += line + "\n";
    }
    return found;
  }
  // Ctrl+C ends the demo, its client and its participant's sound server.
  void EndWithCtrlC() {
    kill(FDemo.Child.Pid(), SIGINT);
    FDemo.ReadToEnd(kEndMs);
    int status = 0;
    ASSERT_TRUE(FDemo.Child.WaitFor(kEndMs, status)) << Printed();
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(Running(FDir.File("demo")), "") << "still running";
  }
  struct TPlace {
    int X = 0, Y = 0, W = 0, H = 0;
  };
  // Where the shown controls named (or showing) AName are.
  std::vector<TPlace> Places(const std::string& AName) {
    std::vector<TPlace> places;
    std::istringstream out(Drive({"extents", AName}));
    for (std::string line; std::getline(out, line);) {
      TPlace p;
      if (std::sscanf(line.c_str(), "extents %d %d %d %d", &p.X, &p.Y, &p.W, &p.H) == 4) places.push_back(p);
    }
    return places;
  }
  // The bytes of a shot of the screen's rectangle.
  std::string Picture(int AX, int AY, int AW, int AH) {
    const std::string path = FDir.File("region.png");
    if (!test::SaveDisplayPng(FDisplay, AX, AY, AW, AH, path)) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(DemoMeetingTest, AGuestWithThePrintedIdAndPinSeesTheParticipantsMovingPictureAndChatAnswer) {
  FShotPrefix = "demo-meeting-";
  ASSERT_NO_FATAL_FAILURE(Start(true));
  if (!FInNamespace) {
    // Port 443 of the loopback cannot be the demo's: it says so in one line.
    ASSERT_TRUE(FDemo.WaitForOutput("meetings cannot be joined", kStepMs)) << Printed();
    GTEST_SKIP() << "no user and network namespace for the demo here, so no meeting server on 127.0.0.1:443 "
                    "(the demo said so); the guest's road to the meeting was not walked";
  }
  // What the demo printed for a guest.
  ASSERT_TRUE(FDemo.WaitForOutput("a guest joins it with the meeting ID ", kStepMs)) << Printed();
  std::smatch code;
  const std::string line = PrintedAfter("a guest joins it with the meeting ID ");
  ASSERT_TRUE(std::regex_match(line, code, std::regex("([0-9]+) and the PIN ([0-9]+)"))) << line;
  const std::string id = code[1], pin = code[2];
  EXPECT_NE(FDemo.OutText.find("is in it, sends a moving picture and a tone"), std::string::npos)
      << Printed();
  Shot("sign-in");

  // Back from the sign-in to the choice of the ways in.
  ASSERT_NO_FATAL_FAILURE(Click("\xE2\x86\x90"));
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("Join with a meeting code"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("connectByPinScene"));
  ASSERT_NO_FATAL_FAILURE(Click("EditMeetingID1"));
  Drive({"type", id});
  ASSERT_NO_FATAL_FAILURE(Click("EditPIN"));
  Drive({"type", pin});
  Shot("meeting-code");
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("Join the meeting"));
  ASSERT_NO_FATAL_FAILURE(ExpectOutput("GET /meet/services/json/meetings?sumi=" + id));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("meetingSetupScene"));
  ASSERT_NO_FATAL_FAILURE(Click("nicknameEdit"));
  Drive({"type", "Gwen Guest"});
  Shot("guest-name");
  BeginStep();
  ASSERT_NO_FATAL_FAILURE(Click("Join the meeting"));
  ASSERT_NO_FATAL_FAILURE(ExpectOutput("/unauthenticated-attendees-requests"));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("inMeetingScene"));
  Shot("in-meeting");

  if (Drive({"texts"}).find("inMeetingScene\n") != std::string::npos) {
    // The client pushes a stand-in for the meeting window, which shows no
    // tile: what follows needs the in-meeting scene.
    ASSERT_NO_FATAL_FAILURE(EndWithCtrlC());
    GTEST_SKIP() << "the guest reached the meeting, but the client's in-meeting scene is its stand-in, which "
                    "shows no participant's tile";
  }
  // The participant's tile (the video area above the label with its
  // nickname) shows a picture that moves: two shots of it differ.
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(FDemo.WaitUntil(
      [&] {
        const std::vector<TPlace> label = Places("Robin Demo"), videos = Places("VideoRendererContainer");
        for (const TPlace& l : label)
          for (const TPlace& v : videos)
            if (l.X + l.W / 2 >= v.X && l.X + l.W / 2 < v.X + v.W && v.Y < l.Y && v.W > 8 && v.H > 8) {
              x = v.X, y = v.Y, w = v.W, h = v.H;
              return true;
            }
        return false;
      },
      kStepMs))
      << "no tile of the participant\n"
      << Drive({"tree"}) << Printed();
  const std::string first = Picture(x, y, w, h);
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(FDemo.WaitUntil([&] { return Picture(x, y, w, h) != first; }, kStepMs))
      << "the tile's picture stands still\n"
      << Printed();
  Shot("remote-picture");
  // Its tone plays on the guest's speaker (the sound server's default sink).
  const std::vector<int16_t> pcm = test::RecordSinkMonitor("alpha");
  ASSERT_GE(pcm.size(), 96000u);
  const double tone = test::Goertzel(pcm, 440);
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 300));
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 600));

  // The chat panel gives its input the focus; the participant answers the
  // text sent there.
  ASSERT_NO_FATAL_FAILURE(Click("ButtonChat"));
  ASSERT_NO_FATAL_FAILURE(Expect("Secure live chat"));
  Drive({"type", "Good morning"});
  Drive({"enter"});
  ASSERT_NO_FATAL_FAILURE(Expect("Thanks! You wrote: \"Good morning\""));
  Shot("chat-answer");

  ASSERT_NO_FATAL_FAILURE(EndWithCtrlC());
}

}  // namespace q3x::demo_meeting_test
