// The tile of the video stage (its sub-stage, its scene, the inputs of the
// layout, its tags and its identity) and the stage list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Packages/UI/Q3XBrivelStageList.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

// The published lookup3 hash hashlittle, reading the key byte by byte.
uint32_t HashLittle(const void* AKey, size_t ALength, uint32_t AInitVal);
// A tile's UID: hashlittle over the UTF-16LE code units of its unique name,
// initial value 0.
uint32_t BrivelUID(std::string_view AUniqueName);

class TQ3XBrivelStage : public TInterfacedObject, public IQ3XBrivelStage {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBrivelStage)
  // Asserts the stage controller and the root scene ("scnn") and hooks the
  // sub-stage view, which must be an IQ3XWindowableFmxSubStageView.
  TQ3XBrivelStage(const Ptr<IQ3XStageController>& AStageController,
                  const Ptr<IQ3XSceneController>& ARootScene, float AAspectRatio, float AAdditionalHeight,
                  float AImportance, int32_t ASceneID, const std::string& AUniqueName,
                  TNotifyEvent AWindowedChangeEvent, bool AButtonsAtTop);
  ~TQ3XBrivelStage() override;

  void SetAspectRatio(float AAspectRatio) override { FAspectRatio = AAspectRatio; }
  void SetAdditionalHeight(float AAdditionalHeight) override { FAdditionalHeight = AAdditionalHeight; }
  void SetImportance(float AImportance) override { FImportance = AImportance; }
  void SetPodium(bool APodium) override;
  void SetIsToolbar(bool AIsToolbar) override;
  float GetAspectRatio() override { return FAspectRatio; }
  float GetAdditionalHeight() override { return FAdditionalHeight; }
  float GetImportance() override { return FImportance; }
  bool GetPodium() override { return FPodium; }
  Ptr<IQ3XSceneController> GetRootScene() override { return FRootScene; }
  uint32_t GetUID() override { return FUID; }
  int32_t GetSceneID() override { return FSceneID; }
  std::string GetUniqueName() override { return FUniqueName; }
  Ptr<IQ3XStageController> GetStageController() override { return FStageController; }
  bool IsWindowed() override { return FWindowed; }
  bool IsToolbar() override { return FIsToolbar; }
  void SetWindowedChangeEvent(TNotifyEvent AWindowedChangeEvent) override {
    FWindowedChangeEvent = std::move(AWindowedChangeEvent);
  }
  void AddTag(const std::string& ATag) override;
  void RemoveTag(const std::string& ATag) override;
  bool IsTagged(const std::string& ATag) override;
  void ShowButtons() override;
  void HideButtons() override;
  int32_t GetGroupID() override { return FGroupID; }
  void SetGroupID(int32_t AGroupID) override { FGroupID = AGroupID; }

  // Points the sub-stage view's windowed-change and podium events at this
  // tile (again: a list that adds the tile does so).
  void HookSubStageView();

 private:
  // The sub-stage view's handlers.
  void OnWindowedChange(TObject* Sender);
  void OnPodiumButtonClick(TObject* Sender);

  Ptr<IQ3XStageController> FStageController;
  Ptr<IQ3XSceneController> FRootScene;
  float FAspectRatio = 0;
  float FAdditionalHeight = 0;
  float FImportance = 0;
  bool FPodium = false;
  bool FIsToolbar = false;
  bool FWindowed = false;
  TNotifyEvent FWindowedChangeEvent;
  std::string FUniqueName;
  uint32_t FUID = 0;
  int32_t FSceneID = 0;
  std::vector<std::string> FTags;
  int32_t FGroupID = 0;
};

class TQ3XBrivelStageList : public TInterfacedObject, public IQ3XBrivelStageList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBrivelStageList)
  // Asserts the list ("alnn").
  explicit TQ3XBrivelStageList(const Ptr<IQ3XInterfaceList>& AInterfaceList);

  Ptr<IQ3XBrivelStage> CreateStageAndAdd(const Ptr<IQ3XStageController>& AStageController,
                                         const Ptr<IQ3XSceneController>& ARootScene, float AAspectRatio,
                                         float AAdditionalHeight, int32_t AImportance,
                                         const std::string& AUniqueName, int32_t ASceneID,
                                         bool AButtonsAtTop) override;
  void Add(const Ptr<IQ3XBrivelStage>& AStage) override;
  void RemoveByRootScene(const Ptr<IQ3XSceneController>& ARootScene) override;
  Ptr<IQ3XBrivelStage> GetByRootScene(const Ptr<IQ3XSceneController>& ARootScene) override;
  Ptr<IQ3XBrivelStage> GetByIndex(int32_t AIndex) override;
  Ptr<IQ3XBrivelStage> GetByUID(uint32_t AUID) override;
  int32_t Count() override;
  int32_t CountManaged() override;
  void Clear() override;
  void SetOnWindowedChange(TNotifyEvent AEvent) override { FWindowedChangeEvent = std::move(AEvent); }

 private:
  Ptr<IQ3XInterfaceList> FInterfaceList;
  TNotifyEvent FWindowedChangeEvent;
};

}  // namespace q3x
