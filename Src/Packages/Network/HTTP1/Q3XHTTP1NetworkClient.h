// The network client of layer nlHTTP1: the HTTP tunnel to port 443 of the
// server behind the common contract. Connect returns at once: a thread of
// the client sets the tunnel up, under a watchdog of 30000 ms on the main
// thread ("Timeout error"); the first outcome reported wins. Outgoing
// messages go to the sending queue (Send(AData) at high priority), the
// fragments that arrive are joined into whole messages for the callback,
// and a poll every 500 ms on the main thread reports Disconnected while the
// tunnel is down.
#pragma once

#include <memory>
#include <string>

#include "Packages/Network/Core/Client/Q3XNetworkClient.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

inline constexpr int32_t cHTTP1ServerPort = 443;
inline constexpr uint32_t cHTTP1ConnectWatchdogMs = 30000;
inline constexpr uint32_t cHTTP1ConnectionPollMs = 500;

// The message of a failed Connect for an error raised while connecting:
// "Connect failed: <class> <message>", and its reason: ceTimeout for
// EIdConnectTimeout, ceCertificate (with the translated certificate text
// naming AServerAddress) when the TLS layer refused the server's
// certificate, ceRejected otherwise.
std::pair<TQ3XConnectionError, std::string> HTTP1ConnectFailure(const std::exception& AError,
                                                                const std::string& AServerAddress);

class TQ3XHTTP1NetworkClient : public TFinalizableInterfacedObject,
                               public IQ3XMsgReceiver,
                               public IQ3XNetworkClient {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XMsgReceiver, IQ3XNetworkClient)
  TQ3XHTTP1NetworkClient();
  ~TQ3XHTTP1NetworkClient() override;

  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache) override;
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) override;
  // Connect: a fresh tunnel to port 443 of AAddress with "nickname",
  // "login", "meetingid" and "osversion" of AParams. Disconnect: takes the
  // tunnel down (a set-up in progress gives up); reports nothing.
  Q3X_NETWORK_CLIENT_TRANSPORT;
  // The high-priority queue.
  void Send(const TQ3XByteArray& AData) override;
  // mpNormal: the normal queue, mpHigh: the high one; always reliable.
  void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) override;
  std::string GetNetworkLayerName() override { return "Https"; }
  // One message of the tunnel (its thread).
  void Receive(const TQ3XByteArray& AData) override;
  // Clears the callback and takes the tunnel down: nothing is reported
  // afterwards.
  void Finalize() override;

  struct TState;

 private:
  std::shared_ptr<TState> FState;
};

// Start-up: registers the creator of layer nlHTTP1.
void InitializeHTTP1NetworkClientUnit();

}  // namespace q3x
