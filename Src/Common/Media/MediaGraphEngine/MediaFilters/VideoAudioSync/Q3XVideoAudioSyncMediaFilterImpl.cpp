#include "Common/Media/MediaGraphEngine/MediaFilters/VideoAudioSync/Q3XVideoAudioSyncMediaFilter.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

const RawByteString cSyncFormat("Format");

// The format of a description as text; a value that is no text is no VP8.
bool IsVP8Description(const Ptr<IQ3XProperties>& ADescription) {
  try {
    return ADescription->GetOptionalParam(cSyncFormat, "").ToString() == "VP8";
  } catch (const std::exception&) {
    return false;
  }
}

int64_t SampleTimeMs(const Ptr<IQ3XMediaSample>& ASample) { return ASample->SampleTime() / 10000; }

}  // namespace

// ---------------------------------------------------------------------------
// Synchronizer
// ---------------------------------------------------------------------------

TQ3XAudioVideoSynchronizer::TQ3XAudioVideoSynchronizer()
    : FClock(MakeAs<IQ3XVoiceEngineAudioClock, TQ3XVoiceEngineAudioClock>(
          Ptr<IQ3XChronometer>(Make<TQ3XChronometer>()))) {}

void TQ3XAudioVideoSynchronizer::HasSentAudio(int64_t AAudioTimeMs) {
  std::lock_guard g(FLock);
  if (FClock->IsStopped()) FClock->Start();
  FClock->SetAudioTime(AAudioTimeMs);
  FLastAudioEndTime = AAudioTimeMs;
}

bool TQ3XAudioVideoSynchronizer::CanPlayVideo(int64_t AVideoTimeMs) {
  std::lock_guard g(FLock);
  if (FLastAudioEndTime == -1) return true;
  int64_t a = FLastAudioEndTime;
  if (!FClock->IsStopped()) {
    a = FClock->GetAudioTime();
    if (a - FLastAudioEndTime > cAudioVideoMaxExtrapolationMs)
      a = FLastAudioEndTime + cAudioVideoMaxExtrapolationMs;
  }
  return AVideoTimeMs <= a;
}

// ---------------------------------------------------------------------------
// Filter
// ---------------------------------------------------------------------------

TQ3XVideoAudioSyncMediaFilter::TQ3XVideoAudioSyncMediaFilter(
    Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
    Ptr<IQ3XAudioVideoSynchronizer> AAVSynchronizer, Ptr<IQ3XCadencer> ACadencer)
    : FCadencer(std::move(ACadencer)),
      FMediaSampleFactory(std::move(AMediaSampleFactory)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FAVSynchronizer(std::move(AAVSynchronizer)) {
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
  Q3X_ASSERT(FAVSynchronizer != nullptr, "avsync");
  Q3X_ASSERT(FCadencer != nullptr, "cad");
  FInputMediaDescription = MakeAs<IQ3XProperties, TQ3XProperties>();
  FInputMediaDescription->SetParam(RawByteString("Format"), "VP8");
  FInputMediaDescription->SetParam(RawByteString("Width"), int32_t(320));
  FInputMediaDescription->SetParam(RawByteString("Height"), int32_t(240));
  FInputMediaDescription->SetParam(RawByteString("Crypted"), true);
  FCadencer->Start(Ptr<IQ3XCadencerEvent>(this), cVideoAudioSyncInterval);
}

TQ3XVideoAudioSyncMediaFilter::~TQ3XVideoAudioSyncMediaFilter() {
  if (FInput) FInput->Disconnect();
  FInput = nullptr;
}

void TQ3XVideoAudioSyncMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  Ptr<IQ3XConnectableStreamClient> input = Query<IQ3XConnectableStreamClient>(AInput);
  Q3X_ASSERT(input != nullptr, "s");
  std::lock_guard g(FLock);
  FInput = input;
}

void TQ3XVideoAudioSyncMediaFilter::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  std::lock_guard g(FLock);
  FCadencer->AskToTerminate();
}

size_t TQ3XVideoAudioSyncMediaFilter::WaitingCount() {
  std::lock_guard g(FLock);
  return FWaitingVideoSampleQueue.size();
}

Ptr<IQ3XAudioVideoSynchronizer> TQ3XVideoAudioSyncMediaFilter::GetAudioVideoSynchronizer() {
  std::lock_guard g(FLock);
  return FAVSynchronizer;
}

bool TQ3XVideoAudioSyncMediaFilter::ChangeMedia(int32_t AInputID,
                                                const Ptr<IQ3XProperties>& AMediaDescription,
                                                const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  if (!IsVP8Description(AMediaDescription)) return false;
  std::lock_guard g(FLock);
  FWaitingVideoSampleQueue.push_back(IInterfacePtr(AMediaDescription));
  ProcessWaitingQueue();
  return true;
}

void TQ3XVideoAudioSyncMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  FWaitingVideoSampleQueue.push_back(IInterfacePtr(AMediaSample));
  FNewestQueuedMs = SampleTimeMs(AMediaSample);
  ProcessWaitingQueue();
}

Ptr<IQ3XStreamClient> TQ3XVideoAudioSyncMediaFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0, "id");
  std::lock_guard g(FLock);
  return Ptr<IQ3XStreamClient>(FInput);
}

Ptr<IQ3XStreamClient> TQ3XVideoAudioSyncMediaFilter::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "id");
  std::lock_guard g(FLock);
  return FOutput;
}

void TQ3XVideoAudioSyncMediaFilter::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  Q3X_ASSERT(AOutputId == 0, "id");
  std::lock_guard g(FLock);
  FOutput = AOutput;
  if (FOutput)
    FOutput->ChangeMedia(FInputMediaDescription, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

void TQ3XVideoAudioSyncMediaFilter::CadencerEvent() {
  std::lock_guard g(FLock);
  ProcessWaitingQueue();
}

bool TQ3XVideoAudioSyncMediaFilter::OverCap() const {
  if (FWaitingVideoSampleQueue.size() > cVideoAudioSyncMaxItems) return true;
  const Ptr<IQ3XMediaSample> head = Query<IQ3XMediaSample>(FWaitingVideoSampleQueue.front());
  return head && FNewestQueuedMs - SampleTimeMs(head) > cVideoAudioSyncMaxHeldMs;
}

void TQ3XVideoAudioSyncMediaFilter::ProcessWaitingQueue() {
  while (RelayFirstWaitingItem(false)) {
  }
  // Held too long or too much: the oldest goes on without waiting.
  while (!FWaitingVideoSampleQueue.empty() && OverCap()) {
    RelayFirstWaitingItem(true);
    while (RelayFirstWaitingItem(false)) {
    }
  }
}

void TQ3XVideoAudioSyncMediaFilter::Relay(const IInterfacePtr& AItem) {
  if (const Ptr<IQ3XMediaSample> sample = Query<IQ3XMediaSample>(AItem)) {
    FOutput->Receive(sample);
    return;
  }
  FInputMediaDescription = Query<IQ3XProperties>(AItem);
  FOutput->ChangeMedia(FInputMediaDescription, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

bool TQ3XVideoAudioSyncMediaFilter::RelayFirstWaitingItem(bool AForce) {
  Q3X_ASSERT(FOutput != nullptr, "out");
  if (FWaitingVideoSampleQueue.empty()) return false;
  const IInterfacePtr first = FWaitingVideoSampleQueue.front();
  if (const Ptr<IQ3XMediaSample> sample = Query<IQ3XMediaSample>(first);
      sample && !AForce && !FAVSynchronizer->CanPlayVideo(SampleTimeMs(sample)))
    return false;
  FWaitingVideoSampleQueue.pop_front();
  Relay(first);
  return true;
}

// ---------------------------------------------------------------------------
// Factory
// ---------------------------------------------------------------------------

TQ3XVideoAudioSyncMediaFilterFactory::TQ3XVideoAudioSyncMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
    : FStreamServerFactory(std::move(AStreamServerFactory)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
}

IQ3XMediaFilterPtr TQ3XVideoAudioSyncMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  auto filter = Make<TQ3XVideoAudioSyncMediaFilter>(
      MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(),
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
      MakeAs<IQ3XAudioVideoSynchronizer, TQ3XAudioVideoSynchronizer>(), MakeAs<IQ3XCadencer, TQ3XCadencer>());
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&filter](const Ptr<IQ3XStreamClient>& AInput) { filter->InitInput(AInput); });
}

}  // namespace q3x
