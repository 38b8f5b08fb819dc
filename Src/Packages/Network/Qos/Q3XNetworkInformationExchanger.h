// The exchange of QoS information between the two sides of a meeting
// connection: on every QoS tick one side sends what it receives (21 bytes
// at high priority, then a one-byte probe at normal priority), and hands
// what the other side says to its QoS manager. For a client session id S
// the client's exchanger lives at (S, S + 1000) and the server's at
// (0, S + 1000).
#pragma once

#include <cstdint>

#include "Packages/Network/Qos/Q3XNetworkFlow.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

// The object number of the exchangers of a session.
inline constexpr int32_t cQoSExchangerObjectIdOffset = 1000;
// The probe that follows each information record.
inline constexpr uint8_t cQoSProbe = 'P';

struct IQ3XRemoteNetworkInfoReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XRemoteNetworkInfoReceiver, IInterface, "{2D7A5C18-9E43-4B06-A1F8-6C3E8B0D4F95}")
  virtual void ReceiveNetworkInfo(const TQ3XUpDownNetworkFlowsInfo& ARemoteInfo) = 0;
};

struct IQ3XNetworkInformationExchanger : virtual IQ3XFinalizable {
  Q3X_INTERFACE(IQ3XNetworkInformationExchanger, IQ3XFinalizable, "{91C4E6A3-5B27-4F8D-8E1A-3D0B7C9F2E56}")
  // Sends the information, and the probe after it; nothing before the
  // owner id is set.
  virtual void SendNetworkInfo(const TQ3XUpDownNetworkFlowsInfo& AInfo) = 0;
  // The session id of the client; the first id opens the end point.
  virtual void SetOwnerID(int32_t AID) = 0;
};

}  // namespace q3x
