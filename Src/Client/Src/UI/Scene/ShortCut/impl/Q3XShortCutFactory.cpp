#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityCommonControllerImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XConversationHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingShortcutItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XInstantMeetingHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Client/Src/UI/Scene/ShortCut/impl/Q3XShortCutControllerImpl.h"
#include "Client/Src/UI/Scene/ShortCut/impl/Q3XShortCutFactoryImpl.h"
#include "Client/Src/UI/Scene/ShortCut/impl/Q3XShortCutFmxSceneViewImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "UI/Q3XClipboardHelper.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

void ClearMeetingLinkFromClipboard(IQ3XClipboard& AClipboard) {
  if (AClipboard.GetText().rfind("q3x", 0) == 0) AClipboard.Clear();
}

Ptr<IQ3XSceneController> TQ3XShortCutFactory::CreateScene(const IInterfacePtr&,
                                                          const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "AStageController");
  const Ptr<IQ3XMainSceneController> mainScene = GetMainSceneController();
  Q3X_ASSERT(mainScene != nullptr, "LMainSceneController");
  Ptr<IQ3XConnectInfos> connectInfos;
  Q3X_ASSERT(Supports<IQ3XConnectInfos>(FAppCtx->GetContextObjectIntf("connectInfos"), connectInfos),
             "LConnectInfos");
  Ptr<IQ3XBus> bus;
  Q3X_ASSERT(Supports<IQ3XBus>(FAppCtx->GetContextObjectIntf("InternalAppBus"), bus), "bms");

  if (const Ptr<IQ3XClipboard> clipboard = TQ3XClipboard::GetInstance())
    ClearMeetingLinkFromClipboard(*clipboard);

  auto meetingItems = Make<TQ3XFmxSceneMeetingShortcutItemFactory>();
  auto notificationItems = MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneActivityItemFactory>(
      TQ3XActivityUse::NotificationList, connectInfos);
  auto meetingHelper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      Ptr<IQ3XFmxSceneItemFactory>(meetingItems),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XCurrentSceneModelInfosFilter>());
  auto notificationHelper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), notificationItems,
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
  auto* viewObject = TInterfacedFrame::Create<TQ3XShortCutFmxSceneView>(
      nullptr, FAppCtx, meetingHelper, notificationHelper, TQ3XPathManager::LogoFile, FDisableSimplifiedUI);
  const Ptr<IQ3XShortCutView> view(static_cast<IQ3XShortCutView*>(viewObject));
  auto pending = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  Ptr<IQ3XVersionInfos> versionInfos;
  Q3X_ASSERT(Supports<IQ3XVersionInfos>(FAppCtx->GetContextObjectIntf("VersionInfos"), versionInfos), "vi");

  auto newService = [](const Ptr<IQ3XAsyncServiceFactory>& AFactory, auto* AType) {
    using T = std::remove_pointer_t<decltype(AType)>;
    Ptr<T> service;
    Q3X_ASSERT(Supports<T>(AFactory->CreateAsyncService(), service), T::InterfaceName);
    return service;
  };
  auto instantMeetingHelper = MakeAs<IQ3XInstantMeetingHelper, TQ3XInstantMeetingHelper>(
      connectInfos, newService(FAsyncMeetingServiceFactory, static_cast<IQ3XAsyncMeetingService*>(nullptr)),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(), FWarningNotifier,
      FUINotificationManager, FMeetingConnectionService, FMyMeetings,
      MakeAs<IQ3XProperties, TQ3XProperties>(), MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(),
      AStageController);
  // The new discussion scene's conversation helper, over an operation list,
  // the connect infos and a contact service of its own; it opens the new
  // conversation on the home's stage.
  auto conversationHelper = MakeAs<IQ3XConversationHelper, TQ3XConversationHelper>(
      AStageController, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), connectInfos,
      newService(FAsyncContactServiceFactory, static_cast<IQ3XAsyncContactService*>(nullptr)), nullptr);
  const Ptr<IQ3XAsyncMeetingService> meetings =
      newService(FAsyncMeetingServiceFactory, static_cast<IQ3XAsyncMeetingService*>(nullptr));
  auto common = MakeAs<IQ3XActivityCommonController, TQ3XActivityCommonController>(
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      newService(FAsyncActivitiesServiceFactory, static_cast<IQ3XAsyncActivitiesService*>(nullptr)),
      newService(FAsyncContactServiceFactory, static_cast<IQ3XAsyncContactService*>(nullptr)),
      newService(FAsyncMeetingAttendeeServiceFactory, static_cast<IQ3XAsyncMeetingAttendeeService*>(nullptr)),
      mainScene, instantMeetingHelper, MakeAs<IQ3XHelpService, TQ3XHelpService>(), FMainFormManager, bus);
  auto controller = Make<TQ3XShortCutController>(
      AStageController, view, Ptr<IQ3XFmxSceneMeetingShortcutItemFactory>(meetingItems), connectInfos,
      meetings, pending, FMyMeetings, FMeetingConnectionService, versionInfos, bus, common,
      IInterfacePtr(conversationHelper), mainScene);
  viewObject->SetShortCutController(Ptr<IQ3XShortCutController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
