// Points of presence (PoPs): the media-server front ends the management
// server lists for the signed-in user. The evaluator times one HTTPS
// request to each of them in parallel, keeps the fastest one that answered
// as the preferred PoP, reports the reachable ones back to the server, and
// tells a caller about to join a meeting on a given PoP which PoP to use.
// The application context publishes it as "PopsEvaluator".
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XPopsEvaluator : virtual IInterface {
  Q3X_INTERFACE(IQ3XPopsEvaluator, IInterface, "{E8DC4214-DE80-46A0-91B4-E9331B9FA054}")
  // The host name of the preferred PoP; empty until a PoP list came.
  virtual std::string GetPreferredPop() = 0;
  // Asks the management server for the PoP list and evaluates it; returns
  // at once.
  virtual void UpdatePops() = 0;
  // On a worker thread: waits until an update has come to an end, or the
  // configured bound has passed (then logs a warning and returns).
  virtual void WaitForUpdatePopsCompletion() = 0;
  // AMeetingPop when it answered in the last evaluation (or nothing is
  // known), otherwise the preferred PoP.
  virtual std::string GetReachablePop(const std::string& AMeetingPop) = 0;
};
using IQ3XPopsEvaluatorPtr = Ptr<IQ3XPopsEvaluator>;

// The state of one PoP's ping. A failed request stays psRunning.
enum class TQ3XPingState : uint8_t { psNotStarted = 0, psFinished = 1, psRunning = 2, psError = 3 };
using enum TQ3XPingState;

// Times one HTTPS GET of "/ping.html" on one PoP, on a thread of its own.
struct IQ3XPopPinger : virtual IInterface {
  Q3X_INTERFACE(IQ3XPopPinger, IInterface, "{A5DC4314-DE80-46A0-91B4-E9331B9FA054}")
  // Starts the one ping; a second call only logs a warning.
  virtual void PingPop() = 0;
  virtual std::string GetPopFQDN() = 0;
  virtual TQ3XPingState GetPingState() = 0;
  // The ping time in ms; -1 while none.
  virtual int32_t GetPingTimeMs() = 0;
  virtual Ptr<IQ3XProxySettings> GetProxySettings() = 0;
  // Before PingPop: the proxy the request goes through.
  virtual void SetProxySettings(const Ptr<IQ3XProxySettings>& AValue) = 0;
};
using IQ3XPopPingerPtr = Ptr<IQ3XPopPinger>;

}  // namespace q3x
