/*
 * Assembles one disclaimer per call: the view, an operation list and a user service are made first
 * and handed to a controller, which is then tied back to the view. The controller holds the view
 * strongly and the view holds it weakly, so the two form no ownership cycle.
 */
#include "UI/impl/Q3XGdprDisclaimerFactoryImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "UI/impl/Q3XGdprDisclaimerControllerImpl.h"
#include "UI/impl/Q3XGdprDisclaimerFmxViewImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

TQ3XGdprDisclaimerFactory::TQ3XGdprDisclaimerFactory(const Ptr<IQ3XAsyncServiceFactory>& AAsyncServiceFactory)
    : FAsyncServiceFactory(AAsyncServiceFactory) {
  Q3X_ASSERT(FAsyncServiceFactory != nullptr, "FAsyncServiceFactory");
}

Ptr<IQ3XGdprDisclaimerController> TQ3XGdprDisclaimerFactory::CreateGdprDisclaimer(
    const Ptr<IQ3XConnectInfos>& AConnectInfos, bool AIsForSignup, const std::string& AAcceptButtonRSName) {
  auto* viewObject = TInterfacedFrame::Create<TQ3XGdprDisclaimerFmxView>(AIsForSignup, AAcceptButtonRSName);
  const Ptr<IQ3XGdprDisclaimerView> view(static_cast<IQ3XGdprDisclaimerView*>(viewObject));
  const auto pending = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  const Ptr<IQ3XAsyncUserServiceEx> service =
      Query<IQ3XAsyncUserServiceEx>(FAsyncServiceFactory->CreateAsyncService());
  const auto controller = MakeAs<IQ3XGdprDisclaimerController, TQ3XGdprDisclaimerController>(
      view, AConnectInfos, pending, service);
  // Comes last because it may apply the panel's style, which asks the controller for the text; by
  // now its constructor has set up the user service.
  viewObject->SetController(controller);
  return controller;
}

}  // namespace q3x
