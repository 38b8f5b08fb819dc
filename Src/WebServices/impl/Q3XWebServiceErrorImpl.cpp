/*
 * Turns the exceptions of web service calls into error objects with a text to show, and hides
 * those errors around a system sleep. The constructor sorts an exception by its type into SOAP
 * fault, HTTP failure, JSON error or anything else, and sets message, class and flags from it.
 * System events set and clear a shared suspended state, during which QueryInterface denies the
 * error interface, so IsWebServiceError answers false. Asynchronous calls go through a closure
 * object that returns either the call's result or an error object made from what it raised.
 */
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

#include <mutex>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XDefer.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XRestExceptions.h"

namespace q3x {

namespace ws_error_detail {

// Delay after a resume before errors are shown again: the calls the sleep
// cut fail during it.
constexpr uint32_t kResumeGraceMs = 1000;

// The OS tools whose system events the error class follows.
struct TObserved {
  // Guards Tools and is held across unregistering and registering, so that two callers cannot mix
  // their steps.
  std::mutex Lock;
  Ptr<IQ3XOSTools> Tools;
};
TObserved& Observed() {
  // Created on first use, which the language makes thread-safe, and shared by all callers.
  static TObserved observed;
  return observed;
}

// The object whose method is registered with the OS tools; the method
// adapter is cached per method, so the one made again to unregister equals
// the one registered.
class TSysEventsSink final : public TObject {
 public:
  void SysEvents(const IInterfacePtr& ASubject) { TQ3XWebServiceErrorImpl::SysEvents(ASubject); }
};
Ptr<IQ3XObserver> SysEventsObserver() {
  // Static, so that each call builds the adapter for the same address and the sink outlives its
  // registration.
  static TSysEventsSink sink;
  return Method2WeakObserver(&sink, &TSysEventsSink::SysEvents);
}

void SendAuthError(const std::string& AFaultText) {
  // Without a bus the message is dropped silently; the error object is still filled in by the
  // caller.
  if (Ptr<IQ3XBus> bus = GetBus())
    bus->Send(KWsAuthErrorChannel, IInterfacePtr(MakeAs<IQ3XString, TQ3XString>(AFaultText)));
}

// The translated text of AKey formatted with one text argument.
std::string Translated(std::string_view AKey, const std::string& AArg) {
  return FormatArgs(GetRSText(AKey), {TFormatArg(AArg)});
}

bool Contains(std::string_view AText, std::string_view APart) {
  return AText.find(APart) != std::string_view::npos;
}

// The text a failure is shown with: its own, or, when it carried none (an
// error status with an empty body), that the server refused the request, so
// that no message ends at its colon.
std::string ShownText(const std::string& AText) {
  // Text made up only of blanks, tabs and line ends counts as empty.
  if (AText.find_first_not_of(" \t\r\n") == std::string::npos) return GetRSText("RSInvalidRequest");
  return AText;
}

// The first child of that local name in the fault namespace, then in it
// followed by "/", then unqualified (how most servers write the detail's
// members).
const soap::TSoapNode* FaultChild(const soap::TSoapNode& AParent, std::string_view AName, bool AUnqualified) {
  // The namespace is the outer loop, so a child in KWebServiceFaultNs wins over one in
  // soap_ns::KException even if it stands later in the document.
  for (const std::string_view ns : {KWebServiceFaultNs, soap_ns::KException})
    for (const soap::TSoapNode& c : AParent.Children)
      if (c.Name == AName && c.Ns == ns) return &c;
  // The details element itself is looked up without this fallback; only its members may be
  // unqualified.
  if (AUnqualified)
    for (const soap::TSoapNode& c : AParent.Children)
      if (c.Name == AName && c.Ns.empty()) return &c;
  return nullptr;
}

}  // namespace ws_error_detail

std::optional<WebServiceExceptionDetails> ReadWebServiceExceptionDetails(std::string_view ADetailXml) {
  using namespace ws_error_detail;
  // Nullopt means "no usable details": empty text, broken XML, another root element or no details
  // element. MapFault then falls back to the plain fault text.
  if (ADetailXml.empty()) return std::nullopt;
  soap::TSoapNode root;
  try {
    root = soap::ParseXml(ADetailXml);
  } catch (const Exception&) {
    // Swallowed on purpose: this runs while another failure is being reported, and an unreadable
    // detail must not take its place.
    return std::nullopt;
  }
  if (root.Name != "detail") return std::nullopt;
  const soap::TSoapNode* details = FaultChild(root, WebServiceExceptionDetails::XmlName, false);
  if (!details) return std::nullopt;
  WebServiceExceptionDetails r;
  // Either member may be missing; the result still counts as found and just leaves that field
  // unset.
  if (const soap::TSoapNode* n = FaultChild(*details, "exceptionClass", true)) r.exceptionClass.Set(n->Text);
  if (const soap::TSoapNode* n = FaultChild(*details, "exceptionMessage", true))
    r.exceptionMessage.Set(n->Text);
  return r;
}

TQ3XWebServiceErrorImpl::TQ3XWebServiceErrorImpl(const std::exception* AException) {
  // Means that there is no JSON code; only the JSON branch below replaces it.
  FExceptionJsonCode = -1;
  if (!AException) return;
  // The first match wins, and dynamic_cast also accepts derived types, so a new exception type
  // that needs its own text must be tested before its base.
  if (const auto* fault = dynamic_cast<const ERemotableException*>(AException))
    MapFault(*fault);
  else if (const auto* http = dynamic_cast<const ESOAPHTTPException*>(AException))
    MapHttpFailure(*http);
  else if (const auto* json = dynamic_cast<const EQ3XJSonExceptionResult*>(AException)) {
    FExceptionClass = ExceptionClassName(*json);
    FExceptionMsg = json->Message();
    FExceptionJsonCode = json->Code();
  } else
    MapOther(*AException);
}

// Takes the fields as given, without any mapping, so copying an error through Clone does not
// announce it on the bus again.
TQ3XWebServiceErrorImpl::TQ3XWebServiceErrorImpl(std::string AMessage, std::string AClass,
                                                 bool AIsNetworkException, bool AIsAuthenticationException,
                                                 int32_t AExceptionJsonCode)
    : FExceptionMsg(std::move(AMessage)),
      FExceptionClass(std::move(AClass)),
      FIsNetworkException(AIsNetworkException),
      FIsAuthenticationException(AIsAuthenticationException),
      FExceptionJsonCode(AExceptionJsonCode) {}

void TQ3XWebServiceErrorImpl::MapFault(const ERemotableException& E) {
  using namespace ws_error_detail;
  FExceptionClass = "ERemotableException";
  const std::string& text = E.Message();
  // Compared in lower case, unlike "Bad credentials" below. This step only announces the fault;
  // the message is still chosen by the branches that follow.
  if (Contains(AsciiLowerCopy(text), "captcha needed")) {
    FIsAuthenticationException = false;
    SendAuthError(text);
  }
  if (Contains(text, "Bad credentials")) {
    FExceptionMsg = GetRSText("RS_ERR_ERRONEOUS_LOGIN_INFOS");
    FIsAuthenticationException = true;
    // The bus gets the server's raw text, while the error object keeps the translated one.
    SendAuthError(text);
  } else if (const auto details = ReadWebServiceExceptionDetails(E.FaultDetail())) {
    FExceptionMsg = details->exceptionMessage.Get();
    // Replaces the generic class name with the server's own, which lets IsAuthenticationException
    // recognise "AuthenticationFailedException" later.
    FExceptionClass = details->exceptionClass.Get();
  } else {
    FExceptionMsg = text;
  }
}

void TQ3XWebServiceErrorImpl::MapHttpFailure(const ESOAPHTTPException& E) {
  using namespace ws_error_detail;
  FExceptionClass = "ESOAPHTTPException";
  const int status = E.StatusCode();
  // Stays null for a status without a text of its own.
  const char* key = nullptr;
  switch (status) {
    case 0:
      key = "RS_ERR_SOAP_SERVER_NOT_RESPOND";
      break;
    case 403:
      key = "RS_ERR_SOAP_FORBIDDEN";
      break;
    case 407:
      key = "RS_ERR_SOAP_AUTH_REQUIRED";
      break;
    case 503:
      key = "RS_ERR_SOAP_DNS_NOT_SOLVED";
      break;
  }
  if (key) {
    // The status is the argument of the text, so 403 passes "403". Only the statuses listed above
    // count as network errors; a 500, for instance, gets the general text and leaves the flag
    // alone.
    FExceptionMsg = Translated(key, std::to_string(status));
    FIsNetworkException = true;
  } else {
    FExceptionMsg = Translated("RS_ERR_SOAP", ShownText(E.Message()));
  }
}

void TQ3XWebServiceErrorImpl::MapOther(const std::exception& E) {
  using namespace ws_error_detail;
  FExceptionClass = ExceptionClassName(E);
  const std::string message = E.what();
  // Only the part before the first colon is tested, or the whole message if it has none: "Socket
  // Error # 111: refused" gives "Socket Error # 111". Words later in the message thus cannot pick
  // the wrong branch.
  const std::string_view head = std::string_view(message).substr(0, message.find(':'));
  if (Contains(head, "Unable to load WSDL File/Location")) {
    FExceptionMsg = GetRSText("RS_ERR_URL_NOT_GOOD");
    FIsNetworkException = true;
  } else if (Contains(head, "Socket Error #") || Contains(AsciiLowerCopy(head), "jwt")) {
    FExceptionMsg = GetRSText("RS_ERR_URL_NOT_GOOD");
    // Number 111 is shown with the plain text alone; the others get the class and the full message
    // in brackets on a new line.
    if (!Contains(head, "Socket Error # 111")) FExceptionMsg += "\n(" + FExceptionClass + ":" + message + ")";
    FIsNetworkException = true;
  } else if (FExceptionClass == "EIdConnectTimeout") {
    FExceptionMsg = GetRSText("RSTimeout");
    FIsNetworkException = true;
  } else if (FExceptionClass == "EIdOSSLUnderlyingCryptoError") {
    // Searches the full message, not the head: the phrase contains colons itself, so the head
    // could never hold it. The network flag is not set for certificate errors.
    FExceptionMsg =
        GetRSText(Contains(message, "routines::unregistered scheme") ? "RSPinnedCertificateMismatch"
                                                                     : "RSCertificateCheckFailed");
  } else {
    FExceptionMsg = FormatArgs(GetRSText("RS_ERR_UNEXCEPTED"),
                               {TFormatArg(FExceptionClass), TFormatArg(ShownText(message))});
  }
}

HRESULT TQ3XWebServiceErrorImpl::QueryInterface(const TGUID& iid, void** obj) noexcept {
  // Only the error interface is refused while suspended; the object still answers for
  // IQ3XCloneable and its base interfaces.
  if (iid == IQ3XWebServiceError::IID && Suspended()) {
    // The out pointer is cleared on refusal, as COM requires, so the caller is not left with a
    // stale value.
    if (obj) *obj = nullptr;
    return E_NOINTERFACE;
  }
  if (detail::QueryInterfaces<IQ3XWebServiceError, IQ3XCloneable>(this, iid, obj)) return S_OK;
  return TInterfacedObject::QueryInterface(iid, obj);
}

IInterfacePtr TQ3XWebServiceErrorImpl::Clone() {
  // Passes the computed answer instead of the field, so the copy has the flag set even where the
  // original was recognised by its class name.
  return Ptr<IQ3XCloneable>(Make<TQ3XWebServiceErrorImpl>(FExceptionMsg, FExceptionClass, FIsNetworkException,
                                                          IsAuthenticationException(), FExceptionJsonCode));
}

std::string TQ3XWebServiceErrorImpl::GetExceptionMsg(TQ3XWebServiceErrorTranslationContext TranslateContext) {
  std::string result = FExceptionMsg;
  // Other contexts get the stored message untouched.
  if (TranslateContext != wseGeneralTranslate) return result;
  // Swaps this message for a resource key, so that the lookup below can translate it.
  if (AsciiLowerCopy(result) == "empty key") result = "RSQMDS_EMPTY_KEY";
  std::string text;
  // The message may itself be a resource key. If no text is found for it, or an empty one, it is
  // returned as it stands.
  if (GetRSTextEx(result, text) && !text.empty()) result = text;
  return result;
}

bool TQ3XWebServiceErrorImpl::IsAuthenticationException() {
  // The flag covers faults recognised by their text, the class name those whose details came from
  // the server.
  return FIsAuthenticationException || SameTextAscii(FExceptionClass, "AuthenticationFailedException");
}

void TQ3XWebServiceErrorImpl::SetSystemEventObservable(const Ptr<IQ3XOSTools>& AOSTools) {
  using namespace ws_error_detail;
  TObserved& observed = Observed();
  std::lock_guard g(observed.Lock);
  // The old tools must be released before they are replaced, or they would go on delivering events
  // to the sink. Passing nil only unregisters.
  if (observed.Tools) observed.Tools->UnRegisterSysEvents(SysEventsObserver());
  observed.Tools = AOSTools;
  if (observed.Tools) observed.Tools->RegisterSysEvents(SysEventsObserver());
}

void TQ3XWebServiceErrorImpl::SysEvents(const IInterfacePtr& ASubject) {
  Ptr<IQ3XSystemEventParam> param = Query<IQ3XSystemEventParam>(ASubject);
  // Subjects that are not system events are ignored.
  if (!param) return;
  switch (param->GetSystemEventType()) {
    case stSuspend:
      // Takes effect at once, while a resume clears the flag only after the delay.
      FSuspended.store(true, std::memory_order_release);
      break;
    case stResume:
      // Each resume clears the flag with a job of its own, also when
      // another is pending; the job holds itself until it has run.
      Defer([] { FSuspended.store(false, std::memory_order_release); }, ws_error_detail::kResumeGraceMs);
      break;
    default:
      break;
  }
}

bool IsWebServiceError(const IInterfacePtr& AObject) {
  // Supports asks through QueryInterface, so a real error is denied while suspended. A false
  // answer is therefore no proof of success; IsWebServiceSuccess tests for that.
  return AObject && Supports<IQ3XWebServiceError>(AObject);
}

bool IsWebServiceSuccess(const IInterfacePtr& AObject) {
  return AObject && Supports<IQ3XWebServiceSuccess>(AObject);
}

IInterfacePtr TAsyncWSCallCallback::CallWS(const Ptr<IQ3XWebService>& AService) {
  // In place before the closure runs, so a closure that sets no result of its own counts as
  // successful.
  IInterfacePtr result = Ptr<IQ3XWebServiceSuccess>(Make<TQ3XWebServiceSuccess>());
  FCallBack(AService, result);
  return result;
}

namespace {

// The closure call that keeps its failures: around the adapter, which lets
// them through, it answers the error object of what the closure raised.
class TAsyncWSCallClosure final : public TInterfacedObject, public IQ3XAsyncWSCall {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncWSCall)
  explicit TAsyncWSCallClosure(TAsyncWSCallProc AProc)
      : FCall(Make<TAsyncWSCallCallback>(std::move(AProc))) {}
  // The adapter's name: the closure is the call of the async method.
  std::string ClassName() const override { return FCall->ClassName(); }
  IInterfacePtr CallWS(const Ptr<IQ3XWebService>& AService) override {
    try {
      // Nothing is caught in the adapter, so a failure of the closure arrives here.
      return FCall->CallWS(AService);
    } catch (const std::exception& E) {
      // Only types derived from std::exception are turned into an error object; anything else
      // thrown passes through. The address of E is needed only while the constructor copies the
      // texts.
      return Ptr<IQ3XWebServiceError>(Make<TQ3XWebServiceErrorImpl>(&E));
    }
  }

 private:
  Ptr<TAsyncWSCallCallback> FCall;
};

}  // namespace

Ptr<IQ3XAsyncWSCall> closure::IQ3XAsyncWSCall(TAsyncWSCallProc AProc) {
  // The qualified name is needed because inside this function the plain one finds the function
  // itself, not the interface.
  return MakeAs<::q3x::IQ3XAsyncWSCall, TAsyncWSCallClosure>(std::move(AProc));
}

}  // namespace q3x
