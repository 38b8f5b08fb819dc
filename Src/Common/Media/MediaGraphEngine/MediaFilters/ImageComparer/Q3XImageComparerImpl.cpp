#include "Common/Media/MediaGraphEngine/MediaFilters/ImageComparer/Q3XImageComparerImpl.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"
#include "Packages/MediaGraph/Q3XVideoFilterBase.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

constexpr int32_t cBlockSide = 16;
constexpr size_t cBlockRowBytes = cBlockSide * 4;

// Whether the 64 bytes at A and B differ.
inline bool BlockRowDiffers(const uint8_t* A, const uint8_t* B) {
#ifdef __SSE2__
  auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  const __m128i low =
      _mm_or_si128(_mm_xor_si128(load(A), load(B)), _mm_xor_si128(load(A + 16), load(B + 16)));
  const __m128i high =
      _mm_or_si128(_mm_xor_si128(load(A + 32), load(B + 32)), _mm_xor_si128(load(A + 48), load(B + 48)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(low, high), _mm_setzero_si128())) != 0xFFFF;
#else
  return std::memcmp(A, B, cBlockRowBytes) != 0;
#endif
}

}  // namespace

bool TQ3XImageComparer::Compare(const void* AImg1, const void* AImg2, int32_t AWidth, int32_t AHeight,
                                int32_t AStride, const Ptr<IQ3XImageComparerCallback>& AResultCallback) {
  return Scan(static_cast<const uint8_t*>(AImg1), nullptr, AImg2, AWidth, AHeight, AStride, AResultCallback);
}

bool TQ3XImageComparer::CompareAndKeep(void* APrevious, const void* ANew, int32_t AWidth, int32_t AHeight,
                                       int32_t AStride,
                                       const Ptr<IQ3XImageComparerCallback>& AResultCallback) {
  return Scan(static_cast<const uint8_t*>(APrevious), static_cast<uint8_t*>(APrevious), ANew, AWidth, AHeight,
              AStride, AResultCallback);
}

bool TQ3XImageComparer::Scan(const uint8_t* AImg1, uint8_t* AKeep, const void* AImg2, int32_t AWidth,
                             int32_t AHeight, int32_t AStride,
                             const Ptr<IQ3XImageComparerCallback>& AResultCallback) {
  Q3X_ASSERT(AImg1 != nullptr && AImg2 != nullptr);
  Q3X_ASSERT(AWidth >= 1 && AHeight >= 1);
  Q3X_ASSERT(int64_t(AStride) >= int64_t(AWidth) * 4);
  const int32_t rows = ImageCompareBlockCount(AHeight);
  const int32_t cols = ImageCompareBlockCount(AWidth);
  FCmpResult.SetSize(rows, cols);
  const auto* img2 = static_cast<const uint8_t*>(AImg2);
  const int32_t fullCols = AWidth / cBlockSide;
  const size_t lastBytes = size_t(AWidth % cBlockSide) * 4;
  bool equals = true;
  // Row by row through each band of blocks, so that both pictures are read
  // once and in order: a block is compared until its first differing row,
  // and from that row on only copied when the first picture is to be kept.
  const size_t rowBytes = size_t(AWidth) * 4;
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* changed = FCmpResult.FChangedBlocks.data() + size_t(r) * size_t(cols);
    std::memset(changed, 0, size_t(cols));
    int32_t changedCount = 0;
    const int32_t top = r * cBlockSide;
    const int32_t bandHeight = AHeight - top < cBlockSide ? AHeight - top : cBlockSide;
    for (int32_t y = 0; y < bandHeight; ++y) {
      const size_t at = size_t(top + y) * size_t(AStride);
      const uint8_t* a = AImg1 + at;
      const uint8_t* b = img2 + at;
      // The common cases take the whole row at once: nothing of the band
      // changed yet and the row is equal, or every block of it changed.
      if (changedCount == 0 && std::memcmp(a, b, rowBytes) == 0) continue;
      if (changedCount == cols) {
        // In pieces of a block's row: the kept copy and the new picture lie
        // at the same offset within their pages, which the library's copy
        // of large blocks handles badly.
        if (AKeep) {
          for (int32_t c = 0; c < fullCols; ++c)
            std::memcpy(AKeep + at + size_t(c) * cBlockRowBytes, b + size_t(c) * cBlockRowBytes,
                        cBlockRowBytes);
          if (lastBytes)
            std::memcpy(AKeep + at + size_t(fullCols) * cBlockRowBytes, b + size_t(fullCols) * cBlockRowBytes,
                        lastBytes);
        }
        continue;
      }
      for (int32_t c = 0; c < fullCols; ++c) {
        const size_t x = size_t(c) * cBlockRowBytes;
        if (!changed[c]) {
          if (!BlockRowDiffers(a + x, b + x)) continue;
          changed[c] = 1;
          ++changedCount;
        }
        if (AKeep) std::memcpy(AKeep + at + x, b + x, cBlockRowBytes);
      }
      if (lastBytes) {
        const size_t x = size_t(fullCols) * cBlockRowBytes;
        if (!changed[fullCols] && std::memcmp(a + x, b + x, lastBytes) != 0) {
          changed[fullCols] = 1;
          ++changedCount;
        }
        if (changed[fullCols] && AKeep) std::memcpy(AKeep + at + x, b + x, lastBytes);
      }
    }
    equals = equals && changedCount == 0;
  }
  FCmpResult.ImageEquals = equals;
  if (AResultCallback) AResultCallback->ImageCompareResult(FCmpResult);
  return equals;
}

TQ3XImageComparerMediaFilter::TQ3XImageComparerMediaFilter(
    Ptr<IQ3XImageComparer> AImageComparer, Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
    Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory)
    : TQ3XStreamFilter<TQ3XWeakInterfacedObject>({"inPin", "outPin", "id"}),
      FMediaSampleFactory(std::move(AMediaSampleFactory)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FImageComparer(std::move(AImageComparer)) {
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "qf");
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FImageComparer != nullptr, "ic");
}

void TQ3XImageComparerMediaFilter::SetCallback(const Ptr<IQ3XImageComparerCallback>& ACallback) {
  std::lock_guard g(FLock);
  FCallback = ACallback;
}

void TQ3XImageComparerMediaFilter::Announce() {
  if (FOutputs[0])
    AnnounceVideoGeometry(FOutputs[0], MakeAs<IQ3XProperties, TQ3XProperties>(), int32_t(FColorFormat),
                          FWidth, FHeight, *FMediaSampleQueueFactory);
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
  Q3X_ASSERT(FOutputs[0] != nullptr, "out");
  // One whole picture of the announced size, or nothing to compare.
  const int64_t pictureBytes = FWidth >= 1 && FHeight >= 1 ? int64_t(FWidth) * FHeight * 4 : -1;
  if (AMediaSample->Length() != pictureBytes || !AMediaSample->Buffer()) {
    FPreviousSample = nullptr;
  } else {
    if (FPreviousSample && FPreviousSample->Length() == pictureBytes) {
      // The kept copy is ours alone: the comparison brings it up to the new
      // picture on the way, writing only the blocks that changed.
      FImageComparer->CompareAndKeep(FPreviousSample->Buffer(), AMediaSample->Buffer(), FWidth, FHeight,
                                     FWidth * 4, FCallback);
    } else {
      Ptr<IQ3XMediaSample> copy = FMediaSampleFactory->CreateMediaSample(AMediaSample->Length(), 0, 0, 0);
      std::memcpy(copy->Buffer(), AMediaSample->Buffer(), size_t(pictureBytes));
      FPreviousSample = copy;
    }
  }
  FOutputs[0]->Receive(AMediaSample);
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
