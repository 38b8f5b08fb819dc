// The factory of a discussion group's participants
// ("conversationEditionInviteScene"): a new view, helper and controller
// each time the scene is pushed.
#pragma once

#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XConversationAttendeesSelectionFactoryImpl : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts every argument but the application context ("acsf", "ausf",
  // "amsf", "wn", "acrsf", and the conversation service factory).
  TQ3XConversationAttendeesSelectionFactoryImpl(
      const Ptr<IQ3XApplicationContext>& AAppCtx,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncConversationServiceFactory,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncMessageServiceFactory,
      const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactRESTServiceFactory);
  // A scene-model list with "ConnectInfos", "AttendeesList",
  // "cConversationHelper", "ConversationInfos" and optionally
  // "IsAttendeeViewReadOnly".
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FAppCtx;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncUserServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncConversationServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMessageServiceFactory;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactRESTServiceFactory;
};

}  // namespace q3x
