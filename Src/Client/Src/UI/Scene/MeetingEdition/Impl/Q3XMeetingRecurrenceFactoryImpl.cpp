/*
 * Assembles the recurrence scene: it takes the edited meeting from the scene model list, creates
 * the view with its own rule parser, and joins view and controller. The controller is returned
 * already initialized, with the rule loaded into the form.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceFactoryImpl.h"

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceViewImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

Ptr<IQ3XSceneController> TQ3XMeetingRecurrenceFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  IInterfacePtr model = models->GetSceneModel(kMeetingEditingInfosModelName);
  Q3X_ASSERT(model != nullptr, "mei");
  IQ3XMeetingEditingInfosPtr meeting = As<IQ3XMeetingEditingInfos>(model);
  // The raw pointer is kept for SetController below, which needs the class type; the view
  // reference made from it holds the object meanwhile.
  auto* viewObject =
      TInterfacedFrame::Create<TQ3XMeetingRecurrenceView>(MakeAs<IQ3XICalRecur, TQ3XICalRecur>());
  Ptr<IQ3XMeetingRecurrenceView> view(static_cast<IQ3XMeetingRecurrenceView*>(viewObject));
  auto controller = MakeAs<IQ3XMeetingRecurrenceController, TQ3XMeetingRecurrenceController>(AStageController,
                                                                                             view, meeting);
  // Connected before Initialize, so the form can reach its controller from the moment it is
  // filled.
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

}  // namespace q3x
