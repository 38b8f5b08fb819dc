// The QoS manager's view of a connection's traffic: transports tell it of
// every block they take over for sending, the communicator of every block it
// receives.
#pragma once

#include <cstdint>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XNetworkMonitor : virtual IInterface {
  Q3X_INTERFACE(IQ3XNetworkMonitor, IInterface, "{E5A1C7D3-9F42-4B68-8C0A-4D7E2B1F9A36}")
  virtual void HandlePushMsgInQueue(const TQ3XByteArray& AMsg) = 0;
  virtual void HandleReceiveMsg(const TQ3XByteArray& AMsg) = 0;
  // The client's session id.
  virtual void SetID(int32_t AId) = 0;
  virtual int32_t GetID() = 0;
};

}  // namespace q3x
