// Growing, fading circles drawn around a call screen's icon.
#pragma once

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XCircleAnimationHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XCircleAnimationHelper, IInterface, "{AE7F1279-9B47-4E70-A6B7-4C9C52F3C244}")
  // Makes the circles on ASurfaceToDraw, stroked in ACircleColor, and
  // starts the ticks.
  virtual void StartAnimation(ui::Control* ASurfaceToDraw, ui::AlphaColor ACircleColor) = 0;
};

}  // namespace q3x
