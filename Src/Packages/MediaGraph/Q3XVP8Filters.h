// The VP8 filters, made by name in a graph: "MfVP8Encoder" turns I420
// pictures into VP8 frames (re-initialised on every size change, a target
// bitrate that can change at any time, key frames on request, the measured
// output bitrate and, fed by an image comparer, coding only the blocks
// changed since the last frame); "MfVP8Decoder" turns VP8 frames back into
// I420 pictures whose size it learns from the bitstream.
#pragma once

#include <functional>
#include <mutex>

#include "Packages/MediaGraph/Q3XImageCompareResult.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XVP8Codec.h"
#include "Packages/Network/Qos/Q3XBandwidthEstimator.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/Utils/Q3XLockable.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// The most codec workers an encoder filter is given ("VPxEncoderThreads").
constexpr int32_t cMaxVP8EncoderThreads = 8;

struct IQ3XVP8EncoderMediaFilterInfo : virtual IInterface {
  Q3X_INTERFACE(IQ3XVP8EncoderMediaFilterInfo, IInterface, "{B4E27D19-6C3A-4F85-9A02-7D1E5B8C3F46}")
  // Pictures for which the codec gave no frame.
  virtual int32_t GetEncoderDroppedSamplesCount() = 0;
  // Pictures dropped because no block changed since the last frame.
  virtual int32_t GetNoDiffDroppedSamplesCount() = 0;
};

struct IQ3XVP8EncoderMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XVP8EncoderMediaFilter, IInterface, "{5D93A2C7-1E48-4B6F-8C35-A9F0E2D71B84}")
  virtual void GetInputSize(int32_t& AWidth, int32_t& AHeight) = 0;
  // Kilobits per second emitted over the last second.
  virtual int32_t GetCurrentRealBitrate() = 0;
  // Kilobits per second.
  virtual int32_t GetTargetBitrate() = 0;
  virtual void SetTargetBitrate(int32_t AValue) = 0;
};

#define Q3X_IQ3XOutputSizeChangeListener_METHODS(M) \
  M(SetOutputSize, Q3X_PARAM(int32_t, AWidth) Q3X_PARAM(int32_t, AHeight))
Q3X_REMOTE_INTERFACE(IQ3XOutputSizeChangeListener, "{C1A85E3B-7F26-4D94-B0E7-3E6D9A1C5F28}",
                     Q3X_IQ3XOutputSizeChangeListener_METHODS)

#define Q3X_IQ3XVP8DecoderMediaFilter_METHODS(M) \
  M(SetOuputSizeChangeListener, Q3X_PARAM(Ptr<IQ3XOutputSizeChangeListener>, AListener))
Q3X_REMOTE_INTERFACE(IQ3XVP8DecoderMediaFilter, "{8E3F1B72-A5D9-4C60-93E1-6B2A7D4C8F15}",
                     Q3X_IQ3XVP8DecoderMediaFilter_METHODS)

// The number of processors, as the encoder's thread count follows it.
using TQ3XProcessorCountFunc = std::function<int32_t()>;
// Replaces the processor count (empty: the machine's).
void SetVP8ProcessorCountFunc(TQ3XProcessorCountFunc AFunc);

class TQ3XVP8EncoderMediaFilter : public TQ3XWeakInterfacedObject,
                                  public IQ3XImageComparerCallback,
                                  public IQ3XVP8EncoderMediaFilterInfo,
                                  public IQ3XVP8EncoderMediaFilter,
                                  public IQ3XMediaStreamsSource,
                                  public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XImageComparerCallback, IQ3XVP8EncoderMediaFilterInfo,
                 IQ3XVP8EncoderMediaFilter, IQ3XMediaStreamSource, IQ3XMediaStreamsSource,
                 IQ3XMediaStreamsReceiver)
  // All three interfaces required (assertions "msf", "msqf", "enc").
  // AEncoderThreads: the codec's worker count, 1 to cMaxVP8EncoderThreads;
  // any other value: 1 on a machine of fewer than 3 processors, else 2.
  TQ3XVP8EncoderMediaFilter(Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                            Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                            Ptr<IQztVP8Encoder> AEncoder, int32_t AEncoderMode, int32_t AEncoderThreads = 0);
  // Disconnects the input.
  ~TQ3XVP8EncoderMediaFilter() override;

  void InitInput(const Ptr<IQ3XStreamClient>& AInput);

  bool ChangeMedia(int32_t InputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t InputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

  // Key frames until one comes back marked as key frame.
  void AskSyncPoint(int32_t AOutputId) override;
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;

  void GetInputSize(int32_t& AWidth, int32_t& AHeight) override;
  int32_t GetCurrentRealBitrate() override;
  int32_t GetTargetBitrate() override;
  void SetTargetBitrate(int32_t AValue) override;

  int32_t GetEncoderDroppedSamplesCount() override;
  int32_t GetNoDiffDroppedSamplesCount() override;

  void ImageCompareResult(const TQ3XImageCompareResult& ACmpResult) override;

  // The estimator of the output byte rate (the tests' seam).
  void SetBandwidthEstimator(Ptr<IQ3XBandwidthEstimator> AEstimator);

 private:
  void SendOutputDescription();
  void ApplyTargetBitrate();

  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XStreamClient> FOutput;
  Ptr<IQ3XMediaSampleFactory> FMediaSampleFactory;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQztVP8Encoder> FQztVP8Encoder;
  int32_t FEncoderMode;
  int32_t FEncoderThreads;
  int32_t FInputWidth = 160, FInputHeight = 120;
  std::vector<uint8_t> FEncoderBuf;
  bool FInitialized = false;
  TQ3XImageCompareResult FDiffsWithLastOutputImg;
  bool FForceKeyFrame = false;
  std::mutex FForceKeyFrameLock;
  int32_t FInputSampleCount = 0;
  int32_t FOutputSampleCount = 0;
  int32_t FEncoderDroppedSampleCount = 0;
  int32_t FNoDiffDroppedSampleCount = 0;
  Ptr<IQ3XBandwidthEstimator> FBandwidthEstimator;
  int32_t FTargetBitrate = 160;
  std::recursive_mutex FLock;
  bool FUseActiveMap = false;
  bool FShortSampleWarned = false;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
};

class TQ3XVP8DecoderMediaFilter : public TQ3XWeakInterfacedObject,
                                  public IQ3XVP8DecoderMediaFilter,
                                  public IQ3XMediaStreamsSource,
                                  public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XVP8DecoderMediaFilter, IQ3XMediaStreamSource,
                 IQ3XMediaStreamsSource, IQ3XMediaStreamsReceiver)
  // All required (assertions "msf", "msqf", "enc").
  TQ3XVP8DecoderMediaFilter(Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                            Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                            Ptr<IQztVP8Decoder> ADecoder);
  ~TQ3XVP8DecoderMediaFilter() override;

  void InitInput(const Ptr<IQ3XStreamClient>& AInput);

  // "Format" must be "VP8"; a new size re-initialises the codec.
  bool ChangeMedia(int32_t InputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t InputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

  // Does nothing: a decoder cannot make a sync point.
  void AskSyncPoint(int32_t AOutputId) override;
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;

  void SetOuputSizeChangeListener(const Ptr<IQ3XOutputSizeChangeListener>& AListener) override;

 private:
  void SendOutputDescription();

  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XStreamClient> FOutput;
  Ptr<IQ3XMediaSampleFactory> FMediaSampleFactory;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQztVP8Decoder> FQztVP8Decoder;
  int32_t FOutputWidth = 320, FOutputHeight = 240;
  std::recursive_mutex FLock;
  Ptr<IQ3XOutputSizeChangeListener> FOutputSizeChangeListener;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
};

// Property "VPxEncoderMode" (integer, 0 unless set; 1 = screen content).
class TQ3XVP8EncoderMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Assertion "ssf" when nil.
  explicit TQ3XVP8EncoderMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory);
  // Raises when the codec library cannot be opened: no filter then.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
};

// Reads no property.
class TQ3XVP8DecoderMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  explicit TQ3XVP8DecoderMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory);
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
};

// Registers the two factories under "MfVP8Encoder" and "MfVP8Decoder".
void RegisterVP8FilterFactories(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory,
                                const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory);

// Enters the VP8 filters' interfaces in the invoke registry.
void RegisterVP8FilterTypes();

}  // namespace q3x
