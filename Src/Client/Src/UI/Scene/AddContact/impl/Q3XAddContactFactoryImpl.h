// Builds the add contact scene; its scene model is the connect infos.
#pragma once

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XAddContactFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each ("mlmf", "mlmf", "uina", "wn", "ahs").
  TQ3XAddContactFactory(const Ptr<IQ3XAsyncServiceFactory>& AUserServiceFactory,
                        const Ptr<IQ3XAsyncServiceFactory>& AContactServiceFactory,
                        const Ptr<IQ3XUINotificationManager>& ANotificationManager,
                        const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                        const Ptr<IQ3XHelpService>& AHelpService);
  // Asserts the stage ("sc"), the model ("sm") and that the model is the
  // connect infos ("sci").
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServiceFactory> FUserServiceFactory, FContactServiceFactory;
  Ptr<IQ3XUINotificationManager> FNotificationManager;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XHelpService> FHelpService;
};

}  // namespace q3x
