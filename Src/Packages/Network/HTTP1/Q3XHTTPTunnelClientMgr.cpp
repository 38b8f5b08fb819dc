#include "Packages/Network/HTTP1/Q3XHTTPTunnelClientMgr.h"

#include <chrono>
#include <random>
#include <thread>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace tunnel_mgr_detail {

std::mutex& RandomLock() {
  static std::mutex m;
  return m;
}
std::function<int32_t()>& RandomSource() {
  static std::function<int32_t()> source;
  return source;
}

int32_t NextSuffixValue() {
  std::lock_guard g(RandomLock());
  if (RandomSource()) return RandomSource()();
  std::mt19937 generator(uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<int32_t>(0, 2147483646)(generator);
}

}  // namespace tunnel_mgr_detail

using namespace tunnel_mgr_detail;

void SetHTTPTunnelRandomSource(std::function<int32_t()> ASource) {
  std::lock_guard g(RandomLock());
  RandomSource() = std::move(ASource);
}

TQ3XHTTPTunnelClientMgr::TQ3XHTTPTunnelClientMgr(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache,
                                                 bool ASkipProxyRetriever)
    : TIdThread(true, true, "HTTP tunnel"), FSkipProxyRetriever(ASkipProxyRetriever) {
  FRandomSuffix = Format("%x", NextSuffixValue());
  FRecv = std::make_unique<TQ3XHTTPTunnelClientRecv>(AProxySettingsCache, FSkipProxyRetriever);
  FSend = std::make_unique<TQ3XHTTPTunnelClientSend>();
  // The tunnel's proxy is the one the cache holds for the server's URL.
  if (Ptr<IQ3XProxySettingsRetriever> retriever = Query<IQ3XProxySettingsRetriever>(AProxySettingsCache)) {
    FRecv->SetProxySettings(retriever);
    FSend->SetProxySettings(retriever);
  }
  FWriter = std::make_unique<TQ3XTCPMessageSender>(FSend.get());
  FReader = std::make_unique<TQ3XTCPMessageReceiver>(FRecv.get());
  FReader->SetUseReadTimeout(true);
  FReader->SetReadTimeout(cHTTPTunnelReceiveTimeoutMs);
  FReader->OnReceiveLimitReached = [this](IQ3XChunkConnection* c) { HandleReceiveLimitReached(c); };
  FWriter->OnSendLimitReached = [this](IQ3XChunkConnection* c) { HandleSendLimitReached(c); };
  FWriter->OnSendLimitMarkerSent = [this](IQ3XChunkConnection* c) { HandleSendLimitMarkerSent(c); };
}

void TQ3XHTTPTunnelClientMgr::BeforeDestruction() {
  LogHook()->LogDebug(this, "%s.Destroy", {ClassName()});
  Terminate();
  FDisconnecting = true;
  while (FReceiving && std::this_thread::get_id() != FRunThread.load()) {
    FRecv->CutWaitingRequest();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  TIdThread::BeforeDestruction();
}

TQ3XHTTPTunnelClientMgr::~TQ3XHTTPTunnelClientMgr() {
  // The thread has ended (Free waits for it) before the parts go.
  FSend->OnDisconnected = nullptr;
  FRecv->OnDisconnected = nullptr;
}

void TQ3XHTTPTunnelClientMgr::SetSecurity(bool ASecured, const std::string&) {
  FSend->SetSecurity(ASecured);
  FRecv->SetSecurity(ASecured);
}

std::exception_ptr TQ3XHTTPTunnelClientMgr::ConnectError() const {
  std::lock_guard g(FConnectErrorLock);
  return FConnectError;
}

void TQ3XHTTPTunnelClientMgr::AbortConnect() {
  FRecv->AbortConnecting();
  FSend->AbortConnecting();
}

bool TQ3XHTTPTunnelClientMgr::IsConnected() const {
  if (!FSend || !FRecv) return false;
  return (FSend->LastSeenConnected() || FSendReconnecting) &&
         (FRecv->LastSeenConnected() || FRecvReconnecting);
}

void TQ3XHTTPTunnelClientMgr::SetSendReconnecting(bool AValue) {
  if (FSendReconnecting.exchange(AValue) == AValue) return;
  if (OnSendReconnectingChange) OnSendReconnectingChange(AValue);
}

void TQ3XHTTPTunnelClientMgr::FireConnectionLost() {
  if (OnConnectionLost) OnConnectionLost(this);
}

bool TQ3XHTTPTunnelClientMgr::Connect(const std::string& AUserName, const TQ3XServer& AServer,
                                      const std::string& AMeetingID, const std::string& AOSVersion) {
  FMeetingID = AMeetingID;
  FOSVersion = AOSVersion;
  FUserName = AUserName + FRandomSuffix;
  FDisconnecting = false;
  {
    std::lock_guard g(FConnectErrorLock);
    FConnectError = nullptr;
  }
  const uint16_t port = uint16_t(AServer.TCPPort() & 0xFFFF);
  // Opens one side of the tunnel, its stream limited to the connection's
  // length; a refusal or an exception (kept for the caller) ends the connect.
  const auto connectSide = [&](auto& AClient, auto& AStream, const auto& ABeforeAuthentication) {
    try {
      AClient->ServerHost = AServer.Address();
      AClient->ServerPort = port;
      ABeforeAuthentication();
      AClient->ResetAuthTries();
      AClient->SetContentLength(FConnectionLimit);
      AStream->SetLimit(FConnectionLimit);
      if (!AClient->ConnectHTTPTunnel(FUserName, FMeetingID, FOSVersion)) {
        FDisconnecting = true;
        return false;
      }
      AStream->SetLimit(AClient->ContentLength());
      return true;
    } catch (const std::exception& e) {
      LogHook()->LogDebug(this, "%s %s", {ExceptionClassName(e), std::string(e.what())});
      std::lock_guard g(FConnectErrorLock);
      FConnectError = std::current_exception();
      FDisconnecting = true;
      return false;
    }
  };
  if (!connectSide(FRecv, FReader, [] {})) return false;
  // The sender authenticates with the server's login, through the proxy the
  // receiver found.
  if (!connectSide(FSend, FWriter, [&] {
        FSend->SetLogin(AServer.Login());
        FRecv->AssignProxyInfosDetected(FSend.get());
      }))
    return false;
  FConnected = FRecv->Connected() && FSend->Connected();
  if (!IsConnected()) return false;
  FSend->OnDisconnected = [this](TQ3XBaseHTTPTunnelClient*) { HandleSenderDisconnected(); };
  Start();
  return true;
}

void TQ3XHTTPTunnelClientMgr::Run() {
  FRunThread = std::this_thread::get_id();
  if (Terminated()) return;
  if (FDisconnecting || !IsConnected()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  FReceiving = true;
  try {
    Q3X_ASSERT(FReader != nullptr, "FReader");
    Q3X_ASSERT(FMsgReceiver != nullptr, "FMsgReceiver");
    TBytes msg;
    if (!Terminated() && !FDisconnecting) msg = FReader->ReceiveMessage();
    if (!Terminated() && !msg.empty()) FMsgReceiver->Receive(std::make_shared<TBytes>(std::move(msg)));
  } catch (const std::exception& e) {
    LogHook()->LogDebug(this, "RECV: %s.Receive %s %s",
                        {ClassName(), ExceptionClassName(e), std::string(e.what())});
    FRecv->Connected();
  }
  FReceiving = false;
}

int32_t TQ3XHTTPTunnelClientMgr::Send(const TBytes& AMsg) {
  if (FStopSending) {
    LogHook()->LogDebug(this, "FStopSending active");
    return 0;
  }
  std::lock_guard g(FSendLock);
  return FWriter->SendMessage(AMsg);
}

void TQ3XHTTPTunnelClientMgr::HandleSendLimitReached(IQ3XChunkConnection*) {
  LogHook()->LogInfo(this, "Client SEND: Maximum connection bytes sent, disconnecting");
  if (FDisconnecting) return;
  SetSendReconnecting(true);
  LogHook()->LogInfo(this, "Client SEND: Disconnecting...");
}

void TQ3XHTTPTunnelClientMgr::HandleSendLimitMarkerSent(IQ3XChunkConnection* AConnection) {
  if (FDisconnecting) return;
  AConnection->CloseConnection();
  LogHook()->LogInfo(this, "Client SEND: Reconnecting...");
  bool connected = false;
  try {
    connected = FSend->ConnectHTTPTunnel(FUserName, FMeetingID, FOSVersion) && FSend->Connected();
  } catch (const std::exception& e) {
    LogHook()->LogDebug(this, "%s %s", {ExceptionClassName(e), std::string(e.what())});
  }
  if (connected) {
    SetSendReconnecting(false);
    LogHook()->LogInfo(this, "Client SEND: Reconnected");
    return;
  }
  LogHook()->LogWarning(this, "Client SEND: Reconnect Sender not connected !!!");
  // The tunnel cannot send any more: it is reported lost, and no longer
  // counts as connected.
  SetSendReconnecting(false);
  FireConnectionLost();
}

void TQ3XHTTPTunnelClientMgr::HandleReceiveLimitReached(IQ3XChunkConnection*) {
  LogHook()->LogInfo(this, "Client RECV: Connection limit reached, disconnect");
  FRecvReconnecting = true;
  FRecv->CloseTunnel();
  if (!FDisconnecting && FReader->LimitReached()) Reconnect(FRecv.get());
}

void TQ3XHTTPTunnelClientMgr::Reconnect(TQ3XBaseHTTPTunnelClient* AClient) {
  if (AClient == FRecv.get()) {
    LogHook()->LogInfo(this, "Client RECV: Reconnect");
    try {
      FRecv->ConnectHTTPTunnel(FUserName, FMeetingID, FOSVersion);
    } catch (const std::exception& e) {
      LogHook()->LogDebug(this, "%s %s", {ExceptionClassName(e), std::string(e.what())});
    }
  }
  if (FRecv->Connected()) {
    LogHook()->LogInfo(this, "Client RECV: Reconnected");
    FRecvReconnecting = false;
    return;
  }
  LogHook()->LogWarning(this, "Client RECV: Reconnection failed");
  FRecvReconnecting = false;
  FireConnectionLost();
}

void TQ3XHTTPTunnelClientMgr::HandleSenderDisconnected() {
  if (FSendReconnecting && !FDisconnecting) return;
  // A read in progress on the receiving connection ends at once; the
  // reading thread closes it.
  if (FReceiving)
    FRecv->CutWaitingRequest();
  else if (FDisconnecting || !FReceiving)
    FRecv->CloseTunnel();
  FireConnectionLost();
}

void TQ3XHTTPTunnelClientMgr::Disconnect() {
  LogHook()->EnterMethod(this, "Disconnect");
  FDisconnecting = true;
  LogHook()->LogDebug(this, "Waiting stop receiving");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FDisconnectWaitMs);
  while (FReceiving && std::chrono::steady_clock::now() < deadline) {
    if (IsMainThread()) ProcessMainThreadQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!FReceiving) {
    LogHook()->LogDebug(this, "Receiving stopped, disconnecting.");
  } else {
    LogHook()->LogDebug(this, "Receiving not stopped! Disconnect anyway.");
    FRecv->CutWaitingRequest();
  }
  // The reading thread ends before its connection is closed under it.
  Terminate();
  while (FReceiving && std::this_thread::get_id() != FRunThread.load()) {
    FRecv->CutWaitingRequest();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (std::this_thread::get_id() != FRunThread.load()) TerminateAndWaitFor();
  FRecv->CloseTunnel();
  FSend->CutWaitingRequest();
  {
    std::lock_guard g(FSendLock);
    FSend->CloseTunnel();
  }
  LogHook()->ExitMethod(this, "Disconnect");
}

}  // namespace q3x
