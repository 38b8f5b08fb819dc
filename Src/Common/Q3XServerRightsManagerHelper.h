// Reading and setting the rights of a session on the meeting server. The
// client only registers this declaration; it neither implements nor calls
// it.
#pragma once

#include <cstdint>

#include "Common/Q3XEnum.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XServerRightsManagerHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XServerRightsManagerHelper, IInterface, "{7C4E2B19-A83D-4F56-9E01-B5D26C8F3A74}")
  virtual void GiveRights(int32_t ASessionID, TQ3XInMeetingRights ARights) = 0;
  virtual TQ3XInMeetingRights GetRights(int32_t ASessionID) = 0;
};

}  // namespace q3x
