// The factory of a discussion group's participants
// ("conversationEditionInviteScene"): a new view, helper and controller
// each time the scene is pushed.
#pragma once

#include "Client/Src/UI/Scene/Q3XAttendeesSelectionFactoryBase.h"

namespace q3x {

class TQ3XConversationAttendeesSelectionFactoryImpl : public TQ3XAttendeesSelectionFactoryBase {
 public:
  // The services of the base (the owner's: the conversation service
  // factory).
  using TQ3XAttendeesSelectionFactoryBase::TQ3XAttendeesSelectionFactoryBase;

  // A scene-model list with "ConnectInfos", "AttendeesList",
  // "cConversationHelper", "ConversationInfos" and optionally
  // "IsAttendeeViewReadOnly".
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
