// Makes GDPR disclaimers: a view and its controller over a new user
// service of the factory given.
#pragma once

#include <string>

#include "UI/Q3XGdprDisclaimerController.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

struct IQ3XGdprDisclaimerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XGdprDisclaimerFactory, IInterface, "{68A924CE-F39F-4066-86E9-F61BB484FD96}")
  // AIsForSignup picks the look under the sign-up form (else the dialog
  // look); AAcceptButtonRSName is the language key of the accept button's
  // caption that the text refers to.
  virtual Ptr<IQ3XGdprDisclaimerController> CreateGdprDisclaimer(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                                 bool AIsForSignup,
                                                                 const std::string& AAcceptButtonRSName) = 0;
};

}  // namespace q3x
