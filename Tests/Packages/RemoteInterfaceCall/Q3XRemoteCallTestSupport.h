// Two or more in-process sites of the message framework joined by a
// loopback relay that records every remote message, with the proxy lists
// and factories of the remote calls on each site.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Packages/Comm/impl/Q3XCommEndPointImpl.h"
#include "Packages/Comm/impl/Q3XCommGatewayImpl.h"
#include "Packages/RemoteInterfaceCall/impl/Q3XInterfaceProxyCommImpl.h"
#include "Packages/RemoteInterfaceCall/impl/Q3XRemoteCallEncodingImpl.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace q3x::test {

struct TRelayedMsg {
  TQ3XCommAddress Source;
  TQ3XCommAddressArray Targets;
  std::string ContentHex;
  TQ3XMsgPriority Priority;
  bool Reliable;
};

// The remote gateway of every site: records each message and hands it to
// the local gateways of the sites it addresses (site 0 has none).
class TLoopbackRelay : public TInterfacedObject, public IQ3XCommGateway {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommGateway)
  void SetLocalSiteID(int32_t) override {}
  void Relay(const Ptr<IQ3XCommReceivedMsg>& AMsg, TQ3XCommAddress ATarget, TQ3XMsgPriority APriority,
             bool AReliable) override {
    Relay(AMsg, TQ3XCommAddressArray{ATarget}, APriority, AReliable);
  }
  void Relay(const Ptr<IQ3XCommReceivedMsg>& AMsg, const TQ3XCommAddressArray& ATargets,
             TQ3XMsgPriority APriority, bool AReliable) override {
    std::map<int32_t, Ptr<IQ3XCommGateway>> sites;
    {
      std::lock_guard g(FLock);
      Msgs.push_back(
          {AMsg->GetSourceAddress(), ATargets, AMsg->GetMsg().AsHexString(), APriority, AReliable});
      sites = FSites;
    }
    for (TQ3XCommAddress t : ATargets) {
      auto it = sites.find(t.SiteId());
      if (it != sites.end()) it->second->Relay(AMsg, t, APriority, AReliable);
    }
  }
  void AddSite(int32_t ASite, const Ptr<IQ3XCommGateway>& AGateway) {
    std::lock_guard g(FLock);
    FSites[ASite] = AGateway;
  }
  void Clear() {
    std::lock_guard g(FLock);
    FSites.clear();
  }
  std::vector<TRelayedMsg> Sent() {
    std::lock_guard g(FLock);
    return Msgs;
  }
  std::vector<std::string> Contents() {
    std::vector<std::string> out;
    for (const TRelayedMsg& m : Sent()) out.push_back(m.ContentHex);
    return out;
  }

 private:
  std::mutex FLock;
  std::vector<TRelayedMsg> Msgs;
  std::map<int32_t, Ptr<IQ3XCommGateway>> FSites;
};

// One site: the framework core and the remote-call factories, wired as
// the framework root wires them.
struct TRemoteCallSite {
  TRemoteCallSite(int32_t ASite, const Ptr<TLoopbackRelay>& ARelay) : Site(ASite) {
    generator->InitSiteId(ASite);
    gateway = Make<TQ3XCommGateway>(Ptr<IQ3XCommReceiverList>(receivers), Ptr<IQ3XCommGateway>(ARelay));
    gateway->SetLocalSiteID(ASite);
    endPoints =
        Make<TQ3XCommEndPointFactory>(Ptr<IQ3XCommReceiverList>(receivers), Ptr<IQ3XCommGateway>(gateway),
                                      Ptr<IQ3XCommAddressGenerator>(generator));
    serverList = MakeAs<IQ3XInterfaceProxyCommObjectList, TQ3XInterfaceProxyCommObjectList>(
        MakeAs<IQ3XWeakRefList, TQ3XWeakRefList>());
    clientList = MakeAs<IQ3XInterfaceProxyCommObjectList, TQ3XInterfaceProxyCommObjectList>(
        MakeAs<IQ3XWeakRefList, TQ3XWeakRefList>());
    serializers = Make<TQ3XInterfaceMethodSerializerFactory>(serverList);
    clients = MakeAs<IQ3XInterfaceProxyCommClientFactory, TQ3XInterfaceProxyCommClientFactory>(
        clientList, Ptr<IQ3XCommEndPointFactory>(endPoints),
        Ptr<IQ3XInterfaceMethodSerializerFactory>(serializers));
    unserializers = MakeAs<IQ3XInterfaceMethodUnSerializerFactory, TQ3XInterfaceMethodUnSerializerFactory>(
        clientList, clients);
    servers = MakeAs<IQ3XInterfaceProxyCommServerFactory, TQ3XInterfaceProxyCommServerFactory>(
        serverList, unserializers, Ptr<IQ3XCommEndPointFactory>(endPoints));
    serializers->InitProxyServerFactory(servers);
    ARelay->AddSite(ASite, Ptr<IQ3XCommGateway>(gateway));
  }
  ~TRemoteCallSite() { gateway->Finalize(); }

  template <Interface I>
  Ptr<I> ProxyOf(TQ3XCommAddress AAddress, TQ3XMsgPriority APriority = mpNormal) {
    return As<I>(clients->CreateProxyClient(I::IID, AAddress, APriority));
  }
  template <Interface I>
  Ptr<IQ3XInterfaceProxyCommServer> Expose(const Ptr<I>& AObject) {
    return servers->CreateProxyServer(IInterfacePtr(AObject), I::IID, TQ3XCommAddress());
  }

  int32_t Site;
  Ptr<TQ3XCommReceiverList> receivers = Make<TQ3XCommReceiverList>();
  Ptr<TQ3XCommAddressGenerator> generator = Make<TQ3XCommAddressGenerator>();
  Ptr<TQ3XCommGateway> gateway;
  Ptr<TQ3XCommEndPointFactory> endPoints;
  Ptr<IQ3XInterfaceProxyCommObjectList> serverList, clientList;
  Ptr<TQ3XInterfaceMethodSerializerFactory> serializers;
  Ptr<IQ3XInterfaceProxyCommClientFactory> clients;
  Ptr<IQ3XInterfaceMethodUnSerializerFactory> unserializers;
  Ptr<IQ3XInterfaceProxyCommServerFactory> servers;
};

}  // namespace q3x::test
