// The waiting-call tile's controller contract: the tile shown on the video
// stage while a room system or phone is being dialled.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/InMeeting/Q3XWaitingCallManager.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr const char* kWaitingCallSceneName = "waitingCall";
// Every this many milliseconds after its creation the tile tells its
// listener that it has waited long enough.
inline constexpr int32_t kWaitingCallElapsedMs = 30000;

struct IQ3XWaitingCallController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XWaitingCallController, IQ3XSceneController, "{5C18FA75-87C6-43FF-A647-36186A0136B7}")
  // The called party's name.
  virtual std::string GetNickName() = 0;
  // Kept weakly; replaces an earlier listener.
  virtual void SetElaspedTimeWaitinCall(const Ptr<IQ3XElapsedTimeWaitingCall>& AElaspedTimeWaitinCall) = 0;
};

}  // namespace q3x
