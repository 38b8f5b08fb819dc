// One layer of the scalable VP8 encoder: a sub-graph (asynchronous
// hand-off, bilinear scaling to the layer's size, VP8 at the layer's
// bitrate, per-site encryption) whose encrypted output is published to the
// meeting as "SvcVP8Layer" followed by the layer index. The layer gates
// frames into its sub-graph: its first 30 frames always pass, later ones
// only while it is enabled and some site receives it.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/Media/Q3XVideoBitrateCalculator.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/Network/Qos/Q3XCPUUsageManager.h"

namespace q3x {

struct IQ3XSvcVp8Layer : virtual IInterface {
  Q3X_INTERFACE(IQ3XSvcVp8Layer, IInterface, "{A3F27C5E-9B14-4D68-8E2A-61C0D7B94F35}")
  // Offers one frame of the encoder's input to the layer.
  virtual void Receive(const Ptr<IQ3XMediaSample>& AMediaSample) = 0;
  // The name the layer's output is published under.
  virtual RawByteString GetPublishedOutputName() = 0;
  // Kilobits per second.
  virtual int32_t GetLayerBitrate() = 0;
  // The highest CPU usage limit under which the layer may stay enabled.
  virtual Q3XCPUUsageLimit GetMinimumCPUUsageLimit() = 0;
  virtual int32_t GetPixelCount() = 0;
  virtual void SetEnabled(bool AValue) = 0;
  virtual bool IsEnabled() = 0;
  // Whether some stream client is registered on the published output.
  virtual bool HasRegisteredClient() = 0;
};

using TQ3XSvcVp8LayerArray = std::vector<Ptr<IQ3XSvcVp8Layer>>;

struct IQ3XSvcVp8LayerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XSvcVp8LayerFactory, IInterface, "{5D81E4B2-7C39-4A06-9F53-E2B8A1C64D07}")
  // Nil (after the assertion "mge") once the engine is gone.
  virtual Ptr<IQ3XSvcVp8Layer> CreateLayer(int32_t AInputWidth, int32_t AInputHeight, int32_t ALayerWidth,
                                           int32_t ALayerHeight, int32_t ALayerIndex) = 0;
};

class TQ3XSvcVp8Layer : public TInterfacedObject, public IQ3XSvcVp8Layer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSvcVp8Layer)
  // Builds, wires and publishes the sub-graph (assertions "mge", "vbc").
  TQ3XSvcVp8Layer(const Ptr<IQ3XMediaGraphEngine>& AMediaGraphEngine,
                  const Ptr<IQ3XMediaSampleQueueFactory>& AMediaSampleQueueFactory,
                  const Ptr<IQ3XVideoBitrateCalculator>& AVideoBitrateCalculator, int32_t AInputWidth,
                  int32_t AInputHeight, int32_t ALayerWidth, int32_t ALayerHeight, int32_t ALayerIndex);

  void Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override;
  RawByteString GetPublishedOutputName() override { return FPublishedOuputName; }
  int32_t GetLayerBitrate() override { return FLayerBitrate; }
  Q3XCPUUsageLimit GetMinimumCPUUsageLimit() override { return FCPUUsageLimit; }
  int32_t GetPixelCount() override { return FLayerWidth * FLayerHeight; }
  void SetEnabled(bool AValue) override { FEnabled = AValue; }
  bool IsEnabled() override { return FEnabled; }
  bool HasRegisteredClient() override;

  // Frames offered and frames passed into the sub-graph so far.
  int64_t FrameCount() const { return FFrameCount; }
  int64_t PassedFrameCount() const { return FPassedFrameCount; }
  int32_t LayerWidth() const { return FLayerWidth; }
  int32_t LayerHeight() const { return FLayerHeight; }

 private:
  IQ3XMediaFilterPtr FAsyncFilter;
  IQ3XMediaFilterPtr FResizer;
  IQ3XMediaFilterPtr FVP8Encoder;
  IQ3XMediaFilterPtr FEncryptionFilter;
  RawByteString FPublishedOuputName;
  int32_t FLayerBitrate = 0;
  Q3XCPUUsageLimit FCPUUsageLimit = cuNoLimit;
  int32_t FLayerWidth, FLayerHeight;
  int32_t FLayerIndex;
  int64_t FFrameCount = 0;
  int64_t FPassedFrameCount = 0;
  bool FEnabled = true;
};

class TQ3XSvcVp8LayerFactory : public TInterfacedObject, public IQ3XSvcVp8LayerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSvcVp8LayerFactory)
  // All required (assertions "namge", "namsf", "navbc"); the engine is
  // held weakly.
  TQ3XSvcVp8LayerFactory(const Ptr<IQ3XMediaGraphEngine>& AMediaGraphEngine,
                         Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                         Ptr<IQ3XVideoBitrateCalculator> AVideoBitrateCalculator);
  Ptr<IQ3XSvcVp8Layer> CreateLayer(int32_t AInputWidth, int32_t AInputHeight, int32_t ALayerWidth,
                                   int32_t ALayerHeight, int32_t ALayerIndex) override;

 private:
  Ptr<IQ3XWeakRef> FMediaGraphEngine;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQ3XVideoBitrateCalculator> FVideoBitrateCalculator;
};

}  // namespace q3x
