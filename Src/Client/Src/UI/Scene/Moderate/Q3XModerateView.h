// The attendees panel's view as its controller sees it.
#pragma once

#include <string>

#include "Common/Q3XEnum.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XModerateView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XModerateView, IQ3XSceneView, "{A6C07E39-1D4B-4F82-B5E0-2C9F3A8D6B17}")
  virtual void UpdateMeetingKind(TQ3XMeetingKind AMeetingKind) = 0;
  virtual void SetIsOrganizer(bool AValue) = 0;
  virtual void SetIsModerator(bool AValue) = 0;
  virtual void MeetingWaitingChange() = 0;
  virtual void AttendeeRightsChange() = 0;
  // Shows the message of a server request that failed, in the panel.
  virtual void ShowServerError(const std::string& AMessage) = 0;
};

}  // namespace q3x
