// The splash screen shown while a meeting connection is attempted.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XAnimatedSplashScreen : virtual IInterface {
  Q3X_INTERFACE(IQ3XAnimatedSplashScreen, IInterface, "{D7A4E215-3B8C-4F69-A1E0-6C2B9F5D8E37}")
  // Main thread: Hide, then a new window with the turning logo.
  virtual void Show() = 0;
  // Main thread; nothing when not shown.
  virtual void Hide() = 0;
};

}  // namespace q3x
