#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"

#include <cstring>

#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XSoapNamespaces.h"

namespace q3x {

namespace soap_header_auth_detail {
std::unique_ptr<TQ3XSecurityTextElement> TextElement(std::string AText) {
  auto e = std::make_unique<TQ3XSecurityTextElement>();
  e->Text = std::move(AText);
  return e;
}
}  // namespace soap_header_auth_detail

void TQ3XAttributedString::WipeMemory() noexcept {
  if (!Text.empty()) std::memset(Text.data(), 'x', Text.size());
}

TQ3XSecurityHeader::TQ3XSecurityHeader() {
  UsernameToken.Password = soap_header_auth_detail::TextElement({});
  UsernameToken.Captcha = soap_header_auth_detail::TextElement({});
  UsernameToken.Challenge = soap_header_auth_detail::TextElement({});
}

void TQ3XSecurityHeader::WriteHeader(soap::TQ3XSoapWriter& W, const std::string& AEndpoint) {
  W.Open("wsse:Security",
         "xmlns:wsse=\"" + std::string(soap_ns::KSecext) + "\" soapenv:mustUnderstand=\"1\"");
  W.Open("wsse:UsernameToken");
  W.Element("wsse:Username", UsernameToken.Username);
  W.Open("wsse:Password");
  const std::string& text = UsernameToken.Password ? UsernameToken.Password->Text : std::string();
  if (text == KSoapPasswordPlaceholder) {
    // The password is resolved for this request's endpoint and written
    // straight into the request, which was reserved whole beforehand (the
    // writer wipes any buffer it outgrows) and is wiped after sending.
    std::string password(GetSoapPasswordForEndpoint(AEndpoint));
    W.Text(password);
    NukeString(password);
  } else {
    W.Text(text);
  }
  W.Close("wsse:Password");
  W.Element("wsse:Captcha", UsernameToken.Captcha ? UsernameToken.Captcha->Text : std::string());
  W.Element("wsse:Challenge", UsernameToken.Challenge ? UsernameToken.Challenge->Text : std::string());
  W.Close("wsse:UsernameToken");
  W.Close("wsse:Security");
}

TQ3XSOAPHeaderWebServiceAuthentication::TQ3XSOAPHeaderWebServiceAuthentication(
    const Ptr<IQ3XSecurePasswordStore>& APasswordStore)
    : FSecurity(Make<TQ3XSecurityHeader>()), FPasswordStore(APasswordStore) {
  Q3X_ASSERT(APasswordStore, "e");
}

void TQ3XSOAPHeaderWebServiceAuthentication::SetUsername(const std::string& Value) {
  FSecurity->UsernameToken.Username = Value;
}
std::string TQ3XSOAPHeaderWebServiceAuthentication::GetUsername() {
  return FSecurity->UsernameToken.Username;
}

void TQ3XSOAPHeaderWebServiceAuthentication::SetPassword(const TQ3XSecureString& Value) {
  const bool token = Value.StartsWith("jwt:", false) || Value.StartsWith("jwt_unauthenticated:", false);
  FSecurity->UsernameToken.Password = soap_header_auth_detail::TextElement(
      token ? std::string(Value) : std::string(KSoapPasswordPlaceholder));
}
TQ3XSecureString TQ3XSOAPHeaderWebServiceAuthentication::GetPassword() {
  return TQ3XSecureString(std::string_view(FSecurity->UsernameToken.Password->Text));
}

void TQ3XSOAPHeaderWebServiceAuthentication::SetCaptcha(const std::string& Value) {
  FSecurity->UsernameToken.Captcha = soap_header_auth_detail::TextElement(Value);
}
std::string TQ3XSOAPHeaderWebServiceAuthentication::GetCaptcha() {
  return FSecurity->UsernameToken.Captcha->Text;
}

void TQ3XSOAPHeaderWebServiceAuthentication::SetChallenge(const std::string& Value) {
  FSecurity->UsernameToken.Challenge = soap_header_auth_detail::TextElement(Value);
}
std::string TQ3XSOAPHeaderWebServiceAuthentication::GetChallenge() {
  return FSecurity->UsernameToken.Challenge->Text;
}

void TQ3XSOAPHeaderWebServiceAuthentication::Authenticate(const Ptr<IInterface>& AService) {
  Ptr<IInvokable> port;
  if (!Supports<IInvokable>(AService, port)) return;
  port->RIO().SendHeader(Ptr<soap::ISoapHeader>(FSecurity));
}

}  // namespace q3x
