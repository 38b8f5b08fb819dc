// Markers a window class carries; they have no operations.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// The window never becomes a minimizable main-style window.
struct IQ3XNoMinimize : virtual IInterface {
  Q3X_INTERFACE(IQ3XNoMinimize, IInterface, "{5D2E8B3A-1F6C-4A97-8E4D-3B7A9C2F1E58}")
};

// The window has an entry of its own in the taskbar.
struct IQ3XShowInTaskbar : virtual IInterface {
  Q3X_INTERFACE(IQ3XShowInTaskbar, IInterface, "{8C4F1A6E-9B2D-4E35-A7C1-5E8D2B4F9A63}")
};

}  // namespace q3x
