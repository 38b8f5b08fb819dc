// Recording fakes for the stage tests: scenes, their factories, a
// transitioner and an observer that write what they are told into one log.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XProperties.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XSceneTransitioner.h"
#include "UI/Q3XStageController.h"

namespace q3x::scene_test {

using TEventLog = std::shared_ptr<std::vector<std::string>>;

inline std::string NameOf(const Ptr<IQ3XSceneController>& AScene) {
  return AScene ? AScene->GetSceneName() : "nil";
}

class TFakeScene : public TQ3XFinalizableWeakInterfacedObject, public IQ3XSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController)
  TFakeScene(std::string AName, TEventLog ALog, Ptr<IQ3XSceneView> AView)
      : FName(std::move(AName)), FLog(std::move(ALog)), FView(std::move(AView)) {}
  ~TFakeScene() override { FinalizeIntf(FView); }
  void Initialize() override { ++FInitialized; }
  void Activate() override { FLog->push_back(FName + ".Activate"); }
  void Deactivate() override { FLog->push_back(FName + ".Deactivate"); }
  void StageShow() override { FLog->push_back(FName + ".StageShow"); }
  void StageHide() override { FLog->push_back(FName + ".StageHide"); }
  // The view stays until the scene goes: a popped scene is finalized before
  // its outgoing show takes its view away.
  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    FLog->push_back(FName + ".Finalize");
  }
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return FName; }
  int FInitialized = 0;

 private:
  std::string FName;
  TEventLog FLog;
  Ptr<IQ3XSceneView> FView;
};

// Makes scenes of one name; AMakeView gives each its view (nil without).
class TFakeSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  using TViewMaker = std::function<Ptr<IQ3XSceneView>(const std::string& AName)>;
  TFakeSceneFactory(std::string AName, TEventLog ALog, TViewMaker AMakeView = nullptr)
      : FName(std::move(AName)), FLog(std::move(ALog)), FMakeView(std::move(AMakeView)) {}
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr&, const Ptr<IQ3XStageController>&) override {
    auto scene = Make<TFakeScene>(FName, FLog, FMakeView ? FMakeView(FName) : nullptr);
    scene->Initialize();
    ++Created;
    return scene;
  }
  int Created = 0;

 private:
  std::string FName;
  TEventLog FLog;
  TViewMaker FMakeView;
};

inline const char* EffectName(TQ3XShowEffect AEffect) {
  switch (AEffect) {
    case seIncoming:
      return "incoming";
    case seSilentIncoming:
      return "silent";
    case seOutcoming:
      return "outcoming";
  }
  return "?";
}

class TRecordingTransitioner : public TInterfacedObject, public IQ3XSceneTransitioner {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneTransitioner)
  explicit TRecordingTransitioner(TEventLog ALog) : FLog(std::move(ALog)) {}
  void MakeTransition(const Ptr<IQ3XSceneController>& ANewScene, TQ3XShowEffect AShowEffect) override {
    FLog->push_back("show " + NameOf(ANewScene) + " " + EffectName(AShowEffect));
  }
  void CancelAllTransitions() override { FLog->push_back("cancel"); }

 private:
  TEventLog FLog;
};

// Writes "<kind> <scene>" for each notification bag and keeps the last bag.
class TRecordingStageObserver : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  explicit TRecordingStageObserver(TEventLog ALog) : FLog(std::move(ALog)) {}
  void Update(const IInterfacePtr& AObservable) override {
    Ptr<IQ3XProperties> bag = Query<IQ3XProperties>(AObservable);
    LastBag = bag;
    for (const char* kind : {kStageNotifyPushScene, kStageNotifyPopScene, kStageNotifyAskToLeaveTheStage})
      if (bag && bag->ContainsParam(RawByteString(kind)))
        FLog->push_back(std::string(kind) + " " +
                        NameOf(AsSceneController(bag->GetParam(RawByteString(kStageNotifySceneController)))));
  }
  Ptr<IQ3XProperties> LastBag;

 private:
  TEventLog FLog;
};

}  // namespace q3x::scene_test
