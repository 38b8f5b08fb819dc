#include <cmath>

#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

int32_t ReadInt(const Ptr<IQ3XProperties>& AProperties, const char* AName) {
  return AProperties->GetParam(RawByteString(AName)).ToInteger();
}

// Input 0 bound to the filter's receiver and output 0 from the factory.
template <class F, class SetIn>
void ConnectVideoFilter(const Ptr<F>& AFilter, const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory,
                        SetIn ASetInput) {
  ASetInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(AFilter))));
  Ptr<IQ3XStreamServer> server =
      AStreamServerFactory->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(AFilter));
  AFilter->SetOutput(0, As<IQ3XStreamClient>(server));
}

}  // namespace

// ---------------------------------------------------------------------------
// Converter/resizer filter
// ---------------------------------------------------------------------------

TQ3XImageConverterResizerMediaFilter::TQ3XImageConverterResizerMediaFilter(
    TQ3XColorFormat AOuputFormat, int32_t AOutputWidth, int32_t AOutputHeight, TQ3XImgFilterMode AFilterMode,
    bool AVertFlip, Ptr<IQ3XImageConverterResizer> AImageConverterResizer,
    Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory)
    : TQ3XSingleVideoFilter(std::move(AMediaSampleFactory), std::move(AMediaSampleQueueFactory), "id", "id"),
      FInputFormat(AOuputFormat),
      FOutputFormat(AOuputFormat),
      FInputWidth(AOutputWidth),
      FInputHeight(AOutputHeight),
      FOutputWidth(AOutputWidth),
      FOutputHeight(AOutputHeight),
      FFilterMode(AFilterMode),
      FVertFlip(AVertFlip),
      FImageConverterResizer(std::move(AImageConverterResizer)) {
  Q3X_ASSERT(FImageConverterResizer != nullptr, "icr");
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
}

void TQ3XImageConverterResizerMediaFilter::GetOutputGeometry(TQ3XColorFormat& AFormat, int32_t& AWidth,
                                                             int32_t& AHeight) {
  AFormat = FOutputFormat;
  AWidth = FOutputWidth;
  AHeight = FOutputHeight;
}

bool TQ3XImageConverterResizerMediaFilter::ChangeMedia(int32_t AInputID,
                                                       const Ptr<IQ3XProperties>& AMediaDescription,
                                                       const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  const TQ3XColorFormat format = ReadColorFormat(AMediaDescription, "Format");
  const int32_t width = ReadInt(AMediaDescription, "Width");
  const int32_t height = ReadInt(AMediaDescription, "Height");
  std::lock_guard g(FLock);
  const int32_t wantedWidth = FCanResizeInput ? FOutputWidth : width;
  const int32_t wantedHeight = FCanResizeInput ? FOutputHeight : height;
  TRect rect;
  if (!FImageConverterResizer->Initialize(format, FOutputFormat, width, height, wantedWidth, wantedHeight,
                                          rect)) {
    // The pictures that follow are in a geometry the output never announced.
    FMediaRefused = true;
    FRefusedWarned = false;
    return false;
  }
  FMediaRefused = false;
  FInputFormat = format;
  FInputWidth = width;
  FInputHeight = height;
  GeometryChanged();
  LogHook()->LogDebug(
      this, "%s(%p) %dx%d %d->%dx%d %d flip=%d",
      {ClassName(), static_cast<const void*>(this), FInputWidth, FInputHeight, int32_t(FInputFormat),
       wantedWidth, wantedHeight, int32_t(FOutputFormat), FVertFlip ? 1 : 0});
  if (wantedWidth != FOutputWidth || wantedHeight != FOutputHeight) {
    FOutputWidth = wantedWidth;
    FOutputHeight = wantedHeight;
    SendOutputDescription();
  }
  return true;
}

void TQ3XImageConverterResizerMediaFilter::Receive(int32_t AInputID,
                                                   const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutput != nullptr, "out");
  if (FMediaRefused) {
    if (!FRefusedWarned) {
      FRefusedWarned = true;
      LogHook()->LogWarning(this, "%s: pictures dropped until a media change is accepted", {ClassName()});
    }
    return;
  }
  if (FInputWidth == FOutputWidth && FInputHeight == FOutputHeight && FInputFormat == FOutputFormat &&
      !FVertFlip) {
    FOutput->Receive(AMediaSample);
    return;
  }
  if (!SampleHoldsPicture(AMediaSample, FInputFormat, FInputWidth, FInputHeight)) return;
  const int32_t size =
      int32_t(ColorFormatImageSize(FOutputFormat, uint32_t(FOutputWidth), uint32_t(FOutputHeight)));
  Ptr<IQ3XMediaSample> sample = NewPictureSample(AMediaSample, size);
  const bool converted = FImageConverterResizer->Convert(AMediaSample->Buffer(), sample->Buffer(),
                                                         AMediaSample->Length(), FFilterMode, FVertFlip);
  Q3X_ASSERT(converted, "cv");
  FOutput->Receive(sample);
}

void TQ3XImageConverterResizerMediaFilter::SetOutputSize(int32_t AOutputWidth, int32_t AOutputHeight,
                                                         TQ3XImgFilterMode AResizeMode, bool AVertFlip) {
  std::lock_guard g(FLock);
  const int32_t wantedWidth = FCanResizeInput ? AOutputWidth : FOutputWidth;
  const int32_t wantedHeight = FCanResizeInput ? AOutputHeight : FOutputHeight;
  TRect rect;
  if (!FImageConverterResizer->Initialize(FInputFormat, FOutputFormat, FInputWidth, FInputHeight, wantedWidth,
                                          wantedHeight, rect))
    return;
  FOutputWidth = wantedWidth;
  FOutputHeight = wantedHeight;
  FFilterMode = AResizeMode;
  FVertFlip = AVertFlip;
  SendOutputDescription();
}

void TQ3XImageConverterResizerMediaFilter::SetResizeEnabled(bool AValue) {
  std::lock_guard g(FLock);
  FCanResizeInput = AValue;
}

// ---------------------------------------------------------------------------
// Cropper filter
// ---------------------------------------------------------------------------

TQ3XImageCropperMediaFilter::TQ3XImageCropperMediaFilter(
    Ptr<ILibYuvWrapper> ALibYuvWrapper, Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory)
    : TQ3XSingleVideoFilter(std::move(AMediaSampleFactory), std::move(AMediaSampleQueueFactory), "id", "id"),
      FLibYuvWrapper(std::move(ALibYuvWrapper)) {
  Q3X_ASSERT(FLibYuvWrapper != nullptr, "icr");
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
  ComputeOutputSize();
}

TQ3XImageCropperMediaFilter::~TQ3XImageCropperMediaFilter() {
  LogHook()->LogDebug(this, "destructor TQ3XImageCropperMediaFilter.Destroy;");
}

void TQ3XImageCropperMediaFilter::GetOutputGeometry(TQ3XColorFormat& AFormat, int32_t& AWidth,
                                                    int32_t& AHeight) {
  AFormat = TQ3XColorFormat::I420;
  AWidth = FOutputWidth;
  AHeight = FOutputHeight;
}

bool TQ3XImageCropperMediaFilter::Correcting() const {
  const long double ratio = (long double)FInputWidth / (long double)FInputHeight;
  return std::fabs(ratio - (long double)FInputAspectRatioToCorrect) <= 0.1L &&
         FInputAspectRatioToCorrect != FDesiredAspectRatio;
}

void TQ3XImageCropperMediaFilter::ComputeOutputSize() {
  FOutputWidth = FInputWidth;
  FOutputHeight = FInputHeight;
  // nearbyint rounds halves to even in the default rounding mode.
  if (Correcting()) FOutputHeight = int32_t(std::nearbyintl((long double)FOutputWidth / FDesiredAspectRatio));
}

bool TQ3XImageCropperMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                              const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  if (ReadColorFormat(AMediaDescription, "Format") != TQ3XColorFormat::I420) {
    LogHook()->LogWarning(this, "%s input must be I420", {ClassName()});
    return false;
  }
  const int32_t width = ReadInt(AMediaDescription, "Width");
  const int32_t height = ReadInt(AMediaDescription, "Height");
  // A picture no converter would take is no I420 picture this filter can
  // announce either.
  if (width <= 0 || height <= 0 || width > ImageConverterMaxSide || height > ImageConverterMaxSide) {
    LogHook()->LogWarning(this, "%s: refused size %dx%d", {ClassName(), width, height});
    return false;
  }
  std::lock_guard g(FLock);
  if (width != FInputWidth || height != FInputHeight) {
    FInputWidth = width;
    FInputHeight = height;
    GeometryChanged();
    ComputeOutputSize();
    SendOutputDescription();
  }
  return true;
}

void TQ3XImageCropperMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutput != nullptr, "out");
  if (!Correcting()) {
    FOutput->Receive(AMediaSample);
    return;
  }
  if (!SampleHoldsPicture(AMediaSample, TQ3XColorFormat::I420, FInputWidth, FInputHeight)) return;
  FOutputSize = int32_t(I420ImageSize(uint32_t(FOutputWidth), uint32_t(FOutputHeight)));
  Ptr<IQ3XMediaSample> sample = NewPictureSample(AMediaSample, FOutputSize);
  uint8_t* y = sample->Buffer();
  const int32_t halfWidth = (FOutputWidth + 1) / 2;
  uint8_t* u = y + FOutputWidth * FOutputHeight;
  uint8_t* v = u + halfWidth * ((FOutputHeight + 1) / 2);
  const int32_t result = FLibYuvWrapper->ConvertToI420(
      AMediaSample->Buffer(), AMediaSample->Length(), y, FOutputWidth, u, halfWidth, v, halfWidth, 0, 0,
      FInputWidth, FInputHeight, FOutputWidth, FOutputHeight, 0, ColorFormatToFourCC(TQ3XColorFormat::I420));
  if (result != 0) {
    // The new sample's bytes were never written.
    LogHook()->LogWarning(this, "%s: could not crop the picture: %d", {ClassName(), result});
    return;
  }
  FOutput->Receive(sample);
}

void TQ3XImageCropperMediaFilter::SetAspectRatios(float AInputAspectRatioToCorrect,
                                                  float ADesiredAspectRatio) {
  std::lock_guard g(FLock);
  if (ADesiredAspectRatio < AInputAspectRatioToCorrect) {
    LogHook()->LogWarning(
        this, "%s: desired aspect ratio %s below the ratio to correct %s: pictures pass unchanged",
        {ClassName(), Format("%.4f", double(ADesiredAspectRatio)),
         Format("%.4f", double(AInputAspectRatioToCorrect))});
    FInputAspectRatioToCorrect = 0;
  } else {
    FInputAspectRatioToCorrect = AInputAspectRatioToCorrect;
  }
  FDesiredAspectRatio = ADesiredAspectRatio;
  ComputeOutputSize();
  SendOutputDescription();
}

// ---------------------------------------------------------------------------
// Grey-scale filter
// ---------------------------------------------------------------------------

TQ3XImageToGrayMediaFilter::TQ3XImageToGrayMediaFilter(
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
    Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory, Ptr<ILibYuvWrapper> ALibYuvWrapper,
    Ptr<IQ3XPropertiesFactory> APropertiesFactory, TQ3XColorFormat AOutputFormat)
    : TQ3XSingleVideoFilter(std::move(AMediaSampleFactory), std::move(AMediaSampleQueueFactory), "outPin",
                            "inPin"),
      FOutputFormat(AOutputFormat),
      FLibYuvWrapper(std::move(ALibYuvWrapper)) {
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "qf");
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FLibYuvWrapper != nullptr, "w");
  Q3X_ASSERT(APropertiesFactory != nullptr, "f");
  FPropertiesFactory = std::move(APropertiesFactory);
}

void TQ3XImageToGrayMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  FInput = Query<IQ3XConnectableStreamClient>(AInput);
  Q3X_ASSERT(FInput != nullptr, "s");
}

void TQ3XImageToGrayMediaFilter::GetOutputGeometry(TQ3XColorFormat& AFormat, int32_t& AWidth,
                                                   int32_t& AHeight) {
  AFormat = FOutputFormat;
  AWidth = FOutputWidth;
  AHeight = FOutputHeight;
}

bool TQ3XImageToGrayMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                             const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "ngi");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  const TQ3XColorFormat format = ReadColorFormat(AMediaDescription, "Format");
  const int32_t width = ReadInt(AMediaDescription, "Width");
  Q3X_ASSERT(width >= 1, "iw");
  const int32_t height = ReadInt(AMediaDescription, "Height");
  Q3X_ASSERT(height >= 1, "ih");
  if (format != TQ3XColorFormat::RGB32) return false;
  // The picture's byte size must stay within a sample's signed length.
  if (width > ImageConverterMaxSide || height > ImageConverterMaxSide) {
    LogHook()->LogWarning(this, "%s: refused size %dx%d", {ClassName(), width, height});
    return false;
  }
  std::lock_guard g(FLock);
  FOutputWidth = width;
  FOutputHeight = height;
  GeometryChanged();
  SendOutputDescription();
  return true;
}

void TQ3XImageToGrayMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutput != nullptr, "out");
  const uint32_t stride = (uint32_t(FOutputWidth) * ColorFormatBitsPerPixel(FOutputFormat)) >> 3;
  const uint32_t size = stride * uint32_t(FOutputHeight);
  // The source is read with the same stride: a 32-bit picture of this size.
  if (!SampleHoldsPicture(AMediaSample, TQ3XColorFormat::RGB32, FOutputWidth, FOutputHeight)) return;
  Ptr<IQ3XMediaSample> sample = NewPictureSample(AMediaSample, int32_t(size));
  const int32_t result = FLibYuvWrapper->ARGBGrayTo(AMediaSample->Buffer(), int32_t(stride), sample->Buffer(),
                                                    int32_t(stride), FOutputWidth, FOutputHeight);
  if (result != 0) {
    LogHook()->LogWarning(this, "Could not convert the image to gray-scaled: %d", {result});
    return;
  }
  FOutput->Receive(sample);
  if (FCB) FCB->SampleGenerated();
}

void TQ3XImageToGrayMediaFilter::SetCallback(const Ptr<IQ3XSampleGeneratedCallback>& ACB) {
  Q3X_ASSERT(ACB != nullptr, "c");
  std::lock_guard g(FLock);
  FCB = ACB;
}

// ---------------------------------------------------------------------------
// Factories
// ---------------------------------------------------------------------------

TQ3XVideoFilterFactory::TQ3XVideoFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                                               const char* ATag)
    : FStreamServerFactory(std::move(AStreamServerFactory)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, ATag);
}

IQ3XMediaFilterPtr TQ3XImageConverterResizerMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  Q3X_ASSERT(AFilterProperties != nullptr, "d");
  const TQ3XColorFormat format = ReadColorFormat(AFilterProperties, "Format");
  const int32_t width = ReadInt(AFilterProperties, "Width");
  const int32_t height = ReadInt(AFilterProperties, "Height");
  const auto mode = TQ3XImgFilterMode(uint8_t(ReadInt(AFilterProperties, "FilterMode")));
  const bool flip = AFilterProperties->GetParam(RawByteString("VertFlip")).ToBoolean();
  auto filter = Make<TQ3XImageConverterResizerMediaFilter>(
      format, width, height, mode, flip,
      Ptr<IQ3XImageConverterResizer>(
          Make<TQ3XImageConverterResizer>(Ptr<ILibYuvWrapper>(Make<TLibYuvWrapper>()))),
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()));
  ConnectVideoFilter(filter, FStreamServerFactory,
                     [&](const Ptr<IQ3XStreamClient>& AIn) { filter->SetInput(AIn); });
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

IQ3XMediaFilterPtr TQ3XImageCropperMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  Q3X_ASSERT(AFilterProperties != nullptr, "d");
  auto filter = Make<TQ3XImageCropperMediaFilter>(
      Ptr<ILibYuvWrapper>(Make<TLibYuvWrapper>()),
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()));
  ConnectVideoFilter(filter, FStreamServerFactory,
                     [&](const Ptr<IQ3XStreamClient>& AIn) { filter->SetInput(AIn); });
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

IQ3XMediaFilterPtr TQ3XImageToGrayMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  Q3X_ASSERT(AFilterProperties != nullptr, "md");
  const TQ3XColorFormat format = ReadColorFormat(AFilterProperties, "Format");
  // The output keeps the input's 4-byte pixels.
  if (int32_t(format) >= ColorFormatCount || ColorFormatBitsPerPixel(format) != 32)
    throw EArgumentException(Format("MfImageToGray: output format %s is no 32-bit format",
                                    TQ3XColorFormatHelper::ToString(format)));
  auto filter =
      Make<TQ3XImageToGrayMediaFilter>(Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
                                       Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
                                       Ptr<ILibYuvWrapper>(Make<TLibYuvWrapper>()),
                                       Ptr<IQ3XPropertiesFactory>(Make<TQ3XPropertiesFactory>()), format);
  ConnectVideoFilter(filter, FStreamServerFactory,
                     [&](const Ptr<IQ3XStreamClient>& AIn) { filter->InitInput(AIn); });
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

void RegisterVideoFilterFactories(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory,
                                  const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory) {
  AFilterFactory->RegisterFactory("MfConverterResizer",
                                  Make<TQ3XImageConverterResizerMediaFilterFactory>(AStreamServerFactory));
  AFilterFactory->RegisterFactory("MfImageCropper",
                                  Make<TQ3XImageCropperMediaFilterFactory>(AStreamServerFactory));
  AFilterFactory->RegisterFactory("MfImageToGray",
                                  Make<TQ3XImageToGrayMediaFilterFactory>(AStreamServerFactory));
}

}  // namespace q3x
