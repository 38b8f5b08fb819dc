#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilterImpl.h"

#include <charconv>

#include "Common/Media/Device/Q3XDeviceEnumerator.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XImageBlurringMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCapture.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoCapture/Q3XVideoCaptureMediaFilter.h"
#include "Common/Media/Q3XBackgroundFilterValues.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

// Audio is counted at this rate whenever it is sent.
constexpr int32_t cConferenceAudioBitrate = 64;

Ptr<IQ3XProperties> ConfSenderBag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

const char* ConfSenderBoolText(bool AValue) { return AValue ? "True" : "False"; }

// The window handle of a shared window, as the integer conversion reads it.
int32_t ConfSenderWindowHandle(const std::string& AText) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
  if (AText.empty() || ec != std::errc() || end != AText.data() + AText.size())
    throw EConvertError("'" + AText + "' is not a valid integer value");
  return value;
}

}  // namespace

int32_t ConferenceBitrate(int32_t AMaxBitrate, bool AAudioEnabled, bool AVideoEnabled,
                          const Ptr<IQ3XBitrateLimiter>& AVideoBitrateLimiter) {
  int32_t result = 0;
  int32_t video = AMaxBitrate;
  if (AAudioEnabled) {
    result = cConferenceAudioBitrate;
    video = AMaxBitrate < INT32_MIN + cConferenceAudioBitrate + 1 ? 1 : AMaxBitrate - cConferenceAudioBitrate;
    if (video < 1) video = 1;
  }
  if (AVideoEnabled && AVideoBitrateLimiter) result += AVideoBitrateLimiter->LimitBitrate(video);
  return result;
}

TQ3XColorFormat PlatformRGBColorFormat() { return TQ3XColorFormat::RGB32; }

void SetPlatformRGBColorFormat(const Ptr<IQ3XProperties>& ADescription) {
  ADescription->SetParam(RawByteString("Format"), int32_t(PlatformRGBColorFormat()));
}

TQ3XVideoConferenceSenderMediaFilter::TQ3XVideoConferenceSenderMediaFilter(
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
    Ptr<IQ3XCPUUsageManager> ACpuUsageManager, Ptr<IQ3XApplicationContext> AAppCtx)
    : TQ3XStreamSource<TQ3XWeakInterfacedObject>({"", "id", "id"}),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FMediaGraphEngine(std::move(AMediaGraphEngine)),
      FCpuUsageManager(std::move(ACpuUsageManager)),
      FAppCtx(std::move(AAppCtx)) {
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mgena");
  Q3X_ASSERT(FCpuUsageManager != nullptr, "acpm");
  FPreviewVideoRenderer = FMediaGraphEngine->CreateFilter(
      "MfVideoRenderer",
      ConfSenderBag({{"Format", int32_t(TQ3XColorFormat::RGB32)}, {"Width", 320}, {"Height", 200}}));
}

TQ3XVideoConferenceSenderMediaFilter::~TQ3XVideoConferenceSenderMediaFilter() {
  try {
    Stop(true);
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "%s.Destroy: %s", {ClassName(), std::string(e.what())});
  }
  FPreviewVideoRenderer = nullptr;
  FOutputs[0] = nullptr;
}

void TQ3XVideoConferenceSenderMediaFilter::SelectSettings(
    bool AAudioEnabled, bool AVideoEnabled, const std::string& AVideoDeviceUniqueId, int32_t AMaxWidth,
    int32_t AMaxHeight, int32_t AMaxFrameRate, const std::string& AAudioCaptureDeviceUniqueId,
    int32_t AMaxBitrate, TQ3XVideoConferenceUsage AUsage, const IQ3XMediaFilterPtr& AScreenCapture) {
  if (AVideoEnabled) {
    Q3X_ASSERT(!AVideoDeviceUniqueId.empty(), "v");
    Q3X_ASSERT(AMaxWidth >= 1, "w");
    Q3X_ASSERT(AMaxHeight >= 1, "h");
    Q3X_ASSERT(AMaxFrameRate >= 1, "r");
  }
  if (AAudioEnabled) Q3X_ASSERT(!AAudioCaptureDeviceUniqueId.empty(), "a");
  Q3X_ASSERT(AMaxBitrate >= 1, "mb");
  std::lock_guard g(FLock);
  Q3X_ASSERT(!FStarted, "You must stop before changing settings");
  FAudioEnabled = AAudioEnabled;
  FVideoEnabled = AVideoEnabled;
  FVideoDeviceUniqueId = AVideoDeviceUniqueId;
  FMaxWidth = AMaxWidth;
  FMaxHeight = AMaxHeight;
  FMaxFrameRate = AMaxFrameRate;
  FAudioCaptureDeviceUniqueId = AAudioCaptureDeviceUniqueId;
  FAudioForSharing = AAudioCaptureDeviceUniqueId;
  FMaxBitrate = AMaxBitrate;
  FUsage = AUsage;
  FReusingScreenCapture = AScreenCapture != nullptr;
  if (AScreenCapture) FVideoCapture = AScreenCapture;
}

void TQ3XVideoConferenceSenderMediaFilter::Start() {
  std::lock_guard g(FLock);
  FStarted = true;
  setUpGraph();
  Announce();
}

void TQ3XVideoConferenceSenderMediaFilter::Stop(bool AFreeVideoCapturesFilters) {
  std::lock_guard g(FLock);
  FStarted = false;
  TearDownGraph(AFreeVideoCapturesFilters);
  Announce();
}

IQ3XMediaFilterPtr TQ3XVideoConferenceSenderMediaFilter::GetLocalPreviewRenderer() {
  std::lock_guard g(FLock);
  return FPreviewVideoRenderer;
}

IQ3XMediaFilterPtr TQ3XVideoConferenceSenderMediaFilter::ExtractVideoCapture() {
  IQ3XMediaFilterPtr capture = std::move(FVideoCapture);
  FVideoCapture = nullptr;
  return capture;
}

int32_t TQ3XVideoConferenceSenderMediaFilter::LimitBitrate(int32_t AMaxBitrate) {
  std::lock_guard g(FLock);
  FMaxBitrate = AMaxBitrate;
  return ConferenceBitrate(AMaxBitrate, FAudioEnabled, FVideoEnabled,
                           Query<IQ3XBitrateLimiter>(FSvcVp8Coder));
}

void TQ3XVideoConferenceSenderMediaFilter::setUpGraph() {
  LogHook()->LogDebug(this,
                      "SHARING - VideoConferenceSenderMediaFilter.setUpGraph : Video : %s  | Audio : %s",
                      {ConfSenderBoolText(FVideoEnabled), ConfSenderBoolText(FAudioEnabled)});
  if (FAudioEnabled) SetUpAudio();
  if (FVideoEnabled) SetUpVideo();
  LimitBitrate(FMaxBitrate);
}

void TQ3XVideoConferenceSenderMediaFilter::SetUpAudio() {
  Ptr<IQ3XProperties> description = ConfSenderBag({{"Format", 10}});
  if (FUsage != vcuWebConf) description->SetParam(RawByteString("SharingDoc_AudioNewInstance"), true);
  const IQ3XMediaFilterPtr voice = FMediaGraphEngine->CreateFilter("MfVoiceEngineSender", description);
  FVoiceEngineSender = Query<IQ3XVoiceEngineSenderMediaFilter>(voice);
  FAudioEncryptionFilter = FMediaGraphEngine->CreateRemoteFilter(
      "MfEncryptionFilter", ConfSenderBag({{"Reliable", false}}), mpHigh);
  if (const auto encryption = Query<IQ3XEncryptionMediaFilter>(FAudioEncryptionFilter))
    encryption->SetPreviousMediaFilter(voice);
  MediaFilterConnectorStart(FMediaGraphEngine).Connect(voice).To(FAudioEncryptionFilter);
  FPublishedOutputNameVoiceEngine =
      FMediaGraphEngine->PublishRemote(FAudioEncryptionFilter, 0, "voiceEngineSender");
  if (FUsage != vcuWebConf) {
    LogHook()->LogDebug(this, "SHARING - VideoConferenceSenderMediaFilter : Audio Encoder \"" +
                                  FAudioCaptureDeviceUniqueId + "\"");
    // The sharing sender hands over a device name; the voice engine wants
    // its id. Without the enumerator the text is used as it is.
    const Ptr<IQ3XAudioDeviceEnumerator> names =
        FAppCtx ? Query<IQ3XAudioDeviceEnumerator>(
                      FAppCtx->GetContextObjectIntf(cCtxAudioDeviceManagerNameEnumerator))
                : nullptr;
    if (names) {
      FAudioCaptureDeviceUniqueId =
          names->GetAudioInputDeviceNames()->KeyOfValue(FAudioCaptureDeviceUniqueId);
    } else {
      LogHook()->LogWarning(this, "%s: no audio device enumerator, audio device kept as given",
                            {ClassName()});
    }
  }
  FVoiceEngineSender->Configure(FAudioCaptureDeviceUniqueId);
  FVoiceEngineSender->Start();
}

void TQ3XVideoConferenceSenderMediaFilter::CreateVideoSource() {
  const Ptr<IQ3XProperties> base = ConfSenderBag({{"Width", FMaxWidth}, {"Height", FMaxHeight}});
  auto selectCamera = [&] {
    int32_t width = 0, height = 0, rate = 0;
    bool interlaced = false;
    As<IQ3XVideoCaptureMediaFilter>(FVideoCapture)
        ->SelectSettings(FVideoDeviceUniqueId, FMaxWidth, FMaxHeight, FMaxFrameRate, width, height, rate,
                         interlaced);
  };
  switch (FUsage) {
    case vcuWebConf:
      FVideoCapture = FMediaGraphEngine->CreateFilter("MfVideoCapture", base);
      selectCamera();
      break;
    case vcuSharing:
      FVideoCapture = FMediaGraphEngine->CreateFilter(
          "MfScreenCapture", ConfSenderBag({{"Width", 1024},
                                            {"Height", 768},
                                            {"WindowHandle", ConfSenderWindowHandle(FVideoDeviceUniqueId)},
                                            {"NoCaptureImage", std::string()},
                                            {"CaptureWindowBorders", true}}));
      break;
    case vcuSharingDevice:
      FVideoCapture = FMediaGraphEngine->CreateFilter("MfVideoCapture", base);
      FVideoDeviceUniqueId = As<IQ3XVideoCaptureMediaFilter>(FVideoCapture)
                                 ->GetVideoDeviceUniqueIdFromFriendlyName(FVideoDeviceUniqueId);
      selectCamera();
      break;
  }
}

void TQ3XVideoConferenceSenderMediaFilter::SetUpVideo() {
  if (!FVideoCapture) CreateVideoSource();
  if (FAudioEnabled && FVoiceEngineSender && FUsage != vcuSharing)
    if (const auto camera = Query<IQ3XVideoCaptureMediaFilter>(FVideoCapture))
      camera->SetAudioClock(FVoiceEngineSender->GetAudioClock());
  FPreviewAsyncFilter = FMediaGraphEngine->CreateFilter("MfAsyncFilter", ConfSenderBag({}));
  FPreviewColorConverter = FMediaGraphEngine->CreateFilter(
      "MfConverterResizer", ConfSenderBag({{"Format", int32_t(PlatformRGBColorFormat())},
                                           {"Width", FMaxWidth},
                                           {"Height", FMaxHeight},
                                           {"FilterMode", 1},
                                           {"VertFlip", true}}));
  if (const auto converter = Query<IQ3XImageConverterResizerMediaFilter>(FPreviewColorConverter))
    converter->SetResizeEnabled(false);
  FImageCropper = FMediaGraphEngine->CreateFilter("MfImageCropper", ConfSenderBag({}));
  if (const auto cropper = Query<IQ3XImageCropperMediaFilter>(FImageCropper))
    cropper->SetAspectRatios(1.3333334f, 1.7777778f);
  if (FUsage == vcuWebConf) {
    const TQ3XBackgroundFilterValues b = BackgroundFilterValuesOf(FAppCtx);
    FImageBlurring = FMediaGraphEngine->CreateFilter("MfImageBlurring", ConfSenderBag({}));
    if (const auto blur = Query<IQ3XImageBlurringMediaFilter>(FImageBlurring)) {
      FBlurBeforeCrop = blur->GetBlurBeforeCrop();
      blur->SetBluringOption(b.Active, b.BlurringMode, b.Radius, b.Background, b.MinUser, b.MaxBackground,
                             b.MinUserLight, b.MaxBackgroundLight);
      blur->SetSize(FMaxWidth, FMaxHeight);
    }
  }
  FSvcVp8Coder = FMediaGraphEngine->CreateRemoteFilter("MfSvcVp8Encoder", ConfSenderBag({}), mpHigh);
  FPublishedOutputNameSvcVp8Coder = FMediaGraphEngine->PublishRemote(FSvcVp8Coder, 0, "SvcVp8Coder");
  LinkVideo();
  if (const auto limiter = Query<IQ3XCPUUsageLimiter>(FSvcVp8Coder)) FCpuUsageManager->Add(limiter);
  switch (FUsage) {
    case vcuWebConf:
    case vcuSharingDevice:
      As<IQ3XVideoCaptureMediaFilter>(FVideoCapture)->Start();
      break;
    case vcuSharing:
      if (!FReusingScreenCapture) As<IQ3XScreenCaptureMediaFilter>(FVideoCapture)->Start(FMaxFrameRate);
      break;
  }
}

std::vector<std::pair<IQ3XMediaFilterPtr, IQ3XMediaFilterPtr>>
TQ3XVideoConferenceSenderMediaFilter::VideoLinks() const {
  const IQ3XMediaFilterPtr& src = FVideoCapture;
  switch (FUsage) {
    case vcuWebConf:
      if (FBlurBeforeCrop)
        return {{src, FImageBlurring},
                {FImageBlurring, FImageCropper},
                {FImageCropper, FSvcVp8Coder},
                {FImageCropper, FPreviewAsyncFilter},
                {FPreviewAsyncFilter, FPreviewColorConverter},
                {FPreviewColorConverter, FPreviewVideoRenderer}};
      return {{src, FImageCropper},
              {FImageCropper, FImageBlurring},
              {FImageBlurring, FSvcVp8Coder},
              {FImageBlurring, FPreviewAsyncFilter},
              {FPreviewAsyncFilter, FPreviewColorConverter},
              {FPreviewColorConverter, FPreviewVideoRenderer}};
    case vcuSharing:
      return {{src, FI420ColorConverter},
              {FI420ColorConverter, FSvcVp8Coder},
              {src, FPreviewAsyncFilter},
              {FPreviewAsyncFilter, FPreviewColorConverter},
              {FPreviewColorConverter, FPreviewVideoRenderer}};
    case vcuSharingDevice:
      break;
  }
  return {{src, FImageCropper},
          {FImageCropper, FSvcVp8Coder},
          {FImageCropper, FPreviewAsyncFilter},
          {FPreviewAsyncFilter, FPreviewColorConverter},
          {FPreviewColorConverter, FPreviewVideoRenderer}};
}

void TQ3XVideoConferenceSenderMediaFilter::LinkVideo() {
  if (FUsage == vcuSharing) {
    FI420ColorConverter = FMediaGraphEngine->CreateFilter(
        "MfConverterResizer", ConfSenderBag({{"Format", int32_t(TQ3XColorFormat::I420)},
                                             {"Width", FMaxWidth},
                                             {"Height", FMaxHeight},
                                             {"FilterMode", 1},
                                             {"VertFlip", false}}));
    if (const auto converter = Query<IQ3XImageConverterResizerMediaFilter>(FI420ColorConverter))
      converter->SetResizeEnabled(false);
  }
  const TQ3XMediaFilterConnectorStart connector = MediaFilterConnectorStart(FMediaGraphEngine);
  for (const auto& [from, to] : VideoLinks()) connector.Connect(from).To(to);
}

void TQ3XVideoConferenceSenderMediaFilter::TearDownGraph(bool AFree) {
  if (FVideoCapture) {
    if (FUsage == vcuSharing) {
      if (AFree && !FReusingScreenCapture) {
        if (const auto screen = Query<IQ3XScreenCaptureMediaFilter>(FVideoCapture)) screen->SetEnabled(false);
        FinalizeIntf(FVideoCapture);
      }
    } else if (const auto camera = Query<IQ3XVideoCaptureMediaFilter>(FVideoCapture)) {
      if (AFree) camera->Stop();
      camera->SetAudioClock(nullptr);
    }
  }
  auto disconnect = [&](const IQ3XMediaFilterPtr& AFrom, const IQ3XMediaFilterPtr& ATo) {
    if (AFrom && ATo) FMediaGraphEngine->Disconnect(AFrom, 0, ATo, 0);
  };
  disconnect(IQ3XMediaFilterPtr(FVoiceEngineSender), FAudioEncryptionFilter);
  for (const auto& [from, to] : VideoLinks()) disconnect(from, to);
  if (const auto limiter = Query<IQ3XCPUUsageLimiter>(FSvcVp8Coder)) FCpuUsageManager->Remove(limiter);
  if (AFree) FVideoCapture = nullptr;
  FImageCropper = nullptr;
  FSvcVp8Coder = nullptr;
  FImageBlurring = nullptr;
  FVoiceEngineSender = nullptr;
  FAudioEncryptionFilter = nullptr;
  FPreviewAsyncFilter = nullptr;
  FPreviewColorConverter = nullptr;
  FI420ColorConverter = nullptr;
}

void TQ3XVideoConferenceSenderMediaFilter::Announce() {
  if (!FOutputs[0]) return;
  Ptr<IQ3XProperties> d = ConfSenderBag({{"Format", "VidConfSVC"},
                                         {"AudioEnabled", FAudioEnabled && FStarted},
                                         {"VideoEnabled", FVideoEnabled && FStarted}});
  if (FAudioEnabled && FStarted) d->SetParam(RawByteString("outputAudio"), FPublishedOutputNameVoiceEngine);
  if (FVideoEnabled && FStarted) d->SetParam(RawByteString("outputVideo"), FPublishedOutputNameSvcVp8Coder);
  if (!FAudioForSharing.empty()) d->SetParam(RawByteString("audioForSharing"), FAudioForSharing);
  FOutputs[0]->ChangeMedia(d, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

IQ3XMediaFilterPtr TQ3XVideoConferenceSenderMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  const Ptr<IQ3XMediaGraphEngine> engine = Engine();
  if (!engine) return nullptr;
  const auto cpu = Query<IQ3XCPUUsageManager>(FAppCtx->GetContextObjectIntf(cCtxCPUUsageManager));
  Q3X_ASSERT(cpu != nullptr, "got CpuUsageManager");
  auto sender = Make<TQ3XVideoConferenceSenderMediaFilter>(
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(), engine, cpu, FAppCtx);
  return WithOutput(sender);
}

}  // namespace q3x
