// The device lists: which cameras exist now, each under its unique id with
// its friendly name. Every call makes a fresh list.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"

namespace q3x {

struct IQ3XVideoDeviceEnumerator : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoDeviceEnumerator, IInterface, "{6A1C3E58-92B4-4D07-8F3A-C15E7B2D9046}")
  // Unique id to friendly name; names compare case-sensitively.
  virtual IQ3XDictionaryPtr<std::string, std::string> GetVideoInputDeviceNames() = 0;
  // A fresh list holds at least one camera.
  virtual bool HasInputDeviceID() = 0;
};

// Over a new camera object of the camera library.
Ptr<IQ3XVideoDeviceEnumerator> CreateVideoDeviceEnumerator();

}  // namespace q3x
