// The country names of this platform: a table that starts empty and that
// nothing fills yet, so the two-letter codes show.
#pragma once

#include <map>
#include <string>

#include "Client/Src/UI/Scene/Meeting/Q3XLocaleCountries.h"

namespace q3x {

class TQ3XLinuxLocaleCountries : public TInterfacedObject, public IQ3XLocaleCountries {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLocaleCountries)
  std::string GetLocalizedCountryNameFrom2LetterCode(const std::string& ACode) override;
  // Stores ANames under ACode (a source of names behind the lookup).
  void SetCountryName(const std::string& ACode, const std::string& AName) { FCountries[ACode] = AName; }

 private:
  std::map<std::string, std::string> FCountries;
};

}  // namespace q3x
