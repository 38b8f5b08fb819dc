// Turns the full infos of a meeting into editing infos that can be changed
// and sent back without touching the original.
#pragma once

#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

struct IQ3XMeetingInfosConverter : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingInfosConverter, IInterface, "{5F55CAAC-3CED-4BA8-AF04-58500276A2E8}")
  // A clone of AMeetingFullInfos taken as editing infos; nil when it cannot
  // be cloned.
  virtual IQ3XMeetingEditingInfosPtr ConvertMeetingFullInfosToMeetingEditingInfos(
      const IQ3XMeetingFullInfosPtr& AMeetingFullInfos) = 0;
};

}  // namespace q3x
