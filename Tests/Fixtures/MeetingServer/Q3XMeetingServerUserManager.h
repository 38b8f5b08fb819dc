// The loopback meeting server's user manager (object 121 of site 0): the
// table of participants, their rights and their listeners. It runs under
// the server's lock, one operation at a time; every callback of one
// operation goes out, in registration order, before the next starts.
// Refused requests answer nothing. Inactivity is read on the manager's own
// clock, which a test moves by hand.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Fixtures/MeetingServer/Q3XMeetingServerCodec.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerValues.h"

namespace q3x::meetingserver {

inline constexpr const char* cCommUserManagerListenerGuid = "{53CEDA16-B1CE-4581-B4BC-047A878C2DB8}";

// What the server objects need of the server around them.
struct TMeetingObjectHost {
  virtual ~TMeetingObjectHost() = default;
  // A remote call from a server object to a client's object.
  virtual void CallObject(TAddr AFrom, TAddr ATo, const TWire& AContent) = 0;
  // One line of the server's call record.
  virtual void NoteLine(std::string ALine) = 0;
  // Closes the connection of the site once the operation in progress ends.
  virtual void CloseConnection(int32_t ASite) = 0;
};

// The rights bits.
inline constexpr uint8_t cRightModerate = 0x01, cRightPassiveRoom = 0x20;

class TUserManager {
 public:
  explicit TUserManager(TMeetingObjectHost& AHost) : FHost(AHost) {}

  // A participant whose login succeeded (nothing when the session is
  // known): its nickname made unique, remembered rights restored.
  void Arrive(int32_t ASession, const std::string& ANickname, const std::string& ALogin,
              uint8_t AInitialRights, int64_t AAccessTokenId);
  // The session ended (nothing when it is unknown).
  void Depart(int32_t ASession);
  // Data came from the site.
  void Activity(int32_t ASite);
  // One remote call on the object from a client site.
  void Serve(int32_t ASite, TCallReader& AReader, int32_t AMethod);

  // Rights set by the server itself; every listener hears UserChanged.
  bool Exists(int32_t ASession) const;
  uint8_t GetRights(int32_t ASession) const;
  void GiveRights(int32_t ASession, uint8_t ARights);

  // The clock in milliseconds; every 3000 ms of it a purge reads the
  // participants' inactivity: over 4000 ms a warning line, over 7000 ms
  // the connection is closed and the departure run 1000 ms later.
  int64_t Now() const { return FNow; }
  void Advance(int64_t AMs);

  // "<session> <nickname>" in arrival order.
  std::vector<std::string> Table() const;

 private:
  struct TUser {
    TUserValue Value;
    std::string ConnectionNickname;
    int64_t AccessTokenId = 0;
    int64_t LastActivity = 0;
  };
  TUser* Find(int32_t ASession);
  const TUser* Find(int32_t ASession) const;
  void TellAll(int32_t AMethod, const TUserValue& AUser);
  void Purge();
  void RunDue();

  TMeetingObjectHost& FHost;
  std::vector<TUser> FUsers;
  std::map<std::string, uint8_t> FRemembered;
  std::vector<TAddr> FListeners;
  int64_t FNow = 0, FNextPurge = 3000;
  std::vector<std::pair<int64_t, int32_t>> FDueDepartures;
};

}  // namespace q3x::meetingserver
