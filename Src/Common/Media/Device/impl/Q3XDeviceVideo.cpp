#include "Common/Media/Device/impl/Q3XDeviceVideo.h"

#include "Common/Media/MediaGraphEngine/Impl/Q3XLocalMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XImageBlurringMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoCapture/Q3XVideoCaptureMediaFilter.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Media/Q3XBackgroundFilterValues.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

// The colour format of the pictures the renderer shows.
constexpr int32_t PlatformRGBColorFormat = static_cast<int32_t>(TQ3XColorFormat::RGB32);

Ptr<IQ3XProperties> PreviewBag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues) {
  auto bag = Make<TQ3XProperties>();
  for (const auto& [name, value] : AValues) bag->SetParam(RawByteString(name), value);
  return Ptr<IQ3XProperties>(bag);
}

// The entry and exit trace lines of one operation.
class TDeviceVideoTrace {
 public:
  TDeviceVideoTrace(const TObject* ASelf, std::string AText) : FSelf(ASelf), FText(std::move(AText)) {
    LogHook()->LogDebug(FSelf, "Enter " + FText);
  }
  ~TDeviceVideoTrace() { LogHook()->LogDebug(FSelf, "Exit " + FText); }
  TDeviceVideoTrace(const TDeviceVideoTrace&) = delete;
  TDeviceVideoTrace& operator=(const TDeviceVideoTrace&) = delete;

 private:
  const TObject* FSelf;
  std::string FText;
};

}  // namespace

TQ3XDeviceVideo::TQ3XDeviceVideo(const std::string& AFriendlyName, const std::string& AID,
                                 Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                 Ptr<IQztVideoCapture> AQztVideoCapture, Ptr<IQ3XApplicationContext> AAppCtx)
    : TQ3XDevice(AFriendlyName, AID),
      FMediaGraphEngine(std::move(AMediaGraphEngine)),
      FQztVideoCapture(std::move(AQztVideoCapture)),
      FAppCtx(std::move(AAppCtx)) {
  FType = dtVideoDevice;
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mg");
  Q3X_ASSERT(FQztVideoCapture != nullptr, "vc");
}

TQ3XDeviceVideo::~TQ3XDeviceVideo() {
  TDeviceVideoTrace trace(this, "destructor TQ3XDeviceVideo.Destroy;");
  try {
    StopVideo();
  } catch (const std::exception& e) {
    LogHook()->LogError(this, &e, "StopVideo");
  }
  FMediaGraphEngine.reset();
  FQztVideoCapture.reset();
  FAppCtx.reset();
}

void TQ3XDeviceVideo::ReleaseFilters() {
  FVideoCapture.reset();
  FImageBlurring.reset();
  FImageCropper.reset();
  FColorConverter.reset();
  FVideoRenderer.reset();
}

void TQ3XDeviceVideo::StartVideo() {
  TDeviceVideoTrace trace(this, "procedure TQ3XDeviceVideo.StartVideo;");
  FError = deNoError;
  if (FPlayingVideo) return;
  try {
    FVideoCapture = FMediaGraphEngine->CreateFilter(
        "MfVideoCapture", PreviewBag({{"Width", FVideoWidth}, {"Height", FVideoHeight}}));
    int32_t width = 0, height = 0, rate = 0;
    bool interlaced = false;
    As<IQ3XVideoCaptureMediaFilter>(FVideoCapture)
        ->SelectSettings(GetIdWithoutDefaultPrefix(), FVideoWidth, FVideoHeight, 60, width, height, rate,
                         interlaced);

    FImageCropper = FMediaGraphEngine->CreateFilter("MfImageCropper", PreviewBag({}));
    As<IQ3XImageCropperMediaFilter>(FImageCropper)->SetAspectRatios(4.0f / 3.0f, 16.0f / 9.0f);

    const TQ3XBackgroundFilterValues b = BackgroundFilterValuesOf(FAppCtx);
    FImageBlurring = FMediaGraphEngine->CreateFilter("MfImageBlurring", PreviewBag({}));
    As<IQ3XImageBlurringMediaFilter>(FImageBlurring)
        ->SetBluringOption(b.Active, b.BlurringMode, b.Radius, b.Background, b.MinUser, b.MaxBackground,
                           b.MinUserLight, b.MaxBackgroundLight);

    // The converter's factory requires the output format.
    FColorConverter =
        FMediaGraphEngine->CreateFilter("MfConverterResizer", PreviewBag({{"Format", PlatformRGBColorFormat},
                                                                          {"Width", width},
                                                                          {"Height", height},
                                                                          {"FilterMode", 1},
                                                                          {"VertFlip", true}}));
    As<IQ3XImageConverterResizerMediaFilter>(FColorConverter)->SetResizeEnabled(false);

    FVideoRenderer = FMediaGraphEngine->CreateFilter(
        "MfVideoRenderer",
        PreviewBag({{"Format", PlatformRGBColorFormat}, {"Width", width}, {"Height", height}}));

    MediaFilterConnectorStart(FMediaGraphEngine)
        .Connect(FVideoCapture)
        .To(FImageBlurring)
        .To(FImageCropper)
        .To(FColorConverter)
        .To(FVideoRenderer);
    As<IQ3XVideoCaptureMediaFilter>(FVideoCapture)->Start();
  } catch (...) {
    ReleaseFilters();
    throw;
  }
  FPlayingVideo = true;
}

void TQ3XDeviceVideo::StopVideo() {
  TDeviceVideoTrace trace(this, "procedure TQ3XDeviceVideo.StopVideo;");
  if (FVideoCapture && FColorConverter) {
    FMediaGraphEngine->Disconnect(FVideoCapture, 0, FImageBlurring, 0);
    FMediaGraphEngine->Disconnect(FImageBlurring, 0, FImageCropper, 0);
    FMediaGraphEngine->Disconnect(FImageCropper, 0, FColorConverter, 0);
  }
  // Releasing the capture filter stops its camera.
  ReleaseFilters();
  FPlayingVideo = false;
}

Ptr<IQ3XCrossVideoRendererMediaFilter> TQ3XDeviceVideo::GetVideoRenderer() {
  TDeviceVideoTrace trace(this, "destructor TQ3XDeviceVideo.GetVideoRenderer;");
  return Query<IQ3XCrossVideoRendererMediaFilter>(FVideoRenderer);
}

void TQ3XDeviceVideo::OpenOSProperties() {
  TDeviceVideoTrace trace(this, "procedure TQ3XDeviceVideo.OpenOSProperties;");
  const std::string id = GetIdWithoutDefaultPrefix();
  if (FQztVideoCapture->DisplayCaptureSettingsDialogBox(id.c_str(), FFriendlyName.c_str(), nullptr, 0, 0) !=
      0)
    LogHook()->LogWarning(this, "Failed to display settings for %s %s", {FFriendlyName, id});
}

TQ3XDeviceVideoFactory::TQ3XDeviceVideoFactory(Ptr<IQ3XApplicationContext> AAppCtx)
    : FMediaGraphEngine(CreateLocalMediaGraphEngine()),
      FQztVideoCapture(CreateQztVideoCapture()),
      FAppCtx(std::move(AAppCtx)) {
  Q3X_ASSERT(FAppCtx != nullptr, "a");
  // The preview's five filters, made as the meeting's catalogue makes them,
  // over one local stream server factory of this engine.
  TQ3XFilterCatalogueParts parts{MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>(),
                                 WeakRef(IInterfacePtr(FMediaGraphEngine)), FAppCtx};
  const Ptr<IQ3XPluggableGenericFilterFactory> filters = PluggableFilterFactoryOf(FMediaGraphEngine);
  for (const TQ3XFilterCatalogueRow& row : FilterCatalogue()) {
    const std::string name = row.Name;
    if (name != "MfVideoCapture" && name != "MfConverterResizer" && name != "MfVideoRenderer" &&
        name != "MfImageCropper" && name != "MfImageBlurring")
      continue;
    if (const Ptr<IQ3XMediaFilterFactory> factory = row.MakeFactory(parts))
      filters->RegisterFactory(name, factory);
  }
}

Ptr<IQ3XDevice> TQ3XDeviceVideoFactory::CreateDevice(const std::string& AFriendlyName,
                                                     const std::string& AID) {
  return MakeAs<IQ3XDevice, TQ3XDeviceVideo>(AFriendlyName, AID, FMediaGraphEngine, FQztVideoCapture,
                                             FAppCtx);
}

}  // namespace q3x
