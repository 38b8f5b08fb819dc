// "MfByPass": passes every sample on unchanged in the caller's thread,
// shows it to the owner's receive event first, announces the description
// downstream with an empty queue of initial samples, and hands sync-point
// requests to the owner's chosen previous filter.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/ByPass/Q3XByPassMediaFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XByPassMediaFilter : public TQ3XWeakInterfacedObject,
                              public IQ3XByPassMediaFilter,
                              public IQ3XMediaStreamsReceiver,
                              public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XByPassMediaFilter, IQ3XMediaStreamsReceiver,
                 IQ3XMediaStreamSource, IQ3XMediaStreamsSource)
  // Required (assertion "mq").
  explicit TQ3XByPassMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory);
  ~TQ3XByPassMediaFilter() override;

  // Assertion "s" when AInput is no connectable stream client.
  void InitInput(const Ptr<IQ3XStreamClient>& AInput);

  void SetPreviousMediaFilter(const IQ3XMediaFilterPtr& APreviousFilter) override;
  void SetReceiveEvent(TReceiveEvent AReceiveEvent) override;
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;
  void AskSyncPoint(int32_t AOutputId) override;
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  // May replace the output; announces the current description on it.
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;

 private:
  // Under FLock.
  void Announce();

  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XStreamClient> FOutput;
  Ptr<IQ3XProperties> FMediaDescription;
  IQ3XMediaFilterPtr FPreviousFilter;
  TReceiveEvent FReceiveEvent;
  std::recursive_mutex FLock;
  std::recursive_mutex FAsyncPointLock;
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
