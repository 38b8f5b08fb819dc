// The marker of scenes shown without raising their window.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// Marker: a scene controller that does not bring the main window to the
// front when it is shown.
struct IQ3XSceneControllerCanPushToBackground : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneControllerCanPushToBackground, IInterface, "{0D7F2A61-93B4-4C5E-8E1A-6B4F2C9D3E87}")
};

}  // namespace q3x
