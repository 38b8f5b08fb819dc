// The recurrence editor scene ("meetingRecurrenceScene"): the meeting
// edition wizard pushes it with the meeting record under
// "MeetingEditingInfos"; Confirm writes the new rule into the record and
// closes the scene, Previous closes it without writing.
#pragma once

#include <string>

#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr const char* kMeetingRecurrenceSceneName = "meetingRecurrenceScene";
inline constexpr const char* kMeetingEditingInfosModelName = "MeetingEditingInfos";

struct IQ3XMeetingRecurrenceController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMeetingRecurrenceController, IQ3XSceneController,
                "{365437EB-CEF2-46EC-B371-D74ABC32E91D}")
  // Stores the rule in the record and closes the scene.
  virtual void Validate(const std::string& ARRule) = 0;
  // Closes the scene.
  virtual void Back() = 0;
};

}  // namespace q3x
