/*
 * Saves a workspace in two server steps: first the workspace itself, then its members. Save starts
 * the first step, its reply handler starts the second, and the reply to that one calls the
 * finalized callback. FWorkspaceID and FWorkspaceSaved carry the progress between the replies and
 * across repeated calls of Save. An error in either step is shown in the view and logged.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceAttendeesSelectionSaveHandlerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x {

TQ3XWorkspaceAttendeesSelectionSaveHandler::TQ3XWorkspaceAttendeesSelectionSaveHandler(
    const IQ3XGenericAttendeesSelectionViewPtr& AView, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations, const Ptr<IWorkspace>& AWorkspaceInfos,
    const Ptr<IQ3XAsyncWorkspaceRESTService>& AWorkspaceService,
    const IQ3XWorkspaceHelperPtr& AWorkspaceHelper, const Ptr<IQ3XAsyncMessageService>& AMessageService) {
  Q3X_ASSERT(AView != nullptr, "v");
  FView = AView;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(APendingOperations != nullptr, "aso");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AWorkspaceInfos != nullptr);
  FWorkspaceInfos = AWorkspaceInfos;
  Q3X_ASSERT(AWorkspaceService != nullptr);
  FWorkspaceService = AWorkspaceService;
  // The view shows the waiting state from construction on, not only during Save.
  FView->SetState(TQ3XGenericAttendeesSelectionSceneState::meassWaiting);
  Q3X_ASSERT(AWorkspaceHelper != nullptr, "WorkspaceHelper");
  FWorkspaceHelper = AWorkspaceHelper;
  Q3X_ASSERT(AMessageService != nullptr);
  FMessageService = AMessageService;
  // Both services receive the connect infos here, before Save can ask the workspace service for an
  // operation.
  FWorkspaceService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FMessageService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
}

void TQ3XWorkspaceAttendeesSelectionSaveHandler::Save(
    const Ptr<IQ3XInterfaceList>& AAttendeeList, const TQ3XSaveFinalizedCallback& AOnSaveFinalizedCallback) {
  // The callback and the list are replaced at each call, so a repeated save sends the attendees as
  // they are now and reports to the latest caller.
  FSaveFinalizedCallback = AOnSaveFinalizedCallback;
  FView->SetState(TQ3XGenericAttendeesSelectionSceneState::meassWaiting);
  FAttendeesList = AAttendeeList;
  // The workspace was stored by an earlier call; only the members step is repeated, with the id
  // kept from that reply.
  if (FWorkspaceSaved) {
    StartMembersUpdate();
    return;
  }
  // The id "-1" leads to CreateWorkspace, any other id, such as "42", to UpdateWorkspace.
  const Ptr<IQ3XAsyncServiceOperation> operation = FWorkspaceInfos->GetWorkspaceUID() == kNewWorkspaceUID
                                                       ? FWorkspaceService->CreateWorkspace(FWorkspaceInfos)
                                                       : FWorkspaceService->UpdateWorkspace(FWorkspaceInfos);
  FPendingOperations->Start(
      operation,
      Method2Observer(this, &TQ3XWorkspaceAttendeesSelectionSaveHandler::RespondToCreateOrUpdateWorkspace));
}

// Any other subject leaves the view untouched and gives false, which lets RespondToUpdateMembers
// use the result as its test for refusal.
bool TQ3XWorkspaceAttendeesSelectionSaveHandler::ShowError(const IInterfacePtr& ASubject) {
  Ptr<IQ3XWebServiceError> error;
  if (!Supports<IQ3XWebServiceError>(ASubject, error)) return false;
  const std::string message = error->GetExceptionMsg(wseNone);
  FView->SetErrorMessage(message);
  LogHook()->LogError(this, message);
  return true;
}

// A reply that holds a workspace counts as success. After an error FWorkspaceSaved stays false and
// the callback is not called, so the next Save sends the workspace again.
void TQ3XWorkspaceAttendeesSelectionSaveHandler::RespondToCreateOrUpdateWorkspace(
    const IInterfacePtr& ASubject) {
  LogHook()->LogDebug(this, "RespondToCreateWorkspace start");
  Ptr<IWorkspace> saved;
  if (Supports<IWorkspace>(ASubject, saved)) {
    FWorkspaceID = saved->GetWorkspaceUID();
    // The workspace now exists: whatever happens next, no later save may
    // create it a second time.
    if (auto* workspace = dynamic_cast<TWorkspace*>(FWorkspaceInfos.get()))
      if (!FWorkspaceID.empty()) workspace->SetWorkspaceUID(FWorkspaceID);
    // Set before the members step starts: if that step is refused, the next Save must already find
    // the flag.
    FWorkspaceSaved = true;
    LogHook()->LogDebug(this, "RespondToCreateWorkspace updating members");
    StartMembersUpdate();
    return;
  }
  // Refused: the scene stays with the message and Finish tries again.
  ShowError(ASubject);
}

// Needs FWorkspaceID, so it runs only after a reply has supplied it: straight from the first
// reply, or from Save once FWorkspaceSaved is set.
void TQ3XWorkspaceAttendeesSelectionSaveHandler::StartMembersUpdate() {
  FPendingOperations->Start(
      FWorkspaceService->UpdateMembers(FWorkspaceID, FAttendeesList),
      Method2Observer(this, &TQ3XWorkspaceAttendeesSelectionSaveHandler::RespondToUpdateMembers));
}

void TQ3XWorkspaceAttendeesSelectionSaveHandler::RespondToUpdateMembers(const IInterfacePtr& ASubject) {
  LogHook()->LogDebug(this, "RespondToUpdateMembers start");
  const bool refused = ShowError(ASubject);
  // The callback may be empty. It gets true for every reply that is not a web service error, and
  // false after the message has been shown.
  if (FSaveFinalizedCallback) FSaveFinalizedCallback(!refused);
}

}  // namespace q3x
