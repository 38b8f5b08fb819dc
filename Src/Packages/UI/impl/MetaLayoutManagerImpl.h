// The composite layout of the main view and of the views on other
// monitors: an area taller than wide gets the Brivel arrangement; any other
// a grid in which the important (podium) tiles share one block, laid out as
// a grid of their own inside it.
#pragma once

#include "Packages/UI/BrivelLayoutManager.h"
#include "Packages/UI/impl/BrivelLayoutRandom.h"

namespace q3x {

class TMetaLayoutManagerImpl : public TInterfacedObject, public IBrivelLayoutManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IBrivelLayoutManager)
  // Makes its grid and Brivel managers; the clock and the uniform source go
  // to the Brivel manager (defaults: the steady clock and the process-wide
  // generator).
  explicit TMetaLayoutManagerImpl(TBrivelTickCounter ATickCounter = nullptr,
                                  TBrivelUniformSource AUniform = nullptr);

  TBrivelLayoutIOElementArray Layout(TBrivelLayoutIOElementArray& AIOEltArray,
                                     const TPointF& AEnvSize) override;

  // Ascending importance, importances within the tolerance counting as equal.
  static void SortByImportance(TBrivelLayoutIOElementArray& A);

 private:
  Ptr<IBrivelLayoutManager> FGridLayoutManager;
  Ptr<IBrivelLayoutManager> FBrivelLayoutManager;
};

}  // namespace q3x
