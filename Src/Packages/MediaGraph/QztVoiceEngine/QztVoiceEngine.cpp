// The voice engine library: capture from the sound server (PulseAudio
// through its threaded main loop, 48 kHz mono in 10 ms fragments), echo
// cancellation, gain control, noise suppression and voice detection
// (webrtc-audio-processing), Opus (voice, 20 ms, in-band FEC) in RTP
// packets handed to the sender's callback, the receive channels mixed into
// one playback stream on the play device (the mix is the echo canceller's
// far end), and the device lists. Each engine owns its main-loop thread,
// which ends with the engine. When the sound server goes away (a restart),
// the engine connects to it again, waiting longer after each failed try up
// to a bound, and opens capture and playback again on the chosen devices
// for the sending and the channels that were running.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "Packages/MediaGraph/QztVoiceEngine.h"
#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceReceivePath.h"
#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceSendPath.h"

namespace {

using qzt_voice::cFrame10ms;
using qzt_voice::cRate;
// How long a call waits for the sound server before it gives up.
constexpr int cServerTimeoutMs = 5000;
constexpr const char* cDefaultPrefix = "default_";
// The playback stream's target buffer.
constexpr int cPlayBufferMs = 40;
// The wait before connecting again to a server that went away, doubled
// after each failed try up to the bound.
constexpr int cReconnectFirstMs = 100;
constexpr int cReconnectMaxMs = 2000;

bool SameGuid(const QztVoiceEngineGuid& a, const QztVoiceEngineGuid& b) {
  return a.D1 == b.D1 && a.D2 == b.D2 && a.D3 == b.D3 && std::memcmp(a.D4, b.D4, 8) == 0;
}

// Copies AText into a buffer of QZT_VOICE_ENGINE_NAME_SIZE bytes, cut on a
// UTF-8 character boundary so that the text stays valid.
void CopyName(const std::string& AText, char* ABuffer) {
  if (!ABuffer) return;
  size_t n = std::min(AText.size(), size_t(QZT_VOICE_ENGINE_NAME_SIZE - 1));
  if (n < AText.size())
    while (n > 0 && (uint8_t(AText[n]) & 0xC0) == 0x80) --n;
  std::memcpy(ABuffer, AText.data(), n);
  ABuffer[n] = 0;
}

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct TDevice {
  std::string Id;
  std::string Name;
};

class TEngine;

// The engine object: its table pointer first.
struct TEngineObject {
  QztVoiceEngine Base;
  TEngine* Engine;
};

class TEngine {
 public:
  TEngine(bool AAec, bool AGain, bool ADenoise);
  ~TEngine();
  bool Connected() const { return FReady; }

  TEngineObject Object;
  std::atomic<int32_t> RefCount{1};

  int32_t DevicesCount(bool ARecord, int32_t* ACount);
  int32_t DeviceName(bool ARecord, int32_t AIndex, char* AName, char* AGuid);
  int32_t SetDevice(bool ARecord, const char* AId);
  int32_t SendAudio(QztVoiceEngineSendCallback ACallback, void* ASender);
  int32_t StopSending();
  int32_t StopAudio();
  int32_t AddInputChannel();
  int32_t RemoveInputChannel(int32_t AChannel);
  int32_t ReceiveAudio(int32_t AChannel, uint8_t ARtp, const void* AData, int32_t ALength);
  int32_t GetPlayoutTimestampMs(int32_t AChannel, int64_t ALastReceivedTsMs, int64_t* ATimestampMs);

 private:
  // With the main loop locked: waits until ADone holds, the context fails or
  // the time runs out; false unless ADone holds.
  bool WaitLocked(const std::function<bool()>& ADone);
  std::vector<TDevice> ListLocked(bool ARecord);
  bool ContextGood() const {
    return FContext && PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext)) && !FTimedOut;
  }
  // AWait false: the stream is asked for and opens later (on the loop's
  // thread, which cannot wait for the server).
  int32_t StartStreamLocked(bool AWait = true);
  void StopStreamLocked();
  int32_t StartPlayLocked(bool AWait = true);
  void StopPlayLocked();
  pa_context* NewContextLocked();
  void ContextChangedLocked();
  void ScheduleReconnectLocked();
  void ReconnectLocked();
  void OnRead();
  void OnWrite(size_t ABytes);
  void ProcessFrame(const int16_t* AFrame);

  static void OnContextState(pa_context* AContext, void* AUser) {
    auto* e = static_cast<TEngine*>(AUser);
    if (AContext == e->FContext) e->ContextChangedLocked();
    pa_threaded_mainloop_signal(e->FLoop, 0);
  }
  static void OnReconnectTimer(pa_mainloop_api* AApi, pa_time_event* AEvent, const timeval*, void* AUser) {
    auto* e = static_cast<TEngine*>(AUser);
    AApi->time_free(AEvent);
    e->FReconnectEvent = nullptr;
    e->ReconnectLocked();
  }
  static void OnStreamState(pa_stream*, void* AUser) {
    pa_threaded_mainloop_signal(static_cast<TEngine*>(AUser)->FLoop, 0);
  }
  static void OnStreamRead(pa_stream*, size_t, void* AUser) { static_cast<TEngine*>(AUser)->OnRead(); }
  static void OnStreamWrite(pa_stream*, size_t ABytes, void* AUser) {
    static_cast<TEngine*>(AUser)->OnWrite(ABytes);
  }
  static void OnTimeout(pa_mainloop_api*, pa_time_event*, const timeval*, void* AUser) {
    auto* e = static_cast<TEngine*>(AUser);
    e->FTimedOut = true;
    pa_threaded_mainloop_signal(e->FLoop, 0);
  }

  pa_threaded_mainloop* FLoop = nullptr;
  pa_context* FContext = nullptr;
  bool FReady = false;
  bool FTimedOut = false;
  // The server the engine first connected to, connected to again when it
  // went away; the pending try and the wait before the next one.
  std::string FServer;
  bool FClosing = false;
  bool FReconnecting = false;
  pa_time_event* FReconnectEvent = nullptr;
  int FReconnectWaitMs = cReconnectFirstMs;
  // The chosen devices' server names; empty: the server's default.
  std::string FRecordDevice;
  std::string FPlayDevice;
  // The list of each kind as the last count found it (playback 0, capture
  // 1), under the main loop's lock: the names asked for by index after a
  // count come from the list that was counted, without a round trip each.
  std::vector<TDevice> FCounted[2];
  bool FHasCounted[2] = {false, false};
  pa_stream* FRecord = nullptr;
  QztVoiceEngineSendCallback FCallback = nullptr;
  void* FSender = nullptr;
  qzt_voice::TVoiceSendPath FPath;
  std::vector<int16_t> FPending;
  int64_t FStartMs = -1;
  qzt_voice::TVoiceReceivePath FReceive;
  pa_stream* FPlay = nullptr;
  // Samples written to the playback stream since it opened.
  int64_t FWritten = 0;
  // The playback position at the speaker (-1: unknown) and when it was
  // measured: read without the loop's lock, since the sender's callbacks,
  // which may reach a receiver of the same engine, run inside the loop.
  std::atomic<int64_t> FSpeakerPosition{-1};
  std::atomic<int64_t> FSpeakerMeasuredMs{0};
  std::vector<int16_t> FMixFrame = std::vector<int16_t>(cFrame10ms);
};

TEngine* Of(QztVoiceEngine* ASelf) { return reinterpret_cast<TEngineObject*>(ASelf)->Engine; }

TEngine::TEngine(bool AAec, bool AGain, bool ADenoise) : FPath(AAec, AGain, ADenoise) {
  Object.Engine = this;
  FLoop = pa_threaded_mainloop_new();
  if (!FLoop) return;
  FContext = NewContextLocked();
  if (!FContext) return;
  pa_threaded_mainloop_lock(FLoop);
  if (pa_threaded_mainloop_start(FLoop) == 0 &&
      pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0)
    FReady = WaitLocked([this] { return pa_context_get_state(FContext) == PA_CONTEXT_READY; });
  if (FReady) {
    const char* server = pa_context_get_server(FContext);
    FServer = server ? server : "";
  }
  pa_threaded_mainloop_unlock(FLoop);
}

pa_context* TEngine::NewContextLocked() {
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "vexloclient");
  pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "phone");
  pa_context* context =
      pa_context_new_with_proplist(pa_threaded_mainloop_get_api(FLoop), "vexloclient", props);
  pa_proplist_free(props);
  if (context) pa_context_set_state_callback(context, &OnContextState, this);
  return context;
}

void TEngine::ContextChangedLocked() {
  // Before the first connection the creation waits for it itself.
  if (!FReady || FClosing) return;
  const pa_context_state_t state = pa_context_get_state(FContext);
  if (state == PA_CONTEXT_READY && FReconnecting) {
    FReconnecting = false;
    FReconnectWaitMs = cReconnectFirstMs;
    // What ran before runs again, on the devices chosen (the lists are
    // counted anew).
    FHasCounted[0] = FHasCounted[1] = false;
    if (FCallback && !FRecord) StartStreamLocked(false);
    if (FReceive.HasChannels() && !FPlay) StartPlayLocked(false);
  } else if (!PA_CONTEXT_IS_GOOD(state)) {
    // The streams went with the connection: calls meanwhile fail at once.
    StopStreamLocked();
    StopPlayLocked();
    FHasCounted[0] = FHasCounted[1] = false;
    ScheduleReconnectLocked();
  }
}

void TEngine::ScheduleReconnectLocked() {
  if (FReconnectEvent || FClosing) return;
  FReconnecting = true;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(FLoop);
  timeval tv{};
  pa_timeval_add(pa_gettimeofday(&tv), pa_usec_t(FReconnectWaitMs) * 1000);
  FReconnectEvent = api->time_new(api, &tv, &OnReconnectTimer, this);
  FReconnectWaitMs = std::min(FReconnectWaitMs * 2, cReconnectMaxMs);
}

void TEngine::ReconnectLocked() {
  if (FClosing) return;
  if (FContext) {
    pa_context_set_state_callback(FContext, nullptr, nullptr);
    pa_context_disconnect(FContext);
    pa_context_unref(FContext);
  }
  FContext = NewContextLocked();
  // A try that fails at once, or later through the state callback, asks
  // for the next one.
  if (!FContext || pa_context_connect(FContext, FServer.empty() ? nullptr : FServer.c_str(),
                                      PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    ScheduleReconnectLocked();
}

TEngine::~TEngine() {
  if (FLoop) {
    pa_threaded_mainloop_lock(FLoop);
    FClosing = true;
    if (FReconnectEvent) {
      pa_mainloop_api* api = pa_threaded_mainloop_get_api(FLoop);
      api->time_free(FReconnectEvent);
      FReconnectEvent = nullptr;
    }
    StopStreamLocked();
    StopPlayLocked();
    if (FContext) {
      pa_context_set_state_callback(FContext, nullptr, nullptr);
      pa_context_disconnect(FContext);
      pa_context_unref(FContext);
      FContext = nullptr;
    }
    pa_threaded_mainloop_unlock(FLoop);
    // Joins the loop's thread.
    pa_threaded_mainloop_stop(FLoop);
    pa_threaded_mainloop_free(FLoop);
  }
}

bool TEngine::WaitLocked(const std::function<bool()>& ADone) {
  FTimedOut = false;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(FLoop);
  timeval tv{};
  pa_timeval_add(pa_gettimeofday(&tv), pa_usec_t(cServerTimeoutMs) * 1000);
  pa_time_event* timer = api->time_new(api, &tv, &OnTimeout, this);
  bool done;
  while (!(done = ADone()) && !FTimedOut && FContext && PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext)))
    pa_threaded_mainloop_wait(FLoop);
  api->time_free(timer);
  const bool timedOut = FTimedOut;
  FTimedOut = false;
  return done && !timedOut;
}

std::vector<TDevice> TEngine::ListLocked(bool ARecord) {
  struct TQuery {
    TEngine* Self;
    std::vector<TDevice> List;
    std::string Default;
    bool ListDone = false;
    bool InfoDone = false;
  } q{this, {}, {}};
  if (!FReady || !ContextGood()) return {};
  pa_operation* info = pa_context_get_server_info(
      FContext,
      ARecord ? +[](pa_context*, const pa_server_info* AInfo, void* AUser) {
        auto* q = static_cast<TQuery*>(AUser);
        if (AInfo && AInfo->default_source_name) q->Default = AInfo->default_source_name;
        q->InfoDone = true;
        pa_threaded_mainloop_signal(q->Self->FLoop, 0);
      }
              : +[](pa_context*, const pa_server_info* AInfo, void* AUser) {
                  auto* q = static_cast<TQuery*>(AUser);
                  if (AInfo && AInfo->default_sink_name) q->Default = AInfo->default_sink_name;
                  q->InfoDone = true;
                  pa_threaded_mainloop_signal(q->Self->FLoop, 0);
                },
      &q);
  pa_operation* list;
  if (ARecord)
    list = pa_context_get_source_info_list(
        FContext,
        [](pa_context*, const pa_source_info* AInfo, int AEol, void* AUser) {
          auto* q = static_cast<TQuery*>(AUser);
          // Monitors of the playback devices are no microphones.
          if (AEol == 0 && AInfo && AInfo->monitor_of_sink == PA_INVALID_INDEX && AInfo->name)
            q->List.push_back({AInfo->name, AInfo->description ? AInfo->description : AInfo->name});
          if (AEol != 0) {
            q->ListDone = true;
            pa_threaded_mainloop_signal(q->Self->FLoop, 0);
          }
        },
        &q);
  else
    list = pa_context_get_sink_info_list(
        FContext,
        [](pa_context*, const pa_sink_info* AInfo, int AEol, void* AUser) {
          auto* q = static_cast<TQuery*>(AUser);
          if (AEol == 0 && AInfo && AInfo->name)
            q->List.push_back({AInfo->name, AInfo->description ? AInfo->description : AInfo->name});
          if (AEol != 0) {
            q->ListDone = true;
            pa_threaded_mainloop_signal(q->Self->FLoop, 0);
          }
        },
        &q);
  const bool ok = info && list && WaitLocked([&q] { return q.ListDone && q.InfoDone; });
  // The callbacks must not run on after the query has left this frame.
  if (info) {
    pa_operation_cancel(info);
    pa_operation_unref(info);
  }
  if (list) {
    pa_operation_cancel(list);
    pa_operation_unref(list);
  }
  if (!ok) return {};
  // The server's default device comes first, as its own entry.
  const auto found =
      std::find_if(q.List.begin(), q.List.end(), [&q](const TDevice& d) { return d.Id == q.Default; });
  if (found != q.List.end())
    q.List.insert(q.List.begin(), {cDefaultPrefix + found->Id, "default " + found->Name});
  return q.List;
}

int32_t TEngine::DevicesCount(bool ARecord, int32_t* ACount) {
  if (!ACount) return -1;
  *ACount = 0;
  if (!FReady) return -1;
  pa_threaded_mainloop_lock(FLoop);
  const bool good = ContextGood();
  const std::vector<TDevice> list = ListLocked(ARecord);
  FCounted[ARecord] = list;
  FHasCounted[ARecord] = good;
  pa_threaded_mainloop_unlock(FLoop);
  if (!good) return -1;
  *ACount = int32_t(list.size());
  return 0;
}

int32_t TEngine::DeviceName(bool ARecord, int32_t AIndex, char* AName, char* AGuid) {
  if (!FReady || !AName || !AGuid) return -1;
  pa_threaded_mainloop_lock(FLoop);
  const std::vector<TDevice> list = FHasCounted[ARecord] ? FCounted[ARecord] : ListLocked(ARecord);
  pa_threaded_mainloop_unlock(FLoop);
  if (AIndex < 0 || size_t(AIndex) >= list.size()) return -1;
  CopyName(list[size_t(AIndex)].Name, AName);
  CopyName(list[size_t(AIndex)].Id, AGuid);
  return 0;
}

int32_t TEngine::SetDevice(bool ARecord, const char* AId) {
  if (!AId || !FReady) return -1;
  std::string id = AId;
  const bool isDefault = id.rfind(cDefaultPrefix, 0) == 0;
  if (isDefault) id = id.substr(std::strlen(cDefaultPrefix));
  pa_threaded_mainloop_lock(FLoop);
  const std::vector<TDevice> list = ListLocked(ARecord);
  const bool known = std::any_of(list.begin(), list.end(), [&id](const TDevice& d) { return d.Id == id; });
  int32_t r = -1;
  if (known) {
    // The default entry follows the server's default.
    (ARecord ? FRecordDevice : FPlayDevice) = isDefault ? std::string() : id;
    r = 0;
    if (ARecord && FRecord) {
      StopStreamLocked();
      r = StartStreamLocked();
    }
    // Playback moves to the new sink, and opens again after StopAudio.
    if (!ARecord && FReceive.HasChannels()) {
      StopPlayLocked();
      r = StartPlayLocked();
    }
  }
  pa_threaded_mainloop_unlock(FLoop);
  return r;
}

int32_t TEngine::StartStreamLocked(bool AWait) {
  if (!ContextGood()) return -1;
  const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, cRate, 1};
  FRecord = pa_stream_new(FContext, "voice", &sampleFormat, nullptr);
  if (!FRecord) return -1;
  pa_stream_set_state_callback(FRecord, &OnStreamState, this);
  pa_stream_set_read_callback(FRecord, &OnStreamRead, this);
  pa_buffer_attr attr{};
  attr.maxlength = uint32_t(-1);
  attr.fragsize = uint32_t(cFrame10ms * sizeof(int16_t));
  // A chosen device stays chosen: when it goes, capture ends.
  const pa_stream_flags_t flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                                    (FRecordDevice.empty() ? 0 : PA_STREAM_DONT_MOVE));
  FPending.clear();
  FPath.Restart();
  FStartMs = -1;
  const bool asked = pa_stream_connect_record(
                         FRecord, FRecordDevice.empty() ? nullptr : FRecordDevice.c_str(), &attr, flags) == 0;
  if (asked && !AWait) return 0;
  // The connection may go while this waits, and the stream with it.
  if (asked && WaitLocked([this] {
        if (!FRecord) return true;
        const pa_stream_state_t s = pa_stream_get_state(FRecord);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
      }) &&
      FRecord && pa_stream_get_state(FRecord) == PA_STREAM_READY)
    return 0;
  StopStreamLocked();
  return -1;
}

void TEngine::StopStreamLocked() {
  if (!FRecord) return;
  pa_stream_set_state_callback(FRecord, nullptr, nullptr);
  pa_stream_set_read_callback(FRecord, nullptr, nullptr);
  if (PA_STREAM_IS_GOOD(pa_stream_get_state(FRecord))) pa_stream_disconnect(FRecord);
  pa_stream_unref(FRecord);
  FRecord = nullptr;
}

int32_t TEngine::SendAudio(QztVoiceEngineSendCallback ACallback, void* ASender) {
  if (!FReady || !ACallback) return -1;
  pa_threaded_mainloop_lock(FLoop);
  FCallback = ACallback;
  FSender = ASender;
  int32_t r = 0;
  if (!FRecord) r = StartStreamLocked();
  if (r != 0) {
    FCallback = nullptr;
    FSender = nullptr;
  }
  pa_threaded_mainloop_unlock(FLoop);
  return r;
}

int32_t TEngine::StopSending() {
  if (!FLoop) return 0;
  // Callbacks run on the loop's thread with the loop locked: once the lock
  // is ours, none runs. From a callback the lock is already held.
  const bool inLoop = pa_threaded_mainloop_in_thread(FLoop) != 0;
  if (!inLoop) pa_threaded_mainloop_lock(FLoop);
  FCallback = nullptr;
  FSender = nullptr;
  StopStreamLocked();
  if (!inLoop) pa_threaded_mainloop_unlock(FLoop);
  return 0;
}

int32_t TEngine::StartPlayLocked(bool AWait) {
  if (!ContextGood()) return -1;
  const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, cRate, 1};
  FPlay = pa_stream_new(FContext, "voice playback", &sampleFormat, nullptr);
  if (!FPlay) return -1;
  pa_stream_set_state_callback(FPlay, &OnStreamState, this);
  pa_stream_set_write_callback(FPlay, &OnStreamWrite, this);
  pa_buffer_attr attr{};
  attr.maxlength = uint32_t(-1);
  attr.tlength = uint32_t(cPlayBufferMs * (cRate / 1000) * sizeof(int16_t));
  attr.prebuf = uint32_t(-1);
  attr.minreq = uint32_t(cFrame10ms * sizeof(int16_t));
  FReceive.ResetPlayback();
  const pa_stream_flags_t flags =
      pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                        PA_STREAM_INTERPOLATE_TIMING | (FPlayDevice.empty() ? 0 : PA_STREAM_DONT_MOVE));
  FWritten = 0;
  const bool asked = pa_stream_connect_playback(FPlay, FPlayDevice.empty() ? nullptr : FPlayDevice.c_str(),
                                                &attr, flags, nullptr, nullptr) == 0;
  if (asked && !AWait) return 0;
  if (asked && WaitLocked([this] {
        if (!FPlay) return true;
        const pa_stream_state_t s = pa_stream_get_state(FPlay);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
      }) &&
      FPlay && pa_stream_get_state(FPlay) == PA_STREAM_READY)
    return 0;
  StopPlayLocked();
  return -1;
}

void TEngine::StopPlayLocked() {
  if (!FPlay) return;
  pa_stream_set_state_callback(FPlay, nullptr, nullptr);
  pa_stream_set_write_callback(FPlay, nullptr, nullptr);
  if (PA_STREAM_IS_GOOD(pa_stream_get_state(FPlay))) pa_stream_disconnect(FPlay);
  pa_stream_unref(FPlay);
  FPlay = nullptr;
  FSpeakerPosition = -1;
  // What was buffered belongs to the old stream's clock.
  FReceive.ResetPlayback();
}

void TEngine::OnWrite(size_t) {
  if (!FPlay) return;
  pa_usec_t latency = 0;
  int negative = 0;
  const int echoDelayMs =
      pa_stream_get_latency(FPlay, &latency, &negative) == 0 && !negative ? int(latency / 1000) + 10 : 10;
  const size_t frameBytes = size_t(cFrame10ms) * sizeof(int16_t);
  // Whole frames, never more than the stream asked for: writing beyond it
  // would grow the buffer, and the delay to the speaker with it.
  while (FPlay && pa_stream_writable_size(FPlay) >= frameBytes) {
    FReceive.Mix(FMixFrame.data(), FWritten);
    if (pa_stream_write(FPlay, FMixFrame.data(), frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
    FWritten += cFrame10ms;
    FPath.PushFarEnd(FMixFrame.data(), echoDelayMs);
  }
  if (FPlay && pa_stream_get_latency(FPlay, &latency, &negative) == 0) {
    FSpeakerMeasuredMs = MonotonicMs();
    FSpeakerPosition = FWritten - (negative ? -1 : 1) * int64_t(latency) * (cRate / 1000) / 1000;
  }
}

int32_t TEngine::StopAudio() {
  if (!FLoop) return 0;
  const bool inLoop = pa_threaded_mainloop_in_thread(FLoop) != 0;
  if (!inLoop) pa_threaded_mainloop_lock(FLoop);
  StopPlayLocked();
  if (!inLoop) pa_threaded_mainloop_unlock(FLoop);
  return 0;
}

int32_t TEngine::AddInputChannel() {
  const int32_t id = FReceive.AddChannel();
  if (id < 0 || !FReady) return id;
  // A channel that cannot play yet still takes its packets: playback opens
  // again with the next play device.
  pa_threaded_mainloop_lock(FLoop);
  if (!FPlay) StartPlayLocked();
  pa_threaded_mainloop_unlock(FLoop);
  return id;
}

int32_t TEngine::RemoveInputChannel(int32_t AChannel) {
  const int32_t r = FReceive.RemoveChannel(AChannel);
  if (r == 0 && FReady && !FReceive.HasChannels()) {
    pa_threaded_mainloop_lock(FLoop);
    StopPlayLocked();
    pa_threaded_mainloop_unlock(FLoop);
  }
  return r;
}

int32_t TEngine::ReceiveAudio(int32_t AChannel, uint8_t ARtp, const void* AData, int32_t ALength) {
  if (ALength < 0 || (ALength > 0 && !AData)) {
    // Nothing to read: the channel decides between unknown and unparsable.
    const int32_t r = FReceive.Receive(AChannel, ARtp != 0, nullptr, 0, MonotonicMs());
    return r == qzt_voice::rrUnknownChannel ? r : int32_t(qzt_voice::rrUnparsable);
  }
  return FReceive.Receive(AChannel, ARtp != 0, static_cast<const uint8_t*>(AData), ALength, MonotonicMs());
}

int32_t TEngine::GetPlayoutTimestampMs(int32_t AChannel, int64_t ALastReceivedTsMs, int64_t* ATimestampMs) {
  if (!ATimestampMs) return -2;
  *ATimestampMs = 0;
  if (!FReady) return -2;
  const int64_t measured = FSpeakerPosition;
  if (measured < 0) return -3;
  // The speaker ran on since the last write, by real time, at most as far
  // as the stream's buffer reaches.
  const int64_t since =
      std::clamp(MonotonicMs() - FSpeakerMeasuredMs.load(), int64_t(0), int64_t(cPlayBufferMs));
  const int64_t speaker = measured + since * (cRate / 1000);
  int64_t ms = 0;
  if (!FReceive.PlayoutTimestampMs(AChannel, ALastReceivedTsMs, speaker, ms)) return -4;
  *ATimestampMs = ms;
  return 0;
}

void TEngine::OnRead() {
  while (FRecord && pa_stream_readable_size(FRecord) > 0) {
    const void* data = nullptr;
    size_t bytes = 0;
    if (pa_stream_peek(FRecord, &data, &bytes) < 0) return;
    if (bytes == 0) return;
    const size_t count = bytes / sizeof(int16_t);
    if (data)
      FPending.insert(FPending.end(), static_cast<const int16_t*>(data),
                      static_cast<const int16_t*>(data) + count);
    else
      FPending.insert(FPending.end(), count, 0);  // a hole in the stream
    pa_stream_drop(FRecord);
    size_t used = 0;
    while (FPending.size() - used >= size_t(cFrame10ms) && FRecord) {
      ProcessFrame(FPending.data() + used);
      used += cFrame10ms;
    }
    FPending.erase(FPending.begin(), FPending.begin() + std::ptrdiff_t(used));
  }
}

void TEngine::ProcessFrame(const int16_t* AFrame) {
  qzt_voice::TRtpPacket packet;
  if (!FPath.PushFrame(AFrame, packet) || !FCallback) return;
  if (FStartMs < 0) FStartMs = MonotonicMs();
  // The capture clock: the first packet's time, then 20 ms a packet.
  const int64_t timestampMs = FStartMs + packet.Index * 20;
  FCallback(1, packet.Data, packet.Length, timestampMs, packet.VoiceActivity ? 1 : 0, packet.Level, FSender);
}

// The object's table.

int32_t QueryInterface(QztVoiceEngine* ASelf, const QztVoiceEngineGuid* AIid, void** AObj) {
  static const QztVoiceEngineGuid iid = QZT_VOICE_ENGINE_IID_INIT;
  static const QztVoiceEngineGuid unknown = QZT_VOICE_ENGINE_IUNKNOWN_INIT;
  if (!AObj) return -1;
  if (AIid && (SameGuid(*AIid, iid) || SameGuid(*AIid, unknown))) {
    Of(ASelf)->RefCount.fetch_add(1);
    *AObj = ASelf;
    return 0;
  }
  *AObj = nullptr;
  return int32_t(0x80004002u);
}

int32_t AddRef(QztVoiceEngine* ASelf) { return Of(ASelf)->RefCount.fetch_add(1) + 1; }

int32_t Release(QztVoiceEngine* ASelf) {
  TEngine* e = Of(ASelf);
  const int32_t count = e->RefCount.fetch_sub(1) - 1;
  if (count == 0) delete e;
  return count;
}

const QztVoiceEngineVtbl cTable = {
    &QueryInterface,
    &AddRef,
    &Release,
    [](QztVoiceEngine* s, int32_t* n) { return Of(s)->DevicesCount(false, n); },
    [](QztVoiceEngine* s, int32_t* n) { return Of(s)->DevicesCount(true, n); },
    [](QztVoiceEngine* s, int32_t i, char* name, char* guid) {
      return Of(s)->DeviceName(false, i, name, guid);
    },
    [](QztVoiceEngine* s, int32_t i, char* name, char* guid) {
      return Of(s)->DeviceName(true, i, name, guid);
    },
    [](QztVoiceEngine* s, const char* id) { return Of(s)->SetDevice(true, id); },
    [](QztVoiceEngine* s, const char* id) { return Of(s)->SetDevice(false, id); },
    [](QztVoiceEngine* s, QztVoiceEngineSendCallback cb, void* sender) {
      return Of(s)->SendAudio(cb, sender);
    },
    [](QztVoiceEngine* s) { return Of(s)->StopAudio(); },
    [](QztVoiceEngine* s) { return Of(s)->AddInputChannel(); },
    [](QztVoiceEngine* s, int32_t ch) { return Of(s)->RemoveInputChannel(ch); },
    [](QztVoiceEngine* s, int32_t ch, uint8_t rtp, const void* data, int32_t len) {
      return Of(s)->ReceiveAudio(ch, rtp, data, len);
    },
    [](QztVoiceEngine* s) { return Of(s)->StopSending(); },
    [](QztVoiceEngine* s, int32_t ch, int64_t last, int64_t* ts) {
      return Of(s)->GetPlayoutTimestampMs(ch, last, ts);
    },
    [](QztVoiceEngine*, uint8_t) {},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void QztVoiceEngine_create(QztVoiceEngine** out,
                                                                             uint8_t AEC, uint8_t GainControl,
                                                                             uint8_t Denoise) {
  if (!out) return;
  *out = nullptr;
  try {
    auto* engine = new TEngine(AEC != 0, GainControl != 0, Denoise != 0);
    engine->Object.Base.Vtbl = &cTable;
    *out = &engine->Object.Base;
  } catch (...) {
    *out = nullptr;
  }
}
