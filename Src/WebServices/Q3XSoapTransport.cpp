// The SOAP runtime's transport: requests posted through the program's
// proxy-aware HTTP client, answers read by ReadSoapAnswer.
#include <algorithm>
#include <cstdlib>

#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "WebServices/Q3XSoapAttachments.h"
#include "WebServices/Q3XSoapNamespaces.h"
#include "WebServices/Q3XSoapRuntime.h"

namespace q3x::soap {

namespace soap_transport_detail {

// The proxy for the transport's settings: none when the target host is in
// the bypass list.
class TTransportProxyRetriever final : public TInterfacedObject, public IQ3XProxySettingsRetriever {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetriever)
  explicit TTransportProxyRetriever(const TSoapTransport& ATransport) : FTransport(ATransport) {}
  Ptr<IQ3XProxySettings> ProxySettingsForURL(const std::string& AURL) override {
    Ptr<IQ3XProxySettings> s = CreateProxySettings(nullptr, CreateSecurePasswordStore());
    const std::string& proxy = FTransport.Proxy;
    const size_t colon = proxy.rfind(':');
    if (proxy.empty() || colon == std::string::npos ||
        HostBypassed(ParseHttpUrl(AURL).Host, FTransport.ProxyByPass))
      return s;
    s->SetActive(true);
    s->SetProxy(proxy.substr(0, colon));
    s->SetPort(std::atoi(proxy.c_str() + colon + 1));
    s->SetLogin(FTransport.UserName);
    s->SetPassword(FTransport.Password);
    return s;
  }

 private:
  const TSoapTransport& FTransport;
};

// The parsed URL's host is already lower-case.
std::string Origin(const std::string& AURL) {
  const TQ3XHttpUrl u = ParseHttpUrl(AURL);
  return u.Protocol + "://" + u.Host + ":" + std::to_string(u.Port);
}

// The HTTP client of SOAP calls: follows no redirect that leaves the origin,
// since the request carries the user's credentials.
class TSoapHttpClient final : public TQ3XProxyManager {
 protected:
  void DoOnRedirect(const std::string& ADestination, const TQ3XHttpResponse& AResponse) override {
    if (Origin(ADestination) != Origin(Request().URL))
      throw ESOAPHTTPException(AResponse.ResponseCode,
                               "Redirect to another origin refused: " + AResponse.ResponseText);
    TQ3XProxyManager::DoOnRedirect(ADestination, AResponse);
  }
};

}  // namespace soap_transport_detail

void TQ3XHTTPRIO::SendHeader(const Ptr<ISoapHeader>& AHeader) {
  for (const Ptr<ISoapHeader>& h : FHeaders)
    if (h.get() == AHeader.get()) return;
  FHeaders.push_back(AHeader);
}

std::string TQ3XHTTPRIO::BuildRequest(std::string_view ANamespace, std::string_view AOperation,
                                      const std::function<void(TQ3XSoapWriter&)>& AWriteArgs) {
  return BuildEnvelope(FHeaders, ANamespace, AOperation, AWriteArgs);
}

// The arguments are written first, apart (they hold no secret), so that the
// envelope can be reserved whole before a header writes a password into it.
std::string TQ3XHTTPRIO::BuildEnvelope(const std::vector<Ptr<ISoapHeader>>& AHeaders,
                                       std::string_view ANamespace, std::string_view AOperation,
                                       const std::function<void(TQ3XSoapWriter&)>& AWriteArgs) {
  std::string args;
  if (AWriteArgs) {
    TQ3XSoapWriter aw(args);
    AWriteArgs(aw);
  }
  constexpr size_t KHeaderAllowance = 2048;  // the envelope's frame and the headers
  std::string out;
  out.reserve(args.size() + 2 * ANamespace.size() + 2 * AOperation.size() + KHeaderAllowance);
  TQ3XSoapWriter w(out);
  w.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  w.Open("soapenv:Envelope", "xmlns:soapenv=\"" + std::string(soap_ns::KEnvelope) + "\"");
  if (!AHeaders.empty()) {
    w.Open("soapenv:Header");
    for (const Ptr<ISoapHeader>& h : AHeaders) h->WriteHeader(w, URL);
    w.Close("soapenv:Header");
  }
  w.Open("soapenv:Body");
  const std::string op = "ns1:" + std::string(AOperation);
  w.Open(op, "xmlns:ns1=\"" + XmlEscape(ANamespace) + "\"");
  w.Raw(args);
  w.Close(op);
  w.Close("soapenv:Body");
  w.Close("soapenv:Envelope");
  return out;
}

TSoapNode TQ3XHTTPRIO::Invoke(std::string_view ANamespace, std::string_view AOperation,
                              const std::function<void(TQ3XSoapWriter&)>& AWriteArgs) {
  // Headers go with the one call they were handed for, also when writing
  // them fails.
  const std::vector<Ptr<ISoapHeader>> headers = std::exchange(FHeaders, {});
  std::string envelope = BuildEnvelope(headers, ANamespace, AOperation, AWriteArgs);
  return Post(envelope, {});
}

TSoapNode TQ3XHTTPRIO::InvokeWithAttachments(
    std::string_view ANamespace, std::string_view AOperation,
    const std::function<void(TQ3XSoapWriter&, TSoapAttachmentList&)>& AWriteArgs) {
  const std::vector<Ptr<ISoapHeader>> headers = std::exchange(FHeaders, {});
  TSoapAttachmentList attachments;
  std::string envelope = BuildEnvelope(headers, ANamespace, AOperation, [&](TQ3XSoapWriter& W) {
    if (AWriteArgs) AWriteArgs(W, attachments);
  });
  return Post(envelope, attachments);
}

TSoapNode TQ3XHTTPRIO::Post(std::string& AEnvelope, const TSoapAttachmentList& AAttachments) {
  using namespace soap_transport_detail;
  // Takes the text over and wipes it on every way out.
  const Ptr<TQ3XNukeString> request = NukeStringOnRelease(AEnvelope);
  std::unique_ptr<TQ3XMultipartFileBody> multipart;
  if (!AAttachments.empty())
    multipart = std::make_unique<TQ3XMultipartFileBody>(request->Text(), AAttachments);
  TSoapHttpClient http;
  http.ConnectTimeout = HTTPWebNode.ConnectTimeout;
  http.ReadTimeout = HTTPWebNode.ReceiveTimeout;
  http.WriteTimeout = HTTPWebNode.SendTimeout;
  http.HTTPOptions |= hoNoProtocolErrorException;
  http.MaxDecodedSize = KMaxSoapAnswerSize;
  http.Request().ContentType = multipart ? multipart->ContentType() : "text/xml; charset=utf-8";
  http.Request().BodySource = multipart.get();
  http.Request().Accept = "text/xml";
  http.Request().CustomHeaders.Set("SOAPAction", "\"\"");
  http.SetProxySettings(MakeAs<IQ3XProxySettingsRetriever, TTransportProxyRetriever>(HTTPWebNode));
  std::string answer;
  try {
    http.DoRequest("POST", URL, multipart ? nullptr : &request->Text(), &answer);
  } catch (const EIdSocketError& e) {
    // Closed before any status line came.
    if (http.Response().ResponseCode == 0 && e.LastError() == 0) throw ESOAPHTTPException(0, e.what());
    throw;
  }
  const int code = http.Response().ResponseCode;
  const bool success = code / 100 == 2;
  if (!success && code != 500) throw ESOAPHTTPException(code, http.Response().ResponseText);
  TSoapNode result;
  try {
    result = ReadSoapAnswer(answer);
  } catch (const ERemotableException&) {
    throw;
  } catch (const Exception&) {
    // A failure status whose body is no SOAP answer is told by its status.
    if (!success) throw ESOAPHTTPException(code, http.Response().ResponseText);
    throw;
  }
  if (!success) throw ESOAPHTTPException(code, http.Response().ResponseText);
  return result;
}

}  // namespace q3x::soap
