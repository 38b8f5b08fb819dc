#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"

#include <algorithm>

#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

TQ3XBrivelStageViewList::TQ3XBrivelStageViewList(bool AFinalizableDisabled) {
  FFinalizableDisabled = AFinalizableDisabled;
}

void TQ3XBrivelStageViewList::AddView(const Ptr<IQ3XBrivelStageView>& AView) { FViewList.push_back(AView); }

void TQ3XBrivelStageViewList::Remove(const Ptr<IQ3XBrivelStageView>& AView) {
  auto it = std::find_if(FViewList.begin(), FViewList.end(),
                         [&](const Ptr<IQ3XBrivelStageView>& v) { return SameObject(v, AView); });
  if (it != FViewList.end()) FViewList.erase(it);
}

Ptr<IQ3XBrivelStageView> TQ3XBrivelStageViewList::Get(int32_t AIndex) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FViewList.size())
    throw EListError(ListIndexOutOfBoundsText(AIndex));
  return FViewList[static_cast<size_t>(AIndex)];
}

int32_t TQ3XBrivelStageViewList::Count() { return static_cast<int32_t>(FViewList.size()); }

Ptr<IQ3XBrivelStageViewList> TQ3XBrivelStageViewList::Select(
    const std::function<bool(IQ3XBrivelStageView&)>& AWanted) {
  Ptr<IQ3XBrivelStageViewList> result = MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(true);
  for (const auto& v : FViewList)
    if (v && AWanted(*v)) result->AddView(v);
  return result;
}

Ptr<IQ3XBrivelStageViewList> TQ3XBrivelStageViewList::GetAllViewsFromKind(TQ3XBrivelKindOfView AKindOfView) {
  return Select([&](IQ3XBrivelStageView& v) { return v.GetKindOfView() == AKindOfView; });
}

Ptr<IQ3XBrivelStageViewList> TQ3XBrivelStageViewList::GetAllViewsEmpty() {
  return Select([](IQ3XBrivelStageView& v) { return v.CountStage() == 0; });
}

Ptr<IQ3XBrivelStageViewList> TQ3XBrivelStageViewList::GetAllViewsEmptyFromKind(
    TQ3XBrivelKindOfView AKindOfView) {
  return Select(
      [&](IQ3XBrivelStageView& v) { return v.CountStage() == 0 && v.GetKindOfView() == AKindOfView; });
}

Ptr<IQ3XBrivelStageViewList> TQ3XBrivelStageViewList::GetAllViewsEmptyFromKindAndMain(
    TQ3XBrivelKindOfView AKindOfView) {
  return Select([&](IQ3XBrivelStageView& v) {
    const TQ3XBrivelKindOfView kind = v.GetKindOfView();
    return kind == TQ3XBrivelKindOfView::Main || (kind == AKindOfView && v.CountStage() == 0);
  });
}

void TQ3XBrivelStageViewList::UpdateBrivelViews(bool AAnimationEnabled) {
  const auto views = FViewList;
  for (const auto& v : views) v->UpdateBrivelView(AAnimationEnabled);
}

void TQ3XBrivelStageViewList::ClearAllBrivelStageList() {
  const auto views = FViewList;
  for (const auto& v : views) v->ClearBrivelStageList();
}

void TQ3XBrivelStageViewList::Finalize() {
  if (FFinalizableDisabled) return;
  TFinalizableInterfacedObject::Finalize();
  const auto views = std::move(FViewList);
  FViewList.clear();
  for (const auto& v : views) FinalizeIntf(v);
}

}  // namespace q3x
