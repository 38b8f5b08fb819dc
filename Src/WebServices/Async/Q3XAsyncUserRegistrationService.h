// The asynchronous facade of the sign-up.
#pragma once

#include <string>

#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/RESTUserRegistration.h"

// X(Name, (parameters), (captures), answer, service call): see
// Q3XAsyncFacadeTable.h. The password travels as a secure copy.
#define Q3X_ASYNC_USERREGISTRATION_METHODS(X)                                                            \
  X(GetConstraints, (), (), IQ3XConstraints, S->GetConstraints())                                        \
  X(Signup,                                                                                              \
    (const std::string& AEmail, const std::string& AFirstname, const std::string& ALastname,             \
     const TQ3XSecureString& APassword),                                                                 \
    (AEmail, AFirstname, ALastname, APassword), IQ3XUserRegistration,                                    \
    S->Signup(AEmail, AFirstname, ALastname, APassword))                                                 \
  X(RegistrationEmail, (const std::string& AEmail), (AEmail), IQ3XWebServiceSuccess,                    \
    S->RegistrationEmail(AEmail))

namespace q3x {

struct IQ3XAsyncUserRegistrationService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncUserRegistrationService, IQ3XAsyncService, "{78C8718D-991F-42A9-8C72-385950DEDDB7}")
  Q3X_ASYNC_USERREGISTRATION_METHODS(Q3X_AF_DECLARE)
};

}  // namespace q3x
