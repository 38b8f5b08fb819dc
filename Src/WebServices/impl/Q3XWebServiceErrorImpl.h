// The error and success objects of web-service calls, the mapping of a
// caught exception to a user message, and the fault detail the server puts
// in its SOAP faults.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XOSTools.h"
#include "WebServices/Q3XSoapNamespaces.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

// The bus channel on which a fault asking for new credentials or a captcha
// is announced, with the raw fault text as a boxed string.
inline constexpr std::string_view KWsAuthErrorChannel = "Ws.AuthError";

// The namespace of the server's fault detail; the detail element is also
// looked up in this URI followed by "/" (soap_ns::KException).
inline constexpr std::string_view KWebServiceFaultNs =
    soap_ns::KException.substr(0, soap_ns::KException.size() - 1);

// The fault detail: the server's exception class and message. Both are
// optional; an element that was read is marked specified.
struct WebServiceExceptionDetails {
  static constexpr std::string_view XmlName = "WebServiceExceptionDetails";
  soap::TOpt<std::string> exceptionClass;
  soap::TOpt<std::string> exceptionMessage;
  static constexpr auto Fields =
      std::make_tuple(soap::Field("exceptionClass", &WebServiceExceptionDetails::exceptionClass),
                      soap::Field("exceptionMessage", &WebServiceExceptionDetails::exceptionMessage));
};
// The same element in the namespace followed by "/".
struct WebServiceExceptionDetails2 : WebServiceExceptionDetails {};

// The detail of a fault's detail text ("<detail>" holding
// WebServiceExceptionDetails in either namespace); nothing when the text is
// empty, not XML, or lacks either element.
std::optional<WebServiceExceptionDetails> ReadWebServiceExceptionDetails(std::string_view ADetailXml);

class TQ3XWebServiceErrorImpl final : public TInterfacedObject, public IQ3XWebServiceError {
 public:
  Q3X_CLASS_NAME(TQ3XWebServiceErrorImpl)
  // Maps AException (nil: every value stays empty, the code -1).
  explicit TQ3XWebServiceErrorImpl(const std::exception* AException);
  TQ3XWebServiceErrorImpl(std::string AMessage, std::string AClass, bool AIsNetworkException,
                          bool AIsAuthenticationException, int32_t AExceptionJsonCode);

  // Refuses IQ3XWebServiceError while errors are hidden.
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;

  IInterfacePtr Clone() override;
  std::string GetExceptionMsg(TQ3XWebServiceErrorTranslationContext TranslateContext) override;
  int32_t GetExceptionJSonCode() override { return FExceptionJsonCode; }
  std::string GetExceptionClass() override { return FExceptionClass; }
  bool IsNetworkException() override { return FIsNetworkException; }
  // The flag, or an exception class "AuthenticationFailedException" in any
  // letter case.
  bool IsAuthenticationException() override;

  // Follows the system events of AOSTools (nil: of none), leaving the tools
  // followed before.
  static void SetSystemEventObservable(const Ptr<IQ3XOSTools>& AOSTools);
  // Whether errors are hidden now.
  static bool Suspended() noexcept { return FSuspended.load(std::memory_order_acquire); }
  // A suspend hides errors at once; a resume shows them again 1000 ms later.
  static void SysEvents(const IInterfacePtr& ASubject);

 private:
  void MapFault(const ERemotableException& E);
  void MapHttpFailure(const ESOAPHTTPException& E);
  void MapOther(const std::exception& E);

  std::string FExceptionMsg;
  std::string FExceptionClass;
  bool FIsNetworkException = false;
  bool FIsAuthenticationException = false;
  int32_t FExceptionJsonCode = -1;

  static inline std::atomic<bool> FSuspended{false};
};

class TQ3XWebServiceSuccess final : public TInterfacedObject,
                                    public IQ3XWebServiceSuccess,
                                    public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceSuccess, IQ3XCloneable)
  Q3X_CLASS_NAME(TQ3XWebServiceSuccess)
  // Carries nothing: the object itself.
  IInterfacePtr Clone() override { return IInterfacePtr(static_cast<IQ3XCloneable*>(this)); }
};

}  // namespace q3x
