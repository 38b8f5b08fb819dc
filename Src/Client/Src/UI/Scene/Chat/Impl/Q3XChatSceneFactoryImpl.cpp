/*
 * Builds a chat scene from two sources: the scene model supplies the objects of the running
 * meeting, the application context those of the whole client. CreateScene first collects and
 * checks these, then makes the helpers that belong to this one scene, then the view, and last the
 * controller that is given the view. The services passed to the factory's constructor are kept and
 * shared by the scenes it creates.
 */
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatSceneFactoryImpl.h"

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatFileFmxItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageFmxItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Chat/Q3XFileTransferServices.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingView.h"
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Client/Src/UI/Scene/Settings/Q3XDeviceSceneFactory.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XInMeetingRights.h"
#include "Common/Q3XVisualNotification.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XSceneDialogManager.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

namespace chat_scene_factory_detail {

constexpr const char* kTag = "csf";

// The assertion fails alike for a name the model doesn't know and for an entry that lacks the
// interface I, so callers can use the result without a test. The names are plain strings and must
// match those under which the model was filled.
template <Interface I>
Ptr<I> ModelEntry(const Ptr<IQ3XSceneModelList>& AModel, const char* AName) {
  Ptr<I> entry = Query<I>(AModel->GetSceneModel(AName));
  Q3X_ASSERT(entry, kTag);
  return entry;
}

// The same contract as ModelEntry, for objects registered in the application context.
template <Interface I>
Ptr<I> ContextEntry(const Ptr<IQ3XApplicationContext>& AContext, const char* AName) {
  Ptr<I> entry = Query<I>(AContext->GetContextObjectIntf(AName));
  Q3X_ASSERT(entry, kTag);
  return entry;
}

}  // namespace chat_scene_factory_detail

using namespace chat_scene_factory_detail;

// The option must be exactly "true": "True", "1" and an empty text leave file transfer off.
// ADisableFileTransfer wins over the option, so true with "true" still gives false.
bool ChatFileTransferEnabled(bool ADisableFileTransfer, const std::string& AFeatureOption) {
  return !ADisableFileTransfer && AFeatureOption == "true";
}

TQ3XChatSceneFactory::TQ3XChatSceneFactory(const Ptr<IQ3XApplicationContext>& AAppContext,
                                           const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                                           const Ptr<IQ3XHelpService>& AHelpService,
                                           bool ADisableFileTransfer,
                                           const Ptr<IQ3XAsyncNimbrelService>& ANimbrelService,
                                           const Ptr<IQ3XAsyncUserServiceEx>& AUserServiceEx,
                                           const Ptr<IQ3XAsyncUserServiceREST>& AAsyncUserServiceREST)
    : FDisableFileTransfer(ADisableFileTransfer) {
  // The services are all required and are checked here, so a missing one shows when the factory is
  // made and not at the first chat scene.
  Q3X_ASSERT(AAppContext, kTag);
  FAppContext = AAppContext;
  Q3X_ASSERT(AUINotificationManager, kTag);
  FUINotificationManager = AUINotificationManager;
  Q3X_ASSERT(AHelpService, kTag);
  FHelpService = AHelpService;
  Q3X_ASSERT(ANimbrelService, kTag);
  FNimbrelService = ANimbrelService;
  Q3X_ASSERT(AUserServiceEx, kTag);
  FUserServiceEx = AUserServiceEx;
  Q3X_ASSERT(AAsyncUserServiceREST, kTag);
  FAsyncUserServiceREST = AAsyncUserServiceREST;
}

Ptr<IQ3XSceneController> TQ3XChatSceneFactory::CreateScene(const IInterfacePtr& ASceneModel,
                                                           const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController, kTag);
  Q3X_ASSERT(ASceneModel, kTag);
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(model, kTag);
  // The lookups stand before anything is created, so a missing entry fails while there is no view
  // yet to clean up.
  const auto chatManager = ModelEntry<IQ3XChatManager>(model, "chatmanager");
  const auto fileManager = ModelEntry<IQ3XFileTransferManager>(model, "chatFileManager");
  const auto meetingView = ModelEntry<IQ3XInMeetingView>(model, "InMeetingView");
  const auto rights = ModelEntry<IQ3XInMeetingRightsManager>(model, "InMeetingRightsChangeAware");
  const auto features = ContextEntry<IQ3XUserFeaturesManager>(FAppContext, cCtxFeaturesManager);
  const auto connectInfos = ContextEntry<IQ3XConnectInfos>(FAppContext, cCtxConnectInfos);
  const auto participants = ContextEntry<IQ3XConnectedUserList>(FAppContext, cCtxConnectedUserList);

  const auto dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  // One list for both sides: the view gets it as well as the controller, which starts its token
  // request on it.
  const auto operations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  const auto messageRows = MakeAs<IQ3XFmxSceneItemFactory, TQ3XChatMessageFmxItemFactory>(FHelpService);
  const auto fileRows = MakeAs<IQ3XFmxSceneItemFactory, TQ3XChatFileFmxItemFactory>();
  const auto strings = MakeAs<IQ3XStringUtils, TQ3XStringUtils>();
  const bool fileTransfer =
      ChatFileTransferEnabled(FDisableFileTransfer, features->GetFeatureOption("FileTransfer"));

  auto* viewObject = TInterfacedFrame::Create<TQ3XChatFmxSceneView>(
      messageRows, fileRows, dialogs, strings, chatManager->GetLocalNickname(), FHelpService, fileTransfer,
      FNimbrelService, operations);
  // Takes a counted reference at once. The raw viewObject is kept beside it for SetController,
  // which is called on the concrete class, and stays valid because view outlives the callable
  // below.
  const Ptr<IQ3XChatSceneView> view(static_cast<IQ3XChatSceneView*>(viewObject));
  // From here on a view exists that would need finalizing if the controller's assertions failed,
  // so the remaining steps run inside the callable, with the view handed in next to it.
  return MakeSceneOrFinalizeView(view, [&] {
    // The controller needs the view in its constructor and calls it there to switch the cloud
    // chooser off, so the view has to cope with calls before it has a controller.
    auto controller = Make<TQ3XChatSceneController>(
        AStageController, view, chatManager, chatManager->GetLocalNickname(), GetVisualNotification(),
        meetingView, fileManager, rights, FHelpService, operations, FUserServiceEx, FAsyncUserServiceREST,
        connectInfos, participants);
    // View and controller refer to each other, so the second link is set by hand. It comes before
    // Initialize, which already changes the view's "send file" button.
    viewObject->SetController(Ptr<IQ3XChatSceneController>(controller));
    controller->Initialize();
    return Ptr<IQ3XSceneController>(controller);
  });
}

}  // namespace q3x
