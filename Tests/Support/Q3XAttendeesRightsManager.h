// A rights manager that only hands out a fixed attendee list (and, when
// asked to, the moderation right); every request does nothing.
#pragma once

#include "Client/Src/Q3XInMeetingContentManager.h"

namespace q3x::test {

class TAttendeesRightsManager : public TInterfacedObject, public IQ3XInMeetingRightsManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingRightsManager)
  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>&) override {}
  void AskRight(TQ3XInMeetingRight) override {}
  TQ3XInMeetingRights GetMyRights() override {
    return Moderator ? TQ3XInMeetingRights{crCanModerate} : TQ3XInMeetingRights{};
  }
  Ptr<IQ3XAttendee> GetMyAttendee() override { return nullptr; }
  int32_t GetMyID() override { return 0; }
  bool GiveRights(const Ptr<IQ3XAttendee>&, TQ3XInMeetingRights) override { return false; }
  TQ3XAttendees GetAttendeeList() override { return Attendees; }
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>&) override {}
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>&) override {}
  void DisconnectAttendee(int32_t) override {}
  bool IsSpecialGatewayUser(int32_t) override { return false; }

  TQ3XAttendees Attendees;
  bool Moderator = false;
};

}  // namespace q3x::test
