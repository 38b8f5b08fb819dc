// A stage view of the video stage (one area in which tiles are laid out and
// animated into their rectangles) and the list of the meeting's views.
#pragma once

#include <functional>
#include <vector>

#include "Packages/UI/BrivelLayoutManager.h"
#include "Packages/UI/Q3XBrivelStageView.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

namespace ui {
class Control;
}

// The seconds a relayout's moves take when animated.
inline constexpr float kBrivelAnimationDuration = 0.5f;

// Holds the tiles dealt to it, parents the controls of the docked ones to
// its area (the FMX root of AStageView, which must be an IQ3XFmxStageView)
// and lays the managed ones (neither windowed nor toolbar) out with its
// layout manager. A resize of the area, and a tile's dock, undock or podium
// button, lay the view out again, animated, without dealing anew.
class TQ3XBrivelStageView : public TFinalizableInterfacedObject, public IQ3XBrivelStageView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XBrivelStageView)
  // Assertions "svnn" (stage view), "fssfnn" (stage list, layout manager).
  TQ3XBrivelStageView(const Ptr<IQ3XStageView>& AStageView, const Ptr<IQ3XBrivelStageList>& ABrivelStageList,
                      const Ptr<IBrivelLayoutManager>& ABrivelLayoutManager,
                      TQ3XBrivelKindOfView AKindOfView);

  void AddBrivelStage(const Ptr<IQ3XBrivelStage>& ABrivelStage) override;
  void ClearBrivelStageList() override;
  int32_t CountStage() override;
  void UpdateBrivelView(bool AAnimationEnabled) override;
  Ptr<IQ3XStageView> GetStageView() override { return FStageView; }
  TQ3XBrivelKindOfView GetKindOfView() override { return FKindOfView; }
  // Lets go of the tiles, unhooks the area's resize and finalizes the area.
  void Finalize() override;

 private:
  ui::Control* Root();
  void OnStagesWindowedChange(TObject* Sender);
  void OnStageViewResize();

  Ptr<IQ3XStageView> FStageView;
  Ptr<IQ3XBrivelStageList> FBrivelStageList;
  Ptr<IBrivelLayoutManager> FBrivelLayoutManager;
  TQ3XBrivelKindOfView FKindOfView;
};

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
