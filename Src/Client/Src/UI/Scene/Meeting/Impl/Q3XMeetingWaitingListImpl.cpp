/*
 * Keeps the users waiting to enter one meeting, fed from two sources. RequestItems fetches the
 * whole list from the attendee service and replaces the items, while bus events add or remove
 * single users between fetches. Accept and Refuse only send the decision; the item leaves the list
 * when the matching event arrives. Finalize clears the service fields, and the request methods and
 * their answer handlers test these through Usable() before doing anything.
 */
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingWaitingListImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/RESTActivities.h"
#include "WebServices/impl/RESTMeetingUserImpl.h"

namespace q3x {

Ptr<rest_activities::IMeetingActivityData> MeetingActivityFor(const IInterfacePtr& APayLoad,
                                                              const std::string& AChannel,
                                                              const std::string& AMeetingUID) {
  using namespace rest_activities;
  // The channel is compared first, so payloads of other channels are never queried.
  if (AChannel != cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY) return nullptr;
  const Ptr<IActivity> activity = Query<IActivity>(APayLoad);
  // Query gives null for a payload that is not an activity, hence the null test before GetType.
  if (!activity || activity->GetType() != TActivityType::MEETING) return nullptr;
  const Ptr<IMeetingActivityData> data = Query<IMeetingActivityData>(activity->GetData());
  // An event of another meeting gives null like a foreign payload, so callers need a single null
  // test.
  return data && data->GetUniqueId() == AMeetingUID ? data : nullptr;
}

TQ3XMeetingWaitingList::TQ3XMeetingWaitingList(
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeServiceFactory,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const std::string& AMeetingUID, const Ptr<IQ3XBus>& ABus,
    TQ3XRemoteListChangeProc AChangeProc)
    : TQ3XMeetingWaitingRemoteList(std::move(AChangeProc)),
      FConnectInfos(AConnectInfos),
      FMeetingUID(AMeetingUID),
      FBus(ABus) {
  Q3X_ASSERT(AAsyncMeetingAttendeeServiceFactory != nullptr, "amasf");
  Q3X_ASSERT(Supports<IQ3XAsyncMeetingAttendeeService>(
                 AAsyncMeetingAttendeeServiceFactory->CreateAsyncService(), FMeetingAttendeeService),
             "mas");
  // The service is set up with the connection here, before a request can use it.
  FMeetingAttendeeService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  // The operation list is private to this object, so Unlink in Finalize concerns only its own
  // requests.
  FPendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  // Without a bus the list still works, but then changes only through RequestItems.
  if (FBus)
    FBus->Subscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)),
                    cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, true);
}

// The same key is not enough: a user who asks again with a new request UID counts as changed. That
// matters because Answer sends the UID of the item it is given.
bool TQ3XMeetingWaitingList::IsEqual(const IQ3XMeetingUserPtr& AValue1, const IQ3XMeetingUserPtr& AValue2) {
  return AValue1->GetUserKey() == AValue2->GetUserKey() && AValue1->GetFullname() == AValue2->GetFullname() &&
         AValue1->GetIsOrganizer() == AValue2->GetIsOrganizer() &&
         AValue1->GetIsAnonymous() == AValue2->GetIsAnonymous() &&
         AValue1->GetRequestUID() == AValue2->GetRequestUID();
}

// Copies the same five values that IsEqual compares; a value added to one method belongs in the
// other as well.
IQ3XMeetingUserPtr TQ3XMeetingWaitingList::Clone(const IQ3XMeetingUserPtr& AValue) {
  return MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>(AValue->GetUserKey(), AValue->GetFullname(),
                                                      AValue->GetIsOrganizer(), AValue->GetIsAnonymous(),
                                                      AValue->GetRequestUID());
}

void TQ3XMeetingWaitingList::RequestItems(TQ3XRemoteListExceptProc AExceptProc) {
  if (!Usable()) return;
  // The observer holds the list until the answer comes.
  const IInterfacePtr self(static_cast<IQ3XMeetingWaitingList*>(this));
  // The lambda uses a bare this, so self is handed to the observer to keep the object alive until
  // the answer.
  FPendingOperations->Start(FMeetingAttendeeService->GetInfos(FMeetingUID),
                            closure::IQ3XObserver(
                                [this, AExceptProc](const IInterfacePtr& AAnswer) {
                                  // Finalize may have run between request and answer, so the state
                                  // is tested again.
                                  if (!Usable()) return;
                                  Ptr<IQ3XWebServiceError> error;
                                  if (Supports<IQ3XWebServiceError>(AAnswer, error)) {
                                    const std::string message = error->GetExceptionMsg(wseNone);
                                    LogHook()->LogError(
                                        this, Format("%s GetInfos exception %s", ClassName(), message));
                                    if (AExceptProc) AExceptProc(message);
                                    return;
                                  }
                                  Ptr<IQ3XMeetingAttendeeInfos> infos;
                                  // An answer that is neither an error nor attendee infos leaves
                                  // the items as they were, and AExceptProc is not called.
                                  if (!Supports<IQ3XMeetingAttendeeInfos>(AAnswer, infos)) return;
                                  // With no waiting list in the answer this stays empty and
                                  // FillItems is still called, so users from an earlier fetch do
                                  // not linger.
                                  std::vector<IQ3XMeetingUserPtr> waiting;
                                  if (const Ptr<IQ3XInterfaceList> list = infos->GetWaitingList()) {
                                    const int32_t count = list->GetCount();
                                    // Entries that are not meeting users are skipped: three
                                    // entries with one foreign give two users.
                                    for (int32_t i = 0; i < count; ++i)
                                      if (IQ3XMeetingUserPtr user = Query<IQ3XMeetingUser>(list->Get(i)))
                                        waiting.push_back(user);
                                  }
                                  FillItems(waiting);
                                },
                                {self}));
}

// Shared by Accept and Refuse, which differ only in the status. The request is identified by
// meeting UID and request UID, not by user key. Success changes nothing here and is not reported
// to the caller; BusMessageReceived removes the user.
void TQ3XMeetingWaitingList::Answer(const IQ3XMeetingUserPtr& AItem, WaitingUserStatus AStatus,
                                    TQ3XRemoteListExceptProc AExceptProc) {
  if (!Usable() || !AItem) return;
  const IInterfacePtr self(static_cast<IQ3XMeetingWaitingList*>(this));
  FPendingOperations->Start(
      FMeetingAttendeeService->PatchWaitingUserStatus(FMeetingUID, AStatus, AItem->GetRequestUID()),
      closure::IQ3XObserver(
          [this, AExceptProc](const IInterfacePtr& AAnswer) {
            if (!Usable()) return;
            Ptr<IQ3XWebServiceError> error;
            // An error without an AExceptProc is dropped silently, whereas RequestItems logs it in
            // any case.
            if (Supports<IQ3XWebServiceError>(AAnswer, error) && AExceptProc)
              AExceptProc(error->GetExceptionMsg(wseNone));
          },
          {self}));
}

void TQ3XMeetingWaitingList::Accept(const IQ3XMeetingUserPtr& AItem, TQ3XRemoteListExceptProc AExceptProc) {
  Answer(AItem, WaitingUserStatus::APPROVED, std::move(AExceptProc));
}

void TQ3XMeetingWaitingList::Refuse(const IQ3XMeetingUserPtr& AItem, TQ3XRemoteListExceptProc AExceptProc) {
  Answer(AItem, WaitingUserStatus::REJECTED, std::move(AExceptProc));
}

void TQ3XMeetingWaitingList::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                const std::string& ASourceChannel) {
  // Finalize unsubscribes, but a message that still gets through afterwards must not change the
  // items.
  if (IsFinalized()) return;
  using namespace rest_activities;
  const Ptr<IMeetingActivityData> data = MeetingActivityFor(APayLoad, ASourceChannel, FMeetingUID);
  if (!data) return;
  const IQ3XMeetingUserPtr user = data->GetWaitingUser();
  switch (data->GetType()) {
    case TMeetingActivityType::ATTENDEE_REQUEST:
      AddItem(user);
      break;
    // Approved or rejected, the user no longer waits. Removal goes by key alone, so it works even
    // if the other values differ from the stored item.
    case TMeetingActivityType::ATTENDEE_REQUEST_APPROVED:
    case TMeetingActivityType::ATTENDEE_REQUEST_REJECTED:
      if (user) RemoveItem(user->GetUserKey());
      break;
    // Other events of this meeting do not concern the waiting room.
    default:
      break;
  }
}

void TQ3XMeetingWaitingList::Finalize() {
  TQ3XMeetingWaitingRemoteList::Finalize();
  if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)));
  // Unlink comes before the fields are cleared, since the operation list is still needed for it.
  if (FPendingOperations) FPendingOperations->Unlink();
  // From here Usable() is false: later requests return at once, without calling their AExceptProc.
  FConnectInfos = nullptr;
  FMeetingAttendeeService = nullptr;
  FPendingOperations = nullptr;
}

}  // namespace q3x
