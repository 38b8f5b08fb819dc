#include "Communicator/Q3XWebSocketNetworkClient.h"

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Network/HTTP1/Q3XProperties2Path.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

std::string ParamText(const Ptr<IQ3XProperties>& AParams, const char* AName) {
  if (!AParams || !AParams->ContainsParam(RawByteString(AName))) return {};
  return AParams->GetParam(RawByteString(AName)).ToString();
}

}  // namespace

std::string WebSocketConnectionQuery(const Ptr<IQ3XProperties>& AParams) {
  return "?meetingid=" + EncodeQueryValue(ParamText(AParams, "meetingid")) +
         "&nickname=" + EncodeQueryValue(ParamText(AParams, "nickname")) +
         "&login=" + EncodeQueryValue(ParamText(AParams, "login"));
}

// What the manager's handlers reach; they run on its socket thread.
struct TQ3XWebSocketNetworkClient::TState {
  std::mutex Lock;
  Ptr<IQ3XNetworkClientCallback> Callback;
  Ptr<IQ3XNetworkMonitor> Monitor;
  std::atomic<bool> Ended{false};

  Ptr<IQ3XNetworkClientCallback> Current() {
    std::lock_guard g(Lock);
    return Callback;
  }
  // The error and the disconnect events of one connection give one report.
  void End() {
    if (Ended.exchange(true)) return;
    if (Ptr<IQ3XNetworkClientCallback> cb = Current()) cb->Disconnected();
  }
};

TQ3XWebSocketNetworkClient::TQ3XWebSocketNetworkClient(Ptr<IQ3XWebSocketManager> AManager)
    : FState(std::make_shared<TState>()), FManager(std::move(AManager)) {
  if (!FManager) {
    TQ3XWebSocketTimings timings;
    timings.MaxMessageSize = uint64_t(cMaxCommMsgSize);
    FManager = CreateWebSocketManager(nullptr, timings);
  }
  FManager->DisableTLS();
  FManager->DisableEventInMainThread();
  FManager->UseQueueToSend();
  std::weak_ptr<TState> state = FState;
  FManager->SetOnConnect([state] {
    if (auto s = state.lock())
      if (Ptr<IQ3XNetworkClientCallback> cb = s->Current()) cb->Connected();
  });
  FManager->SetOnDisconnect([state] {
    if (auto s = state.lock()) s->End();
  });
  FManager->SetOnBinaryData([state](const TBytes& AMsg) {
    auto s = state.lock();
    if (!s || AMsg.empty() || s->Ended) return;
    if (Ptr<IQ3XNetworkClientCallback> cb = s->Current()) cb->Receive(std::make_shared<TBytes>(AMsg));
  });
  FManager->SetOnError([state](const std::string& AMsg) {
    if (auto s = state.lock()) {
      LogHook()->LogInfo(nullptr, "WebSocket network layer error: " + AMsg);
      s->End();
    }
  });
}

TQ3XWebSocketNetworkClient::~TQ3XWebSocketNetworkClient() {
  Finalize();
  FManager->SetOnConnect(nullptr);
  FManager->SetOnDisconnect(nullptr);
  FManager->SetOnBinaryData(nullptr);
  FManager->SetOnError(nullptr);
  FManager->Disconnect();
}

void TQ3XWebSocketNetworkClient::SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) {
  std::lock_guard g(FState->Lock);
  FState->Monitor = ANetworkMonitor;
}

void TQ3XWebSocketNetworkClient::Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
                                         const Ptr<IQ3XNetworkClientCallback>& AClientCallback) {
  {
    std::lock_guard g(FState->Lock);
    FState->Callback = AClientCallback;
  }
  if (!UnencryptedLoginAllowed(AParams)) {
    if (AClientCallback) AClientCallback->ConnectionFail(ceRejected, cUnencryptedRefusedText);
    return;
  }
  LogHook()->LogWarning(
      this, "The WebSocket network layer has no encryption: the login goes to %s unprotected", {AAddress});
  int32_t port = cWebSocketDefaultPort;
  if (AParams && AParams->ContainsParam(RawByteString("port"))) {
    try {
      port = std::stoi(AParams->GetParam(RawByteString("port")).ToString());
    } catch (const std::exception&) {
      port = -1;
    }
  }
  const std::string query = WebSocketConnectionQuery(AParams);
  LogHook()->LogDebug(this, "Connect by websocket to " + query);
  FManager->Connect(AAddress, query, port);
}

void TQ3XWebSocketNetworkClient::Disconnect() { FManager->Disconnect(); }

void TQ3XWebSocketNetworkClient::Send(const TQ3XByteArray& AData) { Send(AData, 0, true, mpNormal); }

void TQ3XWebSocketNetworkClient::Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) {
  Send(AData, 0, AReliable, APriority);
}

void TQ3XWebSocketNetworkClient::Send(const TQ3XByteArray& AData, int64_t, bool, TQ3XMsgPriority) {
  if (!AData) return;
  Ptr<IQ3XNetworkMonitor> monitor;
  {
    std::lock_guard g(FState->Lock);
    monitor = FState->Monitor;
  }
  if (monitor) monitor->HandlePushMsgInQueue(AData);
  FManager->WriteBinary(*AData);
}

void TQ3XWebSocketNetworkClient::Finalize() {
  std::lock_guard g(FState->Lock);
  FState->Callback = nullptr;
}

void InitializeWebSocketNetworkClientUnit() {
  RegisterNetworkClientCreator(nlWebSocket,
                               [] { return MakeAs<IQ3XNetworkClient, TQ3XWebSocketNetworkClient>(); });
}

}  // namespace q3x
