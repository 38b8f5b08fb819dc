// The push channel's implementation: the WebSocket handlers, the
// authentication flags, the acknowledgement timer and the restart check.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "Packages/Utils/Q3XCadencer.h"
#include "WebServices/Async/Q3XPushChannel.h"

namespace q3x {

struct TPushChannelLink;

class TQ3XPushChannel final : public TInterfacedObject, public IQ3XPushChannel {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPushChannel, IQ3XObserver)
  TQ3XPushChannel(Ptr<IQ3XPushChannelHost> AHost, Ptr<IQ3XProxySettingsRetrieverFactory> AFactory,
                  const TQ3XPushChannelSettings& ASettings);
  ~TQ3XPushChannel() override;

  void Start(const std::string& AServerUrl) override;
  void Stop() override;
  void SendOnlineStatus(UserOnlineStatusType AStatus) override;
  bool IsAuthenticated() override { return FWebSocketAuthenticated; }
  void WebSocketRestartCheck() override;
  void Finalize() override;
  void Update(const IInterfacePtr& AObservable) override;

  // The handlers of the WebSocket manager (main thread).
  void OnConnect();
  void OnWebSocketDisconnect();
  void OnWebSocketData(const std::string& AMsg);
  void OnWebSocketError(const std::string& AMsg);
  void OnOnlineStatusAckTimeout();

  bool RestartPending() { return FWebSocketRestartIt; }
  bool Stopping() { return FWebSocketStopping; }
  // True while an acknowledgement timer is armed.
  bool AckTimerArmed();

 private:
  bool Finalized() const { return FFinalized || FHost->IsFinalized(); }
  void CreateWebsocket();
  Ptr<IQ3XWebSocketManager> WebSocket();
  void WriteText(const std::string& AMsg);
  void EnterPushMode();
  void FallBackToPolling();
  void DropAckTimerLocked();
  void RefreshMessages();
  // Reads APayload with ARead and sends it on AChannel; a payload that does
  // not read is logged with the event's name and dropped.
  template <class TRead>
  void Publish(std::string_view AEventName, const std::string& APayload, TRead ARead,
               std::string_view AChannel);

  const Ptr<IQ3XPushChannelHost> FHost;
  const Ptr<IQ3XProxySettingsRetrieverFactory> FProxySettingsRetrieverFactory;
  const TQ3XPushChannelSettings FSettings;
  const Ptr<IQ3XBus> FBus;
  // Shared with the callbacks and the timer listeners.
  std::shared_ptr<TPushChannelLink> FLink;
  std::atomic<bool> FFinalized{false};

  // The flags are read by the data handler without FLockRestart and by
  // SetOnlineStatus on the scheduler thread, so they are atomic; FLockRestart
  // still orders their changes with the replacement of the connection.
  std::atomic<bool> FWebSocketAuthenticated{false};
  std::atomic<bool> FWebSocketStopping{false};
  std::atomic<bool> FWebSocketRestartIt{false};
  std::recursive_mutex FLockRestart;
  Ptr<IQ3XWebSocketManager> FWebSocket;
  std::string FQMDSURL;
  std::string FHostname;
  int32_t FPort = 443;

  std::recursive_mutex FLockOnlineStatusAckTimer;
  Ptr<IQ3XCadencer> FOnlineStatusAckTimer;

  Ptr<IQ3XCadencer> FWebSocketRestartCheck;
};

}  // namespace q3x
