#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogSceneFactory.h"

#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogController.h"
#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogView.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

Ptr<IQ3XSceneController> TQ3XCustomFileDialogSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  auto* viewObject = TInterfacedFrame::Create<TQ3XCustomFileDialogView>(nullptr);
  Ptr<IQ3XCustomFileDialogView> view(static_cast<IQ3XCustomFileDialogView*>(viewObject));
  auto controller = MakeAs<IQ3XCustomFileDialogController, TQ3XCustomFileDialogController>(AStageController,
                                                                                           view, ASceneModel);
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

}  // namespace q3x
