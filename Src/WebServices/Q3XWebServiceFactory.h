// How a call builds its web-service client: one factory per service, which
// chooses the service's transport and authentication, gives the new client
// a proxy settings retriever of its own and hands it the server address.
#pragma once

#include <string>

#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

struct IQ3XWebServiceFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebServiceFactory, IInterface, "{3A6D9C1F-2E48-4B7A-95C3-0F8E1D2B6A57}")
  // A new, independent client, or nil when its server address was refused.
  // AQMDSAddress is the server URL as the connect infos hold it; what a
  // service does not use of the five values is ignored.
  virtual Ptr<IQ3XWebService> CreateWebService(const std::string& ALogin, const TQ3XSecureString& APassword,
                                               const std::string& ACaptcha, const std::string& AChallenge,
                                               const std::string& AQMDSAddress) = 0;
};

}  // namespace q3x
