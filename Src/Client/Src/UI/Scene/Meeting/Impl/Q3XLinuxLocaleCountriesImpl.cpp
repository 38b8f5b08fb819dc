/*
 * Looks up a country name by its two-letter code and returns the code itself when no name, or only
 * blanks, is stored.
 */
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XLinuxLocaleCountriesImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x {

std::string TQ3XLinuxLocaleCountries::GetLocalizedCountryNameFrom2LetterCode(const std::string& ACode) {
  const auto it = FCountries.find(ACode);
  if (it == FCountries.end() || TrimRightBlanks(TrimLeftBlanks(it->second)).empty()) return ACode;
  return it->second;
}

}  // namespace q3x
