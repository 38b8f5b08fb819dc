// Builds sub-stages: a stage controller over a stage view of a given size
// whose scenes show inside a control that another view places (a video
// tile, a side menu).
#pragma once

#include <cstdint>
#include <string>

#include "UI/Q3XStageController.h"

namespace q3x {

struct IQ3XFMXSubStageFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XFMXSubStageFactory, IInterface, "{7A2C5E91-3B64-4D8F-A1E7-9C0B2D4F6A35}")
  // AID names the sub-stage (a tile's element id); empty for none.
  virtual Ptr<IQ3XStageController> CreateStage(int32_t AWidth, int32_t AHeigth, const std::string& AID) = 0;
};

}  // namespace q3x
