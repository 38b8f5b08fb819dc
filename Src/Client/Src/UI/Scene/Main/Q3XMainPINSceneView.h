// The view of "mainPINScene" as its controller sees it: the stage view in
// which the scene's own sub-stage shows the meeting.
#pragma once

#include "UI/Q3XFmxStageView.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XMainPINSceneView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XMainPINSceneView, IQ3XSceneView, "{77076807-00DD-478C-BD74-BF072BA80B47}")
  virtual Ptr<IQ3XFmxStageView> GetFMXSubStageView() = 0;
};

}  // namespace q3x
