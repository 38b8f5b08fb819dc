#include "UI/Q3XGenericSceneFactoryImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "UI/Q3XStageController.h"

namespace q3x {

TQ3XGenericSceneFactory::TQ3XGenericSceneFactory()
    : FFactoryList(Make<TQ3XThreadSafeDictionary<std::string, Ptr<IQ3XSceneFactory>>>()) {}

Ptr<IQ3XSceneController> TQ3XGenericSceneFactory::CreateScene(
    const std::string& ASceneName, const IInterfacePtr& ASceneModel,
    const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(!ASceneName.empty(), "sn1");
  Ptr<IQ3XSceneFactory> factory;
  if (!FFactoryList->TryGetValue(ASceneName, factory) || !factory) return nullptr;
  return factory->CreateScene(ASceneModel, AStageController);
}

void TQ3XGenericSceneFactory::RegisterFactory(const std::string& ASceneName,
                                              const Ptr<IQ3XSceneFactory>& AFactory) {
  Q3X_ASSERT(!ASceneName.empty(), "sn2");
  // The first registration of a name wins, without a message for later ones.
  FFactoryList->WriteLock();
  if (!FFactoryList->ContainsKey(ASceneName)) FFactoryList->Add(ASceneName, AFactory);
  FFactoryList->WriteUnLock();
}

}  // namespace q3x
