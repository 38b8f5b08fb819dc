// The network client of layer nlTCP: one plain TCP connection to the
// server carrying Hello, Data and Bye records. Connect returns at once; a
// thread of the client's own ("TCP Read") connects, writes the Hello with
// the connection query, reads the records and writes what Send queued.
// Failures come through the callback: ConnectionFail (ceTimeout for a
// time-out, else ceRejected with the socket's text) while connecting, one
// Disconnected once a connection has ended.
#pragma once

#include <memory>

#include "Packages/Network/Core/Client/Q3XNetworkClientBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

// The server's port when the connection properties hold no "port".
inline constexpr int32_t cTCPDefaultPort = 80;
// How long a connection attempt may take.
inline constexpr int32_t cTCPConnectTimeoutMs = 20000;
// Queued bytes past which Send waits for the socket to take them.
inline constexpr size_t cTCPSendQueueLimit = size_t(16) << 20;

// Send without a channel: channel 0, normal priority.
class TQ3XTCPNetworkClient : public TQ3XNetworkClientBase {
 public:
  TQ3XTCPNetworkClient();
  // Closes with a Bye, then waits for the thread.
  ~TQ3XTCPNetworkClient() override;

  // Connect: "port" of AParams (80 when absent); the query of AParams with
  // "TCP". Disconnect: writes a Bye after what is queued, closes, reports
  // Disconnected.
  Q3X_NETWORK_CLIENT_TRANSPORT;
  using TQ3XNetworkClientBase::Send;
  std::string GetNetworkLayerName() override { return "TCP"; }

  struct TImpl;

 private:
  std::shared_ptr<TImpl> FImpl;
  TQ3XJoinableThread FThread;
};

// Start-up: registers the creator of layer nlTCP.
void InitializeTCPNetworkClientUnit();

}  // namespace q3x
