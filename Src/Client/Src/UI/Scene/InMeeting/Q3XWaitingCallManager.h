// The waiting-call manager's contracts: the manager as the meeting's
// objects hand it around, and the listener a waiting-call tile tells when
// its waiting time is over.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XElapsedTimeWaitingCall : virtual IInterface {
  Q3X_INTERFACE(IQ3XElapsedTimeWaitingCall, IInterface, "{052A3F06-2D7E-426F-9962-E86D99D7591A}")
  // The tile of ANickName has waited its time.
  virtual void ElapsedTime(const std::string& ANickName) = 0;
};

struct IQ3XWaitingCallManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XWaitingCallManager, IInterface, "{F380C2AF-2BC1-4795-954E-D60D307B5802}")
};

// Whether AName is a room system's or a phone's: it holds "Room H.323",
// "Room SIP" or "Phone" (case-sensitive).
bool IsRoomOrPhoneName(const std::string& AName);

}  // namespace q3x
