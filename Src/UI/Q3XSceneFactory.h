// Scenes are created by name: one factory per scene, registered under the
// scene's name in the generic scene factory.
#pragma once

#include <string>

#include "UI/Q3XSceneController.h"

namespace q3x {

struct IQ3XStageController;

struct IQ3XSceneFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneFactory, IInterface, "{C84F2D19-6E3A-4B75-9A1C-5F7E2D8B3A60}")
  // Builds the view and the controller of one scene for AStageController,
  // calls Initialize on the controller and returns it. ASceneModel is the
  // scene's input and may be nil.
  virtual Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                               const Ptr<IQ3XStageController>& AStageController) = 0;
};

struct IQ3XGenericSceneFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XGenericSceneFactory, IInterface, "{5B1E8A36-D4C2-4F97-8E3B-1A6C9F2D7E48}")
  // Nil for a name no factory is registered under.
  virtual Ptr<IQ3XSceneController> CreateScene(const std::string& ASceneName,
                                               const IInterfacePtr& ASceneModel,
                                               const Ptr<IQ3XStageController>& AStageController) = 0;
};

struct IQ3XPluggableGenericSceneFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XPluggableGenericSceneFactory, IInterface, "{A2D6F4B8-3C1E-4A59-B7D2-8E4F1C6A9B37}")
  // The first registration of a name wins; later ones are ignored.
  virtual void RegisterFactory(const std::string& ASceneName, const Ptr<IQ3XSceneFactory>& AFactory) = 0;
};

// The registry a stage creates its scenes with (scenes hosting a sub-stage
// ask their stage controller for it).
struct IQ3XGenericSceneFactoryAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XGenericSceneFactoryAware, IInterface, "{7E3C9B15-A8D4-4F26-9C1B-4D7A2E8F5B63}")
  virtual Ptr<IQ3XGenericSceneFactory> GetGenericSceneFactory() = 0;
};

}  // namespace q3x
