// Recording doubles for the video stage's tiles: a sub-stage view that
// records what the tile asks of it and lets a test press its buttons, a
// finalizable sub-stage controller over it, a root scene, a sub-stage
// factory, and a stage view that records the tiles dealt to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Packages/UI/Q3XBrivelStageView.h"
#include "Packages/UI/impl/Q3XBrivelStageListImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XTestStageView.h"
#include "UI/Q3XFMXSubStageFactory.h"
#include "UI/Q3XWindowableFmxSubStageView.h"

namespace q3x::test {

class TRecordingSubStageView : public TTestStageView, public IQ3XWindowableFmxSubStageView {
 public:
  Q3X_IMPLEMENTS(TTestStageView, IQ3XWindowableFmxSubStageView)
  ui::Control* GetFmxRoot() override { return nullptr; }
  void SetStageController(const Ptr<IQ3XStageController>&) override {}
  void AskAsyncClose() override {}
  void StayOnTop(bool) override {}
  void SetWindowed(bool AWindowed) override { Windowed = AWindowed; }
  bool IsWindowed() override { return Windowed; }
  void SetOnWindowedChange(TNotifyEvent AEvent) override { OnWindowedChange = std::move(AEvent); }
  void SetOnPodiumEvent(TNotifyEvent AEvent) override { OnPodium = std::move(AEvent); }
  void SetPodiumState(bool AOnPodium) override { PodiumStates.push_back(AOnPodium); }
  void SetButtonsAtTop() override { ButtonsAtTop = true; }
  void ShowButtons() override { Calls.push_back("ShowButtons"); }
  void HideButtons() override { Calls.push_back("HideButtons"); }
  void SetIsToolbar(bool AIsToolbar) override { ToolbarStates.push_back(AIsToolbar); }

  // The user presses the undock (or dock) button, or the podium button.
  void UserSetsWindowed(bool AWindowed) {
    Windowed = AWindowed;
    if (OnWindowedChange) OnWindowedChange(this);
  }
  void UserPressesPodium() {
    if (OnPodium) OnPodium(this);
  }

  bool Windowed = false;
  bool ButtonsAtTop = false;
  TNotifyEvent OnWindowedChange, OnPodium;
  std::vector<bool> PodiumStates, ToolbarStates;
  std::vector<std::string> Calls;
};

class TSubStageController : public TTestStageController, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(TTestStageController, IQ3XFinalizable)
  explicit TSubStageController(const Ptr<TRecordingSubStageView>& AView, int* AFinalized = nullptr)
      : FView(AView), FFinalized(AFinalized) {}
  Ptr<IQ3XStageView> GetStageView() override { return Ptr<IQ3XStageView>(FView); }
  void Finalize() override {
    if (FFinalized) ++*FFinalized;
  }

 private:
  Ptr<TRecordingSubStageView> FView;
  int* FFinalized;
};

class TRootScene : public TInterfacedObject, public IQ3XSceneController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneController)
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return "audioVideoClientScene"; }
};

// One tile over a recording sub-stage view.
struct TTileFixture {
  Ptr<TRecordingSubStageView> View = Make<TRecordingSubStageView>();
  Ptr<IQ3XSceneController> Scene = MakeAs<IQ3XSceneController, TRootScene>();
  Ptr<IQ3XBrivelStage> Stage;

  explicit TTileFixture(const std::string& AName, std::initializer_list<const char*> ATags = {},
                        int* AFinalized = nullptr) {
    Stage = MakeAs<IQ3XBrivelStage, TQ3XBrivelStage>(
        MakeAs<IQ3XStageController, TSubStageController>(View, AFinalized), Scene, 1.3333334f, 0.0f, 1.0f, 1,
        AName, nullptr, false);
    for (const char* t : ATags) Stage->AddTag(t);
  }
};

// A sub-stage whose scene stack yields a fresh root scene per push (or
// none, when told so), recording what it was asked.
class TPushingSubStage : public TSubStageController {
 public:
  TPushingSubStage(const Ptr<TRecordingSubStageView>& AView, bool AYieldScene,
                   std::function<Ptr<IQ3XSceneController>()> AMakeScene = nullptr)
      : TSubStageController(AView), FYieldScene(AYieldScene), FMakeScene(std::move(AMakeScene)) {}
  Ptr<IQ3XSceneController> PushScene(const std::string& ASceneName, const IInterfacePtr& ASceneModel,
                                     bool AShowTransition) override {
    Pushed.push_back(ASceneName + (AShowTransition ? " shown" : " silent"));
    Model = ASceneModel;
    if (!FYieldScene) return nullptr;
    return FMakeScene ? FMakeScene() : MakeAs<IQ3XSceneController, TRootScene>();
  }
  void SetStackDebugName(const std::string& AName) override { DebugName = AName; }
  std::vector<std::string> Pushed;
  std::string DebugName;
  IInterfacePtr Model;

 private:
  bool FYieldScene;
  std::function<Ptr<IQ3XSceneController>()> FMakeScene;
};

// Makes pushing sub-stages over the views MakeView gives (recording views
// by default).
class TRecordingSubStageFactory : public TInterfacedObject, public IQ3XFMXSubStageFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFMXSubStageFactory)
  Ptr<IQ3XStageController> CreateStage(int32_t AWidth, int32_t AHeigth, const std::string& AID) override {
    Asked.push_back(std::to_string(AWidth) + "x" + std::to_string(AHeigth) + " " + AID);
    if (Gone) return nullptr;  // as the real factories once the scene factory went
    Last = Make<TPushingSubStage>(MakeView ? MakeView(AID) : Make<TRecordingSubStageView>(), YieldScene,
                                  MakeScene);
    return Ptr<IQ3XStageController>(Last);
  }
  std::vector<std::string> Asked;
  Ptr<TPushingSubStage> Last;
  bool YieldScene = true;
  bool Gone = false;
  std::function<Ptr<TRecordingSubStageView>(const std::string& AID)> MakeView;
  // The root scene of each push (a plain one by default).
  std::function<Ptr<IQ3XSceneController>()> MakeScene;
};

// A scene model that names the tile (no entry for an empty name).
inline IInterfacePtr ModelNamed(const std::string& AElementID) {
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  if (!AElementID.empty()) model->AddSceneModel("BrivelElementID", Make<TQ3XString>(AElementID));
  return model;
}

inline Ptr<IQ3XBrivelStageList> NewStageList() {
  return MakeAs<IQ3XBrivelStageList, TQ3XBrivelStageList>(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
}

// A stage view that records the names of the tiles dealt to it.
class TRecordingStageView : public TInterfacedObject, public IQ3XBrivelStageView, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBrivelStageView, IQ3XFinalizable)
  explicit TRecordingStageView(TQ3XBrivelKindOfView AKind, int AHeld = 0) : Kind(AKind) {
    for (int i = 0; i < AHeld; ++i) Names.push_back("held" + std::to_string(i));
  }
  void AddBrivelStage(const Ptr<IQ3XBrivelStage>& ABrivelStage) override {
    Names.push_back(ABrivelStage->GetUniqueName());
  }
  void ClearBrivelStageList() override {
    Names.clear();
    ++Cleared;
  }
  int32_t CountStage() override { return static_cast<int32_t>(Names.size()); }
  void UpdateBrivelView(bool AAnimationEnabled) override { Updates.push_back(AAnimationEnabled); }
  Ptr<IQ3XStageView> GetStageView() override { return nullptr; }
  TQ3XBrivelKindOfView GetKindOfView() override { return Kind; }
  void Finalize() override { ++Finalized; }

  TQ3XBrivelKindOfView Kind;
  std::vector<std::string> Names;
  std::vector<bool> Updates;
  int Cleared = 0, Finalized = 0;
};

}  // namespace q3x::test
