/*
 * Drives the conversation list from the answers of a periodic operation. It observes that
 * operation from Activate to Deactivate, and Update turns a list into rows or lets an error end
 * the waiting. Opening a conversation is left to the conversation helper, while creating a group
 * pushes another scene with a model list built here.
 */
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationListControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

TQ3XConversationListController::TQ3XConversationListController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XStageController>& AModelStageController,
    const Ptr<IQ3XConversationListView>& AView, const Ptr<IQ3XAsyncServicePeriodicOperation>& ALastMessages,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XAsyncMessageService>& AMessageService, const Ptr<IQ3XAsyncContactService>& AContactService,
    const Ptr<IQ3XConversationHelper>& AConversationHelper) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AModelStageController != nullptr, "sc");
  FModelStageController = AModelStageController;
  Q3X_ASSERT(AView != nullptr, "clv");
  FView = AView;
  Q3X_ASSERT(ALastMessages != nullptr, "mcm");
  FLastMessages = ALastMessages;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AWindowedStageFactory != nullptr, "sfna");
  FWindowedStageFactory = AWindowedStageFactory;
  Q3X_ASSERT(APendingOperations != nullptr, "po");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AMessageService != nullptr, "ms");
  FMessageService = AMessageService;
  Q3X_ASSERT(AContactService != nullptr, "cs");
  FContactService = AContactService;
  Q3X_ASSERT(AConversationHelper != nullptr, "Assertion failure");
  FConversationHelper = AConversationHelper;
  FContactService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  // The waiting lasts until Update receives a list or a web service error.
  FView->SetState(TQ3XConversationListSceneState::clsWaiting);
}

// Gives the connection infos to the two services that the constructor leaves without them. It has
// to run before Activate, which starts a run of the first one.
void TQ3XConversationListController::Initialize() {
  FLastMessages->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FMessageService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
}

void TQ3XConversationListController::Activate() {
  // Registered before the refresh, so the answer to that run cannot be missed.
  FLastMessages->AddObserver(Self(), false);
  FLastMessages->Refresh();
}

// Finalize calls this too, so it may run when the observer has already been removed.
void TQ3XConversationListController::Deactivate() {
  if (FLastMessages) FLastMessages->RemoveObserver(Self());
}

// The base class is finalized first, so an Update arriving during the steps below returns early
// and leaves the view alone. A second call ends at the check.
void TQ3XConversationListController::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  Deactivate();
  if (FPendingOperations) FPendingOperations->Unlink();
  FinalizeIntf(FView);
}

// An object that is neither a list nor a web service error changes nothing.
void TQ3XConversationListController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XConversationListController.Update");
  if (IsFinalized()) return;
  Ptr<IQ3XInterfaceList> list;
  if (Supports<IQ3XInterfaceList>(AObservable, list)) {
    // The rows go in before the state, because the view's SetState looks at the kept list to
    // choose between the rows and the empty text.
    FView->UpdateList(list);
    FView->SetState(TQ3XConversationListSceneState::clsActive);
    FView->GiveFocus();
    return;
  }
  // A failed run ends the waiting; the rows shown so far stay.
  if (IsWebServiceError(AObservable)) FView->SetState(TQ3XConversationListSceneState::clsActive);
}

// The waiting state set here ends with the next list or error that reaches Update.
void TQ3XConversationListController::ViewConversation(int64_t AConversationId) {
  FView->SetState(TQ3XConversationListSceneState::clsWaiting);
  FConversationHelper->ViewConversation(AConversationId);
}

// The model carries no "ConversationInfos" entry, and that absence makes the edition factory start
// a new record.
void TQ3XConversationListController::CreateConversation() {
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", IInterfacePtr(FConnectInfos));
  // A new list each time, so attendees of an earlier creation do not carry over. The field and the
  // model share it.
  FAttendeeList = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  model->AddSceneModel("AttendeesList", IInterfacePtr(FAttendeeList));
  model->AddSceneModel(kConversationHelperModelName, IInterfacePtr(FConversationHelper));
  FModelStageController->PopToFirstAndPush(kConversationGeneralEditionSceneName, IInterfacePtr(model), true);
}

void TQ3XConversationListController::SendNewContactsRequests(const Ptr<IQ3XInterfaceList>& AAttendees) {
  FConversationHelper->SendNewContactsRequests(AAttendees);
}

}  // namespace q3x
