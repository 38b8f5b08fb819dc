// The common part of the video filters with one input and one output (the
// converter/resizer, the cropper and the grey-scale filter): the input and
// output connections, the lock that serializes media changes and pictures
// (held while the output receives, so a downstream filter runs inside it),
// the announcement of the output's format and size, and the check that a
// picture holds as many bytes as its announced geometry needs.
#pragma once

#include <mutex>
#include <string>

#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XSingleVideoFilter : public TQ3XWeakInterfacedObject,
                              public IQ3XMediaStreamsSource,
                              public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamSource, IQ3XMediaStreamsSource,
                 IQ3XMediaStreamsReceiver)
  // Disconnects the input.
  ~TQ3XSingleVideoFilter() override;

  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  // Keeps the output and announces the current output geometry on it.
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;
  // Keeps AInput (assertion "s" when it is no connectable stream client).
  void SetInput(const Ptr<IQ3XStreamClient>& AInput);

 protected:
  // The assertion tags of the output and input queries.
  TQ3XSingleVideoFilter(Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                        Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, const char* AOutputTag,
                        const char* AInputTag);

  // The format and size announced on the output.
  virtual void GetOutputGeometry(TQ3XColorFormat& AFormat, int32_t& AWidth, int32_t& AHeight) = 0;
  // Under FLock: a new bag with "Format", "Width" and "Height" to the
  // output with a new empty queue; nothing without an output.
  void SendOutputDescription();
  // Under FLock: false, with one WARNING per geometry, when the sample is
  // shorter than a picture of that geometry (MJPG, compressed, excepted).
  bool SampleHoldsPicture(const Ptr<IQ3XMediaSample>& ASample, TQ3XColorFormat AFormat, int32_t AWidth,
                          int32_t AHeight);
  // A new sample of ALength bytes with the source's times and flags, sync
  // point set.
  Ptr<IQ3XMediaSample> NewPictureSample(const Ptr<IQ3XMediaSample>& ASource, int32_t ALength);
  // Forgets the warnings given for the previous geometry.
  void GeometryChanged() { FShortSampleWarned = false; }

  std::recursive_mutex FLock;
  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XStreamClient> FOutput;
  Ptr<IQ3XMediaSampleFactory> FMediaSampleFactory;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;

 private:
  const char* FOutputTag;
  const char* FInputTag;
  bool FShortSampleWarned = false;
};

// The colour format a description or filter properties carry under AName;
// an ordinal outside the enumeration reads as a value no table holds.
TQ3XColorFormat ReadColorFormat(const Ptr<IQ3XProperties>& AProperties, const char* AName);

}  // namespace q3x
