// The partitioner of ordinary meetings: the tagged tiles go round-robin to
// the views of their kind, the others round-robin over the main views and
// the other monitors left empty; hidden tiles go nowhere.
#pragma once

#include <string>

#include "Packages/UI/Q3XBrivelPartitioner.h"

namespace q3x {

// The steps both partitioners share; their lists carry no windowed-change
// handler.
namespace brivel_partition {

// The tiles not tagged "hidden", in their order.
Ptr<IQ3XBrivelStageList> FilterOutHidden(const Ptr<IQ3XBrivelStageList>& AStages);
// Deals the tiles tagged ATag round-robin to the views of AKind (from the
// first) and returns the others in their order; with no such view the
// tagged ones stay with the others. ADealt tells whether a tile was dealt.
Ptr<IQ3XBrivelStageList> DealTaggedStages(const Ptr<IQ3XBrivelStageList>& AStages, const std::string& ATag,
                                          TQ3XBrivelKindOfView AKind,
                                          const Ptr<IQ3XBrivelStageViewList>& AViews, bool* ADealt = nullptr);
// AStages round-robin over ATargets; nowhere when there is no target.
void DealRoundRobin(const Ptr<IQ3XBrivelStageList>& AStages, const Ptr<IQ3XBrivelStageViewList>& ATargets);

}  // namespace brivel_partition

class TQ3XStandardBrivelPartitioner : public TInterfacedObject, public IQ3XBrivelPartitioner {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBrivelPartitioner)
  void SetBrivelLayoutParamsSource(const Ptr<IBrivelLayoutParamsSource>&) override {}
  void Execute(const Ptr<IQ3XBrivelStageList>& ABrivelStageList,
               const Ptr<IQ3XBrivelStageViewList>& ABrivelStageViewList) override;
};

}  // namespace q3x
