// "MfSharingSender": what a participant runs while it shares its desktop,
// a window or a capture device. It owns the inner graph of the share's
// style and announces on its one output ("DesktopSharing") where the
// graph's published picture is:
// - document style: capture (or capture device → frame-rate limiter) →
//   resizer → block comparer → I420 converter → VP8 → encryption, published
//   as "DesktopCapture"; capture devices get a 320 x 200 preview;
// - multimedia style: one conference sender configured for sharing, its
//   output published as "DesktopCapture".
// The screen capture survives style switches. Capture-area changes reach
// the max-pixels rule (the resizer's size) and the input performer.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XEngineFilterFactory.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCapture.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingInfos.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingSenderMediaFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

struct IQ3XApplicationContext;

// The size a AWidth x AHeight area is encoded at under a ceiling of
// AMaxPixels pixels: unchanged when it fits, else the same ratio fitted
// (halves round to even); 0 x 0 for a side or a ceiling not positive.
void FitToMaxPixels(int32_t AMaxPixels, int32_t AWidth, int32_t AHeight, int32_t& AOutWidth,
                    int32_t& AOutHeight);

// Hands each capture callback to every callback added, in order.
class TQ3XScreenCaptureCallbackList : public TInterfacedObject, public IQ3XScreenCaptureCallbackList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XScreenCaptureCallback, IQ3XScreenCaptureCallbackList)
  TQ3XScreenCaptureCallbackList();
  void Add(const Ptr<IQ3XScreenCaptureCallback>& ACallback) override;
  void BeforeScreenCapture() override;
  void CaptureAreaChanged(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight) override;

 private:
  Ptr<IQ3XInterfaceList> FCallbacks;
};

// Gives the resizer the size of each new capture area under the ceiling;
// a ceiling below 1 switches resizing off at creation.
class TQ3XMaxPixelsLimitEnforcer : public TInterfacedObject, public IQ3XScreenCaptureCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XScreenCaptureCallback)
  // The resizer is required (assertion "r").
  TQ3XMaxPixelsLimitEnforcer(int32_t AMaxPixels, Ptr<IQ3XImageConverterResizerMediaFilter> AResizer);
  void BeforeScreenCapture() override {}
  void CaptureAreaChanged(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight) override;

 private:
  int32_t FMaxPixels;
  Ptr<IQ3XImageConverterResizerMediaFilter> FResizer;
};

// Tells the input performer the shared area (size first, then origin).
class TQ3XInputPerformerScreenCaptureCallbackAdapter : public TInterfacedObject,
                                                       public IQ3XScreenCaptureCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XScreenCaptureCallback)
  // The performer is required (assertion "ip").
  explicit TQ3XInputPerformerScreenCaptureCallbackAdapter(Ptr<IQ3XInputPerformer> AInputPerformer);
  void BeforeScreenCapture() override {}
  void CaptureAreaChanged(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight) override;

 private:
  Ptr<IQ3XInputPerformer> FInputPerformer;
};

// The document style's graph.
class TQ3XSharingSenderMediaFilterDesktopContent : public TInterfacedObject,
                                                   public IQ3XSharingMediaFilterGraphBuilder {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSharingMediaFilterGraphBuilder)
  // Assertions "si", "mge", "cfg"; makes the preview renderer.
  TQ3XSharingSenderMediaFilterDesktopContent(Ptr<IQ3XSharingInfos> ASharingInfo, Ptr<IQ3XProperties> AConfig,
                                             Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                             Ptr<IQ3XBandwidthManager> ABandwidthManager,
                                             Ptr<IQ3XInputPerformer> AInputPerformer,
                                             IInterfacePtr AScreenCapture);
  // Finalizes the QoS consumer, and the capture unless it was extracted.
  ~TQ3XSharingSenderMediaFilterDesktopContent() override;

  void BuildGraph() override;
  bool AudioEnabled() override { return false; }
  IInterfacePtr ExtractScreencastFilter() override;

  IInterfacePtr GraphGetLocalPreviewRenderer() { return FPreviewRenderer; }
  IInterfacePtr ScreenCaptureFilter() { return FServerScreenCaptureFilter; }
  std::string EncoderOutputName() { return FInternalEncoderOutputFilterName; }
  // For tests.
  IInterfacePtr Resizer() { return FServerResizerFilter; }
  IInterfacePtr Encoder() { return FServerEncoderFilter; }
  IInterfacePtr FrameRateLimiter() { return FFrameRateLimiterFilter; }
  IInterfacePtr PreviewConverter() { return FPreviewColorConverter; }

 private:
  IQ3XMediaFilterPtr Filter(const IInterfacePtr& AFilter) const { return IQ3XMediaFilterPtr(AFilter); }

  Ptr<IQ3XSharingInfos> FSharingInfo;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  IInterfacePtr FServerScreenCaptureFilter;
  bool FReusingScreenCapture;
  IInterfacePtr FFrameRateLimiterFilter;
  Ptr<IQ3XProperties> FConfig;
  Ptr<IQ3XBandwidthManager> FBandwidthManager;
  IInterfacePtr FServerImageComparerFilter;
  IInterfacePtr FServerResizerFilter;
  IInterfacePtr FServerConverterFilter;
  IInterfacePtr FServerEncoderFilter;
  IInterfacePtr FServerEncryptionFilter;
  IInterfacePtr FPreviewAsyncFilter;
  IInterfacePtr FPreviewColorConverter;
  IInterfacePtr FPreviewRenderer;
  IInterfacePtr FVP8EncoderQoSAware;
  Ptr<IQ3XInputPerformer> FInputPerformer;
  std::string FInternalEncoderOutputFilterName;
};

// The multimedia style's graph: a conference sender for sharing.
class TQ3XSharingSenderMediaFilterMultimediaContent : public TInterfacedObject,
                                                      public IQ3XSharingMediaFilterGraphBuilder {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSharingMediaFilterGraphBuilder)
  // Assertions "si", "Assertion failure" (configuration), "mge", "bm" and
  // "ipmf" (a screen share without input performer).
  TQ3XSharingSenderMediaFilterMultimediaContent(Ptr<IQ3XSharingInfos> ASharingInfo,
                                                Ptr<IQ3XProperties> AConfig,
                                                Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                                Ptr<IQ3XBandwidthManager> ABandwidthManager,
                                                Ptr<IQ3XInputPerformer> AInputPerformer,
                                                IInterfacePtr AScreenCapture);
  // Finalizes the QoS consumer when one was made.
  ~TQ3XSharingSenderMediaFilterMultimediaContent() override;

  void BuildGraph() override;
  bool AudioEnabled() override { return FAudioEnabled; }
  IInterfacePtr ExtractScreencastFilter() override;

  IInterfacePtr GraphGetLocalPreviewRenderer();
  std::string EncoderOutputName() { return FMMInternalEncoderOutputFilterName; }
  // For tests.
  IInterfacePtr ConferenceSender() { return FVideoConferenceSender; }

 private:
  IInterfacePtr FVideoConferenceSender;
  Ptr<IQ3XSharingInfos> FSharingInfo;
  Ptr<IQ3XProperties> FConfig;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  std::string FMMInternalEncoderOutputFilterName;
  Ptr<IQ3XBandwidthManager> FBandWidthManager;
  IInterfacePtr FQoSMgr;
  bool FAudioEnabled = false;
  Ptr<IQ3XInputPerformer> FInputPerformerMF;
  IInterfacePtr FScreenshareFilter;
};

class TQ3XSharingSenderMediaFilter : public TQ3XStreamSource<TQ3XWeakInterfacedObject>,
                                     public IQ3XSharingSenderMediaFilter {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamSource<TQ3XWeakInterfacedObject>, IQ3XSharingSenderMediaFilter)
  // Assertions "si", "mgena", "conf".
  TQ3XSharingSenderMediaFilter(Ptr<IQ3XSharingInfos> ASharingInfo, Ptr<IQ3XProperties> AConfig,
                               Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                               Ptr<IQ3XBandwidthManager> ABandwidthManager,
                               Ptr<IQ3XInputPerformer> AInputPerformer);
  // Stops, then drops the kept capture (finalized).
  ~TQ3XSharingSenderMediaFilter() override;

  void Start() override;
  void Stop() override;
  void SwitchMode(TQ3XSharingStyle ASharingStyle) override;
  std::string EncoderOutputFilterName() override;
  IInterfacePtr EncoderScreenCapture() override;
  IInterfacePtr GetPreviewRenderer() override;

  // For tests: the current builder.
  IInterfacePtr GraphTool();

 private:
  // The current state, on output setting too.
  void Announce() override;

  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQ3XSharingInfos> FSharingInfos;
  Ptr<IQ3XProperties> FConfig;
  Ptr<IQ3XBandwidthManager> FBandwidthManager;
  Ptr<IQ3XInputPerformer> FInputPerformer;
  Ptr<IQ3XSharingMediaFilterGraphBuilder> FGraphTool;
  IInterfacePtr FSavedScreenCapture;
};

class TQ3XSharingSenderMediaFilterFactory : public TQ3XEngineFilterFactory {
 public:
  using TQ3XEngineFilterFactory::TQ3XEngineFilterFactory;
  // The context's "SharingData" is required (assertion "SharingInfo
  // missing"); "QoSManager" and "InputPerformer" may be absent. Nil once
  // the engine is gone.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
