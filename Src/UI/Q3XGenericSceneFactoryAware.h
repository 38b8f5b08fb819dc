// What hands out the scene registry a stage creates its scenes with.
#pragma once

#include "UI/Q3XGenericSceneFactory.h"

namespace q3x {

// The registry a stage creates its scenes with (scenes hosting a sub-stage
// ask their stage controller for it).
struct IQ3XGenericSceneFactoryAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XGenericSceneFactoryAware, IInterface, "{7E3C9B15-A8D4-4F26-9C1B-4D7A2E8F5B63}")
  virtual Ptr<IQ3XGenericSceneFactory> GetGenericSceneFactory() = 0;
};

}  // namespace q3x
