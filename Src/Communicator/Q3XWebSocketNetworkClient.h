// The network client of layer nlWebSocket: one framework message per binary
// WebSocket message over a plain (ws) connection of a WebSocket manager of
// its own. The meeting, the nickname and the login travel in the request's
// query. A failed or lost connection is reported as Disconnected, once.
#pragma once

#include "Communicator/Q3XWebSocketManager.h"
#include "Packages/Network/Core/Client/Q3XNetworkClientBase.h"

namespace q3x {

// The server's port when the connection properties hold no "port".
inline constexpr int32_t cWebSocketDefaultPort = 8443;

// "?meetingid=…&nickname=…&login=…", each value percent-encoded but for the
// unreserved characters.
std::string WebSocketConnectionQuery(const Ptr<IQ3XProperties>& AParams);

// Send without a channel: channel 0, normal priority (the channel,
// reliability and priority are not carried).
class TQ3XWebSocketNetworkClient : public TQ3XNetworkClientBase {
 public:
  // AManager: the manager to use (a new plain one when nil); tests give
  // one with other timings.
  explicit TQ3XWebSocketNetworkClient(Ptr<IQ3XWebSocketManager> AManager = nullptr);
  ~TQ3XWebSocketNetworkClient() override;

  Q3X_NETWORK_CLIENT_TRANSPORT;
  using TQ3XNetworkClientBase::Send;
  std::string GetNetworkLayerName() override { return "WebSocket"; }

 private:
  struct TState;
  std::shared_ptr<TState> FState;
  Ptr<IQ3XWebSocketManager> FManager;
};

// Start-up: registers the creator of layer nlWebSocket.
void InitializeWebSocketNetworkClientUnit();

}  // namespace q3x
