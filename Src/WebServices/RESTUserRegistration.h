// The JSON model of the sign-up: the server's rules for the sign-up form,
// the answer to a new account and the notice of an account's activation.
// The classes are in impl/RESTUserRegistrationImpl.h.
#pragma once

#include <cstdint>
#include <string>

#include "WebServices/RESTCommon.h"

namespace q3x {

// Length limits of a name field (0 where the server gives none).
struct IQ3XFieldConstraint : virtual IInterface {
  Q3X_INTERFACE(IQ3XFieldConstraint, IInterface, "{BECFEEFF-4470-49C1-A399-D94F09AAEED5}")
  virtual int32_t GetMinLength() = 0;
  virtual int32_t GetMaxLength() = 0;
};

struct IQ3XPasswordFieldConstraint : virtual IInterface {
  Q3X_INTERFACE(IQ3XPasswordFieldConstraint, IInterface, "{8EE62B13-974F-4AD7-A2B2-40993EEF0F1E}")
  virtual int32_t GetMinLength() = 0;
  virtual int32_t GetMaxLength() = 0;
  virtual bool GetOneLowercase() = 0;
  virtual bool GetOneUppercase() = 0;
  virtual bool GetOneSpecialchar() = 0;
  virtual bool GetOneDigit() = 0;
};

struct IQ3XConstraints : virtual IInterface {
  Q3X_INTERFACE(IQ3XConstraints, IInterface, "{AE3350B8-8224-4317-BFF9-53B7380F0795}")
  // Each nil when the server's value was not an object.
  virtual Ptr<IQ3XFieldConstraint> GetFirstname() = 0;
  virtual Ptr<IQ3XFieldConstraint> GetLastname() = 0;
  virtual Ptr<IQ3XPasswordFieldConstraint> GetPassword() = 0;
};

struct IQ3XUserRegistration : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserRegistration, IInterface, "{B9B24947-CC25-4DAB-8AD1-6DA67D6E5710}")
  // True when the account works at once, false when its e-mail address
  // must be confirmed first.
  virtual bool GetIsUserActivated() = 0;
};

struct IQ3XUserActivation : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserActivation, IInterface, "{7A703703-D100-4E85-8887-7A7BCD44CB18}")
  virtual std::string GetEmail() = 0;
};

}  // namespace q3x
