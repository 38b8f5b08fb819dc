// The network client of layer nlAuto: QUIC first, and once per Connect the
// HTTP1 tunnel with the same address and parameters when the QUIC attempt
// reports a connection failure, which the caller is not told of. The inner
// client that reported Connected last carries all traffic.
#pragma once

#include <string>

#include "Packages/Network/Core/Client/Q3XNetworkClient.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

class TQ3XAutoNetworkClient : public TInterfacedObject,
                              public IQ3XNetworkClientCallback,
                              public IQ3XFinalizable,
                              public IQ3XNetworkClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback, IQ3XMsgReceiver, IQ3XFinalizable,
                 IQ3XNetworkClient)
  // Both are required (assertion "naqnc").
  TQ3XAutoNetworkClient(Ptr<IQ3XNetworkClient> AQuicNetworkClient, Ptr<IQ3XNetworkClient> AHtt1NetworkClient);

  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache) override;
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) override;
  // Disconnect: the selected client's; nothing (an empty name) while none
  // is selected.
  Q3X_NETWORK_CLIENT_TRANSPORT;
  void Send(const TQ3XByteArray& AData) override;
  void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) override;
  std::string GetNetworkLayerName() override;

  // From the inner clients.
  void Receive(const TQ3XByteArray& AData) override;
  void Connected() override;
  void ConnectionFail(TQ3XConnectionError AConnectionError, const std::string& AErrorMsg) override;
  void Disconnected() override;

  // Finalizes both inner clients, then forgets the caller's callback.
  void Finalize() override;

 private:
  Ptr<IQ3XNetworkClientCallback> Callback();
  Ptr<IQ3XNetworkClient> Selected();

  // The fields change on the inner clients' threads: a small lock keeps
  // each read whole (the callbacks are always called outside it).
  std::mutex FLock;
  Ptr<IQ3XNetworkClientCallback> FClientCallback;
  Ptr<IQ3XNetworkClient> FQuicNetworkClient;
  Ptr<IQ3XNetworkClient> FHtt1NetworkClient;
  Ptr<IQ3XNetworkClient> FSelectedNetworkClient;
  bool FQuicAttempt = false;
  std::string FAddress;
  Ptr<IQ3XProperties> FParams;
};

// Start-up: registers the creator of layer nlAuto (a QUIC client of nlQuic
// and an HTTP1 client of nlHTTP1 from the factory).
void InitializeAutoNetworkClientUnit();

}  // namespace q3x
