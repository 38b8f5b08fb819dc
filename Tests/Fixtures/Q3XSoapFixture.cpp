#include "Fixtures/Q3XSoapFixture.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace q3x::test {

namespace soap_fixture_detail {

std::string Text(xmlNode* N) {
  xmlChar* t = xmlNodeGetContent(N);
  std::string r = t ? reinterpret_cast<const char*>(t) : "";
  xmlFree(t);
  return r;
}

std::string Name(xmlNode* N) { return reinterpret_cast<const char*>(N->name); }

xmlNode* FirstElement(xmlNode* N) {
  for (; N; N = N->next)
    if (N->type == XML_ELEMENT_NODE) return N;
  return nullptr;
}

xmlNode* ChildNamed(xmlNode* AParent, const std::string& AName) {
  for (xmlNode* c = FirstElement(AParent->children); c; c = FirstElement(c->next))
    if (Name(c) == AName) return c;
  return nullptr;
}

constexpr const char* KEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

}  // namespace soap_fixture_detail

std::string TSoapRequestView::Arg(const std::string& AName) const {
  for (const auto& [n, v] : Args)
    if (n == AName) return v;
  return {};
}

std::string TSoapRequestView::TokenText(const std::string& AName) const {
  for (const auto& [n, v] : Token)
    if (n == AName) return v;
  return {};
}

TSoapRequestView ParseSoapRequest(const std::string& ABody) {
  using namespace soap_fixture_detail;
  TSoapRequestView v;
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
      xmlReadMemory(ABody.data(), static_cast<int>(ABody.size()), nullptr, "UTF-8",
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) return v;
  xmlNode* env = xmlDocGetRootElement(doc.get());
  if (!env || Name(env) != "Envelope" || !env->ns ||
      std::string(reinterpret_cast<const char*>(env->ns->href)) != KEnvelopeNs)
    return v;
  if (xmlNode* header = ChildNamed(env, "Header")) {
    v.HasHeader = true;
    if (xmlNode* sec = ChildNamed(header, "Security")) {
      v.HasSecurity = true;
      for (xmlAttr* a = sec->properties; a; a = a->next)
        if (std::string(reinterpret_cast<const char*>(a->name)) == "mustUnderstand")
          v.MustUnderstand = Text(a->children);
      if (xmlNode* tok = ChildNamed(sec, "UsernameToken"))
        for (xmlNode* c = FirstElement(tok->children); c; c = FirstElement(c->next)) {
          v.Token.emplace_back(Name(c), Text(c));
          for (xmlAttr* a = c->properties; a; a = a->next)
            v.TokenAttributes.emplace_back(reinterpret_cast<const char*>(a->name));
        }
    }
  }
  xmlNode* body = ChildNamed(env, "Body");
  if (!body) return v;
  v.Valid = true;
  if (xmlNode* op = FirstElement(body->children)) {
    v.Operation = Name(op);
    v.OperationNs = op->ns ? reinterpret_cast<const char*>(op->ns->href) : "";
    for (xmlNode* c = FirstElement(op->children); c; c = FirstElement(c->next))
      v.Args.emplace_back(Name(c), Text(c));
  }
  return v;
}

THttpAnswer SoapAnswer(const std::string& AOperation, const std::string& AReturnXml) {
  return THttpAnswer(200, "OK", {{"Content-Type", "text/xml; charset=utf-8"}},
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
                     "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ns2:" +
                         AOperation + "Response xmlns:ns2=\"urn:test\"><return>" + AReturnXml +
                         "</return></ns2:" + AOperation + "Response></soap:Body></soap:Envelope>");
}

THttpAnswer SoapFault(const std::string& AFaultString, const std::string& AExceptionClass) {
  std::string detail;
  if (!AExceptionClass.empty())
    detail =
        "<detail><ns1:WebServiceExceptionDetails xmlns:ns1=\"http://exception.ws.meet.vexlo.net/\">"
        "<exceptionClass>" +
        AExceptionClass + "</exceptionClass><exceptionMessage>" + AFaultString +
        "</exceptionMessage></ns1:WebServiceExceptionDetails></detail>";
  return THttpAnswer(500, "Internal Server Error", {{"Content-Type", "text/xml; charset=utf-8"}},
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
                     "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
                     "<faultcode>soap:Server</faultcode><faultstring>" +
                         AFaultString + "</faultstring>" + detail +
                         "</soap:Fault></soap:Body></soap:Envelope>");
}

void RouteSoap(THttpFixture& AFixture, const std::string& AService, const std::string& AOperation,
               std::vector<THttpAnswer> AAnswers) {
  AFixture.RouteIf(
      "POST", "/meet/services/" + AService,
      [AOperation](const THttpRecordedRequest& R) {
        return ParseSoapRequest(R.Body).Operation == AOperation;
      },
      std::move(AAnswers));
}

}  // namespace q3x::test
