// The HTTP tunnel: the receiving and the sending connection, the chunk
// writer on the sending one and the chunk reader on the receiving one, and
// the thread that reads the server's messages and hands each to the
// message receiver. Each direction is replaced on its own when its byte
// allowance is used up, while the other goes on; the manager counts as
// connected during a replacement.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Packages/Network/Core/Client/Q3XMsgReceiver.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Network/HTTP1/Q3XHTTPTunnelClient.h"
#include "Packages/Utils/Q3XThreadBase.h"

namespace q3x {

inline constexpr int cHTTPTunnelDisconnectWaitMs = 20000;
inline constexpr int cHTTPTunnelReceiveTimeoutMs = 10000;

// The source of the user name's random suffix (0 to 2147483646); nil: a
// generator seeded from the clock. For tests.
void SetHTTPTunnelRandomSource(std::function<int32_t()> ASource);

class TQ3XHTTPTunnelClientMgr : public TIdThread {
 public:
  TQ3XHTTPTunnelClientMgr(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache, bool ASkipProxyRetriever);
  ~TQ3XHTTPTunnelClientMgr() override;

  // Connects both directions and starts the thread; false (and
  // disconnecting) when a step fails.
  bool Connect(const std::string& AUserName, const TQ3XServer& AServer, const std::string& AMeetingID,
               const std::string& AOSVersion);
  // Writes one message (the sending thread); 0 once sending was stopped.
  int32_t Send(const TBytes& AMsg);
  void StopSending() { FStopSending = true; }
  void SetSecurity(bool ASecured, const std::string& AUnused = {});
  // The error that made the last Connect fail, when a step raised one.
  std::exception_ptr ConnectError() const;
  // From another thread: a Connect in progress gives up after the request
  // it waits for.
  void AbortConnect();
  bool IsConnected() const;
  // Replaces the receiving connection.
  void Reconnect(TQ3XBaseHTTPTunnelClient* AClient);
  void Disconnect();

  void SetMsgReceiver(const Ptr<IQ3XMsgReceiver>& AReceiver) { FMsgReceiver = AReceiver; }
  // Fired when the tunnel is lost.
  std::function<void(TObject* ASender)> OnConnectionLost;
  // Fired when the sending connection starts or ends being replaced.
  std::function<void(bool ASendReconnecting)> OnSendReconnectingChange;
  bool SendReconnecting() const { return FSendReconnecting; }
  bool Disconnecting() const { return FDisconnecting; }
  // A receive step is running.
  bool Receiving() const { return FReceiving; }

  TQ3XTCPMessageSender& ChunkWriter() { return *FWriter; }
  TQ3XTCPMessageReceiver& ChunkReader() { return *FReader; }
  TQ3XHTTPTunnelClientSend& SendingConnection() { return *FSend; }
  TQ3XHTTPTunnelClientRecv& ReceivingConnection() { return *FRecv; }
  const std::string& RandomSuffix() const { return FRandomSuffix; }
  const std::string& UserName() const { return FUserName; }
  // The byte allowance of both directions (2146435072; lower in tests).
  void SetConnectionLimit(int64_t ALimit) { FConnectionLimit = ALimit; }
  // How long Disconnect waits for a running read (20000 ms; lower in tests).
  void SetDisconnectWaitMs(int AMs) { FDisconnectWaitMs = AMs; }

 protected:
  void Run() override;
  // Ends a read in progress, then lets the thread end.
  void BeforeDestruction() override;

 private:
  void SetSendReconnecting(bool AValue);
  void HandleSendLimitReached(IQ3XChunkConnection* AConnection);
  void HandleSendLimitMarkerSent(IQ3XChunkConnection* AConnection);
  void HandleReceiveLimitReached(IQ3XChunkConnection* AConnection);
  void HandleSenderDisconnected();
  void FireConnectionLost();

  std::string FUserName, FMeetingID, FOSVersion, FRandomSuffix;
  std::atomic<bool> FConnected{false};
  std::unique_ptr<TQ3XHTTPTunnelClientSend> FSend;
  std::unique_ptr<TQ3XHTTPTunnelClientRecv> FRecv;
  Ptr<IQ3XMsgReceiver> FMsgReceiver;
  std::atomic<bool> FDisconnecting{false};
  std::unique_ptr<TQ3XTCPMessageSender> FWriter;
  std::atomic<bool> FSendReconnecting{false};
  std::atomic<bool> FRecvReconnecting{false};
  std::atomic<bool> FReceiving{false};
  std::atomic<bool> FStopSending{false};
  bool FSkipProxyRetriever;
  std::unique_ptr<TQ3XTCPMessageReceiver> FReader;
  int64_t FConnectionLimit = cHTTPTunnelConnectionLimit;
  int FDisconnectWaitMs = cHTTPTunnelDisconnectWaitMs;
  // Sending and closing the sending connection never overlap.
  std::recursive_mutex FSendLock;
  std::atomic<std::thread::id> FRunThread{};
  mutable std::mutex FConnectErrorLock;
  std::exception_ptr FConnectError;
};

}  // namespace q3x
