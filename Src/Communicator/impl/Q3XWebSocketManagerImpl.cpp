#include "Communicator/impl/Q3XWebSocketManagerImpl.h"

#include "Packages/Network/HTTP1/Q3XWebSocketClient.h"
#include "Packages/Network/Security/Q3XSecureSocket.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XWebSocketManagerImpl::TQ3XWebSocketManagerImpl(
    const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever, const TQ3XWebSocketTimings& ATimings)
    : FWebSocketClient(std::make_unique<TQ3XWebSocketClient>()),
      FProxySettingsRetriever(AProxySettingsRetriever),
      FTimings(ATimings) {}

TQ3XWebSocketManagerImpl::~TQ3XWebSocketManagerImpl() {
  {
    std::lock_guard g(FCallbackLock);
    FconnectCallback = nullptr;
    FDisconnectCallback = nullptr;
    FDataCallback = nullptr;
    FErrorCallback = nullptr;
    FBinaryDataCallback = nullptr;
  }
  FWebSocketClient->ClearEvents();
  FWebSocketClient.reset();
}

template <class T>
T TQ3XWebSocketManagerImpl::Callback(const T& AField) {
  std::lock_guard g(FCallbackLock);
  return AField;
}

template <class T>
void TQ3XWebSocketManagerImpl::Store(T& AField, T& AValue) {
  std::lock_guard g(FCallbackLock);
  AField = std::move(AValue);
}

void TQ3XWebSocketManagerImpl::Connect(const std::string& AHostname, const std::string& APath,
                                       int32_t APort) {
  if (Connected()) {
    LogHook()->LogWarning(
        this, "TQ3XWebSocketManagerImpl trying to connect to " + AHostname + " while already connected");
    return;
  }
  if (AHostname.empty() || APort <= 0) {
    LogHook()->LogWarning(this,
                          "TQ3XWebSocketManagerImpl trying to connect using wrong parameters (%s %s %d)",
                          {AHostname, APath, APort});
    return;
  }
  TQ3XWebSocketClientSettings settings;
  settings.Host = AHostname;
  settings.Port = APort;
  settings.TLS = FUseTLS;
  settings.Parameters = APath;
  settings.ConnectTimeout = FTimings.ConnectTimeoutMs;
  settings.ReadTimeout = FTimings.ReadTimeoutMs;
  settings.WatchDogEnabled = false;
  settings.QueueBinaryLevel = FQueueToSend ? 1 : 0;
  settings.MaxMessageSize = FTimings.MaxMessageSize;
  TQ3XWebSocketClientEvents events;
  events.OnConnect = [this] { OnClientConnect(); };
  events.OnDisconnect = [this] { OnClientDisconnect(); };
  events.OnMessage = [this](const std::string& AText) { OnClientMessage(AText); };
  events.OnBinary = [this](const std::vector<uint8_t>& ABytes) { OnClientBinary(ABytes); };
  events.OnError = [this](const std::string& AText) { OnClientError(AText); };
  events.OnException = [this](const std::string& AException, const std::string& AError,
                              bool AWithConnection) {
    OnClientException(AException, AError, AWithConnection);
  };
  // Every TLS connection gets the program's own secure layer, so the server
  // certificate is checked like every other one.
  events.OnSSLGetHandler = [] { return Make<TQ3XClientSecureLayer>(); };
  FWebSocketClient->SetEvents(std::move(events));
  if (FProxySettingsRetriever) {
    std::string url = "https://" + AHostname;
    if (APort != 443) url += ":" + std::to_string(APort);
    const Ptr<IQ3XProxySettings> proxy = FProxySettingsRetriever->ProxySettingsForURL(url);
    if (proxy && proxy->GetActive()) {
      LogHook()->LogDebug(this, "Websocket configured with proxy: " + proxy->GetProxy() + ":" +
                                    std::to_string(proxy->GetPort()) + " login=" + proxy->GetLogin());
      settings.Proxy.Enabled = true;
      settings.Proxy.Host = proxy->GetProxy();
      settings.Proxy.Port = proxy->GetPort();
      settings.Proxy.Username = proxy->GetLogin();
      settings.Proxy.Password = proxy->GetPassword();
      settings.Proxy.ProxyType = pxyHTTP;
    }
  }
  settings.HeartBeat.Enabled = true;
  settings.HeartBeat.Interval = FTimings.PingIntervalMs;
  settings.HeartBeat.Timeout = FTimings.PongTimeoutMs;
  LogHook()->LogDebug(this, "TQ3XWebSocketManagerImpl.Connect: " + AHostname + " " + APath);
  FWebSocketClient->Start(settings);
}

void TQ3XWebSocketManagerImpl::DisableEventInMainThread() { FWebSocketClient->SetNotifyEvents(neNoSync); }

void TQ3XWebSocketManagerImpl::Disconnect() {
  FConnected = false;
  FWebSocketClient->Stop();
}

void TQ3XWebSocketManagerImpl::WriteText(const std::string& AMsg) { SendText(AMsg, false); }

void TQ3XWebSocketManagerImpl::WriteSecretText(const std::string& AMsg) { SendText(AMsg, true); }

void TQ3XWebSocketManagerImpl::SendText(const std::string& AMsg, bool ASecret) {
  if (!Connected()) {
    LogHook()->LogDebug(this, "TQ3XWebSocketManagerImpl.WriteText: can not send msg if not connected");
  } else if (!FWebSocketClient) {
    LogHook()->LogDebug(this, "TQ3XWebSocketManagerImpl.WriteText: FWebSocketClient is empty");
  } else if (ASecret) {
    FWebSocketClient->WriteSecret(AMsg);
  } else {
    FWebSocketClient->WriteData(AMsg);
  }
}

void TQ3XWebSocketManagerImpl::WriteBinary(const TBytes& AMsg) {
  if (!Connected()) {
    LogHook()->LogDebug(this, "TQ3XWebSocketManagerImpl.WriteBinary: can not send msg if not connected");
    return;
  }
  FWebSocketClient->WriteData(AMsg);
}

void TQ3XWebSocketManagerImpl::SetOnConnect(TQ3XWebSocketEvent ACallback) {
  Store(FconnectCallback, ACallback);
}

void TQ3XWebSocketManagerImpl::SetOnDisconnect(TQ3XWebSocketEvent ACallback) {
  Store(FDisconnectCallback, ACallback);
}

void TQ3XWebSocketManagerImpl::SetOnData(TQ3XWebSocketEventMsg ACallback) { Store(FDataCallback, ACallback); }

void TQ3XWebSocketManagerImpl::SetOnBinaryData(TQ3XWebSocketEventBinaryMsg ACallback) {
  Store(FBinaryDataCallback, ACallback);
}

void TQ3XWebSocketManagerImpl::SetOnError(TQ3XWebSocketEventMsg ACallback) {
  Store(FErrorCallback, ACallback);
}

// The handlers call the owner's callback last: it may drop the manager.

void TQ3XWebSocketManagerImpl::OnClientConnect() {
  FConnected = true;
  LogHook()->LogDebug(this, "TQ3XWebSocketManagerImpl.OnConnect");
  if (auto callback = Callback(FconnectCallback)) callback();
}

void TQ3XWebSocketManagerImpl::OnClientDisconnect() {
  FConnected = false;
  LogHook()->LogDebug(this, "TQ3XWebSocketManagerImpl.OnDisconnect:");
  if (auto callback = Callback(FDisconnectCallback)) callback();
}

void TQ3XWebSocketManagerImpl::OnClientMessage(const std::string& AText) {
  // The event name, then its payload on the next line.
  const size_t blank = AText.find(' ');
  const std::string head = blank == std::string::npos ? AText : AText.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : AText.substr(blank + 1);
  LogHook()->LogDebug(this, "[WEBSOCKET] %s%s", {head, rest.empty() ? std::string() : "\n" + rest});
  if (auto callback = Callback(FDataCallback)) callback(AText);
}

void TQ3XWebSocketManagerImpl::OnClientBinary(const TBytes& ABytes) {
  if (auto callback = Callback(FBinaryDataCallback)) callback(ABytes);
}

void TQ3XWebSocketManagerImpl::OnClientError(const std::string& AText) {
  LogHook()->LogDebug(this, "TQ3XWebSocketManagerImpl.OnError: " + AText);
  if (auto callback = Callback(FErrorCallback)) callback(AText);
}

void TQ3XWebSocketManagerImpl::OnClientException(const std::string& AException, const std::string& AError,
                                                 bool AWithConnection) {
  std::string text = AException;
  if (AWithConnection) text = AException.empty() ? AError : AException + " - " + AError;
  LogHook()->LogDebug(this, "TQ3XWebSocketManagerImpl.OnException: " + text);
  if (auto callback = Callback(FErrorCallback)) callback(text);
}

Ptr<IQ3XWebSocketManager> CreateWebSocketManager(
    const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever, const TQ3XWebSocketTimings& ATimings) {
  return MakeAs<IQ3XWebSocketManager, TQ3XWebSocketManagerImpl>(AProxySettingsRetriever, ATimings);
}

}  // namespace q3x
