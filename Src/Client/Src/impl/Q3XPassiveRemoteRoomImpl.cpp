/*
 * Tracks a configured list of rooms through a meeting and tells listeners when one is invited,
 * connected or gone. The meeting connection service drives it through Update, which opens a
 * session once connected and closes it when the connection is over. The session then reports back
 * through OnStarted, OnChanged and OnConnected, and OnChanged turns its answers into the state
 * stored per room. Invitations and removals go the other way, from a room index to its login and
 * on to the session, and do nothing without one. Calls into the session or the listeners can
 * re-enter this object, so many methods hold a reference of their own or work on a copy.
 */
#include "Client/Src/impl/Q3XPassiveRemoteRoomImpl.h"

#include "Client/Src/impl/Q3XMeetingSessionImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

// Logins and titles are paired by position before empty logins are dropped, so an index into the
// list can differ from the one in the input. Logins "a", "", "c" with titles "A", "B" give item 0
// as "a" titled "A" and item 1 as "c" without a title.
TQ3XPassiveRemoteRoom::TQ3XPassiveRemoteRoom(const Ptr<IQ3XApplicationContext>& AAppContext,
                                             const std::vector<std::string>& ALogins,
                                             const std::vector<std::string>& ATitles,
                                             TQ3XMeetingSessionMaker AMakeSession)
    : FAppContext(AAppContext), FMakeSession(std::move(AMakeSession)) {
  for (size_t i = 0; i < ALogins.size(); ++i) {
    if (ALogins[i].empty()) continue;
    TQ3XPassiveRemoteRoomItem item;
    item.Login = ALogins[i];
    if (i < ATitles.size()) item.Title = ATitles[i];
    FItems.push_back(std::move(item));
  }
  // A maker passed in replaces the real session; it may return nil, which StartSession allows for.
  if (!FMakeSession)
    FMakeSession = [](const Ptr<IQ3XApplicationContext>& AContext, int64_t AMeetingId) {
      return MakeAs<IQ3XMeetingSession, TQ3XMeetingSession>(AContext, AMeetingId);
    };
}

void TQ3XPassiveRemoteRoom::AfterConstruction() {
  TQ3XFinalizableWeakInterfacedObject::AfterConstruction();
  // Without rooms or a context the service stays nil, which turns Update into a no-op and leaves
  // nothing to unregister in Finalize.
  if (FItems.empty() || !FAppContext) return;
  FMeetingConnectionService =
      Query<IQ3XMeetingConnectionService>(FAppContext->GetContextObjectIntf(cCtxMeetingConnectionService));
  if (FMeetingConnectionService) FMeetingConnectionService->RegisterObserver(Ptr<IQ3XObserver>(this));
}

void TQ3XPassiveRemoteRoom::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Must come before FItems is cleared, because RemoveAll takes the logins to withdraw from there.
  StopSession();
  FListeners.Clear();
  if (FMeetingConnectionService) FMeetingConnectionService->UnregisterObserver(Ptr<IQ3XObserver>(this));
  FMeetingConnectionService.reset();
  FItems.clear();
  FAppContext.reset();
}

void TQ3XPassiveRemoteRoom::Update(const IInterfacePtr&) {
  if (IsFinalized() || !FMeetingConnectionService) return;
  // Held for the call: a listener or the session may drop the last other
  // reference.
  const Ptr<IQ3XPassiveRemoteRoom> self(this);
  // While the service is still connecting neither branch runs and the current session, if there is
  // one, is left alone.
  if (FMeetingConnectionService->GetConnected())
    StartSession(FMeetingConnectionService->GetMeetingId());
  else if (!FMeetingConnectionService->GetConnecting())
    StopSession();
}

// The previous session is always closed first, which also withdraws the rooms from it, so two
// sessions never report to this object at once. If the maker returns nil, there is simply no
// session and the commands do nothing.
void TQ3XPassiveRemoteRoom::StartSession(int64_t AMeetingId) {
  StopSession();
  if (!FAppContext) return;
  FSession = FMakeSession(FAppContext, AMeetingId);
  if (FSession) FSession->AddListener(Ptr<IQ3XMeetingSessionListener>(this));
}

// The order matters. The listener goes first so that the removals are not reported back here;
// RemoveAll needs FSession still set, as it returns at once without it. The field is cleared
// before the session is finalized, so that a call coming in meanwhile finds no session, and the
// local reference keeps the object alive until the end.
void TQ3XPassiveRemoteRoom::StopSession() {
  if (!FSession) return;
  const Ptr<IQ3XMeetingSession> session = FSession;
  session->RemoveListener(Ptr<IQ3XMeetingSessionListener>(this));
  // A moderator's client withdraws every configured room from the meeting.
  RemoveAll(nullptr);
  FSession.reset();
  FinalizeIntf(session);
}

bool TQ3XPassiveRemoteRoom::CanModerate() { return FSession && FSession->CanModerate(); }

std::string TQ3XPassiveRemoteRoom::GetLogin(int32_t AIndex) {
  return ValidIndex(AIndex) ? FItems[static_cast<size_t>(AIndex)].Login : std::string();
}

// Compares without regard to ASCII case and returns the first match when a login is configured
// twice. The -1 for an unknown login can be passed straight to IsAvailable, as OnConnected does.
int32_t TQ3XPassiveRemoteRoom::GetLoginIndex(const std::string& ALogin) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameTextAscii(FItems[i].Login, ALogin)) return static_cast<int32_t>(i);
  return -1;
}

std::string TQ3XPassiveRemoteRoom::GetTitle(int32_t AIndex) {
  return ValidIndex(AIndex) ? FItems[static_cast<size_t>(AIndex)].Title : std::string();
}

// The shared guard of Invite, Remove and OnConnected. Outside a session the local login is not
// known here, so every valid room counts as available; within one, the room that is the local user
// is left out.
bool TQ3XPassiveRemoteRoom::IsAvailable(int32_t AIndex) {
  if (!ValidIndex(AIndex)) return false;
  const std::string& login = FItems[static_cast<size_t>(AIndex)].Login;
  if (login.empty()) return false;
  return !FSession || !SameTextAscii(login, FSession->GetMyLogin());
}

// Returns what OnChanged stored last and does not ask the session.
EPassiveRemoteRoomState TQ3XPassiveRemoteRoom::GetState(int32_t AIndex) {
  return ValidIndex(AIndex) ? FItems[static_cast<size_t>(AIndex)].State
                            : EPassiveRemoteRoomState::disconnected;
}

void TQ3XPassiveRemoteRoom::Invite(int32_t AIndex, const TProcessMessagesCallback& AProcessMessages) {
  if (!FSession || !IsAvailable(AIndex)) return;
  // The call may process messages while it waits, and these can reset FSession; the local
  // reference keeps the session alive until it returns.
  const Ptr<IQ3XMeetingSession> session = FSession;
  session->Invite(FItems[static_cast<size_t>(AIndex)].Login, AProcessMessages);
}

// A room whose login is the local user's own is never acted on: removing
// it would put the local user out of the meeting and off its record.
void TQ3XPassiveRemoteRoom::Remove(int32_t AIndex, const TProcessMessagesCallback& AProcessMessages) {
  if (!FSession || !IsAvailable(AIndex)) return;
  const Ptr<IQ3XMeetingSession> session = FSession;
  session->Remove(FItems[static_cast<size_t>(AIndex)].Login, AProcessMessages);
}

void TQ3XPassiveRemoteRoom::RemoveAll(const TProcessMessagesCallback& AProcessMessages) {
  if (!FSession) return;
  // The waits may end the meeting and drop the session meanwhile.
  const Ptr<IQ3XMeetingSession> session = FSession;
  const std::string me = session->GetMyLogin();
  // Copied because the list may be finalized, and so emptied, during one of the waits. For the
  // same reason the loop compares with the login read beforehand and does not go through
  // IsAvailable, which depends on FSession and FItems.
  const std::vector<TQ3XPassiveRemoteRoomItem> items = FItems;
  for (const TQ3XPassiveRemoteRoomItem& item : items)
    if (!SameTextAscii(item.Login, me)) session->Remove(item.Login, AProcessMessages);
}

void TQ3XPassiveRemoteRoom::InsertListener(int32_t AIndex,
                                           const Ptr<IQ3XPassiveRemoteRoomListener>& AListener) {
  FListeners.Insert(AIndex, AListener);
}

void TQ3XPassiveRemoteRoom::AddListener(const Ptr<IQ3XPassiveRemoteRoomListener>& AListener) {
  FListeners.Add(AListener);
}

void TQ3XPassiveRemoteRoom::FreeListener(int32_t AIndex) { FListeners.Free(AIndex); }

void TQ3XPassiveRemoteRoom::RemoveListener(const Ptr<IQ3XPassiveRemoteRoomListener>& AListener) {
  FListeners.Remove(AListener);
}

// The item count is read again on each pass, so the loop ends by itself if a removal leads to the
// list being emptied. The closing OnChanged brings the stored states in line even when the
// removals caused no event.
void TQ3XPassiveRemoteRoom::OnStarted(const Ptr<IQ3XMeetingSession>& ASender) {
  // Each meeting starts with no configured room invited.
  for (int32_t i = 0; i < GetItemsCount(); ++i) Remove(i, nullptr);
  OnChanged(ASender);
}

// Being connected counts only for an invited room: not invited but connected gives disconnected,
// invited but not connected gives invited. Listeners hear of a room only when its state differs
// from the stored one, so a repeated event with the same answers stays silent.
void TQ3XPassiveRemoteRoom::OnChanged(const Ptr<IQ3XMeetingSession>& ASender) {
  if (!ASender || IsFinalized()) return;
  const Ptr<IQ3XPassiveRemoteRoom> self(this);
  for (size_t i = 0; i < FItems.size(); ++i) {
    const bool invited = ASender->IsInvited(FItems[i].Login);
    const bool connected = ASender->IsConnected(FItems[i].Login);
    const EPassiveRemoteRoomState state = !invited    ? EPassiveRemoteRoomState::disconnected
                                          : connected ? EPassiveRemoteRoomState::connected
                                                      : EPassiveRemoteRoomState::invited;
    if (state == FItems[i].State) continue;
    // Stored before the listeners are called, so that a listener asking GetState sees the new
    // value.
    FItems[i].State = state;
    const auto index = static_cast<int32_t>(i);
    FListeners.ForEach([&](const Ptr<IQ3XPassiveRemoteRoomListener>& l) { l->StateChanged(self, index); });
    // A listener may have finalized the list.
    if (i >= FItems.size()) break;
  }
}

// Applies only to attendees who are configured rooms: an unknown login gives index -1 and is
// refused by IsAvailable, as is the local user's own.
void TQ3XPassiveRemoteRoom::OnConnected(const Ptr<IQ3XMeetingSession>&, const Ptr<IQ3XAttendee>& AAttendee) {
  if (!FSession || !AAttendee || !IsAvailable(GetLoginIndex(AAttendee->GetLogin()))) return;
  // Starts from the attendee's present rights, so that those not named here are kept. Starting
  // from an empty set would take them away.
  TQ3XInMeetingRights rights = AAttendee->GetRights();
  rights.Exclude(crCanSendAudio);
  rights.Exclude(crCanSendVideo);
  rights.Include(crPassiveRemoteRoom);
  const Ptr<IQ3XMeetingSession> session = FSession;
  session->SetRights(AAttendee, rights);
}

// Leaves out the session maker, so the room uses TQ3XMeetingSession. Entries with an empty login
// are dropped by the constructor, so indexes of the result need not match those of ARooms.
Ptr<IQ3XPassiveRemoteRoom> CreatePassiveRemoteRoom(const Ptr<IQ3XApplicationContext>& AAppContext,
                                                   const TQ3XIniConfigPassiveRemoteRooms& ARooms) {
  std::vector<std::string> logins;
  std::vector<std::string> titles;
  for (const TQ3XIniConfigPassiveRemoteRoom& room : ARooms) {
    logins.push_back(room.Login);
    titles.push_back(room.Title);
  }
  return MakeAs<IQ3XPassiveRemoteRoom, TQ3XPassiveRemoteRoom>(AAppContext, logins, titles);
}

}  // namespace q3x
