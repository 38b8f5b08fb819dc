// The factory of the meeting security page ("meetingEditionSecurityScene").
#pragma once

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFactoryImpl.h"

namespace q3x {

class TQ3XMeetingEditionSecurityFactoryImpl : public TQ3XMeetingEditionSceneFactoryBase {
 public:
  using TQ3XMeetingEditionSceneFactoryBase::TQ3XMeetingEditionSceneFactoryBase;
  // A row is offered when the server offers PIN codes and the user has its
  // feature ("sc", "vi", then the scene model as the general page reads it).
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
