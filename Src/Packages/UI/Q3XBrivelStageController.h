// The meeting's video stage: components push scenes on it, each scene gets
// a sub-stage and a tile of its own, and every change that matters to the
// layout deals the tiles to the stage views anew and lays them out.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/UI/Q3XBrivelStageView.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

// The scene-model entries every scene pushed on the video stage carries:
// its unique name (a boxed text) and the stage controller.
inline constexpr const char* kBrivelElementIDModel = "BrivelElementID";
inline constexpr const char* kBrivelStageControllerModel = "BrivelStageController";

struct IQ3XBrivelStageController : virtual IInterface {
  Q3X_INTERFACE(IQ3XBrivelStageController, IInterface, "{D4A7E215-6C3B-4F90-8E21-B5C9F0A3D768}")
  // Main thread; ASceneModel must be a scene-model list. Returns the root
  // scene of the new tile; later calls name the scene by it.
  virtual Ptr<IQ3XSceneController> PushScene(const std::string& ASceneName, const IInterfacePtr& ASceneModel,
                                             bool AButtonsAtTop) = 0;
  // Relays out also when the scene had no tile.
  virtual void RemoveScene(const Ptr<IQ3XSceneController>& ASceneController) = 0;
  // EListError outside 0 .. Count - 1.
  virtual Ptr<IQ3XSceneController> GetSceneByIndex(int32_t AIndex) = 0;
  virtual int32_t Count() = 0;
  // The setters below relay out only when they change something; on a
  // scene without a tile they do nothing.
  virtual void SetAspectInfos(const Ptr<IQ3XSceneController>& ASceneController, float AAspectRatio,
                              float AAdditionalHeight) = 0;
  virtual void SetImportance(const Ptr<IQ3XSceneController>& ASceneController, float AImportance) = 0;
  virtual void SetPodium(const Ptr<IQ3XSceneController>& ASceneController, bool APodium) = 0;
  // Puts the next tile on the podium; after the last one none.
  virtual void CarouselNext() = 0;
  virtual bool IsOnPodium(const Ptr<IQ3XSceneController>& ASceneController) = 0;
  virtual void RemoveAllPodium() = 0;
  virtual void SetIsToolbar(const Ptr<IQ3XSceneController>& ASceneController, bool AIsToolbar) = 0;
  virtual void FlushAllScenes() = 0;
  virtual void Showing() = 0;
  virtual void Hidden() = 0;
  // Clears the views, deals the tiles to them and lays every view out.
  virtual void UpdateBrivelViews() = 0;
  virtual void TagScene(const Ptr<IQ3XSceneController>& ASceneController, const std::string& ATag) = 0;
  virtual void RemoveTagFromScene(const Ptr<IQ3XSceneController>& ASceneController,
                                  const std::string& ATag) = 0;
  // Neither relays out.
  virtual void AddView(const Ptr<IQ3XBrivelStageView>& AView) = 0;
  virtual void Remove(const Ptr<IQ3XBrivelStageView>& AView) = 0;
  // A new list of the views of that kind.
  virtual Ptr<IQ3XBrivelStageViewList> GetViewList(TQ3XBrivelKindOfView AKindOfView) = 0;
  // Whether the relayouts started here animate; no relayout.
  virtual void EnableAnimation(bool AEnableAnimation) = 0;
  // Swaps the areas of two views between their parents; no relayout.
  virtual void SwitchViewsLocations(int32_t AViewIndex1, int32_t AViewIndex2) = 0;
  virtual void ShowStageButtons(const Ptr<IQ3XSceneController>& ASceneController) = 0;
  virtual void HideStageButtons(const Ptr<IQ3XSceneController>& ASceneController) = 0;
  virtual void SetGroupID(const Ptr<IQ3XSceneController>& ASceneController, int32_t AGroupID) = 0;
};

}  // namespace q3x
