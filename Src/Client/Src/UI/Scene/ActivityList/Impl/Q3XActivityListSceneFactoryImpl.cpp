/*
 * Assembles one activity list scene per CreateScene call and returns its controller already
 * initialized. The inputs come from three places: the scene model passed in, the application
 * context, and the factories and services held as fields. Construction runs from the inside out:
 * row factory, list helper and view first, then the web services and the action helpers that use
 * them, and the scene controller last. View and controller need each other, so the view gets its
 * controller only after both exist, and initialization comes after that.
 */
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListSceneFactoryImpl.h"

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityCommonControllerImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListSceneControllerImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XInstantMeetingHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

Ptr<IQ3XSceneController> TQ3XActivityListSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  // Supports both tests the object and fills the pointer, so the asserted expressions below have a
  // side effect that the rest of the method relies on.
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "LSceneModelList");
  // This is the stage controller stored in the model and goes to the instant meeting helper. The
  // argument AStageController goes to the scene controller, so the two must not be swapped.
  Ptr<IQ3XStageController> mainStage;
  Q3X_ASSERT(Supports<IQ3XStageController>(models->GetSceneModel("StageController"), mainStage),
             "LMainStageController");
  Ptr<IQ3XConnectInfos> connectInfos;
  Q3X_ASSERT(Supports<IQ3XConnectInfos>(models->GetSceneModel("ConnectInfos"), connectInfos),
             "LConnectInfos");
  Ptr<IQ3XQMDSComMgr> comMgr;
  Q3X_ASSERT(Supports<IQ3XQMDSComMgr>(FApplicationContext->GetContextObjectIntf("QMDSComMgr"), comMgr),
             "LQMDSComMgr");
  Ptr<IQ3XBus> bus;
  Q3X_ASSERT(Supports<IQ3XBus>(FApplicationContext->GetContextObjectIntf("InternalAppBus"), bus), "LBus");
  // The main scene comes from a global lookup, not from the model or the context, so it has to
  // exist before this scene is created.
  const Ptr<IQ3XMainSceneController> mainScene = GetMainSceneController();
  Q3X_ASSERT(mainScene != nullptr, "LMainSceneController");

  // The use chosen here fixes the look of the rows: ActivityList gives the 150 high layout with
  // the submenu button and the unread mark.
  auto rowFactory = MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneActivityItemFactory>(
      TQ3XActivityUse::ActivityList, connectInfos);
  auto listHelper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), rowFactory,
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
  // The pointer to the concrete class is kept beside the interface pointer because SetController
  // is called on it further down.
  auto* viewObject = TInterfacedFrame::Create<TQ3XActivityListFmxSceneView>(listHelper);
  Ptr<IQ3XActivityListSceneView> view(static_cast<IQ3XActivityListSceneView*>(viewObject));

  // The helper of the calls placed from a row; it is not initialized here.
  Ptr<IQ3XAsyncMeetingService> meetings;
  Q3X_ASSERT(Supports<IQ3XAsyncMeetingService>(FAsyncMeetingServiceFactory->CreateAsyncService(), meetings),
             "IQ3XAsyncMeetingService");
  // This helper gets an operation list of its own. The common controller and the scene controller
  // below also get one each, so the three do not share pending operations.
  auto instantMeetingHelper = MakeAs<IQ3XInstantMeetingHelper, TQ3XInstantMeetingHelper>(
      connectInfos, meetings, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(), FWarningNotifier,
      FUINotificationManager, FMeetingConnectionService, FMyMeetings,
      MakeAs<IQ3XProperties, TQ3XProperties>(), MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(), mainStage);
  Ptr<IQ3XAsyncActivitiesService> activities;
  Q3X_ASSERT(
      Supports<IQ3XAsyncActivitiesService>(FAsyncActivitiesServiceFactory->CreateAsyncService(), activities),
      "IQ3XAsyncActivitiesService");
  Ptr<IQ3XAsyncContactService> contacts;
  Q3X_ASSERT(Supports<IQ3XAsyncContactService>(FAsyncContactServiceFactory->CreateAsyncService(), contacts),
             "IQ3XAsyncContactService");
  Ptr<IQ3XAsyncMeetingAttendeeService> attendees;
  Q3X_ASSERT(Supports<IQ3XAsyncMeetingAttendeeService>(
                 FAsyncMeetingAttendeeServiceFactory->CreateAsyncService(), attendees),
             "IQ3XAsyncMeetingAttendeeService");
  auto common = MakeAs<IQ3XActivityCommonController, TQ3XActivityCommonController>(
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), activities, contacts, attendees,
      mainScene, instantMeetingHelper, MakeAs<IQ3XHelpService, TQ3XHelpService>(), FMainFormManager, bus);

  auto controller = Make<TQ3XActivityListSceneController>(
      AStageController, view, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      connectInfos, common, bus);
  // The controller took the view in its constructor, and this call closes the loop. It stands
  // before Initialize so that the view already knows its controller when initialization starts.
  viewObject->SetController(Ptr<IQ3XActivityListSceneController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
