/*
 * Moves a recurrence rule between the edited meeting and the view: Initialize loads it, Validate
 * writes the confirmed text back and closes the scene, and Back closes the scene with the meeting
 * unchanged. The stage is held weakly, so each use first takes a strong reference and skips the
 * stage step when there is none.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

TQ3XMeetingRecurrenceController::TQ3XMeetingRecurrenceController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XMeetingRecurrenceView>& AMeetingRecurrenceView,
    const IQ3XMeetingEditingInfosPtr& AMeeting) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AMeetingRecurrenceView != nullptr, "mc1v");
  FMeetingRecurrenceView = AMeetingRecurrenceView;
  Q3X_ASSERT(AMeeting != nullptr, "mi");
  FMeetingInfos = AMeeting;
}

TQ3XMeetingRecurrenceController::~TQ3XMeetingRecurrenceController() {
  FStageController.reset();
  FMeetingRecurrenceView.reset();
  FMeetingInfos.reset();
}

void TQ3XMeetingRecurrenceController::Initialize() {
  // Without a live stage or a pageset the view keeps its own layout, and the rule is loaded all
  // the same.
  if (Ptr<IQ3XStageController> stage =
          FStageController ? FStageController->GetAs<IQ3XStageController>() : nullptr;
      stage && stage->GetPageset())
    FMeetingRecurrenceView->LayoutAsPage();
  FMeetingRecurrenceView->SetMeetingInfos(FMeetingInfos->GetStartDate(), FMeetingInfos->GetRecurrence());
}

void TQ3XMeetingRecurrenceController::Validate(const std::string& ARRule) {
  // Stored before the pop, so a scene that comes back on top already finds the new rule.
  FMeetingInfos->SetRecurrence(ARRule);
  CloseScene();
}

void TQ3XMeetingRecurrenceController::CloseScene() {
  if (Ptr<IQ3XStageController> stage =
          FStageController ? FStageController->GetAs<IQ3XStageController>() : nullptr)
    stage->PopScene();
}

void TQ3XMeetingRecurrenceController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FinalizeIntf(FMeetingRecurrenceView);
  Deactivate();
}

}  // namespace q3x
