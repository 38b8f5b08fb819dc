// The list of the meeting's stage views.
#pragma once

#include <functional>
#include <vector>

#include "Packages/UI/Q3XBrivelStageView.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

// Views in insertion order (a view added twice is held twice). With
// finalization disabled, finalizing the list leaves its views alone; the
// lists the queries return are made so.
class TQ3XBrivelStageViewList : public TFinalizableInterfacedObject, public IQ3XBrivelStageViewList {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XBrivelStageViewList)
  explicit TQ3XBrivelStageViewList(bool AFinalizableDisabled);

  void AddView(const Ptr<IQ3XBrivelStageView>& AView) override;
  void Remove(const Ptr<IQ3XBrivelStageView>& AView) override;
  Ptr<IQ3XBrivelStageView> Get(int32_t AIndex) override;
  int32_t Count() override;
  Ptr<IQ3XBrivelStageViewList> GetAllViewsFromKind(TQ3XBrivelKindOfView AKindOfView) override;
  Ptr<IQ3XBrivelStageViewList> GetAllViewsEmpty() override;
  Ptr<IQ3XBrivelStageViewList> GetAllViewsEmptyFromKind(TQ3XBrivelKindOfView AKindOfView) override;
  Ptr<IQ3XBrivelStageViewList> GetAllViewsEmptyFromKindAndMain(TQ3XBrivelKindOfView AKindOfView) override;
  void UpdateBrivelViews(bool AAnimationEnabled) override;
  void ClearAllBrivelStageList() override;
  // Finalizes every view in list order and empties the list, unless
  // finalization is disabled.
  void Finalize() override;

 private:
  Ptr<IQ3XBrivelStageViewList> Select(const std::function<bool(IQ3XBrivelStageView&)>& AWanted);

  std::vector<Ptr<IQ3XBrivelStageView>> FViewList;
};

}  // namespace q3x
