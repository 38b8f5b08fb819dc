// The payload of the bus channel "Gui.SharingNameChanged"
// (cBusChannel_Gui_SharingNameChanged): a shared application shown by a
// video-stage element has a new name.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XApplicationSharingNameInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XApplicationSharingNameInfos, IInterface, "{B2C7E4A9-3D5F-4E18-8A6B-1F9D3C7E2A50}")
  // The id of the video-stage element that shows the shared application.
  virtual std::string GetBrivelElementID() = 0;
  virtual std::string GetName() = 0;
};

}  // namespace q3x
