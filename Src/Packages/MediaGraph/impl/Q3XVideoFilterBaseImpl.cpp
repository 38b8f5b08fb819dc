#include "Packages/MediaGraph/Q3XVideoFilterBase.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XSingleVideoFilter::TQ3XSingleVideoFilter(Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                                             Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                             const char* AOutputTag, const char* AInputTag)
    : FMediaSampleFactory(std::move(AMediaSampleFactory)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FPropertiesFactory(Make<TQ3XPropertiesFactory>()),
      FOutputTag(AOutputTag),
      FInputTag(AInputTag) {}

TQ3XSingleVideoFilter::~TQ3XSingleVideoFilter() {
  if (FInput) FInput->Disconnect();
}

Ptr<IQ3XStreamClient> TQ3XSingleVideoFilter::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, FOutputTag);
  std::lock_guard g(FLock);
  return FOutput;
}

void TQ3XSingleVideoFilter::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  std::lock_guard g(FLock);
  Q3X_ASSERT(AOutputId == 0, "id");
  FOutput = AOutput;
  SendOutputDescription();
}

Ptr<IQ3XStreamClient> TQ3XSingleVideoFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0, FInputTag);
  std::lock_guard g(FLock);
  return FInput;
}

void TQ3XSingleVideoFilter::SetInput(const Ptr<IQ3XStreamClient>& AInput) {
  std::lock_guard g(FLock);
  Ptr<IQ3XConnectableStreamClient> input = Query<IQ3XConnectableStreamClient>(AInput);
  Q3X_ASSERT(input != nullptr, "s");
  FInput = input;
}

void TQ3XSingleVideoFilter::SendOutputDescription() {
  if (!FOutput) return;
  TQ3XColorFormat format;
  int32_t width, height;
  GetOutputGeometry(format, width, height);
  Ptr<IQ3XProperties> description = FPropertiesFactory->CreateProperties();
  description->SetParam(RawByteString("Format"), int32_t(format));
  description->SetParam(RawByteString("Width"), width);
  description->SetParam(RawByteString("Height"), height);
  FOutput->ChangeMedia(description, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

bool TQ3XSingleVideoFilter::SampleHoldsPicture(const Ptr<IQ3XMediaSample>& ASample, TQ3XColorFormat AFormat,
                                               int32_t AWidth, int32_t AHeight) {
  if (AFormat == TQ3XColorFormat::MJPG) return ASample->Length() > 0;
  if (AWidth <= 0 || AHeight <= 0) return false;
  // In 64 bits: a geometry from another site may be large enough that the
  // 32-bit image size wraps round to a small one.
  const int64_t needed = int64_t(ColorFormatBytesRead(AFormat, uint32_t(AWidth), uint32_t(AHeight)));
  if (int64_t(ASample->Length()) >= needed) return true;
  if (!FShortSampleWarned) {
    FShortSampleWarned = true;
    LogHook()->LogWarning(
        this, "%s: picture of %d bytes dropped: a %dx%d %s picture takes %d bytes",
        {ClassName(), ASample->Length(), AWidth, AHeight, TQ3XColorFormatHelper::ToString(AFormat), needed});
  }
  return false;
}

Ptr<IQ3XMediaSample> TQ3XSingleVideoFilter::NewPictureSample(const Ptr<IQ3XMediaSample>& ASource,
                                                             int32_t ALength) {
  return FMediaSampleFactory->CreateMediaSample(ALength, ASource->SampleTime(), ASource->EndTime(),
                                                uint8_t(ASource->Flags() | msfSyncPoint));
}

TQ3XColorFormat ReadColorFormat(const Ptr<IQ3XProperties>& AProperties, const char* AName) {
  TQ3XColorFormat format;
  if (!ColorFormatFromOrdinal(AProperties->GetParam(RawByteString(AName)).ToInt64(), format))
    return TQ3XColorFormat(255);
  return format;
}

}  // namespace q3x
