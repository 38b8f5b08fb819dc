#include "Client/Src/Notification/Impl/Q3XMeetingNotifierImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainSceneFactoryImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XCadencerUI.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryAware.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XWindowedFmxStageViewer.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

bool MainSceneFeatureOn(const std::string& AOption) { return AOption == "true"; }

TQ3XMainSceneFactory::~TQ3XMainSceneFactory() {
  for (const auto& op : {FMyMeetings, FMyPendingContacts, FMyMessages, FMyUnreadActivities})
    if (Ptr<IQ3XFinalizable> f = Query<IQ3XFinalizable>(op)) f->Finalize();
}

namespace {

// A sub-stage on AView: a scene stack of its own, the outer stage's scene
// factories and a transitioner on the same view.
Ptr<IQ3XStageController> NewSubStage(const Ptr<IQ3XFmxStageView>& AView,
                                     const Ptr<IQ3XGenericSceneFactory>& AFactory, bool AAllowPushSameScene,
                                     const std::string& ADebugName) {
  auto transitioner =
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneTransitionAnimator>(AView),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
  auto stage = Make<TQ3XStageController>(Ptr<IQ3XStageView>(AView), Make<TQ3XSceneStack>(), AFactory,
                                         transitioner, AAllowPushSameScene);
  stage->SetStackDebugName(ADebugName);
  return Ptr<IQ3XStageController>(stage);
}

template <Interface I>
Ptr<I> ContextObject(const Ptr<IQ3XApplicationContext>& AContext, const char* AName) {
  return Query<I>(AContext->GetContextObjectIntf(AName));
}

}  // namespace

Ptr<IQ3XSceneController> TQ3XMainSceneFactory::CreateScene(const IInterfacePtr& ASceneModel,
                                                           const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  Ptr<IQ3XConnectInfos> connectInfos = Query<IQ3XConnectInfos>(ASceneModel);
  Q3X_ASSERT(connectInfos != nullptr, "Assertion failure");

  bool messagesOn = false, workspacesOn = false;
  if (auto features = ContextObject<IQ3XUserFeaturesManager>(FAppContext, cCtxFeaturesManager)) {
    workspacesOn = MainSceneFeatureOn(features->GetFeatureOption("WorkspacesEnabled"));
    messagesOn = MainSceneFeatureOn(features->GetFeatureOption("Messages"));
  }
  auto* viewObject =
      TInterfacedFrame::Create<TQ3XMainFmxSceneView>(FMainMenuManager, FSilentMode, messagesOn, workspacesOn);
  Ptr<IQ3XMainSceneView> view(static_cast<IQ3XMainSceneView*>(viewObject));

  Ptr<IQ3XGenericSceneFactoryAware> aware = Query<IQ3XGenericSceneFactoryAware>(AStageController);
  Q3X_ASSERT(aware != nullptr, "gsfa");
  Ptr<IQ3XStageController> menuStage =
      NewSubStage(viewObject->GetSubStageMenu(), aware->GetGenericSceneFactory(), false, "mainScene > Menu");
  Ptr<IQ3XStageController> mainStage =
      NewSubStage(viewObject->GetSubStageMain(), aware->GetGenericSceneFactory(), true, "mainScene > Main");

  Ptr<IQ3XBus> bus = ContextObject<IQ3XBus>(FAppContext, cCtxInternalAppBus);
  auto notifier = MakeAs<IQ3XMeetingNotifier, TQ3XMeetingNotifier>(
      Ptr<IQ3XUINotificationManager>(FDelayedUINotificationManager), FMeetingConnectionService, mainStage,
      FAppContext, FAutoAnswer);
  auto awayCadencer = MakeAs<IQ3XCadencer, TQ3XTimerCadencer>();
  auto awayDetector = MakeAs<IQ3XUserAwayDetector, TQ3XUserAwayDetector>();
  auto popCadencer = MakeAs<IQ3XCadencer, TQ3XTimerCadencer>();
  auto pops = ContextObject<IQ3XPopsEvaluator>(FAppContext, cCtxPopsEvaluator);
  auto tokens = ContextObject<IQ3XTokenManager>(FAppContext, cCtxTokenManager);
  Ptr<IQ3XAsyncMeetingService> meetingService;
  if (auto f = FQMDSComMgr->GetAsyncMeetingServiceFactory())
    meetingService = Query<IQ3XAsyncMeetingService>(f->CreateAsyncService());
  auto operations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  Ptr<IQ3XAsyncActivitiesService> activitiesService;
  if (auto f = FQMDSComMgr->GetAsyncActivitiesServiceFactory())
    activitiesService = Query<IQ3XAsyncActivitiesService>(f->CreateAsyncService());
  auto help = MakeAs<IQ3XHelpService, TQ3XHelpService>();

  auto controller = Make<TQ3XMainSceneController>(
      AStageController, mainStage, menuStage, view, FMyMeetings, FMyPendingContacts, FMyMessages,
      FMyUnreadActivities, FMeetingConnectionService, connectInfos, notifier, awayCadencer, awayDetector,
      FDelayedUINotificationManager, FQMDSComMgr, popCadencer, pops, tokens, meetingService, operations, bus,
      activitiesService, help);
  controller->SetMainMenuManager(FMainMenuManager);
  const Ptr<IQ3XMainSceneController> main(controller);
  viewObject->SetController(main);
  FMessageListDisplayer->SetMainSceneController(main);
  if (auto* viewer = dynamic_cast<TQ3XWindowedFmxStageViewer*>(FMainStageViewer.get()))
    viewer->SetSubStageController(mainStage);
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
