#include "Packages/Network/HTTP1/Q3XProxyTimeoutManager.h"

#include <algorithm>

#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

void TQ3XProxyTimeoutManager::SendingRequest() {
  LogHook()->LogDebug(this, "TQ3XProxyTimeoutManager.SendingRequest init count");
  FRequestTime = MillisecondTick();
}

void TQ3XProxyTimeoutManager::GotResponse() {
  if (FRequestTime == 0) return;
  // Unsigned 32-bit difference: right across a wrap-around of the tick.
  const uint32_t elapsed = MillisecondTick() - FRequestTime;
  LogHook()->LogDebug(this, "TQ3XProxyTimeoutManager.GotResponse in: " + std::to_string(elapsed) + " ms");
  FResponseTimeOut = std::max<uint32_t>(2 * elapsed, 1750);
  FRequestTime = 0;
}

}  // namespace q3x
