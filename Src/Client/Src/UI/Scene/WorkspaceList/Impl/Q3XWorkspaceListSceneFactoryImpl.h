// The factory of "workspaceListScene": a new view, controller and workspace
// helper for every scene, over the periodic list of the user's workspaces.
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XWorkspaceListSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each argument ("mcnx", "mw", "wsfna", "Assertion failure").
  TQ3XWorkspaceListSceneFactory(const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyWorkspaces,
                                const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
                                const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                                const Ptr<IQ3XAsyncServiceFactory>& AAsyncWorkspaceServiceFactory);

  // The scene model holds "ConnectInfos" and "StageController" (the main
  // stage).
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyWorkspaces;
  Ptr<IQ3XWindowedStageFactory> FWindowedStageFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncWorkspaceServiceFactory;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
};

}  // namespace q3x
