#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"

#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"

namespace q3x {

Ptr<IQ3XWebServiceAuthentication> TQ3XWebServiceFactoryHelperImpl::CreateWebServiceAuthentication(
    const std::string& ALogin, const TQ3XSecureString& APassword, const std::string& ACaptcha,
    const std::string& AChallenge) {
  // Each authentication keeps a password store of its own.
  const Ptr<IQ3XWebServiceAuthentication> authentication =
      MakeAs<IQ3XWebServiceAuthentication, TQ3XSOAPHeaderWebServiceAuthentication>(
          CreateSecurePasswordStore());
  authentication->SetUsername(ALogin);
  authentication->SetPassword(APassword);
  authentication->SetCaptcha(ACaptcha);
  authentication->SetChallenge(AChallenge);
  return authentication;
}

bool TQ3XWebServiceFactoryHelperImpl::SetServerAddress(const Ptr<IQ3XWebService>& AWS,
                                                       const std::string& AServerAddress) {
  Q3X_ASSERT(AWS, "s");
  try {
    const Ptr<IQ3XWebServiceHelper> helper = AWS->GetWebServiceHelper();
    if (!helper) throw EInvalidPointer("Invalid pointer operation");
    helper->SetServicePort(AServerAddress);
    return true;
  } catch (const std::exception& E) {
    LogHook()->LogDebug(this, "%s: %s", {TFormatArg(ExceptionClassName(E)), TFormatArg(E.what())});
    return false;
  }
}

}  // namespace q3x
