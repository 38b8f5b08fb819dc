#include "Common/Media/MediaGraphEngine/MediaFilters/ByPass/Q3XByPassMediaFilterImpl.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

TQ3XByPassMediaFilter::TQ3XByPassMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory)
    : FMediaDescription(Make<TQ3XProperties>()),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)) {
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "mq");
}

TQ3XByPassMediaFilter::~TQ3XByPassMediaFilter() {
  if (FInput) FInput->Disconnect();
}

void TQ3XByPassMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  Ptr<IQ3XConnectableStreamClient> input = Query<IQ3XConnectableStreamClient>(AInput);
  Q3X_ASSERT(input != nullptr, "s");
  std::lock_guard g(FLock);
  FInput = input;
}

void TQ3XByPassMediaFilter::SetPreviousMediaFilter(const IQ3XMediaFilterPtr& APreviousFilter) {
  Q3X_ASSERT(APreviousFilter != nullptr, "pf");
  std::lock_guard g(FAsyncPointLock);
  FPreviousFilter = APreviousFilter;
}

void TQ3XByPassMediaFilter::SetReceiveEvent(TReceiveEvent AReceiveEvent) {
  FReceiveEvent = std::move(AReceiveEvent);
}

void TQ3XByPassMediaFilter::Announce() {
  if (FOutput) FOutput->ChangeMedia(FMediaDescription, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

bool TQ3XByPassMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                        const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) {
  Q3X_ASSERT(AInputID == 0, "i0");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  Q3X_ASSERT(AInitMediaSamples != nullptr, "is");
  std::lock_guard g(FLock);
  FMediaDescription = AMediaDescription;
  Announce();
  return true;
}

void TQ3XByPassMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "i0");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutput != nullptr, "op");
  if (FReceiveEvent) FReceiveEvent(AMediaSample);
  FOutput->Receive(AMediaSample);
}

Ptr<IQ3XStreamClient> TQ3XByPassMediaFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0, "i0");
  std::lock_guard g(FLock);
  return FInput;
}

void TQ3XByPassMediaFilter::AskSyncPoint(int32_t AOutputId) {
  std::lock_guard g(FAsyncPointLock);
  if (Ptr<IQ3XMediaStreamsSource> source = Query<IQ3XMediaStreamsSource>(FPreviousFilter))
    source->AskSyncPoint(AOutputId);
}

Ptr<IQ3XStreamClient> TQ3XByPassMediaFilter::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "o0");
  std::lock_guard g(FLock);
  return FOutput;
}

void TQ3XByPassMediaFilter::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  Q3X_ASSERT(AOutputId == 0, "o0");
  std::lock_guard g(FLock);
  FOutput = AOutput;
  Announce();
}

IQ3XMediaFilterPtr TQ3XByPassMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  auto filter =
      Make<TQ3XByPassMediaFilter>(Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()));
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&](const Ptr<IQ3XStreamClient>& AIn) { filter->InitInput(AIn); });
}

}  // namespace q3x
