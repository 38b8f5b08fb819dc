// "MfSvcVp8Encoder": turns one stream of I420 pictures into several
// independent VP8 streams (layers) of halved sizes, each published for the
// meeting on its own; it enables layers from the bitrate budget and the CPU
// usage limit and announces them on its one output as an "SVC_VP8"
// description (per layer: published name, bitrate, pixel count, enabled
// flag). The output carries descriptions only. The factory of the
// receiving side's "MfSvcVp8BitrateAdjuster", which reads that
// description, stands here too.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/SVCVP8Coder/Q3XSvcVp8Layer.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

struct IQ3XSvcVp8EncoderLayersFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XSvcVp8EncoderLayersFactory, IInterface, "{C84E1A93-2F57-4B0D-96E3-7A5D0B2C81F4}")
  // The layers of an input size, largest first (assertions "w", "h").
  virtual void CreateLayers(int32_t AInputWidth, int32_t AInputHeight, TQ3XSvcVp8LayerArray& ALayers) = 0;
};

struct IQ3XSvcVp8EncoderLayersEnabler : virtual IInterface {
  Q3X_INTERFACE(IQ3XSvcVp8EncoderLayersEnabler, IInterface, "{17D6B3E8-94A2-4C5F-8B01-D3E6F9A27C45}")
  // True when an enabled flag changed; AConsumedBitrate is what the
  // watched, enabled layers use of AMaxBitrate.
  virtual bool EnableLayers(TQ3XSvcVp8LayerArray& ALayers, uint32_t AMaxBitrate,
                            Q3XCPUUsageLimit ACPUUsageLimit, uint32_t& AConsumedBitrate) = 0;
};

// One layer per picture of at least 1900 pixels after quartering, sides
// multiplied by the scale each time.
class TQ3XSvcVp8EncoderLayersFactory : public TInterfacedObject, public IQ3XSvcVp8EncoderLayersFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSvcVp8EncoderLayersFactory)
  // Assertions "lf" (no factory) and "s" (scale not above 0).
  TQ3XSvcVp8EncoderLayersFactory(Ptr<IQ3XSvcVp8LayerFactory> ALayerFactory, float ALayerScale);
  void CreateLayers(int32_t AInputWidth, int32_t AInputHeight, TQ3XSvcVp8LayerArray& ALayers) override;
  // The number of layers of an input size (assertions "w", "h").
  int32_t LayerCount(int32_t AInputWidth, int32_t AInputHeight) const;

 private:
  Ptr<IQ3XSvcVp8LayerFactory> FLayerFactory;
  float FLayerScale;
  bool FDebug = true;
};

// From the smallest layer up: a layer is enabled while the remaining
// budget covers its bitrate and the CPU limit allows it; only watched
// layers are charged; the smallest layer is charged when watched but
// never switched.
class TQ3XSvcVp8EncoderLayersEnabler : public TInterfacedObject, public IQ3XSvcVp8EncoderLayersEnabler {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSvcVp8EncoderLayersEnabler)
  bool EnableLayers(TQ3XSvcVp8LayerArray& ALayers, uint32_t AMaxBitrate, Q3XCPUUsageLimit ACPUUsageLimit,
                    uint32_t& AConsumedBitrate) override;
};

class TQ3XSvcVp8EncoderMediaFilter : public TQ3XWeakInterfacedObject,
                                     public IQ3XCPUUsageLimiter,
                                     public IQ3XBitrateLimiter,
                                     public IQ3XMediaStreamsSource,
                                     public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XCPUUsageLimiter, IQ3XBitrateLimiter, IQ3XMediaStreamSource,
                 IQ3XMediaStreamsSource, IQ3XMediaStreamsReceiver)
  // The queue factory is required (assertion "msqf"); the layers are made
  // by ALayerFactory at scale 0.5.
  TQ3XSvcVp8EncoderMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                               Ptr<IQ3XSvcVp8LayerFactory> ALayerFactory);
  // Disconnects the input and releases the layers.
  ~TQ3XSvcVp8EncoderMediaFilter() override;

  void InitInput(const Ptr<IQ3XStreamClient>& AInput);

  // A new size (I420 only) replaces every layer and announces them.
  bool ChangeMedia(int32_t InputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // Applies the enabling rule, then offers the frame to every layer.
  void Receive(int32_t InputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  // Stores the output and announces the current layers.
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;

  Q3XCPUUsageLimit GetCPUUsageLimit() override { return FCPUUsageLimit; }
  bool SetCPUUsageLimit(Q3XCPUUsageLimit ACPUUsageLimit) override;
  int32_t LimitBitrate(int32_t AMaxBitrate) override;

  // The current layers, largest first.
  TQ3XSvcVp8LayerArray Layers();

 private:
  // Under FLock.
  uint32_t UpdateLayers(bool& AChanged);
  void PublishLayersDescription();
  void ClearLayers();

  bool FDebug = true;
  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XStreamClient> FOutput;
  TQ3XSvcVp8LayerArray FLayers;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  int32_t FMaxBitrate = INT32_MAX;
  Ptr<IQ3XSvcVp8EncoderLayersFactory> FLayersFactory;
  Ptr<IQ3XSvcVp8EncoderLayersEnabler> FLayersEnabler;
  std::atomic<Q3XCPUUsageLimit> FCPUUsageLimit{cuNoLimit};
  int32_t FInputWidth = 0, FInputHeight = 0;
  std::recursive_mutex FLock;
};

// The two factories keep the stream server factory and the engine, held
// weakly so that the engine's own catalogue does not keep it.
class TQ3XSvcVp8EncoderMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Assertions "ssf", "mge".
  TQ3XSvcVp8EncoderMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                                      Ptr<IQ3XWeakRef> AMediaGraphEngine);
  // Nil (assertion "mge") once the engine is gone; the properties are not
  // read.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
  Ptr<IQ3XWeakRef> FMediaGraphEngine;
};

class TQ3XSvcVp8VideoBitrateAdjusterMediaFilterFactory : public TInterfacedObject,
                                                         public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Assertions "ssf", "asmge".
  TQ3XSvcVp8VideoBitrateAdjusterMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                                                   Ptr<IQ3XWeakRef> AMediaGraphEngine);
  // Nil (assertion "mge") once the engine is gone. An integer "SiteID"
  // among the properties limits the adjuster to that site's layers.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
  Ptr<IQ3XWeakRef> FMediaGraphEngine;
};

}  // namespace q3x
