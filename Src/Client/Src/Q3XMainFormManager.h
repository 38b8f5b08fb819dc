// What the full-screen manager asks of the main form manager: to put the main
// window in or out of full screen.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XMainFormManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XMainFormManager, IInterface, "{8D2F4A61-3B9E-4C07-A1D5-6E0C8B2F7A93}")
  virtual void Fullscreen(bool AEnable) = 0;
};

}  // namespace q3x
