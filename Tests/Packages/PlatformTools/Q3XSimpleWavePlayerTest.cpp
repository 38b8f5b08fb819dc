// The wave player against the test program's PulseAudio daemon, with its
// two null sinks "Alpha" and "Beta"; paplay and pactl are the real ones.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerLinuxImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestAppController.h"
#include "Support/Q3XTestPulseAudio.h"

namespace q3x {
namespace wave_player_test {

using test::RunCommand;
using test::ShellQuote;

// Pumps the main thread until ADone holds, for at most 20 s of real time.
bool Eventually(const std::function<bool()>& ADone) { return WaitPumping(ADone, 20000); }
// Pumps the main thread for AMs of real time.
void PumpFor(uint32_t AMs) {
  WaitPumping([] { return false; }, AMs);
}

class SimpleWavePlayerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(test::TestPulseAudio().Running());
    Dir = new test::TTempDir();
    // Tones: a long one for listening, a short one for loops.
    ASSERT_EQ(
        system(
            ("sox -q -n -r 44100 -c 2 " + ShellQuote(Dir->File("tone.wav")) + " synth 6 sine 440").c_str()),
        0);
    ASSERT_EQ(system(("sox -q -n -r 44100 -c 2 " + ShellQuote(Dir->File("short.wav")) + " synth 0.2 sine 440")
                         .c_str()),
              0);
  }

  static void TearDownTestSuite() {
    delete Dir;
    Dir = nullptr;
  }

  void TearDown() override {
    Player = nullptr;
    EXPECT_TRUE(Eventually([] { return SinkInputs().empty(); }));
  }

  // Sink index by sink name, from the daemon.
  static std::map<std::string, int> SinkIndexes() {
    std::map<std::string, int> r;
    std::istringstream lines(RunCommand("LC_ALL=C pactl list short sinks"));
    for (std::string l; std::getline(lines, l);) {
      std::istringstream words(l);
      int index;
      std::string name;
      if (words >> index >> name) r[name] = index;
    }
    return r;
  }

  // The sink of each playing stream, with its media name.
  struct TSinkInput {
    int Sink;
    std::string MediaName;
  };
  static std::vector<TSinkInput> SinkInputs() {
    std::vector<TSinkInput> r;
    std::istringstream lines(RunCommand("LC_ALL=C pactl list sink-inputs"));
    for (std::string l; std::getline(lines, l);) {
      if (l.starts_with("Sink Input #")) r.push_back({-1, ""});
      if (r.empty()) continue;
      if (l.starts_with("\tSink: ")) r.back().Sink = std::stoi(l.substr(7));
      if (const size_t p = l.find("media.name = \""); p != std::string::npos)
        r.back().MediaName = l.substr(p + 14, l.size() - p - 15);
    }
    return r;
  }

  Ptr<TQ3XSimpleWavePlayer> NewPlayer() {
    Player = Make<TQ3XSimpleWavePlayer>(test::TestAppControllerFactory(Record));
    return Player;
  }

  static inline test::TTempDir* Dir = nullptr;
  std::shared_ptr<test::TTestAppRecord> Record = std::make_shared<test::TTestAppRecord>();
  Ptr<TQ3XSimpleWavePlayer> Player;
};

TEST_F(SimpleWavePlayerTest, ChoosesSinksByDescriptionTheFirstOneToo) {
  const std::map<std::string, int> sinks = SinkIndexes();
  ASSERT_TRUE(sinks.contains("alpha") && sinks.contains("beta"));
  Ptr<TQ3XSimpleWavePlayer> p = NewPlayer();
  EXPECT_TRUE(p->PaplayPath().ends_with("/paplay")) << p->PaplayPath();
  EXPECT_FALSE(p->SelectedDevice().has_value());
  EXPECT_EQ(p->PlaybackParams("/x/f.wav"), "'/x/f.wav'");

  EXPECT_TRUE(p->SetOutputDevice("beta"));
  EXPECT_EQ(p->SelectedDevice(), sinks.at("beta"));
  // Alpha is listed first, with the index 0 of the sound server.
  EXPECT_TRUE(p->SetOutputDevice("ALPHA"));
  EXPECT_EQ(p->SelectedDevice(), sinks.at("alpha"));
  EXPECT_EQ(p->PlaybackParams("/x/f.wav"), "-d " + std::to_string(sinks.at("alpha")) + " '/x/f.wav'");
  // An unknown description keeps the choice.
  EXPECT_FALSE(p->SetOutputDevice("Gamma"));
  EXPECT_FALSE(p->SetOutputDevice(""));
  EXPECT_EQ(p->SelectedDevice(), sinks.at("alpha"));
  // A quote inside the file name is written so that the command line's
  // split joins it back.
  EXPECT_EQ(p->PlaybackParams("/home/o'neil/f.wav"),
            "-d " + std::to_string(sinks.at("alpha")) + R"( '/home/o'\''neil/f.wav')");
}

TEST_F(SimpleWavePlayerTest, PlaysOnTheChosenSinkAndIsHeardOnItsMonitor) {
  const int beta = SinkIndexes().at("beta");
  Ptr<TQ3XSimpleWavePlayer> p = NewPlayer();
  ASSERT_TRUE(p->SetOutputDevice("Beta"));
  p->Play(Dir->File("tone.wav"), false, 0);
  EXPECT_EQ(Record->LastCommandLine(),
            p->PaplayPath() + " -d " + std::to_string(beta) + " " + ShellQuote(Dir->File("tone.wav")));
  ASSERT_TRUE(Eventually([] { return SinkInputs().size() == 1; }));
  EXPECT_EQ(SinkInputs().front().Sink, beta);

  // One second of Beta's monitor, 16-bit mono at 8 kHz: the tone is there.
  const std::string raw = Dir->File("beta.raw");
  RunCommand(
      "timeout 10 parec -d beta.monitor --raw --format=s16le --channels=1 --rate=8000 --latency-msec=20 "
      "2>/dev/null | head -c 16000 > " +
      ShellQuote(raw));
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int peak = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const int16_t s = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(int(s)));
  }
  EXPECT_EQ(bytes.size(), 16000u);
  EXPECT_GT(peak, 3000);

  p->Stop();
  EXPECT_TRUE(Eventually([] { return SinkInputs().empty(); }));
  PumpFor(300);
  EXPECT_EQ(Record->Starts(), 1);
}

TEST_F(SimpleWavePlayerTest, LoopsUntilStopAndANewPlayEndsTheLoop) {
  Ptr<TQ3XSimpleWavePlayer> p = NewPlayer();
  // Loop duration 0: each playback runs to its end and starts again.
  p->Play(Dir->File("short.wav"), true, 0);
  ASSERT_TRUE(Eventually([&] { return Record->Starts() >= 3; }));
  p->Stop();
  const int afterStop = Record->Starts();
  PumpFor(600);
  EXPECT_EQ(Record->Starts(), afterStop);
  EXPECT_TRUE(Eventually([] { return SinkInputs().empty(); }));

  // A loop duration shorter than the file cuts each playback and starts it
  // again; a new Play ends that loop without a restart.
  p->Play(Dir->File("tone.wav"), true, 300);
  ASSERT_TRUE(Eventually([&] { return Record->Starts() >= afterStop + 3; }));
  p->Play(Dir->File("tone.wav"), false, 0);
  const int once = Record->Starts();
  PumpFor(900);
  EXPECT_EQ(Record->Starts(), once);
  EXPECT_TRUE(Eventually([] { return SinkInputs().size() == 1; }));
}

TEST_F(SimpleWavePlayerTest, AFailingPlaybackIsNotRestarted) {
  // With a loop duration too: one longer than paplay takes to fail, so that
  // the failure comes before the cut (a cut playback starts again).
  for (int loopDuration : {0, 1500}) {
    Record = std::make_shared<test::TTestAppRecord>();
    Ptr<TQ3XSimpleWavePlayer> p = NewPlayer();
    p->Play(Dir->File("missing.wav"), true, loopDuration);
    ASSERT_TRUE(Eventually([&] { return Record->Ends() == 1; })) << loopDuration;
    PumpFor(800 + loopDuration);
    EXPECT_EQ(Record->Starts(), 1) << loopDuration;
  }
}

TEST_F(SimpleWavePlayerTest, AFileNameWithAQuotePlays) {
  std::filesystem::create_directories(Dir->File("o'neil"));
  const std::string file = Dir->File("o'neil/tone.wav");
  std::filesystem::copy_file(Dir->File("tone.wav"), file, std::filesystem::copy_options::overwrite_existing);
  Ptr<TQ3XSimpleWavePlayer> p = NewPlayer();
  ASSERT_TRUE(p->SetOutputDevice("Beta"));
  p->Play(file, false, 0);
  ASSERT_TRUE(Eventually([] { return SinkInputs().size() == 1; }));
  EXPECT_EQ(SinkInputs().front().MediaName, file);
  p->Stop();
}

TEST_F(SimpleWavePlayerTest, WithoutPaplayNothingPlays) {
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", Dir->File("empty-path").c_str(), 1);
  Ptr<TQ3XSimpleWavePlayer> p = NewPlayer();
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(p->PaplayPath(), "");
  p->Play(Dir->File("tone.wav"), true, 0);
  PumpFor(300);
  EXPECT_EQ(Record->Starts(), 0);
  p->Stop();
}

}  // namespace wave_player_test
}  // namespace q3x
