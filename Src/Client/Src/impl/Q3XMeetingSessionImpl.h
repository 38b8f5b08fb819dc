// The meeting session of one connected meeting: registered on the
// meeting's connected user list (both of its faces), it fetches the
// meeting's record from the management server at once and keeps it; a
// moderator's invitations and removals change that record and send it back.
// Lives on the main thread. The owner finalizes it before releasing it.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/Q3XMeetingSession.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

// How long a wait for a change of the meeting's record and for an
// attendee's disconnection may last (more than this ends it).
inline constexpr int64_t cMeetingSessionUpdateWaitMs = 4999;
inline constexpr int64_t cMeetingSessionDisconnectWaitMs = 1999;

class TQ3XMeetingSession : public TQ3XFinalizableWeakInterfacedObject,
                           public IQ3XMeetingSession,
                           public IQ3XConnectedUserChangeAware,
                           public IQ3XInMeetingRightsChangeAware,
                           public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XMeetingSession, IQ3XConnectedUserChangeAware,
                 IQ3XInMeetingRightsChangeAware, IQ3XObserver)
  Q3X_CLASS_NAME(TQ3XMeetingSession)
  // Takes "ConnectedUserListName", "QMDSComMgr" and "connectInfos" from
  // the context; what is missing leaves its feature off.
  TQ3XMeetingSession(const Ptr<IQ3XApplicationContext>& AApplicationContext, int64_t AMeetingId);

  void Finalize() override;

  // IQ3XMeetingSession
  int64_t GetMeetingId() override { return FMeetingId; }
  std::string GetMyLogin() override;
  bool CanModerate() override;
  bool IsConnected(const std::string& ALogin) override;
  // Also gives the attendee's session id, 0 when not connected.
  bool IsConnected(const std::string& ALogin, int32_t& ALoginId);
  bool IsInvited(const std::string& ALogin) override;
  void Invite(const std::string& ALogin, const TProcessMessagesCallback& AProcessMessages) override;
  void Remove(const std::string& ALogin, const TProcessMessagesCallback& AProcessMessages) override;
  void SetRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) override;
  void InsertListener(int32_t AIndex, const Ptr<IQ3XMeetingSessionListener>& AListener) override;
  void AddListener(const Ptr<IQ3XMeetingSessionListener>& AListener) override;
  void FreeListener(int32_t AIndex) override;
  void RemoveListener(const Ptr<IQ3XMeetingSessionListener>& AListener) override;

  // IQ3XConnectedUserChangeAware
  void UserConnected(int32_t ASessionID, const std::string& ANickName, bool ALocalUser) override;
  void UserDisconnected(int32_t ASessionID) override;
  // IQ3XInMeetingRightsChangeAware
  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override;
  // IQ3XObserver: the management server's answers.
  void Update(const IInterfacePtr& AObservable) override;

  // The meeting's record once received; nil before.
  const IQ3XMeetingFullInfosPtr& MeetingInfos() const { return FMeetingInfos; }
  // Failed answers counted since the last change was sent.
  int32_t OperationCancelled() const { return FOperationCancelled; }

 protected:
  void AfterConstruction() override;

 private:
  void SendMeetingUpdate();
  // Calls AProcessMessages while AGoOn holds, until more than ALimitMs
  // passed, the session was finalized, or (with AEndOnFailure) an answer
  // failed.
  template <class F>
  void WaitWhile(const TProcessMessagesCallback& AProcessMessages, int64_t ALimitMs, bool AEndOnFailure,
                 F&& AGoOn);
  template <class F>
  void Notify(F&& AProc);
  Ptr<IQ3XMeetingSession> Self();

  int64_t FMeetingId;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XInMeetingRightsManager> FInMeetingRightsManager;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingServiceFactory;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  IQ3XMeetingFullInfosPtr FMeetingInfos;
  Ptr<IQ3XUserInfosUtil> FUserInfosUtil;
  TQ3XOrderedListeners<IQ3XMeetingSessionListener> FListeners;
  int32_t FOperationCancelled = 0;
};

}  // namespace q3x
