// The factory helper of the web-service factories.
#pragma once

#include "Packages/Utils/Q3XClassName.h"
#include "WebServices/Q3XWebServiceFactoryHelper.h"

namespace q3x {

class TQ3XWebServiceFactoryHelperImpl final : public TInterfacedObject, public IQ3XWebServiceFactoryHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceFactoryHelper)
  Q3X_CLASS_NAME(TQ3XWebServiceFactoryHelperImpl)
  Ptr<IQ3XWebServiceAuthentication> CreateWebServiceAuthentication(const std::string& ALogin,
                                                                   const TQ3XSecureString& APassword,
                                                                   const std::string& ACaptcha,
                                                                   const std::string& AChallenge) override;
  // AWS required (assertion "s"). Applying the address is its helper's
  // SetServicePort: the SOAP helper binds the service's endpoint, the JSON
  // helper keeps the address it was made with.
  bool SetServerAddress(const Ptr<IQ3XWebService>& AWS, const std::string& AServerAddress) override;
};

}  // namespace q3x
