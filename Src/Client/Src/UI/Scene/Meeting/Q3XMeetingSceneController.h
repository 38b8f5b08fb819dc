// The meeting details scene "meetingScene": one meeting of the signed-in
// user with its actions (join, modify, stop, cancel, call back, create
// again) and, for organizers, its waiting room.
#pragma once

#include "Client/Src/UI/Scene/Meeting/Q3XMeetingWaitingList.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr const char* kMeetingSceneName = "meetingScene";

struct IQ3XMeetingSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMeetingSceneController, IQ3XSceneController, "{B7D02E94-1A6C-4F38-9E5B-C84F71D2A609}")
  virtual void JoinMeeting() = 0;
  // The wizard on a fresh copy (the invite page for a call).
  virtual void ModifyMeeting() = 0;
  virtual void StopMeeting() = 0;
  virtual void DeleteMeeting() = 0;
  // Calls the meeting's attendees again, the user left out.
  virtual void VideoCall(bool AAudioOnly) = 0;
  // A new meeting from the one shown.
  virtual void CreateNew() = 0;
  virtual void BackToMeetingList() = 0;
  // (Re)loads the meeting record.
  virtual void GetMeetingInfos() = 0;
  // False while no record is loaded.
  virtual bool IsCall() = 0;
  // Nil for non-organizers.
  virtual Ptr<IQ3XMeetingWaitingList> GetMeetingWaitingList() = 0;
};

}  // namespace q3x
