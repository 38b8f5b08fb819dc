// The passive remote rooms of config.ini for the life of the program: it
// follows the meeting connection service and, while a meeting is
// connected, owns that meeting's session, through which it reads each
// room's state and invites or removes rooms. A room that joins loses the
// rights to send audio and video and gets the passive-room right. Lives on
// the main thread; finalized by the UI teardown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XMeetingSession.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "UI/Q3XPassiveRemoteRoom.h"

namespace q3x {

struct TQ3XPassiveRemoteRoomItem {
  std::string Login;  // never empty
  std::string Title;
  EPassiveRemoteRoomState State = EPassiveRemoteRoomState::disconnected;
};

// Makes the meeting session of a connected meeting.
using TQ3XMeetingSessionMaker =
    std::function<Ptr<IQ3XMeetingSession>(const Ptr<IQ3XApplicationContext>& AContext, int64_t AMeetingId)>;

class TQ3XPassiveRemoteRoom : public TQ3XFinalizableWeakInterfacedObject,
                              public IQ3XMeetingSessionListener,
                              public IQ3XObserver,
                              public IQ3XPassiveRemoteRoom {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XMeetingSessionListener, IQ3XObserver,
                 IQ3XPassiveRemoteRoom)
  Q3X_CLASS_NAME(TQ3XPassiveRemoteRoom)
  // One room per non-empty login, titled by the title of the same index.
  // With at least one room it observes the context's
  // "meetingConnectionService". AMakeSession defaults to the meeting
  // session over the context.
  TQ3XPassiveRemoteRoom(const Ptr<IQ3XApplicationContext>& AAppContext,
                        const std::vector<std::string>& ALogins, const std::vector<std::string>& ATitles,
                        TQ3XMeetingSessionMaker AMakeSession = {});

  void Finalize() override;

  // IQ3XPassiveRemoteRoom
  bool CanModerate() override;
  int32_t GetItemsCount() override { return static_cast<int32_t>(FItems.size()); }
  std::string GetLogin(int32_t AIndex) override;
  int32_t GetLoginIndex(const std::string& ALogin) override;
  std::string GetTitle(int32_t AIndex) override;
  bool IsAvailable(int32_t AIndex) override;
  EPassiveRemoteRoomState GetState(int32_t AIndex) override;
  void Invite(int32_t AIndex, const TProcessMessagesCallback& AProcessMessages) override;
  void Remove(int32_t AIndex, const TProcessMessagesCallback& AProcessMessages) override;
  void RemoveAll(const TProcessMessagesCallback& AProcessMessages) override;
  void InsertListener(int32_t AIndex, const Ptr<IQ3XPassiveRemoteRoomListener>& AListener) override;
  void AddListener(const Ptr<IQ3XPassiveRemoteRoomListener>& AListener) override;
  void FreeListener(int32_t AIndex) override;
  void RemoveListener(const Ptr<IQ3XPassiveRemoteRoomListener>& AListener) override;

  // IQ3XMeetingSessionListener
  void OnStarted(const Ptr<IQ3XMeetingSession>& ASender) override;
  void OnChanged(const Ptr<IQ3XMeetingSession>& ASender) override;
  void OnConnected(const Ptr<IQ3XMeetingSession>& ASender, const Ptr<IQ3XAttendee>& AAttendee) override;

  // IQ3XObserver: the meeting connection service changed.
  void Update(const IInterfacePtr& AObservable) override;

  // The current meeting's session; nil outside meetings.
  const Ptr<IQ3XMeetingSession>& Session() const { return FSession; }
  // The connection service observed; nil when no room is configured.
  const Ptr<IQ3XMeetingConnectionService>& ConnectionService() const { return FMeetingConnectionService; }

 protected:
  void AfterConstruction() override;

 private:
  bool ValidIndex(int32_t AIndex) const { return AIndex >= 0 && static_cast<size_t>(AIndex) < FItems.size(); }
  void StartSession(int64_t AMeetingId);
  void StopSession();

  std::vector<TQ3XPassiveRemoteRoomItem> FItems;
  TQ3XOrderedListeners<IQ3XPassiveRemoteRoomListener> FListeners;
  Ptr<IQ3XApplicationContext> FAppContext;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XMeetingSession> FSession;
  TQ3XMeetingSessionMaker FMakeSession;
};

// The rooms of config.ini's "Passive remote room.*" sections, logins and
// titles index for index, over AAppContext.
Ptr<IQ3XPassiveRemoteRoom> CreatePassiveRemoteRoom(const Ptr<IQ3XApplicationContext>& AAppContext,
                                                   const TQ3XIniConfigPassiveRemoteRooms& ARooms);

}  // namespace q3x
