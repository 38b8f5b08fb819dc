// The home scene's controller contract: the quick actions, the meetings of
// the meeting list and the notifications the view shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr const char* kHomeSceneName = "shortCutScene";

struct IQ3XShortCutController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XShortCutController, IQ3XSceneController, "{6E2C9A41-57B3-4D0E-9F18-A3C7D2E5B694}")
  virtual void AddContact() = 0;
  // A video call (false) or an audio call (true) whose callees are picked
  // on the invite page.
  virtual void StartMeeting(bool AAudioOnly) = 0;
  virtual void ScheduleMeeting() = 0;
  // Joins a started meeting through the pre-meeting setup.
  virtual void ConnectToMeeting(const std::string& AUniqueMeetingId) = 0;
  virtual void OpenSettings() = 0;
  virtual void CreateConversation() = 0;
  // Opens or closes the contact panel of the main scene.
  virtual void ShowMyContacts() = 0;
  // The next page of notifications, older than the oldest one shown.
  virtual void FetchNotifications() = 0;
  virtual void ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) = 0;
  // Marks these activities read; none stands for every one shown.
  virtual void SetRead(const std::vector<IInterfacePtr>& AActivities) = 0;
  virtual void ShowMeetingInfos(uint32_t AId) = 0;
};

}  // namespace q3x
