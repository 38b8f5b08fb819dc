/*
 * Checks and stores the services a scene needs, then builds view and controller as a pair in
 * CreateScene. The controller owns the view, the view refers back weakly, and the caller receives
 * the controller after Initialize has run, so its sub-stage is set up on return.
 */
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainPINFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainPINSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainPINSceneFactoryImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XCadencerUI.h"

namespace q3x {

TQ3XMainPINSceneFactory::TQ3XMainPINSceneFactory(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
    const Ptr<IQ3XWindowedFmxStageView>& AMainStageViewer, const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr,
    const Ptr<IQ3XConnectInfos>& ASceneModel) {
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "amcs");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AMyMeetings != nullptr, "mm");
  FMyMeetings = AMyMeetings;
  Q3X_ASSERT(AMainStageViewer != nullptr, "msv");
  FMainStageViewer = AMainStageViewer;
  Q3X_ASSERT(AQMDSComMgr != nullptr, "atcm");
  FQMDSComMgr = AQMDSComMgr;
  Q3X_ASSERT(AApplicationContext != nullptr, "ac");
  FAppContext = AApplicationContext;
  Q3X_ASSERT(ASceneModel != nullptr, "ci");
  FConnectInfos = ASceneModel;
}

Ptr<IQ3XSceneController> TQ3XMainPINSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  auto* viewObject = TInterfacedFrame::Create<TQ3XMainPINFmxSceneView>();
  // This reference holds the frame from here on; viewObject is only a plain pointer to the same
  // object, kept for the SetController call.
  Ptr<IQ3XMainPINSceneView> view(static_cast<IQ3XMainPINSceneView*>(viewObject));
  // A model that is not a meeting connector gives null here, which the controller's constructor
  // asserts against.
  Ptr<IQ3XMeetingConnector> connector = Query<IQ3XMeetingConnector>(ASceneModel);
  // One cadencer per scene, because the controller's Finalize asks it to terminate.
  auto cadencer = MakeAs<IQ3XCadencer, TQ3XTimerCadencer>();
  auto pops = Query<IQ3XPopsEvaluator>(FAppContext->GetContextObjectIntf(cCtxPopsEvaluator));
  auto tokens = Query<IQ3XTokenManager>(FAppContext->GetContextObjectIntf(cCtxTokenManager));
  auto controller = Make<TQ3XMainPINSceneController>(AStageController, view, connector, FQMDSComMgr,
                                                     FConnectInfos, cadencer, pops, tokens);
  const Ptr<IQ3XMainPINSceneController> scene(controller);
  // The view learns its controller before Initialize pushes the first scene into the sub-stage.
  viewObject->SetController(scene);
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
