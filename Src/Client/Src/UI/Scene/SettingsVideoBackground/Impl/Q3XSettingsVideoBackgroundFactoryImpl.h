// The factory of "settingsBackGroundScene": a new view and controller for
// every scene. The scene model is a boxed Boolean (true from the settings
// scene); its value is not used.
#pragma once

#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XSettingsVideoBackgroundFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts the context ("acnn").
  explicit TQ3XSettingsVideoBackgroundFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext);

  // Asserts the stage ("sc"), the scene model ("sm"), the context's
  // "IniConfig" and "AudioVideoConfig"; starts the camera preview.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

}  // namespace q3x
