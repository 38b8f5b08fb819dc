#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"

#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x {

Ptr<IQ3XWebServiceError> TQ3XWebServiceErrorFactoryImpl::CreateWebServiceError(const std::exception& E) {
  return MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(&E);
}

}  // namespace q3x
