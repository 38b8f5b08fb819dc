// "MfInputSender" and "MfInputReceiver": the viewer's sender packs each
// input bag into one sample and passes it on (reliably, nothing marked);
// the sharing site's receiver hands each sample to its performer, one at a
// time under its lock, and buffers nothing.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// A new output is told nothing until the next media change.
class TQ3XInputSenderMediaFilter : public TQ3XStreamFilter<TQ3XWeakInterfacedObject>,
                                   public IQ3XInputListenerCallback {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamFilter<TQ3XWeakInterfacedObject>, IQ3XInputListenerCallback)
  // Both required (assertions "mfu", "qf").
  TQ3XInputSenderMediaFilter(Ptr<IQ3XInputMediaFilterUtil> AInputMediaFilterUtil,
                             Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory);

  // The bag as one sample, through Receive(0, …).
  void InputReceived(const Ptr<IQ3XProperties>& AProperties) override;

  // Whatever arrives, the output is told "Format" = "MouseAndKeyboard"
  // (with a new empty queue) when one is set; always true.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // Passes the sample to the output when one is set.
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;

 private:
  Ptr<IQ3XInputMediaFilterUtil> FInputMediaFilterUtil;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
};

class TQ3XInputReceiverMediaFilter : public TQ3XStreamSink<TQ3XWeakInterfacedObject>,
                                     public IQ3XInputReceiverMediaFilter {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamSink<TQ3XWeakInterfacedObject>, IQ3XInputReceiverMediaFilter)
  TQ3XInputReceiverMediaFilter() : TQ3XStreamSink<TQ3XWeakInterfacedObject>({"inPin", "", ""}) {}
  void SetPerformer(const Ptr<IQ3XInputPerformer>& APerformer) override;

  // With "Format": true exactly for "MouseAndKeyboard". Without it: true,
  // and the DEBUG line "TQ3XInputReceiverMediaFilter.ChangeMedia :
  // MediaFormat not set".
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // To the performer under the lock (its answer unused); without one the
  // warning "Input performer is not set, input discarded".
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;

 private:
  Ptr<IQ3XInputPerformer> FPerformer;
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
