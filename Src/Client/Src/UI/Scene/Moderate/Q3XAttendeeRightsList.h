// The attendees of the running meeting with their rights, as the attendees
// panel shows them, and the moderator's actions on them: give rights,
// disconnect, exclude from the meeting, change a person's status on the
// server. It is also a remote list of attendees keyed by session id
// (AsRemoteList<int32_t, Ptr<IQ3XAttendee>>): one participant connected
// twice with one login shows as two rows.
#pragma once

#include <cstdint>

#include "Client/Src/UI/Scene/Meeting/Q3XRemoteList.h"
#include "Common/Q3XEnum.h"
#include "Common/Q3XInMeetingRights.h"
#include "WebServices/Q3XMeetingAttendeeWebService.h"

namespace q3x {

using IQ3XAttendeeRemoteList = IQ3XRemoteList<int32_t, Ptr<IQ3XAttendee>>;
using IQ3XAttendeeRemoteListView = IQ3XRemoteListView<int32_t, Ptr<IQ3XAttendee>>;

struct IQ3XAttendeeRightsList : virtual IInterface {
  Q3X_INTERFACE(IQ3XAttendeeRightsList, IInterface, "{6A0E3F52-8B1D-4C79-A4E2-1D95C7B03F68}")
  // The local user's session id.
  virtual int32_t GetMyID() = 0;
  virtual TQ3XMeetingKind GetMeetingKind() = 0;
  // Whether the panel was opened for the meeting's organizer.
  virtual bool GetIsOrganizer() = 0;
  // Whether the local user holds crCanModerate at the last refresh.
  virtual bool GetIsModerator() = 0;
  // Asks the meeting server to give AAttendee exactly ARights (the whole
  // set); false when the request could not be sent.
  virtual bool GiveRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) = 0;
  virtual void Disconnect(const Ptr<IQ3XAttendee>& AAttendee) = 0;
  // Disconnects each, then asks the server once to remove them all from the
  // meeting's attendees.
  virtual void Exclude(const TQ3XAttendees& AAttendees) = 0;
  // Gives them all AStatus on the server, in one request.
  virtual void ChangeStatus(UserMeetingStatus AStatus, const TQ3XAttendees& AAttendees) = 0;
};

}  // namespace q3x
