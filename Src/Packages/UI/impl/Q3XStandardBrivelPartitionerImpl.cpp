#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"

#include "Packages/UI/impl/Q3XBrivelStageListImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

namespace brivel_partition {

namespace {

Ptr<IQ3XBrivelStageList> NewStageList() {
  return MakeAs<IQ3XBrivelStageList, TQ3XBrivelStageList>(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
}

}  // namespace

Ptr<IQ3XBrivelStageList> FilterOutHidden(const Ptr<IQ3XBrivelStageList>& AStages) {
  Ptr<IQ3XBrivelStageList> rest = NewStageList();
  const int32_t n = AStages->Count();
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IQ3XBrivelStage> stage = AStages->GetByIndex(i);
    if (!stage->IsTagged(kBrivelTagHidden)) rest->Add(stage);
  }
  return rest;
}

Ptr<IQ3XBrivelStageList> DealTaggedStages(const Ptr<IQ3XBrivelStageList>& AStages, const std::string& ATag,
                                          TQ3XBrivelKindOfView AKind,
                                          const Ptr<IQ3XBrivelStageViewList>& AViews, bool* ADealt) {
  Ptr<IQ3XBrivelStageViewList> views = AViews->GetAllViewsFromKind(AKind);
  Ptr<IQ3XBrivelStageList> rest = NewStageList();
  int32_t counter = 0;
  const int32_t n = AStages->Count();
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IQ3XBrivelStage> stage = AStages->GetByIndex(i);
    if (stage->IsTagged(ATag) && views->Count() > 0) {
      views->Get(counter % views->Count())->AddBrivelStage(stage);
      ++counter;
    } else {
      rest->Add(stage);
    }
  }
  if (ADealt) *ADealt = counter > 0;
  return rest;
}

void DealRoundRobin(const Ptr<IQ3XBrivelStageList>& AStages, const Ptr<IQ3XBrivelStageViewList>& ATargets) {
  const int32_t targets = ATargets->Count();
  if (targets == 0) return;
  const int32_t n = AStages->Count();
  for (int32_t i = 0; i < n; ++i) ATargets->Get(i % targets)->AddBrivelStage(AStages->GetByIndex(i));
}

}  // namespace brivel_partition

void TQ3XStandardBrivelPartitioner::Execute(const Ptr<IQ3XBrivelStageList>& ABrivelStageList,
                                            const Ptr<IQ3XBrivelStageViewList>& ABrivelStageViewList) {
  using namespace brivel_partition;
  if (!ABrivelStageList || !ABrivelStageViewList) return;
  const auto& views = ABrivelStageViewList;
  Ptr<IQ3XBrivelStageList> rest = FilterOutHidden(ABrivelStageList);
  rest = DealTaggedStages(rest, kBrivelTagForceMainView, TQ3XBrivelKindOfView::Main, views);
  rest = DealTaggedStages(rest, kBrivelTagBubble, TQ3XBrivelKindOfView::Bubble, views);
  rest = DealTaggedStages(rest, kBrivelTagSharing, TQ3XBrivelKindOfView::OtherMonitor, views);
  DealRoundRobin(rest, views->GetAllViewsEmptyFromKindAndMain(TQ3XBrivelKindOfView::OtherMonitor));
}

}  // namespace q3x
