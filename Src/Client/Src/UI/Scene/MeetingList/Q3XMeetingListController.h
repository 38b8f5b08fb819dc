// What the meeting list view asks of its controller.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "UI/Q3XSceneController.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

inline constexpr const char* kMeetingListSceneName = "meetingListScene";
inline constexpr const char* kMeetingListingInfosModelName = "MeetingListingInfos";
inline constexpr const char* kMeetingDetailsSceneName = "meetingScene";
inline constexpr const char* kShortCutSceneName = "shortCutScene";
// The first page of the history, then the pages read at the bottom.
inline constexpr int32_t kMeetingHistoryFirstPage = 50;
inline constexpr int32_t kMeetingHistoryNextPage = 20;

struct IQ3XMeetingListController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMeetingListController, IQ3XSceneController, "{5A0E7C92-3D18-4B6F-A4E1-9C2B8D7F6A35}")
  // Joins the meeting, or goes back home when it is the one connected or
  // being connected.
  virtual void ToggleConnectionToMeeting(const std::string& AUniqueMeetingId) = 0;
  virtual void ShowMeetingInfos(const Ptr<IQ3XMeetingListingInfos>& AMeetingInfos) = 0;
  virtual void ShowMeetingInfos(const Ptr<IQ3XMeetingHistoryInfos>& AMeetingInfos) = 0;
  virtual void ScheduleMeeting() = 0;
  virtual void ReadMyMeetingsHistory(int32_t AStartIndex, int32_t ACount) = 0;
  virtual void ViewRecording(const Ptr<IQ3XMeetingHistoryInfos>& AMeetingHistoryInfos) = 0;
  // Leaves the current meeting and goes home.
  virtual void Disconnect() = 0;
};

}  // namespace q3x
