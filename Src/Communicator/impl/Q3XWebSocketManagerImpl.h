#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Communicator/Q3XWebSocketManager.h"

namespace q3x {

class TQ3XWebSocketClient;

// Every operation may be called from any thread: the client runs each one
// on its connection's strand. The callbacks run on the main thread, or on
// the socket thread after DisableEventInMainThread.
class TQ3XWebSocketManagerImpl : public TInterfacedObject, public IQ3XWebSocketManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebSocketManager)

  explicit TQ3XWebSocketManagerImpl(const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever,
                                    const TQ3XWebSocketTimings& ATimings = {});
  // Clears every callback and the client's event handlers, then frees the
  // client (which closes its connection).
  ~TQ3XWebSocketManagerImpl() override;

  void Connect(const std::string& AHostname, const std::string& APath, int32_t APort) override;
  void DisableTLS() override { FUseTLS = false; }
  void DisableEventInMainThread() override;
  void UseQueueToSend() override { FQueueToSend = true; }
  bool Connected() override { return FConnected.load(std::memory_order_acquire); }
  void Disconnect() override;
  void WriteText(const std::string& AMsg) override;
  void WriteBinary(const TBytes& AMsg) override;
  void SetOnConnect(TQ3XWebSocketEvent ACallback) override;
  void SetOnDisconnect(TQ3XWebSocketEvent ACallback) override;
  void SetOnData(TQ3XWebSocketEventMsg ACallback) override;
  void SetOnBinaryData(TQ3XWebSocketEventBinaryMsg ACallback) override;
  void SetOnError(TQ3XWebSocketEventMsg ACallback) override;
  void WriteSecretText(const std::string& AMsg) override;

  const TQ3XWebSocketTimings& Timings() const { return FTimings; }
  // The client component, for diagnostics.
  TQ3XWebSocketClient& Client() { return *FWebSocketClient; }

 private:
  void SendText(const std::string& AMsg, bool ASecret);
  void OnClientConnect();
  void OnClientDisconnect();
  void OnClientMessage(const std::string& AText);
  void OnClientBinary(const TBytes& ABytes);
  void OnClientError(const std::string& AText);
  void OnClientException(const std::string& AException, const std::string& AError, bool AWithConnection);
  template <class T>
  T Callback(const T& AField);
  template <class T>
  void Store(T& AField, T& AValue);

  std::unique_ptr<TQ3XWebSocketClient> FWebSocketClient;
  // The callbacks are set on the owner's thread and read on the event
  // thread: each is copied out under this lock and called without it.
  std::mutex FCallbackLock;
  TQ3XWebSocketEvent FconnectCallback;
  TQ3XWebSocketEvent FDisconnectCallback;
  TQ3XWebSocketEventMsg FDataCallback;
  TQ3XWebSocketEventMsg FErrorCallback;
  TQ3XWebSocketEventBinaryMsg FBinaryDataCallback;
  std::atomic<bool> FConnected{false};
  std::atomic<bool> FUseTLS{true};
  std::atomic<bool> FQueueToSend{false};
  Ptr<IQ3XProxySettingsRetriever> FProxySettingsRetriever;
  TQ3XWebSocketTimings FTimings;
};

}  // namespace q3x
