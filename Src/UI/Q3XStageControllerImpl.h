#pragma once

#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XSceneStack.h"
#include "UI/Q3XSceneTransitioner.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TQ3XStageController : public TQ3XFinalizableWeakInterfacedObject,
                            public IQ3XStageController,
                            public IQ3XGenericSceneFactoryAware {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XStageController, IQ3XGenericSceneFactoryAware)
  // Assertions "sv", "st", "gsfna", "stna" for a missing argument.
  TQ3XStageController(const Ptr<IQ3XStageView>& AStageView, const Ptr<IQ3XSceneStack>& ASceneStack,
                      const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory,
                      const Ptr<IQ3XSceneTransitioner>& ASceneTransitioner, bool AAllowPushSameScene);
  ~TQ3XStageController() override;

  void Finalize() override;

  Ptr<IQ3XSceneController> PushScene(const std::string& ASceneName, const IInterfacePtr& ASceneModel,
                                     bool AShowTransition) override;
  Ptr<IQ3XSceneController> PopScene() override;
  Ptr<IQ3XSceneController> PopAllAndPush(const std::string& ASceneName, const IInterfacePtr& ASceneModel,
                                         bool AShowTransition) override;
  Ptr<IQ3XSceneController> PopToFirstAndPush(const std::string& ASceneName, const IInterfacePtr& ASceneModel,
                                             bool AShowTransition) override;
  Ptr<IQ3XSceneController> PopUntil(const std::string& ASceneToName, bool AShowTransition) override;
  Ptr<IQ3XSceneController> PopUntilAndPush(const std::string& ASceneName, const IInterfacePtr& ASceneModel,
                                           const std::string& ASceneToName, bool AShowTransition) override;
  Ptr<IQ3XSceneController> PopToFirst() override;
  void FlushAllScenes() override;
  Ptr<IQ3XSceneController> GetLastScene() override;
  std::string GetLastSceneName() override;
  std::string GetBehindSceneName() override;
  Ptr<IQ3XStageView> GetStageView() override;
  void Showing() override;
  void Hidden() override;
  void SetObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void SendNotification(const IInterfacePtr& AObservable) override;
  Ptr<IQ3XPageSet> GetPageset() override;
  void SetPageset(const Ptr<IQ3XPageSet>& Value) override;
  void AskToLeaveTheStage() override;
  int32_t GetStackCount() override;
  void SetStackDebugName(const std::string& AName) override;
  bool IsSceneExists(const std::string& ASceneName) override;

  Ptr<IQ3XGenericSceneFactory> GetGenericSceneFactory() override;
  Ptr<IQ3XSceneStack> GetSceneStack() { return FSceneStack; }

 private:
  // Pops the top scene, announces it as popped and finalizes it; no
  // Deactivate and no transition.
  void InternalPopScene();
  // True when the same-name guard stops a push of ASceneName.
  bool SameSceneRefused(const std::string& ASceneName);
  void Notify(const char* AKind, const Ptr<IQ3XSceneController>& AScene);
  void NotifyPushScene(const Ptr<IQ3XSceneController>& AScene);
  void NotifyPopScene(const Ptr<IQ3XSceneController>& AScene);
  void NotifyAskToLeaveTheStage(const Ptr<IQ3XSceneController>& AScene);
  static std::string SceneNameOf(const Ptr<IQ3XSceneController>& AScene);

  Ptr<IQ3XStageView> FStageView;
  Ptr<IQ3XSceneStack> FSceneStack;
  Ptr<IQ3XGenericSceneFactory> FGenericSceneFactory;
  Ptr<IQ3XSceneTransitioner> FSceneTransitioner;
  Ptr<IQ3XObserver> FObserver;
  Ptr<IQ3XPageSet> FPageset;
  bool FAllowPushSameScene;
};

}  // namespace q3x
