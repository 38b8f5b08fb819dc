// A receiving site of a conference in a process of its own, so that it has
// its own process-wide voice engine: it joins the loopback meeting server's
// TCP front end, fetches the sender's key, relays the sender's published
// conference output (a relay for the sender's site) into a receiver whose
// voice engine plays to the sink given, and tells the test on its standard
// output, once a second and whenever it changes:
//
//   "joined SITE"                 logged in, the graph is made
//   "decoded N WxH"               N pictures out of the decoder; the
//                                 renderer's input size
//   "audio 0|1" "video 0|1"       what the receiver plays
//   "sync CHECKED INSTEP MEDIAN"  frames that left the audio/video
//                                 synchroniser while their audio's playout
//                                 was known, those of them that left
//                                 between 80 ms before and 40 ms after it,
//                                 and the median of their offsets (ms)
//   "syncwatch REPORTS RELEASED [FIRST..LAST FIRST..LAST]"
//                                 the audio playout reports and the video
//                                 frames the watch keeps, and the media
//                                 times (ms) of each
//
//   vexlo_conference_site HOST:PORT SITE SENDER_SITE SENDER_KEY_ADDRESS
//                         PUBLISHED_NAME SINK
//
// SIGTERM, SIGINT or the end of standard input end it with status 0; 2 for
// bad arguments, 1 when it cannot join.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoAudioSync/Q3XVideoAudioSyncMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceReceiver/Q3XVideoConferenceReceiverMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceRelay/Q3XVideoConferenceRelayMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VoiceEngineReceiver/Q3XVoiceEngineReceiverMediaFilter.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XFoundation.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTcpClient.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XEndingSignals.h"
#include "UI/Q3XSceneRouting.h"

using namespace q3x;

namespace {

using TClock = std::chrono::steady_clock;

// Counts the decoder's pictures.
class TPictureCount : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TPictureCount() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TPictureCount() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>&) override { ++Count; }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::atomic<int> Count{0};

 private:
  Ptr<IQ3XStreamClient> FInput;
};

// When video left the synchroniser and when its audio played: the voice
// receiver's playout reports pass through here on their way to the
// synchroniser, and a client of the synchroniser's output notes the
// frames' media times as they leave.
class TSyncWatch : public TQ3XWeakInterfacedObject,
                   public IQ3XAudioVideoSynchronizer,
                   public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAudioVideoSynchronizer, IQ3XMediaStreamsReceiver)
  explicit TSyncWatch(Ptr<IQ3XAudioVideoSynchronizer> AInner)
      : FInner(std::move(AInner)), FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TSyncWatch() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }

  bool CanPlayVideo(int64_t AVideoTimeMs) override { return FInner->CanPlayVideo(AVideoTimeMs); }
  void HasSentAudio(int64_t AAudioTimeMs) override {
    {
      std::lock_guard g(FLock);
      if (!FReported) FFirstReport = TClock::now();
      FReported = true;
      FReports.push_back({AAudioTimeMs, TClock::now()});
      if (FReports.size() > cKept) FReports.pop_front();
    }
    FInner->HasSentAudio(AAudioTimeMs);
  }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& ASample) override {
    std::lock_guard g(FLock);
    FReleased.push_back({ASample->SampleTime() / 10000, TClock::now()});
    if (FReleased.size() > cKept) FReleased.pop_front();
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }

  // The frames whose audio's playout moment is known from the reports
  // around it, and those of them in step. The frames of the first seconds
  // after the first report are left out: they left while the watch was
  // being put in place and the playout settled.
  std::pair<int, int> InStep() {
    std::lock_guard g(FLock);
    int checked = 0, inStep = 0;
    std::vector<int> offsets;
    if (FReports.empty()) return {0, 0};
    const TClock::time_point settled = FFirstReport + std::chrono::seconds(2);
    for (const auto& [ms, at] : FReleased) {
      if (at < settled) continue;
      const auto next = std::lower_bound(FReports.begin(), FReports.end(), ms,
                                         [](const TReport& r, int64_t v) { return r.PlayoutMs < v; });
      if (next == FReports.begin() || next == FReports.end()) continue;
      const TReport& before = *(next - 1);
      if (next->PlayoutMs == before.PlayoutMs) continue;
      const double part = double(ms - before.PlayoutMs) / double(next->PlayoutMs - before.PlayoutMs);
      const TClock::time_point audio =
          before.At + std::chrono::duration_cast<TClock::duration>((next->At - before.At) * part);
      const auto offset = std::chrono::duration_cast<std::chrono::milliseconds>(at - audio).count();
      ++checked;
      inStep += offset >= -80 && offset <= 40;
      offsets.push_back(int(offset));
    }
    if (!offsets.empty()) {
      std::nth_element(offsets.begin(), offsets.begin() + ptrdiff_t(offsets.size() / 2), offsets.end());
      Median = offsets[offsets.size() / 2];
    }
    return {checked, inStep};
  }
  // The median offset of the frames checked last, in milliseconds.
  int Median = 0;
  // What the watch holds, for a failure's report: the playout reports and
  // released frames kept, and the media times (ms) each spans.
  std::string Held() {
    std::lock_guard g(FLock);
    std::string text = std::to_string(FReports.size()) + " " + std::to_string(FReleased.size());
    if (!FReports.empty())
      text +=
          " " + std::to_string(FReports.front().PlayoutMs) + ".." + std::to_string(FReports.back().PlayoutMs);
    if (!FReleased.empty())
      text += " " + std::to_string(FReleased.front().first) + ".." + std::to_string(FReleased.back().first);
    return text;
  }

 private:
  struct TReport {
    int64_t PlayoutMs;
    TClock::time_point At;
  };
  static constexpr size_t cKept = 2000;
  Ptr<IQ3XAudioVideoSynchronizer> FInner;
  Ptr<IQ3XStreamClient> FInput;
  std::mutex FLock;
  bool FReported = false;
  TClock::time_point FFirstReport;
  std::deque<TReport> FReports;
  std::deque<std::pair<int64_t, TClock::time_point>> FReleased;
};

Ptr<IQ3XProperties> Bag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues = {}) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

int gSignals = -1;

// True once a signal came or standard input ended.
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

bool ParseInt(const char* AText, int64_t& AValue) {
  char* end = nullptr;
  errno = 0;
  AValue = std::strtoll(AText, &end, 10);
  return errno == 0 && end != AText && *end == 0;
}

// The graph of the site while it plays.
struct TPlayingSite {
  test::TMediaSite& Site;
  IQ3XMediaFilterPtr Relay, ReceiverFilter;
  TQ3XVideoConferenceRelayMediaFilter* RelayImpl = nullptr;
  TQ3XVideoConferenceReceiverMediaFilter* Receiver = nullptr;
  IQ3XMediaFilterPtr WatchedDecoder, WatchedSync;
  Ptr<TPictureCount> Pictures;
  int Decoded = 0;  // of the decoders before the current one
  Ptr<TSyncWatch> Sync;
  std::pair<int, int> SyncBefore{0, 0};

  // Follows the receiver's current decoder and synchroniser: each
  // description the relay passes on rebuilds the receiver's graph.
  void Follow() {
    const IQ3XMediaFilterPtr decoder = Receiver->VP8Decoder();
    if (decoder && Identity(decoder) != Identity(WatchedDecoder)) {
      if (Pictures) Decoded += Pictures->Count.load();
      WatchedDecoder = decoder;
      Pictures = Make<TPictureCount>();
      Site.Engine->Connect(decoder, 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(Pictures)), 0);
    }
    const IQ3XMediaFilterPtr sync = Receiver->AVSynchronizer();
    const auto voice = Query<IQ3XVoiceEngineReceiverMediaFilter>(Receiver->VoiceEngineReceiver());
    if (sync && voice && Identity(sync) != Identity(WatchedSync)) {
      if (Sync) {
        const auto [c, s] = Sync->InStep();
        SyncBefore = {SyncBefore.first + c, SyncBefore.second + s};
      }
      WatchedSync = sync;
      Sync = Make<TSyncWatch>(As<IQ3XVideoAudioSyncMediaFilter>(sync)->GetAudioVideoSynchronizer());
      voice->SetVideoAudioSync(Ptr<IQ3XAudioVideoSynchronizer>(Sync));
      Site.Engine->Connect(sync, 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(Sync)), 0);
    }
    // As the tile's renderer notifier does: the shown size to the relay,
    // whose adjuster chooses its layer when told a size or a budget.
    RelayImpl->VideoRendererSizeChanged(320, 240);
  }

  std::vector<std::string> Report() {
    int32_t w = 0, h = 0;
    if (const auto renderer = Query<IQ3XCrossVideoRenderer>(Receiver->GetVideoRenderer()))
      renderer->GetInputFrameSize(w, h);
    std::pair<int, int> sync = SyncBefore;
    if (Sync) {
      const auto [c, s] = Sync->InStep();
      sync = {sync.first + c, sync.second + s};
    }
    return {"decoded " + std::to_string(Decoded + (Pictures ? Pictures->Count.load() : 0)) + " " +
                std::to_string(w) + "x" + std::to_string(h),
            std::string("audio ") + (Receiver->IsPlayingAudio() ? "1" : "0"),
            std::string("video ") + (Receiver->IsPlayingVideo() ? "1" : "0"),
            "sync " + std::to_string(sync.first) + " " + std::to_string(sync.second) + " " +
                std::to_string(Sync ? Sync->Median : 0),
            "syncwatch " + (Sync ? Sync->Held() : std::string("none"))};
  }
};

}  // namespace

int main(int argc, char** argv) {
  gSignals = q3x::test::BlockEndingSignals();

  int64_t site = 0, sender = 0, keyAddress = 0;
  if (argc != 7 || !ParseInt(argv[2], site) || !ParseInt(argv[3], sender) || !ParseInt(argv[4], keyAddress) ||
      site <= 0 || site > INT32_MAX || sender <= 0 || sender > INT32_MAX) {
    std::fprintf(stderr, "usage: %s HOST:PORT SITE SENDER_SITE SENDER_KEY_ADDRESS PUBLISHED_NAME SINK\n",
                 argv[0]);
    return 2;
  }
  const std::string address = argv[1], published = argv[5], sink = argv[6];

  FoundationInitialize(argc, argv);
  InitializeVideoRendererUnit();
  int rc = 0;
  {
    // The receiver's renderer draws with the toolkit, on the test's display.
    if (!ui::test::StartApp()) {
      std::fprintf(stderr, "no toolkit\n");
      rc = 1;
    }
    SetVoiceEngineApplicationContext(nullptr);
    if (rc == 0 && GetVoiceEngine()->SetPlayDevice(sink.c_str()) != 0) {
      std::fprintf(stderr, "no sink %s\n", sink.c_str());
      rc = 1;
    }
    auto joined = std::make_unique<test::TMediaSite>(
        MakeAs<IQ3XNetworkClient, meetingserver::TMeetingServerTcpClient>(), address, int32_t(site));
    if (rc == 0 && (!joined->Join() || !joined->FetchKeyOf(int32_t(sender), TQ3XCommAddress(keyAddress)))) {
      std::fprintf(stderr, "could not join %s\n", address.c_str());
      rc = 1;
    }
    if (rc == 0) {
      TPlayingSite playing{*joined};
      test::TMediaSite& s = *joined;
      playing.Relay = s.Engine->CreateFilter("MfVideoConfRelay", Bag({{"SiteID", int32_t(sender)}}));
      playing.RelayImpl = dynamic_cast<TQ3XVideoConferenceRelayMediaFilter*>(
          As<IQ3XMediaStreamsReceiver>(playing.Relay).get());
      playing.ReceiverFilter = s.Engine->CreateFilter("MfVideoConfReceiver", Bag());
      playing.Receiver = dynamic_cast<TQ3XVideoConferenceReceiverMediaFilter*>(
          As<IQ3XMediaStreamsReceiver>(playing.ReceiverFilter).get());
      s.Engine->Connect(playing.Relay, 0, playing.ReceiverFilter, 0);
      playing.Receiver->SelectSettings(false, false);
      playing.Receiver->Start();
      s.ConnectByName(published, playing.Relay, 0);
      Say("joined " + std::to_string(site));
      std::vector<std::string> said;
      auto lastSaid = TClock::now();
      while (!Ended()) {
        test::TMediaSites::PumpUntil([] { return false; }, 100);
        playing.Follow();
        const std::vector<std::string> now = playing.Report();
        if (now != said || TClock::now() - lastSaid > std::chrono::seconds(1)) {
          for (const std::string& l : now) Say(l);
          said = now;
          lastSaid = TClock::now();
        }
      }
      playing.Receiver->Stop();
      playing.Sync = nullptr;
      playing.Pictures = nullptr;
    }
    joined.reset();
    ReleaseVoiceEngine();
  }
  UIFrameworkShutdown();
  FoundationFinalize();
  return rc;
}
