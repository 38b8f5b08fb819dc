/*
 * Builds the meeting details scene from services shared by the scenes and from objects made anew
 * for each one. The constructor stores the shared services; CreateScene reads its inputs from the
 * scene model, checks them, then creates the view, the instant-meeting helper and the controller
 * in that order. View and controller need each other, so the controller receives the view when
 * constructed and the view is given the controller afterwards. Only then is the controller
 * initialized and returned.
 */
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingSceneFactory.h"

#include "Client/Src/Q3XMeetingListHelper.h"
#include "Client/Src/UI/Scene/Impl/Q3XInstantMeetingHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XLinuxLocaleCountriesImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingSceneControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

// Each dependency is checked before it is stored, so a missing one is reported here under its own
// short text and not later, when a scene is opened.
TQ3XMeetingSceneFactory::TQ3XMeetingSceneFactory(
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingServiceFactory,
    const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
    const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
    const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeServiceFactory, const Ptr<IQ3XBus>& ABus) {
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "mcs");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AAsyncMeetingServiceFactory != nullptr, "msf");
  FAsyncMeetingServiceFactory = AAsyncMeetingServiceFactory;
  Q3X_ASSERT(AWindowedStageFactory != nullptr, "wsf");
  FWindowedStageFactory = AWindowedStageFactory;
  Q3X_ASSERT(AWarningNotifier != nullptr, "FWarningNotifier");
  FWarningNotifier = AWarningNotifier;
  Q3X_ASSERT(AUINotificationManager != nullptr, "FUINotificationManager");
  FUINotificationManager = AUINotificationManager;
  Q3X_ASSERT(AMyMeetings != nullptr, "FMyMeetings");
  FMyMeetings = AMyMeetings;
  Q3X_ASSERT(AAsyncMeetingAttendeeServiceFactory != nullptr, "amasf");
  FAsyncMeetingAttendeeServiceFactory = AAsyncMeetingAttendeeServiceFactory;
  Q3X_ASSERT(ABus != nullptr, "bus");
  FBus = ABus;
}

Ptr<IQ3XSceneController> TQ3XMeetingSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  // The text "sc" marks two checks: this stage, which will show the scene, and the
  // "StageController" entry of the model, which is handed on as the edition stage.
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  const IInterfacePtr connectEntry = models->GetSceneModel("ConnectInfos");
  const IInterfacePtr listingEntry = models->GetSceneModel("MeetingListingInfos");
  Ptr<IQ3XStageController> editionStage;
  Q3X_ASSERT(Supports<IQ3XStageController>(models->GetSceneModel("StageController"), editionStage), "sc");
  // A missing entry and an entry of the wrong type are told apart: no "ConnectInfos" gives "nci",
  // one that is not an IQ3XConnectInfos gives "sci".
  Q3X_ASSERT(connectEntry != nullptr, "nci");
  Q3X_ASSERT(listingEntry != nullptr, "nmli");
  Ptr<IQ3XConnectInfos> connectInfos;
  Q3X_ASSERT(Supports<IQ3XConnectInfos>(connectEntry, connectInfos), "sci");
  Ptr<IQ3XMeetingListingInfos> listing;
  Ptr<IQ3XMeetingHistoryInfos> history;
  // The || stops at the first match, so history stays null whenever the entry is a listing record.
  Q3X_ASSERT(Supports<IQ3XMeetingListingInfos>(listingEntry, listing) ||
                 Supports<IQ3XMeetingHistoryInfos>(listingEntry, history),
             "smli");

  // The concrete pointer is kept beside the interface below because SetController is called on it
  // once the controller exists.
  auto* viewObject = TInterfacedFrame::Create<TQ3XMeetingFmxSceneView>(
      nullptr,
      MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
          MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>()),
      MakeAs<IQ3XLocaleCountries, TQ3XLinuxLocaleCountries>(), MakeAs<IQ3XICalRecur, TQ3XICalRecur>(),
      CreateAttendeeListHelper(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(),
                               "attendee_withmoderator_listboxitemstyle"));
  Ptr<IQ3XMeetingView> view(static_cast<IQ3XMeetingView*>(viewObject));
  // A listing record with id 42 gives 42, a history record with id 7 gives 7. The -1 stands for
  // neither, which the "smli" check excludes; the controller also asserts an id above 0.
  const int64_t meetingId = listing ? listing->GetMeetingId() : history ? history->GetMeetingId() : -1;

  // Called twice below: the helper and the controller each ask the factory for a service of their
  // own.
  const auto newMeetingService = [this] {
    Ptr<IQ3XAsyncMeetingService> service;
    Q3X_ASSERT(Supports<IQ3XAsyncMeetingService>(FAsyncMeetingServiceFactory->CreateAsyncService(), service),
               "ms");
    return service;
  };
  // The helper gets its own operation list too, so when the controller drops its pending answers
  // on Deactivate, those of the helper are not touched.
  const Ptr<IQ3XInstantMeetingHelper> instant = MakeAs<IQ3XInstantMeetingHelper, TQ3XInstantMeetingHelper>(
      connectInfos, newMeetingService(),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(), FWarningNotifier,
      FUINotificationManager, FMeetingConnectionService, FMyMeetings,
      MakeAs<IQ3XProperties, TQ3XProperties>(), MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(), editionStage);
  instant->Initialize();
  auto controller = Make<TQ3XMeetingSceneController>(
      AStageController, view, connectInfos, meetingId, FMeetingConnectionService, newMeetingService(),
      FWindowedStageFactory, MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), editionStage,
      MakeAs<IQ3XMeetingListHelper, TQ3XMeetingListHelper>(), instant, FAsyncMeetingAttendeeServiceFactory,
      FBus);
  // The view must know its controller before Initialize, which starts loading the record the view
  // will show.
  viewObject->SetController(Ptr<IQ3XMeetingSceneController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
