// Makes a GDPR disclaimer: the view, a new pending-operations list, a new
// user service of the given service factory, and the controller over them.
#pragma once

#include "UI/Q3XGdprDisclaimerFactory.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XGdprDisclaimerFactory : public TInterfacedObject, public IQ3XGdprDisclaimerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XGdprDisclaimerFactory)
  // Asserts the factory ("FAsyncServiceFactory"); it must make user
  // services (IQ3XAsyncUserServiceEx).
  explicit TQ3XGdprDisclaimerFactory(const Ptr<IQ3XAsyncServiceFactory>& AAsyncServiceFactory);
  Ptr<IQ3XGdprDisclaimerController> CreateGdprDisclaimer(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                         bool AIsForSignup,
                                                         const std::string& AAcceptButtonRSName) override;

 private:
  Ptr<IQ3XAsyncServiceFactory> FAsyncServiceFactory;
};

}  // namespace q3x
