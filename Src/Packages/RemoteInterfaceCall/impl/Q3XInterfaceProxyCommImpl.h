// Proxy clients (unicast and multicast), the weak proxy list, proxy
// servers and the factories of both.
#pragma once

#include <mutex>

#include "Packages/Comm/Q3XCommEndPoint.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteCallEncoding.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XInterfaceProxyCommObjectList : public TInterfacedObject, public IQ3XInterfaceProxyCommObjectList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceProxyCommObjectList)
  // AProxyList required ("l"); entries are held weakly.
  explicit TQ3XInterfaceProxyCommObjectList(Ptr<IQ3XWeakRefList> AProxyList);
  // Finalizes the entries that are finalizable (the proxy servers).
  ~TQ3XInterfaceProxyCommObjectList() override;
  void Add(const Ptr<IQ3XInterfaceProxyCommObject>& AProxyObject) override;
  void Remove(const Ptr<IQ3XInterfaceProxyCommObject>& AProxyObject) override;
  Ptr<IQ3XInterfaceProxyCommObject> GetByProxiedInterface(const IInterfacePtr& AInterface, const TGUID& AGUID,
                                                          const TQ3XCommAddress& ACommAddress) override;

 private:
  Ptr<IQ3XWeakRefList> FProxyList;
};

class TQ3XAbstractInterfaceProxyCommClient : public TQ3XVirtualInterface,
                                             public IQ3XNetworkLayerControl,
                                             public IQ3XCommSiteDependant {
 public:
  Q3X_IMPLEMENTS(TQ3XVirtualInterface, IQ3XNetworkLayerControl, IQ3XCommSiteDependant)
  TQ3XAbstractInterfaceProxyCommClient(Ptr<IQ3XCommEndPoint> ACommEndPoint,
                                       Ptr<IQ3XInterfaceMethodSerializer> AInterfaceMethodSerializer,
                                       const TGUID& AIID);
  ~TQ3XAbstractInterfaceProxyCommClient() override;
  void NextCallIsUnreliable() override { FReliableCall = false; }
  // True when there are addresses and every one is on the site.
  bool DependsOnSite(int32_t ASiteID) override;

 protected:
  // Encodes and sends to every proxy server address; the reliability flag
  // is set again after a successful send.
  void DoInvoke(TCallDescriptor& aCall) override;
  void SendTo(const TQ3XCommAddressArray& ATargets, TCallDescriptor& aCall);

  Ptr<IQ3XCommEndPoint> FCommEndPoint;
  Ptr<IQ3XInterfaceMethodSerializer> FMethodSerializer;
  TQ3XCommAddresses FProxyServerAddresses;
  bool FReliableCall = true;
};

class TQ3XInterfaceProxyCommClient : public TQ3XAbstractInterfaceProxyCommClient,
                                     public IQ3XInterfaceProxyCommClient {
 public:
  Q3X_IMPLEMENTS(TQ3XAbstractInterfaceProxyCommClient, IQ3XInterfaceProxyCommClient)
  TQ3XInterfaceProxyCommClient(TQ3XCommAddress AProxyServerAddress, Ptr<IQ3XCommEndPoint> ACommEndPoint,
                               Ptr<IQ3XInterfaceMethodSerializer> AInterfaceMethodSerializer,
                               const TGUID& AIID);
  TQ3XCommAddress GetProxyServerAddress() override { return FProxyServerAddresses.Items.front(); }
  // Same address and interface, and the proxy answers the interface.
  bool IsProxyOf(const IInterfacePtr& AInterface, const TGUID& AGUID,
                 const TQ3XCommAddress& ACommAddress) override;
};

class TQ3XInterfaceProxyMultiCastCommClient : public TQ3XAbstractInterfaceProxyCommClient,
                                              public IQ3XInterfaceProxyMultiCastCommClient {
 public:
  Q3X_IMPLEMENTS(TQ3XAbstractInterfaceProxyCommClient, IQ3XInterfaceProxyMultiCastCommClient)
  // Takes a new group address of the end point's site and creates it on
  // the server (assertion "mcmna" without a manager).
  TQ3XInterfaceProxyMultiCastCommClient(Ptr<IQ3XCommEndPoint> ACommEndPoint,
                                        Ptr<IQ3XInterfaceMethodSerializer> AInterfaceMethodSerializer,
                                        Ptr<IQ3XCommMulticastAddressManager> AMulticastAddressManager,
                                        const TGUID& AIID);
  // Removes the group address on the server.
  ~TQ3XInterfaceProxyMultiCastCommClient() override;
  // The member is also reached directly for 200 ms (the server may not
  // have applied the change yet): it may get a call twice then.
  void AddProxyServerAddress(const TQ3XCommAddress& ACommAddress) override;
  void RemoveProxyServerAddress(const TQ3XCommAddress& ACommAddress) override;
  void RemoveAll(int32_t ASiteID) override;
  bool DependsOnSite(int32_t ASiteID) override;
  TQ3XCommAddress MulticastAddress() const { return FMulticastAddress; }

 protected:
  // Nothing is encoded or sent without a member.
  void DoInvoke(TCallDescriptor& aCall) override;

 private:
  std::recursive_mutex FLock;
  TQ3XCommAddress FMulticastAddress;
  Ptr<IQ3XCommMulticastAddressManager> FMulticastAddressManager;
  TQ3XCommAddresses FMultiCastTargetsProxyServerAddresses;
};

class TQ3XInterfaceProxyCommClientFactory : public TQ3XWeakInterfacedObject,
                                            public IQ3XInterfaceProxyCommClientFactory {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XInterfaceProxyCommClientFactory)
  TQ3XInterfaceProxyCommClientFactory(Ptr<IQ3XInterfaceProxyCommObjectList> AProxyClientList,
                                      Ptr<IQ3XCommEndPointFactory> ACommEndPointFactory,
                                      Ptr<IQ3XInterfaceMethodSerializerFactory> AIntfMethodSerializerFactory);
  IInterfacePtr CreateProxyClient(const TGUID& AIID, const TQ3XCommAddress& AProxyServerAddress,
                                  TQ3XMsgPriority AMsgPriority) override;
  void SetMultiCastAddressManager(
      const Ptr<IQ3XCommMulticastAddressManager>& AMultiCastAddressManager) override;
  IInterfacePtr CreateMultiCastProxyClient(const TGUID& AIID, TQ3XMsgPriority AMsgPriority) override;

 private:
  Ptr<IQ3XCommEndPointFactory> FCommEndPointFactory;
  Ptr<IQ3XInterfaceMethodSerializerFactory> FIntfMethodSerializerFactory;
  Ptr<IQ3XInterfaceProxyCommObjectList> FProxyClientList;
  Ptr<IQ3XWeakRef> FMultiCastAddressManager;
};

class TQ3XInterfaceProxyCommServer : public TQ3XFinalizableWeakInterfacedObject,
                                     public IQ3XWeakRefClearedNotification,
                                     public IQ3XCommReceiver,
                                     public IQ3XInterfaceProxyCommServer {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XWeakRefClearedNotification, IQ3XCommReceiver,
                 IQ3XInterfaceProxyCommServer)
  TQ3XInterfaceProxyCommServer(Ptr<IQ3XCommEndPoint> ACommEndPoint, const IInterfacePtr& AProxiedInterface,
                               const TGUID& AIID,
                               Ptr<IQ3XInterfaceMethodUnSerializer> AIntfMethodUnserializer,
                               Ptr<IQ3XInterfaceInvoker> AInterfaceInvoker);
  ~TQ3XInterfaceProxyCommServer() override;
  // Decodes the call and performs it, the caller known to the object for
  // that call only (TQ3XRemoteCallScope); a call for an
  // object that is gone writes "Msg not recvd, %s vanished: %s %s". An
  // object that takes server calls only gets none from another site.
  void Receive(const Ptr<IQ3XCommReceivedMsg>& AReceivedMsg) override;
  IInterfacePtr GetProxiedInterface() override;
  TQ3XCommAddress GetCommAddress() override;
  // The same object, whatever interface or address is asked.
  bool IsProxyOf(const IInterfacePtr& AInterface, const TGUID& AGUID,
                 const TQ3XCommAddress& ACommAddress) override;
  void WeakRefCleared(const Ptr<IQ3XWeakRef>& AWeakRef) override;
  void Finalize() override;

 protected:
  void AfterConstruction() override;

 private:
  void ReleaseStep();

  Ptr<IQ3XCommEndPoint> FCommEndPoint;
  std::mutex FCommEndPointLock;
  Ptr<IQ3XWeakRef> FProxiedIntf;
  Ptr<IQ3XInterfaceMethodUnSerializer> FIntfMethodUnserializer;
  const TRemoteInterfaceDesc* FIntfMD = nullptr;
  Ptr<IQ3XInterfaceInvoker> FInterfaceInvoker;
  // Re-entrant: the object may be released from inside its own call.
  std::recursive_mutex FLock;
};

class TQ3XInterfaceProxyCommServerFactory : public TQ3XWeakInterfacedObject,
                                            public IQ3XInterfaceProxyCommServerFactory {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XInterfaceProxyCommServerFactory)
  TQ3XInterfaceProxyCommServerFactory(
      Ptr<IQ3XInterfaceProxyCommObjectList> AProxyServerList,
      Ptr<IQ3XInterfaceMethodUnSerializerFactory> AIntfMethodUnserializerFactory,
      Ptr<IQ3XCommEndPointFactory> ACommEndPointFactory);
  // The object must be remotable ("ro") and answer AIID ("s").
  Ptr<IQ3XInterfaceProxyCommServer> CreateProxyServer(const IInterfacePtr& AProxiedInterface,
                                                      const TGUID& AIID,
                                                      const TQ3XCommAddress& ACommAddress) override;

 private:
  Ptr<IQ3XCommEndPointFactory> FCommEndPointFactory;
  Ptr<IQ3XInterfaceMethodUnSerializerFactory> FIntfMethodUnserializerFactory;
  Ptr<IQ3XInterfaceProxyCommObjectList> FProxyServerList;
};

}  // namespace q3x
