// The error factory of every async call's manager.
#pragma once

#include "Packages/Utils/Q3XClassName.h"
#include "WebServices/Q3XWebServiceErrorFactory.h"

namespace q3x {

class TQ3XWebServiceErrorFactoryImpl final : public TInterfacedObject, public IQ3XWebServiceErrorFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceErrorFactory)
  Q3X_CLASS_NAME(TQ3XWebServiceErrorFactoryImpl)
  // The error object that maps E (message, JSON code, class, flags).
  Ptr<IQ3XWebServiceError> CreateWebServiceError(const std::exception& E) override;
};

}  // namespace q3x
