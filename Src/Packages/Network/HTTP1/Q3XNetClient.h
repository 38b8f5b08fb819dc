// One HTTP-tunnel connection put together: the tunnel manager, connected,
// with a sending thread in front of it; the manager's events go to the
// thread (waiting while the sending connection is replaced) and to the
// connected state. The client connection is the small locked object through
// which the HTTP1 network client reaches the net client.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>

#include "Packages/Network/Core/Client/Q3XMsgReceiver.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Network/HTTP1/Q3XHTTPTunnelClientMgr.h"
#include "Packages/Network/HTTP1/Q3XNetworkSenderThread.h"
#include "Packages/Network/Qos/Q3XNetworkMonitor.h"
#include "Packages/Utils/Q3XSessions.h"

namespace q3x {

class TQ3XNetClient : public TObject {
 public:
  explicit TQ3XNetClient(Ptr<IQ3XProxySettingsCache> AProxySettingsCache);
  ~TQ3XNetClient() override;

  // Connects the tunnel and starts the sender; false when the tunnel could
  // not be set up (the manager stays until Disconnect). An empty user name,
  // a missing monitor or receiver: assertion. A second Connect before
  // Disconnect: assertion.
  bool Connect(const std::string& AUserName, const TQ3XServer& AServer, const std::string& AMeetingID,
               const std::string& AOSVersion, const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor,
               const Ptr<IQ3XMsgReceiver>& AMsgReceiver);
  void Disconnect();
  // Queues AData on queue APriority of the sender; nothing without one.
  // The tunnel is always reliable: AReliable is not used.
  void Send(bool AReliable, const TBytes& AData, uint8_t APriority);
  // The sender's (assertion without one).
  bool IsSendQueueEmpty();
  // The manager's view while there is one, else the last one known.
  bool IsConnected();
  // The error that made the last failed Connect of the manager fail, if any.
  std::exception_ptr ConnectError() const;
  // From another thread: ends the wait of a Connect in progress.
  void Abort();
  Ptr<IQ3XNetworkSender> Sender() const;

 protected:
  // A new manager with the proxy settings cache and the skip-proxy trial.
  virtual TThreadPtr<TQ3XHTTPTunnelClientMgr> CreateMgr();

 private:
  std::atomic<bool> FConnected{false};
  TThreadPtr<TQ3XHTTPTunnelClientMgr> FMgr;
  Ptr<IQ3XNetworkSender> FSender;
  Ptr<IQ3XProxySettingsCache> FProxySettingsCache;
  mutable std::mutex FMgrLock;
};

struct IQ3XConnection : virtual IQ3XSession {
  Q3X_INTERFACE(IQ3XConnection, IQ3XSession, "{2C6E8A15-7F3B-4D92-B0E4-9A1D5C7F3B28}")
};

struct IQ3XConnectedClient : virtual IInterface {
  Q3X_INTERFACE(IQ3XConnectedClient, IInterface, "{9D4B2E76-1A8C-4F35-8E07-6B3F9C2D5A41}")
};

struct IQ3XClientConnection : virtual IQ3XConnection {
  Q3X_INTERFACE(IQ3XClientConnection, IQ3XConnection, "{5F1A7C38-9E2D-4B64-A3C9-0D8E6B4F2A17}")
  virtual void Send(bool AReliable, uint8_t APriority, const TBytes& AData) = 0;
  virtual bool IsSendQueueEmpty() = 0;
  virtual TQ3XNetClient* GetNetClient() = 0;
  virtual void SetNetClient(TQ3XNetClient* ANetClient) = 0;
};

class TQ3XConnection : public TQ3XSession, public virtual IQ3XConnection {
 public:
  Q3X_IMPLEMENTS(TQ3XSession, IQ3XConnection)
};

// Holds the net client without owning it; every member runs under the
// session's lock, so the net client cannot be taken away during a Send.
class TQ3XClientConnection : public TQ3XConnection, public IQ3XClientConnection, public IQ3XConnectedClient {
 public:
  Q3X_IMPLEMENTS(TQ3XConnection, IQ3XClientConnection, IQ3XConnectedClient)
  ~TQ3XClientConnection() override;
  void Send(bool AReliable, uint8_t APriority, const TBytes& AData) override;
  // True without a net client.
  bool IsSendQueueEmpty() override;
  TQ3XNetClient* GetNetClient() override;
  void SetNetClient(TQ3XNetClient* ANetClient) override;

 private:
  TQ3XNetClient* FNetClient = nullptr;
};

}  // namespace q3x
