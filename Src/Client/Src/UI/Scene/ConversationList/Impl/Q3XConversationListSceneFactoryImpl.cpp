/*
 * Wires up the conversation list scene. The constructor keeps the periodic operation and the
 * service factories, and CreateScene uses them to assemble the row helper, the view, the
 * conversation helper and the controller, in the order in which they need one another. The
 * periodic operation is shared by all scenes of this factory, while the view and the controller
 * are new for each scene.
 */
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationListSceneFactoryImpl.h"

#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationListControllerImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XFmxSceneConversationItemFactoryImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XMessageInfosFilterImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XConversationHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneModelArgs.h"
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

// The codes tell which argument was null, except that the message and contact factories share
// "samsf".
TQ3XConversationListSceneFactory::TQ3XConversationListSceneFactory(
    const Ptr<IQ3XAsyncServicePeriodicOperation>& ALastMessages,
    const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AMessageServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AContactServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AConversationServiceFactory) {
  Q3X_ASSERT(ALastMessages != nullptr, "mc");
  FLastMessages = ALastMessages;
  Q3X_ASSERT(AWindowedStageFactory != nullptr, "wsfna");
  FWindowedStageFactory = AWindowedStageFactory;
  Q3X_ASSERT(AMessageServiceFactory != nullptr, "samsf");
  FMessageServiceFactory = AMessageServiceFactory;
  Q3X_ASSERT(AContactServiceFactory != nullptr, "samsf");
  FContactServiceFactory = AContactServiceFactory;
  Q3X_ASSERT(AConversationServiceFactory != nullptr, "Assertion failure");
  FConversationServiceFactory = AConversationServiceFactory;
}

Ptr<IQ3XSceneController> TQ3XConversationListSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  const Ptr<IQ3XSceneModelList> models = SceneModelListArg(ASceneModel);
  Ptr<IQ3XConnectInfos> connectInfos = SceneModelArg<IQ3XConnectInfos>(models, "ConnectInfos", "ci");
  // Two stages are in play: AStageController comes from the caller, while this one from the model
  // is where the controller pushes the scene that creates a group.
  Ptr<IQ3XStageController> modelStage = SceneModelArg<IQ3XStageController>(models, "StageController", "sc");
  // Called once for the conversation helper and once for the controller, so each makes its own
  // request to the factory. An answer without the contact interface fails the assertion "cs".
  auto newContactService = [this] {
    Ptr<IQ3XAsyncContactService> service;
    Q3X_ASSERT(Supports<IQ3XAsyncContactService>(FContactServiceFactory->CreateAsyncService(), service),
               "cs");
    return service;
  };
  Ptr<IQ3XAsyncMessageService> messageService;
  Q3X_ASSERT(Supports<IQ3XAsyncMessageService>(FMessageServiceFactory->CreateAsyncService(), messageService),
             "ms");

  auto itemFactory = MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneConversationItemFactory>(
      MakeAs<IQ3XStringUtils, TQ3XStringUtils>());
  // The view knows only this helper; the item factory and the filter reach the rows through it.
  auto listHelper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), itemFactory,
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XMessageInfosFilter>(true));
  // The plain pointer gives access to SetController, which the view interface does not offer. It
  // stays valid because the reference on the next line holds the object.
  auto* viewObject = TInterfacedFrame::Create<TQ3XConversationListFmxSceneView>(listHelper);
  Ptr<IQ3XConversationListView> view(static_cast<IQ3XConversationListView*>(viewObject));
  auto helper = MakeAs<IQ3XConversationHelper, TQ3XConversationHelper>(
      AStageController, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), connectInfos,
      newContactService(), modelStage);
  // The controller gets an operation list of its own, apart from the helper's. Its Finalize
  // unlinks that list, which leaves the operations of the helper untouched.
  auto controller = Make<TQ3XConversationListController>(
      AStageController, modelStage, view, FLastMessages, connectInfos, FWindowedStageFactory,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), messageService,
      newContactService(), helper);
  // The controller holds the view strongly and the view holds the controller weakly, so the two do
  // not keep each other alive.
  viewObject->SetController(Ptr<IQ3XConversationListController>(controller));
  // Sets up the last-messages operation and the message service, which must happen before the
  // scene is activated and asks for a run.
  controller->Initialize();
  // The caller has to keep this reference: the view's link is weak, so without an owner its clicks
  // would find no controller.
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
