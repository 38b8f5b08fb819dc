// The rights of a participant as a value that travels by content in remote
// calls (one byte, bit n for right n), and the factory that rebuilds it on
// the receiving site; an attendee as scenes and panels see it, its plain
// copyable value, the listener of rights changes, and the local user's
// rights manager (the meeting's connected user list implements it).
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "Common/Q3XEnum.h"
#include "Packages/RemoteInterfaceCall/Q3XUnserializedObjectFactory.h"
#include "Packages/Task/Q3XThreadPool.h"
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

// Gives the action of the rights-request toast: a task that opens the
// attendees (moderate) panel.
struct IQ3XModerateDisplayerCallFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XModerateDisplayerCallFactory, IInterface, "{8D41B6E2-95C3-4A07-B1F8-2E6C9D0A7B53}")
  virtual Ptr<IQ3XThreadPoolTask> CreateTask() = 0;
};

using TQ3XAttendees = std::vector<Ptr<IQ3XAttendee>>;

// The local user's rights and the moderator's actions on attendees; every
// request goes to the meeting's user manager with the local session id as
// its source. Called on the main thread.
struct IQ3XInMeetingRightsManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XInMeetingRightsManager, IInterface, "{5F2C8A41-7B3E-4D96-A1C5-E08B3D6F2947}")
  virtual void SetModerateDisplayerCallFactory(
      const Ptr<IQ3XModerateDisplayerCallFactory>& AModerateDisplayerCallFactory) = 0;
  // Asks the moderators for one right.
  virtual void AskRight(TQ3XInMeetingRight ARight) = 0;
  // The empty set while the local user's entry is absent.
  virtual TQ3XInMeetingRights GetMyRights() = 0;
  virtual Ptr<IQ3XAttendee> GetMyAttendee() = 0;
  virtual int32_t GetMyID() = 0;
  // False, and nothing sent, when the user manager is out of reach.
  virtual bool GiveRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) = 0;
  // A snapshot in the list's order.
  virtual TQ3XAttendees GetAttendeeList() = 0;
  // Told at once with the local entry when it exists; a listener may be
  // registered twice.
  virtual void RegisterAsRightsChangeAware(
      const Ptr<IQ3XInMeetingRightsChangeAware>& AInMeetingRightsChangeAware) = 0;
  // Removes the first registration.
  virtual void UnRegisterAsRightsChangeAware(
      const Ptr<IQ3XInMeetingRightsChangeAware>& AInMeetingRightsChangeAware) = 0;
  // Warns the attendee now and forces it out 2000 ms later.
  virtual void DisconnectAttendee(int32_t ASessionID) = 0;
  virtual bool IsSpecialGatewayUser(int32_t ASessionID) = 0;
};

// Start-up: the rights factory registered under "IQ3XInMeetingRights", the
// server rights helper and the rights manager entered in the invoke
// registry.
void InitializeInMeetingRightsUnit();

}  // namespace q3x
