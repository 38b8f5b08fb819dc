// The base of the SOAP service clients.
#pragma once

#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

// What the SOAP service clients share: the helper and the port of service I.
template <class I>
class TQ3XSoapClientBase : public TInterfacedObject {
 protected:
  explicit TQ3XSoapClientBase(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
      : FWebServiceHelper(AWebServiceHelper) {}
  // The port, nil when the helper gives none (then nothing is sent).
  // AGuard keeps the call handle until the operation ends.
  Ptr<IInvokable> Prepare(Ptr<IInterface>& AGuard, bool AAuthenticate) {
    Ptr<IInterface> port;
    // The device-token client takes any helper, nil too: nil sends nothing.
    if (!FWebServiceHelper) return nullptr;
    AGuard = FWebServiceHelper->PrepareCall(I::IID, port, AAuthenticate);
    if (!AGuard) return nullptr;
    return Query<IInvokable>(port);
  }
  Ptr<IQ3XWebServiceHelper> FWebServiceHelper;
};

}  // namespace q3x
