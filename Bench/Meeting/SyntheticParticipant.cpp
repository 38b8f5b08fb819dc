// One synthetic participant of the meeting benchmark, in a process of its
// own (so that it has its own process-wide voice engine): it joins the
// loopback meeting server's TCP front end as site SITE, then does what a
// client in a meeting does as the demo's scripted participant does it
// (Tests/Demo/Q3XDemoParticipant.h): its conference sender sends the
// synthetic camera of VEXLO_CAMERA_LIST (the benchmark gives it a stamping
// camera: each picture carries its counter and capture time) and the sound
// source MICROPHONE, encrypted with its own key.
//
// The sound: the microphone is the monitor of the sink FEED, into which a
// thread of this program plays silence and, in the slots of a shared
// 1000 ms grid that fall to it (slot number modulo SLOTS equal to SLOT), a
// burst of a 1 kHz tone 80 ms long. It says when each burst enters the
// sound server, as the server's own latency tells it.
//
// Standard output, one line each:
//   "joined SITE"       logged in, the sender started
//   "burst MS"          a burst's first sample plays into FEED at MS
//                       (milliseconds of the monotonic clock)
//
//   vexlo_meeting_participant HOST:PORT SITE NICKNAME FEED MICROPHONE SLOT SLOTS
//
// SIGTERM, SIGINT or the end of standard input end it with status 0; 2 for
// bad arguments, 1 when it cannot join.
#include <poll.h>
#include <pulse/simple.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XFoundation.h"
#include "Demo/Q3XDemoParticipant.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTcpClient.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Network/Qos/Q3XNetworkFlow.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Support/Q3XEndingSignals.h"
#include "UI/Q3XSceneRouting.h"

using namespace q3x;

namespace {

constexpr int cBurstGridMs = 1000;
constexpr int cBurstMs = 80;
constexpr int cRate = 48000;
constexpr int cChunk = cRate / 100;  // 10 ms

// What the bandwidth manager is told the network takes, in bytes per
// second: far above what a participant sends.
constexpr uint32_t cOpenBandwidth = 8u << 20;

int gSignals = -1;

bool Ended() {
  pollfd fds[2] = {{gSignals, POLLIN, 0}, {0, POLLIN, 0}};
  if (::poll(fds, 2, 0) <= 0) return false;
  if (fds[0].revents) return true;
  if (fds[1].revents & (POLLIN | POLLHUP)) {
    char buf[256];
    return ::read(0, buf, sizeof buf) <= 0;
  }
  return false;
}

void Say(const std::string& ALine) {
  std::fputs((ALine + "\n").c_str(), stdout);
  std::fflush(stdout);
}

bool ParseInt(const char* AText, int64_t ALow, int64_t AHigh, int64_t& AValue) {
  char* end = nullptr;
  errno = 0;
  AValue = std::strtoll(AText, &end, 10);
  return errno == 0 && end != AText && *end == 0 && AValue >= ALow && AValue <= AHigh;
}

int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Plays silence and this participant's bursts into the feed sink until
// told to stop.
class TBurstFeed {
 public:
  TBurstFeed(std::string ASink, int ASlot, int ASlots)
      : FSink(std::move(ASink)), FSlot(ASlot), FSlots(ASlots) {}
  ~TBurstFeed() { Stop(); }
  bool Start() {
    const pa_sample_spec format{PA_SAMPLE_S16LE, cRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(cChunk * 2 * 3);  // 30 ms
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int error = 0;
    FStream = pa_simple_new(nullptr, "vexlo_meeting_participant", PA_STREAM_PLAYBACK, FSink.c_str(), "bursts",
                            &format, nullptr, &attr, &error);
    if (!FStream) return false;
    FThread = std::thread([this] { Run(); });
    return true;
  }
  void Stop() {
    FStopping = true;
    if (FThread.joinable()) FThread.join();
    if (FStream) pa_simple_free(FStream);
    FStream = nullptr;
  }

 private:
  void Run() {
    std::vector<int16_t> chunk(cChunk);
    int64_t burstLeft = 0, phase = 0, lastSlot = -1;
    while (!FStopping) {
      // The moment the chunk about to be written plays: now plus what the
      // server still holds.
      int error = 0;
      const int64_t playsAt = MonotonicMs() + int64_t(pa_simple_get_latency(FStream, &error) / 1000);
      const int64_t slot = playsAt / cBurstGridMs;
      bool starts = false;
      if (burstLeft == 0 && slot != lastSlot && slot % FSlots == FSlot) {
        lastSlot = slot;
        burstLeft = int64_t(cRate) * cBurstMs / 1000;
        phase = 0;
        starts = true;
      }
      for (int i = 0; i < cChunk; ++i) {
        if (burstLeft > 0) {
          chunk[size_t(i)] = int16_t(12000 * std::sin(2 * M_PI * 1000.0 * double(phase++) / cRate));
          --burstLeft;
        } else {
          chunk[size_t(i)] = 0;
        }
      }
      if (pa_simple_write(FStream, chunk.data(), chunk.size() * sizeof(int16_t), &error) < 0) return;
      if (starts) {
        // Written: its first sample plays after the rest of the server's
        // buffer, this chunk excluded.
        const int64_t latency = int64_t(pa_simple_get_latency(FStream, &error) / 1000);
        Say("burst " + std::to_string(MonotonicMs() + latency - 10));
      }
    }
  }

  const std::string FSink;
  const int FSlot, FSlots;
  pa_simple* FStream = nullptr;
  std::atomic<bool> FStopping{false};
  std::thread FThread;
};

}  // namespace

int main(int argc, char** argv) {
  gSignals = q3x::test::BlockEndingSignals();
  int64_t site = 0, slot = 0, slots = 0;
  if (argc != 8 || !ParseInt(argv[2], 1, INT32_MAX, site) || !ParseInt(argv[6], 0, 1000, slot) ||
      !ParseInt(argv[7], 1, 1000, slots) || slot >= slots) {
    std::fprintf(stderr, "usage: %s HOST:PORT SITE NICKNAME FEED MICROPHONE SLOT SLOTS\n", argv[0]);
    return 2;
  }
  const std::string address = argv[1], nickname = argv[3], feed = argv[4], microphone = argv[5];

  // Its log goes to its standard error (the benchmark keeps it in a file).
  static char name[] = "vexlo_meeting_participant";
  char* foundationArgs[] = {name, nullptr};
  FoundationInitialize(1, foundationArgs);
  InitializeVideoRendererUnit();
  int rc = 0;
  {
    // The sender's preview is a control of the toolkit, started here
    // without a window (and off the accessibility bus, where the client's
    // controls are read).
    setenv("NO_AT_BRIDGE", "1", 1);
    if (!ui::App::initialize()) {
      std::fprintf(stderr, "no toolkit\n");
      rc = 1;
    }
    SetVoiceEngineApplicationContext(nullptr);
    auto joined = std::make_unique<test::TMediaSite>(
        MakeAs<IQ3XNetworkClient, meetingserver::TMeetingServerTcpClient>(), address, int32_t(site));
    joined->Client->Nickname = nickname;
    if (rc == 0 && !joined->Join()) {
      std::fprintf(stderr, "could not join %s\n", address.c_str());
      rc = 1;
    }
    TBurstFeed bursts(feed, int(slot), int(slots));
    if (rc == 0 && !bursts.Start()) {
      std::fprintf(stderr, "no sink %s\n", feed.c_str());
      rc = 1;
    }
    if (rc == 0) {
      demo::TDemoParticipantOptions who;
      who.Nickname = nickname;
      who.Microphone = microphone;
      who.Width = 640;
      who.Height = 360;
      who.FrameRate = 30;
      demo::TDemoParticipant participant(*joined, who);
      participant.Start();
      Say("joined " + std::to_string(site));
      // The site has no network monitor: its bandwidth manager is told, once
      // a second, what the meeting server tells a client on loopback (no
      // congestion either way), so that the sender keeps all its layers on
      // as a client's sender does.
      const auto qos = Query<IQ3XQoSAware>(joined->QoSManager);
      const auto open = TQ3XNetworkFlowAnalysis::Create(cOpenBandwidth, nsOptimal);
      auto told = std::chrono::steady_clock::now() - std::chrono::seconds(1);
      while (!Ended()) {
        if (qos && std::chrono::steady_clock::now() - told >= std::chrono::seconds(1)) {
          qos->HandleQoSResults(open, open, 0, 0);
          told = std::chrono::steady_clock::now();
        }
        test::TMediaSites::PumpUntil([] { return false; }, 100);
      }
      participant.Stop();
      bursts.Stop();
      joined->Leave();
    }
    joined.reset();
    ReleaseVoiceEngine();
  }
  UIFrameworkShutdown();
  FoundationFinalize();
  return rc;
}
