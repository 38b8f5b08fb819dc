// The factory of "meetingRecurrenceScene": a new rule parser, view and
// controller for each push.
#pragma once

#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XMeetingRecurrenceFactoryImpl : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts "sc" (stage controller), "sml" (the model is a scene model
  // list) and "mei" (it holds "MeetingEditingInfos"); a model of another
  // kind under that name fails the interface cast.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
