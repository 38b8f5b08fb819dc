// The factory of "conversationListScene": a new view, controller and
// conversation helper for every scene, over the periodic list of the last
// message of each conversation.
#pragma once

#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XConversationListSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each argument ("mc", "wsfna", "samsf", "samsf", "Assertion
  // failure"); the conversation service factory is kept, not used.
  TQ3XConversationListSceneFactory(const Ptr<IQ3XAsyncServicePeriodicOperation>& ALastMessages,
                                   const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
                                   const Ptr<IQ3XAsyncServiceFactory>& AMessageServiceFactory,
                                   const Ptr<IQ3XAsyncServiceFactory>& AContactServiceFactory,
                                   const Ptr<IQ3XAsyncServiceFactory>& AConversationServiceFactory);
  // Asserts the stage ("sc"), the model list ("sml"), its "ConnectInfos"
  // ("ci") and "StageController" ("sc"); the controller is initialized.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServicePeriodicOperation> FLastMessages;
  Ptr<IQ3XWindowedStageFactory> FWindowedStageFactory;
  Ptr<IQ3XAsyncServiceFactory> FMessageServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FContactServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FConversationServiceFactory;
};

}  // namespace q3x
