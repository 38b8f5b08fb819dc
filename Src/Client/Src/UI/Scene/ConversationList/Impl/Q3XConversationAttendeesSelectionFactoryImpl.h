// The factory of a discussion group's participants
// ("conversationEditionInviteScene"): a new view, helper and controller
// each time the scene is pushed.
#pragma once

#include "Client/Src/UI/Scene/Q3XAttendeesSelectionFactoryBase.h"

namespace q3x {

class TQ3XConversationAttendeesSelectionFactoryImpl : public TQ3XAttendeesSelectionFactoryBase {
 public:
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
};

}  // namespace q3x
