// What the web-service factories share: the SOAP header authentication they
// build and the step that applies a server address to a new client.
#pragma once

#include <string>

#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

struct IQ3XWebServiceFactoryHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebServiceFactoryHelper, IInterface, "{8C1E4F7A-6B23-4D90-A8E5-2D7C9B0F1E36}")
  // A new SOAP header authentication over a password store of its own,
  // holding the four values.
  virtual Ptr<IQ3XWebServiceAuthentication> CreateWebServiceAuthentication(const std::string& ALogin,
                                                                           const TQ3XSecureString& APassword,
                                                                           const std::string& ACaptcha,
                                                                           const std::string& AChallenge) = 0;
  // Gives AWS (required) its server address; false, with one DEBUG line
  // "<exception class>: <message>", when that raised.
  virtual bool SetServerAddress(const Ptr<IQ3XWebService>& AWS, const std::string& AServerAddress) = 0;
};

}  // namespace q3x
