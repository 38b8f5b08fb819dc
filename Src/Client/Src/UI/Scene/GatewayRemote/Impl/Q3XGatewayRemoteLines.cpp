// The checks of the lines a gateway participant writes for what it
// receives; apart from the scene so that the fuzz target needs nothing else.
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemoteController.h"

namespace q3x {

namespace {

bool GatewayDigits(std::string_view AText) {
  if (AText.empty()) return false;
  for (const char c : AText)
    if (c < '0' || c > '9') return false;
  return true;
}

bool GatewayUpperHex(char AChar) { return (AChar >= '0' && AChar <= '9') || (AChar >= 'A' && AChar <= 'F'); }

}  // namespace

bool GatewayDTMFTextAccepted(std::string_view ADTMF) {
  if (ADTMF.empty()) return false;
  for (const char c : ADTMF) {
    const bool key = (c >= '0' && c <= '9') || c == '*' || c == '#' || (c >= 'A' && c <= 'D');
    if (!key) return false;
  }
  return true;
}

bool GatewayFECCTextAccepted(std::string_view AFECC) {
  if (AFECC == "ContinueAction" || AFECC == "StopAction") return true;
  constexpr std::string_view start = "StartAction 0x";
  if (AFECC.starts_with(start))
    return AFECC.size() == start.size() + 2 && GatewayUpperHex(AFECC[start.size()]) &&
           GatewayUpperHex(AFECC[start.size() + 1]);
  for (const std::string_view preset :
       {std::string_view("ActivatePreset "), std::string_view("StoreAsPreset ")})
    if (AFECC.starts_with(preset)) return GatewayDigits(AFECC.substr(preset.size()));
  return false;
}

}  // namespace q3x
