// What the network clients of the transports (TCP, QUIC, WebSocket) have in
// common: the callback and the monitor their threads report to, the
// shorter Send overloads, Finalize, and the checks of the connection
// properties that more than one of them reads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Packages/Network/Core/Client/Q3XNetworkClient.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

// The connection property that lets a layer without encryption carry the
// login (a boolean, true when absent); the client communicator sets it
// from config.ini.
inline constexpr char cAllowUnencryptedLoginParam[] = "allowunencryptedlogin";
// The text of the refusal when it is false.
inline constexpr char cUnencryptedRefusedText[] = "network layer without encryption";
// False when AParams forbid a login over a layer without encryption.
bool UnencryptedLoginAllowed(const Ptr<IQ3XProperties>& AParams);
// The "port" of AParams: ADefault when absent, -1 when it is no number.
int32_t ConnectionPort(const Ptr<IQ3XProperties>& AParams, int32_t ADefault);

// What a client's threads reach of their owner: the callback and the
// monitor. Each is copied out under the lock and called without it. Shared
// with the threads, so it outlives the client as long as they need it.
class TQ3XNetworkClientPeers {
 public:
  Ptr<IQ3XNetworkClientCallback> Callback();
  void SetCallback(const Ptr<IQ3XNetworkClientCallback>& ACallback);
  void SetMonitor(const Ptr<IQ3XNetworkMonitor>& AMonitor);
  // Tells the monitor, when there is one, of a message handed to the
  // transport.
  void NotifyQueued(const TQ3XByteArray& AData);

 private:
  std::mutex FLock;
  Ptr<IQ3XNetworkClientCallback> FCallback;
  Ptr<IQ3XNetworkMonitor> FMonitor;
};

// The base of the transports' network clients. A client implements
// Connect, Disconnect, the full Send and its layer name; the shorter Send
// overloads go to the full one on the client's default channel.
class TQ3XNetworkClientBase : public TInterfacedObject, public IQ3XNetworkClient, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClient, IQ3XFinalizable)

  // The transports take no proxy.
  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>&) override {}
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) override;
  // Reliable, on the default channel with the default priority.
  void Send(const TQ3XByteArray& AData) override;
  // On the default channel.
  void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) override;
  using IQ3XNetworkClient::Send;
  // Clears the callback: nothing is reported afterwards.
  void Finalize() override;

 protected:
  TQ3XNetworkClientBase(int64_t ADefaultChannel, TQ3XMsgPriority ADefaultPriority);
  const std::shared_ptr<TQ3XNetworkClientPeers>& Peers() const { return FPeers; }

 private:
  const std::shared_ptr<TQ3XNetworkClientPeers> FPeers = std::make_shared<TQ3XNetworkClientPeers>();
  const int64_t FDefaultChannel;
  const TQ3XMsgPriority FDefaultPriority;
};

}  // namespace q3x
