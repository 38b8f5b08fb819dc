// The loopback meeting server's communication manager (object 119 of site
// 0): the meeting's kind and its communication groups. Every listener gets
// the whole state (kind and group list) after every change; a registration
// and NeedUpdate send it to that listener alone. Like the meeting's own
// object it checks no rights on kind switches and enter/leave requests.
#pragma once

#include <cstdint>
#include <vector>

#include "Fixtures/MeetingServer/Q3XMeetingServerUserManager.h"

namespace q3x::meetingserver {

inline constexpr const char* cCommunicationListenerGuid = "{35E3D520-5CCC-4188-9A6C-3A96928B0E27}";
// The meeting kinds.
inline constexpr uint8_t cKindStandard = 0, cKindVideoPresence = 1, cKindWebinar = 2;

class TCommManager {
 public:
  TCommManager(TMeetingObjectHost& AHost, TUserManager& AUsers) : FHost(AHost), FUsers(AUsers) {}

  void SetKind(uint8_t AKind) { FKind = AKind; }
  // A session started or ended.
  void UserConnected(int32_t ASession);
  void UserDisconnected(int32_t ASession);
  void Serve(int32_t ASite, TCallReader& AReader, int32_t AMethod);
  // The groups as sent ("<id>:<members,...>" joined by spaces).
  std::string GroupsText() const;

 private:
  TGroupValue* GroupOf(int32_t ASession);
  TGroupValue* GroupById(int32_t AId);
  void DropWhenTooSmall(int32_t AId);
  void Move(int32_t ASession, int32_t AGroupId);
  void RemoveFromGroup(int32_t ASession);
  void ResetRights(uint8_t ARights, bool AKeepPassiveRoom, int32_t AOnly = 0);
  void Send(TAddr AListener);
  void NotifyAll();

  TMeetingObjectHost& FHost;
  TUserManager& FUsers;
  uint8_t FKind = cKindStandard;
  std::vector<TGroupValue> FGroups{TGroupValue{}};
  int32_t FCreated = 0;
  std::vector<int32_t> FConnected;
  std::vector<TAddr> FListeners;
};

}  // namespace q3x::meetingserver
