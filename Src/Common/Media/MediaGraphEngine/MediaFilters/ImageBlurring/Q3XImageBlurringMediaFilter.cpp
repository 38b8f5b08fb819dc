/*
 * Blurs I420 frames with a Mediapipe engine that the blur filters share. ChangeMedia checks and
 * stores the picture size, and Receive sends each frame through the engine, or straight on while
 * the filter is inactive. Settings come from the bus or the setters and go to the engine, so they
 * reach the other filters too; the active flag and the picture size are kept per filter. FLock
 * covers the frame path, and the factory wires bus, input and output before it hands the filter
 * out.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XImageBlurringMediaFilter.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMediapipe.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/MediaGraph/Q3XImageConverterResizer.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// What the bus holds: a weak link to the filter, so that the bus never
// keeps the filter alive.
class TBlurringBusReceiver : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  explicit TBlurringBusReceiver(Ptr<IQ3XWeakRef> AFilter) : FFilter(std::move(AFilter)) {}
  // The weak link is turned into a strong one for the length of the call, so the filter cannot go
  // away while it handles the message. Once the filter is gone, messages are dropped.
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override {
    Ptr<IQ3XBusReceiver> filter;
    if (WeakRefGetAs(FFilter, filter)) filter->BusMessageReceived(APayLoad, ASourceChannel);
  }

 private:
  const Ptr<IQ3XWeakRef> FFilter;
};

}  // namespace

TQ3XImageBlurringMediaFilter::TQ3XImageBlurringMediaFilter(
    Ptr<ILibYuvWrapper> ALibYuvWrapper, Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, Ptr<IQ3XBus> ABus,
    const TMediaPipeConfig& AConfig)
    : TQ3XSingleVideoFilter(std::move(AMediaSampleFactory), std::move(AMediaSampleQueueFactory), "id", "id"),
      FBus(std::move(ABus)),
      FOutputSize(int32_t(I420ImageSize(640, 480))),
      FLibYuvWrapper(std::move(ALibYuvWrapper)) {
  if (const std::shared_ptr<TMediapipe> existing = MediapipeEngine()) existing->SetEnabled(true);
  bool created = false;
  FEngine = EnsureMediapipeEngine(AConfig, created);
  // The starting values are for a new engine alone; an engine already in use keeps the mode and
  // radius that were set on it.
  if (created) {
    FEngine->SetBlurringMode(true);
    FEngine->SetEnabled(FActiveFilter);
    FEngine->SetBlurringRadius(3);
  }
  Q3X_ASSERT(FEngine != nullptr, "mpf");
  // A starting size that matches FOutputSize: 640 x 480 x 3 / 2 = 460800 bytes in I420.
  // ChangeMedia puts the real one in place.
  FEngine->SetSize(640, 480);
  Q3X_ASSERT(FLibYuvWrapper != nullptr, "icr");
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
}

TQ3XImageBlurringMediaFilter::~TQ3XImageBlurringMediaFilter() {
  // The bus link goes first, so that no new setting is asked for while the members below are
  // released.
  UnsubscribeBus();
  std::lock_guard g(FLock);
  FActiveFilter = false;
  // As the settings have it: this stops the effect of every blur filter
  // until one enables it again.
  FEngine->SetEnabled(false);
  if (FInput) FInput->Disconnect();
  FInput = nullptr;
  FOutput = nullptr;
  FMediaSampleFactory = nullptr;
  FMediaSampleQueueFactory = nullptr;
}

// Separate from the constructor because it hands out a weak reference to the finished filter.
// Without a bus it does nothing, and the filter then takes its settings from the setters; a second
// call does not subscribe again.
void TQ3XImageBlurringMediaFilter::SubscribeBus() {
  if (!FBus || FBusReceiver) return;
  FBusReceiver = Make<TBlurringBusReceiver>(GetWeakRef(true));
  for (const char* channel :
       {cBusChannel_Mediafilter_Blurring_Active, cBusChannel_Mediafilter_Blurring_Mode,
        cBusChannel_Mediafilter_Blurring_Radius, cBusChannel_Mediafilter_Blurring_Background})
    FBus->Subscribe(FBusReceiver, channel, false);
}

void TQ3XImageBlurringMediaFilter::UnsubscribeBus() {
  if (FBus && FBusReceiver) FBus->UnSubscribe(FBusReceiver);
  FBusReceiver = nullptr;
}

// Blurring changes pixels, not the picture's shape, so the output has the size of the input.
void TQ3XImageBlurringMediaFilter::GetOutputGeometry(TQ3XColorFormat& AFormat, int32_t& AWidth,
                                                     int32_t& AHeight) {
  AFormat = TQ3XColorFormat::I420;
  AWidth = FInputWidth;
  AHeight = FInputHeight;
}

bool TQ3XImageBlurringMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                               const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  const TQ3XColorFormat format = ReadColorFormat(AMediaDescription, "Format");
  if (format != TQ3XColorFormat::I420) {
    LogHook()->LogWarning(this, "%s input must be I420", {ClassName()});
    LogHook()->LogDebug(this, "wrong image format =" + TQ3XColorFormatHelper::ToString(format));
    return false;
  }
  // The size is checked before anything is stored, so a refused description leaves the earlier
  // geometry in force. It also has to come before the unsigned casts below, where a negative side
  // would turn into a huge one.
  const int32_t width = AMediaDescription->GetParam(RawByteString("Width")).ToInteger();
  const int32_t height = AMediaDescription->GetParam(RawByteString("Height")).ToInteger();
  // A picture no converter would take is no frame this filter can announce.
  if (width <= 0 || height <= 0 || width > ImageConverterMaxSide || height > ImageConverterMaxSide) {
    LogHook()->LogWarning(this, "%s: refused size %dx%d", {ClassName(), width, height});
    return false;
  }
  std::lock_guard g(FLock);
  // The buffer size, the base class and the engine are brought up to date together, and only for a
  // new size: 1280 x 720 makes FOutputSize 1382400. The description goes out in either case, since
  // other parts of it may have changed.
  if (width != FInputWidth || height != FInputHeight) {
    FInputWidth = width;
    FInputHeight = height;
    FOutputSize = int32_t(I420ImageSize(uint32_t(width), uint32_t(height)));
    GeometryChanged();
    FEngine->SetSize(width, height);
  }
  SendOutputDescription();
  return true;
}

void TQ3XImageBlurringMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutput != nullptr, "out");
  // An inactive filter passes the very same sample on, without a copy.
  if (!FActiveFilter) {
    FOutput->Receive(AMediaSample);
    return;
  }
  // The result goes into a sample of its own, so the incoming picture, which others may still
  // hold, is not written to.
  Ptr<IQ3XMediaSample> sample = NewPictureSample(AMediaSample, FOutputSize);
  // The frame's own size: another filter may have set the engine to its own.
  FEngine->Process(AMediaSample->Buffer(), sample->Buffer(), AMediaSample->Length(), FOutputSize,
                   AMediaSample->SampleTime(), FInputWidth, FInputHeight);
  FOutput->Receive(sample);
}

void TQ3XImageBlurringMediaFilter::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                      const std::string& ASourceChannel) {
  // No filter lock here: the engine guards itself.
  if (ASourceChannel == cBusChannel_Mediafilter_Blurring_Active) {
    // Each channel expects one type of payload; with another type, or none, Query gives null and
    // the message changes nothing.
    if (const Ptr<IQ3XBoolean> value = Query<IQ3XBoolean>(APayLoad)) {
      // Switching on takes effect only if the engine is ready at this moment. Otherwise the filter
      // stays inactive, and another message or a setter is needed to switch it on later.
      FActiveFilter = value->GetValue() && FEngine->BlurringFilterIsReady();
      FEngine->SetEnabled(FActiveFilter);
    }
  } else if (ASourceChannel == cBusChannel_Mediafilter_Blurring_Mode) {
    if (const Ptr<IQ3XBoolean> value = Query<IQ3XBoolean>(APayLoad))
      FEngine->SetBlurringMode(value->GetValue());
  } else if (ASourceChannel == cBusChannel_Mediafilter_Blurring_Radius) {
    if (const Ptr<IQ3XInteger> value = Query<IQ3XInteger>(APayLoad))
      FEngine->SetBlurringRadius(value->GetValue());
  } else if (ASourceChannel == cBusChannel_Mediafilter_Blurring_Background) {
    if (const Ptr<IQ3XString> value = Query<IQ3XString>(APayLoad))
      FEngine->SetBackgroundImage(value->GetValue());
  }
}

void TQ3XImageBlurringMediaFilter::SetBluringOption(bool AActiveFilter, bool AInputBluringMode,
                                                    int32_t AInputRadius, const std::string& AFileBackground,
                                                    int32_t ABFilterMinUserValue,
                                                    int32_t ABFilterMAxBackgroundValue,
                                                    int32_t ABFilterMinUserValueLightBlurring,
                                                    int32_t ABFilterMAxBackgroundValueLightBlurring) {
  // One lock over the whole set keeps this filter's Receive from running with half of it applied.
  // Enabling comes last, so the engine is switched on with the new levels, mode and radius already
  // in place.
  std::lock_guard g(FLock);
  FEngine->SetLevelValues(ABFilterMinUserValue, ABFilterMAxBackgroundValue, ABFilterMinUserValueLightBlurring,
                          ABFilterMAxBackgroundValueLightBlurring);
  FEngine->SetBlurringMode(AInputBluringMode);
  FEngine->SetBlurringRadius(AInputRadius);
  // A file that does not exist leaves the earlier background as it is.
  if (FileExists(AFileBackground)) FEngine->SetBackgroundImage(AFileBackground);
  FActiveFilter = AActiveFilter;
  FEngine->SetEnabled(AActiveFilter);
}

// Changes the engine's size alone. The announced size and the output buffer stay as ChangeMedia
// set them, and Receive passes those with each frame.
void TQ3XImageBlurringMediaFilter::SetSize(int32_t width, int32_t height) {
  std::lock_guard g(FLock);
  FEngine->SetSize(width, height);
}

void TQ3XImageBlurringMediaFilter::SetActiveFilter(bool AActiveFilter) {
  FActiveFilter = AActiveFilter;
  FEngine->SetEnabled(AActiveFilter);
}

// The answer comes from the shared engine, so it can be a value set through another filter. The
// same holds for the radius and the background file.
bool TQ3XImageBlurringMediaFilter::GetBlurringMode() {
  std::lock_guard g(FLock);
  return FEngine->GetBlurringMode();
}

void TQ3XImageBlurringMediaFilter::SetBlurringMode(bool AActiveBlurringMode) {
  std::lock_guard g(FLock);
  FEngine->SetBlurringMode(AActiveBlurringMode);
}

int32_t TQ3XImageBlurringMediaFilter::GetBlurringRadius() {
  std::lock_guard g(FLock);
  return FEngine->GetBlurringRadius();
}

void TQ3XImageBlurringMediaFilter::SetBlurringRadius(int32_t ARadiusBlrring) {
  std::lock_guard g(FLock);
  FEngine->SetBlurringRadius(ARadiusBlrring);
}

std::string TQ3XImageBlurringMediaFilter::GetBackgroundFile() {
  std::lock_guard g(FLock);
  return FEngine->GetBackgroundImageFile();
}

void TQ3XImageBlurringMediaFilter::SetBackgroundFile(const std::string& AFileBackground) {
  std::lock_guard g(FLock);
  FEngine->SetBackgroundImage(AFileBackground);
}

bool TQ3XImageBlurringMediaFilter::GetBlurBeforeCrop() { return FEngine->BlurBeforeCrop(); }

TQ3XImageBlurringMediaFilterFactoryImpl::TQ3XImageBlurringMediaFilterFactoryImpl(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory, Ptr<IQ3XBus> ABus, Ptr<IQ3XApplicationContext> AAppCtx)
    : FStreamServerFactory(std::move(AStreamServerFactory)),
      FBus(std::move(ABus)),
      FAppCtx(std::move(AAppCtx)) {
  // The bus and the application context may be null: the filter then runs without bus settings, or
  // with the configuration as TMediaPipeConfig::Create gives it.
  Q3X_ASSERT(FStreamServerFactory != nullptr, "s");
}

IQ3XMediaFilterPtr TQ3XImageBlurringMediaFilterFactoryImpl::CreateFilter(
    const Ptr<IQ3XProperties>& AMediaDescription) {
  Q3X_ASSERT(AMediaDescription != nullptr, "d");
  TMediaPipeConfig config = TMediaPipeConfig::Create();
  if (FAppCtx)
    if (const Ptr<IQ3XIniConfig> ini = Query<IQ3XIniConfig>(FAppCtx->GetContextObjectIntf(cCtxIniConfig)))
      config.LoadFromConfig(ini.get());
  auto filter = Make<TQ3XImageBlurringMediaFilter>(
      Ptr<ILibYuvWrapper>(Make<TLibYuvWrapper>()),
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), FBus, config);
  // Subscribed before the streams are wired, so a setting that arrives early already counts for
  // the first frame.
  filter->SubscribeBus();
  filter->SetInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(filter))));
  Ptr<IQ3XStreamServer> server =
      FStreamServerFactory->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(filter));
  // Has to be done before the filter is handed out, because Receive asserts that there is an
  // output.
  filter->SetOutput(0, As<IQ3XStreamClient>(server));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

}  // namespace q3x
