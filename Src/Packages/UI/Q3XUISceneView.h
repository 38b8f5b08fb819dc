// The marker every scene view carries, declared with the toolkit's views so
// that the contracts of lower layers that a scene view implements (the
// sharing receiver's viewer view) can extend it. The scene framework
// (UI/Q3XSceneView.h) hands it out and asks it for the view's surface.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// Marker of a scene view.
struct IQ3XSceneView : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneView, IInterface, "{6E3E9D5B-2F7A-4C1C-9B58-1A8E3F0C7D21}")
};

}  // namespace q3x
