// The meeting's video stage controller: the master list of tiles, the
// stage views, the partitioner and the relayout pipeline.
#pragma once

#include "Packages/UI/Q3XBrivelPartitioner.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "UI/Q3XFMXSubStageFactory.h"

namespace q3x {

// Holds the factory, both lists and the partitioner by counted reference for its whole life, and
// lets them go in the destructor after Finalize. Tiles are addressed by root scene, not by index,
// because an index shifts when an earlier tile is removed.
class TQ3XBrivelStageController : public TQ3XFinalizableWeakInterfacedObject,
                                  public IQ3XBrivelStageController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XBrivelStageController)
  // The factory, the stage list and the view list must be given (assertion
  // "fssfnn"); the partitioner may be nil.
  TQ3XBrivelStageController(const Ptr<IQ3XFMXSubStageFactory>& AFMXSubStageFactory,
                            const Ptr<IQ3XBrivelStageList>& ABrivelStageList,
                            const Ptr<IQ3XBrivelStageViewList>& ABrivelMainViewList,
                            const Ptr<IQ3XBrivelPartitioner>& ABrivelPartitioner);
  ~TQ3XBrivelStageController() override;

  // Finalizes the views, then flushes the tiles (no relayout: no view is left).
  void Finalize() override;

  // Main thread only (asserted). Returns nil if the factory gives no sub-stage; ASceneModel must
  // be a scene model list.
  Ptr<IQ3XSceneController> PushScene(const std::string& ASceneName, const IInterfacePtr& ASceneModel,
                                     bool AButtonsAtTop) override;
  void RemoveScene(const Ptr<IQ3XSceneController>& ASceneController) override;
  Ptr<IQ3XSceneController> GetSceneByIndex(int32_t AIndex) override;
  int32_t Count() override;
  void SetAspectInfos(const Ptr<IQ3XSceneController>& ASceneController, float AAspectRatio,
                      float AAdditionalHeight) override;
  void SetImportance(const Ptr<IQ3XSceneController>& ASceneController, float AImportance) override;
  void SetPodium(const Ptr<IQ3XSceneController>& ASceneController, bool APodium) override;
  // Moves the podium to the next tile, or to none after the last one.
  void CarouselNext() override;
  bool IsOnPodium(const Ptr<IQ3XSceneController>& ASceneController) override;
  void RemoveAllPodium() override;
  void SetIsToolbar(const Ptr<IQ3XSceneController>& ASceneController, bool AIsToolbar) override;
  void FlushAllScenes() override;
  void Showing() override {}
  void Hidden() override {}
  // Called by the methods here that change tiles; call it directly after adding a view or
  // switching animation.
  void UpdateBrivelViews() override;
  void TagScene(const Ptr<IQ3XSceneController>& ASceneController, const std::string& ATag) override;
  void RemoveTagFromScene(const Ptr<IQ3XSceneController>& ASceneController, const std::string& ATag) override;
  void AddView(const Ptr<IQ3XBrivelStageView>& AView) override;
  void Remove(const Ptr<IQ3XBrivelStageView>& AView) override;
  Ptr<IQ3XBrivelStageViewList> GetViewList(TQ3XBrivelKindOfView AKindOfView) override;
  // Only stores the flag; the next UpdateBrivelViews passes it on to the views.
  void EnableAnimation(bool AEnableAnimation) override { FAnimationEnabled = AEnableAnimation; }
  void SwitchViewsLocations(int32_t AViewIndex1, int32_t AViewIndex2) override;
  void ShowStageButtons(const Ptr<IQ3XSceneController>& ASceneController) override;
  void HideStageButtons(const Ptr<IQ3XSceneController>& ASceneController) override;
  void SetGroupID(const Ptr<IQ3XSceneController>& ASceneController, int32_t AGroupID) override;

 private:
  // The tile whose root scene is ASceneController, or nil; callers must test the result.
  Ptr<IQ3XBrivelStage> TileOf(const Ptr<IQ3XSceneController>& ASceneController);

  Ptr<IQ3XFMXSubStageFactory> FWindowableFMXSubStageFactory;
  // The master list, in the order of pushing. The views' own lists are filled from it again at
  // each relayout.
  Ptr<IQ3XBrivelStageList> FBrivelStageList;
  Ptr<IQ3XBrivelStageViewList> FBrivelMainViewList;
  // May be nil, so UpdateBrivelViews tests it before use.
  Ptr<IQ3XBrivelPartitioner> FBrivelPartitioner;
  // Index in FBrivelStageList of the tile CarouselNext last put on the podium, -1 for none. It is
  // a position, not a tile: removing an earlier tile makes it point at the following one.
  int32_t FCurrentCarousel = -1;
  bool FAnimationEnabled = true;
  // Only grows: scene ids are never reused.
  int32_t FNbPushedScene = 0;
};

}  // namespace q3x
