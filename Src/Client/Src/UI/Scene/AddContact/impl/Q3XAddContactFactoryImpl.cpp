/*
 * Wires one add contact scene: it creates the view, a controller with services of its own, joins
 * the two and returns the initialized controller. The shared notifiers and the help service come
 * from the factory's constructor and are passed on to each scene.
 */
#include "Client/Src/UI/Scene/AddContact/impl/Q3XAddContactFactoryImpl.h"

#include "Client/Src/UI/Scene/AddContact/impl/Q3XAddContactControllerImpl.h"
#include "Client/Src/UI/Scene/AddContact/impl/Q3XAddContactFmxSceneViewImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

TQ3XAddContactFactory::TQ3XAddContactFactory(const Ptr<IQ3XAsyncServiceFactory>& AUserServiceFactory,
                                             const Ptr<IQ3XAsyncServiceFactory>& AContactServiceFactory,
                                             const Ptr<IQ3XUINotificationManager>& ANotificationManager,
                                             const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                                             const Ptr<IQ3XHelpService>& AHelpService)
    : FUserServiceFactory(AUserServiceFactory),
      FContactServiceFactory(AContactServiceFactory),
      FNotificationManager(ANotificationManager),
      FWarningNotifier(AWarningNotifier),
      FHelpService(AHelpService) {
  Q3X_ASSERT(FUserServiceFactory != nullptr, "mlmf");
  Q3X_ASSERT(FContactServiceFactory != nullptr, "mlmf");
  Q3X_ASSERT(FNotificationManager != nullptr, "uina");
  Q3X_ASSERT(FWarningNotifier != nullptr, "wn");
  Q3X_ASSERT(FHelpService != nullptr, "ahs");
}

// Builds a new view, new services, a new operation list and new properties at each call, so
// deactivating one scene unlinks only its own operations.
Ptr<IQ3XSceneController> TQ3XAddContactFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  Ptr<IQ3XConnectInfos> connectInfos;
  Q3X_ASSERT(Supports<IQ3XConnectInfos>(ASceneModel, connectInfos), "sci");
  // The plain pointer is kept because SetController is called on the class, not through the view
  // interface; the Ptr taken next holds the reference.
  auto* viewObject = TInterfacedFrame::Create<TQ3XAddContactView>();
  Ptr<IQ3XAddContactView> view(static_cast<IQ3XAddContactView*>(viewObject));
  // The null contact infos put the view in add-contact mode and make the controller close a
  // windowed stage along with the scene. If a created service lacks the queried interface, Query
  // gives null and the controller's "ms" assertion reports it.
  auto controller = Make<TQ3XAddContactController>(
      AStageController, view, connectInfos,
      Query<IQ3XAsyncUserService>(FUserServiceFactory->CreateAsyncService()),
      Query<IQ3XAsyncContactService>(FContactServiceFactory->CreateAsyncService()),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), nullptr, FNotificationManager,
      MakeAs<IQ3XProperties, TQ3XProperties>(), FWarningNotifier, FHelpService);
  // Has to follow the controller's construction, which itself needs the view; until then the
  // view's buttons find no controller.
  viewObject->SetController(Ptr<IQ3XAddContactController>(controller));
  // Sets up the services before the stage gets the controller, so no request can start without
  // connect infos.
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
