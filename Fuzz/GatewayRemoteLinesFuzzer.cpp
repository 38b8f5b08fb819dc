// Feeds arbitrary bytes to the checks of the DTMF and camera texts that a
// gateway participant writes as lines for its driving program. Whatever the
// text, an accepted one holds no control character (no line break above
// all) and keeps to its grammar, and no text passes both checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemoteController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string_view input(reinterpret_cast<const char*>(AData), ASize);
  const bool dtmf = q3x::GatewayDTMFTextAccepted(input);
  const bool fecc = q3x::GatewayFECCTextAccepted(input);
  if (dtmf && fecc) std::abort();
  if (!dtmf && !fecc) return 0;
  if (input.empty()) std::abort();
  for (const char c : input) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) std::abort();
  }
  if (fecc && !(input == "ContinueAction" || input == "StopAction" || input.starts_with("StartAction 0x") ||
                input.starts_with("ActivatePreset ") || input.starts_with("StoreAsPreset ")))
    std::abort();
  if (fecc && input.starts_with("StartAction 0x") && input.size() != 16) std::abort();
  return 0;
}
