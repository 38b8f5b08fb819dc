/*
 * Turns I420 pictures into VP8 samples and back with two filters, each around a codec object.
 * ChangeMedia starts the codec for a size and announces the output format; Receive then puts
 * samples through the codec and on to the output. In the encoder, comparison results gather
 * changed blocks until a picture has been sent, and a key frame request stays pending until the
 * codec delivers one. FLock guards each filter's state and stays held while samples go to the
 * output; key frame requests have their own lock. The factories create a filter first and then
 * bind its input and stream server.
 */
#include <unistd.h>

#include <cmath>

#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/MediaGraph/Q3XVideoFilterBase.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthEstimatorImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

std::mutex GProcessorCountLock;
TQ3XProcessorCountFunc GProcessorCount;

// An installed function takes precedence over the system's count. It runs under
// GProcessorCountLock, so it must not call SetVP8ProcessorCountFunc itself.
int32_t ProcessorCount() {
  {
    std::lock_guard g(GProcessorCountLock);
    if (GProcessorCount) return GProcessorCount();
  }
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf returns -1 on failure, which counts as one processor.
  return count > 0 ? int32_t(count) : 1;
}

int32_t ReadVP8Int(const Ptr<IQ3XProperties>& AProperties, const char* AName) {
  return AProperties->GetParam(RawByteString(AName)).ToInteger();
}

// Input 0 bound to the filter and output 0 from the factory.
template <class F>
void ConnectVP8Filter(const Ptr<F>& AFilter, const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory) {
  // Both sides need a Ptr to the finished filter, so the binding happens after Make and not in a
  // constructor. SetOutput announces the output at once, before ChangeMedia has brought a size.
  AFilter->InitInput(
      Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(AFilter))));
  Ptr<IQ3XStreamServer> server =
      AStreamServerFactory->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(AFilter));
  AFilter->SetOutput(0, As<IQ3XStreamClient>(server));
}

}  // namespace

// An empty function brings back the system's count.
void SetVP8ProcessorCountFunc(TQ3XProcessorCountFunc AFunc) {
  std::lock_guard g(GProcessorCountLock);
  GProcessorCount = std::move(AFunc);
}

// ---------------------------------------------------------------------------
// Encoder filter
// ---------------------------------------------------------------------------

TQ3XVP8EncoderMediaFilter::TQ3XVP8EncoderMediaFilter(
    Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, Ptr<IQztVP8Encoder> AEncoder,
    int32_t AEncoderMode, int32_t AEncoderThreads)
    : FMediaSampleFactory(std::move(AMediaSampleFactory)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FQztVP8Encoder(std::move(AEncoder)),
      FEncoderMode(AEncoderMode),
      FEncoderThreads(AEncoderThreads >= 1 && AEncoderThreads <= cMaxVP8EncoderThreads ? AEncoderThreads : 0),
      FPropertiesFactory(Make<TQ3XPropertiesFactory>()) {
  // A thread count outside 1 to cMaxVP8EncoderThreads has been stored as 0, which tells
  // ChangeMedia to choose by the number of processors.
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
  Q3X_ASSERT(FQztVP8Encoder != nullptr, "enc");
  // Receive feeds this estimator with the size of each sample it sends, and GetCurrentRealBitrate
  // reads it.
  FBandwidthEstimator = Make<TQ3XRealTimeBandwidthEstimator>(Ptr<IQ3XChronometer>(Make<TQ3XChronometer>()));
  FBandwidthEstimator->SetIntervalTime(1000);
}

TQ3XVP8EncoderMediaFilter::~TQ3XVP8EncoderMediaFilter() {
  if (FInput) FInput->Disconnect();
}

void TQ3XVP8EncoderMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  FInput = Query<IQ3XConnectableStreamClient>(AInput);
}

// Takes no lock while Receive uses the estimator, so it belongs before the first sample.
void TQ3XVP8EncoderMediaFilter::SetBandwidthEstimator(Ptr<IQ3XBandwidthEstimator> AEstimator) {
  FBandwidthEstimator = std::move(AEstimator);
}

// Restarts the codec only for a new size; a repeated description is accepted without touching the
// codec or the collected block changes. A format other than I420 is refused before any state
// changes.
bool TQ3XVP8EncoderMediaFilter::ChangeMedia(int32_t InputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                            const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(InputID == 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  const TQ3XColorFormat format = ReadColorFormat(AMediaDescription, "Format");
  const int32_t width = ReadVP8Int(AMediaDescription, "Width");
  const int32_t height = ReadVP8Int(AMediaDescription, "Height");
  if (format != TQ3XColorFormat::I420) {
    LogHook()->LogWarning(this, "%s input must be I420", {ClassName()});
    return false;
  }
  std::lock_guard g(FLock);
  // FInitialized is part of the test so that the same size is tried again after a failed Init.
  if (width == FInputWidth && height == FInputHeight && FInitialized) return true;
  // Cleared first, so a failed Init leaves the filter marked as not ready: Receive then trips its
  // assert and SetTargetBitrate only stores the value.
  FInitialized = false;
  // Without a configured count, 2 processors give 1 thread and 8 give 2.
  const int32_t threads = FEncoderThreads > 0 ? FEncoderThreads : ProcessorCount() < 3 ? 1 : 2;
  const int32_t result = FQztVP8Encoder->Init(width, height, threads, FEncoderMode);
  if (result != 0) {
    LogHook()->LogError(this, "%s update failed %dx%d", {ClassName(), width, height});
    return false;
  }
  FInputWidth = width;
  FInputHeight = height;
  FShortSampleWarned = false;
  // Room for two raw pictures, but at least 1024 bytes: 640x360 takes 345600 bytes and gets
  // 691200, while 16x16 would get 768 and is raised to 1024.
  FEncoderBuf.assign(
      size_t(std::max<int64_t>(
          2 * ColorFormatImageSize(TQ3XColorFormat::I420, uint32_t(width), uint32_t(height)), 1024)),
      0);
  std::fill(FDiffsWithLastOutputImg.FChangedBlocks.begin(), FDiffsWithLastOutputImg.FChangedBlocks.end(),
            uint8_t(0));
  // Otherwise Receive could drop the first picture of the new size as unchanged.
  FDiffsWithLastOutputImg.ImageEquals = false;
  FInitialized = true;
  // Has to follow FInitialized = true, without which it returns at once. It gives the restarted
  // codec the bitrate that was set earlier.
  ApplyTargetBitrate();
  SendOutputDescription();
  return true;
}

// Encodes one picture and sends the result on. A picture that ends here without output leaves the
// collected block changes in place for the next one.
void TQ3XVP8EncoderMediaFilter::Receive(int32_t InputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(InputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  bool keyFramePending;
  {
    // AskSyncPoint takes only this lock, so a request does not wait for a running encode. It is
    // released before FLock is taken. The request is repeated to the codec with each picture until
    // a key frame comes.
    std::lock_guard k(FForceKeyFrameLock);
    keyFramePending = FForceKeyFrame;
    if (FForceKeyFrame) FQztVP8Encoder->ForceKeyFrame();
  }
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutput != nullptr, "out");
  Q3X_ASSERT(FInitialized, "init");
  ++FInputSampleCount;
  // Takes effect only once ImageCompareResult has been called. A pending key frame request lets an
  // unchanged picture through; otherwise it would wait until the image changes.
  if (FUseActiveMap && FDiffsWithLastOutputImg.ImageEquals && !keyFramePending) {
    ++FNoDiffDroppedSampleCount;
    return;
  }
  // The codec reads a whole picture of the announced size.
  const int64_t needed =
      ColorFormatImageSize(TQ3XColorFormat::I420, uint32_t(FInputWidth), uint32_t(FInputHeight));
  if (int64_t(AMediaSample->Length()) < needed) {
    // Warns once per codec start, since ChangeMedia resets the flag; further short pictures are
    // dropped silently.
    if (!FShortSampleWarned) {
      FShortSampleWarned = true;
      LogHook()->LogWarning(this, "%s: picture of %d bytes dropped: a %dx%d I420 picture takes %d bytes",
                            {ClassName(), AMediaSample->Length(), FInputWidth, FInputHeight, needed});
    }
    return;
  }
  const int64_t timestamp = AMediaSample->SampleTime() / 10000;
  // The duration is kept between 1 and 100: a span of 333333 gives 33, an empty or negative span
  // gives 1, and 5000000 gives 500, which is cut to 100.
  const int64_t duration =
      std::clamp<int64_t>((AMediaSample->EndTime() - AMediaSample->SampleTime()) / 10000, 1, 100);
  int32_t encodedSize = 0, keyFrame = 0;
  const int32_t result = FQztVP8Encoder->Encode(AMediaSample->Buffer(), int32_t(timestamp), int32_t(duration),
                                                FEncoderBuf.data(), encodedSize, keyFrame);
  if (result != 0) {
    LogHook()->LogWarning(this, "%s Encode() failed %d", {ClassName(), result});
    return;
  }
  {
    // The request is dropped only when a key frame really came out. After a failed encode it is
    // still set, and the next picture asks again.
    std::lock_guard k(FForceKeyFrameLock);
    if (FForceKeyFrame && keyFrame != 0) FForceKeyFrame = false;
  }
  // Success without data means that the codec skipped the picture. This is counted apart from the
  // unchanged pictures dropped above.
  if (encodedSize < 1) {
    ++FEncoderDroppedSampleCount;
    return;
  }
  if (size_t(encodedSize) > FEncoderBuf.size()) {
    LogHook()->LogWarning(this,
                          "TQ3XVP8EncoderMediaFilter : Size of encoded data (%d) larger than original buffer "
                          "size (%d) [keyframe=%d]",
                          {encodedSize, int32_t(FEncoderBuf.size()), keyFrame});
    return;
  }
  // The sample keeps the times of the picture, and msfSyncPoint marks the key frames.
  Ptr<IQ3XMediaSample> sample =
      FMediaSampleFactory->CreateMediaSample(encodedSize, AMediaSample->SampleTime(), AMediaSample->EndTime(),
                                             keyFrame != 0 ? uint8_t(msfSyncPoint) : uint8_t(0));
  std::copy_n(FEncoderBuf.data(), encodedSize, sample->Buffer());
  FOutput->Receive(sample);
  FBandwidthEstimator->AddMsgLength(encodedSize);
  ++FOutputSampleCount;
  // Changes are counted from the last picture sent, so they are cleared only here. Clearing them
  // after a skipped picture would leave its changed blocks out of the next active map.
  if (FUseActiveMap) FDiffsWithLastOutputImg.RemoveAllChanges();
}

Ptr<IQ3XStreamClient> TQ3XVP8EncoderMediaFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0, "id");
  std::lock_guard g(FLock);
  return FInput;
}

// Only sets a flag for the next Receive; several requests before a key frame merge into one.
void TQ3XVP8EncoderMediaFilter::AskSyncPoint(int32_t) {
  std::lock_guard k(FForceKeyFrameLock);
  FForceKeyFrame = true;
}

Ptr<IQ3XStreamClient> TQ3XVP8EncoderMediaFilter::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "id");
  std::lock_guard g(FLock);
  return FOutput;
}

// An output set after ChangeMedia learns the current size here; one set before it hears the size
// when ChangeMedia runs.
void TQ3XVP8EncoderMediaFilter::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  Q3X_ASSERT(AOutputId == 0, "id");
  std::lock_guard g(FLock);
  FOutput = AOutput;
  SendOutputDescription();
}

// Callers hold FLock, so the size cannot change while it is announced.
void TQ3XVP8EncoderMediaFilter::SendOutputDescription() {
  if (!FOutput) return;
  Ptr<IQ3XProperties> description = FPropertiesFactory->CreateProperties();
  description->SetParam(RawByteString("Format"), "VP8");
  description->SetParam(RawByteString("Width"), FInputWidth);
  description->SetParam(RawByteString("Height"), FInputHeight);
  FOutput->ChangeMedia(description, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

void TQ3XVP8EncoderMediaFilter::GetInputSize(int32_t& AWidth, int32_t& AHeight) {
  std::lock_guard g(FLock);
  AWidth = FInputWidth;
  AHeight = FInputHeight;
}

int32_t TQ3XVP8EncoderMediaFilter::GetCurrentRealBitrate() {
  // nearbyint rounds halves to even in the default rounding mode.
  return int32_t(std::nearbyint(double(FBandwidthEstimator->GetEstimatedBandWidth()) * 8.0 / 1024.0));
}

int32_t TQ3XVP8EncoderMediaFilter::GetTargetBitrate() {
  std::lock_guard g(FLock);
  return FTargetBitrate;
}

// Before the codec is started the value is only stored, and ChangeMedia applies it later.
void TQ3XVP8EncoderMediaFilter::SetTargetBitrate(int32_t AValue) {
  std::lock_guard g(FLock);
  FTargetBitrate = AValue;
  ApplyTargetBitrate();
}

// A refused bitrate is only logged; FTargetBitrate keeps the value and is offered again at the
// next codec start.
void TQ3XVP8EncoderMediaFilter::ApplyTargetBitrate() {
  if (!FInitialized) return;
  const int32_t result = FQztVP8Encoder->SetTargetBitrate(FTargetBitrate);
  if (result != 0)
    LogHook()->LogWarning(this, "%s.SetTargetBitrate(%d) failed %d", {ClassName(), FTargetBitrate, result});
}

int32_t TQ3XVP8EncoderMediaFilter::GetEncoderDroppedSamplesCount() {
  std::lock_guard g(FLock);
  return FEncoderDroppedSampleCount;
}

int32_t TQ3XVP8EncoderMediaFilter::GetNoDiffDroppedSamplesCount() {
  std::lock_guard g(FLock);
  return FNoDiffDroppedSampleCount;
}

// Merges a comparison into the changes gathered since the last sent picture and switches the
// active map on for good. The result must have exactly the block grid of the current input size,
// so it can only follow a successful ChangeMedia.
void TQ3XVP8EncoderMediaFilter::ImageCompareResult(const TQ3XImageCompareResult& ACmpResult) {
  std::lock_guard g(FLock);
  Q3X_ASSERT(FInitialized, "init");
  FUseActiveMap = true;
  const int32_t rows = ImageCompareBlockCount(FInputHeight);
  const int32_t cols = ImageCompareBlockCount(FInputWidth);
  Q3X_ASSERT(ACmpResult.FRows == rows, "r");
  Q3X_ASSERT(ACmpResult.FCols == cols, "c");
  Q3X_ASSERT(ACmpResult.FChangedBlocks.size() == size_t(rows) * size_t(cols), "l");
  // The size is set first so that AddTo merges two maps with the same grid.
  FDiffsWithLastOutputImg.SetSize(rows, cols);
  ACmpResult.AddTo(FDiffsWithLastOutputImg);
  // The codec gets the merged map, not just the blocks of this comparison, so changes from
  // pictures it skipped are still encoded.
  const int32_t result =
      FQztVP8Encoder->SetActiveMap(FDiffsWithLastOutputImg.FChangedBlocks.data(), rows, cols);
  if (result != 0)
    LogHook()->LogWarning(this, "%s.SetAM() failed row/cols=%d/%d in=%dx%d",
                          {ClassName(), rows, cols, FInputWidth, FInputHeight});
}

// ---------------------------------------------------------------------------
// Decoder filter
// ---------------------------------------------------------------------------

TQ3XVP8DecoderMediaFilter::TQ3XVP8DecoderMediaFilter(
    Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, Ptr<IQztVP8Decoder> ADecoder)
    : FMediaSampleFactory(std::move(AMediaSampleFactory)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FQztVP8Decoder(std::move(ADecoder)),
      FPropertiesFactory(Make<TQ3XPropertiesFactory>()) {
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
  Q3X_ASSERT(FQztVP8Decoder != nullptr, "enc");
}

TQ3XVP8DecoderMediaFilter::~TQ3XVP8DecoderMediaFilter() {
  if (FInput) FInput->Disconnect();
}

void TQ3XVP8DecoderMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  FInput = Query<IQ3XConnectableStreamClient>(AInput);
}

// Restarts the codec only for a size other than the current one. Receive calls this with FLock
// held, so FLock has to be a lock that one thread can take repeatedly.
bool TQ3XVP8DecoderMediaFilter::ChangeMedia(int32_t InputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                            const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(InputID == 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  const std::string format = AMediaDescription->GetParam(RawByteString("Format")).ToString();
  const int32_t width = ReadVP8Int(AMediaDescription, "Width");
  const int32_t height = ReadVP8Int(AMediaDescription, "Height");
  Q3X_ASSERT(format == "VP8");
  std::lock_guard g(FLock);
  if (width == FOutputWidth && height == FOutputHeight) {
    LogHook()->LogDebug(this, "Already init for this resolution");
    return true;
  }
  // The size is stored only after a successful Init, so after a failure the same description leads
  // to another try.
  const int32_t result = FQztVP8Decoder->Init(1);
  if (result != 0) {
    LogHook()->LogWarning(this, "VP8Decoder update failed %d", {result});
    return false;
  }
  FOutputWidth = width;
  FOutputHeight = height;
  SendOutputDescription();
  return true;
}

// Decodes one sample and sends the picture on. The size found in the stream counts, not the
// announced one, so a sender can change it without a new description.
void TQ3XVP8DecoderMediaFilter::Receive(int32_t InputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(InputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutput != nullptr, "out");
  int32_t w = 0, h = 0;
  int32_t status = FQztVP8Decoder->Decode(AMediaSample->Buffer(), AMediaSample->Length(), w, h);
  if (status == 0) {
    Q3X_ASSERT(w >= 1, "ow");
    Q3X_ASSERT(h >= 1, "oh");
    // The codec's own bound keeps other sites' sizes in range; one it did
    // not apply (a codec of another build) is refused here as well.
    if (w > QztVP8MaxDecodedSide || h > QztVP8MaxDecodedSide) {
      LogHook()->LogWarning(this, "VP8 decoder failed to decode frame %d", {int32_t(-1)});
      return;
    }
    // Example: announced as 640x360, a frame decodes as 320x180. ChangeMedia restarts the codec
    // and announces 320x180 to the output, and the second Decode gives the restarted codec a
    // picture for CopyDecodedImg to copy.
    if (w != FOutputWidth || h != FOutputHeight) {
      Ptr<IQ3XProperties> description = FPropertiesFactory->CreateProperties();
      description->SetParam(RawByteString("Format"), "VP8");
      description->SetParam(RawByteString("Width"), w);
      description->SetParam(RawByteString("Height"), h);
      ChangeMedia(0, description, FMediaSampleQueueFactory->CreateMediaSampleQueue());
      // The codec was restarted: the same frame once more. Its result does
      // not count, but a picture of another size would not fit the sample.
      int32_t w2 = 0, h2 = 0;
      if (FQztVP8Decoder->Decode(AMediaSample->Buffer(), AMediaSample->Length(), w2, h2) == 0 &&
          (w2 != w || h2 != h)) {
        LogHook()->LogWarning(this, "VP8 decoder failed to decode frame %d", {int32_t(-1)});
        return;
      }
    }
    // The sample is sized from the decoded picture, 86400 bytes for 320x180. Each picture is
    // marked as a sync point, since a raw picture needs no earlier one.
    Ptr<IQ3XMediaSample> picture = FMediaSampleFactory->CreateMediaSample(
        int32_t(ColorFormatImageSize(TQ3XColorFormat::I420, uint32_t(w), uint32_t(h))),
        AMediaSample->SampleTime(), AMediaSample->EndTime(), uint8_t(AMediaSample->Flags() | msfSyncPoint));
    status = FQztVP8Decoder->CopyDecodedImg(picture->Buffer());
    if (status == 0) FOutput->Receive(picture);
  }
  // Reports a failed Decode as well as a failed CopyDecodedImg, because both leave their result in
  // status.
  if (status != 0) LogHook()->LogWarning(this, "VP8 decoder failed to decode frame %d", {status});
}

Ptr<IQ3XStreamClient> TQ3XVP8DecoderMediaFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0, "id");
  std::lock_guard g(FLock);
  return FInput;
}

// A sync request ends here and is not passed to the input; the pictures sent are all marked as
// sync points already.
void TQ3XVP8DecoderMediaFilter::AskSyncPoint(int32_t) {}

Ptr<IQ3XStreamClient> TQ3XVP8DecoderMediaFilter::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "id");
  std::lock_guard g(FLock);
  return FOutput;
}

// The output and the size listener are told the current size at once, even if no frame has been
// decoded yet.
void TQ3XVP8DecoderMediaFilter::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  Q3X_ASSERT(AOutputId == 0, "id");
  std::lock_guard g(FLock);
  FOutput = AOutput;
  SendOutputDescription();
}

// Format is sent as the number of the colour format, unlike the "VP8" text that the encoder sends.
// The listener is told even when there is no output, and it is called with FLock held.
void TQ3XVP8DecoderMediaFilter::SendOutputDescription() {
  if (FOutput) {
    Ptr<IQ3XProperties> description = FPropertiesFactory->CreateProperties();
    description->SetParam(RawByteString("Format"), int16_t(TQ3XColorFormat::I420));
    description->SetParam(RawByteString("Width"), FOutputWidth);
    description->SetParam(RawByteString("Height"), FOutputHeight);
    FOutput->ChangeMedia(description, FMediaSampleQueueFactory->CreateMediaSampleQueue());
  }
  if (FOutputSizeChangeListener) FOutputSizeChangeListener->SetOutputSize(FOutputWidth, FOutputHeight);
}

// The new listener is not called here; it hears the size with the next output description.
void TQ3XVP8DecoderMediaFilter::SetOuputSizeChangeListener(
    const Ptr<IQ3XOutputSizeChangeListener>& AListener) {
  std::lock_guard g(FLock);
  FOutputSizeChangeListener = AListener;
}

// ---------------------------------------------------------------------------
// Factories
// ---------------------------------------------------------------------------

TQ3XVP8EncoderMediaFilterFactory::TQ3XVP8EncoderMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
    : FStreamServerFactory(std::move(AStreamServerFactory)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
}

IQ3XMediaFilterPtr TQ3XVP8EncoderMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  Q3X_ASSERT(AFilterProperties != nullptr, "p");
  // Both settings are optional and fall back to 0; a thread count of 0 leaves the choice to
  // ChangeMedia.
  const int32_t mode =
      AFilterProperties->GetOptionalParam(RawByteString("VPxEncoderMode"), int32_t(0)).ToInteger();
  const int32_t threads =
      AFilterProperties->GetOptionalParam(RawByteString("VPxEncoderThreads"), int32_t(0)).ToInteger();
  auto filter =
      Make<TQ3XVP8EncoderMediaFilter>(Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
                                      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
                                      NewQztVP8Encoder(), mode, threads);
  ConnectVP8Filter(filter, FStreamServerFactory);
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

TQ3XVP8DecoderMediaFilterFactory::TQ3XVP8DecoderMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
    : FStreamServerFactory(std::move(AStreamServerFactory)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
}

// The properties are ignored, as the decoder takes its size from the media description and the
// stream.
IQ3XMediaFilterPtr TQ3XVP8DecoderMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  auto filter = Make<TQ3XVP8DecoderMediaFilter>(
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), NewQztVP8Decoder());
  ConnectVP8Filter(filter, FStreamServerFactory);
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

void RegisterVP8FilterFactories(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory,
                                const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory) {
  // Filters are asked for by these names. Both factories share one stream server factory, from
  // which each new filter gets its output.
  AFilterFactory->RegisterFactory("MfVP8Encoder",
                                  Make<TQ3XVP8EncoderMediaFilterFactory>(AStreamServerFactory));
  AFilterFactory->RegisterFactory("MfVP8Decoder",
                                  Make<TQ3XVP8DecoderMediaFilterFactory>(AStreamServerFactory));
}

void RegisterVP8FilterTypes() {
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XVP8EncoderMediaFilter>("Q3XVP8Filters"));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XVP8EncoderMediaFilterInfo>("Q3XVP8Filters"));
  RegisterRemoteInterface<IQ3XVP8DecoderMediaFilter>("Q3XVP8Filters");
  RegisterRemoteInterface<IQ3XOutputSizeChangeListener>("Q3XVP8Filters");
}

}  // namespace q3x
