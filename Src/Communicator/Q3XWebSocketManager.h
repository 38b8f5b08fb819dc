// One WebSocket client connection behind a small interface: connect to a
// host, port and path over TLS (through the user's proxy when one applies),
// write text or binary messages, and hear of the connection, the
// disconnection, received messages and errors through callbacks. The push
// channel of the server communication manager and the meeting session's
// WebSocket transport each own one. The manager never reconnects by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XBytes.h"

namespace q3x {

// Callbacks; an empty one is not called.
using TQ3XWebSocketEvent = std::function<void()>;
using TQ3XWebSocketEventMsg = std::function<void(const std::string& AMsg)>;
using TQ3XWebSocketEventBinaryMsg = std::function<void(const TBytes& AMsg)>;

struct IQ3XWebSocketManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebSocketManager, IInterface, "{FE303F26-4F30-437A-88D2-F08BA9E67DB7}")
  // Starts an asynchronous connection and returns at once; the outcome
  // arrives through the callbacks.
  virtual void Connect(const std::string& AHostname, const std::string& APath, int32_t APort) = 0;
  // Later connections use plain WebSocket (ws) instead of TLS (wss).
  virtual void DisableTLS() = 0;
  // The callbacks run on the connection's socket thread instead of being
  // queued to the main thread.
  virtual void DisableEventInMainThread() = 0;
  // Binary writes go through the send queue.
  virtual void UseQueueToSend() = 0;
  virtual bool Connected() = 0;
  virtual void Disconnect() = 0;
  virtual void WriteText(const std::string& AMsg) = 0;
  virtual void WriteBinary(const TBytes& AMsg) = 0;
  virtual void SetOnConnect(TQ3XWebSocketEvent ACallback) = 0;
  virtual void SetOnDisconnect(TQ3XWebSocketEvent ACallback) = 0;
  virtual void SetOnData(TQ3XWebSocketEventMsg ACallback) = 0;
  virtual void SetOnBinaryData(TQ3XWebSocketEventBinaryMsg ACallback) = 0;
  virtual void SetOnError(TQ3XWebSocketEventMsg ACallback) = 0;
  // WriteText for a message holding a secret: the copies made to send it
  // are overwritten once it is written.
  virtual void WriteSecretText(const std::string& AMsg) = 0;
};

// The heartbeat and the time-outs of the connections.
struct TQ3XWebSocketTimings {
  uint32_t PingIntervalMs = 20000;
  uint32_t PongTimeoutMs = 10000;
  int32_t ConnectTimeoutMs = 5000;
  int32_t ReadTimeoutMs = 5000;
  // The largest message received, in bytes (the push channel's 1 MiB by
  // default); a larger one ends the connection with an error.
  uint64_t MaxMessageSize = uint64_t{1} << 20;
};

// A new manager; the retriever (may be nil) gives the proxy of each
// connection.
Ptr<IQ3XWebSocketManager> CreateWebSocketManager(
    const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever,
    const TQ3XWebSocketTimings& ATimings = {});

}  // namespace q3x
