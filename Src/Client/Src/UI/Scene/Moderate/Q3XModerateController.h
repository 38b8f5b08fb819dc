// The attendees panel's controller as its view sees it.
#pragma once

#include <cstdint>

#include "Client/Src/UI/Scene/Meeting/Q3XMeetingWaitingList.h"
#include "Client/Src/UI/Scene/Moderate/Q3XAttendeeRightsList.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr const char* kModerateSceneName = "attendeesScene";

struct IQ3XModerateController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XModerateController, IQ3XSceneController, "{3F8D1B6A-E254-4C07-9A3E-B71D5C02E8F4}")
  // Pops the panel from its stage.
  virtual void Back() = 0;
  // False once the rights manager is gone.
  virtual bool GiveRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) = 0;
  // -1 once the rights manager is gone.
  virtual int32_t GetMyId() = 0;
  virtual TQ3XMeetingKind GetMeetingKind() = 0;
  // The local user moderates and the invite helper says organizer.
  virtual bool GetIsOrganizer() = 0;
  // Opens the invitation flow on the meeting window's stage (organizers).
  virtual void InviteAttendee() = 0;
  // Nil unless the panel was built for an organizer.
  virtual Ptr<IQ3XMeetingWaitingList> GetMeetingWaitingList() = 0;
  virtual Ptr<IQ3XAttendeeRightsList> GetAttendeeRightsList() = 0;
};

}  // namespace q3x
