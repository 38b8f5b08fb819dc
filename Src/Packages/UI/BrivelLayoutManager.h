// The tile layout contract of the video stage: one tile as a layout manager
// sees it, the one-operation layout manager, and the layout parameters the
// partitioners read.
//
// Coordinates and sizes are 32-bit floats in the units of the view, the
// origin at the area's top-left corner, x to the right and y downwards.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGeometry.h"

namespace q3x {

struct TBrivelLayoutIOElement {
  // Input: the tile's current place and size; output: its new ones.
  TPointF Position;
  TPointF Size;  // X = width, Y = height
  float AspectRatio = 0;
  // Height of the strip below the video that belongs to the tile.
  float AdditionalHeight = 0;
  float Importance = 0;
  // Read or written by no layout manager.
  float Fitness = 0;
  std::string UniqueName;
  // Results are matched back to tiles by this.
  uint32_t UID = 0;
  int32_t SceneID = 0;
  int32_t GroupID = 0;
};

using TBrivelLayoutIOElementArray = std::vector<TBrivelLayoutIOElement>;

struct IBrivelLayoutManager : virtual IInterface {
  Q3X_INTERFACE(IBrivelLayoutManager, IInterface, "{6C0E3B7A-94D2-4F1B-8A35-D7E24C9B1F60}")
  // One rectangle (Position, Size, UID) per element of AIOEltArray, in any
  // order. A manager may reorder AIOEltArray and write into its entries:
  // callers build it for this one call. An empty array, or an area with a
  // dimension of 0, comes back unchanged.
  virtual TBrivelLayoutIOElementArray Layout(TBrivelLayoutIOElementArray& AIOEltArray,
                                             const TPointF& AEnvSize) = 0;
};

enum TBrivelLayoutParam : uint8_t { mlpForceDefault = 0 };

// A set of TBrivelLayoutParam: bit n for the value n.
struct TBrivelLayoutParams {
  uint8_t Bits = 0;
  constexpr TBrivelLayoutParams() = default;
  constexpr TBrivelLayoutParams(std::initializer_list<TBrivelLayoutParam> AValues) {
    for (auto v : AValues) Bits |= static_cast<uint8_t>(1u << v);
  }
  constexpr bool Contains(TBrivelLayoutParam AValue) const { return (Bits >> AValue) & 1u; }
  friend constexpr bool operator==(TBrivelLayoutParams, TBrivelLayoutParams) = default;
};

}  // namespace q3x
