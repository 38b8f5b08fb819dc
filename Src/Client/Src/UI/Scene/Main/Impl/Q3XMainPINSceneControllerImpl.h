// The controller of "mainPINScene": a bare main scene for a room system
// that joined a meeting by meeting ID and PIN. Its own sub-stage shows
// "inMeetingScene" for the connected meeting; when the sub-stage asks to
// leave its stage, the scene leaves the main stage. No tabs, menu,
// counters, periodic lists or push channel. Main thread only.
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XPopsEvaluator.h"
#include "Client/Src/UI/Scene/Main/Q3XMainPINSceneController.h"
#include "Client/Src/UI/Scene/Main/Q3XMainPINSceneView.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/Q3XTokenManager.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XMainPINSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                   public IQ3XMainPINSceneController,
                                   public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XMainPINSceneController, IQ3XSceneController,
                 IQ3XObserver)
  // Holds the stage weakly; every argument is asserted.
  TQ3XMainPINSceneController(
      const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XMainPINSceneView>& AMainPINSceneView,
      const Ptr<IQ3XMeetingConnector>& AMeetingConnector, const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr,
      const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XCadencer>& APOPEvaluatorCadencer,
      const Ptr<IQ3XPopsEvaluator>& APopsEvaluator, const Ptr<IQ3XTokenManager>& ATokenManager);
  ~TQ3XMainPINSceneController() override;

  // -- IQ3XSceneController
  // Builds the sub-stage and shows the meeting in it; only once, and only
  // while the main stage is there.
  void Initialize() override;
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FMainPINSceneView); }
  std::string GetSceneName() override { return kMainPINSceneName; }

  // -- IQ3XMainPINSceneController
  void Logout() override;
  void OpenSettings() override;

  // -- IQ3XObserver: the sub-stage's notifications.
  void Update(const IInterfacePtr& AObservable) override;

  void Finalize() override;

  // The scene's own sub-stage; nil before Initialize and after Finalize.
  Ptr<IQ3XStageController> GetSubStageController() const { return FSubStageController; }

 private:
  Ptr<IQ3XStageController> MainStage() const;

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XMainPINSceneView> FMainPINSceneView;
  Ptr<IQ3XStageController> FSubStageController;
  Ptr<IQ3XMeetingConnector> FMeetingConnector;
  Ptr<IQ3XQMDSComMgr> FQMDSComMgr;
  Ptr<IQ3XCadencer> FPOPEvaluatorCadencer;
  Ptr<IQ3XPopsEvaluator> FPopsEvaluator;
  Ptr<IQ3XTokenManager> FTokenManager;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  // A pop of this scene is queued and has not run yet: further requests to
  // leave within the same turn add nothing.
  bool FLogoutQueued = false;
};

}  // namespace q3x
