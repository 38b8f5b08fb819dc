/*
 * Runs a scene whose sub-stage shows the meeting, and ties leaving that sub-stage to leaving the
 * main stage. Initialize builds the sub-stage and registers this object as its observer; a request
 * to leave then comes through Update to Logout, which queues a pop of this scene from the main
 * stage. Finalize detaches the observer and queues the teardown of the sub-stage. The main stage
 * is held weakly and looked up when needed, so its absence is a normal case here.
 */
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainPINSceneControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryAware.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x {

namespace {

constexpr char kMainPINInMeetingScene[] = "inMeetingScene";
constexpr char kMainPINSettingsScene[] = "settingsScene";

}  // namespace

TQ3XMainPINSceneController::TQ3XMainPINSceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XMainPINSceneView>& AMainPINSceneView,
    const Ptr<IQ3XMeetingConnector>& AMeetingConnector, const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XCadencer>& APOPEvaluatorCadencer,
    const Ptr<IQ3XPopsEvaluator>& APopsEvaluator, const Ptr<IQ3XTokenManager>& ATokenManager) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AMainPINSceneView != nullptr, "mc1v");
  FMainPINSceneView = AMainPINSceneView;
  Q3X_ASSERT(AMeetingConnector != nullptr, "mc");
  FMeetingConnector = AMeetingConnector;
  Q3X_ASSERT(AQMDSComMgr != nullptr, "mc");
  FQMDSComMgr = AQMDSComMgr;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(APOPEvaluatorCadencer != nullptr, "mc");
  FPOPEvaluatorCadencer = APOPEvaluatorCadencer;
  Q3X_ASSERT(APopsEvaluator != nullptr, "pe");
  FPopsEvaluator = APopsEvaluator;
  Q3X_ASSERT(ATokenManager != nullptr, "mc");
  FTokenManager = ATokenManager;
}

TQ3XMainPINSceneController::~TQ3XMainPINSceneController() = default;

Ptr<IQ3XStageController> TQ3XMainPINSceneController::MainStage() const {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

void TQ3XMainPINSceneController::Initialize() {
  // Guards against replacing a live sub-stage, and against building one after Finalize that would
  // not be torn down.
  if (FSubStageController || IsFinalized()) return;
  Ptr<IQ3XStageController> stage = MainStage();
  if (!stage) return;
  // The sub-stage shares the main stage's scene factory, so scene names resolve the same way on
  // both.
  Ptr<IQ3XGenericSceneFactoryAware> aware = Query<IQ3XGenericSceneFactoryAware>(stage);
  Q3X_ASSERT(aware != nullptr, "gsfa");
  Ptr<IQ3XFmxStageView> view = FMainPINSceneView->GetFMXSubStageView();
  auto transitioner = Make<TQ3XSimpleSceneTransitioner>(
      Make<TQ3XFmxSceneTransitionAnimator>(view), Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
  auto subStage = Make<TQ3XStageController>(Ptr<IQ3XStageView>(view), Make<TQ3XSceneStack>(),
                                            aware->GetGenericSceneFactory(), transitioner, true);
  subStage->SetStackDebugName("mainPINScene > Main");
  FSubStageController = Ptr<IQ3XStageController>(subStage);
  FSubStageController->PopAllAndPush(kMainPINInMeetingScene, IInterfacePtr(FMeetingConnector), true);
  // Set after the first push, so Update is not called for notifications that push may raise.
  FSubStageController->SetObserver(Ptr<IQ3XObserver>(this));
}

void TQ3XMainPINSceneController::Update(const IInterfacePtr& AObservable) {
  Ptr<IQ3XProperties> bag = Query<IQ3XProperties>(AObservable);
  if (!bag || !FSubStageController || !bag->ContainsParam(RawByteString(kStageNotifySenderStageController)))
    return;
  Ptr<IQ3XStageController> sender =
      AsStageController(bag->GetParam(RawByteString(kStageNotifySenderStageController)));
  if (!SameObject(sender, FSubStageController)) return;
  if (bag->ContainsParam(RawByteString(kStageNotifyAskToLeaveTheStage))) Logout();
}

void TQ3XMainPINSceneController::Logout() {
  LogHook()->LogDebug(this, "Enter Q3XMainPINSceneController.Logout");
  // A second request in the same turn finds the flag set and returns; without a main stage there
  // is nothing to pop, and the flag stays clear.
  if (FLogoutQueued || !MainStage()) return;
  FLogoutQueued = true;
  // Never inside the stage notification that asked for it: the pop runs on
  // a later turn, once, and only while this scene is still the main stage's
  // top scene, so that a second request cannot pop the scene below.
  ForceQueue([stageRef = FStageController, selfRef = WeakRef(Ptr<IQ3XMainPINSceneController>(this))] {
    Ptr<IQ3XMainPINSceneController> self;
    Ptr<IQ3XStageController> stage;
    if (!WeakRefGetAs(selfRef, self) || !WeakRefGetAs(stageRef, stage)) return;
    // Cleared before the top-scene test, so a request whose pop is refused, say with the settings
    // on top, does not block the next one.
    if (auto* impl = dynamic_cast<TQ3XMainPINSceneController*>(self.get())) impl->FLogoutQueued = false;
    if (SameObject(stage->GetLastScene(), self)) stage->PopScene();
  });
}

// The settings go on the main stage, above this scene, with a boxed true as their model.
void TQ3XMainPINSceneController::OpenSettings() {
  if (Ptr<IQ3XStageController> stage = MainStage())
    stage->PushScene(kMainPINSettingsScene, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)), true);
}

void TQ3XMainPINSceneController::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Runs even when Initialize never built a sub-stage, because the cadencer was handed over in the
  // constructor.
  FPOPEvaluatorCadencer->AskToTerminate();
  if (!FSubStageController) return;
  // Detached before the teardown, so that flushing the scenes cannot come back through Update as a
  // request to log out.
  FSubStageController->SetObserver(nullptr);
  // The sub-stage is torn down on a later turn: this may run inside the
  // main stage's own pop. Its scenes go only once this scene has left the
  // top of the main stage. The view holds the sub-stage's controls: it goes
  // after the sub-stage.
  ForceQueue([stageRef = FStageController, subStage = std::move(FSubStageController),
              view = FMainPINSceneView]() mutable {
    Ptr<IQ3XStageController> stage;
    // The flush is skipped when the main stage is gone or its top scene still bears this scene's
    // name; the sub-stage is finalized in either case, then released before the view.
    if (WeakRefGetAs(stageRef, stage) && stage->GetLastSceneName() != kMainPINSceneName)
      subStage->FlushAllScenes();
    FinalizeIntf(subStage);
    subStage.reset();
    view.reset();
  });
}

}  // namespace q3x
