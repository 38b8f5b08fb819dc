// The multi-screen control scene's view contract.
#pragma once

#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XMultiScreenControlView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XMultiScreenControlView, IQ3XSceneView, "{E2A7C5B1-8F49-4D3C-B6E0-5A1F9D2C7B83}")
  // Rebuilds the thumbnails, fixes the selection and starts the refresh
  // (the renderers' per-frame repaints stop meanwhile).
  virtual void MonitorsUpdate() = 0;
  // Stops the refresh; the renderers repaint per frame again.
  virtual void MonitorsStop() = 0;
};

}  // namespace q3x
