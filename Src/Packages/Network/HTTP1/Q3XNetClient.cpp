#include "Packages/Network/HTTP1/Q3XNetClient.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

TQ3XNetClient::TQ3XNetClient(Ptr<IQ3XProxySettingsCache> AProxySettingsCache)
    : FProxySettingsCache(std::move(AProxySettingsCache)) {}

TQ3XNetClient::~TQ3XNetClient() { Disconnect(); }

TThreadPtr<TQ3XHTTPTunnelClientMgr> TQ3XNetClient::CreateMgr() {
  return NewThread<TQ3XHTTPTunnelClientMgr>(FProxySettingsCache, true);
}

bool TQ3XNetClient::Connect(const std::string& AUserName, const TQ3XServer& AServer,
                            const std::string& AMeetingID, const std::string& AOSVersion,
                            const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor,
                            const Ptr<IQ3XMsgReceiver>& AMsgReceiver) {
  Q3X_ASSERT(!AUserName.empty(), "un");
  Q3X_ASSERT(ANetworkMonitor != nullptr, "nm");
  Q3X_ASSERT(AMsgReceiver != nullptr, "mr");
  TQ3XHTTPTunnelClientMgr* mgr;
  {
    std::lock_guard g(FMgrLock);
    Q3X_ASSERT(FMgr == nullptr, "mgr");
    FMgr = CreateMgr();
    mgr = FMgr.get();
  }
  const int port = AServer.TCPPort();
  mgr->SetSecurity(port == 443 || port == 10443);
  mgr->OnSendReconnectingChange = [this](bool AValue) {
    Ptr<IQ3XNetworkSender> sender = Sender();
    Q3X_ASSERT(sender != nullptr, "ns");
    sender->SetWaitForANewConnection(AValue);
  };
  mgr->OnConnectionLost = [this](TObject*) { FConnected = false; };
  mgr->SetMsgReceiver(AMsgReceiver);
  if (!mgr->Connect(AUserName, AServer, AMeetingID, AOSVersion)) return false;
  Ptr<IQ3XNetworkSender> sender = Make<TQ3XNetworkSenderClientFactory>()->CreateNetworkSender(mgr);
  sender->SetNetworkMonitor(ANetworkMonitor);
  {
    std::lock_guard g(FMgrLock);
    FSender = sender;
  }
  sender->Start();
  return true;
}

void TQ3XNetClient::Disconnect() {
  Ptr<IQ3XNetworkSender> sender;
  {
    std::lock_guard g(FMgrLock);
    if (FMgr) FMgr->StopSending();
    sender = std::move(FSender);
  }
  if (sender) {
    sender->TerminateAndWaitFor();
    Query<IQ3XFinalizable>(sender)->Finalize();
  }
  TThreadPtr<TQ3XHTTPTunnelClientMgr> mgr;
  {
    std::lock_guard g(FMgrLock);
    mgr = std::move(FMgr);
  }
  if (mgr) {
    mgr->Disconnect();
    mgr.reset();
  }
  FConnected = false;
}

void TQ3XNetClient::Send(bool, const TBytes& AData, uint8_t APriority) {
  if (Ptr<IQ3XNetworkSender> sender = Sender()) sender->Send(AData, cSendKindMessage, APriority);
}

bool TQ3XNetClient::IsSendQueueEmpty() {
  Ptr<IQ3XNetworkSender> sender = Sender();
  Q3X_ASSERT(sender != nullptr, "ns");
  return sender->IsSendQueueEmpty();
}

Ptr<IQ3XNetworkSender> TQ3XNetClient::Sender() const {
  std::lock_guard g(FMgrLock);
  return FSender;
}

bool TQ3XNetClient::IsConnected() {
  std::lock_guard g(FMgrLock);
  if (FMgr) FConnected = FMgr->IsConnected();
  return FConnected;
}

std::exception_ptr TQ3XNetClient::ConnectError() const {
  std::lock_guard g(FMgrLock);
  return FMgr ? FMgr->ConnectError() : nullptr;
}

void TQ3XNetClient::Abort() {
  std::lock_guard g(FMgrLock);
  if (FMgr) FMgr->AbortConnect();
}

// -- client connection ------------------------------------------------------------

TQ3XClientConnection::~TQ3XClientConnection() { FNetClient = nullptr; }

void TQ3XClientConnection::Send(bool AReliable, uint8_t APriority, const TBytes& AData) {
  Lock();
  struct TUnlock {
    TQ3XClientConnection* Self;
    ~TUnlock() { Self->Unlock(); }
  } unlock{this};
  if (FNetClient) FNetClient->Send(AReliable, AData, APriority);
}

bool TQ3XClientConnection::IsSendQueueEmpty() {
  Lock();
  struct TUnlock {
    TQ3XClientConnection* Self;
    ~TUnlock() { Self->Unlock(); }
  } unlock{this};
  return !FNetClient || FNetClient->IsSendQueueEmpty();
}

TQ3XNetClient* TQ3XClientConnection::GetNetClient() {
  Lock();
  TQ3XNetClient* client = FNetClient;
  Unlock();
  return client;
}

void TQ3XClientConnection::SetNetClient(TQ3XNetClient* ANetClient) {
  Lock();
  FNetClient = ANetClient;
  Unlock();
}

}  // namespace q3x
