// The factory of the message list scene, registered twice: "messageListScene"
// (a conversation opened through the conversation helper or the main scene)
// and, with an embedded view that shows no title line and no header,
// "WorkspaceMessageListScene" (the discussion of a workspace).
#pragma once

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"

namespace q3x {

class TQ3XMessageListSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts every interface argument.
  TQ3XMessageListSceneFactory(const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingServiceFactory,
                              const Ptr<IQ3XAsyncServiceFactory>& AAsyncMessageServiceFactory,
                              const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                              const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                              const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr,
                              const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                              const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                              const Ptr<IQ3XAsyncServiceFactory>& AAsyncConversationServiceFactory,
                              const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
                              const Ptr<IQ3XHelpService>& AHelpService, bool AEmbeddedView);
  // The model list holds "ConnectInfos", "ConversationId" (an IQ3XInt64, or
  // an IQ3XInteger from an older opener), "PrevPossible" and
  // "MainStageController"; each is asserted.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMessageServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncConversationServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactServiceFactory;
  Ptr<IQ3XQMDSComMgr> FQMDSComMgr;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XHelpService> FHelpService;
  bool FEmbeddedView;
};

}  // namespace q3x
