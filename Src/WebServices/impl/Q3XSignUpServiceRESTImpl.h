// The class of IQ3XSignUpServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XSignUpServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XSignUpServiceREST final : public TQ3XRESTServiceClient<IQ3XSignUpServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(ISignUpConstraintsDto, GetSignUpConstraints, 0)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, RegenerateUserRegistrationEmail, 1)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, SignUpUser, 2)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, ValidateSignUp, 3)
};

}  // namespace q3x::rest
