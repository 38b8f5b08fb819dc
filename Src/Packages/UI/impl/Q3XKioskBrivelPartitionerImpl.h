// The partitioner of forced full-screen meetings over several monitors: the
// main view shows the exclusive tile alone, every other tile goes to the
// other monitors, the empty ones first. Where that does not apply it
// hides the exclusive tile and lets the default partitioner deal.
#pragma once

#include "Packages/UI/Q3XBrivelPartitioner.h"

namespace q3x {

class TQ3XKioskBrivelPartitioner : public TInterfacedObject, public IQ3XBrivelPartitioner {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBrivelPartitioner)
  TQ3XKioskBrivelPartitioner(const Ptr<IQ3XBrivelPartitioner>& ADefaultBrivelPartitioner,
                             const Ptr<IBrivelLayoutParamsSource>& AParamsSource);

  void SetBrivelLayoutParamsSource(const Ptr<IBrivelLayoutParamsSource>& aSource) override {
    FParamsSource = aSource;
  }
  void Execute(const Ptr<IQ3XBrivelStageList>& ABrivelStageList,
               const Ptr<IQ3XBrivelStageViewList>& ABrivelStageViewList) override;

 private:
  Ptr<IQ3XBrivelStage> FindExclusiveStage(const Ptr<IQ3XBrivelStageList>& AStages);
  void RunDefaultPartitioner(const Ptr<IQ3XBrivelStageList>& AStages,
                             const Ptr<IQ3XBrivelStageViewList>& AViews);

  Ptr<IBrivelLayoutParamsSource> FParamsSource;
  Ptr<IQ3XBrivelPartitioner> FDefaultBrivelPartitioner;
};

}  // namespace q3x
