// The multi-screen control scene's controller contract: the meeting's
// windows on the other monitors, worked from the main screen.
#pragma once

#include "Packages/UI/Q3XBrivelStageController.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr char cMultiScreenControlSceneName[] = "multiScreenControlScene";

struct IQ3XMultiScreenControlController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMultiScreenControlController, IQ3XSceneController,
                "{9B4E1C27-5D38-4F6A-A2E9-0C7D3B8F1E54}")
  // Nil when the video stage is gone.
  virtual Ptr<IQ3XBrivelStageController> GetBrivelStageController() = 0;
  // Rebuilds the view's strip (the monitors or views changed).
  virtual void MonitorsUpdate() = 0;
  // The stage's other-monitor views; nil when the stage is gone.
  virtual Ptr<IQ3XBrivelStageViewList> GetMonitorViewList() = 0;
};

}  // namespace q3x
