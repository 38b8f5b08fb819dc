/*
 * Drives the outgoing call from ringing to joined, rejected or unanswered. Activate starts two
 * observations, and both feed Update, which sorts what it gets by interface: an error goes to the
 * view, a list is searched for FMeetingID, and an established connection closes the scene.
 * Requests go through Run, which hands the answer to the matching Update_ method unless the
 * controller is finalized by then. FMeetingID, FAbsenceMeansNoAnswer and FListsSinceCall belong
 * together: a repeated call sets all three anew before it asks for a fresh list.
 */
#include "Client/Src/UI/Scene/WaitingForCallees/Impl/Q3XWaitingForCalleesControllerImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XUserInfos.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

TWaitingForCalleesController::TWaitingForCalleesController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XInterfaceList>& ACalleeList, const Ptr<IQ3XWaitingForCalleesView>& AView,
    const Ptr<IQ3XAsyncMeetingService>& AMeetingService, int64_t AMeetingID,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& APeriodicMyMeetingToAttend,
    const IQ3XMeetingEditingInfosPtr& AMeetingInfos)
    : FMeetingID(AMeetingID) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  // Must be set before the callee loop, as SameEmail reads the user's address from it.
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(ACalleeList != nullptr, "");
  FCallees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  bool callerSkipped = false;
  for (int32_t i = 0; i < ACalleeList->GetCount(); ++i) {
    const IInterfacePtr entry = ACalleeList->Get(i);
    // Entries that are not user infos are kept, and so is a second entry with the user's own
    // address: own, other, own is copied as other, own.
    if (!callerSkipped) {
      const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(entry);
      if (user && SameEmail(user->GetEmail())) {
        callerSkipped = true;
        continue;
      }
    }
    FCallees->Add(entry);
  }
  Q3X_ASSERT(AView != nullptr, "");
  FView = AView;
  Q3X_ASSERT(AMeetingService != nullptr, "");
  FMeetingService = AMeetingService;
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "amcs");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(APendingOperations != nullptr, "");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(APeriodicMyMeetingToAttend != nullptr, "");
  FPeriodicMyMeetingToAttend = APeriodicMyMeetingToAttend;
  Q3X_ASSERT(AMeetingInfos != nullptr, "");
  FMeetingInfos = AMeetingInfos;
}

bool TWaitingForCalleesController::SameEmail(const std::string& AEmail) {
  return AsciiLowerCopy(AEmail) == AsciiLowerCopy(FConnectInfos->GetEmail());
}

void TWaitingForCalleesController::Initialize() {
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
}

void TWaitingForCalleesController::CallPlaced() {
  FAbsenceMeansNoAnswer = false;
  FListsSinceCall = 0;
}

void TWaitingForCalleesController::Activate() {
  if (IsFinalized()) return;
  // Comes before AddObserver: the copy delivered there may already hold the call meeting and set
  // FAbsenceMeansNoAnswer, which a later reset would lose.
  CallPlaced();
  FObservingStarts = true;
  FPeriodicMyMeetingToAttend->AddObserver(AsObserver(), true);
  FObservingStarts = false;
  FMeetingConnectionService->RegisterObserver(AsObserver());
  FView->SetSceneState(TWaitingForCalleesViewState::wcvsRinging);
  FView->SetCalledAttendees(FCallees);
  // A list fetched now holds the call meeting: no need to wait a whole
  // period for the first one that can tell.
  FPeriodicMyMeetingToAttend->Refresh();
}

void TWaitingForCalleesController::Deactivate() {
  // Undoes the registrations made in Activate without finalizing, so another Activate can start
  // the watch afresh with its count at zero.
  FPendingOperations->Unlink();
  FMeetingConnectionService->UnregisterObserver(AsObserver());
  FPeriodicMyMeetingToAttend->RemoveObserver(AsObserver());
}

void TWaitingForCalleesController::Finalize() {
  if (IsFinalized()) return;
  // The base goes first so that IsFinalized() already holds while the rest is taken down and
  // Update ignores whatever still arrives. The steps of Deactivate are repeated so as not to rely
  // on its having run.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FPendingOperations->Unlink();
  FMeetingConnectionService->UnregisterObserver(AsObserver());
  FPeriodicMyMeetingToAttend->RemoveObserver(AsObserver());
  FinalizeIntf(FView);
}

bool TWaitingForCalleesController::ShowError(const IInterfacePtr& AObservable) {
  Ptr<IQ3XWebServiceError> error;
  if (!Supports<IQ3XWebServiceError>(AObservable, error)) return false;
  FView->SetErrorMessage(error->GetExceptionMsg(wseNone));
  return true;
}

void TWaitingForCalleesController::Update(const IInterfacePtr& AObservable) {
  if (IsFinalized() || !AObservable) return;
  if (ShowError(AObservable)) return;
  Ptr<IQ3XInterfaceList> meetings;
  if (Supports<IQ3XInterfaceList>(AObservable, meetings)) {
    MeetingsToAttend(meetings);
    return;
  }
  Ptr<IQ3XMeetingConnectionService> service;
  // A change that leaves the service unconnected is ignored; once it is connected, the call screen
  // has done its work and is popped.
  if (Supports<IQ3XMeetingConnectionService>(AObservable, service) && service->GetConnected()) Back();
}

void TWaitingForCalleesController::MeetingsToAttend(const Ptr<IQ3XInterfaceList>& AMeetings) {
  const bool copyOfLast = FObservingStarts;
  if (!copyOfLast) ++FListsSinceCall;
  bool found = false;
  for (int32_t i = 0; i < AMeetings->GetCount() && !found; ++i)
    if (const Ptr<IQ3XMeetingListingInfos> meeting = Query<IQ3XMeetingListingInfos>(AMeetings->Get(i)))
      found = meeting->GetMeetingId() == FMeetingID;
  if (!found) {
    // After a call is placed, the first list without the meeting makes the count 1 and is passed
    // over; the second makes it 2 and shows no response. Once a list has held the meeting, the
    // next one without it is enough.
    if (FAbsenceMeansNoAnswer || FListsSinceCall >= 2)
      FView->SetSceneState(TWaitingForCalleesViewState::wcvsNoResponse);
    return;
  }
  FAbsenceMeansNoAnswer = true;
  // Each list that holds the meeting asks for its full infos again, so someone who answers later
  // is noticed with a later list.
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  Run(FMeetingService->GetMeetingFullInfos(FMeetingID),
      &TWaitingForCalleesController::Update_GetMeetingFullInfos);
}

void TWaitingForCalleesController::Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                                       void (TWaitingForCalleesController::*AHandler)(const IInterfacePtr&)) {
  if (!AOperation) return;
  // The callback holds a strong reference, so the controller stays alive until the answer is
  // handled; the IsFinalized() test then drops an answer that comes after teardown.
  Ptr<TWaitingForCalleesController> self(this);
  FPendingOperations->Start(AOperation, closure::IQ3XObserver([self, AHandler](const IInterfacePtr& AAnswer) {
                              if (!self->IsFinalized()) ((*self).*AHandler)(AAnswer);
                            }));
}

void TWaitingForCalleesController::Update_GetMeetingFullInfos(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TWaitingForCalleesController.Update_GetMeetingFullInfos");
  if (ShowError(AObservable)) return;
  IQ3XMeetingFullInfosPtr full;
  if (!Supports<IQ3XMeetingFullInfos>(AObservable, full)) return;
  // The user's own entry is passed over, since only another attendee's connection is an answer.
  // Without an attendee list nobody counts as connected.
  bool answered = false;
  if (const Ptr<IQ3XInterfaceList> attendees = full->GetAttendees())
    for (int32_t i = 0; i < attendees->GetCount() && !answered; ++i)
      if (const Ptr<IQ3XMeetingUserInfos> user = Query<IQ3XMeetingUserInfos>(attendees->Get(i)))
        answered = !SameEmail(user->GetEmail()) && user->GetCallState() == MeetingUserCallState::CONNECTED;
  // Further answers can report the same attendee while the connection is still being made; the
  // GetConnecting() test keeps them from calling Connect again.
  if (!answered || FMeetingConnectionService->GetConnecting()) return;
  const std::string uid = full->GetUniqueMeetingId();
  if (FMeetingConnectionService->GetConnected()) {
    // Already in this very meeting, so there is nothing to join. When the connection belongs to
    // another meeting, the home scene replaces the open scenes before Connect is called.
    if (FMeetingConnectionService->GetUniqueMeetingId() == uid) return;
    Ptr<IQ3XStageController> stage;
    if (WeakRefGetAs(FStageController, stage))
      stage->PopAllAndPush(kWaitingForCalleesHomeScene, nullptr, true);
  }
  FMeetingConnectionService->Connect(uid, "");
}

void TWaitingForCalleesController::HangUpBeforeSomeoneRespond() {
  if (IsFinalized()) return;
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  Run(FMeetingService->RejectCall(FMeetingID, FConnectInfos->GetEmail()),
      &TWaitingForCalleesController::Update_RejectCall);
}

void TWaitingForCalleesController::Update_RejectCall(const IInterfacePtr& AObservable) {
  // When the rejection fails the scene stays open, so the message can be read and hanging up tried
  // again.
  if (IsWebServiceSuccess(AObservable))
    Back();
  else
    ShowError(AObservable);
}

void TWaitingForCalleesController::RestartCall() {
  if (IsFinalized()) return;
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  Run(FMeetingService->MakeCall(FMeetingInfos), &TWaitingForCalleesController::Update_MakeCall);
}

void TWaitingForCalleesController::Update_MakeCall(const IInterfacePtr& AObservable) {
  if (ShowError(AObservable)) return;
  Ptr<IQ3XInteger> id;
  if (!Supports<IQ3XInteger>(AObservable, id)) return;
  // The new id comes first, because the refreshed list is compared with it. CallPlaced then clears
  // what the old call left behind; otherwise the first list still lacking the new meeting would
  // show no response at once.
  FMeetingID = id->GetValue();
  CallPlaced();
  FView->SetSceneState(TWaitingForCalleesViewState::wcvsRinging);
  FPeriodicMyMeetingToAttend->Refresh();
}

void TWaitingForCalleesController::Back() {
  Ptr<IQ3XStageController> stage;
  // The stage is held weakly, so nothing happens when it is already gone.
  if (WeakRefGetAs(FStageController, stage)) stage->PopScene();
}

}  // namespace q3x
