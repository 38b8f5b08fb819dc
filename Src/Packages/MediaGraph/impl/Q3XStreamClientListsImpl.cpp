#include "Packages/MediaGraph/Q3XStreamClientLists.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {
// Unlocks a client list on every exit.
struct TListGuard {
  explicit TListGuard(IQ3XStreamClientList* AList) : FList(AList) { FList->Lock(); }
  ~TListGuard() { FList->Unlock(); }
  TListGuard(const TListGuard&) = delete;
  TListGuard& operator=(const TListGuard&) = delete;
  IQ3XStreamClientList* FList;
};
}  // namespace

void MoveAllStreamClients(const Ptr<IQ3XStreamClientList>& ASource, const Ptr<IQ3XStreamClientList>& ADest) {
  Q3X_ASSERT(ASource && ADest, "Lists");
  Q3X_ASSERT(Identity(ASource) != Identity(ADest), "Move into itself");
  // Both lists are locked in one order whatever the direction, so that a
  // move one way (a sync point) and one the other way (a new description)
  // never hold one list each while waiting for the other.
  IQ3XStreamClientList* first = ASource.get();
  IQ3XStreamClientList* second = ADest.get();
  if (std::less<IQ3XStreamClientList*>()(second, first)) std::swap(first, second);
  TListGuard firstGuard(first);
  TListGuard secondGuard(second);
  const int32_t n = ASource->Count();
  if (n <= 0) return;
  for (int32_t i = n - 1; i >= 0; --i) {
    Ptr<IQ3XStreamClient> c = ASource->GetItem(i);
    ADest->AddStreamClient(c);
    ASource->RemoveStreamClient(c);
  }
}

bool IsRemoteStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) {
  return Supports<IQ3XInterfaceProxyCommClient>(AStreamClient);
}

void TQ3XStreamClientListLocal::AddStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) {
  Q3X_ASSERT(AStreamClient, "StreamClient");
  std::lock_guard g(FLock);
  FList.push_back(AStreamClient);
}

void TQ3XStreamClientListLocal::RemoveStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) {
  std::lock_guard g(FLock);
  const int32_t i = IndexOf(AStreamClient);
  if (i >= 0) FList.erase(FList.begin() + i);
}

Ptr<IQ3XStreamClient> TQ3XStreamClientListLocal::GetItem(int32_t AIndex) {
  std::lock_guard g(FLock);
  if (AIndex < 0 || size_t(AIndex) >= FList.size()) throw EListError(ListIndexOutOfBoundsText(AIndex));
  return FList[size_t(AIndex)];
}

int32_t TQ3XStreamClientListLocal::Count() {
  std::lock_guard g(FLock);
  return int32_t(FList.size());
}

int32_t TQ3XStreamClientListLocal::IndexOf(const Ptr<IQ3XStreamClient>& AStreamClient) {
  std::lock_guard g(FLock);
  const IInterfacePtr id = Identity(AStreamClient);
  for (size_t i = 0; i < FList.size(); ++i)
    if (Identity(FList[i]) == id) return int32_t(i);
  return -1;
}

void TQ3XStreamClientListLocal::MoveAllItemsTo(const Ptr<IQ3XStreamClientList>& ADestStreamList) {
  MoveAllStreamClients(Ptr<IQ3XStreamClientList>(this), ADestStreamList);
}

void TQ3XStreamClientListLocal::RemoveAll(int32_t ASiteID) {
  std::lock_guard g(FLock);
  for (size_t i = FList.size(); i-- > 0;)
    if (IsCommSiteDependant(FList[i], ASiteID)) FList.erase(FList.begin() + ptrdiff_t(i));
}

void TQ3XStreamClientListLocal::Receive(const Ptr<IQ3XMediaSample>& AMediaSample) {
  std::lock_guard g(FLock);
  // A copy: a client may leave the list while it is called.
  const std::vector<Ptr<IQ3XStreamClient>> clients = FList;
  for (const Ptr<IQ3XStreamClient>& c : clients) c->Receive(AMediaSample);
}

void TQ3XStreamClientListLocal::ChangeMedia(const Ptr<IQ3XProperties>& AMediaDescription,
                                            const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) {
  Q3X_ASSERT(AMediaDescription && AInitMediaSamples, "MediaDescription");
  std::lock_guard g(FLock);
  const std::vector<Ptr<IQ3XStreamClient>> clients = FList;
  for (const Ptr<IQ3XStreamClient>& c : clients) c->ChangeMedia(AMediaDescription, AInitMediaSamples);
}

TQ3XStreamClientListRemote::TQ3XStreamClientListRemote(Ptr<IQ3XStreamClientList> ALocalStreamClientList,
                                                       Ptr<IQ3XStreamClient> AProxyMultiCastStreamClient)
    : FStreamClientList(std::move(ALocalStreamClientList)),
      FProxyMultiCastStreamClient(std::move(AProxyMultiCastStreamClient)) {
  Q3X_ASSERT(FStreamClientList && FProxyMultiCastStreamClient, "Lists");
  FMultiCast = Query<IQ3XInterfaceProxyMultiCastCommClient>(FProxyMultiCastStreamClient);
  Q3X_ASSERT(FMultiCast, "Not a multicast proxy client");
}

void TQ3XStreamClientListRemote::AddStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) {
  Ptr<IQ3XInterfaceProxyCommClient> proxy = Query<IQ3XInterfaceProxyCommClient>(AStreamClient);
  Q3X_ASSERT(proxy, "Not a proxy client");
  TListGuard g(FStreamClientList.get());
  FMultiCast->AddProxyServerAddress(proxy->GetProxyServerAddress());
  FStreamClientList->AddStreamClient(AStreamClient);
}

void TQ3XStreamClientListRemote::RemoveStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) {
  Q3X_ASSERT(AStreamClient, "StreamClient");
  Ptr<IQ3XInterfaceProxyCommClient> proxy = Query<IQ3XInterfaceProxyCommClient>(AStreamClient);
  Q3X_ASSERT(proxy, "Not a proxy client");
  TListGuard g(FStreamClientList.get());
  FMultiCast->RemoveProxyServerAddress(proxy->GetProxyServerAddress());
  FStreamClientList->RemoveStreamClient(AStreamClient);
}

void TQ3XStreamClientListRemote::MoveAllItemsTo(const Ptr<IQ3XStreamClientList>& ADestStreamList) {
  MoveAllStreamClients(Ptr<IQ3XStreamClientList>(this), ADestStreamList);
}

void TQ3XStreamClientListRemote::RemoveAll(int32_t ASiteID) {
  TListGuard g(FStreamClientList.get());
  FStreamClientList->RemoveAll(ASiteID);
  FMultiCast->RemoveAll(ASiteID);
}

void TQ3XStreamClientListRemote::Receive(const Ptr<IQ3XMediaSample>& AMediaSample) {
  FProxyMultiCastStreamClient->Receive(AMediaSample);
}

void TQ3XStreamClientListRemote::ChangeMedia(const Ptr<IQ3XProperties>& AMediaDescription,
                                             const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) {
  Q3X_ASSERT(AMediaDescription && AInitMediaSamples, "MediaDescription");
  FProxyMultiCastStreamClient->ChangeMedia(AMediaDescription, AInitMediaSamples);
}

void TQ3XStreamClientListRemote::NextCallIsUnreliable() {
  if (Ptr<IQ3XNetworkLayerControl> c = Query<IQ3XNetworkLayerControl>(FProxyMultiCastStreamClient))
    c->NextCallIsUnreliable();
}

TQ3XStreamClientListLocalAndRemote::TQ3XStreamClientListLocalAndRemote(Ptr<IQ3XStreamClientList> ALocal,
                                                                       Ptr<IQ3XStreamClientList> ARemote)
    : FStreamClientListLocal(std::move(ALocal)), FStreamClientListRemote(std::move(ARemote)) {
  Q3X_ASSERT(FStreamClientListLocal && FStreamClientListRemote, "Lists");
}

void TQ3XStreamClientListLocalAndRemote::AddStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) {
  Q3X_ASSERT(AStreamClient, "StreamClient");
  std::lock_guard g(FLock);
  (IsRemoteStreamClient(AStreamClient) ? FStreamClientListRemote : FStreamClientListLocal)
      ->AddStreamClient(AStreamClient);
}

void TQ3XStreamClientListLocalAndRemote::RemoveStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) {
  Q3X_ASSERT(AStreamClient, "StreamClient");
  std::lock_guard g(FLock);
  (IsRemoteStreamClient(AStreamClient) ? FStreamClientListRemote : FStreamClientListLocal)
      ->RemoveStreamClient(AStreamClient);
}

Ptr<IQ3XStreamClient> TQ3XStreamClientListLocalAndRemote::GetItem(int32_t AIndex) {
  std::lock_guard g(FLock);
  const int32_t local = FStreamClientListLocal->Count();
  return AIndex < local ? FStreamClientListLocal->GetItem(AIndex)
                        : FStreamClientListRemote->GetItem(AIndex - local);
}

int32_t TQ3XStreamClientListLocalAndRemote::Count() {
  std::lock_guard g(FLock);
  return FStreamClientListLocal->Count() + FStreamClientListRemote->Count();
}

int32_t TQ3XStreamClientListLocalAndRemote::IndexOf(const Ptr<IQ3XStreamClient>& AStreamClient) {
  std::lock_guard g(FLock);
  if (!IsRemoteStreamClient(AStreamClient)) return FStreamClientListLocal->IndexOf(AStreamClient);
  const int32_t k = FStreamClientListRemote->IndexOf(AStreamClient);
  return k < 0 ? -1 : FStreamClientListLocal->Count() + k;
}

void TQ3XStreamClientListLocalAndRemote::MoveAllItemsTo(const Ptr<IQ3XStreamClientList>& ADestStreamList) {
  std::lock_guard g(FLock);
  FStreamClientListRemote->MoveAllItemsTo(ADestStreamList);
  FStreamClientListLocal->MoveAllItemsTo(ADestStreamList);
}

void TQ3XStreamClientListLocalAndRemote::RemoveAll(int32_t ASiteID) {
  std::lock_guard g(FLock);
  FStreamClientListRemote->RemoveAll(ASiteID);
}

void TQ3XStreamClientListLocalAndRemote::Receive(const Ptr<IQ3XMediaSample>& AMediaSample) {
  std::lock_guard g(FLock);
  FStreamClientListRemote->Receive(AMediaSample);
  FStreamClientListLocal->Receive(AMediaSample);
}

void TQ3XStreamClientListLocalAndRemote::ChangeMedia(const Ptr<IQ3XProperties>& AMediaDescription,
                                                     const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) {
  Q3X_ASSERT(AMediaDescription && AInitMediaSamples, "MediaDescription");
  std::lock_guard g(FLock);
  FStreamClientListRemote->ChangeMedia(AMediaDescription, AInitMediaSamples);
  FStreamClientListLocal->ChangeMedia(AMediaDescription, AInitMediaSamples);
}

void TQ3XStreamClientListLocalAndRemote::NextCallIsUnreliable() {
  if (Ptr<IQ3XNetworkLayerControl> c = Query<IQ3XNetworkLayerControl>(FStreamClientListRemote))
    c->NextCallIsUnreliable();
}

Ptr<IQ3XStreamServer> TQ3XLocalStreamServerFactory::CreateStreamServer(
    int32_t AOutputID, const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource) {
  return Make<TQ3XStreamServer>(AOutputID, Make<TQ3XStreamClientListLocal>(),
                                Make<TQ3XStreamClientListLocal>(), AMediaStreamsSource);
}

TQ3XRemoteStreamServerFactory::TQ3XRemoteStreamServerFactory(
    Ptr<IQ3XInterfaceProxyCommClientFactory> AInterfaceProxyCommClientFactory,
    Ptr<IQ3XConnectedUserList> AConnectedUserList)
    : FInterfaceProxyCommClientFactory(std::move(AInterfaceProxyCommClientFactory)),
      FConnectedUserList(std::move(AConnectedUserList)) {
  Q3X_ASSERT(FInterfaceProxyCommClientFactory && FConnectedUserList, "Factories");
}

Ptr<IQ3XStreamServer> TQ3XRemoteStreamServerFactory::CreateStreamServer(
    int32_t AOutputID, const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource) {
  return CreateRemoteStreamServer(AOutputID, AMediaStreamsSource, mpNormal);
}

Ptr<IQ3XStreamClientList> TQ3XRemoteStreamServerFactory::MakeList(TQ3XMsgPriority AMsgPriority) {
  Ptr<IQ3XStreamClient> multicast = As<IQ3XStreamClient>(
      FInterfaceProxyCommClientFactory->CreateMultiCastProxyClient(IQ3XStreamClient::IID, AMsgPriority));
  return Make<TQ3XStreamClientListLocalAndRemote>(
      Make<TQ3XStreamClientListLocal>(),
      Make<TQ3XStreamClientListRemote>(Make<TQ3XStreamClientListLocal>(), multicast));
}

Ptr<IQ3XStreamServer> TQ3XRemoteStreamServerFactory::CreateRemoteStreamServer(
    int32_t AOutputID, const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource, TQ3XMsgPriority AMsgPriority) {
  Ptr<IQ3XStreamClientList> waiting = MakeList(AMsgPriority);
  Ptr<IQ3XStreamClientList> sending = MakeList(AMsgPriority);
  Ptr<TQ3XRemoteStreamServer> server =
      Make<TQ3XRemoteStreamServer>(AOutputID, waiting, sending, AMediaStreamsSource, AMsgPriority);
  FConnectedUserList->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(server.get()));
  return Ptr<IQ3XStreamServer>(server.get());
}

}  // namespace q3x
