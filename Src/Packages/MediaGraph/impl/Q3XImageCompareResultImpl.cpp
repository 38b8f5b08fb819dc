/*
 * Keeps one change flag per image block, with ImageEquals as the summary that lets a merge skip an
 * unchanged result.
 */
#include <algorithm>

#include "Packages/MediaGraph/Q3XImageCompareResult.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

// Rounds up: 0 gives 0, 16 gives 1 and 17 gives 2. The 64-bit sum keeps n near the int32 maximum
// from overflowing.
int32_t ImageCompareBlockCount(int32_t n) {
  Q3X_ASSERT(n >= 0);
  return int32_t((int64_t(n) + 15) / 16);
}

void TQ3XImageCompareResult::SetSize(int32_t ARows, int32_t ACols) {
  Q3X_ASSERT(ARows >= 0 && ACols >= 0);
  // Asking for the same size keeps the existing flags; only a new size clears them.
  if (ARows == FRows && ACols == FCols && FChangedBlocks.size() == size_t(ARows) * size_t(ACols)) return;
  FRows = ARows;
  FCols = ACols;
  FChangedBlocks.assign(size_t(ARows) * size_t(ACols), 0);
}

void TQ3XImageCompareResult::RemoveAllChanges() {
  std::fill(FChangedBlocks.begin(), FChangedBlocks.end(), uint8_t(0));
  ImageEquals = true;
}

void TQ3XImageCompareResult::AddTo(TQ3XImageCompareResult& ADest) const {
  Q3X_ASSERT(
      ADest.FRows == FRows && ADest.FCols == FCols && ADest.FChangedBlocks.size() == FChangedBlocks.size(),
      "l");
  if (ImageEquals) return;
  // ORing keeps the marks ADest has gathered from earlier results.
  for (size_t i = 0; i < FChangedBlocks.size(); ++i) ADest.FChangedBlocks[i] |= FChangedBlocks[i];
  ADest.ImageEquals = false;
}

}  // namespace q3x
