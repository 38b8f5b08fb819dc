// A scene view of the view layer: its rectangle's first child is the root
// control of the scene's content, which the transitions move onto the stage.
#pragma once

#include "UI/Q3XSceneController.h"

namespace q3x::ui {
class Rectangle;
}

namespace q3x {

struct IQ3XFmxSceneView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XFmxSceneView, IQ3XSceneView, "{4A8B1E27-C6D3-4F90-B2E5-7D1A3C8F6E42}")
  virtual ui::Rectangle* GetFmxScene() = 0;
};

}  // namespace q3x
