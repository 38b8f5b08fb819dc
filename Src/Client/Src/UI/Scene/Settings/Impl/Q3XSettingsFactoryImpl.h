// The factory of "settingsScene": a new view, controller, user service and
// operation list for every scene. The scene model is a boxed Boolean: true
// when opened from a signed-in scene (no proxy panel), false from the
// pre-login connection host.
#pragma once

#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XSettingsFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts both ("acnn", "us").
  TQ3XSettingsFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                      const Ptr<IQ3XAsyncServiceFactory>& AUserServiceFactory);

  // Asserts the stage ("sc"), the scene model ("sm") and the context's
  // "IniConfig" and "AudioVideoConfig"; a scene model that is not a boxed
  // Boolean raises the interface cast error. The version infos and the
  // device cadencer may be missing.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XAsyncServiceFactory> FUserServiceFactory;
};

}  // namespace q3x
