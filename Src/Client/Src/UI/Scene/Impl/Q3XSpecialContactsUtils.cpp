/*
 * Recognises gateway addresses by their suffix, ignoring ASCII case, and encodes the part before
 * it in Base32.
 */
#include "Client/Src/UI/Scene/Q3XSpecialContactsUtils.h"

#include "Client/Src/UI/Scene/Q3XBase32.h"
#include "Client/Src/UI/SceneModelInfos/Q3XGatewaySuffixes.h"
#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x {

bool EndsWithGatewaySuffix(std::string_view AText, std::string_view ASuffix) {
  // An empty suffix matches nothing; otherwise it would fit every address.
  return !ASuffix.empty() && AText.size() >= ASuffix.size() &&
         SameTextAscii(AText.substr(AText.size() - ASuffix.size()), ASuffix);
}

bool IsPhoneNumberAddress(std::string_view AText) {
  if (AText.empty()) return false;
  if (EndsWithGatewaySuffix(AText, GatewaySuffixes().Phone)) return true;
  // One leading plus is allowed: "+49 30-12" passes, "030/12" does not.
  if (AText.front() == '+') AText.remove_prefix(1);
  for (char c : AText)
    if (!((c >= '0' && c <= '9') || c == ' ' || c == '-')) return false;
  return true;
}

std::string EncodeSpecialContactAddress(std::string_view AAddress) {
  const TQ3XGatewaySuffixes s = GatewaySuffixes();
  for (const std::string* suffix : {&s.Phone, &s.Sip, &s.H323}) {
    if (!EndsWithGatewaySuffix(AAddress, *suffix)) continue;
    const std::string_view local = AAddress.substr(0, AAddress.size() - suffix->size());
    // The suffix is added in its configured spelling, not as typed, and stays readable.
    return TQ3XBase32::Encode(local) + *suffix;
  }
  return std::string(AAddress);
}

}  // namespace q3x
