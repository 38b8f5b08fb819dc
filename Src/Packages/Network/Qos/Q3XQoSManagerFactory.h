// The QoS clock of a client communicator (100 ms, running from the
// factory's creation to its destruction) and the assembly of one QoS
// manager per connection attempt with all its parts.
#pragma once

#include <string>

#include "Packages/Comm/Q3XCommEndPoint.h"
#include "Packages/Network/Qos/Q3XNetworkMonitor.h"

namespace q3x {

struct IQ3XQoSManagerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XQoSManagerFactory, IInterface, "{F06B2D85-3A1C-4E97-B5D4-8C2A7E1F9B03}")
  // The end point factory is required (assertion "epf"). The manager has
  // the bandwidth manager and then the score evaluator (for ALogin) as its
  // first QoS listeners.
  virtual Ptr<IQ3XNetworkMonitor> CreateQoSManager(const Ptr<IQ3XCommEndPointFactory>& ACommEndPointFactory,
                                                   bool AServerSide, const std::string& ALogin) = 0;
};

inline constexpr int32_t cQoSTickMs = 100;
inline constexpr int32_t cQoSInfoReceiveIntervalMs = 400;
inline constexpr uint32_t cQoSEstimatorWindowMs = 5000;
inline constexpr int32_t cQoSCurveComparatorSize = 5;

}  // namespace q3x
