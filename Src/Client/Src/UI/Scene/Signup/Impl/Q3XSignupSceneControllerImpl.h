// The sign-up scene ("signupScene"): fetches the server's field
// constraints, checks what the user typed against them, stores the
// password's credential in the desktop keyring, sends the sign-up and hands
// over to the account activation scene the server's version calls for.
#pragma once

#include <string>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XSignupViewImpl.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "UI/Q3XGdprDisclaimerController.h"
#include "UI/Q3XGdprDisclaimerFactory.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/Q3XAsyncSignUpServiceREST.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

// How many steps the e-mail match may take before it gives up; an address
// that needs more is refused as invalid.
inline constexpr uint32_t kSignupEmailMatchLimit = 100000;

// Whether the whole of AEmail matches the sign-up address pattern (an
// optional display name with the address in angle brackets; dot-separated
// atoms or a quoted 7-bit local part; a domain of labels ending in two or
// more letters, or an address literal). False also when the match reaches
// its limit.
bool IsValidSignupEmail(const std::string& AEmail);
// The same match through the pattern interpreter, without the JIT (for the
// benchmark beside it).
bool IsValidSignupEmailInterpreted(const std::string& AEmail);

// The translated message of the first check the sign-up fields fail, in the
// order: empty e-mail, first name, last name, password; the e-mail pattern;
// the name lengths; the password's length, lowercase, uppercase, digit and
// special character rules. Lengths count UTF-16 code units; a rule the
// constraints do not carry is not checked. Empty when every check passes.
std::string SignupFieldsError(const std::string& AEmail, const std::string& AFirstname,
                              const std::string& ALastname, const TQ3XSecureString& APassword,
                              const Ptr<rest::ISignUpConstraintsDto>& AConstraints);

class TQ3XSignupSceneFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XSignupSceneFactory(const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserWebServiceFactory,
                         const Ptr<IQ3XApplicationContext>& AApplicationContext,
                         const Ptr<IQ3XAsyncSignUpServiceREST>& AAsyncSignupServiceREST);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XGdprDisclaimerFactory> GdprDisclaimerFactory(bool ARequired);
  Ptr<IQ3XAsyncServiceFactory> FAsyncUserWebServiceFactory;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XAsyncSignUpServiceREST> FAsyncSignupServiceREST;
  Ptr<IQ3XGdprDisclaimerFactory> FGdprDisclaimerFactory;
};

}  // namespace q3x
