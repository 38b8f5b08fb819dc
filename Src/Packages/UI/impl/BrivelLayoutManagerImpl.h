// The Brivel layout: tiles of different importance arranged freely in the
// area as 16:9 rectangles, the more important ones larger and towards the
// top left. A bin packer gives a first arrangement; random arrangements
// grown until nothing can grow compete with it until 70 ms after the call
// began; the winner is shaped, centred, shrunk by one unit and remembered
// (the last 15 layouts), so that the same tiles in the same area get the
// same rectangles again without a new search.
#pragma once

#include <vector>

#include "Packages/UI/BrivelLayoutManager.h"
#include "Packages/UI/impl/BrivelLayoutRandom.h"
#include "Packages/UI/impl/BrivelLayoutUtils.h"

namespace q3x {

struct TBrivelLayout {
  TBrivelElementArray EltArray;
  TPointF EnvSize;
};

class TBrivelLayoutManager : public TInterfacedObject, public IBrivelLayoutManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IBrivelLayoutManager)
  // Re-seeds the process-wide generator. Without arguments the search
  // reads the steady clock and draws from that generator.
  explicit TBrivelLayoutManager(TBrivelTickCounter ATickCounter = nullptr,
                                TBrivelUniformSource AUniform = nullptr);

  // The result is in importance order (then larger UID first) and carries
  // Position, Size and UID only.
  TBrivelLayoutIOElementArray Layout(TBrivelLayoutIOElementArray& AIOEltArray,
                                     const TPointF& AEnvSize) override;

  static constexpr size_t kCacheSize = 15;
  static constexpr uint32_t kSearchMs = 70;

 private:
  bool FindInLastLayouts(const TBrivelElementArray& AElts, const TPointF& AEnvSize,
                         TBrivelElementArray& AFound);
  void AddToLastLayouts(const TBrivelElementArray& ABest, const TPointF& AEnvSize);

  std::vector<TBrivelLayout> FLastLayouts;
  TBrivelTickCounter FTickCounter;
  TBrivelUniformSource FUniform;
};

}  // namespace q3x
