// The tiles of the meeting's video stage and the ordered lists that hold
// them: the stage controller's master list, each stage view's list and the
// partitioners' short-lived lists. One tile is usually held by several
// lists at once; it reports its dock, undock and podium clicks to the
// handler of the list that added it last.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XClosure.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XStageController.h"

namespace q3x {

struct IQ3XBrivelStage : virtual IInterface {
  Q3X_INTERFACE(IQ3XBrivelStage, IInterface, "{3D6A91C4-2B7E-4F08-A5C3-8E1F6B2D9A47}")
  virtual void SetAspectRatio(float AAspectRatio) = 0;
  virtual void SetAdditionalHeight(float AAdditionalHeight) = 0;
  virtual void SetImportance(float AImportance) = 0;
  // Also sets the look of the sub-stage view's podium button.
  virtual void SetPodium(bool APodium) = 0;
  virtual void SetIsToolbar(bool AIsToolbar) = 0;
  virtual float GetAspectRatio() = 0;
  virtual float GetAdditionalHeight() = 0;
  virtual float GetImportance() = 0;
  virtual bool GetPodium() = 0;
  virtual Ptr<IQ3XSceneController> GetRootScene() = 0;
  virtual uint32_t GetUID() = 0;
  virtual int32_t GetSceneID() = 0;
  virtual std::string GetUniqueName() = 0;
  virtual Ptr<IQ3XStageController> GetStageController() = 0;
  virtual bool IsWindowed() = 0;
  virtual bool IsToolbar() = 0;
  virtual void SetWindowedChangeEvent(TNotifyEvent AWindowedChangeEvent) = 0;
  // Tags compare without regard to letter case and are never duplicated.
  virtual void AddTag(const std::string& ATag) = 0;
  virtual void RemoveTag(const std::string& ATag) = 0;
  virtual bool IsTagged(const std::string& ATag) = 0;
  virtual void ShowButtons() = 0;
  virtual void HideButtons() = 0;
  virtual int32_t GetGroupID() = 0;
  virtual void SetGroupID(int32_t AGroupID) = 0;
};

struct IQ3XBrivelStageList : virtual IInterface {
  Q3X_INTERFACE(IQ3XBrivelStageList, IInterface, "{A81F4C26-5D93-4B7E-9C02-6E3B8D1A5F74}")
  // AImportance is an integer here; the unique name comes before the scene id.
  virtual Ptr<IQ3XBrivelStage> CreateStageAndAdd(const Ptr<IQ3XStageController>& AStageController,
                                                 const Ptr<IQ3XSceneController>& ARootScene,
                                                 float AAspectRatio, float AAdditionalHeight,
                                                 int32_t AImportance, const std::string& AUniqueName,
                                                 int32_t ASceneID, bool AButtonsAtTop) = 0;
  // Gives the tile this list's handler and appends it unless it is held.
  virtual void Add(const Ptr<IQ3XBrivelStage>& AStage) = 0;
  virtual void RemoveByRootScene(const Ptr<IQ3XSceneController>& ARootScene) = 0;
  // Nil when no tile has that root scene (compared by identity).
  virtual Ptr<IQ3XBrivelStage> GetByRootScene(const Ptr<IQ3XSceneController>& ARootScene) = 0;
  // EListError outside 0 .. Count - 1.
  virtual Ptr<IQ3XBrivelStage> GetByIndex(int32_t AIndex) = 0;
  // The first tile of that UID, or nil.
  virtual Ptr<IQ3XBrivelStage> GetByUID(uint32_t AUID) = 0;
  virtual int32_t Count() = 0;
  // The tiles that are neither windowed nor toolbar: those a view lays out.
  virtual int32_t CountManaged() = 0;
  virtual void Clear() = 0;
  // The handler later Add calls give their tiles.
  virtual void SetOnWindowedChange(TNotifyEvent AEvent) = 0;
};

}  // namespace q3x
