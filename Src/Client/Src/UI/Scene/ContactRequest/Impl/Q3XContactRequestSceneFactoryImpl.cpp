/*
 * Wires up one contact request scene per CreateScene call: a fresh contact service, a view with
 * its own delayed destructor, and a controller with its own operation list. The pending requests
 * operation is the exception, shared by the scenes of this factory.
 */
#include "Client/Src/UI/Scene/ContactRequest/Impl/Q3XContactRequestSceneFactoryImpl.h"

#include "Client/Src/UI/Scene/ContactRequest/Impl/Q3XContactRequestFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ContactRequest/Impl/Q3XContactRequestSceneControllerImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

TQ3XContactRequestSceneFactory::TQ3XContactRequestSceneFactory(
    const Ptr<IQ3XAsyncServiceFactory>& AContactServiceFactory,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& APendingRequests)
    : FContactServiceFactory(AContactServiceFactory), FPendingRequests(APendingRequests) {
  Q3X_ASSERT(FContactServiceFactory != nullptr, "mlmf");
  Q3X_ASSERT(FPendingRequests != nullptr, "cr");
}

Ptr<IQ3XSceneController> TQ3XContactRequestSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XConnectInfos> connectInfos;
  // The scene model is itself the connect infos, not a list with named entries.
  Q3X_ASSERT(Supports<IQ3XConnectInfos>(ASceneModel, connectInfos), "ci");
  Ptr<IQ3XAsyncContactService> contactService;
  Q3X_ASSERT(Supports<IQ3XAsyncContactService>(FContactServiceFactory->CreateAsyncService(), contactService),
             "cs");
  auto* viewObject = TInterfacedFrame::Create<TQ3XContactRequestFmxSceneView>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  // This reference keeps the view alive and goes to the controller, while the raw pointer gives
  // access to SetController.
  Ptr<IQ3XContactRequestView> view(static_cast<IQ3XContactRequestView*>(viewObject));
  auto controller = Make<TQ3XContactRequestSceneController>(
      AStageController, view, contactService, FPendingRequests, connectInfos,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>());
  // The view refers back weakly, so the caller's reference to the returned controller is what
  // keeps the scene together. The link is made before Initialize requests the first refresh.
  viewObject->SetController(Ptr<IQ3XContactRequestSceneController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
