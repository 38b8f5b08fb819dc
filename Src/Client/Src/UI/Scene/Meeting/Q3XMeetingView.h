// What the meeting details controller asks of its view.
#pragma once

#include <cstdint>
#include <string>

#include "UI/Q3XSceneView.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

enum class TQ3XMeetingSceneState : uint8_t {
  mssWaiting,
  mssStartedOwned,
  mssNotStartedOwned,
  mssStartedNotOwned,
  mssNotStartedNotOwned,
  mssStopped,
  mssError
};

struct IQ3XMeetingView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XMeetingView, IQ3XSceneView, "{4F1C9A62-83D5-4E07-B2A8-6D0E5C3B9F14}")
  virtual void SetMeetingInfos(const IQ3XMeetingFullInfosPtr& AMeetingInfos) = 0;
  virtual void SetState(TQ3XMeetingSceneState ASceneState) = 0;
  // Shows (true) or drops the waiting room list.
  virtual void ShowMeetingWaitingList(bool AValue) = 0;
  // The waiting room changed: the sections are laid out again.
  virtual void MeetingWaitingChange() = 0;
  // Shown trimmed.
  virtual void SetErrorMessage(const std::string& AMessage) = 0;
};

}  // namespace q3x
