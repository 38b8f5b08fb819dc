// The two results every web-service call ends in: a success object when the
// call returns nothing, or an error object built from what the call raised,
// with the user message, the failure's kind and two flags. Between a system
// suspend and one second after the following resume, error objects do not
// answer as IQ3XWebServiceError: failures of calls cut by the sleep are not
// shown. Handlers therefore test IsWebServiceSuccess or the data interface
// they expect before acting on a result, and never cast an error object to
// its interface directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

enum TQ3XWebServiceErrorTranslationContext : uint8_t { wseNone = 0, wseGeneralTranslate = 1 };

struct IQ3XWebServiceError : virtual IQ3XCloneable {
  Q3X_INTERFACE(IQ3XWebServiceError, IQ3XCloneable, "{3E7B1C5A-8F2D-4A6E-9B0C-5D4E3F2A1B90}")
  // The user message; wseGeneralTranslate also turns a message that is a
  // language-string key into its text.
  virtual std::string GetExceptionMsg(TQ3XWebServiceErrorTranslationContext TranslateContext) = 0;
  // The server's JSON error code, -1 when there is none.
  virtual int32_t GetExceptionJSonCode() = 0;
  // The server's exception class, or the name of the client-side failure.
  virtual std::string GetExceptionClass() = 0;
  virtual bool IsNetworkException() = 0;
  virtual bool IsAuthenticationException() = 0;
};

// A call that succeeded without data.
struct IQ3XWebServiceSuccess : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebServiceSuccess, IInterface, "{9A4C2E6B-1D3F-4B5A-8C7E-0F1A2B3C4D5E}")
};

// Whether AObject answers as an error (false while errors are hidden) or as
// a success; false for nil.
bool IsWebServiceError(const IInterfacePtr& AObject);
bool IsWebServiceSuccess(const IInterfacePtr& AObject);

// The body of one asynchronous web-service call: runs one operation on the
// service and returns its result object.
struct IQ3XAsyncWSCall : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncWSCall, IInterface, "{5B8D0F2A-4C6E-4D1B-9A3F-7E5D6C4B3A29}")
  virtual IInterfacePtr CallWS(const Ptr<IQ3XWebService>& AService) = 0;
};

// Gets the service and the result variable, which holds a new success
// object and may be replaced.
using TAsyncWSCallProc = std::function<void(const Ptr<IQ3XWebService>& AService, IInterfacePtr& AResult)>;

// An IQ3XAsyncWSCall over a closure. What the closure raises leaves CallWS:
// the caller turns it into an error object.
class TAsyncWSCallCallback final : public TInterfacedObject, public IQ3XAsyncWSCall {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncWSCall)
  Q3X_CLASS_NAME(TAsyncWSCallCallback)
  explicit TAsyncWSCallCallback(TAsyncWSCallProc ACallBack) : FCallBack(std::move(ACallBack)) {}
  IInterfacePtr CallWS(const Ptr<IQ3XWebService>& AService) override;

 private:
  TAsyncWSCallProc FCallBack;
};

namespace closure {

// The call of an async method written as a closure: CallWS presets a new
// success object, runs AProc with the service and the result, and turns
// what AProc raises into the error object of that exception, so nothing
// leaves it (and the proxy settings cache of the caller's manager stays as
// it is). It is logged under the adapter's name, TAsyncWSCallCallback.
Ptr<::q3x::IQ3XAsyncWSCall> IQ3XAsyncWSCall(TAsyncWSCallProc AProc);

}  // namespace closure

}  // namespace q3x
