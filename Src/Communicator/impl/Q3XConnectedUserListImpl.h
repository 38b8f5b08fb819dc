// The client's live view of who is in the meeting and which rights each
// attendee holds. The meeting server's user manager calls the list, as one
// of its listeners, on the main thread; the list keeps the attendees in
// arrival order, tells connected-user listeners (held weakly) and rights
// listeners (held strongly), shows the rights toasts and announces on the
// bus a disconnection the server is about to make. It is also the local
// user's rights manager: requests become remote calls on the user manager
// with the local session id as their source.
//
// Only the meeting server (site 0) may make the listener's calls: a call
// that another participant sends straight to the list's address is logged
// and dropped.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Comm/Q3XCommFramework.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// The payload of "CommUserManager.ImminentDisconnection".
inline constexpr int32_t cImminentDisconnectionPayload = 1337;
// How long after its warning an attendee is forced out.
inline constexpr uint32_t cForcedDisconnectionDelayMs = 2000;

class TQ3XConnectedUserEntry : public TInterfacedObject, public IQ3XAttendee, public IQ3XConnectedUserEntry {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAttendee, IQ3XConnectedUserEntry)
  // Asserts a session id above 0 ("s") and a nickname ("n").
  TQ3XConnectedUserEntry(int32_t ASessionID, std::string ALogin, std::string ANickName, bool ALocalUser,
                         TQ3XInMeetingRights ARights);

  int32_t GetSessionID() override { return FSessionID; }
  std::string GetNickName() override { return FNickName; }
  std::string GetLogin() override { return FLogin; }
  TQ3XInMeetingRights GetRights() override { return FRights; }
  bool GetLocalUser() override { return FLocalUser; }
  // A room system or telephone joined through a gateway: the nickname holds
  // "Room H.323", "Room SIP" or "Phone" (case-sensitive).
  bool IsSpecialGatewayUser() override;
  void ChangeRights(TQ3XInMeetingRights ARights) { FRights = ARights; }

 private:
  int32_t FSessionID;
  std::string FNickName;
  bool FLocalUser;
  TQ3XInMeetingRights FRights;
  std::string FLogin;
};

class TQ3XConnectedUserList : public TQ3XUserRemotableObject,
                              public IQ3XInMeetingRightsManager,
                              public IQ3XCommUserManagerListener,
                              public IQ3XConnectedUserList {
 public:
  Q3X_IMPLEMENTS(TQ3XUserRemotableObject, IQ3XInMeetingRightsManager, IQ3XCommUserManagerListener,
                 IQ3XConnectedUserList)
  // Holds the user manager weakly (assertion "nacum"), takes its remote
  // calls on the main thread and registers itself as its listener.
  TQ3XConnectedUserList(int32_t ALocalSession, const Ptr<IQ3XCommUserManager>& ACommUserManager);
  // Unregisters from the user manager when it is still reachable.
  ~TQ3XConnectedUserList() override;

  // The application bus; may stay empty (then no bus message).
  void SetBus(const Ptr<IQ3XBus>& ABus) { FBus = ABus; }
  Ptr<IQ3XBus> GetBus() { return FBus; }

  // IQ3XConnectedUserList
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& AListener) override;
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& AListener) override;
  void UnregisterAllChangeListeners() override;
  bool IsUserConnected(const std::string& ANickName) override;
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t ASessionID) override;
  Ptr<IQ3XCommUserManager> GetCommUserManager() override;

  // IQ3XInMeetingRightsManager
  void SetModerateDisplayerCallFactory(
      const Ptr<IQ3XModerateDisplayerCallFactory>& AModerateDisplayerCallFactory) override;
  void AskRight(TQ3XInMeetingRight ARight) override;
  TQ3XInMeetingRights GetMyRights() override;
  Ptr<IQ3XAttendee> GetMyAttendee() override;
  int32_t GetMyID() override { return FLocalSession; }
  bool GiveRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) override;
  TQ3XAttendees GetAttendeeList() override;
  void RegisterAsRightsChangeAware(
      const Ptr<IQ3XInMeetingRightsChangeAware>& AInMeetingRightsChangeAware) override;
  void UnRegisterAsRightsChangeAware(
      const Ptr<IQ3XInMeetingRightsChangeAware>& AInMeetingRightsChangeAware) override;
  void DisconnectAttendee(int32_t ASessionID) override;
  bool IsSpecialGatewayUser(int32_t ASessionID) override;

  // IQ3XCommUserManagerListener (the meeting server's calls)
  void UserChanged(TRemoteArg<Ptr<IQ3XCommUser>> AUser) override;
  void NewUser(TRemoteArg<Ptr<IQ3XCommUser>> AUser) override;
  void DisconnectedUser(TRemoteArg<Ptr<IQ3XCommUser>> AUser) override;
  void AskedRightByUser(TRemoteArg<Ptr<IQ3XCommUser>> AUser, TQ3XInMeetingRight AAskedRights) override;
  void ImminentDisconnection() override;

 private:
  Ptr<TQ3XConnectedUserEntry> Find(int32_t ASessionID);
  // AProc for each change listener still alive, in order, under the
  // listener list's lock.
  void ForEachChangeListener(const std::function<void(const Ptr<IQ3XConnectedUserChangeAware>&)>& AProc);
  void TellRightsListeners(const Ptr<TQ3XConnectedUserEntry>& AEntry);
  // False, with a warning, when the call being carried out came from
  // another site than the meeting server's.
  bool FromServer(const char* ACall);
  void ShowRightRequest(const char* AKey, const char* AEnglish, const std::string& ANickName);

  std::recursive_mutex FLock;
  std::vector<Ptr<TQ3XConnectedUserEntry>> FConnectedUserList;
  Ptr<IQ3XWeakRefList> FChangeListeners;
  Ptr<IQ3XWeakRef> FCommUserManager;
  int32_t FLocalSession;
  Ptr<IQ3XBus> FBus;
  std::vector<Ptr<IQ3XInMeetingRightsChangeAware>> FInMeetingRightsChangeAwareList;
  TQ3XAttendees FAttendees;
  Ptr<IQ3XModerateDisplayerCallFactory> FModerateDisplayerCallFactory;
};

}  // namespace q3x
