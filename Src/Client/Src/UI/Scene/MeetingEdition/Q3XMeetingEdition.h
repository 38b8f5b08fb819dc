// The meeting edition wizard ("meetingEditionScene"): a header with the
// current step, a strip of step tabs and a stage of its own on which the
// four pages (general, mode, security, invitations) are pushed and popped.
// A page set on that stage holds the pages and the selected one; the pages
// share one meeting record under "MeetingEditingInfos".
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "UI/Q3XFmxStageView.h"
#include "UI/Q3XPageSet.h"
#include "UI/Q3XSceneController.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

inline constexpr const char* kMeetingEditionSceneName = "meetingEditionScene";
inline constexpr const char* kMeetingEditionGeneralSceneName = "meetingEditionGeneralScene";
inline constexpr const char* kMeetingEditionModeSceneName = "meetingEditionModeScene";
inline constexpr const char* kMeetingEditionSecuritySceneName = "meetingEditionSecurityScene";
inline constexpr const char* kMeetingEditionInviteSceneName = "meetingEditionInviteScene";

enum class TQ3XMeetingEditionSceneState { megssWaiting, megssActive, megssError };

struct IQ3XMeetingEditionController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMeetingEditionController, IQ3XSceneController, "{6F0C2A31-3D7E-4B57-9E1A-52C8D4A7B913}")
  // Selects the page of that key in the page set; nothing else.
  virtual void ChangePage(const std::string& AKey) = 0;
  // The security page is enabled when the meeting has not started, a PIN
  // code or WebRTC gateway switch is on, and Value.
  virtual void SetPagesetPortrait(bool Value) = 0;
  // Leaves the wizard without saving.
  virtual void Close() = 0;
};

struct IQ3XMeetingEditionView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XMeetingEditionView, IQ3XSceneView, "{0A4B6E95-8C21-47D3-A3F6-91E25B7C4D08}")
  virtual void SetState(TQ3XMeetingEditionSceneState ASceneState) = 0;
  virtual Ptr<IQ3XFmxStageView> GetFMXSubStageView() = 0;
  virtual void SetMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) = 0;
  // The tab strip mirrors the page set: one tab per page enabled now.
  virtual void BuildTabset(const Ptr<IQ3XPageSet>& Sender) = 0;
  virtual void ChangeSelectedTab(const Ptr<IQ3XPageSet>& Sender) = 0;
  virtual void ChangeEnabledTab(const Ptr<IQ3XPageSet>& Sender, const Ptr<IQ3XPageSetItem>& AItem) = 0;
};

}  // namespace q3x
