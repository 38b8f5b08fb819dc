// A network client of the program's transport contract that reaches the
// loopback meeting server's TCP front end: Connect("host:port") opens the
// connection and sends the Hello with the "meetingid" of its properties;
// Data records carry the packets both ways, read on a thread of the
// client's own; a Bye, the end of the stream or a bad record reports the
// disconnection once.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "Packages/Network/Core/Client/Q3XNetworkClient.h"

namespace q3x::meetingserver {

class TMeetingServerTcpClient : public TInterfacedObject, public IQ3XNetworkClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClient)
  TMeetingServerTcpClient() = default;
  ~TMeetingServerTcpClient() override;

  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>&) override {}
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>&) override {}
  void Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
               const Ptr<IQ3XNetworkClientCallback>& AClientCallback) override;
  void Disconnect() override;
  void Send(const TQ3XByteArray& AData) override;
  void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) override;
  void Send(const TQ3XByteArray& AData, int64_t ALogicalChannel, bool AReliable,
            TQ3XMsgPriority APriority) override;
  std::string GetNetworkLayerName() override { return "TCP"; }

 private:
  void ReadLoop();
  void Write(const std::vector<uint8_t>& ABytes);
  void ReportDisconnected();

  std::mutex FWriteLock;
  int FFd = -1;
  Ptr<IQ3XNetworkClientCallback> FCallback;
  std::atomic<bool> FDisconnected{false};
  std::thread FReader;
};

}  // namespace q3x::meetingserver
