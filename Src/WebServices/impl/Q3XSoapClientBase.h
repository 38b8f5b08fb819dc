// The base of the SOAP service clients.
#pragma once

#include <string_view>

#include "Packages/Utils/Q3XFormat.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

// The port of a call prepared by AHelper, or nothing when the helper has
// none (then nothing is to be sent). AGuard holds the call guard for the
// length of the call.
inline Ptr<IInvokable> PrepareSoapPort(const Ptr<IQ3XWebServiceHelper>& AHelper, const TGUID& APortType,
                                       Ptr<IInterface>& AGuard, bool AAuthenticate = true) {
  Ptr<IInterface> port;
  AGuard = AHelper->PrepareCall(APortType, port, AAuthenticate);
  if (!AGuard) return nullptr;
  return Query<IInvokable>(port);
}

// What the SOAP service clients share: the helper and the port of service I.
template <class I>
class TQ3XSoapClientBase : public TInterfacedObject {
 protected:
  explicit TQ3XSoapClientBase(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
      : FWebServiceHelper(AWebServiceHelper) {}
  // The port, nil when the helper gives none (then nothing is sent).
  // AGuard keeps the call handle until the operation ends.
  Ptr<IInvokable> Prepare(Ptr<IInterface>& AGuard, bool AAuthenticate) {
    // The device-token client takes any helper, nil too: nil sends nothing.
    if (!FWebServiceHelper) return nullptr;
    return PrepareSoapPort(FWebServiceHelper, I::IID, AGuard, AAuthenticate);
  }
  Ptr<IQ3XWebServiceHelper> FWebServiceHelper;
};

// The "return" element of an answer.
template <class T>
struct TSoapReturn {
  soap::TOpt<T> Return;
  static constexpr auto Fields = std::make_tuple(soap::Field("return", &TSoapReturn::Return));
};

// The value an answer returns; empty when it has no return element.
template <class T>
soap::TOpt<T> AnswerOf(const soap::TSoapNode& AAnswer) {
  return soap::ReadRecord<TSoapReturn<T>>(AAnswer).Return;
}

// An answered date a conversion needs: ARecord without its AElement raises
// EConvertError rather than giving a meeting dated on day zero.
inline TDateTime RequiredAnswerDate(const soap::TOpt<TDateTime>& ADate, std::string_view AElement,
                                    std::string_view ARecord) {
  if (!ADate.Value) throw EConvertError(Format("%s without %s", ARecord, AElement));
  return *ADate.Value;
}

}  // namespace q3x
