#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XScreenCaptureMediaFilterImpl.h"

#include <cstring>

#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLinuxScreenCaptureImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XWaylandScreenCaptureImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XFeatureSwitches.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

int32_t ScreenCaptureInterval(int32_t AFps) {
  if (AFps <= 0) return 41;
  const int32_t interval = 1000 / AFps;
  return interval < 1 ? 1 : interval;
}

TQ3XScreenCaptureMediaFilterSource::TQ3XScreenCaptureMediaFilterSource(
    int32_t AOutputWidth, int32_t AOutputHeight, Ptr<IQ3XMediaSampleTimeStamper> ATimeStamper,
    Ptr<IQ3XScreenCapture> AScreenCapture, Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, Ptr<IQ3XCadencer> ACadencer)
    : FTimeStamper(std::move(ATimeStamper)),
      FCadencer(std::move(ACadencer)),
      FScreenCapture(std::move(AScreenCapture)),
      FScreenCaptureInto(Query<IQ3XScreenCaptureInto>(FScreenCapture)),
      FMediaSampleFactory(std::move(AMediaSampleFactory)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FOutputWidth(AOutputWidth),
      FOutputHeight(AOutputHeight) {
  Q3X_ASSERT(FTimeStamper != nullptr, "ts");
  Q3X_ASSERT(FScreenCapture != nullptr, "na");
  Q3X_ASSERT(AOutputWidth > 0, "nn");
  Q3X_ASSERT(AOutputHeight > 0, "nn");
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "na");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
  Q3X_ASSERT(FCadencer != nullptr, "cd");
}

Ptr<IQ3XStreamClient> TQ3XScreenCaptureMediaFilterSource::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "0");
  std::lock_guard g(FLock);
  return FOutput;
}

void TQ3XScreenCaptureMediaFilterSource::SetOutput(int32_t, const Ptr<IQ3XStreamClient>& AOutput) {
  std::lock_guard g(FLock);
  FOutput = AOutput;
  SendMediaChange();
}

void TQ3XScreenCaptureMediaFilterSource::SendMediaChange() {
  if (!FOutput) return;
  auto description = Make<TQ3XProperties>();
  description->SetParam(RawByteString("Format"), int32_t(TQ3XColorFormat::RGB32));
  description->SetParam(RawByteString("Width"), FOutputWidth);
  description->SetParam(RawByteString("Height"), FOutputHeight);
  FOutput->ChangeMedia(Ptr<IQ3XProperties>(description), FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

void TQ3XScreenCaptureMediaFilterSource::SetEnabled(bool AEnabled) {
  std::lock_guard g(FLock);
  FEnabled = AEnabled;
}

void TQ3XScreenCaptureMediaFilterSource::SetCallback(const Ptr<IQ3XScreenCaptureCallback>& ACallback) {
  std::lock_guard g(FLock);
  FScreenCapture->SetCallback(ACallback);
  if (FCallBackSetCount > 0 && ACallback) SendMediaChange();
  ++FCallBackSetCount;
}

void TQ3XScreenCaptureMediaFilterSource::Start(int32_t AFps) {
  const int32_t interval = ScreenCaptureInterval(AFps);
  std::lock_guard g(FLock);
  FTimeStamper->SetSampleDuration(interval);
  if (FCadencer) FCadencer->Start(Ptr<IQ3XCadencerEvent>(this), interval);
}

void TQ3XScreenCaptureMediaFilterSource::CadencerEvent() {
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutput != nullptr, "o");
  if (!FEnabled) return;
  // The desktop's picture is grabbed straight into the sample: one copy
  // from the grab, none of a picture of the capture's own.
  int32_t width = 0, height = 0;
  if (FScreenCaptureInto && FScreenCaptureInto->PrepareCaptureInto(width, height)) {
    const int64_t length = int64_t(width) * height * 4;
    if (width <= 0 || height <= 0 || length > INT32_MAX) return;
    Ptr<IQ3XMediaSample> sample =
        FMediaSampleFactory->CreateMediaSample(int32_t(length), 0, 0, FMediaSampleFlags);
    // A failed grab makes no sample.
    if (!FScreenCaptureInto->CaptureScreenInto(sample->Buffer(), width, height)) return;
    FTimeStamper->TimeStamp(sample);
    SendPicture(sample, width, height);
    return;
  }
  ui::Bitmap* picture = FScreenCapture->CaptureScreen();
  if (!picture) return;
  const int64_t length = int64_t(picture->width) * picture->height * 4;
  if (length <= 0 || length > INT32_MAX) return;
  const uint8_t* pixels = MapBitmap(*picture);
  // A picture that cannot be read makes no sample.
  if (!pixels || picture->pixels.size() * 4 < size_t(length)) return;
  Ptr<IQ3XMediaSample> sample =
      FMediaSampleFactory->CreateMediaSample(int32_t(length), 0, 0, FMediaSampleFlags);
  FTimeStamper->TimeStamp(sample);
  std::memcpy(sample->Buffer(), pixels, size_t(length));
  SendPicture(sample, picture->width, picture->height);
}

void TQ3XScreenCaptureMediaFilterSource::SendPicture(const Ptr<IQ3XMediaSample>& ASample, int32_t AWidth,
                                                     int32_t AHeight) {
  if (AWidth != FOutputWidth || AHeight != FOutputHeight) {
    FOutputWidth = AWidth;
    FOutputHeight = AHeight;
    SendMediaChange();
  }
  FOutput->Receive(ASample);
}

void TQ3XScreenCaptureMediaFilterSource::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (FCadencer) FCadencer->AskToTerminate();
  std::lock_guard g(FLock);
  FScreenCaptureInto = nullptr;
  FinalizeIntf(FScreenCapture);
}

Ptr<IQ3XScreenCapture> CreateWaylandScreenCapture(const IInterfacePtr& ABus, bool ADesktopSharing,
                                                  bool AApplicationSharing) {
  return MakeAs<IQ3XScreenCapture, TQ3XWaylandScreenCapture>(Query<IQ3XBus>(ABus), ADesktopSharing,
                                                             AApplicationSharing);
}

TQ3XScreenCaptureMediaFilterFactory::TQ3XScreenCaptureMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory, Ptr<IQ3XCadencerFactory> ACadencerFactory,
    IInterfacePtr ABus, Ptr<IQ3XApplicationContext> AApplicationContext)
    : FStreamServerFactory(std::move(AStreamServerFactory)),
      FCadencerFactory(std::move(ACadencerFactory)),
      FApplicationContext(std::move(AApplicationContext)),
      FBus(std::move(ABus)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
  Q3X_ASSERT(FCadencerFactory != nullptr, "c");
  if (qzt_is_wayland_session()) Q3X_ASSERT(FBus != nullptr, "bus");
}

Ptr<IQ3XScreenCapture> TQ3XScreenCaptureMediaFilterFactory::CreateScreenCapture(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  if (qzt_is_wayland_session()) {
    bool desktop = true, application = true;
    if (FApplicationContext) {
      Ptr<IQ3XFeatureSwitches> features =
          Query<IQ3XFeatureSwitches>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager));
      if (features) {
        desktop = features->IsFeatureOn("EnableDesktopSharing", true);
        application = features->IsFeatureOn("EnableApplicationSharing", true);
      }
    }
    return CreateWaylandScreenCapture(FBus, desktop, application);
  }
  const int32_t handle =
      AFilterProperties->GetOptionalParam(RawByteString("WindowHandle"), cNoCaptureWindowHandle).ToInteger();
  return MakeAs<IQ3XScreenCapture, TQ3XLinuxScreenCapture>(handle);
}

IQ3XMediaFilterPtr TQ3XScreenCaptureMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  Q3X_ASSERT(AFilterProperties != nullptr, "fp");
  const int32_t width = AFilterProperties->GetParam(RawByteString("Width")).ToInteger();
  const int32_t height = AFilterProperties->GetParam(RawByteString("Height")).ToInteger();
  Ptr<IQ3XCadencer> cadencer = FCadencerFactory->CreateCadencer();
  Q3X_ASSERT(cadencer != nullptr, "cad");
  auto stamper = MakeAs<IQ3XMediaSampleTimeStamper, TQ3XMediaSampleTimeStamper>(
      MakeAs<IQ3XChronometer, TQ3XChronometer>(), 1000);
  auto filter = Make<TQ3XScreenCaptureMediaFilterSource>(
      width, height, stamper, CreateScreenCapture(AFilterProperties),
      MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(),
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(), cadencer);
  filter->SetOutput(0, As<IQ3XStreamClient>(
                           FStreamServerFactory->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(filter))));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

}  // namespace q3x
