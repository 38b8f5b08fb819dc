// "MfByPass": passes every sample on unchanged in the caller's thread,
// shows it to the owner's receive event first, announces the description
// downstream with an empty queue of initial samples, and hands sync-point
// requests to the owner's chosen previous filter.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/ByPass/Q3XByPassMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XByPassMediaFilter : public TQ3XStreamFilter<TQ3XWeakInterfacedObject>,
                              public IQ3XByPassMediaFilter {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamFilter<TQ3XWeakInterfacedObject>, IQ3XByPassMediaFilter)
  // Required (assertion "mq").
  explicit TQ3XByPassMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory);

  void SetPreviousMediaFilter(const IQ3XMediaFilterPtr& APreviousFilter) override;
  void SetReceiveEvent(TReceiveEvent AReceiveEvent) override;
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void AskSyncPoint(int32_t AOutputId) override;

 private:
  // The current description, on output setting too.
  void Announce() override;

  Ptr<IQ3XProperties> FMediaDescription;
  IQ3XMediaFilterPtr FPreviousFilter;
  TReceiveEvent FReceiveEvent;
  std::mutex FAsyncPointLock;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
};

class TQ3XByPassMediaFilterFactory : public TQ3XVideoFilterFactory {
 public:
  // Assertion "ssf" without a stream server factory.
  explicit TQ3XByPassMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
      : TQ3XVideoFilterFactory(std::move(AStreamServerFactory), "ssf") {}
  // Reads no property.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
