#include "Packages/Network/Qos/Q3XTimeMeasureDataList.h"

#include <algorithm>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

int64_t TTimeMeasureList::Add(const TTimeMeasureData& AItem) {
  if (AItem.time < FLastAddedTime) return -1;
  FLastAddedTime = AItem.time;
  // At least 16 more items, and half again of a large block, so that a long
  // window's appends stay amortised.
  if (FItems.size() == FItems.capacity())
    FItems.reserve(FItems.capacity() + std::max<size_t>(cGrowthDelta, FItems.capacity() / 2));
  Q3X_ASSERT(FItems.size() < FItems.capacity(), "c");
  FItems.push_back(AItem);
  return Count() - 1;
}

int64_t TTimeMeasureList::BinarySearch(int64_t ATime, bool AReturnBestSmallerFit) const {
  if (FItems.empty()) return -1;
  int64_t lo = -1, hi = Count(), found = -1;
  while (hi > lo + 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    const int64_t t = FItems[static_cast<size_t>(mid)].time;
    if (t == ATime) {
      found = mid;
      break;
    }
    if (t < ATime)
      lo = mid;
    else
      hi = mid;
  }
  int64_t result = found >= 0 ? found : (AReturnBestSmallerFit ? lo : -1);
  if (result < 0) return -1;
  // The last of equal times.
  while (result + 1 < Count() && FItems[static_cast<size_t>(result + 1)].time == FItems[result].time)
    ++result;
  return result;
}

TTimeMeasureData TTimeMeasureList::Get(int64_t AIndex) const {
  Q3X_ASSERT(AIndex >= 0 && AIndex < Count());
  return FItems[static_cast<size_t>(AIndex)];
}

void TTimeMeasureList::DeleteItems(int64_t AIndex, int64_t ANbVals) {
  if (ANbVals == 0) return;
  Q3X_ASSERT(AIndex >= 0 && ANbVals > 0 && AIndex + ANbVals <= Count());
  FItems.erase(FItems.begin() + AIndex, FItems.begin() + AIndex + ANbVals);
}

void TTimeMeasureList::Clear() {
  FItems.clear();
  FItems.shrink_to_fit();
  FLastAddedTime = 0;
}

}  // namespace q3x
