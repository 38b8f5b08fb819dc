/*
 * Runs the name and topic step that comes before the participants step. The constructor gives the
 * view its default name, Initialize() then hands it the record, and Validate() either shows an
 * error or packs the shared models for the next scene. The view is optional throughout, and the
 * stage is reached through a weak reference that is resolved at each use.
 */
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationEditionGeneralControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

namespace q3x {

std::string ConversationDefaultName(const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  return Format(GetRSText("RS_DISCUSSION_NAME"), AConnectInfos->GetFullname());
}

TConversationEditionGeneralController::TConversationEditionGeneralController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XInterfaceList>& AAttendeesList, const I3XConversationEditionGeneralViewPtr& AView,
    const IQ3XConversationHelperPtr& AConversationHelper,
    const IQ3XConversationFullInfosPtr& AConversationInfos) {
  Q3X_ASSERT(AStageController != nullptr);
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AConnectInfos != nullptr);
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AAttendeesList != nullptr);
  FAttendeesList = AAttendeesList;
  FView = AView;
  Q3X_ASSERT(AConversationHelper != nullptr);
  FConversationHelper = AConversationHelper;
  Q3X_ASSERT(AConversationInfos != nullptr);
  FConversationInfos = AConversationInfos;
  // Needs FConnectInfos, so it comes after the assignments above.
  if (FView) FView->SetDefaultName(ConversationDefaultName(FConnectInfos));
}

// Gives null once the stage is gone; Validate() and Back() test for that and then skip the
// navigation.
Ptr<IQ3XStageController> TConversationEditionGeneralController::Stage() const {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

void TConversationEditionGeneralController::Initialize() {
  if (FView) FView->SetConversationInfos(FConversationInfos);
}

void TConversationEditionGeneralController::Validate(const IQ3XConversationFullInfosPtr& AConversationInfos) {
  if (IsFinalized() || !AConversationInfos) return;
  std::string error;
  // A rejected record stops here: its error text goes to the view and no scene is pushed.
  if (!AConversationInfos->Validate(error)) {
    if (FView) FView->SetErrorMessage(error);
    return;
  }
  if (FView) FView->SetNormalState();
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  // These keys must match the ones the participants factory looks up, so rename them in both
  // places. The attendee list is the same object on each push, so entries added to it are still
  // there if the user comes back and validates again.
  model->AddSceneModel("ConnectInfos", FConnectInfos);
  model->AddSceneModel("AttendeesList", FAttendeesList);
  // Passes on the record given by the caller, not FConversationInfos; the two are the same only if
  // the caller hands back the object it received from Initialize().
  model->AddSceneModel("ConversationInfos", AConversationInfos);
  model->AddSceneModel(kConversationHelperModelName, FConversationHelper);
  if (const Ptr<IQ3XStageController> stage = Stage())
    stage->PushScene(kConversationEditionInviteSceneName, model, true);
}

void TConversationEditionGeneralController::Back() {
  if (IsFinalized()) return;
  if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

}  // namespace q3x
