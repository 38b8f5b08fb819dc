// Scenes are created by name: one factory per scene, registered under the
// scene's name in the generic scene factory.
#pragma once

#include "UI/Q3XGenericSceneFactory.h"
#include "UI/Q3XGenericSceneFactoryAware.h"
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

}  // namespace q3x

// Registration takes the factory contract above.
#include "UI/Q3XPluggableGenericSceneFactory.h"  // IWYU pragma: export
