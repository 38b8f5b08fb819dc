// Proxy servers: one local object exposed through one of its interfaces at
// a framework address; every message to the address is a call on it.
#pragma once

#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"

namespace q3x {

struct IQ3XInterfaceProxyCommServer : virtual IQ3XInterfaceProxyCommObject {
  Q3X_INTERFACE(IQ3XInterfaceProxyCommServer, IQ3XInterfaceProxyCommObject,
                "{9D1F3B75-4E8A-4C26-B7D9-0A5E2C8F6B13}")
  // The exposed object, nil once it is gone.
  virtual IInterfacePtr GetProxiedInterface() = 0;
  // The all-zero address once released.
  virtual TQ3XCommAddress GetCommAddress() = 0;
};

struct IQ3XInterfaceProxyCommServerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceProxyCommServerFactory, IInterface, "{F2C86A49-1D3B-4E75-9A0C-6B8E4D2F7A31}")
  // The all-zero address takes a fresh address of the own site.
  virtual Ptr<IQ3XInterfaceProxyCommServer> CreateProxyServer(const IInterfacePtr& AProxiedInterface,
                                                              const TGUID& AIID,
                                                              const TQ3XCommAddress& ACommAddress) = 0;
};

}  // namespace q3x
