// The view of the recurrence editor: shows a rule as controls and builds
// the new rule text on Confirm.
#pragma once

#include <string>

#include "Packages/Utils/Q3XDateTime.h"
#include "UI/Q3XScenePageView.h"

namespace q3x {

struct IQ3XMeetingRecurrenceView : virtual IQ3XScenePageView {
  Q3X_INTERFACE(IQ3XMeetingRecurrenceView, IQ3XScenePageView, "{CA0ADB27-9A7B-483B-90CB-1ACF112DB4B4}")
  // Loads the rule of a meeting starting at AStartDate (local time).
  virtual void SetMeetingInfos(TDateTime AStartDate, const std::string& ARRule) = 0;
};

}  // namespace q3x
