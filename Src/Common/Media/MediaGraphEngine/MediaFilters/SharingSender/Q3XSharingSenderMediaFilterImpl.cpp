/*
 * Builds, announces and tears down the media graph behind a running share, in one of two styles.
 * The factory collects the shared services from the application context and makes the filter;
 * Start then picks a builder by the style stored in the sharing infos, lets it build and publish
 * its graph, and announces the published name on the filter's output. Frames run from the source
 * through the builder's chain to a remote publication, while capture-area changes travel
 * separately through a callback list. Releasing the builder is what takes a graph down, so a style
 * switch must extract the screen capture before it stops the old graph. The filter's lock is held
 * over these steps and taken again by nested calls on the same thread.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingSenderMediaFilterImpl.h"

#include <charconv>
#include <cmath>

#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/FrameRateLimiter/Q3XFrameRateLimiter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageComparer/Q3XImageComparer.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingSenderQoSManagerFactory.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoCapture/Q3XVideoCaptureMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilter.h"
#include "Common/Media/impl/Q3XAudioVideoQoSManagerImpl.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/Network/Qos/Q3XAutoRegBandwidthConsumer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XRounding.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

// The working size of the document graph.
constexpr int32_t cSharingDocWidth = 1024;
constexpr int32_t cSharingDocHeight = 768;

// Makes a new bag on each call, so no two filters created here share a property set.
Ptr<IQ3XProperties> SharingSenderBag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

// The window handle a share's source id names, as the integer conversion
// reads it.
int32_t SharingSenderWindowHandle(const std::string& AText) {
  // The whole text must be one decimal number in the int32 range: "65552" gives 65552, while
  // "0x10" stops at the x, " 12" fails on the blank and "3000000000" is out of range, and each of
  // these throws.
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
  if (AText.empty() || ec != std::errc() || end != AText.data() + AText.size())
    throw EConvertError("'" + AText + "' is not a valid integer value");
  return value;
}

// Reads the value at the moment of use, so each graph built takes the configuration as it then
// stands.
int32_t SharingSenderConfigInt(const Ptr<IQ3XProperties>& AConfig, const char* AKey) {
  return AConfig->GetParam(RawByteString(AKey)).ToInteger();
}

// True for the two types whose source is the screen capture filter. Capture callbacks, extraction
// and the keeping of the capture over a style switch all depend on this test.
bool IsScreenShare(TQ3XSharingType AType) { return AType == stDesktop || AType == stApplication; }

}  // namespace

// With ratio = width / height and width * height = ceiling, the height is sqrt(ceiling / ratio),
// and the width follows from it. The function only shrinks; a smaller area is never enlarged to
// reach the ceiling.
void FitToMaxPixels(int32_t AMaxPixels, int32_t AWidth, int32_t AHeight, int32_t& AOutWidth,
                    int32_t& AOutHeight) {
  AOutWidth = AWidth;
  AOutHeight = AHeight;
  // The product is taken in 64 bits because two int32 sides can overflow 32: 65536 x 65536 would
  // wrap to 0 and seem to fit.
  if (int64_t(AWidth) * AHeight <= AMaxPixels) return;
  // Reached only when the product is above the ceiling, for example 800 x 600 under a ceiling of
  // 0. It keeps zero and negative values out of the divisions and the square root below.
  if (AMaxPixels <= 0 || AWidth <= 0 || AHeight <= 0) {
    AOutWidth = AOutHeight = 0;
    return;
  }
  const long double ratio = static_cast<long double>(AWidth) / AHeight;
  // 1920 x 1080 under 1000000: the ratio is 1.7778, 1000000 / 1.7778 is 562500, and its root gives
  // a height of 750. The width is 1.7778 * 750 = 1333.3, so 1333. It is derived from the rounded
  // height, which keeps the pair close to the ratio.
  AOutHeight = int32_t(RoundHalfEven(std::sqrt(static_cast<long double>(AMaxPixels) / ratio)));
  AOutWidth = int32_t(RoundHalfEven(ratio * AOutHeight));
}

// ---------------------------------------------------------------------------
// Capture callbacks
// ---------------------------------------------------------------------------

TQ3XScreenCaptureCallbackList::TQ3XScreenCaptureCallbackList()
    : FCallbacks(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()) {}

// Both BuildGraph methods fill the list before they hand it to the capture with SetCallback.
void TQ3XScreenCaptureCallbackList::Add(const Ptr<IQ3XScreenCaptureCallback>& ACallback) {
  FCallbacks->Add(IInterfacePtr(ACallback));
}

// The list stays locked for the whole round, and the callbacks run inside that lock. A callback
// that throws ends the round, so those after it are not called.
void TQ3XScreenCaptureCallbackList::BeforeScreenCapture() {
  FCallbacks->Lock();
  try {
    for (int32_t i = 0; i < FCallbacks->GetCount(); ++i)
      As<IQ3XScreenCaptureCallback>(FCallbacks->Get(i))->BeforeScreenCapture();
  } catch (...) {
    // The lock is not tied to a scope, so it has to be released by hand before the exception goes
    // on; otherwise the list would stay locked.
    FCallbacks->UnLock();
    throw;
  }
  FCallbacks->UnLock();
}

// The order of Add matters here: the document graph adds the max-pixels rule first, so the resizer
// has its new size before the input performer hears of the area.
void TQ3XScreenCaptureCallbackList::CaptureAreaChanged(int32_t AX, int32_t AY, int32_t AWidth,
                                                       int32_t AHeight) {
  FCallbacks->Lock();
  try {
    for (int32_t i = 0; i < FCallbacks->GetCount(); ++i)
      As<IQ3XScreenCaptureCallback>(FCallbacks->Get(i))->CaptureAreaChanged(AX, AY, AWidth, AHeight);
  } catch (...) {
    FCallbacks->UnLock();
    throw;
  }
  FCallbacks->UnLock();
}

// The constructor already acts on the resizer. The capture card branch of BuildGraph relies on
// this: it makes a temporary enforcer just for this effect and drops it at once.
TQ3XMaxPixelsLimitEnforcer::TQ3XMaxPixelsLimitEnforcer(int32_t AMaxPixels,
                                                       Ptr<IQ3XImageConverterResizerMediaFilter> AResizer)
    : FMaxPixels(AMaxPixels), FResizer(std::move(AResizer)) {
  Q3X_ASSERT(FResizer != nullptr, "r");
  if (FMaxPixels < 1) FResizer->SetResizeEnabled(false);
}

// The position plays no part, only the size. With a ceiling of 1000000, an area of 1920 x 1080
// sets the resizer to 1333 x 750 and one of 800 x 600 leaves it at 800 x 600.
void TQ3XMaxPixelsLimitEnforcer::CaptureAreaChanged(int32_t, int32_t, int32_t AWidth, int32_t AHeight) {
  // Resizing was switched off in the constructor, so there is no size to set.
  if (FMaxPixels < 1) return;
  int32_t w = 0, h = 0;
  FitToMaxPixels(FMaxPixels, AWidth, AHeight, w, h);
  FResizer->SetOutputSize(w, h, TQ3XImgFilterMode::Bilinear, false);
}

TQ3XInputPerformerScreenCaptureCallbackAdapter::TQ3XInputPerformerScreenCaptureCallbackAdapter(
    Ptr<IQ3XInputPerformer> AInputPerformer)
    : FInputPerformer(std::move(AInputPerformer)) {
  Q3X_ASSERT(FInputPerformer != nullptr, "ip");
}

void TQ3XInputPerformerScreenCaptureCallbackAdapter::CaptureAreaChanged(int32_t AX, int32_t AY,
                                                                        int32_t AWidth, int32_t AHeight) {
  // The argument order changes here: an area of 800 x 600 at (10, 20) arrives as 10, 20, 800, 600
  // and goes on as 800, 600, 10, 20.
  FInputPerformer->UpdateSharedAreaData(AWidth, AHeight, AX, AY);
}

// ---------------------------------------------------------------------------
// Document style
// ---------------------------------------------------------------------------

TQ3XSharingSenderMediaFilterDesktopContent::TQ3XSharingSenderMediaFilterDesktopContent(
    Ptr<IQ3XSharingInfos> ASharingInfo, Ptr<IQ3XProperties> AConfig,
    Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine, Ptr<IQ3XBandwidthManager> ABandwidthManager,
    Ptr<IQ3XInputPerformer> AInputPerformer, IInterfacePtr AScreenCapture)
    : FSharingInfo(std::move(ASharingInfo)),
      FMediaGraphEngine(std::move(AMediaGraphEngine)),
      FServerScreenCaptureFilter(std::move(AScreenCapture)),
      FReusingScreenCapture(FServerScreenCaptureFilter != nullptr),
      FConfig(std::move(AConfig)),
      FBandwidthManager(std::move(ABandwidthManager)),
      FInputPerformer(std::move(AInputPerformer)) {
  // The reuse flag is initialised from the member FServerScreenCaptureFilter, as the parameter has
  // been moved from by then. Members are initialised in declaration order, so the filter must stay
  // declared before the flag. The bandwidth manager and input performer are not asserted because
  // BuildGraph copes without either.
  Q3X_ASSERT(FSharingInfo != nullptr, "si");
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mge");
  Q3X_ASSERT(FConfig != nullptr, "cfg");
  // Made here and not in BuildGraph, so the renderer can be asked for as soon as the builder
  // exists. Every share type gets one, but only a capture card is linked to it.
  FPreviewRenderer = FMediaGraphEngine->CreateFilter(
      "MfVideoRenderer",
      SharingSenderBag({{"Format", int32_t(TQ3XColorFormat::RGB32)}, {"Width", 320}, {"Height", 200}}));
}

TQ3XSharingSenderMediaFilterDesktopContent::~TQ3XSharingSenderMediaFilterDesktopContent() {
  // The bandwidth consumer goes first, while the encoder it was created for is still referenced.
  // The capture is finalized only if this builder still holds it: ExtractScreencastFilter empties
  // the field, and an extracted capture thus outlives the graph.
  FinalizeIntf(FVP8EncoderQoSAware);
  // The source stops; the rest of the chain goes with the references.
  if (!IsIntfFinalized(FServerScreenCaptureFilter)) FinalizeIntf(FServerScreenCaptureFilter);
}

// Meant to run once per builder, since Start makes a new builder for each graph. The filters must
// exist before they are linked, and the links and callbacks must be in place before a new source
// starts.
void TQ3XSharingSenderMediaFilterDesktopContent::BuildGraph() {
  const TQ3XSharingType kind = FSharingInfo->GetType();
  // The meaning of the id depends on the type: a window handle in decimal for a screen share, a
  // bus id for a video bus, a friendly device name for a capture card.
  const std::string source = FSharingInfo->GetSourceId();
  // 1. The source.
  switch (kind) {
    case stDesktop:
    case stApplication: {
      // Built even when a capture is reused, so a source id that is not a number throws
      // EConvertError in that case too.
      Ptr<IQ3XProperties> d = SharingSenderBag({{"Width", cSharingDocWidth},
                                                {"Height", cSharingDocHeight},
                                                {"WindowHandle", SharingSenderWindowHandle(source)},
                                                {"NoCaptureImage", std::string()},
                                                {"CaptureWindowBorders", true}});
      // The reused capture keeps the properties it was created with; the bag above is then not
      // applied.
      if (FReusingScreenCapture)
        LogHook()->LogDebug(this, "Reusing existing screen capture");
      else
        FServerScreenCaptureFilter = FMediaGraphEngine->CreateFilter("MfScreenCapture", d);
      break;
    }
    case stVideoBus:
      // A bus reader gets no capture callback, no max-pixels rule and no explicit start below, so
      // its resizer keeps the fixed 1024 x 768.
      FServerScreenCaptureFilter =
          FMediaGraphEngine->CreateFilter("MfVideoBusReader", SharingSenderBag({{"VideoBusId", source}}));
      break;
    case stCaptureCard: {
      FServerScreenCaptureFilter = FMediaGraphEngine->CreateFilter(
          "MfVideoCapture", SharingSenderBag({{"Width", 1280}, {"Height", 800}}));
      if (const auto device = Query<IQ3XVideoCaptureMediaFilter>(FServerScreenCaptureFilter)) {
        const std::string id = device->GetVideoDeviceUniqueIdFromFriendlyName(source);
        // An empty id means that no device goes by this name. No settings are selected then, and
        // the build continues with the filter as created.
        if (!id.empty()) {
          int32_t w = 0, h = 0, fps = 0;
          bool interlaced = false;
          device->SelectSettings(id, 1280, 800, 25, w, h, fps, interlaced);
        }
      }
      // The limiter sits ahead of the fork between encoder and preview, so its 25 frames per
      // second hold for both branches.
      FFrameRateLimiterFilter = FMediaGraphEngine->CreateFilter("MfFRLimitFilter", SharingSenderBag({}));
      if (const auto limiter = Query<IQ3XFrameRateLimiter>(FFrameRateLimiterFilter))
        limiter->SetFrameRate(25);
      break;
    }
  }
  // 2. The encoding chain, at the working size.
  FServerImageComparerFilter = FMediaGraphEngine->CreateFilter("MfImageComparer", SharingSenderBag({}));
  // This is only the starting size. For a screen share with a ceiling of at least 1, the first
  // reported capture area replaces it; with a ceiling below 1, resizing is switched off.
  FServerResizerFilter = FMediaGraphEngine->CreateFilter(
      "MfConverterResizer", SharingSenderBag({{"Format", int32_t(TQ3XColorFormat::RGB32)},
                                              {"Width", cSharingDocWidth},
                                              {"Height", cSharingDocHeight},
                                              {"FilterMode", int32_t(TQ3XImgFilterMode::Bilinear)},
                                              {"VertFlip", false}}));
  FServerConverterFilter = FMediaGraphEngine->CreateFilter(
      "MfConverterResizer", SharingSenderBag({{"Format", int32_t(TQ3XColorFormat::I420)},
                                              {"Width", cSharingDocWidth},
                                              {"Height", cSharingDocHeight},
                                              {"FilterMode", int32_t(TQ3XImgFilterMode::Bilinear)},
                                              {"VertFlip", false}}));
  // This filter is here for the change to I420 alone. With resizing on, its own 1024 x 768 would
  // override the size that the max-pixels rule gives the resizer before it.
  As<IQ3XImageConverterResizerMediaFilter>(FServerConverterFilter)->SetResizeEnabled(false);
  FServerEncoderFilter =
      FMediaGraphEngine->CreateFilter("MfVP8Encoder", SharingSenderBag({{"VPxEncoderMode", 1}}));
  // The comparer calls the encoder directly, beside the media links made further down, so the
  // encoder has to be created before this point.
  As<IQ3XImageComparerCallbackSetter>(FServerImageComparerFilter)
      ->SetCallback(As<IQ3XImageComparerCallback>(FServerEncoderFilter));
  // The encoder's upload consumer comes from the factory the client
  // installed at start-up.
  if (IQ3XSharingSenderQoSManagerFactory* qos = GetSharingSenderQoSManagerFactory(); qos && FBandwidthManager)
    FVP8EncoderQoSAware =
        qos->CreateQoSManager(As<IQ3XVP8EncoderMediaFilter>(FServerEncoderFilter), FBandwidthManager,
                              SharingSenderConfigInt(FConfig, "MaxBitrateKb"));
  // 3. The preview of capture devices.
  if (kind == stCaptureCard) {
    FPreviewAsyncFilter = FMediaGraphEngine->CreateFilter("MfAsyncFilter", SharingSenderBag({}));
    // Flipped vertically, unlike the two converters on the encoding path, and in RGB32, the format
    // the preview renderer was created with.
    FPreviewColorConverter = FMediaGraphEngine->CreateFilter(
        "MfConverterResizer", SharingSenderBag({{"Format", int32_t(TQ3XColorFormat::RGB32)},
                                                {"Width", cSharingDocWidth},
                                                {"Height", cSharingDocHeight},
                                                {"FilterMode", int32_t(TQ3XImgFilterMode::Bilinear)},
                                                {"VertFlip", true}}));
    As<IQ3XImageConverterResizerMediaFilter>(FPreviewColorConverter)->SetResizeEnabled(false);
  }
  // 4. Encryption; a receiver's sync-point request reaches the encoder.
  FServerEncryptionFilter =
      FMediaGraphEngine->CreateRemoteFilter("MfEncryptionFilter", SharingSenderBag({}), mpNormal);
  As<IQ3XEncryptionMediaFilter>(FServerEncryptionFilter)
      ->SetPreviousMediaFilter(Filter(FServerEncoderFilter));
  // 5. The links.
  if (kind == stCaptureCard) {
    // Output 0 of the limiter is connected twice, once to the encoding chain and once to the
    // preview.
    FMediaGraphEngine->Connect(Filter(FServerScreenCaptureFilter), 0, Filter(FFrameRateLimiterFilter), 0);
    FMediaGraphEngine->Connect(Filter(FFrameRateLimiterFilter), 0, Filter(FServerResizerFilter), 0);
    FMediaGraphEngine->Connect(Filter(FFrameRateLimiterFilter), 0, Filter(FPreviewAsyncFilter), 0);
    FMediaGraphEngine->Connect(Filter(FPreviewAsyncFilter), 0, Filter(FPreviewColorConverter), 0);
    FMediaGraphEngine->Connect(Filter(FPreviewColorConverter), 0, Filter(FPreviewRenderer), 0);
  } else {
    // ExtractScreencastFilter undoes exactly this link for a screen share, so the filters and pin
    // numbers must be kept the same in both places.
    FMediaGraphEngine->Connect(Filter(FServerScreenCaptureFilter), 0, Filter(FServerResizerFilter), 0);
  }
  // The order matters: the comparer sits after the resizer and before the I420 converter, so it
  // compares RGB32 pictures at the size that will be encoded.
  FMediaGraphEngine->Connect(Filter(FServerResizerFilter), 0, Filter(FServerImageComparerFilter), 0);
  FMediaGraphEngine->Connect(Filter(FServerImageComparerFilter), 0, Filter(FServerConverterFilter), 0);
  FMediaGraphEngine->Connect(Filter(FServerConverterFilter), 0, Filter(FServerEncoderFilter), 0);
  FMediaGraphEngine->Connect(Filter(FServerEncoderFilter), 0, Filter(FServerEncryptionFilter), 0);
  // 6. The capture callbacks: the max-pixels rule always, the input
  // performer when there is one.
  if (IsScreenShare(kind)) {
    // A new list for each graph, as its entries are bound to this graph's resizer. A reused
    // capture arrives with its former callback cleared by SwitchMode.
    auto callbacks = Make<TQ3XScreenCaptureCallbackList>();
    callbacks->Add(MakeAs<IQ3XScreenCaptureCallback, TQ3XMaxPixelsLimitEnforcer>(
        SharingSenderConfigInt(FConfig, "MaxPixels"),
        As<IQ3XImageConverterResizerMediaFilter>(FServerResizerFilter)));
    if (FInputPerformer)
      callbacks->Add(
          MakeAs<IQ3XScreenCaptureCallback, TQ3XInputPerformerScreenCaptureCallbackAdapter>(FInputPerformer));
    // Set before the capture is started below, so that a new capture's first area already reaches
    // the resizer. The list is converted in two steps, first to its own interface and then to the
    // base interface that SetCallback takes.
    As<IQ3XScreenCaptureMediaFilter>(FServerScreenCaptureFilter)
        ->SetCallback(Ptr<IQ3XScreenCaptureCallback>(Ptr<IQ3XScreenCaptureCallbackList>(callbacks)));
  } else if (kind == stCaptureCard) {
    // No capture area here: the ceiling only decides whether the resizer
    // keeps the device's size.
    TQ3XMaxPixelsLimitEnforcer(SharingSenderConfigInt(FConfig, "MaxPixels"),
                               As<IQ3XImageConverterResizerMediaFilter>(FServerResizerFilter));
  }
  // 7. The source starts.
  if (kind == stCaptureCard) {
    // Started only now, with all links in place, so the first frame finds the complete path.
    As<IQ3XVideoCaptureMediaFilter>(FServerScreenCaptureFilter)->Start();
  } else if (IsScreenShare(kind)) {
    // A reused capture is already running and is not started again, so the MaxFPS setting is not
    // passed to it here.
    if (FReusingScreenCapture)
      LogHook()->LogDebug(this, "Screencapture already started: reusing...");
    else
      As<IQ3XScreenCaptureMediaFilter>(FServerScreenCaptureFilter)
          ->Start(SharingSenderConfigInt(FConfig, "MaxFPS"));
  }
  // 8. The picture for the meeting.
  FInternalEncoderOutputFilterName =
      FMediaGraphEngine->PublishRemote(Filter(FServerEncryptionFilter), 0, "DesktopCapture");
  // The name returned by PublishRemote, not the requested "DesktopCapture", is what the filter
  // announces.
  LogHook()->LogDebug(this, "SHARING - SharingSenderMediaFilter.BuildGraph : Output Encoder \"" +
                                FInternalEncoderOutputFilterName + "\"");
}

IInterfacePtr TQ3XSharingSenderMediaFilterDesktopContent::ExtractScreencastFilter() {
  // Other source types have nothing to keep over a style switch. SwitchMode makes the same test
  // before it calls this.
  Q3X_ASSERT(IsScreenShare(FSharingInfo->GetType()), "Extract of screenshare");
  // The capture leaves this chain, which would otherwise go on encoding
  // beside the next graph.
  if (FServerScreenCaptureFilter && FServerResizerFilter)
    FMediaGraphEngine->Disconnect(Filter(FServerScreenCaptureFilter), 0, Filter(FServerResizerFilter), 0);
  // Giving up the reference is what protects the capture: the destructor would finalize whatever
  // is still in this field. ScreenCaptureFilter returns nil from here on.
  IInterfacePtr capture = std::move(FServerScreenCaptureFilter);
  FServerScreenCaptureFilter = nullptr;
  return capture;
}

// ---------------------------------------------------------------------------
// Multimedia style
// ---------------------------------------------------------------------------

TQ3XSharingSenderMediaFilterMultimediaContent::TQ3XSharingSenderMediaFilterMultimediaContent(
    Ptr<IQ3XSharingInfos> ASharingInfo, Ptr<IQ3XProperties> AConfig,
    Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine, Ptr<IQ3XBandwidthManager> ABandwidthManager,
    Ptr<IQ3XInputPerformer> AInputPerformer, IInterfacePtr AScreenCapture)
    : FSharingInfo(std::move(ASharingInfo)),
      FConfig(std::move(AConfig)),
      FMediaGraphEngine(std::move(AMediaGraphEngine)),
      FBandWidthManager(std::move(ABandwidthManager)),
      FInputPerformerMF(std::move(AInputPerformer)),
      FScreenshareFilter(std::move(AScreenCapture)) {
  Q3X_ASSERT(FSharingInfo != nullptr, "si");
  Q3X_ASSERT(FConfig != nullptr);
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mge");
  // Stricter than the document style, which runs without a bandwidth manager. The factory accepts
  // a missing one with a log line, so this assertion is met only when a multimedia graph is
  // started.
  Q3X_ASSERT(FBandWidthManager != nullptr, "bm");
  // Only a capture card is exempt. A video bus without an input performer therefore trips this
  // assertion before BuildGraph can refuse its type.
  if (FSharingInfo->GetType() != stCaptureCard) Q3X_ASSERT(FInputPerformerMF != nullptr, "ipmf");
}

TQ3XSharingSenderMediaFilterMultimediaContent::~TQ3XSharingSenderMediaFilterMultimediaContent() {
  // The bandwidth consumer goes before the sender stops, as it works on that sender's bitrate. The
  // sender is then stopped with true, where ExtractScreencastFilter passes false to keep the
  // source.
  FinalizeIntf(FQoSMgr);
  if (const auto sender = Query<IQ3XVideoConferenceSenderMediaFilter>(FVideoConferenceSender))
    sender->Stop(true);
}

// The sender is configured, put under bandwidth control and started, in that order, and published
// last. Unlike the document graph, this one has no links to make.
void TQ3XSharingSenderMediaFilterMultimediaContent::BuildGraph() {
  const std::string video = FSharingInfo->GetSourceId();
  const std::string audio = FSharingInfo->GetAudioSourceId();
  TQ3XVideoConferenceUsage usage = vcuSharing;
  switch (FSharingInfo->GetType()) {
    case stDesktop:
    case stApplication:
      usage = vcuSharing;
      break;
    case stCaptureCard:
      usage = vcuSharingDevice;
      break;
    case stVideoBus:
      // Video buses are refused before any filter is created, so this style can share only screens
      // and capture cards.
      throw EQ3XException("nsf");
  }
  // An empty audio source id means a share without sound. The flag configures the sender and is
  // later announced as "HasSound".
  FAudioEnabled = !audio.empty();
  FVideoConferenceSender =
      FMediaGraphEngine->CreateRemoteFilter("MfVideoConfSender", SharingSenderBag({}), mpNormal);
  const auto sender = As<IQ3XVideoConferenceSenderMediaFilter>(FVideoConferenceSender);
  // The last argument is null until a style switch has kept a screen capture; after that it hands
  // the running capture to the sender.
  sender->SelectSettings(FAudioEnabled, true, video, 800, 600, SharingSenderConfigInt(FConfig, "MaxFPS"),
                         audio, 99999, usage, IQ3XMediaFilterPtr(FScreenshareFilter));
  // Kept in a field so that the destructor can finalize it explicitly. It counts as upload, since
  // the share is sent.
  FQoSMgr = IInterfacePtr(MakeAs<IQ3XFinalizable, TQ3XAutoRegBandwidthConsumer>(
      FBandWidthManager,
      MakeAs<IQ3XBandwidthConsumer, TQ3XAudioVideoServerQoSManager>(
          As<IQ3XBitrateLimiter>(FVideoConferenceSender)),
      bwUpload));
  sender->Start();
  // True for desktop and application shares. Only the input performer is told of area changes
  // here: this graph has no resizer of its own and does not read MaxPixels.
  if (usage == vcuSharing && FInputPerformerMF) {
    auto callbacks = Make<TQ3XScreenCaptureCallbackList>();
    callbacks->Add(
        MakeAs<IQ3XScreenCaptureCallback, TQ3XInputPerformerScreenCaptureCallbackAdapter>(FInputPerformerMF));
    // The capture belongs to the sender, so it is fetched from there after the start, and it gets
    // no callback if it is not a screen capture.
    if (const auto capture = Query<IQ3XScreenCaptureMediaFilter>(sender->GetVideoCapture()))
      capture->SetCallback(Ptr<IQ3XScreenCaptureCallback>(Ptr<IQ3XScreenCaptureCallbackList>(callbacks)));
  }
  FMMInternalEncoderOutputFilterName =
      FMediaGraphEngine->PublishRemote(IQ3XMediaFilterPtr(FVideoConferenceSender), 0, "DesktopCapture");
  LogHook()->LogDebug(this, "SHARING - SharingSenderMediaFilter.BuildGraph : Output Encoder \"" +
                                FMMInternalEncoderOutputFilterName + "\"");
}

IInterfacePtr TQ3XSharingSenderMediaFilterMultimediaContent::ExtractScreencastFilter() {
  const auto sender = Query<IQ3XVideoConferenceSenderMediaFilter>(FVideoConferenceSender);
  // Without a sender there is no capture to hand over, and the caller gets nil.
  if (!sender) return nullptr;
  // Stopped keeping its source, the conference sender lets go of the
  // capture's output; the capture then serves the next graph alone.
  sender->Stop(false);
  // Taken out of the sender here, so that the Stop(true) in the destructor no longer concerns the
  // capture.
  return IInterfacePtr(sender->ExtractVideoCapture());
}

IInterfacePtr TQ3XSharingSenderMediaFilterMultimediaContent::GraphGetLocalPreviewRenderer() {
  const auto sender = Query<IQ3XVideoConferenceSenderMediaFilter>(FVideoConferenceSender);
  return sender ? IInterfacePtr(sender->GetLocalPreviewRenderer()) : nullptr;
}

// ---------------------------------------------------------------------------
// The filter
// ---------------------------------------------------------------------------

TQ3XSharingSenderMediaFilter::TQ3XSharingSenderMediaFilter(Ptr<IQ3XSharingInfos> ASharingInfo,
                                                           Ptr<IQ3XProperties> AConfig,
                                                           Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                                           Ptr<IQ3XBandwidthManager> ABandwidthManager,
                                                           Ptr<IQ3XInputPerformer> AInputPerformer)
    : TQ3XStreamSource<TQ3XWeakInterfacedObject>({"", "id", "id"}),
      FMediaGraphEngine(std::move(AMediaGraphEngine)),
      FMediaSampleQueueFactory(MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>()),
      FSharingInfos(std::move(ASharingInfo)),
      FConfig(std::move(AConfig)),
      FBandwidthManager(std::move(ABandwidthManager)),
      FInputPerformer(std::move(AInputPerformer)) {
  // The bandwidth manager and input performer may be null at this point. Whether that matters
  // depends on the style, so the builders decide.
  Q3X_ASSERT(FSharingInfos != nullptr, "si");
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mgena");
  Q3X_ASSERT(FConfig != nullptr, "conf");
}

TQ3XSharingSenderMediaFilter::~TQ3XSharingSenderMediaFilter() {
  // An exception that left the destructor would end the process, so a failing Stop is logged and
  // the clean-up goes on.
  try {
    Stop();
  } catch (const std::exception& e) {
    LogHook()->LogError(this, &e, "TQ3XSharingSenderMediaFilter: the graph did not go cleanly");
  }
  // Stop may already have finalized this same object through the builder, which received it from
  // this field; the check avoids doing it twice. It must therefore come after Stop.
  if (!IsIntfFinalized(FSavedScreenCapture)) FinalizeIntf(FSavedScreenCapture);
}

// SwitchMode calls this with FLock held, and Announce takes it once more through
// EncoderOutputFilterName, so the lock has to allow re-entry by its own thread.
void TQ3XSharingSenderMediaFilter::Start() {
  std::lock_guard g(FLock);
  // The old builder is let go before the new one is made, so its graph can come down first.
  // FSavedScreenCapture, null before the first switch, is then offered to either style.
  FGraphTool.reset();
  if (FSharingInfos->GetStyle() == ssMultimedia)
    FGraphTool = MakeAs<IQ3XSharingMediaFilterGraphBuilder, TQ3XSharingSenderMediaFilterMultimediaContent>(
        FSharingInfos, FConfig, FMediaGraphEngine, FBandwidthManager, FInputPerformer, FSavedScreenCapture);
  else
    FGraphTool = MakeAs<IQ3XSharingMediaFilterGraphBuilder, TQ3XSharingSenderMediaFilterDesktopContent>(
        FSharingInfos, FConfig, FMediaGraphEngine, FBandwidthManager, FInputPerformer, FSavedScreenCapture);
  // The builder is already stored at this point. If BuildGraph throws, it stays in FGraphTool and
  // nothing is announced.
  FGraphTool->BuildGraph();
  Announce();
}

void TQ3XSharingSenderMediaFilter::Stop() {
  std::lock_guard g(FLock);
  // Dropping the last reference runs the builder's destructor, which does the actual teardown.
  // FSavedScreenCapture is left alone here.
  FGraphTool.reset();
}

// Going from document to multimedia and back, the first switch takes the capture out of the
// document graph and saves it, the multimedia graph runs on it, and the second switch takes the
// same object out again for the new document graph. Called without a graph, it skips the
// extraction but still ends in Start.
void TQ3XSharingSenderMediaFilter::SwitchMode(TQ3XSharingStyle ASharingStyle) {
  if (FSharingInfos->GetStyle() == ASharingStyle) return;
  // Start chooses the builder by this stored style, so it has to be set before Start runs.
  FSharingInfos->SetStyle(ASharingStyle);
  std::lock_guard g(FLock);
  LogHook()->LogDebug(this, "TQ3XSharingSenderMediaFilter.SwitchMode start");
  if (FGraphTool && IsScreenShare(FSharingInfos->GetType())) {
    // Must come before Stop: a capture still held by the builder would be finalized with it.
    const IInterfacePtr capture = FGraphTool->ExtractScreencastFilter();
    // The capture goes on running between the graphs. Its callbacks still point at the old graph's
    // objects, so they are cleared until the next BuildGraph sets its own.
    if (const auto c = Query<IQ3XScreenCaptureMediaFilter>(capture)) c->SetCallback(nullptr);
    // Saved at the first switch only; later switches expect to get this same object back.
    if (!FSavedScreenCapture) {
      FSavedScreenCapture = capture;
      LogHook()->LogDebug(this, "TQ3XSharingSenderMediaFilter.SwitchMode: saved instance");
    } else {
      // Compared by identity, since two interface pointers to one object need not be equal. A
      // difference is only logged.
      if (Identity(capture) != Identity(FSavedScreenCapture))
        LogHook()->LogWarning(this,
                              "TQ3XSharingSenderMediaFilter.SwitchMode: extracted screen capture differs "
                              "from previous instance ?");
      LogHook()->LogDebug(this, "TQ3XSharingSenderMediaFilter.SwitchMode: reusing existing screen capture");
    }
  }
  // FLock stays held from here through Start, so callers of the other locked methods do not see
  // the moment without a graph.
  Stop();
  LogHook()->LogDebug(this, "TQ3XSharingSenderMediaFilter.SwitchMode stopped");
  Start();
  LogHook()->LogDebug(this, "TQ3XSharingSenderMediaFilter.SwitchMode started");
}

std::string TQ3XSharingSenderMediaFilter::EncoderOutputFilterName() {
  std::lock_guard g(FLock);
  if (!FGraphTool) return {};
  // The builder interface has no accessor for the name, so the concrete class is looked up. A
  // further builder class needs its own branch here and in GetPreviewRenderer, or it yields an
  // empty name and no renderer.
  if (auto* doc = dynamic_cast<TQ3XSharingSenderMediaFilterDesktopContent*>(FGraphTool.get()))
    return doc->EncoderOutputName();
  if (auto* mm = dynamic_cast<TQ3XSharingSenderMediaFilterMultimediaContent*>(FGraphTool.get()))
    return mm->EncoderOutputName();
  return {};
}

IInterfacePtr TQ3XSharingSenderMediaFilter::EncoderScreenCapture() {
  std::lock_guard g(FLock);
  // The two assertions tell the cases apart: no graph at all, and a graph of the multimedia style.
  Q3X_ASSERT(FGraphTool != nullptr, "gt");
  auto* doc = dynamic_cast<TQ3XSharingSenderMediaFilterDesktopContent*>(FGraphTool.get());
  Q3X_ASSERT(doc != nullptr, "available only for desktop");
  return doc->ScreenCaptureFilter();
}

IInterfacePtr TQ3XSharingSenderMediaFilter::GetPreviewRenderer() {
  std::lock_guard g(FLock);
  Q3X_ASSERT(FGraphTool != nullptr, "gt");
  if (auto* doc = dynamic_cast<TQ3XSharingSenderMediaFilterDesktopContent*>(FGraphTool.get()))
    return doc->GraphGetLocalPreviewRenderer();
  if (auto* mm = dynamic_cast<TQ3XSharingSenderMediaFilterMultimediaContent*>(FGraphTool.get()))
    return mm->GraphGetLocalPreviewRenderer();
  return nullptr;
}

IInterfacePtr TQ3XSharingSenderMediaFilter::GraphTool() {
  std::lock_guard g(FLock);
  return IInterfacePtr(FGraphTool);
}

void TQ3XSharingSenderMediaFilter::Announce() {
  // Without an output there is nobody to tell. Nothing is lost, as the announcement is made again
  // when an output is set.
  if (!FOutputs[0]) return;
  // Empty when no graph exists. The announcement still goes out then, with an empty
  // "OutputGraphAddress" and "HasSound" false.
  const std::string name = EncoderOutputFilterName();
  auto d = SharingSenderBag(
      {{"Format", "DesktopSharing"},
       {"SharingStyle", FSharingInfos->GetStyle() == ssMultimedia ? "ssMultimedia" : "ssDocument"},
       {"HasSound", FGraphTool ? FGraphTool->AudioEnabled() : false},
       {"OutputGraphAddress", name}});
  LogHook()->LogDebug(
      this, "SHARING - SharingSenderMediaFilter.ChangeOutputMedia : Output Encoder \"" + name + "\"");
  // Each announcement brings its own new sample queue.
  FOutputs[0]->ChangeMedia(d, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

// ---------------------------------------------------------------------------
// Factory
// ---------------------------------------------------------------------------

IQ3XMediaFilterPtr TQ3XSharingSenderMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  const Ptr<IQ3XMediaGraphEngine> engine = Engine();
  if (!engine) return nullptr;
  const auto infos = Query<IQ3XSharingInfos>(FAppCtx->GetContextObjectIntf(cCtxSharingData));
  Q3X_ASSERT(infos != nullptr, "SharingInfo missing");
  // Its absence is only logged: document shares then run without an encoder bandwidth consumer,
  // while multimedia shares need it.
  const auto bandwidth = Query<IQ3XBandwidthManager>(FAppCtx->GetContextObjectIntf(cCtxQoSManager));
  if (!bandwidth)
    LogHook()->LogDebug(
        this,
        "[WARN] SHARING - TQ3XSharingSenderMediaFilterFactory.CreateFilter : No BandwithManager assigned");
  // Also optional here, though a multimedia share of a screen asserts that it is present.
  const auto performer = Query<IQ3XInputPerformer>(FAppCtx->GetContextObjectIntf(cCtxInputPerformer));
  if (!performer)
    LogHook()->LogDebug(
        this,
        "[WARN] SHARING - TQ3XSharingSenderMediaFilterFactory.CreateFilter : No InputPerfomer assigned");
  // The filter's properties become the share's configuration, from which the builders read
  // "MaxPixels", "MaxFPS" and "MaxBitrateKb".
  auto filter = Make<TQ3XSharingSenderMediaFilter>(infos, AFilterProperties, engine, bandwidth, performer);
  return WithOutput(filter);
}

}  // namespace q3x
