// Builds the contact request scene; its scene model is the connect infos.
#pragma once

#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XContactRequestSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts both ("mlmf", "cr").
  TQ3XContactRequestSceneFactory(const Ptr<IQ3XAsyncServiceFactory>& AContactServiceFactory,
                                 const Ptr<IQ3XAsyncServicePeriodicOperation>& APendingRequests);
  // Asserts the stage ("sc"), the connect infos ("ci") and the contact
  // service ("cs"); the controller is initialized.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServiceFactory> FContactServiceFactory;
  Ptr<IQ3XAsyncServicePeriodicOperation> FPendingRequests;
};

}  // namespace q3x
