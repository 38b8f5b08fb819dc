/*
 * Keeps the client's view of one meeting: its full infos from the web service, who is connected
 * and who is invited. AfterConstruction registers with the rights manager and the user list and
 * requests the infos; the answers to this request and to later updates come back through Update.
 * Invite and Remove edit the infos, send them and may run the caller's message pump until the
 * change shows, which lets Update and the other callbacks run nested inside them. Listeners hear
 * of each change through Notify, and Finalize turns later callbacks into no-ops.
 */
#include "Client/Src/impl/Q3XMeetingSessionImpl.h"

#include <chrono>

#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

TQ3XMeetingSession::TQ3XMeetingSession(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                       int64_t AMeetingId)
    : FMeetingId(AMeetingId),
      FApplicationContext(AApplicationContext),
      FUserInfosUtil(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>()) {}

void TQ3XMeetingSession::AfterConstruction() {
  TQ3XFinalizableWeakInterfacedObject::AfterConstruction();
  // Moved into a local, so the session does not hold the context beyond its setup.
  const Ptr<IQ3XApplicationContext> context = std::move(FApplicationContext);
  if (!context) return;
  // One context object serves both as rights manager and as user list; each is queried on its own
  // and may be absent.
  const IInterfacePtr list = context->GetContextObjectIntf(cCtxConnectedUserList);
  FInMeetingRightsManager = Query<IQ3XInMeetingRightsManager>(list);
  if (FInMeetingRightsManager)
    FInMeetingRightsManager->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  // The list replays its users at once; no session listener hears them.
  FConnectedUserList = Query<IQ3XConnectedUserList>(list);
  if (FConnectedUserList) FConnectedUserList->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));

  const Ptr<IQ3XQMDSComMgr> comMgr = Query<IQ3XQMDSComMgr>(context->GetContextObjectIntf(cCtxQMDSComMgr));
  // Without the web service the session still follows users and rights, but FMeetingInfos stays
  // null, so Invite and Remove do nothing.
  if (!comMgr) return;
  FAsyncMeetingServiceFactory = comMgr->GetAsyncMeetingServiceFactory();
  if (FAsyncMeetingServiceFactory)
    FMeetingService = Query<IQ3XAsyncMeetingService>(FAsyncMeetingServiceFactory->CreateAsyncService());
  if (!FMeetingService) return;
  // The service gets its connect infos before the first request is made through it.
  FMeetingService->SetUp(Query<IQ3XBaseConnectInfos>(context->GetContextObjectIntf(cCtxConnectInfos)));
  FPendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  FOperationCancelled = 0;
  if (const Ptr<IQ3XAsyncServiceOperation> op = FMeetingService->GetMeetingFullInfos(FMeetingId))
    FPendingOperations->Start(op, Ptr<IQ3XObserver>(this));
}

void TQ3XMeetingSession::Finalize() {
  if (IsFinalized()) return;
  // Marks the session finalized before anything is unregistered, so callbacks arriving during the
  // teardown return at their IsFinalized check.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FListeners.Clear();
  if (FInMeetingRightsManager)
    FInMeetingRightsManager->UnRegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  if (FConnectedUserList)
    FConnectedUserList->UnregisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
  // The operation list is released, not unlinked: an update already started
  // (the rooms withdrawn as the meeting ends, just before this) still
  // reaches the server; its answer finds the session finalized and is
  // ignored.
  FUserInfosUtil.reset();
  FInMeetingRightsManager.reset();
  FConnectedUserList.reset();
  FAsyncMeetingServiceFactory.reset();
  FMeetingService.reset();
  FPendingOperations.reset();
}

Ptr<IQ3XMeetingSession> TQ3XMeetingSession::Self() { return Ptr<IQ3XMeetingSession>(this); }

// Calls AProc for each listener. Callers whose AProc captures a session pointer hold that
// reference themselves.
template <class F>
void TQ3XMeetingSession::Notify(F&& AProc) {
  // A listener may drop the last other reference to the session.
  const Ptr<IQ3XMeetingSession> self = Self();
  FListeners.ForEach(AProc);
}

std::string TQ3XMeetingSession::GetMyLogin() {
  if (!FInMeetingRightsManager) return {};
  const Ptr<IQ3XAttendee> me = FInMeetingRightsManager->GetMyAttendee();
  return me ? me->GetLogin() : std::string();
}

// False without a rights manager, which makes Invite and Remove do nothing.
bool TQ3XMeetingSession::CanModerate() {
  return FInMeetingRightsManager && FInMeetingRightsManager->GetMyRights().Contains(crCanModerate);
}

bool TQ3XMeetingSession::IsConnected(const std::string& ALogin) {
  int32_t id = 0;
  return IsConnected(ALogin, id);
}

// ALoginId is 0 unless an attendee with this login is found; the result, not the id, tells whether
// the user is connected.
bool TQ3XMeetingSession::IsConnected(const std::string& ALogin, int32_t& ALoginId) {
  ALoginId = 0;
  if (!FInMeetingRightsManager) return false;
  for (const Ptr<IQ3XAttendee>& a : FInMeetingRightsManager->GetAttendeeList())
    if (a && SameTextAscii(a->GetLogin(), ALogin)) {
      ALoginId = a->GetSessionID();
      return true;
    }
  return false;
}

// False until the infos have arrived, and again after Finalize, which releases FUserInfosUtil.
bool TQ3XMeetingSession::IsInvited(const std::string& ALogin) {
  if (!FMeetingInfos || !FUserInfosUtil) return false;
  const Ptr<IQ3XInterfaceList> attendees = FMeetingInfos->GetAttendees();
  return attendees && FUserInfosUtil->Contains(Ptr<IInterfaceList>(attendees), ALogin);
}

// Pumps messages while AGoOn holds, up to ALimitMs. The pump is what lets the awaited answer in:
// Update or a user callback runs inside AProcessMessages and changes what AGoOn reads. Without a
// pump it returns at once and the change arrives later. The limit is checked between passes, so
// one long pass can exceed it.
template <class F>
void TQ3XMeetingSession::WaitWhile(const TProcessMessagesCallback& AProcessMessages, int64_t ALimitMs,
                                   bool AEndOnFailure, F&& AGoOn) {
  if (!AProcessMessages) return;
  // The nested passes may drop every other reference to the session.
  const Ptr<IQ3XMeetingSession> self = Self();
  const auto start = std::chrono::steady_clock::now();
  while (!IsFinalized() && AGoOn()) {
    const auto passed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    // A failed web service answer raises FOperationCancelled in Update, which ends the wait early
    // for callers that ask for it.
    if (passed > ALimitMs || (AEndOnFailure && FOperationCancelled > 0)) break;
    AProcessMessages();
  }
}

void TQ3XMeetingSession::SendMeetingUpdate() {
  // Reset before the request starts, so a failure counted for an earlier operation does not end
  // the wait for this one.
  FOperationCancelled = 0;
  if (!FMeetingService || !FPendingOperations) return;
  if (const Ptr<IQ3XAsyncServiceOperation> op =
          FMeetingService->UpdateMeeting(IQ3XMeetingEditingInfosPtr(FMeetingInfos)))
    FPendingOperations->Start(op, Ptr<IQ3XObserver>(this));
}

void TQ3XMeetingSession::Invite(const std::string& ALogin, const TProcessMessagesCallback& AProcessMessages) {
  // Someone already invited is left out here, so the attendee list gets no second entry and no
  // update is sent.
  if (IsFinalized() || !FMeetingInfos || !CanModerate() || IsInvited(ALogin)) return;
  const Ptr<IQ3XMeetingSession> self = Self();
  Ptr<IQ3XInterfaceList> attendees = FMeetingInfos->GetAttendees();
  // Infos without a list get one attached first, so the new attendee becomes part of what
  // SendMeetingUpdate sends.
  if (!attendees) {
    attendees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    FMeetingInfos->SetAttendees(attendees);
  }
  attendees->Add(FUserInfosUtil->CreateUserInfos(EQ3XUserType::REGISTERED, ALogin, "", ""));
  SendMeetingUpdate();
  WaitWhile(AProcessMessages, cMeetingSessionUpdateWaitMs, true, [&] { return !IsInvited(ALogin); });
  Notify([&](const Ptr<IQ3XMeetingSessionListener>& l) { l->OnChanged(self); });
}

// Works in two steps, each skipped when it does not apply: a connected user is disconnected from
// the running meeting, then the invitation is withdrawn through the web service. Listeners get
// OnChanged in either case, even when neither step applied.
void TQ3XMeetingSession::Remove(const std::string& ALogin, const TProcessMessagesCallback& AProcessMessages) {
  if (IsFinalized() || !FMeetingInfos || !CanModerate()) return;
  const Ptr<IQ3XMeetingSession> self = Self();
  int32_t session = 0;
  if (IsConnected(ALogin, session)) {
    // IsConnected returned true, so the rights manager is known to be present.
    FInMeetingRightsManager->DisconnectAttendee(session);
    // Failures do not end this wait: the counter follows web service answers, and a disconnect is
    // not one of them.
    WaitWhile(AProcessMessages, cMeetingSessionDisconnectWaitMs, false, [&] { return IsConnected(ALogin); });
  }
  // The nested passes may have finalized the session.
  if (FMeetingInfos && IsInvited(ALogin)) {
    // The organizer entry goes too, before the update is sent, so that both changes travel in one
    // request.
    std::vector<std::string> organizers = FMeetingInfos->GetOrganizersEmails();
    const std::string login = LowerCaseText(ALogin);
    for (auto it = organizers.begin(); it != organizers.end(); ++it)
      if (LowerCaseText(*it) == login) {
        // Erasing invalidates the iterator, so the loop must end here; only the first matching
        // entry is removed.
        organizers.erase(it);
        FMeetingInfos->SetOrganizersEmails(organizers);
        break;
      }
    // Nothing is sent when no attendee was removed.
    if (FMeetingInfos->RemoveAttendeeByEmail(ALogin)) {
      SendMeetingUpdate();
      WaitWhile(AProcessMessages, cMeetingSessionUpdateWaitMs, true, [&] { return IsInvited(ALogin); });
    }
  }
  Notify([&](const Ptr<IQ3XMeetingSessionListener>& l) { l->OnChanged(self); });
}

void TQ3XMeetingSession::SetRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) {
  if (FInMeetingRightsManager) FInMeetingRightsManager->GiveRights(AAttendee, ARights);
}

void TQ3XMeetingSession::InsertListener(int32_t AIndex, const Ptr<IQ3XMeetingSessionListener>& AListener) {
  FListeners.Insert(AIndex, AListener);
}

void TQ3XMeetingSession::AddListener(const Ptr<IQ3XMeetingSessionListener>& AListener) {
  FListeners.Add(AListener);
}

void TQ3XMeetingSession::FreeListener(int32_t AIndex) { FListeners.Free(AIndex); }

void TQ3XMeetingSession::RemoveListener(const Ptr<IQ3XMeetingSessionListener>& AListener) {
  FListeners.Remove(AListener);
}

// OnConnected comes first and only if the rights manager lists an attendee with this session id;
// OnChanged follows either way.
void TQ3XMeetingSession::UserConnected(int32_t ASessionID, const std::string&, bool) {
  if (IsFinalized()) return;
  const Ptr<IQ3XMeetingSession> self = Self();
  if (FInMeetingRightsManager)
    for (const Ptr<IQ3XAttendee>& a : FInMeetingRightsManager->GetAttendeeList())
      if (a && a->GetSessionID() == ASessionID) {
        Notify([&](const Ptr<IQ3XMeetingSessionListener>& l) { l->OnConnected(self, a); });
        break;
      }
  Notify([&](const Ptr<IQ3XMeetingSessionListener>& l) { l->OnChanged(self); });
}

void TQ3XMeetingSession::UserDisconnected(int32_t) {
  if (IsFinalized()) return;
  const Ptr<IQ3XMeetingSession> self = Self();
  Notify([&](const Ptr<IQ3XMeetingSessionListener>& l) { l->OnChanged(self); });
}

void TQ3XMeetingSession::OnRightsChange(const Ptr<IQ3XAttendee>&) {
  if (IsFinalized()) return;
  const Ptr<IQ3XMeetingSession> self = Self();
  Notify([&](const Ptr<IQ3XMeetingSessionListener>& l) { l->OnChanged(self); });
}

// Receives the answers of the initial request and of the updates. Full infos replace the stored
// ones and raise OnStarted each time they arrive, not just the first time. A failure is counted
// for WaitWhile, and a success without infos changes nothing here. OnChanged follows in all three
// cases.
void TQ3XMeetingSession::Update(const IInterfacePtr& AObservable) {
  if (IsFinalized()) return;
  const Ptr<IQ3XMeetingSession> self = Self();
  if (const IQ3XMeetingFullInfosPtr infos = Query<IQ3XMeetingFullInfos>(AObservable)) {
    FMeetingInfos = infos;
    Notify([&](const Ptr<IQ3XMeetingSessionListener>& l) { l->OnStarted(self); });
  } else if (!IsWebServiceSuccess(AObservable)) {
    ++FOperationCancelled;
  }
  Notify([&](const Ptr<IQ3XMeetingSessionListener>& l) { l->OnChanged(self); });
}

}  // namespace q3x
