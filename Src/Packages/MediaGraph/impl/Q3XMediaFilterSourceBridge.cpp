/*
 * Turns a source implementor into a filter whose outputs are stream clients. The factory makes a
 * bridge and then sets one stream server per output, which announces that output's media together
 * with a fresh sample queue; after that, samples pass through Push to the output's Receive. In a
 * pull bridge CadencerEvent asks the implementor for the samples, and StartMediaFilterCadencer
 * sets those ticks going.
 */
#include "Packages/MediaGraph/impl/Q3XMediaFilterSourceBridge.h"

#include "Packages/MediaGraph/Q3XMediaFilterSourceFactory.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XMediaFilterSourceBridge::TQ3XMediaFilterSourceBridge(
    Ptr<IQ3XMediaFilterSourceImplementor> AImplementorFilter,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory)
    : FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FImplementor(std::move(AImplementorFilter)) {
  Q3X_ASSERT(FImplementor != nullptr, "f");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "ms");
  // Read through the member, since the parameter has been moved from. A negative count gives no
  // outputs.
  const int32_t count = FImplementor->GetOutputCount();
  FOutputs.resize(size_t(count > 0 ? count : 0));
}

// With 2 outputs, ids 0 and 1 pass, -1 fails at "z" and 2 at "l".
void TQ3XMediaFilterSourceBridge::CheckOutput(int32_t AOutputId) const {
  Q3X_ASSERT(AOutputId >= 0, "z");
  Q3X_ASSERT(size_t(AOutputId) < FOutputs.size(), "l");
}

Ptr<IQ3XStreamClient> TQ3XMediaFilterSourceBridge::GetOuput(int32_t AOutputId) {
  CheckOutput(AOutputId);
  return FOutputs[size_t(AOutputId)];
}

void TQ3XMediaFilterSourceBridge::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  CheckOutput(AOutputId);
  Q3X_ASSERT(AOutput != nullptr, "o");
  FOutputs[size_t(AOutputId)] = AOutput;
  // Each call makes a new queue. The implementor gets it with the request for the description and
  // the output gets it with ChangeMedia, so both work with the same one.
  Ptr<IQ3XMediaSampleQueue> queue = FMediaSampleQueueFactory->CreateMediaSampleQueue();
  Ptr<IQ3XProperties> description = FImplementor->GetMediaDescription(AOutputId, queue);
  Q3X_ASSERT(description != nullptr);
  AOutput->ChangeMedia(description, queue);
}

void TQ3XMediaFilterSourceBridge::AskSyncPoint(int32_t AOutputId) {
  CheckOutput(AOutputId);
  FImplementor->AskSyncPoint(AOutputId);
}

void TQ3XMediaFilterSourceBridge::Push(int32_t AOutputId, const Ptr<IQ3XMediaSample>& ASample) {
  CheckOutput(AOutputId);
  Q3X_ASSERT(ASample != nullptr, "s");
  // A slot that is still empty drops the sample silently, so an implementor may push before its
  // outputs are set.
  if (const Ptr<IQ3XStreamClient>& output = FOutputs[size_t(AOutputId)]) output->Receive(ASample);
}

TQ3XMediaFilterPullSourceBridge::TQ3XMediaFilterPullSourceBridge(
    Ptr<IQ3XMediaFilterSourceImplementor> AImplementorFilter,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, Ptr<IQ3XCadencer> ACadencer)
    : TQ3XMediaFilterSourceBridge(std::move(AImplementorFilter), std::move(AMediaSampleQueueFactory)),
      FCadencer(std::move(ACadencer)) {
  Q3X_ASSERT(FCadencer != nullptr, "c");
}

void TQ3XMediaFilterPullSourceBridge::CadencerEvent() {
  Ptr<IQ3XMediaFilterPullSourceImplementor> implementor =
      As<IQ3XMediaFilterPullSourceImplementor>(FImplementor);
  for (int32_t i = 0; i < int32_t(FOutputs.size()); ++i)
    if (Ptr<IQ3XMediaSample> sample = implementor->GenerateSample(i)) Push(i, sample);
}

void TQ3XMediaFilterPullSourceBridge::Finalize() {
  TQ3XMediaFilterSourceBridge::Finalize();
  FCadencer->AskToTerminate();
}

TQ3XMediaFilterSourceFactory::TQ3XMediaFilterSourceFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
    : FStreamServerFactory(std::move(AStreamServerFactory)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "na");
}

// Has to follow Make and can't sit in the bridge's constructor: each stream server is given a Ptr
// to the finished bridge.
void TQ3XMediaFilterSourceFactory::ConnectOutputs(const Ptr<TQ3XMediaFilterSourceBridge>& ABridge) {
  const int32_t count = ABridge->GetImplementor()->GetOutputCount();
  for (int32_t i = 0; i < count; ++i)
    ABridge->SetOutput(i, As<IQ3XStreamClient>(FStreamServerFactory->CreateStreamServer(
                              i, Ptr<IQ3XMediaStreamsSource>(ABridge))));
}

IQ3XMediaFilterPtr TQ3XMediaFilterSourceFactory::CreateSourceFilter(
    const Ptr<IQ3XMediaFilterSourceImplementor>& AImplementor) {
  auto bridge = Make<TQ3XMediaFilterSourceBridge>(
      AImplementor, Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()));
  ConnectOutputs(bridge);
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(bridge));
}

// Creating the filter does not start ACadencer; that takes a call of StartMediaFilterCadencer, by
// which time the outputs are set.
IQ3XMediaFilterPtr TQ3XMediaFilterSourceFactory::CreatePullSourceFilter(
    const Ptr<IQ3XMediaFilterPullSourceImplementor>& AImplementor, const Ptr<IQ3XCadencer>& ACadencer) {
  auto bridge = Make<TQ3XMediaFilterPullSourceBridge>(
      Ptr<IQ3XMediaFilterSourceImplementor>(AImplementor),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), ACadencer);
  ConnectOutputs(Ptr<TQ3XMediaFilterSourceBridge>(bridge));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(bridge));
}

// Needs a filter that offers both the cadencer getter and the tick event, as a pull bridge does;
// one from CreateSourceFilter has neither.
void StartMediaFilterCadencer(const IQ3XMediaFilterPtr& AMediaFilter, int32_t APeriodMs) {
  Ptr<IQ3XCadencerGetter> getter = As<IQ3XCadencerGetter>(AMediaFilter);
  getter->GetCadencer()->Start(As<IQ3XCadencerEvent>(AMediaFilter), APeriodMs);
}

}  // namespace q3x
