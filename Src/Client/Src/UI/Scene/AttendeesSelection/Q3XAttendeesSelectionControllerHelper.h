// What the attendee selection controllers share: the user's contact list
// and web-service errors turned into view updates, the attendee, moderator
// and disabled lists built for the view, contact requests, and leaving the
// flow.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

struct IQ3XAttendeesSelectionControllerHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XAttendeesSelectionControllerHelper, IInterface, "{C41A7E93-5D28-4B6F-9E10-2A8F3D7C6B54}")
  // Every web-service answer that reaches the controller; true when the
  // helper took it (the contact list, any error).
  virtual bool OnAttendeesSelectionUpdate(const IInterfacePtr& AObservable) = 0;
  // Shows the attendee side: the moderators are the attendees of the
  // organizer e-mails, the signed-in user's entry is disabled.
  virtual void RefreshAttendeesList(const Ptr<IQ3XInterfaceList>& AAttendees,
                                    const std::vector<std::string>& AOrganizersEmails,
                                    const std::string& AConnectedUserMail) = 0;
  // Only the moderator marks.
  virtual void UpdateOrganizersList(const Ptr<IQ3XInterfaceList>& AAttendees,
                                    const std::vector<std::string>& AOrganizersEmails) = 0;
  virtual void RequestContact(const std::string& AEmail) = 0;
  // Leaves the wizard, or pops the stage to its first scene.
  virtual void CloseView() = 0;
};
using IQ3XAttendeesSelectionControllerHelperPtr = Ptr<IQ3XAttendeesSelectionControllerHelper>;

}  // namespace q3x
