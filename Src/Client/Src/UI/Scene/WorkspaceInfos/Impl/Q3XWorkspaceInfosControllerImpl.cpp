/*
 * Runs the page of one workspace: its tabs, its meeting button and the edit and delete actions.
 * Server requests start through FPendingOperations and their answers return through AnswerHandler,
 * which drops them once the controller is finalized. Activate observes the meeting connection and
 * asks for the logged user; Deactivate undoes this and empties the tab stages.
 * FWorkspaceMeetingConnected, set from connection notifications, decides what the meeting button
 * does. Other scenes are opened on the main stage or on the page's own, weakly held stage.
 */
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosControllerImpl.h"

#include "Client/Src/UI/Scene/Q3XMessageListSceneContract.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Q3XWorkspaceInfosDetailController.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

namespace {
constexpr const char* kWorkspaceInfosShortCutScene = "shortCutScene";
}  // namespace

void TQ3XWorkspaceInfosController::Initialize() {
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FHelpService->SetConnectInfos(FConnectInfos);
}

// Wraps a member function as an observer for a server answer. The closure holds the controller
// weakly, so a pending request does not keep the page alive, and an answer for a page that is gone
// or finalized is dropped. Handlers can therefore use the fields without checking IsFinalized
// themselves.
Ptr<IQ3XObserver> TQ3XWorkspaceInfosController::AnswerHandler(
    void (TQ3XWorkspaceInfosController::*AHandler)(const IInterfacePtr&)) {
  const Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XObserver>(this));
  return closure::IQ3XObserver([self, AHandler](const IInterfacePtr& AAnswer) {
    Ptr<IQ3XObserver> observer;
    if (!WeakRefGetAs(self, observer)) return;
    if (auto* controller = dynamic_cast<TQ3XWorkspaceInfosController*>(observer.get()))
      if (!controller->IsFinalized()) (controller->*AHandler)(AAnswer);
  });
}

void TQ3XWorkspaceInfosController::Activate() {
  // The flag keeps the registration single when Activate runs twice without a Deactivate between,
  // and tells Deactivate whether there is one to remove.
  if (!FObserving) FMeetingConnectionService->RegisterObserver(Self());
  FObserving = true;
  FAsyncWorkspaceService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FPendingOperations->Start(FAsyncWorkspaceService->GetLoggedUser(FWorkspace->GetWorkspaceUID()),
                            AnswerHandler(&TQ3XWorkspaceInfosController::LoggedUserAnswered));
}

// Also called by Finalize, possibly after an earlier Deactivate, so each service is tested for
// null and the observer is removed only if FObserving is set. AnswerHandler tests for finalization
// alone, so a page that is only deactivated relies on Unlink for its pending answers.
void TQ3XWorkspaceInfosController::Deactivate() {
  if (FPendingOperations) FPendingOperations->Unlink();
  if (FDialogManager) FDialogManager->CloseDialog();
  if (FMeetingConnectionService && FObserving) FMeetingConnectionService->UnregisterObserver(Self());
  FObserving = false;
  for (const Ptr<IQ3XStageController>& stage :
       {FSubStageMessagesController, FSubStageDetailsController, FSubStageFilesController})
    if (stage) stage->FlushAllScenes();
}

void TQ3XWorkspaceInfosController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Covers a page finalized while still active: its observer registration and pending operations
  // must end before the view they would update is finalized.
  Deactivate();
  FinalizeIntf(FWorkspaceInfosView);
  FinalizeIntf(FSubStageMessagesController);
  // The Files tab's stage is the Details one.
  FinalizeIntf(FSubStageDetailsController);
  FinalizeIntf(FDialogManager);
}

// Starts from false, so no connection and a connection to another meeting give the same result.
// The stored flag is what ToggleMeeting reads, and the view is told the same value.
void TQ3XWorkspaceInfosController::UpdateMeetingState() {
  FWorkspaceMeetingConnected = false;
  // The exact id: another letter case is another meeting.
  if (FMeetingConnectionService->GetConnected())
    FWorkspaceMeetingConnected =
        FWorkspace->GetMeetingUID() == FMeetingConnectionService->GetUniqueMeetingId();
  FWorkspaceInfosView->SetMeetingConnected(FWorkspaceMeetingConnected);
}

// Receives two kinds of news: a change of the meeting connection, or a list to show in the view.
// Other observables are ignored. It touches the view directly, hence the main thread assertion.
void TQ3XWorkspaceInfosController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XWorkspaceInfosController.Update");
  if (IsFinalized()) return;
  Ptr<IQ3XMeetingConnectionService> service;
  if (Supports<IQ3XMeetingConnectionService>(AObservable, service)) {
    // While connecting the button keeps its state.
    if (!service->GetConnecting()) UpdateMeetingState();
    return;
  }
  Ptr<IQ3XInterfaceList> list;
  if (Supports<IQ3XInterfaceList>(AObservable, list)) FWorkspaceInfosView->UpdateList(list);
}

void TQ3XWorkspaceInfosController::LoggedUserAnswered(const IInterfacePtr& AAnswer) {
  // Anything but a moderator's answer, an error included, keeps the
  // options hidden.
  Ptr<IWorkspaceMember> member;
  // The menu is only ever shown here, not hidden again, so the view must start with it hidden.
  if (Supports<IWorkspaceMember>(AAnswer, member) && member->GetIsModerator())
    FWorkspaceInfosView->ShowOptionMenu(true);
}

// The flag means connected to this workspace's meeting: a user in another meeting still takes the
// join branch. It is not changed here, but by UpdateMeetingState once the service reports the new
// state.
void TQ3XWorkspaceInfosController::ToggleMeeting() {
  // The button follows through the connection service's notifications.
  if (!FWorkspaceMeetingConnected)
    FWorkspaceHelper->JoinWorkspaceMeeting(FWorkspace);
  else
    FWorkspaceHelper->LeaveWorkspaceMeeting();
}

// Builds the model for a tab's scene. The messages tab gets the conversation id, the details tab
// the workspace itself; both get the connection infos.
Ptr<IQ3XSceneModelList> TQ3XWorkspaceInfosController::TabSceneModel(bool AMessages) {
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(kConnectInfosModelName, FConnectInfos);
  if (AMessages)
    // The whole id: a conversation of 2^31 and above is still the right one.
    model->AddSceneModel(kConversationIdModelName,
                         MakeAs<IQ3XInt64, TQ3XInt64>(FWorkspace->GetConversationID()));
  else
    model->AddSceneModel(kWorkspaceSummaryModelName, FWorkspace);
  model->AddSceneModel(kPrevPossibleModelName, MakeAs<IQ3XBoolean, TQ3XBoolean>(false));
  // Without a main stage the entry is left out, so the scene finds no model under that name
  // instead of a null one.
  if (FMainStageController) model->AddSceneModel(kMainStageControllerModelName, FMainStageController);
  return model;
}

void TQ3XWorkspaceInfosController::ViewDiscussions() {
  // Returning to a tab keeps the scene already on its stage. Deactivate empties the stages, so the
  // scene is built anew on the first view after that.
  if (FSubStageMessagesController->GetStackCount() > 0) return;
  FSubStageMessagesController->PopAllAndPush(kWorkspaceMessageListSceneName, TabSceneModel(true), true);
}

void TQ3XWorkspaceInfosController::ViewDetails() {
  if (FSubStageDetailsController->GetStackCount() > 0) return;
  FSubStageDetailsController->PopAllAndPush(kWorkspaceDetailsSceneName, TabSceneModel(false), true);
}

// Files and details share one stage, so whichever tab is opened first loads the scene for both.
void TQ3XWorkspaceInfosController::ViewFiles() {
  if (FSubStageFilesController->GetStackCount() == 0) ViewDetails();
}

// The members are asked for on each edit; the edition scene opens only when MembersAnswered gets
// them.
void TQ3XWorkspaceInfosController::EditWorkspace() {
  FPendingOperations->Start(FAsyncWorkspaceService->GetWorkspaceMembers(FWorkspace->GetWorkspaceUID()),
                            AnswerHandler(&TQ3XWorkspaceInfosController::MembersAnswered));
}

void TQ3XWorkspaceInfosController::MembersAnswered(const IInterfacePtr& AAnswer) {
  Ptr<IQ3XInterfaceList> members;
  // An error answer is not a list, so the edition scene does not open and the page stays as it is.
  if (!Supports<IQ3XInterfaceList>(AAnswer, members)) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(kConnectInfosModelName, FConnectInfos);
  model->AddSceneModel(kAttendeesListModelName, members);
  model->AddSceneModel(kWorkspaceHelperModelName, FWorkspaceHelper);
  model->AddSceneModel(kWorkspaceInfosModelName, FWorkspace);
  FMainStageController->PopToFirstAndPush(kWorkspaceGeneralEditionSceneName, model, true);
}

void TQ3XWorkspaceInfosController::DeleteWorkspace() {
  // A whole group's workspace goes with one answer: the user confirms.
  const Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XObserver>(this));
  // The dialog's callback holds the controller weakly, as AnswerHandler does, because the page may
  // be finalized while the question is open.
  FDialogManager->ShowDialog(
      Format(GetRSText("RSWorkspaceDeleteConfirmation"), FWorkspace->GetName()), sdMessageConfirmation,
      {sdButtonYes, sdButtonNo}, Method2SceneDialogCallback([self](TModalResult AResult) {
        Ptr<IQ3XObserver> observer;
        if (!WeakRefGetAs(self, observer)) return;
        if (auto* controller = dynamic_cast<TQ3XWorkspaceInfosController*>(observer.get()))
          if (!controller->IsFinalized()) controller->DeletionConfirmed(AResult);
      }));
}

void TQ3XWorkspaceInfosController::DeletionConfirmed(TModalResult AResult) {
  // Any result but Yes ends here, before a request is sent.
  if (AResult != mrYes) return;
  FPendingOperations->Start(FAsyncWorkspaceService->DeleteWorkspace(FWorkspace->GetWorkspaceUID()),
                            AnswerHandler(&TQ3XWorkspaceInfosController::DeletionAnswered));
}

void TQ3XWorkspaceInfosController::DeletionAnswered(const IInterfacePtr& AAnswer) {
  // A refused deletion keeps the page, with the server's word for it.
  Ptr<IQ3XWebServiceError> error;
  // The error is tested first because it has a message to show; its dialog needs no callback, as
  // nothing follows from closing it.
  if (Supports<IQ3XWebServiceError>(AAnswer, error)) {
    FDialogManager->ShowDialog(error->GetExceptionMsg(wseNone), sdMessageError, {sdButtonOK}, nullptr);
    return;
  }
  if (!IsWebServiceSuccess(AAnswer)) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(kConnectInfosModelName, FConnectInfos);
  model->AddSceneModel(kStageControllerModelName, FMainStageController);
  Ptr<IQ3XStageController> stage;
  // Done last, since popping all scenes takes this page off its stage. The list is pushed on the
  // page's own stage, while its model names the main stage. If the own stage is gone, nothing is
  // pushed.
  if (WeakRefGetAs(FStageController, stage)) stage->PopAllAndPush(kWorkspaceListSceneName, model, true);
}

void TQ3XWorkspaceInfosController::ViewRecording(const Ptr<IQ3XMeetingHistoryInfos>& AMeetingHistoryInfos) {
  // A null history entry is ignored; otherwise its unique id gives the address of the attachments
  // that the help service opens.
  if (!AMeetingHistoryInfos) return;
  FHelpService->OpenQmdsURL(FHelpService->GetMeetingAttachmentsUri(AMeetingHistoryInfos->GetUniqueId()));
}

void TQ3XWorkspaceInfosController::Disconnect() {
  FMeetingConnectionService->Disconnect();
  // The whole main stage is replaced, this time without a model, once the meeting connection has
  // been told to end.
  FMainStageController->PopAllAndPush(kWorkspaceInfosShortCutScene, nullptr, true);
}

void TQ3XWorkspaceInfosController::Back() {
  Ptr<IQ3XStageController> stage;
  // With the stage already gone there is nothing to pop, and the call does nothing.
  if (WeakRefGetAs(FStageController, stage)) stage->PopScene();
}

}  // namespace q3x
