// The JSON client of the sign-up: the server's rules for the sign-up form,
// a new account and the registration e-mail sent again. No call carries
// credentials; every call blocks and raises what fails.
#pragma once

#include <string>

#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/Q3XRESTWebServiceHelper.h"
#include "WebServices/RESTUserRegistration.h"

namespace q3x {

struct IQ3XUserRegistrationWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XUserRegistrationWebService, IQ3XWebService, "{A14DF2D6-734D-4AA1-B77E-264B67D89D50}")
  virtual Ptr<IQ3XConstraints> GetConstraints() = 0;
  // The account in the UI language and the local time zone; the password
  // lives only in the request's body, which is wiped after the request.
  virtual Ptr<IQ3XUserRegistration> Signup(const std::string& AEmail, const std::string& AFirstname,
                                           const std::string& ALastname,
                                           const TQ3XSecureString& APassword) = 0;
  virtual void RegistrationEmail(const std::string& AEmail) = 0;
};

Ptr<IQ3XUserRegistrationWebService> CreateUserRegistrationWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
