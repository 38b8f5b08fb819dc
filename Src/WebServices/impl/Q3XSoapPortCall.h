// What the SOAP service clients share around one call: the prepared port
// and the reading of a scalar answer.
#pragma once

#include <string>

#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

// The port of a call prepared with authentication, or nothing when the
// helper has none (then nothing is to be sent). AGuard holds the call guard
// for the length of the call.
inline Ptr<IInvokable> PrepareSoapPort(const Ptr<IQ3XWebServiceHelper>& AHelper, const TGUID& APortType,
                                       Ptr<IInterface>& AGuard) {
  Ptr<IInterface> port;
  AGuard = AHelper->PrepareCall(APortType, port, true);
  Ptr<IInvokable> invokable = Query<IInvokable>(port);
  return AGuard ? invokable : nullptr;
}

// The answer's "return" as a Boolean or a text; absent or nil: false or
// empty.
inline bool SoapReturnBool(const soap::TSoapNode& AAnswer) {
  bool r = false;
  if (const soap::TSoapNode* ret = AAnswer.Child("return"); ret && !ret->Nil) soap::ReadScalar(*ret, r);
  return r;
}
inline std::string SoapReturnText(const soap::TSoapNode& AAnswer) {
  const soap::TSoapNode* ret = AAnswer.Child("return");
  return ret && !ret->Nil ? ret->Text : std::string();
}

// The base of a service client: the helper it was made with (asserted
// present with ATag) and the prepared call for its port type.
template <class I, class Port>
class TQ3XSoapServiceClient : public TInterfacedObject, public I {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, I)
  TQ3XSoapServiceClient(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper, const char* ATag)
      : FWebServiceHelper(AWebServiceHelper) {
    Q3X_ASSERT(AWebServiceHelper, ATag);
  }
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }

 protected:
  Ptr<IInvokable> Prepare(Ptr<IInterface>& AGuard) {
    return PrepareSoapPort(FWebServiceHelper, Port::IID, AGuard);
  }
  Ptr<IQ3XWebServiceHelper> FWebServiceHelper;
};

}  // namespace q3x
