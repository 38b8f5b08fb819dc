#include "WebServices/impl/Q3XSignUpServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XSignUpServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TSignUpConstraintsDto>("GetSignUpConstraints", "GET", "/signup/constraints"),
      RESTOperation<TQ3XJX2Response>("RegenerateUserRegistrationEmail", "POST",
                                     "/signup/user/registration-email"),
      RESTOperation<TQ3XJX2Response>("SignUpUser", "POST", "/signup/user"),
      RESTOperation<TQ3XJX2Response>("ValidateSignUp", "PATCH", "/signup/validate"),
  };
  return Rows;
}

}  // namespace q3x::rest
