/*
 * Answers a layout request either from a short list of earlier results or by a timed search.
 * Layout first turns the caller's elements into a sorted working array, which also serves as the
 * lookup key. On a miss, the packer supplies the arrangement to beat, and random trials replace it
 * when their scale, covered area or order penalty is good enough. The stored result is the
 * finished one, so a hit skips every later step.
 */
#include "Packages/UI/impl/BrivelLayoutManagerImpl.h"

#include <algorithm>

#include "Packages/UI/impl/BrivelLayoutGrowerImpl.h"
#include "Packages/UI/impl/BrivelLayoutPackerImpl.h"

namespace q3x {

TBrivelLayoutManager::TBrivelLayoutManager(TBrivelTickCounter ATickCounter, TBrivelUniformSource AUniform)
    : FTickCounter(ATickCounter ? std::move(ATickCounter) : TBrivelTickCounter(BrivelTickCount)),
      FUniform(AUniform ? std::move(AUniform) : TBrivelUniformSource(BrivelRandom)) {
  ReseedBrivelRandom();
}

bool TBrivelLayoutManager::FindInLastLayouts(const TBrivelElementArray& AElts, const TPointF& AEnvSize,
                                             TBrivelElementArray& AFound) {
  // The scan runs from the newest entry to the oldest, and a hit moves to the back. The front is
  // therefore the entry unused for longest, which is the one AddToLastLayouts drops. AFound is
  // copied before the entry is moved from.
  for (size_t k = FLastLayouts.size(); k-- > 0;) {
    const TBrivelLayout& entry = FLastLayouts[k];
    if (SameSingle(entry.EnvSize.X, AEnvSize.X) && SameSingle(entry.EnvSize.Y, AEnvSize.Y) &&
        SameElementArrays(entry.EltArray, AElts)) {
      AFound = entry.EltArray;
      TBrivelLayout hit = std::move(FLastLayouts[k]);
      FLastLayouts.erase(FLastLayouts.begin() + static_cast<std::ptrdiff_t>(k));
      FLastLayouts.push_back(std::move(hit));
      return true;
    }
  }
  return false;
}

void TBrivelLayoutManager::AddToLastLayouts(const TBrivelElementArray& ABest, const TPointF& AEnvSize) {
  if (FLastLayouts.size() >= kCacheSize) FLastLayouts.erase(FLastLayouts.begin());
  FLastLayouts.push_back({ABest, AEnvSize});
}

TBrivelLayoutIOElementArray TBrivelLayoutManager::Layout(TBrivelLayoutIOElementArray& AIOEltArray,
                                                         const TPointF& AEnvSize) {
  if (AIOEltArray.empty() || !IsLayoutArea(AEnvSize)) return AIOEltArray;
  // Taken before the lookup and the packer, so their time counts towards the search limit.
  const uint32_t t0 = FTickCounter();
  TBrivelElementArray elts;
  ElementArrayInit(AIOEltArray, elts);
  TBrivelLayoutIOElementArray result;
  TBrivelElementArray cached;
  if (FindInLastLayouts(elts, AEnvSize, cached)) {
    ElementArrayToIOArray(cached, result);
    return result;
  }

  // The packer's candidate.
  TBrivelElementArray w = elts;
  float f;
  {
    TBrivelLayoutPackerNode root;
    f = root.Layout(w, AEnvSize);
  }
  GrowByImportanceGroups(w, AEnvSize, f);
  const float a0 = w[0].Size.X * w[0].Size.Y;
  ApplyAspectRatios(w);
  const float a1 = w[0].Size.X * w[0].Size.Y;
  // Lowers the packer's scale by the share of area the first tile lost to shaping: with f = 11, a
  // cut from 160x110 to 160x100 gives 10. The test avoids a division by zero.
  if (a0 > 0) f = f * a1 / a0;
  TBrivelElementArray best = w;
  float bestF = f, bestC = TotalArea(w), bestD = OrderPenalty(w);

  // Random trials until the search time is up (checked before each trial).
  while (static_cast<uint32_t>(FTickCounter() - t0) < kSearchMs) {
    w = elts;
    if (!RandomizePositions(w, AEnvSize, FUniform)) continue;
    const float tf = Grow(w, AEnvSize, -1, -1, -1, -1);
    // Drops weak trials before the group growth. The negated form also rejects a scale that is not
    // a number.
    if (!(tf > 0.95L * bestF)) continue;
    GrowByImportanceGroups(w, AEnvSize, tf);
    const float c = TotalArea(w), d = OrderPenalty(w);
    // With bestF = 10, a trial at 9.8 wins by a lower penalty or by 1.2 times the area; at 9.6
    // only the area can win.
    const bool accepted = (tf > bestF && c > bestC && d < bestD) || tf > 1.2L * bestF || c > 1.2L * bestC ||
                          (tf > 0.97L * bestF && d < bestD);
    if (accepted) {
      best = w;
      bestF = tf;
      bestC = c;
      bestD = d;
    }
  }

  // Random winners arrive here unshaped; only the packer's candidate was shaped earlier.
  ApplyAspectRatios(best);
  Center(best, AEnvSize);
  // One unit of gap right of and below each tile; a tile smaller than that
  // (in an area of a few units) ends at size 0, not below.
  for (TBrivelElement& e : best) e.Size = {std::max(0.0f, e.Size.X - 1), std::max(0.0f, e.Size.Y - 1)};
  AddToLastLayouts(best, AEnvSize);
  ElementArrayToIOArray(best, result);
  return result;
}

}  // namespace q3x
