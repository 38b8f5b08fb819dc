/*
 * Decides what the contact scene offers for one contact and carries out the user's choice, pushing
 * each result into the view. Activate shows the contact, then picks a view state from the meeting
 * connection, fetching the attendees first when that is needed. Requests to the web services go
 * through Run, which starts them on the pending-operations list and routes the answer to a member
 * handler; invitations and calls go to the instant-meeting helper, which reports back through the
 * listener callbacks. Initialize has to come before the first request, because it hands the
 * connection data to the four services. Teardown ends all this once, whether Deactivate or
 * Finalize comes first.
 */
#include "Client/Src/UI/Scene/Contact/Impl/Q3XContactSceneControllerImpl.h"

#include <vector>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XConversationInfos.h"
#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

TQ3XContactSceneController::TQ3XContactSceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XContactView>& AContactView,
    const Ptr<IQ3XContactInfos>& AContact, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XAsyncMessageService>& AMessageService, const Ptr<IQ3XAsyncContactService>& AContactService,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XInstantMeetingHelper>& AInstantMeetingHelper,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
    const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer,
    const Ptr<IQ3XAsyncConversationService>& AConversationService) {
  // The other methods dereference these fields without a null test, so the asserts are what they
  // rely on. The stage is the exception: it can disappear during the scene's life, and
  // BackToContactList resolves it anew on each use.
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AContactView != nullptr, "cv");
  FContactView = AContactView;
  Q3X_ASSERT(AContact != nullptr, "c");
  FContact = AContact;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AContactService != nullptr, "acs");
  FContactService = AContactService;
  Q3X_ASSERT(AMessageService != nullptr, "msgs");
  FMessageService = AMessageService;
  Q3X_ASSERT(APendingOperations != nullptr, "po");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AInstantMeetingHelper != nullptr, "imh");
  FInstantMeetingHelper = AInstantMeetingHelper;
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "lumc");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AMeetingService != nullptr, "ms");
  FMeetingService = AMeetingService;
  Q3X_ASSERT(AMessageListDisplayer != nullptr, "mld");
  FMessageListDisplayer = AMessageListDisplayer;
  Q3X_ASSERT(AConversationService != nullptr, "Assertion failure");
  FConversationService = AConversationService;
}

void TQ3XContactSceneController::Initialize() {
  // The four services take the base interface of the connection data, so one converted pointer
  // serves them all. The instant-meeting helper is not covered here; the scene factory initializes
  // it separately.
  const Ptr<IQ3XBaseConnectInfos> infos(FConnectInfos);
  FMessageService->SetUp(infos);
  FContactService->SetUp(infos);
  FConversationService->SetUp(infos);
  FMeetingService->SetUp(infos);
}

void TQ3XContactSceneController::Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                                     void (TQ3XContactSceneController::*AHandler)(const IInterfacePtr&)) {
  // A caller creates the operation before this test, so after Teardown an operation may still be
  // built but is not started. That is why SendTextMessage and DeleteContact need no FUnlinked test
  // of their own.
  if (!AOperation || FUnlinked) return;
  // The closure captures this strong pointer, so the controller stays alive for as long as the
  // closure does and the handler never runs on a destroyed object.
  Ptr<TQ3XContactSceneController> self(this);
  FPendingOperations->Start(AOperation, closure::IQ3XObserver([self, AHandler](const IInterfacePtr& AAnswer) {
                              // The list drops answers once unlinked; this
                              // also holds for one already on its way.
                              if (self->FUnlinked || self->IsFinalized()) return;
                              ((*self).*AHandler)(AAnswer);
                            }));
}

bool TQ3XContactSceneController::ShowError(const IInterfacePtr& AObservable) {
  Ptr<IQ3XWebServiceError> error;
  // False means only that the answer is no error. Update_DeleteContact takes that as success,
  // while the other two handlers look for their expected type first and come here last.
  if (!Supports<IQ3XWebServiceError>(AObservable, error)) return false;
  FContactView->SetErrorMessage(error->GetExceptionMsg(wseNone));
  return true;
}

void TQ3XContactSceneController::Activate() {
  if (FUnlinked) return;
  FContactView->SetContactInfos(FContact);
  IQ3XMeetingConnectionService& meeting = *FMeetingConnectionService;
  // An organizer who is still connecting counts as in the meeting. With organizer true, connected
  // false, connecting true and call false, the attendees are fetched; with organizer false, the
  // test fails whatever the connection and the last line of the method shows the contact without
  // the invitation.
  if (meeting.GetIsOrganizer() && (meeting.GetConnected() || meeting.GetConnecting())) {
    if (meeting.GetIsCall()) {
      FContactView->SetState(TQ3XContactSceneState::cssShowingInfosAdhoc);
      return;
    }
    // The state waits for the meeting's attendees.
    Run(FMeetingService->GetMeetingFullInfos(meeting.GetMeetingId()),
        &TQ3XContactSceneController::Update_GetMeetingFullInfos);
    return;
  }
  FContactView->SetState(TQ3XContactSceneState::cssShowingInfosAdhoc);
}

void TQ3XContactSceneController::Update_GetMeetingFullInfos(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XContactSceneController.Update_GetMeetingFullInfos");
  IQ3XMeetingFullInfosPtr full;
  // Tests for the expected answer first; anything else goes to ShowError, which leaves the view
  // unchanged when the answer is no error either.
  if (Supports<IQ3XMeetingFullInfos>(AObservable, full)) {
    const std::string email = FContact->GetEmail();
    const Ptr<IQ3XInterfaceList> attendees = full->GetAttendees();
    // A missing attendee list counts as empty: n is 0, the loop is skipped and the invitation is
    // offered. With three attendees and the contact at index 1, the loop ends at i = 1 with
    // cssShowingInfosNoInvite and never looks at index 2.
    const int32_t n = attendees ? attendees->GetCount() : 0;
    for (int32_t i = 0; i < n; ++i) {
      const IQ3XUserBaseInfosPtr attendee = Query<IQ3XUserBaseInfos>(attendees->Get(i));
      if (attendee && SameTextAscii(attendee->GetEmail(), email)) {
        FContactView->SetState(TQ3XContactSceneState::cssShowingInfosNoInvite);
        return;
      }
    }
    FContactView->SetState(TQ3XContactSceneState::cssShowingInfosCurrent);
    return;
  }
  ShowError(AObservable);
}

void TQ3XContactSceneController::InviteContactToInstantMeeting(bool AAudioOnly) {
  if (FUnlinked) return;
  // The helper takes a list, so the single contact is wrapped in a new one for each click. The
  // outcome comes back through the listener callbacks: ErrorCallBack shows a text, while the
  // connect, call and warning callbacks return to the contact list.
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(FContact);
  FInstantMeetingHelper->InviteToAnInstantMeeting(AAudioOnly, list, true);
}

void TQ3XContactSceneController::CallContact(bool AAudioOnly) {
  if (FUnlinked) return;
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(FContact);
  FInstantMeetingHelper->VideoCall(AAudioOnly, list);
}

void TQ3XContactSceneController::SendTextMessage() {
  const std::string myEmail = FConnectInfos->GetEmail();
  // The connection data is not itself a user entry, so one is built for the signed-in user, to
  // stand beside the contact in the list.
  auto base = MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(
      EQ3XUserType::REGISTERED, myEmail, FConnectInfos->GetFirstName(), FConnectInfos->GetLastName(), "", "");
  base->SetEmail(myEmail);
  auto me = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 0u, UserOnlineStatusType::OFFLINE, nullptr, nullptr);
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(me);
  list->Add(FContact);
  Q3X_ASSERT(list->GetCount() == 2, "Assertion failure");
  std::vector<std::string> addresses;
  // The user's own address comes first, the contact's second. An entry that does not offer
  // IQ3XUserBaseInfos is skipped, so the assert on the list's count does not guarantee two
  // addresses.
  for (int32_t i = 0; i < list->GetCount(); ++i)
    if (const IQ3XUserBaseInfosPtr user = Query<IQ3XUserBaseInfos>(list->Get(i)))
      addresses.push_back(user->GetEmail());
  Run(FConversationService->GetPrivateConversationAndMessages(addresses),
      &TQ3XContactSceneController::ResponseTo_GetPrivateConversationAndMessages);
}

void TQ3XContactSceneController::ResponseTo_GetPrivateConversationAndMessages(
    const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XContactSceneController.ResponseTo_GetPrivateConversationAndMessages");
  Ptr<IQ3XConversationMessages> conversation;
  if (Supports<IQ3XConversationMessages>(AObservable, conversation)) {
    FMessageListDisplayer->ShowMessageList(conversation->GetConversationId());
    return;
  }
  ShowError(AObservable);
}

void TQ3XContactSceneController::DeleteContact() {
  Run(FContactService->DeleteContact(FContact->GetEmail()),
      &TQ3XContactSceneController::Update_DeleteContact);
}

void TQ3XContactSceneController::Update_DeleteContact(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XContactSceneController.Update_DeleteContact");
  // On an error the scene stays open with the message; the return to the list happens only after a
  // deletion that brought no error.
  if (ShowError(AObservable)) return;
  BackToContactList();
}

void TQ3XContactSceneController::BackToContactList() {
  Ptr<IQ3XStageController> stage;
  // When the stage no longer exists there is nothing to pop, and the call does nothing.
  if (WeakRefGetAs(FStageController, stage)) stage->PopScene();
}

void TQ3XContactSceneController::ErrorCallBack(const std::string& AErrorMsg) {
  // The helper calls this directly, not through Run, so it needs its own test to keep from writing
  // to a view that Teardown has finalized.
  if (!FUnlinked) FContactView->SetErrorMessage(AErrorMsg);
}

void TQ3XContactSceneController::Teardown() {
  if (FUnlinked) return;
  // Set before the steps below, so that a second Teardown, a late answer or an ErrorCallBack
  // arriving during them returns without touching the view.
  FUnlinked = true;
  FPendingOperations->Unlink();
  FinalizeIntf(FInstantMeetingHelper);
  FinalizeIntf(FContactView);
}

void TQ3XContactSceneController::Deactivate() { Teardown(); }

void TQ3XContactSceneController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Does nothing more when Deactivate has already run; otherwise this is where the operations, the
  // helper and the view are released from the scene.
  Teardown();
}

}  // namespace q3x
