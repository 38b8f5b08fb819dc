/*
 * Builds a complete message list scene from a list of scene models. The constructor only checks
 * and stores the shared collaborators; CreateScene then reads its arguments, creates the view with
 * its helpers, then the meeting and conversation helpers, and last the controller that joins them.
 * View and controller need each other, so the controller takes the view in its constructor and is
 * handed to the view afterwards. Initialization comes last, when the links are in place. Services
 * and operation lists are new for each scene, while the communication manager, the meetings
 * refresh and the notifiers are shared between scenes.
 */
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListSceneFactory.h"

#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XMessageInfosFilterImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XConversationHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XInstantMeetingHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XFmxSceneMessageItemFactoryImpl.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Q3XMessageListSceneContract.h"
#include "Client/Src/UI/Scene/Q3XSceneModelArgs.h"
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/impl/Q3XGdprSceneDialogManagerImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

// The short tag of each assertion tells which argument was null. AEmbeddedView is stored
// unchecked, as both values are valid.
TQ3XMessageListSceneFactory::TQ3XMessageListSceneFactory(
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMessageServiceFactory,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings, const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr,
    const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
    const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncConversationServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory, const Ptr<IQ3XHelpService>& AHelpService,
    bool AEmbeddedView)
    : FEmbeddedView(AEmbeddedView) {
  Q3X_ASSERT(AAsyncMeetingServiceFactory != nullptr, "amsf");
  FAsyncMeetingServiceFactory = AAsyncMeetingServiceFactory;
  Q3X_ASSERT(AAsyncMessageServiceFactory != nullptr, "amesf");
  FAsyncMessageServiceFactory = AAsyncMessageServiceFactory;
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "mcs");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AMyMeetings != nullptr, "mm");
  FMyMeetings = AMyMeetings;
  Q3X_ASSERT(AQMDSComMgr != nullptr, "qcm");
  FQMDSComMgr = AQMDSComMgr;
  Q3X_ASSERT(AWarningNotifier != nullptr, "wn");
  FWarningNotifier = AWarningNotifier;
  Q3X_ASSERT(AUINotificationManager != nullptr, "uinm");
  FUINotificationManager = AUINotificationManager;
  Q3X_ASSERT(AAsyncConversationServiceFactory != nullptr, "acsf");
  FAsyncConversationServiceFactory = AAsyncConversationServiceFactory;
  Q3X_ASSERT(AAsyncContactServiceFactory != nullptr, "acosf");
  FAsyncContactServiceFactory = AAsyncContactServiceFactory;
  Q3X_ASSERT(AHelpService != nullptr, "hs");
  FHelpService = AHelpService;
}

namespace {

// A new service of AFactory as I (asserted with ATag).
template <Interface I>
Ptr<I> NewMessageListService(const Ptr<IQ3XAsyncServiceFactory>& AFactory, const char* ATag) {
  Ptr<I> service;
  // The service is created and converted inside the assertion, so Q3X_ASSERT has to evaluate its
  // condition in every build; otherwise the null pointer would be returned.
  Q3X_ASSERT(Supports<I>(AFactory->CreateAsyncService(), service), ATag);
  return service;
}

}  // namespace

Ptr<IQ3XSceneController> TQ3XMessageListSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  const Ptr<IQ3XSceneModelList> models = SceneModelListArg(ASceneModel);
  Ptr<IQ3XConnectInfos> connectInfos = SceneModelArg<IQ3XConnectInfos>(models, "ConnectInfos", "ci");
  int64_t conversationId = 0;
  // The id is filled in by the asserted call itself; the zero above is only a starting value.
  Q3X_ASSERT(ConversationIdOf(models, conversationId), "cid");
  Ptr<IQ3XBoolean> previousPossible = SceneModelArg<IQ3XBoolean>(models, "PrevPossible", "pp");
  Ptr<IQ3XStageController> mainStage =
      SceneModelArg<IQ3XStageController>(models, "MainStageController", "msc");

  // This destructor object goes to the dialog manager alone; the list helper below gets one of its
  // own.
  auto destructor = MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>();
  auto dialogManager = MakeAs<IQ3XFmxSceneDialogManager, TQ3XGdprSceneDialogManager>(
      destructor, mainStage, connectInfos, FQMDSComMgr->GetAsyncUserServiceFactory());
  // Takes the login of the user, so the message items are created with knowledge of who is looking
  // at them.
  auto itemFactory =
      MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneMessageItemFactory>(connectInfos->GetLogin());
  auto listHelper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), itemFactory,
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XMessageInfosFilter>(false));
  // The plain pointer is kept beside the interface pointer below because Background and
  // SetController are reached through the concrete class.
  auto* viewObject = TInterfacedFrame::Create<TQ3XMessageListFmxSceneView>(
      listHelper, dialogManager, MakeAs<IQ3XStringUtils, TQ3XStringUtils>(), previousPossible->GetValue(),
      FHelpService, FEmbeddedView);
  // The view takes the dialog manager as an argument, so the manager has to exist first and can
  // get its parent only now.
  dialogManager->SetParent(viewObject->Background);
  Ptr<IQ3XMessageListSceneView> view(static_cast<IQ3XMessageListSceneView*>(viewObject));

  // The helper gets its own meeting service and operation list, separate from those of the
  // controller, so unlinking the controller's operations on Deactivate does not go through the
  // helper's list.
  auto instantMeetingHelper = MakeAs<IQ3XInstantMeetingHelper, TQ3XInstantMeetingHelper>(
      connectInfos, NewMessageListService<IQ3XAsyncMeetingService>(FAsyncMeetingServiceFactory, "ms"),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(), FWarningNotifier,
      FUINotificationManager, FMeetingConnectionService, FMyMeetings,
      MakeAs<IQ3XProperties, TQ3XProperties>(), MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(), mainStage);
  // Has its own operation list too, and receives both stages: the one that holds this scene and
  // the main one.
  auto conversationHelper = MakeAs<IQ3XConversationHelper, TQ3XConversationHelper>(
      AStageController, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), connectInfos,
      NewMessageListService<IQ3XAsyncContactService>(FAsyncContactServiceFactory, "cs"), mainStage);
  // The constructor already starts the conversation refresh, so from here on the scene has work
  // running that the controller's Finalize must stop.
  auto controller = Make<TQ3XMessageListSceneController>(
      AStageController, view, connectInfos, conversationId,
      NewMessageListService<IQ3XAsyncMessageService>(FAsyncMessageServiceFactory, "mes"),
      NewMessageListService<IQ3XAsyncMeetingService>(FAsyncMeetingServiceFactory, "ms"), FQMDSComMgr,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), FMeetingConnectionService,
      instantMeetingHelper,
      NewMessageListService<IQ3XAsyncConversationService>(FAsyncConversationServiceFactory, "cvs"),
      conversationHelper, mainStage);
  // Closes the circle between view and controller before Initialize makes its first calls on the
  // view.
  viewObject->SetController(Ptr<IQ3XMessageListSceneController>(controller));
  // Set before the helper is initialized, so that a callback from then on finds its listener.
  instantMeetingHelper->SetInstantMeetingProcessListener(Ptr<IQ3XInstantMeetingProcessListener>(controller));
  // Sets up the controller's services and starts reading the conversation; the helper, which
  // reports to this controller, follows after it.
  controller->Initialize();
  instantMeetingHelper->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
