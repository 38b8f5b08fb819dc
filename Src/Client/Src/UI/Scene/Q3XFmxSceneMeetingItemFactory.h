// The item factories of the meeting list: upcoming and running meetings
// with a join or leave shortcut, and past meetings with their recordings.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"

namespace q3x {

struct IQ3XFmxSceneMeetingItemFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XFmxSceneMeetingItemFactory, IInterface, "{3E7A1C54-8B2D-4F69-A0C3-5D9E6B1F7A28}")
  // The meeting the user is in ("" for none); read at each item's next
  // style pass.
  virtual void SetCurrentUniqueMeetingId(const std::string& AMeetingId) = 0;
  // The meeting being joined ("" for none); true when it differs (letter
  // case counts) from the one stored before, so the list needs a redraw.
  virtual bool SetConnectingMeeting(const std::string& AUniqueMeetingId) = 0;
};

// Marks the past-meeting factory.
struct IQ3XFmxSceneMeetingHistoryItemFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XFmxSceneMeetingHistoryItemFactory, IInterface, "{9C4B2E71-0D5A-4B83-96F1-2A7E3C8D4B05}")
};

// The height of a past meeting's item with and without its recordings row.
inline constexpr float MeetingItemHeight = 130;
inline constexpr float MeetingHistoryItemHeightWithRecordings = 170;

}  // namespace q3x
