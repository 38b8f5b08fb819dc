#include "Communicator/Q3XWebSocketNetworkClient.h"

#include <atomic>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Network/HTTP1/Q3XProperties2Path.h"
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
  explicit TState(std::shared_ptr<TQ3XNetworkClientPeers> APeers) : Peers(std::move(APeers)) {}
  std::shared_ptr<TQ3XNetworkClientPeers> Peers;
  std::atomic<bool> Ended{false};

  Ptr<IQ3XNetworkClientCallback> Current() { return Peers->Callback(); }
  // The error and the disconnect events of one connection give one report.
  void End() {
    if (Ended.exchange(true)) return;
    if (Ptr<IQ3XNetworkClientCallback> cb = Current()) cb->Disconnected();
  }
};

TQ3XWebSocketNetworkClient::TQ3XWebSocketNetworkClient(Ptr<IQ3XWebSocketManager> AManager)
    : TQ3XNetworkClientBase(0, mpNormal),
      FState(std::make_shared<TState>(Peers())),
      FManager(std::move(AManager)) {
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

void TQ3XWebSocketNetworkClient::Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
                                         const Ptr<IQ3XNetworkClientCallback>& AClientCallback) {
  Peers()->SetCallback(AClientCallback);
  if (!UnencryptedLoginAllowed(AParams)) {
    if (AClientCallback) AClientCallback->ConnectionFail(ceRejected, cUnencryptedRefusedText);
    return;
  }
  LogHook()->LogWarning(
      this, "The WebSocket network layer has no encryption: the login goes to %s unprotected", {AAddress});
  const int32_t port = ConnectionPort(AParams, cWebSocketDefaultPort);
  const std::string query = WebSocketConnectionQuery(AParams);
  LogHook()->LogDebug(this, "Connect by websocket to " + query);
  FManager->Connect(AAddress, query, port);
}

void TQ3XWebSocketNetworkClient::Disconnect() { FManager->Disconnect(); }

void TQ3XWebSocketNetworkClient::Send(const TQ3XByteArray& AData, int64_t, bool, TQ3XMsgPriority) {
  if (!AData) return;
  Peers()->NotifyQueued(AData);
  FManager->WriteBinary(*AData);
}

void InitializeWebSocketNetworkClientUnit() {
  RegisterNetworkClientCreator(nlWebSocket,
                               [] { return MakeAs<IQ3XNetworkClient, TQ3XWebSocketNetworkClient>(); });
}

}  // namespace q3x
