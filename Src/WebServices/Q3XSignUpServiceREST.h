// The typed REST client of the sign-up resources, through which a person
// without an account creates one and activates it. Its callers make every
// call unmanaged.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XSignUpServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XSignUpServiceREST, IQ3XWebService, "{ADD20D2C-FB6D-4166-8B38-9155405626C6}")
  // GET /signup/constraints: the password, first-name and last-name rules.
  Q3X_REST_OPERATION(ISignUpConstraintsDto, GetSignUpConstraints)
  // POST /signup/user/registration-email (TSignUpEmailDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, RegenerateUserRegistrationEmail)
  // POST /signup/user (TSignUpUserDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, SignUpUser)
  // PATCH /signup/validate (TSignUpValidationDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, ValidateSignUp)
};

}  // namespace q3x::rest
