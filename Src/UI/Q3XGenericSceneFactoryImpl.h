#pragma once

#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

// The registry of scene factories by scene name (exact, case-sensitive).
class TQ3XGenericSceneFactory : public TQ3XWeakInterfacedObject,
                                public IQ3XGenericSceneFactory,
                                public IQ3XPluggableGenericSceneFactory {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XGenericSceneFactory, IQ3XPluggableGenericSceneFactory)
  TQ3XGenericSceneFactory();
  Ptr<IQ3XSceneController> CreateScene(const std::string& ASceneName, const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
  void RegisterFactory(const std::string& ASceneName, const Ptr<IQ3XSceneFactory>& AFactory) override;

 private:
  IQ3XDictionaryPtr<std::string, Ptr<IQ3XSceneFactory>> FFactoryList;
};

}  // namespace q3x
