// What an image comparer found between two pictures: one byte per 16 x 16
// block, row by row (non-zero: the block changed), and whether nothing
// changed at all; and the callback the comparer tells once per picture.
#pragma once

#include <cstdint>
#include <vector>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// (n + 15) div 16 blocks cover n pixels; n >= 0 (assertion).
int32_t ImageCompareBlockCount(int32_t n);

struct TQ3XImageCompareResult {
  int32_t FRows = 0;
  int32_t FCols = 0;
  std::vector<uint8_t> FChangedBlocks;
  bool ImageEquals = true;

  // A new grid size clears every block; the same size changes nothing.
  void SetSize(int32_t ARows, int32_t ACols);
  // Zeroes the blocks and sets ImageEquals.
  void RemoveAllChanges();
  // ORs the blocks into ADest (same grid, assertion "l") and clears its
  // ImageEquals, unless nothing changed here.
  void AddTo(TQ3XImageCompareResult& ADest) const;
};

struct IQ3XImageComparerCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XImageComparerCallback, IInterface, "{6A1F3C85-2D7E-4B90-8E14-5C9B7A2D3F61}")
  // Once per compared picture, before that picture travels on.
  virtual void ImageCompareResult(const TQ3XImageCompareResult& ACmpResult) = 0;
};

}  // namespace q3x
