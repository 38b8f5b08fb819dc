// Starts an instant meeting with chosen users on behalf of a scene: a new
// video or audio call (the outgoing-call scene is shown), or, when the
// signed-in user organizes the meeting he is in, an invitation of the users
// into that meeting.
#pragma once

#include "Client/Src/UI/Scene/Q3XInstantMeetingProcessListener.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

struct IQ3XInstantMeetingHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XInstantMeetingHelper, IInterface, "{8D4A428E-172C-4A73-9C7C-726543173DED}")
  // Binds the meeting service and the meeting connection to the signed-in
  // user.
  virtual void Initialize() = 0;
  // AUsers (IQ3XUserInfos) into the meeting in progress when
  // AAddToCurrentMeeting and the user organizes it, else a new call. The
  // list is the caller's and gains the signed-in user when he is missing.
  virtual void InviteToAnInstantMeeting(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers,
                                        bool AAddToCurrentMeeting) = 0;
  // A new call with AUsers (modified as above).
  virtual void VideoCall(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers) = 0;
  // Kept weakly.
  virtual void SetInstantMeetingProcessListener(const Ptr<IQ3XInstantMeetingProcessListener>& AListener) = 0;
};

}  // namespace q3x
