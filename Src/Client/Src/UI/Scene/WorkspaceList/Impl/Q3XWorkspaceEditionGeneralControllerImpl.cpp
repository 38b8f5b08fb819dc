/*
 * Drives the first page of the workspace wizard between its view and the stage. Initialize gives
 * the view the workspace to edit; the view writes the user's input into it and calls Validate,
 * which either shows an error or pushes the members page. Back pops the page. The pages share the
 * workspace and attendee objects through the scene model list.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceEditionGeneralControllerImpl.h"

#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceAttendeesSelectionFactoryImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

namespace q3x {

TWorkspaceEditionGeneralController::TWorkspaceEditionGeneralController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XInterfaceList>& AWorkspaceListAttendees, const IQ3XWorkspaceEditionGeneralViewPtr& AView,
    const IQ3XWorkspaceHelperPtr& AWorkspaceHelper, const Ptr<IWorkspace>& AWorkspaceInfos) {
  Q3X_ASSERT(AStageController != nullptr);
  Q3X_ASSERT(AConnectInfos != nullptr);
  Q3X_ASSERT(AWorkspaceListAttendees != nullptr);
  Q3X_ASSERT(AWorkspaceHelper != nullptr);
  Q3X_ASSERT(AWorkspaceInfos != nullptr);
  // Held weakly, so this controller does not keep the stage alive; Stage() must be asked each
  // time.
  FStageController = WeakRef(AStageController);
  FConnectInfos = AConnectInfos;
  FNewWorkspaceAttendees = AWorkspaceListAttendees;
  // The view is not asserted and may be null here, hence the test before the default name is set.
  FView = AView;
  FWorkspaceHelper = AWorkspaceHelper;
  FWorkspaceInfos = AWorkspaceInfos;
  // The user's name is an argument of the translated template, never a
  // template itself.
  if (FView) FView->SetDefaultName(Format(GetRSText("RS_WORKSPACE_NAME"), FConnectInfos->GetFullname()));
}

// Until this has run, the view has no workspace and its Next button does nothing.
void TWorkspaceEditionGeneralController::Initialize() {
  if (FView) FView->SetWorkspaceInfos(FWorkspaceInfos);
}

// Gives null once the stage is gone; Validate and Back then skip their scene change.
Ptr<IQ3XStageController> TWorkspaceEditionGeneralController::Stage() const {
  Ptr<IQ3XStageController> stage;
  if (FStageController) WeakRefGetAs(FStageController, stage);
  return stage;
}

// Tests only for an empty name. A name of blanks is caught earlier, as the view trims it before
// calling.
void TWorkspaceEditionGeneralController::Validate(const Ptr<IWorkspace>& AWorkspaceInfos) {
  if (!AWorkspaceInfos || AWorkspaceInfos->GetName().empty()) {
    FView->SetErrorMessage(GetRSText("RS_MESSAGE_NAME_IS_EMPTY"));
    return;
  }
  // Clears the error of an earlier attempt, which would otherwise still show when the user comes
  // back to this page.
  FView->SetNormalState();
  // The names must match those the members page's factory reads.
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(kConnectInfosModelName, FConnectInfos);
  model->AddSceneModel(kAttendeesListModelName, FNewWorkspaceAttendees);
  model->AddSceneModel(kWorkspaceInfosModelName, AWorkspaceInfos);
  model->AddSceneModel(kWorkspaceHelperModelName, FWorkspaceHelper);
  if (const Ptr<IQ3XStageController> stage = Stage())
    stage->PushScene(kWorkspaceEditionInviteSceneName, model, true);
}

void TWorkspaceEditionGeneralController::Back() {
  if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

// The base is finalized first, then the view.
void TWorkspaceEditionGeneralController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FinalizeIntf(FView);
}

}  // namespace q3x
