// The rights of a participant as a value that travels by content in remote
// calls (one byte, bit n for right n), and the factory that rebuilds it on
// the receiving site; an attendee as scenes and panels see it, its plain
// copyable value, and the listener of rights changes.
#pragma once

#include <iterator>
#include <string>

#include "Common/Q3XEnum.h"
#include "Packages/RemoteInterfaceCall/Q3XUnserializedObjectFactory.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XSerializable.h"

namespace q3x {

struct IQ3XInMeetingRights : virtual IInterface {
  Q3X_INTERFACE(IQ3XInMeetingRights, IInterface, "{197D01E1-5CB1-45F5-AC17-09AC3E0BFFAD}")
  virtual TQ3XInMeetingRights GetRights() = 0;
};

class TQ3XInMeetingRightsObj : public TInterfacedObject, public IQ3XSerializable, public IQ3XInMeetingRights {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSerializable, IQ3XInMeetingRights)
  explicit TQ3XInMeetingRightsObj(TQ3XInMeetingRights ARights = {}) : FRights(ARights) {}
  TQ3XInMeetingRights GetRights() override { return FRights; }
  // Exactly one byte, the rights byte (also for the empty set).
  RawByteString Serialize() override;
  // The first byte becomes the rights, unchanged; later bytes are ignored.
  // Empty content raises instead of reading past its end.
  void Unserialize(const RawByteString& AData) override;

 private:
  TQ3XInMeetingRights FRights;
};

class TQ3XInMeetingRightsFactory : public TInterfacedObject, public IQ3XUnserializedObjectFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUnserializedObjectFactory)
  // A new rights value read from the content, as IQ3XSerializable.
  IInterfacePtr CreateObject(const RawByteString& ASerializedContent) override;
  TGUID GetGUID() override { return IQ3XInMeetingRights::IID; }
};

// The names of the rights ("crCanModerate" ... "crPassiveRemoteRoom").
inline std::string InMeetingRightName(TQ3XInMeetingRight ARight) {
  static constexpr const char* names[] = {"crCanModerate",  "crCanShare", "crCanSendAudio",
                                          "crCanSendVideo", "crCanChat",  "crPassiveRemoteRoom"};
  const size_t i = static_cast<size_t>(ARight);
  return i < std::size(names) ? names[i] : std::to_string(i);
}

struct IQ3XAttendee : virtual IInterface {
  Q3X_INTERFACE(IQ3XAttendee, IInterface, "{40712869-6051-40AC-BCA6-4D5BD8E89ED3}")
  virtual int32_t GetSessionID() = 0;
  virtual std::string GetNickName() = 0;
  virtual std::string GetLogin() = 0;
  virtual TQ3XInMeetingRights GetRights() = 0;
  virtual bool IsSpecialGatewayUser() = 0;
};

// A snapshot of an attendee, independent of the one it was copied from.
class TQ3XLocalAttendee : public TInterfacedObject, public IQ3XCloneable, public IQ3XAttendee {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable, IQ3XAttendee)
  TQ3XLocalAttendee() = default;
  TQ3XLocalAttendee(int32_t ASessionID, std::string ANickName, std::string ALogin,
                    TQ3XInMeetingRights ARights, bool AIsSpecialGatewayUser)
      : FSessionID(ASessionID),
        FNickName(std::move(ANickName)),
        FLogin(std::move(ALogin)),
        FRights(ARights),
        FIsSpecialGatewayUser(AIsSpecialGatewayUser) {}
  int32_t GetSessionID() override { return FSessionID; }
  std::string GetNickName() override { return FNickName; }
  std::string GetLogin() override { return FLogin; }
  TQ3XInMeetingRights GetRights() override { return FRights; }
  bool IsSpecialGatewayUser() override { return FIsSpecialGatewayUser; }
  // Copies the five values of ASource; no source changes nothing.
  virtual void AssignFrom(const Ptr<IQ3XAttendee>& ASource);
  IInterfacePtr Clone() override;

 private:
  int32_t FSessionID = 0;
  std::string FNickName;
  std::string FLogin;
  TQ3XInMeetingRights FRights;
  bool FIsSpecialGatewayUser = false;
};

struct IQ3XInMeetingRightsChangeAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XInMeetingRightsChangeAware, IInterface, "{DD88E5F2-97B2-4D3A-9593-63F1350022C9}")
  // The rights of AAttendee changed.
  virtual void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) = 0;
};

// Start-up: the rights factory registered under "IQ3XInMeetingRights", the
// server rights helper and the rights manager entered in the invoke
// registry.
void InitializeInMeetingRightsUnit();

}  // namespace q3x
