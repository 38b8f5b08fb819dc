/*
 * Plays one site's voice through a channel of the shared engine. ChangeMedia only queues the
 * opening of a channel to the main thread, and Receive feeds whichever channel is current,
 * dropping samples while there is none. After an RTP packet is delivered, Receive also sends a
 * notice on the bus if voice or level changed and reports the playout time to the synchronizer.
 * The filter's lock guards the current channel and the synchronizer, while the channel has a lock
 * of its own for its id, as removal happens later on the main thread.
 */
#include <algorithm>
#include <cmath>

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XQueueToMainThread.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VoiceEngineReceiver/Q3XVoiceEngineReceiverMediaFilter.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

namespace q3x {

// ---------------------------------------------------------------------------
// Channel
// ---------------------------------------------------------------------------

TQ3XVoiceInputChannel::TQ3XVoiceInputChannel(Ptr<IQztVoiceEngine> AVoiceEngine)
    : FInternalVoiceEngine(std::move(AVoiceEngine)) {
  Q3X_ASSERT(FInternalVoiceEngine != nullptr, "voe");
  FId = FInternalVoiceEngine->AddInputChannel();
  // A failed channel object stays usable: its negative id makes Receive drop samples and Remove do
  // nothing.
  if (FId < 0) LogHook()->LogWarning(this, "%s failed to add input channel %d", {ClassName(), FId});
}

int32_t TQ3XVoiceInputChannel::Id() {
  std::lock_guard g(FIdLock);
  return FId;
}

// The id is taken and replaced by -1 in one locked step, so a second call finds nothing to remove
// and Id() no longer gives out a channel that is going away. The engine is called after the lock
// is released, so Id() does not wait for it.
void TQ3XVoiceInputChannel::Remove() {
  int32_t id;
  {
    std::lock_guard g(FIdLock);
    id = FId;
    FId = -1;
  }
  if (id < 0) return;
  const int32_t r = FInternalVoiceEngine->RemoveInputChannel(id);
  if (r < 0) LogHook()->LogWarning(this, "failed to remove input channel %d r=%d", {id, r});
}

void TQ3XVoiceInputChannel::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  // The captured reference keeps the channel object alive until the queued removal has run, even
  // if its owner has dropped it by then.
  Ptr<TQ3XVoiceInputChannel> self(this);
  QueueToMainThread([self] { self->Remove(); });
}

// ---------------------------------------------------------------------------
// Filter
// ---------------------------------------------------------------------------

TQ3XVoiceEngineReceiverMediaFilter::TQ3XVoiceEngineReceiverMediaFilter(
    const Ptr<IQ3XProperties>& AFilterProperties, Ptr<IQztVoiceEngine> AAudioInstance, Ptr<IQ3XBus> ABus)
    : FInternalVoiceEngine(std::move(AAudioInstance)), FBus(std::move(ABus)) {
  Q3X_ASSERT(AFilterProperties != nullptr, "namd");
  Q3X_ASSERT(FInternalVoiceEngine != nullptr, "aei");
  Q3X_ASSERT(FBus != nullptr, "bus");
  FBusChannelId = std::string(cBusChannel_VoiceEngineReceiver_AudioInfoToShow_For_) +
                  std::to_string(AFilterProperties->GetParam(RawByteString("SiteID")).ToInt64());
}

TQ3XVoiceEngineReceiverMediaFilter::~TQ3XVoiceEngineReceiverMediaFilter() {
  FBus = nullptr;
  if (FInput) {
    // The input is cut off before the channel is finalized, so the stream is disconnected by the
    // time its channel goes.
    FInput->Disconnect();
    FInput = nullptr;
  }
  if (FInputChannel) FinalizeAndNil(FInputChannel);
  FAudioVideoSync = nullptr;
}

void TQ3XVoiceEngineReceiverMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  Ptr<IQ3XConnectableStreamClient> input = Query<IQ3XConnectableStreamClient>(AInput);
  Q3X_ASSERT(input != nullptr, "s");
  std::lock_guard g(FLock);
  FInput = input;
}

void TQ3XVoiceEngineReceiverMediaFilter::SetVideoAudioSync(
    const Ptr<IQ3XAudioVideoSynchronizer>& AAudioVideoSynchronizer) {
  std::lock_guard g(FLock);
  FAudioVideoSync = AAudioVideoSynchronizer;
}

bool TQ3XVoiceEngineReceiverMediaFilter::ChangeMedia(int32_t AInputID,
                                                     const Ptr<IQ3XProperties>& AMediaDescription,
                                                     const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "ngi");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  int64_t format = 0;
  try {
    // A missing "Format" reads as 0 and is refused below like any other foreign format; one that
    // cannot be read as a number is refused by the catch.
    format = AMediaDescription->GetOptionalParam(RawByteString("Format"), int32_t(0)).ToInt64();
  } catch (const std::exception&) {
    return false;
  }
  if (format != cVoiceEngineAudioFormat) return false;
  Ptr<TQ3XVoiceEngineReceiverMediaFilter> self(this);
  // True is returned before the channel exists. Samples that arrive before the queued call runs
  // are dropped by Receive, or go to the previous channel if there is one. The captured reference
  // keeps the filter alive until then.
  ForceQueue([self] { self->Execute_AsyncAddInputChannel(); });
  return true;
}

void TQ3XVoiceEngineReceiverMediaFilter::Execute_AsyncAddInputChannel() {
  // Opened before the lock is taken, so Receive can go on with the old channel meanwhile. A
  // channel the engine refused still replaces the old one, and samples are then dropped until
  // another description is accepted.
  Ptr<IQ3XVoiceInputChannel> channel =
      MakeAs<IQ3XVoiceInputChannel, TQ3XVoiceInputChannel>(FInternalVoiceEngine);
  Ptr<IQ3XVoiceInputChannel> old;
  {
    std::lock_guard g(FLock);
    old = std::move(FInputChannel);
    FInputChannel = std::move(channel);
  }
  // Finalized outside the lock, once Receive can no longer pick it up as the current channel.
  if (old) FinalizeIntf(old);
}

void TQ3XVoiceEngineReceiverMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "ngi");
  Q3X_ASSERT(AMediaSample != nullptr, "namd");
  // The level byte and at least one byte of packet, or nothing is read.
  const int32_t length = AMediaSample->Length();
  if (length < 2 || !AMediaSample->Buffer()) return;
  const uint8_t* data = AMediaSample->Buffer();
  const bool rtp = (AMediaSample->Flags() & msfRtpPacket) != 0;
  const bool voice = (AMediaSample->Flags() & msfVoiceActivity) != 0;
  // The level scale ends at 127 (silence); a larger byte from the other
  // side counts as silence, so the notice stays within 0 to 100.
  const int32_t level = int32_t(std::nearbyint((127.0 - std::min<int32_t>(data[0], 127)) / 127.0 * 100.0));
  std::lock_guard g(FLock);
  // Asked anew for each sample, because the main thread may have replaced the channel or taken its
  // id since the last one.
  const int32_t channel = FInputChannel ? FInputChannel->Id() : -1;
  if (channel < 0) return;
  // The level byte is not part of the packet: a sample of 21 bytes hands 20 to the engine.
  const int32_t r = FInternalVoiceEngine->ReceiveAudio(channel, rtp ? 1 : 0, data + 1, length - 1);
  Q3X_ASSERT(r != -1, "error receive");
  // Packets without the RTP flag are delivered, but their voice flag and level count neither for
  // the notice nor for the synchronizer.
  if (!rtp) return;
  // A level change counts only during voice, so silence with a wandering level sends nothing,
  // while the end of speech sends one notice. For example, a level byte of 30 gives (127 - 30) /
  // 127 x 100, rounded to 76; if the next voiced packet has 30 again, no notice follows.
  if (voice != FLastVoiceActivity || (level != FLastAudioLevel && voice)) {
    auto notice = Make<TQ3XSceneModelList>();
    notice->AddSceneModel("VoiceActivity", IInterfacePtr(Ptr<IQ3XBoolean>(Make<TQ3XBoolean>(voice))));
    notice->AddSceneModel("AudioLevel", IInterfacePtr(Ptr<IQ3XInteger>(Make<TQ3XInteger>(level))));
    FBus->Send(FBusChannelId, IInterfacePtr(Ptr<IQ3XSceneModelList>(notice)));
    FLastVoiceActivity = voice;
    FLastAudioLevel = level;
  }
  if (FAudioVideoSync) {
    int64_t playout = 0;
    // Sample times are in units of 100 ns and the engine takes milliseconds: 12340000 becomes
    // 1234. The synchronizer is told only when the engine returns 0, so the starting value of
    // playout is not passed on after a failure.
    if (FInternalVoiceEngine->GetPlayoutTimestampMs(channel, AMediaSample->SampleTime() / 10000, playout) ==
        0)
      FAudioVideoSync->HasSentAudio(playout);
  }
}

Ptr<IQ3XStreamClient> TQ3XVoiceEngineReceiverMediaFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0, "ngi");
  std::lock_guard g(FLock);
  return Ptr<IQ3XStreamClient>(FInput);
}

// ---------------------------------------------------------------------------
// Factory
// ---------------------------------------------------------------------------

TQ3XVoiceEngineReceiverMediaFilterFactory::TQ3XVoiceEngineReceiverMediaFilterFactory(
    Ptr<IQ3XApplicationContext> AAppCtx)
    : FAppCtx(std::move(AAppCtx)) {
  Q3X_ASSERT(FAppCtx != nullptr, "FAppCtx");
}

IQ3XMediaFilterPtr TQ3XVoiceEngineReceiverMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  Ptr<IQ3XBus> bus = Query<IQ3XBus>(FAppCtx->GetContextObjectIntf(cCtxInternalAppBus));
  Ptr<IQztVoiceEngine> engine = GetVoiceEngine(FAppCtx);
  // The filter comes first because its stream client needs a pointer to it. Filters of different
  // sites share the engine and are told apart there only by their channel ids.
  auto filter = Make<TQ3XVoiceEngineReceiverMediaFilter>(AFilterProperties, engine, bus);
  filter->InitInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(filter))));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(filter));
}

}  // namespace q3x
