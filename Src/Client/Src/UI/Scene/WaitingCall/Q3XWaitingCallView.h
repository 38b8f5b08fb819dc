// The waiting-call tile's view contract.
#pragma once

#include <string>

#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XWaitingCallView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XWaitingCallView, IQ3XSceneView, "{C5B3AA6C-D6B7-4DAE-AE3D-AE879F87D07A}")
  // The caption: "Calling " and the name as given.
  virtual void SetNickName(const std::string& ANickname) = 0;
};

}  // namespace q3x
