/*
 * Assembles a workspace infos scene from long-lived services checked once in the constructor and
 * from the scene model passed to each CreateScene call. CreateScene reads the model, builds the
 * view, puts one stage over each of two sub-stage views, creates the services for this scene and
 * hands everything to a new controller. The order is fixed: the stages need the view, the
 * controller needs both, and only then can the view be given its controller. The view refers to
 * the controller weakly, so the returned pointer is what the caller keeps the scene by.
 */
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosSceneFactoryImpl.h"

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/Q3XSceneModelArgs.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosControllerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosFmxSceneViewImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryAware.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

namespace {

// A tab's stage over its sub-stage view.
Ptr<TQ3XStageController> NewWorkspaceTabStage(const Ptr<IQ3XFmxStageView>& AView,
                                              const Ptr<IQ3XGenericSceneFactory>& AScenes,
                                              bool AAllowPushSameScene, const char* ADebugName) {
  // The animator works on the tab's own view and each stage gets its own queue and stack, so
  // transitions and history in one tab do not mix with those of the other.
  auto transitioner =
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneTransitionAnimator>(AView),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
  auto stage = Make<TQ3XStageController>(Ptr<IQ3XStageView>(AView), Make<TQ3XSceneStack>(), AScenes,
                                         transitioner, AAllowPushSameScene);
  stage->SetStackDebugName(ADebugName);
  return stage;
}

}  // namespace

// A missing service fails here, when the factory is built, and not at the first scene opened with
// it.
TQ3XWorkspaceInfosSceneFactory::TQ3XWorkspaceInfosSceneFactory(
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AMeetingServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
    const Ptr<IQ3XApplicationContext>& AAppCtx) {
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "mcs");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AWindowedStageFactory != nullptr, "wsfna");
  FWindowedStageFactory = AWindowedStageFactory;
  Q3X_ASSERT(AMeetingServiceFactory != nullptr, "msfna");
  FMeetingServiceFactory = AMeetingServiceFactory;
  Q3X_ASSERT(AAsyncUserServiceFactory != nullptr, "FAsyncUserServiceFactory");
  FAsyncUserServiceFactory = AAsyncUserServiceFactory;
  Q3X_ASSERT(AAppCtx != nullptr, "ac");
  FAppCtx = AAppCtx;
}

// The services held by the factory are shared by its scenes; the view, stages, dialog manager and
// controller are created anew on each call.
Ptr<IQ3XSceneController> TQ3XWorkspaceInfosSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  const Ptr<IQ3XSceneModelList> models = SceneModelListArg(ASceneModel);
  Ptr<IQ3XConnectInfos> connectInfos = SceneModelArg<IQ3XConnectInfos>(models, kConnectInfosModelName, "ci");
  // A tab outside the three opens Details.
  auto tab = TQ3XWorkspaceInfosViewTabs::Details;
  if (const auto boxed = Query<IQ3XInteger>(models->GetSceneModel(kWorkspaceInfosTabModelName))) {
    const auto value = static_cast<uint8_t>(boxed->GetValue());
    // The bound relies on Files being the highest tab value. A tab added after it would open
    // Details until this check is moved along.
    if (value <= static_cast<uint8_t>(TQ3XWorkspaceInfosViewTabs::Files))
      tab = static_cast<TQ3XWorkspaceInfosViewTabs>(value);
  }
  Ptr<IWorkspace> workspace = SceneModelArg<IWorkspace>(models, kWorkspaceSummaryModelName, "nws");
  Ptr<IQ3XWorkspaceHelper> helper =
      SceneModelArg<IQ3XWorkspaceHelper>(models, kWorkspaceHelperModelName, "Assertion failure");
  Ptr<IQ3XQMDSComMgr> comMgr;
  // The condition itself fills comMgr, so it has to be evaluated for the next line to work. The
  // same holds for the other Supports calls in assertions below.
  Q3X_ASSERT(Supports<IQ3XQMDSComMgr>(FAppCtx->GetContextObjectIntf(cCtxQMDSComMgr), comMgr), "LQMDSComMgr");
  const Ptr<IQ3XAsyncServiceFactory> workspaceServices = comMgr->GetAsyncWorkspaceServiceFactory();
  // This is a different role from AStageController, which is the stage this scene is created for;
  // the controller receives both, along with the two tab stages.
  Ptr<IQ3XStageController> mainStage =
      SceneModelArg<IQ3XStageController>(models, kMainStageControllerModelName, "sc");

  // The concrete pointer is kept for Background and SetController, which the view interface does
  // not offer. It owns nothing: the reference in view keeps the object alive while it is used.
  auto* viewObject = TInterfacedFrame::Create<TQ3XWorkspaceInfosFmxSceneView>(workspace, tab);
  Ptr<IQ3XWorkspaceInfosView> view(static_cast<IQ3XWorkspaceInfosView*>(viewObject));
  Ptr<IQ3XGenericSceneFactoryAware> aware;
  Q3X_ASSERT(Supports<IQ3XGenericSceneFactoryAware>(AStageController, aware), "gsfa");
  // The tab stages take their scenes from the same generic factory as the surrounding stage, so a
  // scene shown in a tab must be known there. Only the Details stage may push the scene it already
  // shows.
  const auto messages = NewWorkspaceTabStage(view->GetSubStageMessages(), aware->GetGenericSceneFactory(),
                                             false, "workspaceInfosScene > Messages");
  const auto details = NewWorkspaceTabStage(view->GetSubStageDetails(), aware->GetGenericSceneFactory(), true,
                                            "workspaceInfosScene > Details");
  Ptr<IQ3XAsyncWorkspaceRESTService> workspaceService;
  // The factory is tested before it is used, so a null one ends in the "wawsvc" assertion and not
  // in a call through null.
  Q3X_ASSERT(workspaceServices && Supports<IQ3XAsyncWorkspaceRESTService>(
                                      workspaceServices->CreateAsyncService(), workspaceService),
             "wawsvc");
  Ptr<IQ3XAsyncMeetingService> meetingService;
  Q3X_ASSERT(Supports<IQ3XAsyncMeetingService>(FMeetingServiceFactory->CreateAsyncService(), meetingService),
             "ms");
  // The confirmation and error boxes of the scene appear over its view.
  auto dialogManager = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  dialogManager->SetParent(viewObject->Background);
  auto controller = Make<TQ3XWorkspaceInfosController>(
      AStageController, Ptr<IQ3XStageController>(messages), Ptr<IQ3XStageController>(details), mainStage,
      workspace, workspaceService, view, FMeetingConnectionService, connectInfos, FWindowedStageFactory,
      meetingService, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XHelpService, TQ3XHelpService>(), helper, Ptr<IQ3XSceneDialogManager>(dialogManager));
  // This already opens the initial tab: for Messages the view calls ViewDiscussions, for the
  // others ViewDetails. The controller therefore gets that call before Initialize, and its tab
  // stages must be in place from construction on.
  viewObject->SetController(Ptr<IQ3XWorkspaceInfosController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
