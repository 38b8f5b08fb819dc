// The geometry of the Brivel layout: the working element, the normalisation
// and sort of the input, the overlap and gap tests, the scaling of one tile
// and the two quality measures the search optimises. Also the helpers the
// other managers share: the tolerant float comparisons and a sort that
// stays memory-safe whatever its comparison answers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Packages/UI/BrivelLayoutManager.h"

namespace q3x {

// Wanted width/height of every Brivel tile: the 32-bit float 1.7777778.
inline constexpr float kBrivelRatio = 16.0f / 9.0f;
// The largest finite 32-bit float: "not in the way" for GapTo.
inline constexpr float kBrivelMaxGap = 3.40282347e38f;

enum TQ3XDirection : uint8_t { dLeft, dRight, dUp, dDown };

struct TBrivelElement {
  TRectF Bounds;
  TPointF Position;
  // The size at scale 1; growth scales this size.
  TPointF InitialSize;
  TPointF Size;
  float AdditionalHeight = 0;
  int32_t InitialIdx = 0;
  uint32_t UID = 0;

  void UpdateBounds();
  // Shrinks the tile to the ratio of its video, the strip of AAddH apart.
  void ApplyAspectRatio(float ARatio, float AAddH);
  // Sets the width (dLeft, dRight) or the height (dUp, dDown) from
  // InitialSize at the absolute scale AFactor, keeping the opposite edge.
  void Scale(TQ3XDirection ADir, float AFactor);
  // Free distance to AOther in ADir, or kBrivelMaxGap when it is not in the way.
  float GapTo(const TBrivelElement& AOther, TQ3XDirection ADir) const;
};

using TBrivelElementArray = std::vector<TBrivelElement>;

// Normalises the caller's elements (importance, size and aspect ratio are
// written back) and builds the working array, larger area first, then
// larger UID first.
void ElementArrayInit(TBrivelLayoutIOElementArray& AIO, TBrivelElementArray& AElts);
void ElementArrayToIOArray(const TBrivelElementArray& AElts, TBrivelLayoutIOElementArray& AIO);
void CopyIOElement(const TBrivelLayoutIOElement& ASource, TBrivelLayoutIOElement& ADest);
bool SameElementArrays(const TBrivelElementArray& A, const TBrivelElementArray& B);
void ApplyAspectRatios(TBrivelElementArray& AElts);
float TotalArea(const TBrivelElementArray& AElts);
// How much more important tiles stand right of or below less important ones.
float OrderPenalty(const TBrivelElementArray& AElts);
// The element leaves AArea or overlaps another; an index outside the array
// fails the assertion "Assertion failure".
bool IsInvalidPlacement(const TBrivelElementArray& AElts, int32_t AIndex, const TPointF& AArea);
bool OverlapsAnother(const TBrivelElementArray& AElts, int32_t AIndex);
// Strict: rectangles that only touch do not overlap.
bool RectsOverlap(const TRectF& A, const TRectF& B);

// Two 32-bit values equal within a relative 1.25e-6 of the larger
// magnitude (6.25e-37 when both are 0).
bool SameSingle(float A, float B);
// Two importances equal when they differ by no more than
// max(min(|a|, |b|) * 0.0001, 0.0001).
bool SameImportance(float A, float B);

// A merge sort: stable, O(n log n), and it never reads outside the range
// whatever ALess answers (tolerant "equal" comparisons are not transitive,
// and a NaN compares unordered with everything).
template <class T, class Less>
void SafeSort(std::vector<T>& AItems, Less ALess) {
  const size_t n = AItems.size();
  if (n < 2) return;
  std::vector<T> buf(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi)
        buf[k++] = ALess(AItems[j], AItems[i]) ? std::move(AItems[j++]) : std::move(AItems[i++]);
      while (i < mid) buf[k++] = std::move(AItems[i++]);
      while (j < hi) buf[k++] = std::move(AItems[j++]);
    }
    AItems.swap(buf);
  }
}

}  // namespace q3x
