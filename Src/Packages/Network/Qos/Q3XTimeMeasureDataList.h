// A list of time-stamped measures kept in non-decreasing time: appends at
// the end of one block grown by 16 items, lookups by binary search, old
// items dropped from the front in one move.
#pragma once

#include <cstdint>
#include <vector>

namespace q3x {

#pragma pack(push, 1)
struct TTimeMeasureData {
  int64_t time = 0;
  int32_t measure = 0;
};
#pragma pack(pop)
static_assert(sizeof(TTimeMeasureData) == 12);

class TTimeMeasureList {
 public:
  static constexpr int64_t cGrowthDelta = 16;

  // Appends; an item older than the last one accepted is refused with -1,
  // else its index is answered.
  int64_t Add(const TTimeMeasureData& AItem);
  int64_t Add(int64_t ATime, int32_t AMeasure) { return Add(TTimeMeasureData{ATime, AMeasure}); }
  // The index of the last item of time ATime; without one, -1, or with
  // AReturnBestSmallerFit the last item older than ATime (-1 when none).
  int64_t BinarySearch(int64_t ATime, bool AReturnBestSmallerFit) const;
  // Index checked (assertion).
  TTimeMeasureData Get(int64_t AIndex) const;
  // Removes ANbVals items from AIndex on; the range lies inside the list
  // (assertion).
  void DeleteItems(int64_t AIndex, int64_t ANbVals);
  int64_t Count() const { return static_cast<int64_t>(FItems.size()); }
  int64_t Capacity() const { return static_cast<int64_t>(FItems.capacity()); }
  // Empties the list, releases the block and forgets the last time.
  void Clear();

 private:
  std::vector<TTimeMeasureData> FItems;
  int64_t FLastAddedTime = 0;
};

}  // namespace q3x
