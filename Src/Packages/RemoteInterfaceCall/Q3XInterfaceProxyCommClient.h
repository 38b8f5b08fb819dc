// Proxy clients: local representatives of remote objects. A unicast proxy
// sends every call made on it to one proxy server; a multicast proxy sends
// each call once to a group address on the meeting server. The factory
// makes both; a weak list finds an existing proxy again.
#pragma once

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/RemoteInterfaceCall/Q3XCommMulticastAddressManager.h"

namespace q3x {

struct IQ3XNetworkLayerControl : virtual IInterface {
  Q3X_INTERFACE(IQ3XNetworkLayerControl, IInterface, "{5E9A1C37-D284-4B6F-83E5-0A7C9D2B4F61}")
  // The next call goes without the reliability guarantee; made by the
  // thread that makes that call, right before it.
  virtual void NextCallIsUnreliable() = 0;
};

struct IQ3XInterfaceProxyCommObject : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceProxyCommObject, IInterface, "{A1D47E92-6C35-4B80-9F2A-E8B3C5D7F014}")
  virtual bool IsProxyOf(const IInterfacePtr& AInterface, const TGUID& AGUID,
                         const TQ3XCommAddress& ACommAddress) = 0;
};

struct IQ3XInterfaceProxyCommClient : virtual IQ3XInterfaceProxyCommObject {
  Q3X_INTERFACE(IQ3XInterfaceProxyCommClient, IQ3XInterfaceProxyCommObject,
                "{0C6B8F53-E7A2-4D19-B4C6-3F5E9A1D7B82}")
  virtual TQ3XCommAddress GetProxyServerAddress() = 0;
};

// The site of the object a proxy sends to; -1 for an object that is no
// proxy (one of this program).
inline int32_t ProxiedSite(const IInterfacePtr& AIntf) {
  if (Ptr<IQ3XInterfaceProxyCommClient> proxy = Query<IQ3XInterfaceProxyCommClient>(AIntf))
    return proxy->GetProxyServerAddress().SiteId();
  return -1;
}

struct IQ3XInterfaceProxyMultiCastCommClient : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceProxyMultiCastCommClient, IInterface, "{E4F20B86-9A5D-4C73-A1B8-7D6C0E3F5A94}")
  virtual void AddProxyServerAddress(const TQ3XCommAddress& ACommAddress) = 0;
  virtual void RemoveProxyServerAddress(const TQ3XCommAddress& ACommAddress) = 0;
  virtual void RemoveAll(int32_t ASiteID) = 0;
};

struct IQ3XInterfaceProxyCommObjectList : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceProxyCommObjectList, IInterface, "{7B3D5A18-F6C9-4E24-8D07-B2A9E1C4F563}")
  virtual void Add(const Ptr<IQ3XInterfaceProxyCommObject>& AProxyObject) = 0;
  virtual void Remove(const Ptr<IQ3XInterfaceProxyCommObject>& AProxyObject) = 0;
  // The newest live entry that is a proxy of the object, interface and
  // address; nil when none.
  virtual Ptr<IQ3XInterfaceProxyCommObject> GetByProxiedInterface(const IInterfacePtr& AInterface,
                                                                  const TGUID& AGUID,
                                                                  const TQ3XCommAddress& ACommAddress) = 0;
};

struct IQ3XInterfaceProxyCommClientFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceProxyCommClientFactory, IInterface, "{3A8E6C21-B5D7-4F90-A2E4-C9F1B7D3E058}")
  // A proxy of AIID at the address; raises "ccpc unknown interface={…}" for
  // an interface the registry does not describe.
  virtual IInterfacePtr CreateProxyClient(const TGUID& AIID, const TQ3XCommAddress& AProxyServerAddress,
                                          TQ3XMsgPriority AMsgPriority) = 0;
  virtual void SetMultiCastAddressManager(
      const Ptr<IQ3XCommMulticastAddressManager>& AMultiCastAddressManager) = 0;
  // A proxy sending to a new group address ("namcm" without a manager).
  virtual IInterfacePtr CreateMultiCastProxyClient(const TGUID& AIID, TQ3XMsgPriority AMsgPriority) = 0;
};

}  // namespace q3x
