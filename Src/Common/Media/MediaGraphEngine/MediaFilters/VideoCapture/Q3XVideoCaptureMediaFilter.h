// The camera source of the media graph ("MfVideoCapture"): no input, one
// output of I420 pictures.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XChronometerIntf.h"

namespace q3x {

struct IQ3XVideoCaptureMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoCaptureMediaFilter, IInterface, "{9D3F6B21-4C8E-4A57-B1E0-27A5C9F3D684}")
  // Chooses the camera and the capability closest to the request; the next
  // Start uses them. EQ3XConferenceException when the camera answers none.
  virtual void SelectSettings(const std::string& AVideoDeviceUniqueId, int32_t ADesiredWidth,
                              int32_t ADesiredHeight, int32_t ADesiredFrameRate, int32_t& AWidth,
                              int32_t& AHeight, int32_t& AFrameRate, bool& AIsInterlaced) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // The id of the camera named exactly so (case counts), else empty.
  virtual std::string GetVideoDeviceUniqueIdFromFriendlyName(const std::string& AVideoDeviceFriendlyName) = 0;
  // Pictures take their times from this clock (nil: from the camera).
  virtual void SetAudioClock(const Ptr<IQ3XChronometer>& AAudioClock) = 0;
};

}  // namespace q3x
