// What the SOAP service clients share around one call: the prepared port
// and the reading of a scalar answer.
#pragma once

#include <string>

#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XWebServiceHelper.h"
#include "WebServices/impl/Q3XSoapClientBase.h"

namespace q3x {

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
