// Builds the online status scene for the main scene controller of its
// model ("mainScene").
#pragma once

#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XWindowedStageFactory.h"

namespace q3x {

class TQ3XOnlineStatusSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts all three ("wsf", "mmm", "ac"); only the context is used.
  TQ3XOnlineStatusSceneFactory(const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
                               const Ptr<IQ3XMainMenuManager>& AMainMenuManager,
                               const Ptr<IQ3XApplicationContext>& AAppCtx);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XWindowedStageFactory> FWindowedStageFactory;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

}  // namespace q3x
