#include "Packages/MediaGraph/Q3XStreamServer.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XStreamServer::TQ3XStreamServer(int32_t AOutputID, Ptr<IQ3XStreamClientList> AStreamClientWaitingList,
                                   Ptr<IQ3XStreamClientList> AStreamClientSendingList,
                                   const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource)
    : FOutputID(AOutputID),
      FStreamClientWaitingList(std::move(AStreamClientWaitingList)),
      FStreamClientSendingList(std::move(AStreamClientSendingList)) {
  Q3X_ASSERT(AOutputID >= 0, "OutputID");
  Q3X_ASSERT(FStreamClientWaitingList && FStreamClientSendingList, "Lists");
  if (AMediaStreamsSource) FMediaStreamsSource = WeakRef(AMediaStreamsSource);
}

void TQ3XStreamServer::Receive(const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AMediaSample, "MediaSample");
  std::lock_guard g(FLock);
  if (AMediaSample->IsSyncPoint()) FStreamClientWaitingList->MoveAllItemsTo(FStreamClientSendingList);
  FStreamClientSendingList->Receive(AMediaSample);
}

void TQ3XStreamServer::ChangeMedia(const Ptr<IQ3XProperties>& AMediaDescription,
                                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) {
  std::lock_guard g(FLock);
  FLastMediaDescription = AMediaDescription;
  FLastInitMediaSamples = AInitMediaSamples;
  FStreamClientSendingList->MoveAllItemsTo(FStreamClientWaitingList);
  FStreamClientWaitingList->ChangeMedia(AMediaDescription, AInitMediaSamples);
}

void TQ3XStreamServer::RegisterClient(const Ptr<IQ3XStreamClient>& AStreamClient) {
  Q3X_ASSERT(AStreamClient, "StreamClient");
  Ptr<IQ3XMediaStreamsSource> source;
  {
    std::lock_guard g(FLock);
    Q3X_ASSERT(FStreamClientWaitingList->IndexOf(AStreamClient) < 0 &&
                   FStreamClientSendingList->IndexOf(AStreamClient) < 0,
               "Client already registered");
    FStreamClientWaitingList->AddStreamClient(AStreamClient);
    if (FLastMediaDescription && FLastInitMediaSamples)
      AStreamClient->ChangeMedia(FLastMediaDescription, FLastInitMediaSamples);
    if (FMediaStreamsSource) FMediaStreamsSource->GetAs(source);
  }
  if (source) source->AskSyncPoint(FOutputID);
}

void TQ3XStreamServer::UnRegisterClient(const Ptr<IQ3XStreamClient>& AStreamClient) {
  Q3X_ASSERT(AStreamClient, "StreamClient");
  std::lock_guard g(FLock);
  FStreamClientWaitingList->RemoveStreamClient(AStreamClient);
  FStreamClientSendingList->RemoveStreamClient(AStreamClient);
  // A proxy of a client on another site answers IQ3XStreamClient only.
  if (Ptr<IQ3XConnectableStreamClient> c = Query<IQ3XConnectableStreamClient>(AStreamClient)) c->Disconnect();
}

bool TQ3XStreamServer::HasRegisteredClient() {
  std::lock_guard g(FLock);
  return FStreamClientWaitingList->Count() > 0 || FStreamClientSendingList->Count() > 0;
}

TQ3XRemoteStreamServer::TQ3XRemoteStreamServer(int32_t AOutputID, Ptr<IQ3XStreamClientList> AWaiting,
                                               Ptr<IQ3XStreamClientList> ASending,
                                               const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource,
                                               TQ3XMsgPriority AMsgPriority)
    : TQ3XStreamServer(AOutputID, std::move(AWaiting), std::move(ASending), AMediaStreamsSource) {
  SetRemoteCallPriority(AMsgPriority);
}

void TQ3XRemoteStreamServer::NextCallIsUnreliable() {
  std::lock_guard g(FLock);
  if (Ptr<IQ3XNetworkLayerControl> c = Query<IQ3XNetworkLayerControl>(FStreamClientSendingList))
    c->NextCallIsUnreliable();
}

void TQ3XRemoteStreamServer::UserDisconnected(int32_t ASessionID) {
  TQ3XStreamServer::UserDisconnected(ASessionID);
  std::lock_guard g(FLock);
  FStreamClientWaitingList->RemoveAll(ASessionID);
  FStreamClientSendingList->RemoveAll(ASessionID);
}

TQ3XStreamClient::TQ3XStreamClient(int32_t AInputID, const Ptr<IQ3XMediaStreamsReceiver>& AStreamsReceiver)
    : FInputID(AInputID) {
  Q3X_ASSERT(AInputID >= 0, "InputID");
  Q3X_ASSERT(AStreamsReceiver, "StreamsReceiver");
  FStreamsReceiver = WeakRef(AStreamsReceiver);
}

bool TQ3XStreamClient::FromServerSite(const char* ACall) {
  const std::optional<TQ3XCommAddress> caller = RemoteCaller();
  if (!caller) return true;
  const int32_t site = caller->SiteId();
  const int32_t serverSite = FServerSite.load();
  if (serverSite >= 0 && site == serverSite) return true;
  if (serverSite != cNoServer && FWarnedSite.exchange(site) != site) {
    if (Q3XUtilsLogHook* hook = LogHook())
      hook->LogWarning(this, "%s of input %d from %s dropped: the client's server is on site %d",
                       {std::string(ACall), FInputID, caller->ToString(), serverSite});
  }
  return false;
}

void TQ3XStreamClient::Receive(const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AMediaSample, "MediaSample");
  if (!FromServerSite("Receive")) return;
  // A server lets a new client in at a sync point (or describes its stream
  // to it first): until then, a sample from the server's site belongs to an
  // earlier connection's stream still on its way.
  if (FAwaitingStreamStart.load()) {
    if (!AMediaSample->IsSyncPoint()) return;
    FAwaitingStreamStart = false;
  }
  if (Ptr<IQ3XMediaStreamsReceiver> r = FStreamsReceiver->GetAs<IQ3XMediaStreamsReceiver>()) {
    FReceiveCalled = true;
    r->Receive(FInputID, AMediaSample);
  } else if (!FReceiveCalled) {
    if (Q3XUtilsLogHook* hook = LogHook())
      hook->LogWarning(this, "Media filter (stream receiver) released too early!");
  }
}

void TQ3XStreamClient::ChangeMedia(const Ptr<IQ3XProperties>& AMediaDescription,
                                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) {
  Q3X_ASSERT(AMediaDescription && AInitMediaSamples, "MediaDescription");
  if (!FromServerSite("ChangeMedia")) return;
  FAwaitingStreamStart = false;
  Ptr<IQ3XMediaStreamsReceiver> r = FStreamsReceiver->GetAs<IQ3XMediaStreamsReceiver>();
  if (!r || r->ChangeMedia(FInputID, AMediaDescription, AInitMediaSamples)) return;
  Ptr<IQ3XStreamServer> server;
  {
    std::lock_guard g(FLock);
    server = FStreamServer;
  }
  // The server's answer (Disconnect) forgets it.
  if (server) server->UnRegisterClient(Ptr<IQ3XStreamClient>(static_cast<IQ3XStreamClient*>(this)));
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogWarning(this, "ChangeMedia() failed -> client disconnected");
}

void TQ3XStreamClient::ConnectTo(const Ptr<IQ3XStreamServer>& AStreamServer) {
  Q3X_ASSERT(AStreamServer, "StreamServer");
  {
    std::lock_guard g(FLock);
    Q3X_ASSERT(!FStreamServer && !FConnecting, "Already connected");
    FConnecting = true;
    FStreamServer = AStreamServer;
    // Set before the registration: the server sends its media to the new
    // client while it registers it.
    const int32_t site = ProxiedSite(IInterfacePtr(AStreamServer));
    FServerSite = site >= 0 ? site : cLocalServer;
    // What a server of another site sends a new client begins with a
    // description or a sync point: what comes from that site before
    // belongs to an earlier connection.
    FAwaitingStreamStart = site >= 0;
    FWarnedSite = -1;
  }
  try {
    AStreamServer->RegisterClient(Ptr<IQ3XStreamClient>(static_cast<IQ3XStreamClient*>(this)));
  } catch (...) {
    std::lock_guard g(FLock);
    FConnecting = false;
    if (FStreamServer == AStreamServer) {
      FStreamServer = nullptr;
      FServerSite = cNoServer;
    }
    throw;
  }
  std::lock_guard g(FLock);
  FConnecting = false;
}

void TQ3XStreamClient::Disconnect() {
  if (!FromServerSite("Disconnect")) return;
  std::lock_guard g(FLock);
  FStreamServer = nullptr;
  FServerSite = cNoServer;
}

Ptr<IQ3XStreamServer> TQ3XStreamClient::TakeServer() {
  std::lock_guard g(FLock);
  FServerSite = cNoServer;
  return std::exchange(FStreamServer, nullptr);
}

void TQ3XStreamClient::UnregisterAndDisconnect() {
  if (Ptr<IQ3XStreamServer> server = TakeServer())
    server->UnRegisterClient(Ptr<IQ3XStreamClient>(static_cast<IQ3XStreamClient*>(this)));
}

}  // namespace q3x
