/*
 * Keeps the stored attendees of one meeting in step with the rights manager and carries out the
 * requests made from the views. Events from the bus, the connected user list, the rights manager
 * and the communication manager end in Refresh, which reads the whole attendee list again and
 * passes on what changed. Changes of rights and disconnections go to the rights manager, while
 * exclusions and status changes go to the web service through FPendingOperations. The constructor
 * registers the list with its sources, and Finalize must undo each registration.
 */
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XAttendeeRightsListImpl.h"

#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingWaitingListImpl.h"

#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

TQ3XAttendeeRightsList::TQ3XAttendeeRightsList(
    const std::string& AMeetingUID, bool AIsOrganizer,
    const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager,
    const Ptr<IQ3XConnectedUserList>& AConnectedUserList,
    const Ptr<IQ3XLocalCommunicationManager>& ALocalCommunicationManager,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncServiceFactory, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XBus>& ABus, TQ3XRemoteListChangeProc AChangeProc, TQ3XRemoteListExceptProc AFailed)
    : TQ3XAttendeeRemoteList(std::move(AChangeProc)),
      FMeetingUID(AMeetingUID),
      FIsOrganizer(AIsOrganizer),
      FInMeetingRightsManager(AInMeetingRightsManager),
      FConnectedUserList(AConnectedUserList),
      FLocalCommunicationManager(ALocalCommunicationManager),
      FConnectInfos(AConnectInfos),
      FFailed(std::move(AFailed)) {
  // The operation list is created only together with the service, so without a factory or a
  // matching service both stay null.
  if (AAsyncServiceFactory && Supports<IQ3XAsyncMeetingAttendeeService>(
                                  AAsyncServiceFactory->CreateAsyncService(), FMeetingAttendeeService)) {
    FMeetingAttendeeService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
    FPendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  }
  FBus = ABus;
  if (FBus)
    FBus->Subscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)),
                    cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, true);
  if (FInMeetingRightsManager)
    FInMeetingRightsManager->RegisterAsRightsChangeAware(
        Ptr<IQ3XInMeetingRightsChangeAware>(static_cast<IQ3XInMeetingRightsChangeAware*>(this)));
  if (FConnectedUserList)
    FConnectedUserList->RegisterChangeListener(
        Ptr<IQ3XConnectedUserChangeAware>(static_cast<IQ3XConnectedUserChangeAware*>(this)));
  if (FLocalCommunicationManager) {
    FLocalCommunicationManager->RegisterListener(Ptr<IQ3EventsCommunicationManagerListener>(
        static_cast<IQ3EventsCommunicationManagerListener*>(this)));
    // Read before the first Refresh, since views and their filters depend on the kind.
    FMeetingKind = FLocalCommunicationManager->GetMeetindKind();
  }
  Refresh();
}

// Names the fields whose change counts as a change of the attendee. HoldsExactly uses it to decide
// whether a refresh has anything to tell.
bool TQ3XAttendeeRightsList::IsEqual(const Ptr<IQ3XAttendee>& AValue1, const Ptr<IQ3XAttendee>& AValue2) {
  return AValue1->GetSessionID() == AValue2->GetSessionID() &&
         AValue1->GetNickName() == AValue2->GetNickName() && AValue1->GetLogin() == AValue2->GetLogin() &&
         AValue1->GetRights() == AValue2->GetRights() &&
         AValue1->IsSpecialGatewayUser() == AValue2->IsSpecialGatewayUser();
}

// Builds a separate attendee from the current values, so that a later change in the rights
// manager's object can be noticed by comparison. Each field compared in IsEqual must be copied
// here, or the copy would differ from its source at every refresh.
Ptr<IQ3XAttendee> TQ3XAttendeeRightsList::Clone(const Ptr<IQ3XAttendee>& AValue) {
  return MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(AValue->GetSessionID(), AValue->GetNickName(),
                                                 AValue->GetLogin(), AValue->GetRights(),
                                                 AValue->IsSpecialGatewayUser());
}

// Without a rights manager, as after Finalize, the id is -1.
int32_t TQ3XAttendeeRightsList::GetMyID() {
  return FInMeetingRightsManager ? FInMeetingRightsManager->GetMyID() : -1;
}

bool TQ3XAttendeeRightsList::GiveRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) {
  return FInMeetingRightsManager && AAttendee && FInMeetingRightsManager->GiveRights(AAttendee, ARights);
}

void TQ3XAttendeeRightsList::Disconnect(const Ptr<IQ3XAttendee>& AAttendee) {
  if (FInMeetingRightsManager && AAttendee)
    FInMeetingRightsManager->DisconnectAttendee(AAttendee->GetSessionID());
}

void TQ3XAttendeeRightsList::StartServerCall(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                                             const char* AName) {
  // The handler below captures a bare this, so this reference is handed to the observer with it to
  // keep the list alive until the answer comes.
  const IInterfacePtr self(static_cast<IQ3XAttendeeRightsList*>(this));
  const std::string name = AName;
  FPendingOperations->Start(
      AOperation, closure::IQ3XObserver(
                      [this, name](const IInterfacePtr& AAnswer) {
                        Ptr<IQ3XWebServiceError> error;
                        // Answers after Finalize are dropped, and an answer that is no error needs
                        // no action here: the list changes through the events that lead to
                        // Refresh.
                        if (IsFinalized() || !Supports<IQ3XWebServiceError>(AAnswer, error)) return;
                        const std::string message = error->GetExceptionMsg(wseGeneralTranslate);
                        LogHook()->LogError(this, Format("%s %s exception %s", ClassName(), name, message));
                        if (FFailed) FFailed(message);
                      },
                      {self}));
}

// Each attendee is disconnected from the running meeting at once, while the logins are gathered
// for a single request that removes them from the meeting on the server. Null entries are skipped.
void TQ3XAttendeeRightsList::Exclude(const TQ3XAttendees& AAttendees) {
  if (!CanCallServer()) return;
  std::vector<std::string> logins;
  for (const Ptr<IQ3XAttendee>& attendee : AAttendees) {
    if (!attendee) continue;
    logins.push_back(attendee->GetLogin());
    Disconnect(attendee);
  }
  StartServerCall(FMeetingAttendeeService->DeleteAttendees(FMeetingUID, logins), "DeleteAttendees");
}

// Changes only the status kept by the server, in one request for all logins; rights in the running
// meeting are changed separately through GiveRights.
void TQ3XAttendeeRightsList::ChangeStatus(UserMeetingStatus AStatus, const TQ3XAttendees& AAttendees) {
  if (!CanCallServer()) return;
  std::vector<std::string> logins;
  for (const Ptr<IQ3XAttendee>& attendee : AAttendees)
    if (attendee) logins.push_back(attendee->GetLogin());
  StartServerCall(FMeetingAttendeeService->PatchAttendeesStatus(FMeetingUID, AStatus, logins),
                  "PatchAttendeesStatus");
}

void TQ3XAttendeeRightsList::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                const std::string& ASourceChannel) {
  if (IsFinalized()) return;
  const auto data = MeetingActivityFor(APayLoad, ASourceChannel, FMeetingUID);
  // Of the activities of this meeting, only an approved attendee request leads to a refresh.
  if (!data || data->GetType() != rest_activities::TMeetingActivityType::ATTENDEE_REQUEST_APPROVED) return;
  Refresh();
}

void TQ3XAttendeeRightsList::MeetingKindChanged(TQ3XMeetingKind AMeetingKind) {
  // Compared before the member is overwritten. If the kind is the same, Refresh may still find
  // nothing to do.
  const bool changed = AMeetingKind != FMeetingKind;
  FMeetingKind = AMeetingKind;
  // The views' filters depend on the kind: a new kind refills them, or a
  // speaker would stay among the attendees.
  Refresh(changed);
}

// The arguments of these three events are not needed, because Refresh reads the complete list
// again.
void TQ3XAttendeeRightsList::UserConnected(int32_t, const std::string&, bool) { Refresh(); }
void TQ3XAttendeeRightsList::UserDisconnected(int32_t) { Refresh(); }
void TQ3XAttendeeRightsList::OnRightsChange(const Ptr<IQ3XAttendee>&) { Refresh(); }

// Checks both directions: each given attendee must be stored with equal fields, and the counts
// must match to reveal a departure. With 1, 2 and 3 stored and 1 and 2 given, both are found, but
// 2 is not 3 and the result is false.
bool TQ3XAttendeeRightsList::HoldsExactly(const TQ3XAttendees& AAttendees) {
  const auto& held = StoredItems();
  size_t count = 0;
  for (const Ptr<IQ3XAttendee>& attendee : AAttendees) {
    if (!attendee) continue;
    ++count;
    const auto it = held.find(attendee->GetSessionID());
    if (it == held.end() || !IsEqual(it->second, attendee)) return false;
  }
  return count == held.size();
}

void TQ3XAttendeeRightsList::Refresh(bool AFill) {
  if (IsFinalized() || !FInMeetingRightsManager || !FConnectedUserList || !FLocalCommunicationManager) return;
  const TQ3XAttendees attendees = FInMeetingRightsManager->GetAttendeeList();
  const int32_t me = GetMyID();
  const bool wasModerator = FIsModerator;
  // Starts from false, so a local user who is missing from the list does not stay a moderator.
  FIsModerator = false;
  for (const Ptr<IQ3XAttendee>& attendee : attendees)
    if (attendee && attendee->GetSessionID() == me)
      FIsModerator = attendee->GetRights().Contains(crCanModerate);
  // Both the connected user list and the rights manager tell of one
  // arrival: the second look finds nothing new and tells nobody.
  if (!AFill && wasModerator == FIsModerator && Count() > 0 && HoldsExactly(attendees)) return;
  // FIsModerator already has its new value here, as it must before the views fill their rows from
  // it.
  ++FRefreshCount;
  if (AFill)
    FillItems(attendees);
  else
    DiffItems(attendees);
}

// The sources are told to forget this list while the members still point to them; only then are
// the members cleared. Refresh tests those members, so a late event finds nothing to work on.
void TQ3XAttendeeRightsList::Finalize() {
  TQ3XAttendeeRemoteList::Finalize();
  if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)));
  if (FInMeetingRightsManager)
    FInMeetingRightsManager->UnRegisterAsRightsChangeAware(
        Ptr<IQ3XInMeetingRightsChangeAware>(static_cast<IQ3XInMeetingRightsChangeAware*>(this)));
  if (FLocalCommunicationManager)
    FLocalCommunicationManager->UnRegisterListener(Ptr<IQ3EventsCommunicationManagerListener>(
        static_cast<IQ3EventsCommunicationManagerListener*>(this)));
  if (FConnectedUserList)
    FConnectedUserList->UnregisterChangeListener(
        Ptr<IQ3XConnectedUserChangeAware>(static_cast<IQ3XConnectedUserChangeAware*>(this)));
  // Operations still running are let go before the list that tracks them is released.
  if (FPendingOperations) FPendingOperations->Unlink();
  FConnectInfos = nullptr;
  FMeetingAttendeeService = nullptr;
  FPendingOperations = nullptr;
  FInMeetingRightsManager = nullptr;
  FConnectedUserList = nullptr;
  FLocalCommunicationManager = nullptr;
  FBus = nullptr;
}

}  // namespace q3x
