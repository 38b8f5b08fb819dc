// The kiosk mode's multi-screen control scene ("multiScreenControlScene"),
// shown on the main view of the video stage while the meeting spreads over
// several monitors.
#pragma once

#include "UI/Q3XSceneController.h"

namespace q3x {

struct IQ3XMultiScreenControlController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMultiScreenControlController, IQ3XSceneController,
                "{3E9A61C7-58D2-4B0F-A6E3-91C4D07B2F58}")
  // The monitors changed (or were just taken): the scene shows them anew.
  virtual void MonitorsUpdate() = 0;
};

}  // namespace q3x
