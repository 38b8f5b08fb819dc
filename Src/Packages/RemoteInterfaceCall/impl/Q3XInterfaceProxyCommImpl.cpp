#include "Packages/RemoteInterfaceCall/impl/Q3XInterfaceProxyCommImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDefer.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

// ---------------------------------------------------------------------------
// Proxy list
// ---------------------------------------------------------------------------

TQ3XInterfaceProxyCommObjectList::TQ3XInterfaceProxyCommObjectList(Ptr<IQ3XWeakRefList> AProxyList)
    : FProxyList(std::move(AProxyList)) {
  Q3X_ASSERT(FProxyList != nullptr, "l");
}

TQ3XInterfaceProxyCommObjectList::~TQ3XInterfaceProxyCommObjectList() {
  std::vector<Ptr<IQ3XFinalizable>> finalizable;
  FProxyList->Lock();
  for (int32_t i = FProxyList->Count() - 1; i >= 0; --i)
    if (Ptr<IQ3XFinalizable> f = FProxyList->GetAs<IQ3XFinalizable>(i)) finalizable.push_back(f);
  FProxyList->Clear();
  FProxyList->Unlock();
  for (const Ptr<IQ3XFinalizable>& f : finalizable) {
    try {
      f->Finalize();
    } catch (const std::exception& e) {
      if (Q3XUtilsLogHook* hook = LogHook()) hook->LogError(this, &e, "Finalizing a proxy server");
    }
  }
}

void TQ3XInterfaceProxyCommObjectList::Add(const Ptr<IQ3XInterfaceProxyCommObject>& AProxyObject) {
  FProxyList->Add(Identity(AProxyObject));
}

void TQ3XInterfaceProxyCommObjectList::Remove(const Ptr<IQ3XInterfaceProxyCommObject>& AProxyObject) {
  FProxyList->Remove(Identity(AProxyObject));
}

Ptr<IQ3XInterfaceProxyCommObject> TQ3XInterfaceProxyCommObjectList::GetByProxiedInterface(
    const IInterfacePtr& AInterface, const TGUID& AGUID, const TQ3XCommAddress& ACommAddress) {
  std::vector<Ptr<IQ3XInterfaceProxyCommObject>> entries;
  FProxyList->Lock();
  try {
    for (int32_t i = FProxyList->Count() - 1; i >= 0; --i)
      if (Ptr<IQ3XInterfaceProxyCommObject> p = FProxyList->GetAs<IQ3XInterfaceProxyCommObject>(i))
        entries.push_back(p);
  } catch (...) {
    FProxyList->Unlock();
    throw;
  }
  FProxyList->Unlock();
  // Asked outside the list's lock: a proxy may take its own lock.
  for (const Ptr<IQ3XInterfaceProxyCommObject>& p : entries)
    if (p->IsProxyOf(AInterface, AGUID, ACommAddress)) return p;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Proxy clients
// ---------------------------------------------------------------------------

TQ3XAbstractInterfaceProxyCommClient::TQ3XAbstractInterfaceProxyCommClient(
    Ptr<IQ3XCommEndPoint> ACommEndPoint, Ptr<IQ3XInterfaceMethodSerializer> AInterfaceMethodSerializer,
    const TGUID& AIID)
    : TQ3XVirtualInterface(AIID),
      FCommEndPoint(std::move(ACommEndPoint)),
      FMethodSerializer(std::move(AInterfaceMethodSerializer)) {
  Q3X_ASSERT(FCommEndPoint != nullptr, "ep");
  Q3X_ASSERT(FMethodSerializer != nullptr, "ims");
}

TQ3XAbstractInterfaceProxyCommClient::~TQ3XAbstractInterfaceProxyCommClient() {
  try {
    FinalizeIntf(FCommEndPoint);
  } catch (...) {
  }
}

bool TQ3XAbstractInterfaceProxyCommClient::DependsOnSite(int32_t ASiteID) {
  if (FProxyServerAddresses.Empty()) return false;
  for (const TQ3XCommAddress& a : FProxyServerAddresses.Items)
    if (a.SiteId() != ASiteID) return false;
  return true;
}

void TQ3XAbstractInterfaceProxyCommClient::SendTo(const TQ3XCommAddressArray& ATargets,
                                                  TCallDescriptor& aCall) {
  const TQ3XCommMsg content = FMethodSerializer->SerializeMethodAndParams(aCall);
  FCommEndPoint->Send(ATargets, content, FReliableCall);
  FReliableCall = true;
}

void TQ3XAbstractInterfaceProxyCommClient::DoInvoke(TCallDescriptor& aCall) {
  SendTo(FProxyServerAddresses.Items, aCall);
}

TQ3XInterfaceProxyCommClient::TQ3XInterfaceProxyCommClient(
    TQ3XCommAddress AProxyServerAddress, Ptr<IQ3XCommEndPoint> ACommEndPoint,
    Ptr<IQ3XInterfaceMethodSerializer> AInterfaceMethodSerializer, const TGUID& AIID)
    : TQ3XAbstractInterfaceProxyCommClient(std::move(ACommEndPoint), std::move(AInterfaceMethodSerializer),
                                           AIID) {
  FProxyServerAddresses.Append(AProxyServerAddress);
}

bool TQ3XInterfaceProxyCommClient::IsProxyOf(const IInterfacePtr&, const TGUID& AGUID,
                                             const TQ3XCommAddress& ACommAddress) {
  if (GetProxyServerAddress() != ACommAddress || !(InterfaceIID() == AGUID)) return false;
  void* pv = nullptr;
  if (QueryInterface(InterfaceIID(), &pv) != S_OK) return false;
  Release();
  return true;
}

TQ3XInterfaceProxyMultiCastCommClient::TQ3XInterfaceProxyMultiCastCommClient(
    Ptr<IQ3XCommEndPoint> ACommEndPoint, Ptr<IQ3XInterfaceMethodSerializer> AInterfaceMethodSerializer,
    Ptr<IQ3XCommMulticastAddressManager> AMulticastAddressManager, const TGUID& AIID)
    : TQ3XAbstractInterfaceProxyCommClient(std::move(ACommEndPoint), std::move(AInterfaceMethodSerializer),
                                           AIID),
      FMulticastAddressManager(std::move(AMulticastAddressManager)) {
  Q3X_ASSERT(FMulticastAddressManager != nullptr, "mcmna");
  FMulticastAddress = NewMulticastCommAddress(FCommEndPoint->GetCommAddress().SiteId());
  FMulticastAddressManager->CreateVirtualAddress(FMulticastAddress);
  FMultiCastTargetsProxyServerAddresses.Add(FMulticastAddress);
}

TQ3XInterfaceProxyMultiCastCommClient::~TQ3XInterfaceProxyMultiCastCommClient() {
  try {
    FMulticastAddressManager->RemoveVirtualAddress(FMulticastAddress);
  } catch (const std::exception& e) {
    if (Q3XUtilsLogHook* hook = LogHook()) hook->LogError(this, &e, "RemoveVirtualAddress");
  }
}

void TQ3XInterfaceProxyMultiCastCommClient::AddProxyServerAddress(const TQ3XCommAddress& ACommAddress) {
  std::lock_guard g(FLock);
  FMulticastAddressManager->AddAddressToGroup(FMulticastAddress, ACommAddress);
  FProxyServerAddresses.Add(ACommAddress);
  FMultiCastTargetsProxyServerAddresses.Add(ACommAddress);
  Ptr<TQ3XInterfaceProxyMultiCastCommClient> self(this);
  const TQ3XCommAddress member = ACommAddress;
  Defer(
      [self, member] {
        std::lock_guard g2(self->FLock);
        self->FMultiCastTargetsProxyServerAddresses.Remove(member);
      },
      200);
}

void TQ3XInterfaceProxyMultiCastCommClient::RemoveProxyServerAddress(const TQ3XCommAddress& ACommAddress) {
  std::lock_guard g(FLock);
  FMulticastAddressManager->RemoveAddressFromGroup(FMulticastAddress, ACommAddress);
  FProxyServerAddresses.Remove(ACommAddress);
  FMultiCastTargetsProxyServerAddresses.Remove(ACommAddress);
}

void TQ3XInterfaceProxyMultiCastCommClient::RemoveAll(int32_t ASiteID) {
  std::lock_guard g(FLock);
  FMulticastAddressManager->RemoveAllAddressesFromGroupRelatedToSite(FMulticastAddress, ASiteID);
  FProxyServerAddresses.RemoveAll(ASiteID);
}

bool TQ3XInterfaceProxyMultiCastCommClient::DependsOnSite(int32_t ASiteID) {
  std::lock_guard g(FLock);
  return TQ3XAbstractInterfaceProxyCommClient::DependsOnSite(ASiteID);
}

void TQ3XInterfaceProxyMultiCastCommClient::DoInvoke(TCallDescriptor& aCall) {
  std::lock_guard g(FLock);
  if (FProxyServerAddresses.Empty()) {
    FReliableCall = true;
    return;
  }
  SendTo(FMultiCastTargetsProxyServerAddresses.Items, aCall);
}

// ---------------------------------------------------------------------------
// Proxy client factory
// ---------------------------------------------------------------------------

TQ3XInterfaceProxyCommClientFactory::TQ3XInterfaceProxyCommClientFactory(
    Ptr<IQ3XInterfaceProxyCommObjectList> AProxyClientList, Ptr<IQ3XCommEndPointFactory> ACommEndPointFactory,
    Ptr<IQ3XInterfaceMethodSerializerFactory> AIntfMethodSerializerFactory)
    : FCommEndPointFactory(std::move(ACommEndPointFactory)),
      FIntfMethodSerializerFactory(std::move(AIntfMethodSerializerFactory)),
      FProxyClientList(std::move(AProxyClientList)) {
  Q3X_ASSERT(FCommEndPointFactory != nullptr, "epf");
  Q3X_ASSERT(FIntfMethodSerializerFactory != nullptr, "msf");
  Q3X_ASSERT(FProxyClientList != nullptr, "pcl");
}

namespace {
// The proxy's implementation of AIID (nil when the registry does not
// describe it); the reference counts on the proxy.
IInterfacePtr QueryVirtualInterface(TQ3XVirtualInterface& AProxy, const TGUID& AIID) {
  void* pv = nullptr;
  if (AProxy.QueryInterface(AIID, &pv) != S_OK) return nullptr;
  IInterfacePtr result = AProxy.Implementation();
  AProxy.Release();  // the query's reference, counted on the proxy too
  return result;
}

[[noreturn]] void RaiseUnknownInterface(const TGUID& AIID) {
  throw EQ3XException("ccpc unknown interface=" + AIID.ToString());
}
}  // namespace

IInterfacePtr TQ3XInterfaceProxyCommClientFactory::CreateProxyClient(
    const TGUID& AIID, const TQ3XCommAddress& AProxyServerAddress, TQ3XMsgPriority AMsgPriority) {
  Ptr<TQ3XInterfaceProxyCommClient> proxy;
  IInterfacePtr result;
  {
    std::lock_guard g(gLockVirtualInterface());
    Ptr<IQ3XCommEndPoint> endPoint =
        FCommEndPointFactory->CreateCommEndPointEx(nullptr, rtInThread, TQ3XCommAddress(), AMsgPriority);
    proxy = Make<TQ3XInterfaceProxyCommClient>(AProxyServerAddress, endPoint,
                                               FIntfMethodSerializerFactory->CreateMethodSerializer(), AIID);
    result = QueryVirtualInterface(*proxy, AIID);
    if (!result) RaiseUnknownInterface(AIID);
  }
  FProxyClientList->Add(Ptr<IQ3XInterfaceProxyCommObject>(proxy.get()));
  return result;
}

void TQ3XInterfaceProxyCommClientFactory::SetMultiCastAddressManager(
    const Ptr<IQ3XCommMulticastAddressManager>& AMultiCastAddressManager) {
  FMultiCastAddressManager = AMultiCastAddressManager ? WeakRef(AMultiCastAddressManager) : nullptr;
}

IInterfacePtr TQ3XInterfaceProxyCommClientFactory::CreateMultiCastProxyClient(const TGUID& AIID,
                                                                              TQ3XMsgPriority AMsgPriority) {
  std::lock_guard g(gLockVirtualInterface());
  Ptr<IQ3XCommMulticastAddressManager> manager;
  Q3X_ASSERT(WeakRefGetAs(FMultiCastAddressManager, manager), "namcm");
  Ptr<IQ3XCommEndPoint> endPoint =
      FCommEndPointFactory->CreateCommEndPointEx(nullptr, rtInThread, TQ3XCommAddress(), AMsgPriority);
  auto proxy = Make<TQ3XInterfaceProxyMultiCastCommClient>(
      endPoint, FIntfMethodSerializerFactory->CreateMethodSerializer(), manager, AIID);
  IInterfacePtr result = QueryVirtualInterface(*proxy, AIID);
  if (!result) RaiseUnknownInterface(AIID);
  return result;
}

// ---------------------------------------------------------------------------
// Proxy servers
// ---------------------------------------------------------------------------

TQ3XInterfaceProxyCommServer::TQ3XInterfaceProxyCommServer(
    Ptr<IQ3XCommEndPoint> ACommEndPoint, const IInterfacePtr& AProxiedInterface, const TGUID& AIID,
    Ptr<IQ3XInterfaceMethodUnSerializer> AIntfMethodUnserializer, Ptr<IQ3XInterfaceInvoker> AInterfaceInvoker)
    : FCommEndPoint(std::move(ACommEndPoint)),
      FIntfMethodUnserializer(std::move(AIntfMethodUnserializer)),
      FInterfaceInvoker(std::move(AInterfaceInvoker)) {
  Q3X_ASSERT(FCommEndPoint != nullptr, "ep");
  Q3X_ASSERT(AProxiedInterface != nullptr, "pi");
  FProxiedIntf = WeakRef(AProxiedInterface);
  Q3X_ASSERT(FIntfMethodUnserializer != nullptr, "u");
  Q3X_ASSERT(FInterfaceInvoker != nullptr, "i");
  void* pv = nullptr;
  Q3X_ASSERT(AProxiedInterface->QueryInterface(AIID, &pv) == S_OK, "s");
  AProxiedInterface->Release();  // the query's reference
  FIntfMD = &GetRemoteInterfaceType(AIID);
  CheckRemoteInterface(FIntfMD);
  FIntfMethodUnserializer->SetIntfMetaData(FIntfMD);
}

void TQ3XInterfaceProxyCommServer::AfterConstruction() {
  TQ3XFinalizableWeakInterfacedObject::AfterConstruction();
  FProxiedIntf->AddClearNotification(Ptr<IQ3XWeakRefClearedNotification>(this));
}

TQ3XInterfaceProxyCommServer::~TQ3XInterfaceProxyCommServer() {
  try {
    ReleaseStep();
  } catch (...) {
  }
}

void TQ3XInterfaceProxyCommServer::Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) {
  if (!AReceivedMsg) throw EAssertionFailed("m");
  if (IsFinalized()) return;
  std::lock_guard g(FLock);
  IInterfacePtr target;
  if (FIntfMethodUnserializer && WeakRefGetAs(FProxiedIntf, target)) {
    const TQ3XCommAddress source = AReceivedMsg->GetSourceAddress();
    if (source.SiteId() != 0 && Supports<IQ3XServerCallsOnly>(target)) {
      if (Q3XUtilsLogHook* hook = LogHook())
        hook->LogWarning(this, "Call of %s from %s dropped: it takes calls from the server only",
                         {std::string(FIntfMD->Name), source.ToString()});
      return;
    }
    std::unique_ptr<TQ3XCallDescriptor> call =
        FIntfMethodUnserializer->UnserializeMethod(AReceivedMsg->GetMsg());
    if (!call) throw EAssertionFailed("c");
    if (Ptr<IQ3XLocalCallsOnly> local = Query<IQ3XLocalCallsOnly>(target);
        local && call->FMethod && local->TakesLocalCallsOnly(call->FMethod->Name)) {
      if (Q3XUtilsLogHook* hook = LogHook())
        hook->LogWarning(this, "Call of %s.%s from %s dropped: it takes local calls only",
                         {std::string(FIntfMD->Name), call->FMethod->Name, source.ToString()});
      return;
    }
    Ptr<IQ3XIsFinalized> finalized;
    if (Supports<IQ3XIsFinalized>(target, finalized) && finalized->IsFinalized()) return;
    // The caller is known to the object for this call only, on this thread.
    const Ptr<IQ3XRemotableObject> remotable = Query<IQ3XRemotableObject>(target);
    const TQ3XRemoteCallScope scope(remotable.get(), source);
    if (FInterfaceInvoker) FInterfaceInvoker->Invoke(target, *call);
    return;
  }
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogDebug(this, "Msg not recvd, %s vanished: %s %s",
                   {std::string(FIntfMD ? FIntfMD->Name : std::string_view()),
                    AReceivedMsg->GetSourceAddress().ToString(), AReceivedMsg->GetMsg().AsHexString()});
}

IInterfacePtr TQ3XInterfaceProxyCommServer::GetProxiedInterface() {
  IInterfacePtr target;
  WeakRefGetAs(FProxiedIntf, target);
  return target;
}

TQ3XCommAddress TQ3XInterfaceProxyCommServer::GetCommAddress() {
  std::lock_guard g(FCommEndPointLock);
  return FCommEndPoint ? FCommEndPoint->GetCommAddress() : TQ3XCommAddress();
}

bool TQ3XInterfaceProxyCommServer::IsProxyOf(const IInterfacePtr& AInterface, const TGUID&,
                                             const TQ3XCommAddress&) {
  Q3X_ASSERT(AInterface != nullptr, "i");
  IInterfacePtr target = GetProxiedInterface();
  return target && Identity(AInterface) == Identity(target);
}

void TQ3XInterfaceProxyCommServer::WeakRefCleared(const Ptr<IQ3XWeakRef>& AWeakRef) {
  if (AWeakRef.get() != FProxiedIntf.get()) return;
  std::lock_guard g(FLock);
  ReleaseStep();
}

void TQ3XInterfaceProxyCommServer::ReleaseStep() {
  Ptr<IQ3XCommEndPoint> endPoint;
  {
    std::lock_guard g(FCommEndPointLock);
    endPoint = FCommEndPoint;
  }
  FinalizeIntf(endPoint);
  {
    std::lock_guard g(FCommEndPointLock);
    FCommEndPoint = nullptr;
  }
  FIntfMethodUnserializer = nullptr;
  FInterfaceInvoker = nullptr;
}

void TQ3XInterfaceProxyCommServer::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  {
    std::lock_guard g(FLock);
    ReleaseStep();
  }
  if (FProxiedIntf) FProxiedIntf->RemoveClearNotification(Ptr<IQ3XWeakRefClearedNotification>(this));
}

TQ3XInterfaceProxyCommServerFactory::TQ3XInterfaceProxyCommServerFactory(
    Ptr<IQ3XInterfaceProxyCommObjectList> AProxyServerList,
    Ptr<IQ3XInterfaceMethodUnSerializerFactory> AIntfMethodUnserializerFactory,
    Ptr<IQ3XCommEndPointFactory> ACommEndPointFactory)
    : FCommEndPointFactory(std::move(ACommEndPointFactory)),
      FIntfMethodUnserializerFactory(std::move(AIntfMethodUnserializerFactory)),
      FProxyServerList(std::move(AProxyServerList)) {
  Q3X_ASSERT(FCommEndPointFactory != nullptr, "epf");
  Q3X_ASSERT(FIntfMethodUnserializerFactory != nullptr, "muf");
  Q3X_ASSERT(FProxyServerList != nullptr, "psl");
}

Ptr<IQ3XInterfaceProxyCommServer> TQ3XInterfaceProxyCommServerFactory::CreateProxyServer(
    const IInterfacePtr& AProxiedInterface, const TGUID& AIID, const TQ3XCommAddress& ACommAddress) {
  Ptr<IQ3XRemotableObject> remotable;
  Q3X_ASSERT(Supports<IQ3XRemotableObject>(AProxiedInterface, remotable), "ro");
  Ptr<IQ3XCommEndPoint> endPoint = FCommEndPointFactory->CreateCommEndPointEx(
      nullptr, remotable->RemoteCallType(), ACommAddress, mpNormal);
  Ptr<IQ3XInitializableCommEndPoint> initializable = As<IQ3XInitializableCommEndPoint>(endPoint);
  Ptr<TQ3XInterfaceProxyCommServer> server;
  try {
    server = Make<TQ3XInterfaceProxyCommServer>(
        endPoint, AProxiedInterface, AIID,
        FIntfMethodUnserializerFactory->CreateIntfMethodUnSerializer(remotable->RemoteCallPriority()),
        MakeAs<IQ3XInterfaceInvoker, TQ3XInterfaceInvoker>());
  } catch (...) {
    // No server: the address goes back.
    FinalizeIntf(endPoint);
    throw;
  }
  FProxyServerList->Add(
      Ptr<IQ3XInterfaceProxyCommObject>(static_cast<IQ3XInterfaceProxyCommServer*>(server.get())));
  initializable->InitReceiver(Ptr<IQ3XCommReceiver>(server.get()));
  return Ptr<IQ3XInterfaceProxyCommServer>(server.get());
}

}  // namespace q3x
