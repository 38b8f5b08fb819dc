// The online status scene's view contract.
#pragma once

#include "UI/Q3XSceneView.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

struct IQ3XOnlineStatusView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XOnlineStatusView, IQ3XSceneView, "{A42D7E91-3C5B-4F18-B6E0-9F1C2A8D5B73}")
  // Shows the controller's presence again: the glyph, its text and the
  // checked choice.
  virtual void UpdateMyOnlineStatus(UserOnlineStatusType AStatus) = 0;
};

}  // namespace q3x
