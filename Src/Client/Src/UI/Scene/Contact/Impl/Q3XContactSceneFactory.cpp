/*
 * Builds a complete contact scene from a scene model and returns its controller. CreateScene first
 * checks and unpacks the model, then creates the dialog manager, the view, the helper and the
 * controller in that order, since each is needed by a later one. The links that point backwards,
 * from the dialog manager to the view's background and from view and helper to the controller, are
 * set once both ends exist. The controller and the helper are initialized last, when the wiring is
 * complete.
 */
#include "Client/Src/UI/Scene/Contact/Impl/Q3XContactSceneFactoryImpl.h"

#include "Client/Src/UI/Scene/Contact/Impl/Q3XContactFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Contact/Impl/Q3XContactSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XInstantMeetingHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/impl/Q3XGdprSceneDialogManagerImpl.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

Ptr<IQ3XSceneController> TQ3XContactSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XSceneModelList> model;
  // The Supports call inside the assert also fills model, as the later ones fill connectInfos and
  // contact, so the condition has to be evaluated in every build.
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, model), "sml");
  const IInterfacePtr connectInfosModel = model->GetSceneModel("ConnectInfos");
  const IInterfacePtr contactModel = model->GetSceneModel("UserInfos");
  Q3X_ASSERT(connectInfosModel != nullptr, "nci");
  Q3X_ASSERT(contactModel != nullptr, "nc");
  Ptr<IQ3XConnectInfos> connectInfos;
  Q3X_ASSERT(Supports<IQ3XConnectInfos>(connectInfosModel, connectInfos), "sci");
  Ptr<IQ3XContactInfos> contact;
  Q3X_ASSERT(Supports<IQ3XContactInfos>(contactModel, contact), "sui");
  // Two stages are in play: the dialog manager and the helper work with the main stage from the
  // model, while the controller gets AStageController, the one it pops itself from.
  const Ptr<IQ3XStageController> mainStage =
      Query<IQ3XStageController>(model->GetSceneModel("MainStageController"));
  Q3X_ASSERT(mainStage != nullptr, "Assertion failure");
  const Ptr<IQ3XQMDSComMgr> comMgr =
      Query<IQ3XQMDSComMgr>(FApplicationContext->GetContextObjectIntf(cCtxQMDSComMgr));
  Q3X_ASSERT(comMgr != nullptr, "LQMDSComMgr");

  const auto dialogManager = MakeAs<IQ3XFmxSceneDialogManager, TQ3XGdprSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), mainStage, connectInfos,
      comMgr->GetAsyncUserServiceFactory());
  // The message button needs the exact text "true": "True" or "1" leaves it hidden, and so does a
  // missing features manager.
  const bool messaging = FUserFeaturesManager && FUserFeaturesManager->GetFeatureOption("Messages") == "true";
  // The raw pointer gives access to Background and SetController, which IQ3XContactView does not
  // have. The view pointer below holds the reference, so it must stay in scope as long as
  // viewObject is used.
  auto* viewObject = TInterfacedFrame::Create<TQ3XContactFmxSceneView>(messaging, dialogManager);
  const Ptr<IQ3XContactView> view(static_cast<IQ3XContactView*>(viewObject));
  dialogManager->SetParent(viewObject->Background);

  // The helper gets its own meeting service and operation list, apart from the controller's.
  // Unlinking the controller's list therefore does not reach the helper's operations, which is why
  // the controller's Teardown finalizes the helper as well. Both share FMeetingConnectionService
  // and so see the same meeting.
  const auto helper = MakeAs<IQ3XInstantMeetingHelper, TQ3XInstantMeetingHelper>(
      connectInfos, Query<IQ3XAsyncMeetingService>(FAsyncMeetingServiceFactory->CreateAsyncService()),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(), FWarningNotifier,
      FUINotificationManager, FMeetingConnectionService, FMyMeetings,
      MakeAs<IQ3XProperties, TQ3XProperties>(), MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(), mainStage);
  const auto controller = Make<TQ3XContactSceneController>(
      AStageController, view, contact, connectInfos,
      Query<IQ3XAsyncMessageService>(FAsyncMessageServiceFactory->CreateAsyncService()),
      Query<IQ3XAsyncContactService>(FAsyncContactServiceFactory->CreateAsyncService()),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), helper,
      FMeetingConnectionService,
      Query<IQ3XAsyncMeetingService>(FAsyncMeetingServiceFactory->CreateAsyncService()),
      FMessageListDisplayer,
      Query<IQ3XAsyncConversationService>(FAsyncConversationServiceFactory->CreateAsyncService()));
  // The controller owns the view, and the view refers back only weakly, so the two do not keep
  // each other alive.
  viewObject->SetController(Ptr<IQ3XContactSceneController>(controller));
  // The controller's constructor already takes the helper, so the helper can learn of its listener
  // only afterwards. This comes before both Initialize calls, so that no outcome is reported
  // without a listener.
  helper->SetInstantMeetingProcessListener(Ptr<IQ3XInstantMeetingProcessListener>(controller));
  controller->Initialize();
  helper->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
