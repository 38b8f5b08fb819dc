// The gateway remote scene's controller contract: what the overlay on a
// gateway participant's tile asks of the gateway (DTMF keys, far-end camera
// actions and presets), and the checks of the lines a gateway participant
// writes for what it receives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr char cGatewayRemoteSceneName[] = "gatewayRemoteScene";
// The camera's continue texts follow every this many milliseconds while a
// camera button is held.
inline constexpr uint32_t cGatewayContinueActionMs = 250;

// The order is the call index.
struct IQ3XGatewayRemoteController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XGatewayRemoteController, IQ3XSceneController, "{3C9F2D61-7A4B-4E08-B5C3-8D1E6F0A2B47}")
  virtual void SendDTMF(const std::string& ADTMF) = 0;
  virtual void FECCActivatePreset(int32_t APreset) = 0;
  virtual void FECCStoreAsPreset(int32_t APreset) = 0;
  virtual void FECCStart(const std::string& AAction) = 0;
  virtual void FECCStop() = 0;
};

// The texts a gateway participant writes to its driving program, one line
// each: DTMF keys "[0-9*#A-D]+"; camera texts "StartAction 0x" and two
// upper-case hexadecimal digits, "ContinueAction", "StopAction",
// "ActivatePreset " or "StoreAsPreset " and decimal digits. Anything else
// (a line break above all, which would give the driving program a second
// command) is refused.
bool GatewayDTMFTextAccepted(std::string_view ADTMF);
bool GatewayFECCTextAccepted(std::string_view AFECC);

}  // namespace q3x
