// The factory of "workspaceInfosScene": a new view, controller and tab
// stages for every scene.
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XWorkspaceInfosSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each argument ("mcs", "wsfna", "msfna",
  // "FAsyncUserServiceFactory", "ac"); the user service factory is held
  // without use.
  TQ3XWorkspaceInfosSceneFactory(const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                                 const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
                                 const Ptr<IQ3XAsyncServiceFactory>& AMeetingServiceFactory,
                                 const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
                                 const Ptr<IQ3XApplicationContext>& AAppCtx);

  // The scene model holds "ConnectInfos", "WorkspaceSummary",
  // "cWorkspaceHelper", "MainStageController" and, optionally,
  // "WorkspaceInfosTab" (Details when absent).
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XWindowedStageFactory> FWindowedStageFactory;
  Ptr<IQ3XAsyncServiceFactory> FMeetingServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncUserServiceFactory;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

}  // namespace q3x
