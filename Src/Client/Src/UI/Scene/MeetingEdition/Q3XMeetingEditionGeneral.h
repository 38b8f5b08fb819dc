// The general page of the meeting edition wizard
// ("meetingEditionGeneralScene"): subject, start, duration and recurrence
// of the shared meeting record. Its Next has the record validated by the
// server before the next page is shown; its Previous closes the wizard.
#pragma once

#include <string>

#include "UI/Q3XSceneController.h"
#include "UI/Q3XScenePageView.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

enum class TQ3XMeetingEditionGeneralSceneState { megssWaiting, megssActive, megssError };

// The longest subject the server takes.
inline constexpr size_t kMeetingSubjectMaxLength = 100;

struct IQ3XMeetingEditionGeneralController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMeetingEditionGeneralController, IQ3XSceneController,
                "{C7E29A5B-4F18-4D36-B0A2-6E93F1D7C845}")
  // Checks the subject, then asks for the next page (on a wizard) or has
  // the server validate the record and pushes the mode page.
  virtual void Validate(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) = 0;
  // Opens the recurrence editor on the record.
  virtual void EditRecurrence(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) = 0;
  // The previous page, or leaves the stage from the first one.
  virtual void Back() = 0;
};

struct IQ3XMeetingEditionGeneralView : virtual IQ3XScenePageView {
  Q3X_INTERFACE(IQ3XMeetingEditionGeneralView, IQ3XScenePageView, "{5B81D3F6-2A97-4C0E-8D64-A1F7E25C9B30}")
  // The record with the controls written into it and the local time zone
  // stamped; nil without a record.
  virtual IQ3XMeetingEditingInfosPtr GetMeetingInfos() = 0;
  // Fills every control from the record.
  virtual void SetMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) = 0;
  // The subject's prompt, taken as the subject when none is typed.
  virtual void SetDefaultSubject(const std::string& ADefaultSubject) = 0;
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetState(TQ3XMeetingEditionGeneralSceneState ASceneState) = 0;
};

}  // namespace q3x
