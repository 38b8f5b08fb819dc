/*
 * Assembles an activity controller from objects in the application context plus helpers created on
 * the spot. CreateController first fetches the context objects, stopping at an assertion if one is
 * absent, then builds the instant meeting helper and hands it to the controller. The helper is
 * initialized and the controller receives its connection infos before it is returned, so the
 * caller gets one that can already issue requests. Context objects are shared between the
 * controllers made here, while services and operation lists are requested or created anew on each
 * call.
 */
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityCommonControllerFactoryImpl.h"

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityCommonControllerImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XInstantMeetingHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

namespace {

template <Interface I>
Ptr<I> ActivityContextObject(const Ptr<IQ3XApplicationContext>& AContext, const char* AName,
                             const char* ATag) {
  Ptr<I> object;
  Q3X_ASSERT(Supports<I>(AContext->GetContextObjectIntf(AName), object), ATag);
  return object;
}

template <Interface I>
Ptr<I> NewActivityService(const Ptr<IQ3XAsyncServiceFactory>& AFactory, const char* ATag) {
  // The factory is checked before it is called, with the same tag as the service itself: a failure
  // tagged "cs" means either that the contact factory was absent or that its product lacked the
  // expected interface.
  Q3X_ASSERT(AFactory != nullptr, ATag);
  Ptr<I> service;
  Q3X_ASSERT(Supports<I>(AFactory->CreateAsyncService(), service), ATag);
  return service;
}

}  // namespace

TQ3XActivityCommonControllerFactory::TQ3XActivityCommonControllerFactory(
    const Ptr<IQ3XApplicationContext>& AApplicationContext, const Ptr<IQ3XMainFormManager>& AMainFormManager)
    : FApplicationContext(AApplicationContext), FMainFormManager(AMainFormManager) {
  Q3X_ASSERT(FApplicationContext != nullptr, "FApplicationContext");
  Q3X_ASSERT(FMainFormManager != nullptr, "FMainFormManager");
}

Ptr<IQ3XActivityCommonController> TQ3XActivityCommonControllerFactory::CreateController(
    const Ptr<IQ3XUINotificationManager>& AUINotificationManager) {
  const auto comMgr =
      ActivityContextObject<IQ3XQMDSComMgr>(FApplicationContext, cCtxQMDSComMgr, "LQMDSComMgr");
  const auto mainStage = ActivityContextObject<IQ3XStageController>(
      FApplicationContext, cCtxMainStageController, "LMainStageController");
  const auto connectInfos =
      ActivityContextObject<IQ3XConnectInfos>(FApplicationContext, cCtxConnectInfos, "LConnectInfos");
  const auto meetingConnection = ActivityContextObject<IQ3XMeetingConnectionService>(
      FApplicationContext, cCtxMeetingConnectionService, "LMeetingConnectionService");
  const Ptr<IQ3XMainSceneController> mainScene = GetMainSceneController();
  Q3X_ASSERT(mainScene != nullptr, "LMainSceneController");

  const auto warningNotifier =
      MakeAs<IQ3XWebServiceWarningNotifier, TQ3XWebServiceWarningNotifier>(AUINotificationManager);
  // The helper gets its own operation list, separate from the one created for the controller
  // below. The controller's Finalize unlinks only its own list and finalizes the helper in a
  // separate step.
  auto instantMeetingHelper = MakeAs<IQ3XInstantMeetingHelper, TQ3XInstantMeetingHelper>(
      connectInfos,
      NewActivityService<IQ3XAsyncMeetingService>(comMgr->GetAsyncMeetingServiceFactory(), "ms"),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(), warningNotifier, AUINotificationManager,
      meetingConnection, comMgr->GetPeriodicOp_GetMyMeetingsToAttend(),
      MakeAs<IQ3XProperties, TQ3XProperties>(), MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(), mainStage);
  // The last constructor parameter, the desktop tools, is left out here, so the controller
  // resolves them from the component container.
  const auto controller = MakeAs<IQ3XActivityCommonController, TQ3XActivityCommonController>(
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      NewActivityService<IQ3XAsyncActivitiesService>(comMgr->GetAsyncActivitiesServiceFactory(), "as"),
      NewActivityService<IQ3XAsyncContactService>(comMgr->GetAsyncContactServiceFactory(), "cs"),
      NewActivityService<IQ3XAsyncMeetingAttendeeService>(comMgr->GetAsyncMeetingAttendeeServiceFactory(),
                                                          "mas"),
      mainScene, instantMeetingHelper, MakeAs<IQ3XHelpService, TQ3XHelpService>(), FMainFormManager,
      ActivityContextObject<IQ3XBus>(FApplicationContext, cCtxInternalAppBus, "InternalAppBus"));
  // Both steps run before the controller is handed out: SetUp passes the connection infos to the
  // services that its requests go through.
  instantMeetingHelper->Initialize();
  controller->SetUp(connectInfos);
  return controller;
}

}  // namespace q3x
