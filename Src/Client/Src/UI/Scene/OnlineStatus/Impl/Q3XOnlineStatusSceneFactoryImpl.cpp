#include "Client/Src/UI/Scene/OnlineStatus/Impl/Q3XOnlineStatusSceneFactoryImpl.h"

#include "Client/Src/UI/Scene/OnlineStatus/Impl/Q3XOnlineStatusFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/OnlineStatus/Impl/Q3XOnlineStatusSceneControllerImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

TQ3XOnlineStatusSceneFactory::TQ3XOnlineStatusSceneFactory(
    const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
    const Ptr<IQ3XMainMenuManager>& AMainMenuManager, const Ptr<IQ3XApplicationContext>& AAppCtx)
    : FWindowedStageFactory(AWindowedStageFactory), FMainMenuManager(AMainMenuManager), FAppCtx(AAppCtx) {
  Q3X_ASSERT(FWindowedStageFactory != nullptr, "wsf");
  Q3X_ASSERT(FMainMenuManager != nullptr, "mmm");
  Q3X_ASSERT(FAppCtx != nullptr, "ac");
}

Ptr<IQ3XSceneController> TQ3XOnlineStatusSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  Ptr<IQ3XMainSceneController> mainScene;
  Q3X_ASSERT(Supports<IQ3XMainSceneController>(models->GetSceneModel("mainScene"), mainScene), "msc");
  auto* viewObject = TInterfacedFrame::Create<TQ3XOnlineStatusFmxSceneView>(FAppCtx);
  Ptr<IQ3XOnlineStatusView> view(static_cast<IQ3XOnlineStatusView*>(viewObject));
  auto controller = Make<TQ3XOnlineStatusController>(view, mainScene);
  viewObject->SetController(Ptr<IQ3XOnlineStatusController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
