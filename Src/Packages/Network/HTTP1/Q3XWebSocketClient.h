// A WebSocket client connection (RFC 6455) over Boost.Beast: asynchronous
// connect with connect and read time-outs, an optional HTTP CONNECT tunnel
// through a proxy (Basic credentials), TLS through one of the program's
// client secure layers (so the server certificate is checked like every
// other connection's), a ping heartbeat that drops a connection whose pongs
// stop, and text and binary messages.
//
// Each client owns one socket thread. Every operation on the connection
// (start, writes, stop) is posted onto the connection's strand and runs on
// that thread, so the client can be driven from any thread. Events either
// run on the socket thread or are queued to the main thread in the order
// they happened. A connection that fails before it opened reports an
// exception and no disconnection; one that was open reports one
// disconnection, however it ended. The client never reconnects by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

class TQ3XClientSecureLayer;

// Where events run: queued to the main thread, or on the socket thread.
enum TQ3XWebSocketNotifyEvents { neAsynchronous, neNoSync };

enum TQ3XWebSocketProxyType { pxyHTTP };

struct TQ3XWebSocketHeartBeat {
  bool Enabled = false;
  uint32_t Interval = 0;  // ms between two pings
  uint32_t Timeout = 0;   // ms a ping may stay unanswered
};

struct TQ3XWebSocketProxyOptions {
  bool Enabled = false;
  std::string Host;
  int32_t Port = 0;
  std::string Username;
  TQ3XSecureString Password;
  TQ3XWebSocketProxyType ProxyType = pxyHTTP;
};

// What one connection is opened with; Start takes a copy.
struct TQ3XWebSocketClientSettings {
  std::string Host;
  int32_t Port = 80;
  bool TLS = false;
  std::string Parameters = "/";  // the resource path
  int32_t ConnectTimeout = 0;    // ms; 0: none
  int32_t ReadTimeout = 0;       // ms for each answer of the opening steps; 0: none
  bool WatchDogEnabled = false;  // automatic reconnection: never done, kept for the owner's view
  TQ3XWebSocketHeartBeat HeartBeat;
  TQ3XWebSocketProxyOptions Proxy;
  // The send-queue level of binary messages (0: written in call order like
  // text; 1: the first queue level, also in call order).
  int32_t QueueBinaryLevel = 0;
  // The largest message received, in bytes: a larger one fails the
  // connection (an error, then the disconnection).
  static constexpr uint64_t KDefaultMaxMessageSize = uint64_t{1} << 20;
  uint64_t MaxMessageSize = KDefaultMaxMessageSize;
};

struct TQ3XWebSocketClientEvents {
  std::function<void()> OnConnect;
  std::function<void()> OnDisconnect;
  std::function<void(const std::string&)> OnMessage;
  std::function<void(const std::vector<uint8_t>&)> OnBinary;
  // A protocol error of an open connection.
  std::function<void(const std::string&)> OnError;
  // A failure of the transport: what failed, the system's error text, and
  // whether a connection (socket) existed when it happened.
  std::function<void(const std::string& AException, const std::string& AError, bool AWithConnection)>
      OnException;
  // The TLS layer of a new TLS connection, asked for by Start.
  std::function<Ptr<TQ3XClientSecureLayer>()> OnSSLGetHandler;
};

class TQ3XWebSocketClient : public TObject {
 public:
  TQ3XWebSocketClient();
  // Drops the events, closes the connection at once and ends the socket
  // thread.
  ~TQ3XWebSocketClient() override;
  TQ3XWebSocketClient(const TQ3XWebSocketClient&) = delete;
  TQ3XWebSocketClient& operator=(const TQ3XWebSocketClient&) = delete;

  void SetEvents(TQ3XWebSocketClientEvents AEvents);
  // After it returns no event handler runs any more.
  void ClearEvents();
  void SetNotifyEvents(TQ3XWebSocketNotifyEvents AValue);
  TQ3XWebSocketNotifyEvents NotifyEvents() const;

  // Opens a connection with these settings (an earlier one is dropped
  // first); returns at once.
  void Start(const TQ3XWebSocketClientSettings& ASettings);
  // Closes the connection (a close frame when it is open); returns at once.
  void Stop();
  // Send one message; dropped unless the connection is open when the write
  // reaches the socket thread. Messages leave in call order.
  void WriteData(const std::string& AText);
  void WriteData(const std::vector<uint8_t>& ABytes);
  // A text message holding a secret (a token): the client's own copies are
  // overwritten once it is written, or dropped.
  void WriteSecret(const std::string& AText);

  // The settings of the last Start.
  TQ3XWebSocketClientSettings Settings() const;

  struct TImpl;

 private:
  std::shared_ptr<TImpl> FImpl;
  TQ3XJoinableThread FThread;
  mutable std::mutex FSettingsLock;
  TQ3XWebSocketClientSettings FSettings;
};

}  // namespace q3x
