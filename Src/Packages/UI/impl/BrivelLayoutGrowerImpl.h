// The steps of the Brivel search on a working array: random placement,
// growth of tiles together as far as they fit (pushing the others aside),
// growth by groups of equal importance, and centring in the free space.
#pragma once

#include <cstdint>

#include "Packages/UI/impl/BrivelLayoutRandom.h"
#include "Packages/UI/impl/BrivelLayoutUtils.h"

namespace q3x {

// Places every element at random where it fits (the first at the top
// left); false when some element finds no place in 10000 tries.
bool RandomizePositions(TBrivelElementArray& AElts, const TPointF& AArea,
                        const TBrivelUniformSource& AUniform);
// Grows the elements AFrom..ATo (-1: the first, the last) together from
// AStartScale (below 0: 1) and returns the scale reached; AMaxArea above 0
// bounds the area of each.
float Grow(TBrivelElementArray& AElts, const TPointF& AArea, int32_t AFrom, int32_t ATo, float AStartScale,
           float AMaxArea);
void GrowByImportanceGroups(TBrivelElementArray& AElts, const TPointF& AArea, float AStartScale);
void Center(TBrivelElementArray& AElts, const TPointF& AArea);

// s + step / 8, computed through the area of a tile of scale s.
float NextScale(float AScale, float AStep);
bool TryGrow(TBrivelElementArray& AElts, const TPointF& AArea, int32_t AIndex, TQ3XDirection ADir,
             float AScale);
// Pushes every element that AIndex overlaps away in ADir, and so on down
// the chain; false when an element leaves the area.
bool PushOut(TBrivelElementArray& AElts, const TPointF& AArea, int32_t AIndex, TQ3XDirection ADir);

}  // namespace q3x
