/*
 * Lays out a wide or square area in two passes of the grid manager: first the ordinary tiles plus
 * one placeholder for all important tiles, then the important tiles inside the placeholder's
 * rectangle. These passes work on copies, so the caller's array keeps its order and values, and
 * the result lists the important tiles first. A taller area is handed whole to the Brivel manager.
 */
#include "Packages/UI/impl/MetaLayoutManagerImpl.h"

#include <cmath>

#include "Packages/UI/impl/BrivelLayoutManagerImpl.h"
#include "Packages/UI/impl/BrivelLayoutUtils.h"
#include "Packages/UI/impl/GridLayoutManagerImpl.h"

namespace q3x {

TMetaLayoutManagerImpl::TMetaLayoutManagerImpl(TBrivelTickCounter ATickCounter, TBrivelUniformSource AUniform)
    : FGridLayoutManager(MakeAs<IBrivelLayoutManager, TGridLayoutManager>()),
      FBrivelLayoutManager(
          MakeAs<IBrivelLayoutManager, TBrivelLayoutManager>(std::move(ATickCounter), std::move(AUniform))) {}

void TMetaLayoutManagerImpl::SortByImportance(TBrivelLayoutIOElementArray& A) {
  SafeSort(A, [](const TBrivelLayoutIOElement& a, const TBrivelLayoutIOElement& b) {
    if (SameImportance(a.Importance, b.Importance)) return false;
    // An importance that is not a number sorts before every other, so the
    // block's placeholder still ends last.
    if (std::isnan(a.Importance) || std::isnan(b.Importance))
      return std::isnan(a.Importance) && !std::isnan(b.Importance);
    return a.Importance < b.Importance;
  });
}

TBrivelLayoutIOElementArray TMetaLayoutManagerImpl::Layout(TBrivelLayoutIOElementArray& AIOEltArray,
                                                           const TPointF& AEnvSize) {
  if (AIOEltArray.empty() || !IsLayoutArea(AEnvSize)) return AIOEltArray;
  if (AEnvSize.Y > AEnvSize.X) return FBrivelLayoutManager->Layout(AIOEltArray, AEnvSize);
  TBrivelLayoutIOElementArray important, others;
  for (const TBrivelLayoutIOElement& e : AIOEltArray) {
    TBrivelLayoutIOElement copy;
    CopyIOElement(e, copy);
    (e.Importance > 1 ? important : others).push_back(std::move(copy));
  }
  if (important.empty()) return FGridLayoutManager->Layout(others, AEnvSize);
  // The first important tile in input order stands for the block of all.
  TBrivelLayoutIOElement placeholder;
  CopyIOElement(important[0], placeholder);
  others.push_back(std::move(placeholder));
  others = FGridLayoutManager->Layout(others, AEnvSize);
  // The grid sorts higher importance first and the placeholder alone is above 1, so it is at index
  // 0.
  const TPointF blockPos = others[0].Position, blockSize = others[0].Size;
  important = FGridLayoutManager->Layout(important, blockSize);
  // The inner grid counts from the block's corner: a tile at 10,5 in a block at 100,50 ends at
  // 110,55.
  for (TBrivelLayoutIOElement& e : important)
    e.Position = {e.Position.X + blockPos.X, e.Position.Y + blockPos.Y};
  // Ascending order moves the placeholder to the end, where pop_back drops it; its tile is already
  // in important.
  SortByImportance(others);
  others.pop_back();
  important.insert(important.end(), std::make_move_iterator(others.begin()),
                   std::make_move_iterator(others.end()));
  return important;
}

}  // namespace q3x
