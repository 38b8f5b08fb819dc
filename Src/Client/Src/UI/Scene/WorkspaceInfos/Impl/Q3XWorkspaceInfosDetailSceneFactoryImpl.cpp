/*
 * Assembles the workspace members scene: the constructor checks and keeps the services, and
 * CreateScene wires a new styler, list helper, dialog manager, view and controller on each call.
 * The workspace and the connect infos come from the scene model, the communication manager from
 * the application context. The build order follows the dependencies: the view comes before the
 * controller that holds it, and the weak link back is set once both exist. The returned controller
 * is therefore what keeps the view alive.
 */
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosDetailSceneFactoryImpl.h"

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericFmxSceneItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XGenericItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XContactInfosFilter.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XFmxWorkspaceMemberItemStylerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosDetailControllerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosDetailFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceHelper.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"

namespace q3x {

TQ3XWorkspaceInfosDetailSceneFactory::TQ3XWorkspaceInfosDetailSceneFactory(
    const IInterfacePtr& AMyPendingContacts, const IInterfacePtr& AAsyncConversationServiceFactory,
    const IInterfacePtr& AAsyncContactServiceFactory, const IInterfacePtr& AAsyncMeetingServiceFactory,
    const IInterfacePtr& AWarningNotifier, const IInterfacePtr& AUINotificationManager,
    const IInterfacePtr& AMeetingConnectionService, const IInterfacePtr& AMyMeetings,
    const IInterfacePtr& AMessageListDisplayer, const IInterfacePtr& AWindowedStageFactory,
    const IInterfacePtr& AMainMenuManager, const Ptr<IQ3XApplicationContext>& AAppCtx) {
  // Each argument is checked before it is kept, so a null one shows up here under its tag. The
  // conversation and contact factories share one general text, which alone does not tell which of
  // them was null.
  Q3X_ASSERT(AMyPendingContacts != nullptr, "mpc");
  FMyPendingContacts = AMyPendingContacts;
  Q3X_ASSERT(AAsyncConversationServiceFactory != nullptr, "Assertion failure");
  FAsyncConversationServiceFactory = AAsyncConversationServiceFactory;
  Q3X_ASSERT(AAsyncContactServiceFactory != nullptr, "Assertion failure");
  FAsyncContactRESTServiceFactory = AAsyncContactServiceFactory;
  Q3X_ASSERT(AAsyncMeetingServiceFactory != nullptr, "msf");
  FAsyncMeetingServiceFactory = AAsyncMeetingServiceFactory;
  Q3X_ASSERT(AWarningNotifier != nullptr, "wn");
  FWarningNotifier = AWarningNotifier;
  Q3X_ASSERT(AUINotificationManager != nullptr, "uina");
  FUINotificationManager = AUINotificationManager;
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "lumc");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AMyMeetings != nullptr, "mm");
  FMyMeetings = AMyMeetings;
  Q3X_ASSERT(AMessageListDisplayer != nullptr, "mld");
  FMessageListDisplayer = AMessageListDisplayer;
  Q3X_ASSERT(AWindowedStageFactory != nullptr, "wsfna");
  FWindowedStageFactory = AWindowedStageFactory;
  Q3X_ASSERT(AMainMenuManager != nullptr, "mmn");
  FMainMenuManager = AMainMenuManager;
  Q3X_ASSERT(AAppCtx != nullptr, "ac");
  FAppCtx = AAppCtx;
}

Ptr<IQ3XSceneController> TQ3XWorkspaceInfosDetailSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  Ptr<IQ3XSceneModelList> models;
  // The scene model has to be a list that holds the workspace under kWorkspaceSummaryModelName.
  // This is settled before any control is created.
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "Assertion failure");
  Ptr<IWorkspace> workspace;
  Q3X_ASSERT(Supports<IWorkspace>(models->GetSceneModel(kWorkspaceSummaryModelName), workspace), "nws");
  Ptr<IQ3XQMDSComMgr> comMgr;
  // Looked up at each call, so the manager need only be in the context by the time a scene is
  // created, not when this factory is built.
  Q3X_ASSERT(Supports<IQ3XQMDSComMgr>(FAppCtx->GetContextObjectIntf(cCtxQMDSComMgr), comMgr), "LQMDSComMgr");
  // The check for null is left to the controller's constructor, which asserts it under "ci".
  const Ptr<IQ3XConnectInfos> connectInfos =
      Query<IQ3XConnectInfos>(models->GetSceneModel(kConnectInfosModelName));

  auto dialogManager = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  // One styler serves both the item factory and the view, which finalizes it; each scene therefore
  // needs its own.
  auto styler = MakeAs<IQ3XGenericItemStyler, TQ3XFmxWorkspaceMemberItemStyler>();
  auto listHelper = MakeAs<IQ3XGenericItemListFmxSceneHelper, TQ3XGenericItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      MakeAs<IQ3XFmxSceneItemFactory, TQ3XGenericFmxSceneItemFactory<IQ3XSceneModelList>>(styler),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XContactInfosFilter>(
          MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>()));
  auto* viewObject = TInterfacedFrame::Create<TQ3XWorkspaceInfosDetailFmxSceneView>(
      FAppCtx, styler, listHelper, dialogManager, true, workspace);
  Ptr<IQ3XWorkspaceInfosDetailView> view(static_cast<IQ3XWorkspaceInfosDetailView*>(viewObject));
  // Replaces the parent set by the view's constructor, FMXScene, with the panel inside it.
  dialogManager->SetParent(viewObject->Background);
  // Construction starts the members request and puts the view in its waiting state, so the view
  // must be complete by now. No answer reaches it before Activate adds the observer, so
  // SetController can follow.
  auto controller =
      Make<TQ3XWorkspaceInfosDetailController>(view, connectInfos, workspace, comMgr, AStageController);
  viewObject->SetController(Ptr<IQ3XWorkspaceInfosDetailController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
