/*
 * Splits one I420 input into VP8 layers and decides, frame by frame, which of them are enabled.
 * ChangeMedia has the layers factory build FLayers for a new size; Receive, SetCPUUsageLimit and
 * LimitBitrate all go through UpdateLayers, which runs the enabler and publishes a new description
 * only when a flag flipped. The layers array, both limits and the output are shared under one
 * recursive FLock. Frames go to the layers directly, never to the filter's output. The two
 * factories at the end need a living engine at the moment a filter is created.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/SVCVP8Coder/Q3XSvcVp8EncoderMediaFilterImpl.h"

#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"
#include "Common/Media/impl/Q3XVideoBitrateCalculatorImpl.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XVideoFilterBase.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

// A quartered picture smaller than this makes no further layer.
constexpr int64_t cMinLayerPixels = 1900;

// Fills the layer index into a property name: "bitrateVP8Layer_%d" with 2 gives
// "bitrateVP8Layer_2".
RawByteString SvcKey(const char* APattern, int32_t AIndex) { return RawByteString(Format(APattern, AIndex)); }

// Gives a strong reference that keeps the engine alive while the caller uses it, or nil when there
// is no reference or the engine is gone.
Ptr<IQ3XMediaGraphEngine> SvcEngineOf(const Ptr<IQ3XWeakRef>& AEngine) {
  Ptr<IQ3XMediaGraphEngine> engine;
  if (AEngine) AEngine->GetAs(engine);
  return engine;
}

}  // namespace

TQ3XSvcVp8EncoderLayersFactory::TQ3XSvcVp8EncoderLayersFactory(Ptr<IQ3XSvcVp8LayerFactory> ALayerFactory,
                                                               float ALayerScale)
    : FLayerFactory(std::move(ALayerFactory)), FLayerScale(ALayerScale) {
  Q3X_ASSERT(FLayerFactory != nullptr, "lf");
  Q3X_ASSERT(FLayerScale > 0, "s");
}

// Counts the full-size layer, then one more for each scaled picture that still has 1900 pixels. At
// scale 0.5, 640x480 has 307200 pixels, followed by 76800, 19200 and 4800, which count, and 1200,
// which ends the loop: 4 layers. A 40x40 input falls to 400 at once and still gets its one layer.
int32_t TQ3XSvcVp8EncoderLayersFactory::LayerCount(int32_t AInputWidth, int32_t AInputHeight) const {
  Q3X_ASSERT(AInputWidth > 0, "w");
  Q3X_ASSERT(AInputHeight > 0, "h");
  const long double s = FLayerScale;
  // Widened before multiplying, so that large sides do not overflow 32 bits.
  int64_t pixels = int64_t(AInputWidth) * AInputHeight;
  int32_t count = 1;
  do {
    pixels = static_cast<int64_t>(static_cast<long double>(pixels) * s * s);
    if (pixels >= cMinLayerPixels) ++count;
  } while (pixels >= cMinLayerPixels);
  return count;
}

void TQ3XSvcVp8EncoderLayersFactory::CreateLayers(int32_t AInputWidth, int32_t AInputHeight,
                                                  TQ3XSvcVp8LayerArray& ALayers) {
  const int32_t count = LayerCount(AInputWidth, AInputHeight);
  // Drops whatever the array held before; each slot is then filled in order, index 0 being the
  // full size.
  ALayers.assign(size_t(count), nullptr);
  int32_t w = AInputWidth, h = AInputHeight;
  for (int32_t i = 0; i < count; ++i) {
    // Each layer is told the input size as well as its own, since every layer receives the
    // full-size frame.
    ALayers[size_t(i)] = FLayerFactory->CreateLayer(AInputWidth, AInputHeight, w, h, i);
    if (FDebug) LogHook()->LogInfo(this, "SVC Layer %d created %dx%d", {i, w, h});
    // Each side is truncated by itself, whereas LayerCount scales the area, so the last layer can
    // fall just below the limit: 103x75 counts a second layer of 1931 pixels, but its sides become
    // 51x37, which is 1887.
    w = static_cast<int32_t>(static_cast<long double>(w) * FLayerScale);
    h = static_cast<int32_t>(static_cast<long double>(h) * FLayerScale);
  }
}

bool TQ3XSvcVp8EncoderLayersEnabler::EnableLayers(TQ3XSvcVp8LayerArray& ALayers, uint32_t AMaxBitrate,
                                                  Q3XCPUUsageLimit ACPUUsageLimit,
                                                  uint32_t& AConsumedBitrate) {
  // The array is empty until the first ChangeMedia. Returning here also protects back() and the
  // size() - 1 below, which need at least one layer.
  if (ALayers.empty()) {
    LogHook()->LogWarning(this, "Nb of layer < 1: skip this layer.");
    AConsumedBitrate = 0;
    return false;
  }
  uint32_t remaining = AMaxBitrate;
  bool changed = false;
  // Layers nobody watches cost nothing. The subtraction stops at 0 because the unsigned value
  // would otherwise wrap to a huge budget.
  auto charge = [&](const Ptr<IQ3XSvcVp8Layer>& ALayer) {
    if (!ALayer->HasRegisteredClient()) return;
    const uint32_t bitrate = static_cast<uint32_t>(ALayer->GetLayerBitrate());
    remaining = remaining > bitrate ? remaining - bitrate : 0;
  };
  // Touches a layer only when its flag differs, so the result reports real flips and an unchanged
  // state causes no new description.
  auto set = [&](const Ptr<IQ3XSvcVp8Layer>& ALayer, bool AValue) {
    if (ALayer->IsEnabled() == AValue) return;
    ALayer->SetEnabled(AValue);
    changed = true;
  };
  // The smallest layer takes its share before the others are weighed. The loop starts at the one
  // above it and does not run for a single layer.
  charge(ALayers.back());
  for (size_t i = ALayers.size() - 1; i-- > 0;) {
    const Ptr<IQ3XSvcVp8Layer>& layer = ALayers[i];
    // With watched layers of 600, 300 and 100 and a budget of 900, 100 leaves 800, 300 leaves 500,
    // and 600 no longer fits and is switched off; 400 is consumed. A budget of 1000 leaves exactly
    // 600, which is enough. A CPU limit equal to the layer's minimum still allows it; only a
    // greater value switches it off. A refused layer does not end the loop, so larger ones are
    // still judged.
    if (remaining < static_cast<uint32_t>(layer->GetLayerBitrate())) {
      set(layer, false);
    } else if (ACPUUsageLimit > layer->GetMinimumCPUUsageLimit()) {
      set(layer, false);
    } else {
      set(layer, true);
      charge(layer);
    }
  }
  // Never more than AMaxBitrate: if the smallest layer needs 100 and the budget is 50, the result
  // is 50.
  AConsumedBitrate = AMaxBitrate - remaining;
  return changed;
}

TQ3XSvcVp8EncoderMediaFilter::TQ3XSvcVp8EncoderMediaFilter(
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, Ptr<IQ3XSvcVp8LayerFactory> ALayerFactory)
    : FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)) {
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
  // ALayerFactory is not checked here; a missing one is caught by the "lf" assertion of the layers
  // factory. Scale 0.5 halves each side and so quarters the pixels.
  FLayersFactory =
      MakeAs<IQ3XSvcVp8EncoderLayersFactory, TQ3XSvcVp8EncoderLayersFactory>(std::move(ALayerFactory), 0.5f);
  FLayersEnabler = MakeAs<IQ3XSvcVp8EncoderLayersEnabler, TQ3XSvcVp8EncoderLayersEnabler>();
}

TQ3XSvcVp8EncoderMediaFilter::~TQ3XSvcVp8EncoderMediaFilter() {
  // The input is cut off first, before the members that ChangeMedia and Receive work with are
  // released.
  if (FInput) FInput->Disconnect();
  FInput = nullptr;
  FMediaSampleQueueFactory = nullptr;
  FLayersFactory = nullptr;
  FLayersEnabler = nullptr;
  ClearLayers();
}

void TQ3XSvcVp8EncoderMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  std::lock_guard g(FLock);
  // A client that is not connectable leaves FInput nil, which the destructor allows for.
  FInput = Query<IQ3XConnectableStreamClient>(AInput);
}

void TQ3XSvcVp8EncoderMediaFilter::ClearLayers() { FLayers.clear(); }

// Call with FLock held. AChanged is set on every path, which is why callers may pass an
// uninitialised flag. Returns the bitrate used by the watched layers, not the limit.
uint32_t TQ3XSvcVp8EncoderMediaFilter::UpdateLayers(bool& AChanged) {
  uint32_t consumed = 0;
  AChanged =
      FLayersEnabler->EnableLayers(FLayers, static_cast<uint32_t>(FMaxBitrate), FCPUUsageLimit, consumed);
  if (AChanged) PublishLayersDescription();
  return consumed;
}

// Call with FLock held. The whole layer list is sent each time rather than the differences, so a
// newly set output needs no earlier description. With no layers yet it announces "NbLayers" 0.
void TQ3XSvcVp8EncoderMediaFilter::PublishLayersDescription() {
  if (!FOutput) return;
  Ptr<IQ3XProperties> description = MakeAs<IQ3XProperties, TQ3XProperties>();
  description->SetParam(RawByteString("Format"), "SVC_VP8");
  description->SetParam(RawByteString("NbLayers"), int32_t(FLayers.size()));
  std::string text;
  for (size_t n = 0; n < FLayers.size(); ++n) {
    const int32_t i = int32_t(n);
    const Ptr<IQ3XSvcVp8Layer>& layer = FLayers[n];
    description->SetParam(SvcKey("outputVP8Layer_%d", i), layer->GetPublishedOutputName().str());
    description->SetParam(SvcKey("bitrateVP8Layer_%d", i), layer->GetLayerBitrate());
    description->SetParam(SvcKey("pixelCountVP8Layer_%d", i), layer->GetPixelCount());
    description->SetParam(SvcKey("isEnabledVP8Layer_%d", i), layer->IsEnabled());
    if (FDebug) text += Format(" L%d[%d]=%d", i, layer->GetLayerBitrate(), layer->IsEnabled() ? 1 : 0);
  }
  LogHook()->LogInfo(this, "%s SVC Layers%s", {ClassName(), text});
  FOutput->ChangeMedia(description, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

bool TQ3XSvcVp8EncoderMediaFilter::ChangeMedia(int32_t InputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                               const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(InputID == 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  // Checked before any state is touched, so a refused format leaves the current layers running.
  if (ReadColorFormat(AMediaDescription, "Format") != TQ3XColorFormat::I420) {
    LogHook()->LogWarning(this, "%s input must be I420", {ClassName()});
    return false;
  }
  const int32_t width = AMediaDescription->GetParam(RawByteString("Width")).ToInteger();
  const int32_t height = AMediaDescription->GetParam(RawByteString("Height")).ToInteger();
  std::lock_guard g(FLock);
  // A repeated description of the same size keeps the layers, along with their enabled flags and
  // published names.
  if (width != FInputWidth || height != FInputHeight) {
    FInputWidth = width;
    FInputHeight = height;
    // The filter lets go of the old layers before the new ones are created, so it never holds both
    // sets.
    ClearLayers();
    FLayersFactory->CreateLayers(width, height, FLayers);
    // Sends the flags the layers were created with; the budget and CPU rules are applied from the
    // next UpdateLayers on.
    PublishLayersDescription();
  }
  return true;
}

void TQ3XSvcVp8EncoderMediaFilter::Receive(int32_t InputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(InputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  bool changed;
  // Run for every frame because clients may come and go between frames, and HasRegisteredClient is
  // only polled here. Doing it before the loop lets this frame meet the new flags.
  UpdateLayers(changed);
  // Disabled layers are handed the frame too; no flag is tested here.
  for (const Ptr<IQ3XSvcVp8Layer>& layer : FLayers) layer->Receive(AMediaSample);
}

Ptr<IQ3XStreamClient> TQ3XSvcVp8EncoderMediaFilter::GetInput(int32_t) {
  std::lock_guard g(FLock);
  return FInput;
}

Ptr<IQ3XStreamClient> TQ3XSvcVp8EncoderMediaFilter::GetOuput(int32_t) {
  std::lock_guard g(FLock);
  return FOutput;
}

void TQ3XSvcVp8EncoderMediaFilter::SetOutput(int32_t, const Ptr<IQ3XStreamClient>& AOutput) {
  std::lock_guard g(FLock);
  FOutput = AOutput;
  PublishLayersDescription();
}

// Applies the new limit at once instead of waiting for a frame. False means that no layer flipped,
// not that the limit was refused: it is stored either way.
bool TQ3XSvcVp8EncoderMediaFilter::SetCPUUsageLimit(Q3XCPUUsageLimit ACPUUsageLimit) {
  std::lock_guard g(FLock);
  FCPUUsageLimit = ACPUUsageLimit;
  bool changed;
  UpdateLayers(changed);
  if (changed)
    LogHook()->LogDebug(this, "SvcEncoder affected by SetCPUUsageLimit (%d)", {int32_t(ACPUUsageLimit)});
  return changed;
}

// The new budget takes effect immediately, and the result is the part of it in use, which can be
// well below AMaxBitrate when few layers are watched.
int32_t TQ3XSvcVp8EncoderMediaFilter::LimitBitrate(int32_t AMaxBitrate) {
  std::lock_guard g(FLock);
  FMaxBitrate = AMaxBitrate;
  bool changed;
  return static_cast<int32_t>(UpdateLayers(changed));
}

TQ3XSvcVp8LayerArray TQ3XSvcVp8EncoderMediaFilter::Layers() {
  std::lock_guard g(FLock);
  // A copy of the array made under the lock, so a caller can walk it while ChangeMedia replaces
  // FLayers; the layers themselves are shared.
  return FLayers;
}

TQ3XSvcVp8EncoderMediaFilterFactory::TQ3XSvcVp8EncoderMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory, Ptr<IQ3XWeakRef> AMediaGraphEngine)
    : FStreamServerFactory(std::move(AStreamServerFactory)), FMediaGraphEngine(std::move(AMediaGraphEngine)) {
  // Only the weak reference is required here; whether the engine still lives is tested in each
  // CreateFilter.
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mge");
}

IQ3XMediaFilterPtr TQ3XSvcVp8EncoderMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  const Ptr<IQ3XMediaGraphEngine> engine = SvcEngineOf(FMediaGraphEngine);
  if (!engine) {
    Q3X_ASSERT(false, "mge");
    return nullptr;
  }
  auto filterQueues = MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>();
  auto layerQueues = MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>();
  auto calculator = MakeAs<IQ3XVideoBitrateCalculator, TQ3XSurfaceBasedVideoBitrateCalculator>(1.0f);
  auto layers = MakeAs<IQ3XSvcVp8LayerFactory, TQ3XSvcVp8LayerFactory>(engine, layerQueues, calculator);
  auto filter = Make<TQ3XSvcVp8EncoderMediaFilter>(filterQueues, layers);
  // Wiring sets the output, which publishes a first description with no layers, as the picture
  // size is not known until ChangeMedia.
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&](const Ptr<IQ3XStreamClient>& AIn) { filter->InitInput(AIn); });
}

TQ3XSvcVp8VideoBitrateAdjusterMediaFilterFactory::TQ3XSvcVp8VideoBitrateAdjusterMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory, Ptr<IQ3XWeakRef> AMediaGraphEngine)
    : FStreamServerFactory(std::move(AStreamServerFactory)), FMediaGraphEngine(std::move(AMediaGraphEngine)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "asmge");
}

IQ3XMediaFilterPtr TQ3XSvcVp8VideoBitrateAdjusterMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  const Ptr<IQ3XMediaGraphEngine> engine = SvcEngineOf(FMediaGraphEngine);
  if (!engine) {
    Q3X_ASSERT(false, "mge");
    return nullptr;
  }
  // "SiteID": the sender whose layers alone the adjuster may follow.
  const int32_t site =
      AFilterProperties
          ? AFilterProperties->GetOptionalParam(RawByteString("SiteID"), cNoSvcSenderSite).ToInteger()
          : cNoSvcSenderSite;
  // The site is cNoSvcSenderSite when the properties are nil or lack "SiteID".
  auto filter = Make<TQ3XSvcVp8VideoBitrateAdjusterMediaFilter>(
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(), engine, site);
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&](const Ptr<IQ3XStreamClient>& AIn) { filter->InitInput(AIn); });
}

}  // namespace q3x
