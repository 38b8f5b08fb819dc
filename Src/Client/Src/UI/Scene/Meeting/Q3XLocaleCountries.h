// Country names for the dial-in lines of a meeting, by two-letter code.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XLocaleCountries : virtual IInterface {
  Q3X_INTERFACE(IQ3XLocaleCountries, IInterface, "{8B5E2D71-C034-4F9A-A6E1-2D9C7B40F158}")
  // The name stored for ACode; ACode itself when none is stored or the name
  // is blank.
  virtual std::string GetLocalizedCountryNameFrom2LetterCode(const std::string& ACode) = 0;
};

}  // namespace q3x
