// A participant as the meeting server describes it, its byte form (the
// content of an IQ3XCommUser argument: session id, nickname, rights byte,
// login, integers little-endian, texts UTF-8 behind their byte count) and
// the factory that rebuilds it on the receiving site.
#pragma once

#include <string>

#include "Comm/Q3XCommFramework.h"
#include "Packages/Utils/Q3XChronometerIntf.h"

namespace q3x {

class TQ3XCommUser : public TInterfacedObject, public IQ3XSerializable, public IQ3XCommUser {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSerializable, IQ3XCommUser)
  // Starts the inactivity stopwatch and draws a fresh session GUID.
  TQ3XCommUser(int32_t ASessionID, std::string ANickname, int64_t AAccessTokenId, TQ3XInMeetingRights ARights,
               std::string ALogin);

  int32_t GetSessionID() override { return FSessionID; }
  TGUID GetSessionGUID() override { return FSessionGUID; }
  std::string GetNickName() override { return FNickname; }
  std::string GetConnectionNickname() override { return FConnectionNickname; }
  std::string GetLogin() override { return FLogin; }
  TQ3XInMeetingRights GetRights() override { return FRights; }
  // Data came from the participant now: the stopwatch starts again.
  void HasNetworkActivity() override;
  // Milliseconds since the stopwatch last started.
  int64_t GetLastNetworkInactiviyDuration() override;

  int64_t GetAccesTokenID() const { return FAccessTokenId; }
  void SetRights(TQ3XInMeetingRights ARights) { FRights = ARights; }
  void SetConnectionNickname(std::string AValue) { FConnectionNickname = std::move(AValue); }

  RawByteString Serialize() override;
  // Reads the content from its first byte; bytes after the login are
  // ignored. Content too short for a field it announces, a negative length
  // or too few bytes for the fixed fields raise, and nothing is stored.
  void Unserialize(const RawByteString& AData) override;
  // "<nickname> (<login>)", "Session ID: <id>", "Rights:     " and the
  // names of the rights held, each after the first on a line of its own
  // under the first.
  std::string ToString() const;

 private:
  int32_t FSessionID;
  TGUID FSessionGUID;
  std::string FNickname;
  std::string FConnectionNickname;
  int64_t FAccessTokenId;
  TQ3XInMeetingRights FRights;
  std::string FLogin;
  Ptr<IQ3XChronometer> FInactivityChronometer;
};

class TQ3XCommUserFactory : public TInterfacedObject, public IQ3XUnserializedObjectFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUnserializedObjectFactory)
  // A new record read from the content, as IQ3XSerializable.
  IInterfacePtr CreateObject(const RawByteString& ASerializedContent) override;
  TGUID GetGUID() override { return IQ3XCommUser::IID; }
};

// A random (version 4) GUID.
TGUID NewRandomGUID();

// Start-up: the record factory registered under "IQ3XCommUser".
void InitializeCommUserManagerUnit();

}  // namespace q3x
