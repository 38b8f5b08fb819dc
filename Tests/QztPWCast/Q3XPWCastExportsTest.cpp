// The screen-cast library's boundary: its dynamic symbols, a host written
// in C that loads it (Tests/Helpers/PWCastHost.c), and the callback slots
// under a cast whose image callback is cleared while frames flow. All in
// the PipeWire session of the suite (weston, pipewire, wireplumber, the
// portal stand-in and a 640 x 480 producer with a cursor).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "QztPWCast/QztPWCast.h"
#include "Support/Q3XPipeWire.h"
#include "Support/Q3XPortalStandIn.h"
#include "Support/Q3XRunCommand.h"

namespace {

using q3x::test::RunCommand;
using q3x::test::ShellQuote;
using q3x::test::TPipeWireSession;
using q3x::test::TPWCastProducer;
using q3x::test::TStandIn;

class PWCastExports : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GSession = std::make_unique<TPipeWireSession>();
    if (!GSession->Ready()) return;
    GProducer = std::make_unique<TPWCastProducer>(
        *GSession, VEXLO_PWCAST_PRODUCER,
        std::vector<std::string>{"--size", "640x480", "--rate", "60", "--buffers", "memfd", "--cursor",
                                 "12,34"});
  }
  static void TearDownTestSuite() {
    GProducer.reset();
    GSession.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(GSession && GSession->Ready()) << "the PipeWire session did not start";
    ASSERT_GT(GProducer->NodeId(), 0) << GProducer->FirstLine();
  }
  static std::string Address() {
    for (const std::string& e : GSession->Env())
      if (e.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0) return e.substr(e.find('=') + 1);
    return {};
  }
  static std::unique_ptr<TStandIn> StandIn() {
    auto standIn = std::make_unique<TStandIn>(*GSession, Address(),
                                              "{\"node_id\": " + std::to_string(GProducer->NodeId()) + "}");
    EXPECT_TRUE(standIn->Ready()) << "the portal stand-in did not start";
    return standIn;
  }
  // The C host in the session; its output, and its exit status in AStatus.
  static std::string RunHost(const char* AMode, int& AStatus) {
    return RunCommand("env " + GSession->EnvWords() + ShellQuote(VEXLO_PWCAST_HOST) + " " +
                          ShellQuote(VEXLO_PWCAST_LIBRARY) + " " + AMode + " 2>&1",
                      &AStatus);
  }

  // The exports used in this process, the library opened in the session's
  // environment.
  struct TExports {
    bool (*Start)(bool, bool, bool) = nullptr;
    bool (*Stop)() = nullptr;
    int32_t (*State)() = nullptr;
    bool (*SetImage)(TImageNotifyCallback, void*) = nullptr;
    bool (*SetLevel)(int32_t) = nullptr;
  };
  static TExports Bind() {
    for (const std::string& e : GSession->Env()) {
      const size_t eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    TExports x;
    void* library = dlopen(VEXLO_PWCAST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) return x;
    x.Start = reinterpret_cast<decltype(x.Start)>(dlsym(library, "StartScreenCast"));
    x.Stop = reinterpret_cast<decltype(x.Stop)>(dlsym(library, "StopScreenCast"));
    x.State = reinterpret_cast<decltype(x.State)>(dlsym(library, "GetScreenCastState"));
    x.SetImage = reinterpret_cast<decltype(x.SetImage)>(dlsym(library, "SetImageNotifyCallBack"));
    x.SetLevel = reinterpret_cast<decltype(x.SetLevel)>(dlsym(library, "SetLogLevel"));
    return x;
  }

  static std::unique_ptr<TPipeWireSession> GSession;
  static std::unique_ptr<TPWCastProducer> GProducer;
};

std::unique_ptr<TPipeWireSession> PWCastExports::GSession;
std::unique_ptr<TPWCastProducer> PWCastExports::GProducer;

TEST_F(PWCastExports, TheLibraryExportsExactlyItsElevenFunctions) {
  std::istringstream lines(RunCommand("nm -D --defined-only " + ShellQuote(VEXLO_PWCAST_LIBRARY)));
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) names.push_back(line.substr(line.rfind(' ') + 1));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"GetLastPWCastError", "GetNextFrame", "GetNextFrameSize",
                                             "GetScreenCastState", "SetImageNotifyCallBack", "SetLogCallBack",
                                             "SetLogLevel", "SetLoopCallBack", "SetStateChangeCallBack",
                                             "StartScreenCast", "StopScreenCast"}));
}

TEST_F(PWCastExports, AHostInCSeesTheResultsCallbacksAndThreadsOfTheBoundary) {
  auto standIn = StandIn();
  int status = -1;
  const std::string output = RunHost("cast", status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("cast: 0 failed"), std::string::npos) << output;
}

TEST_F(PWCastExports, AFailedPortalCallIsTheLastErrorCutTo1023Bytes) {
  auto standIn = StandIn();
  standIn->Control(q3x::test::kPortalObjectPath, "FailOn",
                   g_variant_new("(ss)", "CreateSession", std::string(1500, 'x').c_str()));
  int status = -1;
  const std::string output = RunHost("error", status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("error: 0 failed"), std::string::npos) << output;
}

// A stop that comes before the cast thread has begun: the thread must not
// start the conversation afterwards, or the stop would wait for a cast that
// never ends. A start while a cast is current replaces it.
TEST_F(PWCastExports, AStopRightAfterAStartEndsTheCastAndAStartReplacesTheCurrentOne) {
  auto standIn = StandIn();
  const TExports x = Bind();
  ASSERT_TRUE(x.Start && x.Stop && x.State);
  auto start = x.Start;
  auto stop = x.Stop;
  auto state = x.State;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(start(true, true, true));
    ASSERT_TRUE(stop());
    EXPECT_EQ(state(), scsNone);
  }
  ASSERT_TRUE(start(true, true, true));
  ASSERT_TRUE(start(true, true, true));
  ASSERT_TRUE(stop());
  EXPECT_EQ(state(), scsNone);
}

// A portal that refuses to close the session: the stop still ends the
// cast thread's loop and returns.
TEST_F(PWCastExports, AStopEndsTheCastAlsoWhenThePortalRefusesToCloseTheSession) {
  auto standIn = StandIn();
  standIn->Control(q3x::test::kPortalObjectPath, "FailOn", g_variant_new("(ss)", "Close", "refused"));
  const TExports x = Bind();
  ASSERT_TRUE(x.Start && x.Stop && x.State);
  ASSERT_TRUE(x.Start(true, true, true));
  for (int i = 0; i < 6000 && x.State() != scsPipewireLooping && x.State() < scsStopped; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(x.State(), scsPipewireLooping);
  EXPECT_TRUE(x.Stop());
  EXPECT_EQ(x.State(), scsNone);
  EXPECT_NE(standIn->Calls(q3x::test::kPortalObjectPath).find("CreateSession"), std::string::npos);
}

// The image callback set and cleared again and again while frames flow,
// its user data freed right after each clear: a call that ran with freed
// data would be a use after free (AddressSanitizer) or a race
// (ThreadSanitizer).
TEST_F(PWCastExports, ClearingTheImageCallbackWhileFramesFlowEndsItsCallsAtOnce) {
  auto standIn = StandIn();
  const TExports x = Bind();
  ASSERT_TRUE(x.Start && x.Stop && x.State && x.SetImage && x.SetLevel);
  auto start = x.Start;
  auto stop = x.Stop;
  auto state = x.State;
  auto setImage = x.SetImage;
  auto setLevel = x.SetLevel;
  setLevel(0);
  ASSERT_TRUE(start(true, true, true));
  for (int i = 0; i < 6000 && state() != scsPipewireLooping && state() < scsStopped; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(state(), scsPipewireLooping);

  struct TCounter {
    std::atomic<bool> Entered{false};
    std::atomic<int> Calls{0};
    std::vector<uint8_t> Seen = std::vector<uint8_t>(64);
  };
  // Takes a while after it entered, then writes into the user data, so that
  // a clear that returned during the call and freed the data shows.
  const TImageNotifyCallback count = [](void* aData, const uint8_t* aImage, int32_t, int32_t, int32_t) {
    auto* counter = static_cast<TCounter*>(aData);
    counter->Entered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    counter->Seen[0] = aImage[0];
    ++counter->Calls;
  };
  // Rounds until twenty frames were seen in them (bounded against a
  // stream that stalls); every other round clears while a call is in
  // progress.
  int total = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int round = 0; total < 20 && std::chrono::steady_clock::now() < deadline; ++round) {
    auto* counter = new TCounter;
    setImage(count, counter);
    if (round % 2 == 0)
      while (!counter->Entered.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    setImage(nullptr, nullptr);
    total += counter->Calls.load();
    delete counter;
  }
  EXPECT_GE(total, 20);
  EXPECT_EQ(state(), scsPipewireLooping);
  EXPECT_TRUE(stop());
  EXPECT_EQ(state(), scsNone);
}

// The log level changed again and again from the host's thread while frames
// flow and the consumer logs each of them on its PipeWire thread: a level
// that is not read atomically there is a data race (ThreadSanitizer).
TEST_F(PWCastExports, TheLogLevelChangesAtAnyTimeWhileFramesFlow) {
  auto standIn = StandIn();
  const TExports x = Bind();
  ASSERT_TRUE(x.Start && x.Stop && x.State && x.SetImage && x.SetLevel);
  static std::atomic<int> frames{0};
  frames = 0;
  const TImageNotifyCallback count = [](void*, const uint8_t*, int32_t, int32_t, int32_t) { ++frames; };
  ASSERT_TRUE(x.SetLevel(4));
  ASSERT_TRUE(x.Start(true, true, true));
  for (int i = 0; i < 6000 && x.State() != scsPipewireLooping && x.State() < scsStopped; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(x.State(), scsPipewireLooping);
  x.SetImage(count, nullptr);
  const int before = frames.load();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int32_t level = 3; std::chrono::steady_clock::now() < end; level = 7 - level) {
    ASSERT_TRUE(x.SetLevel(level));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_GT(frames.load(), before) << "no frame came while the level changed";
  x.SetImage(nullptr, nullptr);
  EXPECT_EQ(x.State(), scsPipewireLooping);
  EXPECT_TRUE(x.Stop());
  EXPECT_EQ(x.State(), scsNone);
}

}  // namespace
