// Turns what a web-service call raised into its error object.
#pragma once

#include <exception>

#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

struct IQ3XWebServiceErrorFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebServiceErrorFactory, IInterface, "{D2B5E8A1-7C36-4F49-8B0D-3E6A9C2F5D71}")
  virtual Ptr<IQ3XWebServiceError> CreateWebServiceError(const std::exception& E) = 0;
};

}  // namespace q3x
