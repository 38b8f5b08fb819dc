// The ways in to the loopback meeting server: a network client of the
// program's transport contract that talks to the server in process, and a
// TCP listener speaking Hello, Data and Bye records. Both bound what they
// read by the largest framework message.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Fixtures/MeetingServer/Q3XMeetingServer.h"
#include "Packages/Network/Core/Client/Q3XNetworkClient.h"

namespace q3x::meetingserver {

// A network client whose server is the fixture: Connect attaches it with
// the "meetingid" of its properties, reports Connected, and the session
// id follows as the first packet. Packets reach the callback in order on
// the connection's own thread.
class TMeetingServerInProcessClient : public TInterfacedObject, public IQ3XNetworkClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClient)
  explicit TMeetingServerInProcessClient(std::shared_ptr<TMeetingServer> AServer);
  ~TMeetingServerInProcessClient() override;

  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>&) override {}
  // Told of every block sent.
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& AMonitor) override;
  void Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
               const Ptr<IQ3XNetworkClientCallback>& AClientCallback) override;
  void Disconnect() override;
  void Send(const TQ3XByteArray& AData) override;
  void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) override;
  void Send(const TQ3XByteArray& AData, int64_t ALogicalChannel, bool AReliable,
            TQ3XMsgPriority APriority) override;
  std::string GetNetworkLayerName() override { return "Loopback"; }
  // The site the server gave; 0 before Connect.
  int32_t Site() const { return FSite; }

 private:
  struct TSink;
  std::shared_ptr<TSink> Sink();
  Ptr<IQ3XNetworkMonitor> Monitor();
  std::shared_ptr<TMeetingServer> FServer;
  std::mutex FLock;
  std::shared_ptr<TSink> FSink;
  std::atomic<int32_t> FSite{0};
  Ptr<IQ3XNetworkMonitor> FMonitor;
};

// A TCP listener on a loopback address (127.0.0.0/8 only); port 0 takes a
// free one. Each connection: a Hello with the connection query first, then
// Data records both ways; a Bye or a bad record ends that connection only.
class TMeetingServerTcpFrontEnd {
 public:
  // Raises for an address outside 127/8 or one that cannot be bound.
  TMeetingServerTcpFrontEnd(std::shared_ptr<TMeetingServer> AServer, const std::string& AHost,
                            uint16_t APort);
  ~TMeetingServerTcpFrontEnd();
  // "host:port" as bound.
  std::string Address() const { return FAddress; }
  void Stop();
  // The Hello queries of the connections, in order.
  std::vector<std::string> Queries();

 private:
  struct TConnection;
  void AcceptLoop();
  void Serve(const std::shared_ptr<TConnection>& AConnection);

  std::shared_ptr<TMeetingServer> FServer;
  std::string FAddress;
  int FListener = -1;
  int FWakePipe[2] = {-1, -1};
  std::atomic<bool> FStopping{false};
  std::mutex FLock;
  std::list<std::shared_ptr<TConnection>> FConnections;
  std::vector<std::string> FQueries;
  std::list<std::thread> FThreads;
  std::thread FAcceptThread;
};

// True for a dotted IPv4 text inside 127.0.0.0/8.
bool IsLoopbackHost(const std::string& AHost);

}  // namespace q3x::meetingserver
