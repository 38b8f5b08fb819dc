#include "Common/Media/MediaGraphEngine/MediaFilters/ImageComparer/Q3XImageComparerImpl.h"

#include <cstring>

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"
#include "Packages/MediaGraph/Q3XVideoFilterBase.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

bool TQ3XImageComparer::Compare(const void* AImg1, const void* AImg2, int32_t AWidth, int32_t AHeight,
                                int32_t AStride, const Ptr<IQ3XImageComparerCallback>& AResultCallback) {
  Q3X_ASSERT(AImg1 != nullptr && AImg2 != nullptr);
  Q3X_ASSERT(AWidth >= 1 && AHeight >= 1);
  Q3X_ASSERT(int64_t(AStride) >= int64_t(AWidth) * 4);
  const int32_t rows = ImageCompareBlockCount(AHeight);
  const int32_t cols = ImageCompareBlockCount(AWidth);
  FCmpResult.SetSize(rows, cols);
  const auto* img1 = static_cast<const uint8_t*>(AImg1);
  const auto* img2 = static_cast<const uint8_t*>(AImg2);
  bool equals = true;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t top = r * 16;
    const int32_t blockHeight = AHeight - top < 16 ? AHeight - top : 16;
    for (int32_t c = 0; c < cols; ++c) {
      const int32_t left = c * 16;
      const size_t rowBytes = size_t(AWidth - left < 16 ? AWidth - left : 16) * 4;
      const size_t start = size_t(top) * size_t(AStride) + size_t(left) * 4;
      bool changed = false;
      for (int32_t y = 0; y < blockHeight && !changed; ++y) {
        const size_t at = start + size_t(y) * size_t(AStride);
        changed = std::memcmp(img1 + at, img2 + at, rowBytes) != 0;
      }
      FCmpResult.FChangedBlocks[size_t(r) * size_t(cols) + size_t(c)] = changed ? 1 : 0;
      equals = equals && !changed;
    }
  }
  FCmpResult.ImageEquals = equals;
  if (AResultCallback) AResultCallback->ImageCompareResult(FCmpResult);
  return equals;
}

TQ3XImageComparerMediaFilter::TQ3XImageComparerMediaFilter(
    Ptr<IQ3XImageComparer> AImageComparer, Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
    Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory)
    : FMediaSampleFactory(std::move(AMediaSampleFactory)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FImageComparer(std::move(AImageComparer)) {
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "qf");
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FImageComparer != nullptr, "ic");
}

TQ3XImageComparerMediaFilter::~TQ3XImageComparerMediaFilter() {
  if (FInput) FInput->Disconnect();
}

void TQ3XImageComparerMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  Ptr<IQ3XConnectableStreamClient> input = Query<IQ3XConnectableStreamClient>(AInput);
  Q3X_ASSERT(input != nullptr, "s");
  std::lock_guard g(FLock);
  FInput = input;
}

void TQ3XImageComparerMediaFilter::SetCallback(const Ptr<IQ3XImageComparerCallback>& ACallback) {
  std::lock_guard g(FLock);
  FCallback = ACallback;
}

Ptr<IQ3XStreamClient> TQ3XImageComparerMediaFilter::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "outPin");
  std::lock_guard g(FLock);
  return FOutput;
}

void TQ3XImageComparerMediaFilter::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  Q3X_ASSERT(AOutputId == 0, "id");
  std::lock_guard g(FLock);
  FOutput = AOutput;
  Announce();
}

void TQ3XImageComparerMediaFilter::Announce() {
  if (!FOutput) return;
  auto description = Make<TQ3XProperties>();
  description->SetParam(RawByteString("Format"), int32_t(FColorFormat));
  description->SetParam(RawByteString("Width"), FWidth);
  description->SetParam(RawByteString("Height"), FHeight);
  FOutput->ChangeMedia(Ptr<IQ3XProperties>(description), FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

bool TQ3XImageComparerMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                               const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "ngi");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  const TQ3XColorFormat format = ReadColorFormat(AMediaDescription, "Format");
  if (format != TQ3XColorFormat::RGB32 && format != TQ3XColorFormat::ABGR) return false;
  const int32_t width = AMediaDescription->GetParam(RawByteString("Width")).ToInteger();
  const int32_t height = AMediaDescription->GetParam(RawByteString("Height")).ToInteger();
  std::lock_guard g(FLock);
  FColorFormat = format;
  if (width != FWidth || height != FHeight) {
    FWidth = width;
    FHeight = height;
    FPreviousSample = nullptr;
    Announce();
  }
  return true;
}

void TQ3XImageComparerMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutput != nullptr, "out");
  // One whole picture of the announced size, or nothing to compare.
  const int64_t pictureBytes = FWidth >= 1 && FHeight >= 1 ? int64_t(FWidth) * FHeight * 4 : -1;
  if (AMediaSample->Length() != pictureBytes || !AMediaSample->Buffer()) {
    FPreviousSample = nullptr;
  } else {
    if (FPreviousSample && FPreviousSample->Length() == pictureBytes)
      FImageComparer->Compare(FPreviousSample->Buffer(), AMediaSample->Buffer(), FWidth, FHeight, FWidth * 4,
                              FCallback);
    Ptr<IQ3XMediaSample> copy = FMediaSampleFactory->CreateMediaSample(AMediaSample->Length(), 0, 0, 0);
    std::memcpy(copy->Buffer(), AMediaSample->Buffer(), size_t(pictureBytes));
    FPreviousSample = copy;
  }
  FOutput->Receive(AMediaSample);
}

Ptr<IQ3XStreamClient> TQ3XImageComparerMediaFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0, "inPin");
  std::lock_guard g(FLock);
  return FInput;
}

TQ3XImageComparerMediaFilterFactory::TQ3XImageComparerMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
    : FStreamServerFactory(std::move(AStreamServerFactory)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
}

IQ3XMediaFilterPtr TQ3XImageComparerMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  auto filter =
      Make<TQ3XImageComparerMediaFilter>(MakeAs<IQ3XImageComparer, TQ3XImageComparer>(),
                                         MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
                                         MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>());
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&](const Ptr<IQ3XStreamClient>& AInput) { filter->InitInput(AInput); });
}

}  // namespace q3x
