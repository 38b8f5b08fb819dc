#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SVCVP8Coder/Q3XSvcVp8Layer.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

// Every layer codes its first frames whether or not it is watched, so
// that a site subscribing later finds its encoder initialised.
constexpr int64_t cAlwaysPassedFrames = 30;
// Bilinear scaling.
constexpr int32_t cBilinearFilterMode = 1;
// The codec workers of each layer's encoder.
constexpr int32_t cSvcLayerEncoderThreads = 1;

Ptr<IQ3XProperties> SvcLayerBag() { return MakeAs<IQ3XProperties, TQ3XProperties>(); }

Ptr<IQ3XProperties> SvcLayerI420Description(int32_t AWidth, int32_t AHeight) {
  Ptr<IQ3XProperties> p = SvcLayerBag();
  p->SetParam(RawByteString("Format"), int16_t(TQ3XColorFormat::I420));
  p->SetParam(RawByteString("Width"), AWidth);
  p->SetParam(RawByteString("Height"), AHeight);
  return p;
}

}  // namespace

TQ3XSvcVp8Layer::TQ3XSvcVp8Layer(const Ptr<IQ3XMediaGraphEngine>& AMediaGraphEngine,
                                 const Ptr<IQ3XMediaSampleQueueFactory>& AMediaSampleQueueFactory,
                                 const Ptr<IQ3XVideoBitrateCalculator>& AVideoBitrateCalculator,
                                 int32_t AInputWidth, int32_t AInputHeight, int32_t ALayerWidth,
                                 int32_t ALayerHeight, int32_t ALayerIndex)
    : FLayerWidth(ALayerWidth), FLayerHeight(ALayerHeight), FLayerIndex(ALayerIndex) {
  Q3X_ASSERT(AMediaGraphEngine != nullptr, "mge");
  Q3X_ASSERT(AVideoBitrateCalculator != nullptr, "vbc");
  FAsyncFilter = AMediaGraphEngine->CreateFilter("MfAsyncFilter", SvcLayerBag());
  Ptr<IQ3XProperties> resizer = SvcLayerI420Description(ALayerWidth, ALayerHeight);
  resizer->SetParam(RawByteString("FilterMode"), cBilinearFilterMode);
  resizer->SetParam(RawByteString("VertFlip"), false);
  FResizer = AMediaGraphEngine->CreateFilter("MfConverterResizer", resizer);
  // The asynchronous filter in front never hands a description on: the
  // resizer is told its input here.
  As<IQ3XMediaStreamsReceiver>(FResizer)->ChangeMedia(0, SvcLayerI420Description(AInputWidth, AInputHeight),
                                                      AMediaSampleQueueFactory->CreateMediaSampleQueue());
  // One codec worker: the layers already encode side by side, each behind
  // its own asynchronous hand-off, and the codec's workers within one
  // picture wait for each other's rows by spinning, which with five
  // encoders at work at once costs more processor time than it saves.
  Ptr<IQ3XProperties> encoder = SvcLayerBag();
  encoder->SetParam(RawByteString("VPxEncoderThreads"), cSvcLayerEncoderThreads);
  FVP8Encoder = AMediaGraphEngine->CreateFilter("MfVP8Encoder", encoder);
  Ptr<IQ3XProperties> encryption = SvcLayerBag();
  encryption->SetParam(RawByteString("Reliable"), false);
  FEncryptionFilter = AMediaGraphEngine->CreateRemoteFilter("MfEncryptionFilter", encryption, mpHigh);
  // A key frame asked for at the published output reaches this encoder.
  As<IQ3XEncryptionMediaFilter>(FEncryptionFilter)->SetPreviousMediaFilter(FVP8Encoder);
  MediaFilterConnectorStart(AMediaGraphEngine)
      .Connect(FAsyncFilter)
      .To(FResizer)
      .To(FVP8Encoder)
      .To(FEncryptionFilter);
  FLayerBitrate = AVideoBitrateCalculator->VideoBitrate(ALayerWidth, ALayerHeight);
  As<IQ3XVP8EncoderMediaFilter>(FVP8Encoder)->SetTargetBitrate(FLayerBitrate);
  FCPUUsageLimit = PixelCountToCPUUsageLimit(ALayerWidth * ALayerHeight);
  FPublishedOuputName = RawByteString(
      AMediaGraphEngine->PublishRemote(FEncryptionFilter, 0, Format("SvcVP8Layer%d", ALayerIndex)));
}

void TQ3XSvcVp8Layer::Receive(const Ptr<IQ3XMediaSample>& AMediaSample) {
  if ((HasRegisteredClient() && FEnabled) || FFrameCount < cAlwaysPassedFrames) {
    ++FPassedFrameCount;
    As<IQ3XMediaStreamsReceiver>(FAsyncFilter)->Receive(0, AMediaSample);
  }
  ++FFrameCount;
}

bool TQ3XSvcVp8Layer::HasRegisteredClient() {
  const Ptr<IQ3XLocalStreamServer> server =
      Query<IQ3XLocalStreamServer>(As<IQ3XMediaStreamsSource>(FEncryptionFilter)->GetOuput(0));
  return server && server->HasRegisteredClient();
}

TQ3XSvcVp8LayerFactory::TQ3XSvcVp8LayerFactory(const Ptr<IQ3XMediaGraphEngine>& AMediaGraphEngine,
                                               Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                               Ptr<IQ3XVideoBitrateCalculator> AVideoBitrateCalculator)
    : FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FVideoBitrateCalculator(std::move(AVideoBitrateCalculator)) {
  Q3X_ASSERT(AMediaGraphEngine != nullptr, "namge");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "namsf");
  Q3X_ASSERT(FVideoBitrateCalculator != nullptr, "navbc");
  FMediaGraphEngine = WeakRef(IInterfacePtr(AMediaGraphEngine));
}

Ptr<IQ3XSvcVp8Layer> TQ3XSvcVp8LayerFactory::CreateLayer(int32_t AInputWidth, int32_t AInputHeight,
                                                         int32_t ALayerWidth, int32_t ALayerHeight,
                                                         int32_t ALayerIndex) {
  Ptr<IQ3XMediaGraphEngine> engine;
  if (!FMediaGraphEngine || !FMediaGraphEngine->GetAs(engine)) {
    Q3X_ASSERT(false, "mge");
    return nullptr;
  }
  return MakeAs<IQ3XSvcVp8Layer, TQ3XSvcVp8Layer>(engine, FMediaSampleQueueFactory, FVideoBitrateCalculator,
                                                  AInputWidth, AInputHeight, ALayerWidth, ALayerHeight,
                                                  ALayerIndex);
}

}  // namespace q3x
