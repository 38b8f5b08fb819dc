/*
 * Feeds the pending requests from a shared periodic operation to the view and sends the user's
 * answers to the contact service. Initialize sets up the service and asks for a refresh, Activate
 * starts observing, and lists or errors then arrive in Update. An accepted or declined request
 * goes through RespondToRequest, whose successful answer triggers another refresh, so the shorter
 * list returns by the same path. Late notifications are dropped once the controller is finalized.
 */
#include "Client/Src/UI/Scene/ContactRequest/Impl/Q3XContactRequestSceneControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

TQ3XContactRequestSceneController::TQ3XContactRequestSceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XContactRequestView>& AView,
    const Ptr<IQ3XAsyncContactService>& AContactService,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& APendingRequests,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncServiceOperationList>& AOperations) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // Held weakly, so the scene does not keep its stage alive; BackToContactList does nothing when
  // the stage is gone.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AView != nullptr, "crv");
  FView = AView;
  Q3X_ASSERT(AContactService != nullptr, "cs");
  FContactService = AContactService;
  Q3X_ASSERT(APendingRequests != nullptr, "cr");
  FPendingRequests = APendingRequests;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AOperations != nullptr, "po");
  FOperations = AOperations;
}

void TQ3XContactRequestSceneController::Initialize() {
  // The service needs the connect infos before the first answer can be sent through it.
  FContactService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FPendingRequests->Refresh();
}

void TQ3XContactRequestSceneController::Activate() { FPendingRequests->AddObserver(Self(), true); }

// Unlinks the answers still under way and stops observing. Finalize calls it too, so it may run a
// second time after a normal deactivation.
void TQ3XContactRequestSceneController::Deactivate() {
  if (FOperations) FOperations->Unlink();
  if (FPendingRequests) FPendingRequests->RemoveObserver(Self());
}

void TQ3XContactRequestSceneController::Finalize() {
  if (IsFinalized()) return;
  // Marked as finalized first, so callbacks arriving during the steps below return early. The
  // observer is removed before the view is finalized, and the periodic operation itself is left
  // running because it is shared.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  Deactivate();
  FinalizeIntf(FContactService);
  FinalizeIntf(FView);
}

void TQ3XContactRequestSceneController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XContactRequestSceneController.Update");
  if (IsFinalized()) return;
  if (Supports<IQ3XWebServiceError>(AObservable)) {
    BackToContactList();
    return;
  }
  Ptr<IQ3XInterfaceList> list;
  if (!Supports<IQ3XInterfaceList>(AObservable, list)) return;
  // Also switches the waiting indicator off, which is how the wait begun by Accept or Decline
  // ends.
  FView->UpdateList(list);
  if (!list || list->GetCount() < 1) BackToContactList();
}

void TQ3XContactRequestSceneController::Accept(const std::string& AEmail) {
  FView->SetWaiting(true);
  RespondToRequest(AEmail, true);
}

void TQ3XContactRequestSceneController::Decline(const std::string& AEmail) {
  FView->SetWaiting(true);
  RespondToRequest(AEmail, false);
}

void TQ3XContactRequestSceneController::BackToContactList() {
  Ptr<IQ3XStageController> stage;
  if (WeakRefGetAs(FStageController, stage)) stage->PopScene();
}

void TQ3XContactRequestSceneController::RespondToRequest(const std::string& AEmail, bool AAccept) {
  if (IsFinalized()) return;
  // The closure uses a plain this, so a counted reference to the controller is handed over with it
  // to cover the time until the answer.
  FOperations->Start(
      FContactService->RespondToContactRequest(AEmail, AAccept),
      closure::IQ3XObserver([this](const IInterfacePtr& AAnswer) { Update_RespondToContactRequest(AAnswer); },
                            {IInterfacePtr(static_cast<IQ3XObserver*>(this))}));
}

void TQ3XContactRequestSceneController::Update_RespondToContactRequest(const IInterfacePtr& AAnswer) {
  Q3X_ASSERT(IsMainThread(), "TQ3XContactRequestSceneController.Update_RespondToContactRequest");
  if (IsFinalized()) return;
  if (Supports<IQ3XWebServiceError>(AAnswer)) {
    BackToContactList();
    return;
  }
  Ptr<IQ3XBoolean> accepted;
  // Answers that are neither an error nor a boolean are ignored.
  if (!Supports<IQ3XBoolean>(AAnswer, accepted)) return;
  // The new list comes through Update; the scene closes when it is empty.
  if (accepted->GetValue())
    FPendingRequests->Refresh();
  else
    BackToContactList();
}

}  // namespace q3x
