// The feature switches of the signed-in user, as the list items read them.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XUserFeaturesManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserFeaturesManager, IInterface, "{0B6D3F28-71C4-4E5A-9B82-D4E1A7C53F96}")
  // Whether the switch AFeature ("Messages" …) is on; ADefault when the
  // user has no such switch.
  virtual bool IsFeatureOn(const std::string& AFeature, bool ADefault) = 0;
};
using IQ3XUserFeaturesManagerPtr = Ptr<IQ3XUserFeaturesManager>;

}  // namespace q3x
