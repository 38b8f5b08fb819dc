#include "Communicator/impl/Q3XConnectedUserListImpl.h"

#include <algorithm>

#include "Comm/impl/Q3XCommUserManagerImpl.h"
#include "Common/Q3XVisualNotification.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XDefer.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace q3x {

namespace {

// The translated text of AKey; the English text while no translation is
// installed.
std::string ConnectedUserText(const char* AKey, const char* AEnglish) {
  std::string text;
  if (!GetRSTextEx(AKey, text) || text.empty() || text == AKey) return AEnglish;
  return text;
}

// The participant's text form for the log.
std::string ConnectedUserDescription(const Ptr<IQ3XCommUser>& AUser) {
  if (auto* record = dynamic_cast<TQ3XCommUser*>(AUser.get())) return record->ToString();
  return AUser->GetNickName() + " (" + AUser->GetLogin() +
         ")\nSession ID: " + std::to_string(AUser->GetSessionID());
}

}  // namespace

TQ3XConnectedUserEntry::TQ3XConnectedUserEntry(int32_t ASessionID, std::string ALogin, std::string ANickName,
                                               bool ALocalUser, TQ3XInMeetingRights ARights)
    : FSessionID(ASessionID),
      FNickName(std::move(ANickName)),
      FLocalUser(ALocalUser),
      FRights(ARights),
      FLogin(std::move(ALogin)) {
  Q3X_ASSERT(FSessionID > 0, "s");
  Q3X_ASSERT(!FNickName.empty(), "n");
}

bool TQ3XConnectedUserEntry::IsSpecialGatewayUser() {
  for (const char* marker : {"Room H.323", "Room SIP", "Phone"})
    if (FNickName.find(marker) != std::string::npos) return true;
  return false;
}

TQ3XConnectedUserList::TQ3XConnectedUserList(int32_t ALocalSession,
                                             const Ptr<IQ3XCommUserManager>& ACommUserManager)
    : FChangeListeners(MakeAs<IQ3XWeakRefList, TQ3XWeakRefList>()) {
  Q3X_ASSERT(ACommUserManager != nullptr, "nacum");
  FCommUserManager = WeakRef(ACommUserManager);
  FLocalSession = ALocalSession;
  SetRemoteCallType(rtInMainThread);
  ACommUserManager->RegisterListener(Ptr<IQ3XCommUserManagerListener>(this));
}

// The list does not unregister itself here: handing a dying object to a
// remote call would publish it again. Its proxy server lost it already, so
// a later call of the server is dropped there, and the server forgets the
// listeners of a site that leaves.
TQ3XConnectedUserList::~TQ3XConnectedUserList() = default;

Ptr<TQ3XConnectedUserEntry> TQ3XConnectedUserList::Find(int32_t ASessionID) {
  for (const Ptr<TQ3XConnectedUserEntry>& e : FConnectedUserList)
    if (e->GetSessionID() == ASessionID) return e;
  return nullptr;
}

void TQ3XConnectedUserList::ForEachChangeListener(
    const std::function<void(const Ptr<IQ3XConnectedUserChangeAware>&)>& AProc) {
  FChangeListeners->Lock();
  struct TUnlock {
    IQ3XWeakRefList* List;
    ~TUnlock() { List->Unlock(); }
  } unlock{FChangeListeners.get()};
  for (int32_t i = 0; i < FChangeListeners->Count(); ++i)
    if (const auto listener = FChangeListeners->GetAs<IQ3XConnectedUserChangeAware>(i)) AProc(listener);
}

void TQ3XConnectedUserList::TellRightsListeners(const Ptr<TQ3XConnectedUserEntry>& AEntry) {
  // A copy: a listener may register or unregister while it is told.
  for (const auto& l : std::vector(FInMeetingRightsChangeAwareList))
    l->OnRightsChange(Ptr<IQ3XAttendee>(AEntry));
}

bool TQ3XConnectedUserList::FromServer(const char* ACall) {
  const TQ3XCommAddress caller = GetLastRemoteCallerAddress();
  if (caller.SiteId() == 0) return true;
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogWarning(this, "%s from %s dropped: only the meeting server may call it",
                     {std::string(ACall), caller.ToString()});
  return false;
}

void TQ3XConnectedUserList::RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& AListener) {
  Q3X_ASSERT(AListener != nullptr);
  std::lock_guard g(FLock);
  if (FChangeListeners->IndexOf(Identity(AListener)) >= 0) return;
  FChangeListeners->Add(Identity(AListener));
  for (const Ptr<TQ3XConnectedUserEntry>& e : std::vector(FConnectedUserList))
    AListener->UserConnected(e->GetSessionID(), e->GetNickName(), e->GetLocalUser());
}

void TQ3XConnectedUserList::UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& AListener) {
  Q3X_ASSERT(AListener != nullptr);
  std::lock_guard g(FLock);
  FChangeListeners->Remove(Identity(AListener));
}

void TQ3XConnectedUserList::UnregisterAllChangeListeners() {
  std::lock_guard g(FLock);
  FChangeListeners->Clear();
}

bool TQ3XConnectedUserList::IsUserConnected(const std::string& ANickName) {
  std::lock_guard g(FLock);
  return std::any_of(FConnectedUserList.begin(), FConnectedUserList.end(),
                     [&](const Ptr<TQ3XConnectedUserEntry>& e) { return e->GetNickName() == ANickName; });
}

Ptr<IQ3XConnectedUserEntry> TQ3XConnectedUserList::FindUserBySessionID(int32_t ASessionID) {
  return Ptr<IQ3XConnectedUserEntry>(Find(ASessionID));
}

Ptr<IQ3XCommUserManager> TQ3XConnectedUserList::GetCommUserManager() {
  Ptr<IQ3XCommUserManager> manager;
  WeakRefGetAs(FCommUserManager, manager);
  return manager;
}

void TQ3XConnectedUserList::SetModerateDisplayerCallFactory(
    const Ptr<IQ3XModerateDisplayerCallFactory>& AModerateDisplayerCallFactory) {
  FModerateDisplayerCallFactory = AModerateDisplayerCallFactory;
}

void TQ3XConnectedUserList::AskRight(TQ3XInMeetingRight ARight) {
  if (Ptr<IQ3XCommUserManager> manager = GetCommUserManager()) manager->AskRight(FLocalSession, ARight);
}

TQ3XInMeetingRights TQ3XConnectedUserList::GetMyRights() {
  const Ptr<TQ3XConnectedUserEntry> me = Find(FLocalSession);
  return me ? me->GetRights() : TQ3XInMeetingRights();
}

Ptr<IQ3XAttendee> TQ3XConnectedUserList::GetMyAttendee() { return Ptr<IQ3XAttendee>(Find(FLocalSession)); }

bool TQ3XConnectedUserList::GiveRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) {
  const Ptr<IQ3XCommUserManager> manager = GetCommUserManager();
  if (!manager || !AAttendee) return false;
  manager->GiveRights(FLocalSession, AAttendee->GetSessionID(),
                      MakeAs<IQ3XInMeetingRights, TQ3XInMeetingRightsObj>(ARights));
  return true;
}

TQ3XAttendees TQ3XConnectedUserList::GetAttendeeList() {
  FAttendees.clear();
  for (const Ptr<TQ3XConnectedUserEntry>& e : FConnectedUserList) FAttendees.push_back(Ptr<IQ3XAttendee>(e));
  return FAttendees;
}

void TQ3XConnectedUserList::RegisterAsRightsChangeAware(
    const Ptr<IQ3XInMeetingRightsChangeAware>& AInMeetingRightsChangeAware) {
  if (!AInMeetingRightsChangeAware) return;
  FInMeetingRightsChangeAwareList.push_back(AInMeetingRightsChangeAware);
  if (const Ptr<TQ3XConnectedUserEntry> me = Find(FLocalSession))
    AInMeetingRightsChangeAware->OnRightsChange(Ptr<IQ3XAttendee>(me));
}

void TQ3XConnectedUserList::UnRegisterAsRightsChangeAware(
    const Ptr<IQ3XInMeetingRightsChangeAware>& AInMeetingRightsChangeAware) {
  auto& list = FInMeetingRightsChangeAwareList;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const auto& l) { return Identity(l) == Identity(AInMeetingRightsChangeAware); });
  if (it != list.end()) list.erase(it);
}

void TQ3XConnectedUserList::DisconnectAttendee(int32_t ASessionID) {
  const Ptr<IQ3XCommUserManager> manager = GetCommUserManager();
  if (!manager) return;
  manager->ImminentDisconnection(ASessionID);
  const int32_t source = FLocalSession;
  // The job of the scheduler holds the deferred call (and the list) until
  // it has run on the main thread; nothing cancels it.
  DeferInMain([manager, source, ASessionID] { manager->ForceUserDisconnection(source, ASessionID); },
              cForcedDisconnectionDelayMs, IInterfacePtr(Ptr<IQ3XConnectedUserList>(this)));
}

bool TQ3XConnectedUserList::IsSpecialGatewayUser(int32_t ASessionID) {
  const Ptr<TQ3XConnectedUserEntry> e = Find(ASessionID);
  return e && e->IsSpecialGatewayUser();
}

void TQ3XConnectedUserList::NewUser(TRemoteArg<Ptr<IQ3XCommUser>> AUser) {
  if (!FromServer("NewUser") || !AUser) return;
  std::lock_guard g(FLock);
  const int32_t session = AUser->GetSessionID();
  if (Find(session)) return;
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogDebug(this, "[NEW USER] %s", {ConnectedUserDescription(AUser)});
  const bool local = session == FLocalSession;
  // The record's values come from the wire: an id of 0 or less or an empty
  // nickname make no entry.
  if (session <= 0 || AUser->GetNickName().empty()) return;
  auto entry = Make<TQ3XConnectedUserEntry>(session, AUser->GetLogin(), AUser->GetNickName(), local,
                                            AUser->GetRights());
  FConnectedUserList.push_back(entry);
  ForEachChangeListener([&](const Ptr<IQ3XConnectedUserChangeAware>& AListener) {
    AListener->UserConnected(session, entry->GetNickName(), local);
  });
  TellRightsListeners(entry);
}

void TQ3XConnectedUserList::UserChanged(TRemoteArg<Ptr<IQ3XCommUser>> AUser) {
  if (!FromServer("UserChanged") || !AUser) return;
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogDebug(this, "[CHANGED USER] %s", {ConnectedUserDescription(AUser)});
  const int32_t session = AUser->GetSessionID();
  if (session == FLocalSession)
    GetVisualNotification()->Show(
        ConnectedUserText("RSRightsChangedMsg", "Your rights in the meeting have changed"), "",
        TQ3XVisualNotificationType::vntInformation, false, nullptr, nullptr);
  const Ptr<TQ3XConnectedUserEntry> entry = Find(session);
  if (!entry) return;
  entry->ChangeRights(AUser->GetRights());
  TellRightsListeners(entry);
}

void TQ3XConnectedUserList::DisconnectedUser(TRemoteArg<Ptr<IQ3XCommUser>> AUser) {
  if (!FromServer("DisconnectedUser") || !AUser) return;
  std::lock_guard g(FLock);
  const int32_t session = AUser->GetSessionID();
  auto it = std::find_if(FConnectedUserList.begin(), FConnectedUserList.end(),
                         [&](const Ptr<TQ3XConnectedUserEntry>& e) { return e->GetSessionID() == session; });
  if (it == FConnectedUserList.end()) return;
  FConnectedUserList.erase(it);
  ForEachChangeListener([&](const Ptr<IQ3XConnectedUserChangeAware>& AListener) {
    if (!IsIntfFinalized(AListener)) AListener->UserDisconnected(session);
  });
}

void TQ3XConnectedUserList::ShowRightRequest(const char* AKey, const char* AEnglish,
                                             const std::string& ANickName) {
  // The nickname is another participant's text: it only fills the
  // placeholder, and the toast shows it as plain text.
  GetVisualNotification()->Show(Format(ConnectedUserText(AKey, AEnglish), ANickName),
                                ConnectedUserText("RSRightsRequestTitle", "Rights request"),
                                TQ3XVisualNotificationType::vntInformation, true,
                                FModerateDisplayerCallFactory->CreateTask(), nullptr);
}

void TQ3XConnectedUserList::AskedRightByUser(TRemoteArg<Ptr<IQ3XCommUser>> AUser,
                                             TQ3XInMeetingRight AAskedRights) {
  if (!FromServer("AskedRightByUser") || !AUser) return;
  if (!GetMyRights().Contains(crCanModerate)) return;
  const Ptr<TQ3XConnectedUserEntry> asking = Find(AUser->GetSessionID());
  if (!asking) return;
  if (AAskedRights == crCanShare && !asking->GetRights().Contains(crCanShare) &&
      FModerateDisplayerCallFactory)
    ShowRightRequest("RSShareRightRequest", "%s wants the right to share", asking->GetNickName());
  if (AAskedRights == crCanSendAudio && !asking->GetRights().Contains(crCanSendAudio) &&
      FModerateDisplayerCallFactory)
    ShowRightRequest("RSTalkRightRequest", "%s wants the right to talk", asking->GetNickName());
}

void TQ3XConnectedUserList::ImminentDisconnection() {
  if (!FromServer("ImminentDisconnection")) return;
  if (FBus)
    FBus->Send(cBusChannel_CommUserManager_ImminentDisconnection,
               IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(cImminentDisconnectionPayload)));
}

}  // namespace q3x
