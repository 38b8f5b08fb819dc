#include "Client/Src/UI/Scene/MultiScreenControl/impl/Q3XMultiScreenControlFactoryImpl.h"

#include "Client/Src/UI/Scene/MultiScreenControl/impl/Q3XMultiScreenControlControllerImpl.h"
#include "Client/Src/UI/Scene/MultiScreenControl/impl/Q3XMultiScreenControlViewImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

TQ3XMultiScreenControlFactory::TQ3XMultiScreenControlFactory(int32_t AKioskModeRefreshMS)
    : FKioskModeRefreshMS(AKioskModeRefreshMS) {}

Ptr<IQ3XSceneController> TQ3XMultiScreenControlFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  const auto stage = Query<IQ3XBrivelStageController>(models->GetSceneModel(kBrivelStageControllerModel));
  auto* viewObject = TInterfacedFrame::Create<TQ3XMultiScreenControlView>(nullptr);
  viewObject->SetRefreshMS(FKioskModeRefreshMS);
  const Ptr<IQ3XMultiScreenControlView> view(static_cast<IQ3XMultiScreenControlView*>(viewObject));
  auto controller = Make<TQ3XMultiScreenControlController>(AStageController, stage, view);
  viewObject->SetController(Ptr<IQ3XMultiScreenControlController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
