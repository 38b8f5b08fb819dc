// The factory of "workspaceDetailsScene": a new view, controller and
// member rows for every scene. Of what it is built with only the
// application context is used; the rest is held for the factory's life.
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XWorkspaceInfosDetailSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each argument ("mpc", "Assertion failure" twice, "msf", "wn",
  // "uina", "lumc", "mm", "mld", "wsfna", "mmn", "ac").
  TQ3XWorkspaceInfosDetailSceneFactory(
      const IInterfacePtr& AMyPendingContacts, const IInterfacePtr& AAsyncConversationServiceFactory,
      const IInterfacePtr& AAsyncContactServiceFactory, const IInterfacePtr& AAsyncMeetingServiceFactory,
      const IInterfacePtr& AWarningNotifier, const IInterfacePtr& AUINotificationManager,
      const IInterfacePtr& AMeetingConnectionService, const IInterfacePtr& AMyMeetings,
      const IInterfacePtr& AMessageListDisplayer, const IInterfacePtr& AWindowedStageFactory,
      const IInterfacePtr& AMainMenuManager, const Ptr<IQ3XApplicationContext>& AAppCtx);

  // The scene model holds "WorkspaceSummary" and "ConnectInfos".
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  IInterfacePtr FMyPendingContacts, FAsyncConversationServiceFactory, FAsyncContactRESTServiceFactory,
      FAsyncMeetingServiceFactory, FWarningNotifier, FUINotificationManager, FMeetingConnectionService,
      FMyMeetings, FMessageListDisplayer, FWindowedStageFactory, FMainMenuManager;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

}  // namespace q3x
