// Which bitrate, in kbit/s (128 bytes per second), suits a picture of a
// given size.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XVideoBitrateCalculator : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoBitrateCalculator, IInterface, "{6C1E8B47-2D93-4F5A-B07E-93A4C5D1E862}")
  virtual int32_t VideoBitrate(int32_t AWidth, int32_t AHeight) = 0;
};

}  // namespace q3x
