// The WS-Security header of the SOAP calls and the authentication that
// hands it to a port. The header holds the user name, a password element
// (a token text, or the placeholder the writer resolves for the request's
// endpoint), a captcha and a challenge; no time stamp.
#pragma once

#include <memory>
#include <string>

#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

class TQ3XAttributedString {
 public:
  std::string Text;
  std::string Id;
  // Overwrites the text's bytes with 'x' in place.
  void WipeMemory() noexcept;
};
// Password, Captcha and Challenge elements.
class TQ3XSecurityTextElement : public TQ3XAttributedString {
 public:
  std::string Type_;
  ~TQ3XSecurityTextElement() { WipeMemory(); }
};

struct TQ3XUsernameToken {
  std::string Username;
  std::unique_ptr<TQ3XSecurityTextElement> Password;
  std::unique_ptr<TQ3XSecurityTextElement> Captcha;
  std::unique_ptr<TQ3XSecurityTextElement> Challenge;
};

// The "Security" header (must-understand), written with one UsernameToken.
class TQ3XSecurityHeader final : public TInterfacedObject, public soap::ISoapHeader {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, soap::ISoapHeader)
  TQ3XSecurityHeader();
  void WriteHeader(soap::TQ3XSoapWriter& AWriter, const std::string& AEndpoint) override;
  TQ3XUsernameToken UsernameToken;
};

class TQ3XSOAPHeaderWebServiceAuthentication final : public TInterfacedObject,
                                                     public IQ3XWebServiceAuthentication {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceAuthentication)
  explicit TQ3XSOAPHeaderWebServiceAuthentication(const Ptr<IQ3XSecurePasswordStore>& APasswordStore);
  void SetUsername(const std::string& Value) override;
  std::string GetUsername() override;
  // A "jwt:" or "jwt_unauthenticated:" token goes in as it is; any other
  // value becomes the placeholder.
  void SetPassword(const TQ3XSecureString& Value) override;
  TQ3XSecureString GetPassword() override;
  void SetCaptcha(const std::string& Value) override;
  std::string GetCaptcha() override;
  void SetChallenge(const std::string& Value) override;
  std::string GetChallenge() override;
  void Authenticate(const Ptr<IInterface>& AService) override;

 private:
  Ptr<TQ3XSecurityHeader> FSecurity;
  Ptr<IQ3XSecurePasswordStore> FPasswordStore;
};

}  // namespace q3x
