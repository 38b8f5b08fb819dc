/*
 * Assembles the meeting list scene from services that every scene shares and objects made anew for
 * each one. CreateScene builds in dependency order: row factories, list helpers, the view over the
 * helpers, then the controller over the view. The two are joined last, by SetController and then
 * Initialize.
 */
#include "Client/Src/UI/Scene/MeetingList/Impl/Q3XMeetingListFactoryImpl.h"

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/MeetingList/Impl/Q3XMeetingListControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingList/Impl/Q3XMeetingListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneModelArgs.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

// The services are checked once here, so CreateScene uses them without testing them again.
TQ3XMeetingListFactory::TQ3XMeetingListFactory(
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
    const Ptr<IQ3XAsyncServiceFactory>& AMeetingServiceFactory) {
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "mcs");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AMyMeetings != nullptr, "mm");
  FMyMeetings = AMyMeetings;
  Q3X_ASSERT(AMeetingServiceFactory != nullptr, "msfna");
  FMeetingServiceFactory = AMeetingServiceFactory;
}

namespace {
// A list helper over AFactory that keeps the order of the lists it gets.
IQ3XItemListFmxSceneHelperPtr MeetingListHelper(const IQ3XFmxSceneItemFactoryPtr& AFactory) {
  return MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), AFactory,
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
}
}  // namespace

Ptr<IQ3XSceneController> TQ3XMeetingListFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  const Ptr<IQ3XSceneModelList> models = SceneModelListArg(ASceneModel);
  Ptr<IQ3XConnectInfos> connectInfos = SceneModelArg<IQ3XConnectInfos>(models, "ConnectInfos", "ci");
  // This second stage comes from the scene model and is not AStageController. Both have the same
  // type, so swapping them in the controller's arguments would still compile.
  Ptr<IQ3XStageController> editionStage = SceneModelArg<IQ3XStageController>(models, "StageController", "sc");

  // The concrete type is kept because the same object serves twice, as the row factory of the
  // upcoming list's helper and as the controller's meeting item factory.
  auto meetingItems = Make<TQ3XFmxSceneMeetingItemFactory>();
  auto historyItems = Make<TQ3XFmxSceneMeetingHistoryItemFactory>();
  const IQ3XItemListFmxSceneHelperPtr listHelper =
      MeetingListHelper(IQ3XFmxSceneItemFactoryPtr(meetingItems));
  const IQ3XItemListFmxSceneHelperPtr historyHelper =
      MeetingListHelper(IQ3XFmxSceneItemFactoryPtr(historyItems));
  // The raw pointer stays beside the interface pointer because SetController is not part of
  // IQ3XMeetingListView.
  auto* viewObject = TInterfacedFrame::Create<TQ3XMeetingListFmxSceneView>(listHelper, historyHelper);
  Ptr<IQ3XMeetingListView> view(static_cast<IQ3XMeetingListView*>(viewObject));

  Ptr<IQ3XAsyncMeetingService> meetingService;
  // The asserted expression also does the work: Supports fills meetingService, which the
  // controller takes below.
  Q3X_ASSERT(Supports<IQ3XAsyncMeetingService>(FMeetingServiceFactory->CreateAsyncService(), meetingService),
             "ms");
  auto controller = Make<TQ3XMeetingListController>(
      AStageController, editionStage, view, FMyMeetings, FMeetingConnectionService, connectInfos,
      Ptr<IQ3XFmxSceneMeetingItemFactory>(meetingItems), meetingService,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XHelpService, TQ3XHelpService>());
  // The view must know its controller before Initialize runs, so that whatever Initialize sets off
  // in the view can already reach it.
  viewObject->SetController(Ptr<IQ3XMeetingListController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
