/*
 * Supplies what the general page adds to the shared step controller of the meeting wizard: a
 * default subject made from the user's name, the step names and the way to the recurrence page.
 * The base constructor takes all the collaborators, after which the view is given its default
 * subject. EditRecurrence is called by the view when the last entry of its recurrence list is
 * chosen.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionGeneralControllerImpl.h"

#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

namespace {
constexpr TQ3XMeetingStepNames kGeneralStepNames = {
    kMeetingEditionGeneralSceneName, kMeetingEditionModeSceneName,
    "TQ3XMeetingEditionGeneralController.Update", "TQ3XMeetingEditionGeneralController.UpdatePushScene"};
}  // namespace

std::string MeetingDefaultSubject(const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  if (!AConnectInfos) return {};
  std::string name = AConnectInfos->GetFullname();
  if (name.empty()) name = AConnectInfos->GetFirstName() + " " + AConnectInfos->GetLastName();
  return Format(GetRSText("RS_MEETING_SUBJECT"), name);
}

TQ3XMeetingEditionGeneralController::TQ3XMeetingEditionGeneralController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XMeetingEditionGeneralView>& AMeetingEditionGeneralView,
    const Ptr<IQ3XAsyncMeetingService>& AMeetingService, const IQ3XMeetingEditingInfosPtr& AMeeting,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XNotifiable>& AUpdateNotifiable)
    : TQ3XMeetingEditionStepController(kGeneralStepNames, AStageController, AMeetingEditionGeneralView,
                                       AMeetingService, AMeeting, AConnectInfos, APendingOperations,
                                       AUpdateNotifiable) {
  // View() and ConnectInfos() come from the base, so this can only run once the base is
  // constructed.
  View()->SetDefaultSubject(MeetingDefaultSubject(ConnectInfos()));
}

bool TQ3XMeetingEditionGeneralController::RecordFromViewChecked(const IQ3XMeetingEditingInfosPtr& ARecord) {
  // Only the record's presence is asserted; a blank subject is already stopped by the view's
  // NextButtonClick.
  Q3X_ASSERT(ARecord != nullptr, "meeting infos");
  return true;
}

void TQ3XMeetingEditionGeneralController::EditRecurrence(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) {
  Q3X_ASSERT(AMeetingInfos != nullptr, "meeting infos");
  // The record is kept before the stage is looked up, so it is not lost when there is no stage to
  // push on.
  KeepMeetingInfos(AMeetingInfos);
  const Ptr<IQ3XStageController> stage = Stage();
  if (!stage) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(kMeetingEditingInfosModelName, AMeetingInfos);
  stage->PushScene(kMeetingRecurrenceSceneName, model, true);
}

}  // namespace q3x
