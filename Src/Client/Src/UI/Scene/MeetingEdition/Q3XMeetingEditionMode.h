// The mode page of the meeting edition wizard ("meetingEditionModeScene"):
// the meeting runs as a classic meeting, as a fusion meeting (independent
// discussion groups in one meeting) or as a conference before a large
// audience, as the user's feature switches allow.
#pragma once

#include "UI/Q3XSceneController.h"
#include "UI/Q3XScenePageView.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

enum class TQ3XMeetingEditionModeSceneState { megssWaiting, megssActive, megssError };

struct IQ3XMeetingEditionModeController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMeetingEditionModeController, IQ3XSceneController,
                "{3E8B51C2-7D04-4A96-B2F1-9C6A0E47D5B3}")
  // Checks the subject, then asks for the next page (on a wizard) or has
  // the server validate the record and pushes the security page.
  virtual void Validate(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) = 0;
  // The previous page, or leaves the stage.
  virtual void Back() = 0;
};

struct IQ3XMeetingEditionModeView : virtual IQ3XScenePageView {
  Q3X_INTERFACE(IQ3XMeetingEditionModeView, IQ3XScenePageView, "{A47C09E3-5B12-4F68-9D3E-61B8F2C0A7D4}")
  // Checks the record's mode; the choice is locked once the meeting started.
  virtual void SetMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) = 0;
  // The record with the checked mode written into it; nil without a record.
  virtual IQ3XMeetingEditingInfosPtr GetMeetingInfos() = 0;
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetState(TQ3XMeetingEditionModeSceneState ASceneState) = 0;
  // Lays the content out again; the value does not change the layout.
  virtual void SetLandscapeMode(bool Value) = 0;
};

}  // namespace q3x
