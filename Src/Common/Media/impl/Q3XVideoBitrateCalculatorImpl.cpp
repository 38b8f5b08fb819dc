#include "Common/Media/impl/Q3XVideoBitrateCalculatorImpl.h"

#include <array>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XRounding.h"

namespace q3x {

namespace {

struct TAreaRow {
  int64_t Pixels;
  int32_t Bitrate;
};

constexpr std::array<TAreaRow, 8> cAreaTable = {{{1, 1},
                                                 {4800, 20},
                                                 {19200, 60},
                                                 {76800, 150},
                                                 {307200, 600},
                                                 {921600, 1152},
                                                 {2073600, 1737},
                                                 {8847360, 5530}}};

}  // namespace

TQ3XVideoBitrateCalculator::TQ3XVideoBitrateCalculator(float ABitrateFactor)
    : FBitrateFactor(static_cast<float>(static_cast<long double>(ABitrateFactor) * 8)) {
  Q3X_ASSERT(FBitrateFactor > 0, "bf");
}

int32_t TQ3XVideoBitrateCalculator::VideoBitrate(int32_t AWidth, int32_t AHeight) {
  Q3X_ASSERT(AWidth >= 0, "w");
  Q3X_ASSERT(AHeight >= 0, "h");
  const int64_t mean = (int64_t(AWidth) + AHeight) / 2;
  int64_t r = RoundHalfEven(static_cast<long double>(FBitrateFactor) * mean);
  if (AWidth >= 3840) r *= 2;
  return static_cast<int32_t>(r);
}

TQ3XSurfaceBasedVideoBitrateCalculator::TQ3XSurfaceBasedVideoBitrateCalculator(float ABitrateFactor)
    : FBitrateFactor(ABitrateFactor) {
  Q3X_ASSERT(FBitrateFactor > 0, "bf");
}

int32_t TQ3XSurfaceBasedVideoBitrateCalculator::VideoBitrate(int32_t AWidth, int32_t AHeight) {
  Q3X_ASSERT(AWidth >= 0, "w");
  Q3X_ASSERT(AHeight >= 0, "h");
  const int64_t pixels = int64_t(AWidth) * AHeight;
  if (pixels == 0) return 0;
  const TAreaRow* low = &cAreaTable.front();
  const TAreaRow* high = &cAreaTable.back();
  for (const TAreaRow& row : cAreaTable) {
    if (row.Pixels <= pixels) low = &row;
    if (row.Pixels >= pixels) {
      high = &row;
      break;
    }
  }
  long double b;
  if (pixels == low->Pixels) {
    b = low->Bitrate;
  } else if (pixels >= high->Pixels) {
    b = high->Bitrate;
  } else {
    const float f = static_cast<float>(static_cast<long double>(pixels - low->Pixels) /
                                       static_cast<long double>(high->Pixels - low->Pixels));
    b = static_cast<long double>(
        RoundHalfEven(low->Bitrate + static_cast<long double>(f) * (high->Bitrate - low->Bitrate)));
  }
  return static_cast<int32_t>(RoundHalfEven(static_cast<long double>(FBitrateFactor) * b));
}

}  // namespace q3x
