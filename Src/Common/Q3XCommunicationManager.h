// The meeting's kind and its communication groups: the group and group
// list values with their byte form (a little-endian count of groups, each
// its id, member count and members) and the factory that rebuilds a list
// passed by content; the contracts of the meeting server's communication
// manager and of its listener; and the in-meeting local communication
// manager with its listener and the video-presence contract.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/Q3XEnum.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/RemoteInterfaceCall/Q3XUnserializedObjectFactory.h"
#include "Packages/Utils/Q3XSerializable.h"

namespace q3x {

using TQ3XSessionID = int32_t;

struct IQ3XGroup : virtual IInterface {
  Q3X_INTERFACE(IQ3XGroup, IInterface, "{FA7A8610-65E3-48E2-90D2-F45E18172E64}")
  virtual void Add(TQ3XSessionID ASessionId) = 0;
  // Removes the first occurrence.
  virtual void Remove(TQ3XSessionID ASessionId) = 0;
  virtual bool IsSessionPresent(TQ3XSessionID ASessionId) = 0;
  virtual int32_t GetGroupId() = 0;
  // Raises EListError outside the members.
  virtual TQ3XSessionID GetSessionByIndex(int32_t AIndex) = 0;
  virtual int32_t Count() = 0;
};

struct IQ3XGroupList : virtual IInterface {
  Q3X_INTERFACE(IQ3XGroupList, IInterface, "{DF30C7E7-F8CB-45DB-A1DF-A1960661ACF9}")
  // The first group with the id, or none.
  virtual Ptr<IQ3XGroup> GetGroupById(int32_t AGroupId) = 0;
  // Raises EListError outside the list.
  virtual Ptr<IQ3XGroup> GetGroupByIndex(int32_t AIndex) = 0;
  // The first group holding the session, or none.
  virtual Ptr<IQ3XGroup> GetGroupBySession(TQ3XSessionID ASessionId) = 0;
  // Takes the session out of its group (dropping that group when it is not
  // group 0 and keeps fewer than 2 members), then adds it to the group with
  // the id when that group is still there.
  virtual void AddOrChangeSessionOfGroup(TQ3XSessionID ASessiondID, int32_t ANewGroupID) = 0;
  // From the last group to the first: the first group holding the session
  // loses it (and is dropped under the same rule); only that one.
  virtual void RemoveSessionFromGroup(TQ3XSessionID ASessionId) = 0;
  // A new empty group with the next id (1, 2, 3 ...; never given twice).
  virtual Ptr<IQ3XGroup> CreateAndAddNewGroup() = 0;
  virtual int32_t Count() = 0;
};

class TQ3XGroup : public TInterfacedObject, public IQ3XGroup {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XGroup)
  explicit TQ3XGroup(int32_t AGroupId) : FGroupId(AGroupId) {}
  void Add(TQ3XSessionID ASessionId) override { FSessionIDList.push_back(ASessionId); }
  void Remove(TQ3XSessionID ASessionId) override;
  bool IsSessionPresent(TQ3XSessionID ASessionId) override;
  int32_t GetGroupId() override { return FGroupId; }
  TQ3XSessionID GetSessionByIndex(int32_t AIndex) override;
  int32_t Count() override { return static_cast<int32_t>(FSessionIDList.size()); }

 private:
  int32_t FGroupId;
  std::vector<TQ3XSessionID> FSessionIDList;
};

class TQ3XGroupList : public TInterfacedObject, public IQ3XGroupList, public IQ3XSerializable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XGroupList, IQ3XSerializable)
  // Holds the empty group 0.
  TQ3XGroupList();
  Ptr<IQ3XGroup> GetGroupById(int32_t AGroupId) override;
  Ptr<IQ3XGroup> GetGroupByIndex(int32_t AIndex) override;
  Ptr<IQ3XGroup> GetGroupBySession(TQ3XSessionID ASessionId) override;
  void AddOrChangeSessionOfGroup(TQ3XSessionID ASessiondID, int32_t ANewGroupID) override;
  void RemoveSessionFromGroup(TQ3XSessionID ASessionId) override;
  Ptr<IQ3XGroup> CreateAndAddNewGroup() override;
  int32_t Count() override { return static_cast<int32_t>(FGroupList.size()); }

  RawByteString Serialize() override;
  // Appends the groups of the content behind those already held (a new
  // list keeps its empty group 0 in front). Empty content is an assertion
  // failure ("se"); a negative count or one that the bytes left cannot
  // hold raises EReadError before anything is allocated or appended.
  void Unserialize(const RawByteString& AData) override;

 private:
  // Drops AGroup when it is not group 0 and keeps fewer than 2 members.
  void DropWhenTooSmall(const Ptr<IQ3XGroup>& AGroup);
  std::vector<Ptr<IQ3XGroup>> FGroupList;
  int32_t FNbGroupCreated = 0;
};

class TQ3XGroupListFactory : public TInterfacedObject, public IQ3XUnserializedObjectFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUnserializedObjectFactory)
  IInterfacePtr CreateObject(const RawByteString& ASerializedContent) override;
  TGUID GetGUID() override { return IQ3XGroupList::IID; }
};

#define Q3X_IQ3XCommunicationListener_METHODS(M) \
  M(CommunicationChanged, Q3X_PARAM(TQ3XMeetingKind, AMeetingKind) Q3X_PARAM(Ptr<IQ3XGroupList>, AGroupList))
Q3X_REMOTE_INTERFACE(IQ3XCommunicationListener, "{35E3D520-5CCC-4188-9A6C-3A96928B0E27}",
                     Q3X_IQ3XCommunicationListener_METHODS)

#define Q3X_IQ3XCommunicationManager_METHODS(M)                                                        \
  M(RegisterListener, Q3X_PARAM(Ptr<IQ3XCommunicationListener>, AListener))                            \
  M(UnregisterListener, Q3X_PARAM(Ptr<IQ3XCommunicationListener>, AListener))                          \
  M(SwitchMeetingKind, Q3X_PARAM(TQ3XMeetingKind, AMeetingKind))                                       \
  M(EnterInComm, Q3X_PARAM(TQ3XSessionID, AFirstSessionId) Q3X_PARAM(TQ3XSessionID, ASecondSessionId)) \
  M(OutOfAllComm, Q3X_PARAM(TQ3XSessionID, AASessionId))                                               \
  M(NeedUpdate, Q3X_PARAM(Ptr<IQ3XCommunicationListener>, AListener))
Q3X_REMOTE_INTERFACE(IQ3XCommunicationManager, "{8958D55F-BF5B-480D-A9E3-B7C70D2F7247}",
                     Q3X_IQ3XCommunicationManager_METHODS)

struct IQ3EventsCommunicationManagerListener : virtual IInterface {
  Q3X_INTERFACE(IQ3EventsCommunicationManagerListener, IInterface, "{9B3F6A2D-41C8-4E7A-B05D-C2E8173F6A49}")
  virtual void MeetingKindChanged(TQ3XMeetingKind AMeetingKind) = 0;
  virtual void InComm() = 0;
  virtual void OutOfComm() = 0;
};

struct IQ3XLocalCommunicationManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XLocalCommunicationManager, IInterface, "{F21EC919-3CD7-4D42-9C78-E705EFE587A8}")
  virtual void SwitchMeetingKind(TQ3XMeetingKind AMeetingKind) = 0;
  virtual void EnterInComm(TQ3XSessionID AFirstSessionId, TQ3XSessionID ASecondSessionId) = 0;
  virtual void OutOfAllComm(TQ3XSessionID AASessionId) = 0;
  virtual void Init() = 0;
  virtual void NeedUpdate() = 0;
  virtual TQ3XMeetingKind GetMeetindKind() = 0;
  virtual void RegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>& AListener) = 0;
  virtual void UnRegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>& AListener) = 0;
  virtual bool IsInComm() = 0;
};

struct IQ3XVideoPresence : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoPresence, IInterface, "{C6E24B81-7D3A-4F95-A18E-5B29D0F4C763}")
  virtual void EnableVideoPresenceMode(int32_t AGroupId) = 0;
  virtual void DisableVideoPresenceMode(int32_t AGroupId) = 0;
  virtual int32_t SessionID() = 0;
};

// Start-up: the listener, the manager, the group list and the local
// manager entered in the invoke registry, and the group list factory
// registered under "IQ3XGroupList".
void InitializeCommunicationManagerUnit();

}  // namespace q3x
