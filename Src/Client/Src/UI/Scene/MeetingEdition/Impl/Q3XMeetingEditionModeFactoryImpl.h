// The factory of the meeting mode page ("meetingEditionModeScene").
#pragma once

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFactoryImpl.h"

namespace q3x {

class TQ3XMeetingEditionModeFactoryImpl : public TQ3XMeetingEditionSceneFactoryBase {
 public:
  using TQ3XMeetingEditionSceneFactoryBase::TQ3XMeetingEditionSceneFactoryBase;
  // Fusion and conference are offered for the user's switches
  // "AdvancedCollaboration" and "Webinar" at exactly "true" ("vi", "sc",
  // then the scene model as the general page reads it).
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
