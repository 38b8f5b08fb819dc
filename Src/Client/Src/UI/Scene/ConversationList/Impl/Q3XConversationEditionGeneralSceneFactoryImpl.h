// The factory of a discussion group's name and topic
// ("conversationGeneralEdition"): a new view and controller each time.
#pragma once

#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XConversationEditionGeneralSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // A scene-model list ("sml") with "ConnectInfos" ("ci"), "AttendeesList",
  // "cConversationHelper" and, to edit an existing group,
  // "ConversationInfos"; without it a new record (id -1) whose creator and
  // only moderator is the signed-in user.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
