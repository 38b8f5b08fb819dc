// The security page of the meeting edition wizard
// ("meetingEditionSecurityScene"): who may reach the meeting without an
// account of the server (guests, web browser, telephone, SIP / H.323
// rooms), and the security level that follows from that choice.
#pragma once

#include "UI/Q3XSceneController.h"
#include "UI/Q3XScenePageView.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

enum class TQ3XMeetingEditionSecuritySceneState { megssWaiting, megssActive, megssError };

struct IQ3XMeetingEditionSecurityController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMeetingEditionSecurityController, IQ3XSceneController,
                "{D61F2A84-0C39-4E75-8B2A-F4E7C15D90A6}")
  // Checks the subject, then asks for the next page (on a wizard) or has
  // the server validate the record and pushes the invite page.
  virtual void Validate(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) = 0;
  // The previous page, or leaves the stage.
  virtual void Back() = 0;
};

struct IQ3XMeetingEditionSecurityView : virtual IQ3XScenePageView {
  Q3X_INTERFACE(IQ3XMeetingEditionSecurityView, IQ3XScenePageView, "{72B0E4D9-1A63-4C8F-A5E0-3D9F6B28C1E7}")
  // Checks the rows of the record's options; locked once the meeting started.
  virtual void SetMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) = 0;
  // The record, secured, with the chosen options in their fixed order.
  virtual IQ3XMeetingEditingInfosPtr GetMeetingInfos() = 0;
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetState(TQ3XMeetingEditionSecuritySceneState ASceneState) = 0;
};

}  // namespace q3x
