// Asking the user for a login and password (for a proxy that wants them).
// This platform has no such prompt: the requester answers false at once.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

enum TQ3XLoginPasswordValidateResult { vrBadLogin, vrBadPassword, vrOk };

struct IQ3XLoginPasswordValidator : virtual IInterface {
  Q3X_INTERFACE(IQ3XLoginPasswordValidator, IInterface, "{D5504E2D-13C7-435B-A3FD-98F1E2440B9E}")
  virtual TQ3XLoginPasswordValidateResult Validate(const std::string& ALogin,
                                                   const TQ3XSecureString& APassword) = 0;
};

struct IQ3XLoginPasswordRequester : virtual IInterface {
  Q3X_INTERFACE(IQ3XLoginPasswordRequester, IInterface, "{B56DA3A9-5EBD-4616-80D7-05D59212C067}")
  // Shows AMessage, lets the user correct ALogin and APassword, checks them
  // with the validator (required) and answers whether the user confirmed.
  virtual bool Request(const std::string& AMessage, std::string& ALogin, TQ3XSecureString& APassword,
                       const Ptr<IQ3XLoginPasswordValidator>& ALoginPasswordValidator) = 0;
};

// The platform's credential dialog; this platform has none.
struct IQ3XLoginPasswordRequesterPrompt : virtual IInterface {
  Q3X_INTERFACE(IQ3XLoginPasswordRequesterPrompt, IInterface, "{2C8E5F07-B9D4-4A31-86E0-F3A71D9C5B42}")
};

// Never prompts: shows nothing, leaves the login and password as they are
// and answers false (the user gave no credentials). A nil validator fails
// the assertion "ALoginPasswordValidator".
class TQ3XLoginPasswordRequester : public TInterfacedObject, public IQ3XLoginPasswordRequester {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLoginPasswordRequester)
  explicit TQ3XLoginPasswordRequester(const Ptr<IQ3XLoginPasswordRequesterPrompt>& APrompt)
      : FPrompt(APrompt) {}
  bool Request(const std::string& AMessage, std::string& ALogin, TQ3XSecureString& APassword,
               const Ptr<IQ3XLoginPasswordValidator>& ALoginPasswordValidator) override;

 private:
  Ptr<IQ3XLoginPasswordRequesterPrompt> FPrompt;
};

// A new requester without a prompt.
Ptr<IQ3XLoginPasswordRequester> CreateLoginPasswordRequester();

}  // namespace q3x
