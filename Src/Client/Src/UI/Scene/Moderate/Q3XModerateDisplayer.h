// Opens the attendees panel from outside the meeting window: the rights
// manager's "Rights request" toast runs a task of the call factory, which
// asks the in-meeting controller (held weakly) to show the panel.
#pragma once

#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingController.h"
#include "Common/Q3XInMeetingRights.h"

namespace q3x {

struct IQ3XModerateDisplayer : virtual IInterface {
  Q3X_INTERFACE(IQ3XModerateDisplayer, IInterface, "{9E4C2A61-3B7F-4D58-A0E9-64C1B8D3F275}")
  // Kept weakly; nil forgets the controller.
  virtual void SetInMeetingController(const Ptr<IQ3XInMeetingController>& AInMeetingController) = 0;
  // The controller's ShowAttendees while it lives; nothing once it is gone.
  virtual void ShowModerate() = 0;
};

}  // namespace q3x
