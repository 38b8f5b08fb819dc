/*
 * Forwards descriptions and samples to output 0 while holding FLock, so the two never overtake
 * each other on the way down. Sync-point requests travel the other way, to the filter set by
 * SetPreviousMediaFilter, under a lock of their own. The factory builds the filter with its sample
 * queue factory and wires its input and output.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/ByPass/Q3XByPassMediaFilterImpl.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

// The description starts as an empty property bag, so Announce has one to send even before the
// first ChangeMedia.
TQ3XByPassMediaFilter::TQ3XByPassMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory)
    : TQ3XStreamFilter<TQ3XWeakInterfacedObject>({"i0", "o0", "o0"}),
      FMediaDescription(Make<TQ3XProperties>()),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)) {
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "mq");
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
  if (FOutputs[0])
    FOutputs[0]->ChangeMedia(FMediaDescription, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

bool TQ3XByPassMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                        const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) {
  Q3X_ASSERT(AInputID == 0, "i0");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  Q3X_ASSERT(AInitMediaSamples != nullptr, "is");
  std::lock_guard g(FLock);
  FMediaDescription = AMediaDescription;
  // A missing output is no error here: the description is stored and Announce does nothing. The
  // output's own answer is not passed back.
  Announce();
  return true;
}

void TQ3XByPassMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "i0");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutputs[0] != nullptr, "op");
  // The event runs under FLock, so a slow handler holds up this sample and any ChangeMedia from
  // another thread.
  if (FReceiveEvent) FReceiveEvent(AMediaSample);
  FOutputs[0]->Receive(AMediaSample);
}

// Uses FAsyncPointLock instead of FLock, so a request from another thread need not wait for a
// sample still being passed down. The output id goes on unchanged.
void TQ3XByPassMediaFilter::AskSyncPoint(int32_t AOutputId) {
  // The request is made outside the lock.
  IQ3XMediaFilterPtr previous;
  {
    std::lock_guard g(FAsyncPointLock);
    previous = FPreviousFilter;
  }
  if (Ptr<IQ3XMediaStreamsSource> source = Query<IQ3XMediaStreamsSource>(previous))
    source->AskSyncPoint(AOutputId);
}

IQ3XMediaFilterPtr TQ3XByPassMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  auto filter =
      Make<TQ3XByPassMediaFilter>(Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()));
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&](const Ptr<IQ3XStreamClient>& AIn) { filter->InitInput(AIn); });
}

}  // namespace q3x
