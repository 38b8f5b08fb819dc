// The registry of scene factories: creates a scene by the name its factory
// is registered under.
#pragma once

#include <string>

#include "UI/Q3XSceneController.h"

namespace q3x {

struct IQ3XStageController;

struct IQ3XGenericSceneFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XGenericSceneFactory, IInterface, "{5B1E8A36-D4C2-4F97-8E3B-1A6C9F2D7E48}")
  // Nil for a name no factory is registered under.
  virtual Ptr<IQ3XSceneController> CreateScene(const std::string& ASceneName,
                                               const IInterfacePtr& ASceneModel,
                                               const Ptr<IQ3XStageController>& AStageController) = 0;
};

}  // namespace q3x
