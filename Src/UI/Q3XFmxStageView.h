// A stage surface of the view layer: the control its scenes are placed in.
#pragma once

#include "UI/Q3XStageView.h"

namespace q3x::ui {
class Control;
}

namespace q3x {

struct IQ3XFmxStageView : virtual IQ3XStageView {
  Q3X_INTERFACE(IQ3XFmxStageView, IQ3XStageView, "{E5D17B3A-2C84-4A9F-9D6E-3F8A1B5C7E09}")
  // The control the containers of the stage's scenes are placed into.
  virtual ui::Control* GetFmxRoot() = 0;
};

}  // namespace q3x
