// The camera preview of the device views, started and stopped by a scene
// that shows it without being the settings page that attaches them.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XWebcamPreview : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebcamPreview, IInterface, "{E9EB0908-FDE5-40D4-BE4E-F01588F0E09D}")
  virtual void ShowWebcamPreview(bool AValue) = 0;
  // Whether the selected camera runs its preview now.
  virtual bool IsWebcamPreviewShown() = 0;
};

}  // namespace q3x
