#include "Packages/UI/impl/Q3XKioskBrivelPartitionerImpl.h"

#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"

namespace q3x {

TQ3XKioskBrivelPartitioner::TQ3XKioskBrivelPartitioner(
    const Ptr<IQ3XBrivelPartitioner>& ADefaultBrivelPartitioner,
    const Ptr<IBrivelLayoutParamsSource>& AParamsSource)
    : FParamsSource(AParamsSource), FDefaultBrivelPartitioner(ADefaultBrivelPartitioner) {}

Ptr<IQ3XBrivelStage> TQ3XKioskBrivelPartitioner::FindExclusiveStage(const Ptr<IQ3XBrivelStageList>& AStages) {
  if (!AStages) return nullptr;
  const int32_t n = AStages->Count();
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IQ3XBrivelStage> stage = AStages->GetByIndex(i);
    if (stage->IsTagged(kBrivelTagForceMainViewExclusive)) return stage;
  }
  return nullptr;
}

// Default mode: the exclusive tile is hidden until kiosk mode applies again.
void TQ3XKioskBrivelPartitioner::RunDefaultPartitioner(const Ptr<IQ3XBrivelStageList>& AStages,
                                                       const Ptr<IQ3XBrivelStageViewList>& AViews) {
  if (!FDefaultBrivelPartitioner) return;
  if (Ptr<IQ3XBrivelStage> exclusive = FindExclusiveStage(AStages)) exclusive->AddTag(kBrivelTagHidden);
  FDefaultBrivelPartitioner->Execute(AStages, AViews);
}

void TQ3XKioskBrivelPartitioner::Execute(const Ptr<IQ3XBrivelStageList>& ABrivelStageList,
                                         const Ptr<IQ3XBrivelStageViewList>& ABrivelStageViewList) {
  using namespace brivel_partition;
  const auto& stages = ABrivelStageList;
  const auto& views = ABrivelStageViewList;
  if (!FParamsSource || !stages || !views || views->Count() < 2 ||
      views->GetAllViewsFromKind(TQ3XBrivelKindOfView::OtherMonitor)->Count() == 0 ||
      FParamsSource->GetBrivelLayoutParams().Contains(mlpForceDefault)) {
    RunDefaultPartitioner(stages, views);
    return;
  }
  if (Ptr<IQ3XBrivelStage> exclusive = FindExclusiveStage(stages)) exclusive->RemoveTag(kBrivelTagHidden);
  Ptr<IQ3XBrivelStageList> rest = FilterOutHidden(stages);
  bool dealtExclusive = false;
  rest = DealTaggedStages(rest, kBrivelTagForceMainViewExclusive, TQ3XBrivelKindOfView::Main, views,
                          &dealtExclusive);
  if (!dealtExclusive)
    rest = DealTaggedStages(rest, kBrivelTagForceMainView, TQ3XBrivelKindOfView::Main, views);
  rest = DealTaggedStages(rest, kBrivelTagBubble, TQ3XBrivelKindOfView::Bubble, views);
  rest = DealTaggedStages(rest, kBrivelTagSharing, TQ3XBrivelKindOfView::OtherMonitor, views);
  if (rest->Count() == 0) return;
  Ptr<IQ3XBrivelStageViewList> targets = views->GetAllViewsEmptyFromKind(TQ3XBrivelKindOfView::OtherMonitor);
  if (targets->Count() == 0) targets = views->GetAllViewsFromKind(TQ3XBrivelKindOfView::OtherMonitor);
  DealRoundRobin(rest, targets);
}

}  // namespace q3x
