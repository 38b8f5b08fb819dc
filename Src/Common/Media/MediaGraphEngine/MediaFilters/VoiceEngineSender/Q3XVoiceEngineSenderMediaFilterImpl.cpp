/*
 * Turns the packets a voice engine hands to a callback into media samples for one output. The
 * factory picks the engine, builds the filter and connects a stream server as its output.
 * AskSyncPoint queues the call that gives the engine the callback and the filter's address; from
 * then on packets reach SendData, which drops them until Start has run. SendData posts level
 * changes on the bus, moves the audio clock and passes a sample to FOutput. FLock guards the
 * filter's state between the engine's thread and the other callers.
 */
#include <cmath>
#include <cstring>

#include "Common/Media/MediaGraphEngine/MediaFilters/VoiceEngineSender/Q3XVoiceEngineSenderMediaFilter.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

namespace q3x {

namespace {

const RawByteString cFormat("Format");
const RawByteString cAudioNewInstance("SharingDoc_AudioNewInstance");
// A sample lasts 40 ms, in 100 ns units.
constexpr int64_t cAudioSampleDuration = 400000;

// The engine's packets, on its thread.
void VoiceEngineSendCallback(uint8_t rtpPacket, const void* data, int32_t len, int64_t timestampMs,
                             uint8_t voiceActivity, uint8_t audioLevel, void* sender) {
  // The engine holds the filter as a plain pointer that keeps no reference, so the filter has to
  // stop the engine's sending before it goes away, as its destructor does.
  if (!sender) return;
  try {
    static_cast<TQ3XVoiceEngineSenderMediaFilter*>(sender)->SendData(rtpPacket != 0, data, len, timestampMs,
                                                                     voiceActivity != 0, audioLevel);
  } catch (const EAbort&) {
    // Logged where the check failed; nothing may cross into the engine.
  } catch (const std::exception& e) {
    LogHook()->LogError(nullptr, &e, "VoiceEngineSendCallback");
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Audio clock
// ---------------------------------------------------------------------------

TQ3XVoiceEngineAudioClock::TQ3XVoiceEngineAudioClock(Ptr<IQ3XChronometer> AClock)
    : FClock(std::move(AClock)) {
  Q3X_ASSERT(FClock != nullptr, "c");
}

void TQ3XVoiceEngineAudioClock::Start() {
  std::lock_guard g(FLock);
  FClock->Start();
}

// Moves the chronometer's result onto the audio scale: 500 from Stop with an offset of 1000 gives
// 1500. The sum is made in 64 bits because the offset can be negative, then cut to 32.
uint32_t TQ3XVoiceEngineAudioClock::Stop() {
  std::lock_guard g(FLock);
  return uint32_t(int64_t(FClock->Stop()) + FClockToAudioDiff);
}

bool TQ3XVoiceEngineAudioClock::IsStopped() {
  std::lock_guard g(FLock);
  return FClock->IsStopped();
}

// Stores the distance between the two scales instead of the time itself. Audio time 5000 at an
// elapsed time of 1200 gives an offset of 3800; when the clock reads 1240, GetAudioTime returns
// 5040.
void TQ3XVoiceEngineAudioClock::SetAudioTime(int64_t AAudioTime) {
  std::lock_guard g(FLock);
  FClockToAudioDiff = AAudioTime - int64_t(FClock->GetElapsedTime());
}

int64_t TQ3XVoiceEngineAudioClock::GetAudioTime() {
  std::lock_guard g(FLock);
  int64_t v = int64_t(FClock->GetElapsedTime()) + FClockToAudioDiff;
  // Audio time never runs backwards for readers. If 5040 was returned and a packet then sets the
  // time back to 5000, readers get 5040 until the clock has passed it.
  if (v < FLastReturnedTime) v = FLastReturnedTime;
  FLastReturnedTime = v;
  return v;
}

// ---------------------------------------------------------------------------
// Filter
// ---------------------------------------------------------------------------

TQ3XVoiceEngineSenderMediaFilter::TQ3XVoiceEngineSenderMediaFilter(
    const Ptr<IQ3XProperties>& AFilterProperties, Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
    Ptr<IQztVoiceEngine> AAudioInstance, Ptr<IQ3XBus> ABus) {
  Q3X_ASSERT(AFilterProperties != nullptr, "md");
  Q3X_ASSERT(AAudioInstance != nullptr, "aei");
  Q3X_ASSERT(AMediaSampleQueueFactory != nullptr, "namsqf");
  FAudioClock = MakeAs<IQ3XVoiceEngineAudioClock, TQ3XVoiceEngineAudioClock>(
      Ptr<IQ3XChronometer>(Make<TQ3XChronometer>()));
  FMediaSampleQueueFactory = std::move(AMediaSampleQueueFactory);
  // A missing Format is read as 0 and compared like a given one.
  Q3X_ASSERT(AFilterProperties->GetOptionalParam(cFormat, int32_t(0)).ToInteger() == cVoiceEngineAudioFormat,
             "f");
  FinternalVoiceEngine = std::move(AAudioInstance);
  FBus = std::move(ABus);
}

TQ3XVoiceEngineSenderMediaFilter::~TQ3XVoiceEngineSenderMediaFilter() {
  // The engine first: a packet in flight still finds everything it uses.
  if (FinternalVoiceEngine) FinternalVoiceEngine->StopSending();
  FBus = nullptr;
  FMediaSampleQueueFactory = nullptr;
  FAudioClock = nullptr;
  FOutput = nullptr;
}

void TQ3XVoiceEngineSenderMediaFilter::Configure(const std::string& AAudioCaptureDeviceId) {
  const int32_t r = FinternalVoiceEngine->SetRecordDevice(AAudioCaptureDeviceId.c_str());
  // A refused device is logged and nothing is thrown, so the filter goes on with whatever device
  // the engine has. Only negative results count as failure.
  if (r < 0)
    LogHook()->LogWarning(this, "%s failed to set record device r=%d id=%s",
                          {ClassName(), r, AAudioCaptureDeviceId});
}

void TQ3XVoiceEngineSenderMediaFilter::Start() {
  std::lock_guard g(FLock);
  FStarted = true;
  // Packets that are not RTP reuse the last RTP time, so those that come before the first RTP
  // packet after a start are stamped 0.
  FLastRtpTimestamp = 0;
}

Ptr<IQ3XChronometer> TQ3XVoiceEngineSenderMediaFilter::GetAudioClock() {
  std::lock_guard g(FLock);
  // This is the clock that SendData sets, so the caller sees it follow the packets. It has its own
  // lock and can be read without FLock.
  return Ptr<IQ3XChronometer>(FAudioClock);
}

Ptr<IQ3XStreamClient> TQ3XVoiceEngineSenderMediaFilter::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "0");
  std::lock_guard g(FLock);
  return FOutput;
}

void TQ3XVoiceEngineSenderMediaFilter::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  Q3X_ASSERT(AOutputId == 0, "id");
  std::lock_guard g(FLock);
  FOutput = AOutput;
  // A null output is allowed and detaches the filter: SendData then drops its packets.
  if (!FOutput) return;
  Ptr<IQ3XProperties> description(Make<TQ3XProperties>());
  description->SetParam(cFormat, cVoiceEngineAudioFormat);
  // Called with FLock still held, so SendData cannot deliver a sample before the output has been
  // told the format.
  FOutput->ChangeMedia(description, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

void TQ3XVoiceEngineSenderMediaFilter::AskSyncPoint(int32_t) {
  {
    std::lock_guard g(FLock);
    if (FSyncPointAsked) {
      LogHook()->LogDebug(this, "SyncPoint already asked");
      return;
    }
    // Set before the call is queued, so requests that come in meanwhile are not queued again. It
    // is cleared when SendAudio fails, which allows a new attempt.
    FSyncPointAsked = true;
  }
  // The captured reference keeps the filter alive until the queued call has run.
  Ptr<TQ3XVoiceEngineSenderMediaFilter> self(this);
  ForceQueue([self] { self->Execute_AsyncAskSyncPoint(); });
}

void TQ3XVoiceEngineSenderMediaFilter::Execute_AsyncAskSyncPoint() {
  // Called without FLock, so a packet that arrives while SendAudio is still running can enter
  // SendData.
  const int32_t r = FinternalVoiceEngine->SendAudio(&VoiceEngineSendCallback, this);
  if (r == 0) return;
  LogHook()->LogWarning(this, "VoiceEngine SendAudio failed with code: %d", {r});
  std::lock_guard g(FLock);
  FSyncPointAsked = false;
}

void TQ3XVoiceEngineSenderMediaFilter::SendData(bool ARtpPacket, const void* ABuffer, int32_t ALength,
                                                int64_t ATimestampMs, bool AVoiceActivity,
                                                uint8_t AAudioLevel) {
  // Half to even, as the level is shown everywhere.
  const int32_t level = int32_t(std::nearbyint((127.0 - AAudioLevel) / 127.0 * 100.0));
  std::lock_guard g(FLock);
  // An empty packet is let through and becomes a sample that holds just the level byte.
  if (!FStarted || !FOutput || ALength < 0 || (ALength > 0 && !ABuffer)) return;
  // A change of level alone is posted only during voice activity. If the level goes from 50 to 60
  // in silence, nothing is sent and 50 stays remembered; the 60 goes out with the notice that
  // voice has begun.
  if (ARtpPacket && FBus &&
      (AVoiceActivity != FLastVoiceActivity || (level != FLastAudioLevel && AVoiceActivity))) {
    auto notice = Make<TQ3XSceneModelList>();
    notice->AddSceneModel("VoiceActivity",
                          IInterfacePtr(Ptr<IQ3XBoolean>(Make<TQ3XBoolean>(AVoiceActivity))));
    notice->AddSceneModel("AudioLevel", IInterfacePtr(Ptr<IQ3XInteger>(Make<TQ3XInteger>(level))));
    FBus->Send(cBusChannel_VoiceEngineSender_AudioInfoToShow, IInterfacePtr(Ptr<IQ3XSceneModelList>(notice)));
    FLastVoiceActivity = AVoiceActivity;
    FLastAudioLevel = level;
  }
  if (ARtpPacket) {
    // Started first, so that SetAudioTime takes its offset from the running clock.
    if (FAudioClock->IsStopped()) FAudioClock->Start();
    FAudioClock->SetAudioTime(ATimestampMs);
    // Milliseconds to 100 ns units: 20 ms becomes 200000, and the sample then ends at 600000.
    FLastRtpTimestamp = ATimestampMs * 10000;
  }
  auto sample =
      Make<TQ3XMediaSampleObj>(ALength + 1, FLastRtpTimestamp, FLastRtpTimestamp + cAudioSampleDuration,
                               MediaSampleFlags(true, ARtpPacket, AVoiceActivity));
  // The first byte carries the engine's raw level, not the percentage, and the payload follows
  // from index 1: 160 bytes of data make a sample of 161.
  sample->Buffer()[0] = AAudioLevel;
  if (ALength > 0) std::memcpy(sample->Buffer() + 1, ABuffer, size_t(ALength));
  // Delivered under FLock, so SetOutput cannot swap the output in the middle and samples keep
  // their order. The receiver must not wait for a thread that needs this lock.
  FOutput->Receive(Ptr<IQ3XMediaSample>(sample));
}

// ---------------------------------------------------------------------------
// Factory
// ---------------------------------------------------------------------------

TQ3XVoiceEngineSenderMediaFilterFactory::TQ3XVoiceEngineSenderMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory, Ptr<IQ3XApplicationContext> AAppCtx)
    : FStreamServerFactory(std::move(AStreamServerFactory)), FAppCtx(std::move(AAppCtx)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "nassf");
  Q3X_ASSERT(FAppCtx != nullptr, "FAppCtx");
}

IQ3XMediaFilterPtr TQ3XVoiceEngineSenderMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  Ptr<IQztVoiceEngine> engine;
  Ptr<IQ3XBus> bus;
  // A filter with an engine of its own gets no bus, so SendData posts no level notices for it.
  // Null properties take the other branch and then fail the constructor's assertion.
  if (AFilterProperties && AFilterProperties->ContainsParam(cAudioNewInstance) &&
      AFilterProperties->GetParam(cAudioNewInstance).ToInteger() != 0) {
    // The lambda writes a local variable by reference, so this relies on RunOffMainThread
    // returning after the lambda has finished.
    RunOffMainThread([&engine] { engine = CreateVoiceEngine(false, false, false); });
  } else {
    engine = GetVoiceEngine(FAppCtx);
    bus = Query<IQ3XBus>(FAppCtx->GetContextObjectIntf(cCtxInternalAppBus));
  }
  auto filter = Make<TQ3XVoiceEngineSenderMediaFilter>(
      AFilterProperties, Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), engine, bus);
  const Ptr<IQ3XStreamServer> server =
      FStreamServerFactory->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(filter));
  // The server needs the filter as its source and the filter needs the server as its output, so
  // this link is made once both exist. It also announces the format to the server.
  filter->SetOutput(0, As<IQ3XStreamClient>(server));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

void RegisterVoiceEngineSenderInterfaces() {
  InvokeRegistry().RegisterInterface(
      InterfaceTypeInfo<IQ3XVoiceEngineAudioClock>("Q3XVoiceEngineAudioClock"));
}

}  // namespace q3x
