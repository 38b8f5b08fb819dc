// Builds the multi-screen control scene for the meeting's video stage
// ("BrivelStageController" of the scene model), refreshed every
// "RefreshMS" of the kiosk settings.
#pragma once

#include <cstdint>

#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TQ3XMultiScreenControlFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  explicit TQ3XMultiScreenControlFactory(int32_t AKioskModeRefreshMS);
  // Asserts the stage ("sc"), the model ("sm") and that it is a scene-model
  // list ("sml").
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  int32_t FKioskModeRefreshMS;
};

}  // namespace q3x
