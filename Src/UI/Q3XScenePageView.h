// A scene view that can also be shown as a page of a page set.
#pragma once

#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XScenePageView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XScenePageView, IQ3XSceneView, "{462E50A8-7B84-4F31-99CE-C552989A75A6}")
  // Drops the view's outer margins so that it fits a page of a page set.
  virtual void LayoutAsPage() = 0;
};

}  // namespace q3x
