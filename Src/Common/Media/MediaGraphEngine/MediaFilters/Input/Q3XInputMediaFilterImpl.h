// "MfInputSender" and "MfInputReceiver": the viewer's sender packs each
// input bag into one sample and passes it on (reliably, nothing marked);
// the sharing site's receiver hands each sample to its performer, one at a
// time under its lock, and buffers nothing.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XInputSenderMediaFilter : public TQ3XWeakInterfacedObject,
                                   public IQ3XInputListenerCallback,
                                   public IQ3XMediaStreamsReceiver,
                                   public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XInputListenerCallback, IQ3XMediaStreamsReceiver,
                 IQ3XMediaStreamSource, IQ3XMediaStreamsSource)
  // Both required (assertions "mfu", "qf").
  TQ3XInputSenderMediaFilter(Ptr<IQ3XInputMediaFilterUtil> AInputMediaFilterUtil,
                             Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory);
  ~TQ3XInputSenderMediaFilter() override;

  // Assertion "s" when AInput is no connectable stream client.
  void InitInput(const Ptr<IQ3XStreamClient>& AInput);

  // The bag as one sample, through Receive(0, …).
  void InputReceived(const Ptr<IQ3XProperties>& AProperties) override;

  // Whatever arrives, the output is told "Format" = "MouseAndKeyboard"
  // (with a new empty queue) when one is set; always true.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // Passes the sample to the output when one is set.
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;

 private:
  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XStreamClient> FOutput;
  Ptr<IQ3XInputMediaFilterUtil> FInputMediaFilterUtil;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  std::recursive_mutex FLock;
};

class TQ3XInputReceiverMediaFilter : public TQ3XWeakInterfacedObject,
                                     public IQ3XInputReceiverMediaFilter,
                                     public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XInputReceiverMediaFilter, IQ3XMediaStreamsReceiver)
  TQ3XInputReceiverMediaFilter() = default;
  ~TQ3XInputReceiverMediaFilter() override;

  // Assertion "s" when AInput is no connectable stream client.
  void InitInput(const Ptr<IQ3XStreamClient>& AInput);
  void SetPerformer(const Ptr<IQ3XInputPerformer>& APerformer) override;

  // With "Format": true exactly for "MouseAndKeyboard". Without it: true,
  // and the DEBUG line "TQ3XInputReceiverMediaFilter.ChangeMedia :
  // MediaFormat not set".
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // To the performer under the lock (its answer unused); without one the
  // warning "Input performer is not set, input discarded".
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

 private:
  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XInputPerformer> FPerformer;
  std::recursive_mutex FLock;
};

class TQ3XInputSenderMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Required (assertion "ssf").
  explicit TQ3XInputSenderMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory);
  // Reads no property.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
};

class TQ3XInputReceiverMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Reads no property.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
