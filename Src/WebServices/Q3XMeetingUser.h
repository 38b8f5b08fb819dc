// One person in a meeting or in its waiting room, as the meeting-attendee
// service and the meeting activities read it. The class and its converters
// are in impl/RESTMeetingUserImpl.h.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XMeetingUser : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingUser, IInterface, "{5A26BAD9-B63D-4F33-8F3D-616A3C07D4A5}")
  // Copies the five values of ASource; nothing for nil.
  virtual void Assign(const Ptr<IQ3XMeetingUser>& ASource) = 0;
  // The person's identity in lists and in attendee calls.
  virtual std::string GetUserKey() = 0;
  virtual std::string GetFullname() = 0;
  virtual bool GetIsOrganizer() = 0;
  // A guest who is not signed in.
  virtual bool GetIsAnonymous() = 0;
  // The id of the person's join request (to approve or refuse it).
  virtual std::string GetRequestUID() = 0;
};
using IQ3XMeetingUserPtr = Ptr<IQ3XMeetingUser>;

}  // namespace q3x
