// The user's feature switches as the lower layers read them: the media
// filters ask whether a switch is on without knowing the client's features
// manager, which answers this interface too ("FeaturesManager" of the
// application context).
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XFeatureSwitches : virtual IInterface {
  Q3X_INTERFACE(IQ3XFeatureSwitches, IInterface, "{74852EC3-D627-4A1E-9293-36B353581124}")
  // Whether the switch AFeature is on; ADefault when the user has no such
  // switch.
  virtual bool IsFeatureOn(const std::string& AFeature, bool ADefault) = 0;
};

}  // namespace q3x
