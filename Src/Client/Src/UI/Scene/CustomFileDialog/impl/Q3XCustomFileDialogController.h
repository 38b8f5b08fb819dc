// The controller of the file explorer dialog: hands the back end's
// properties to the view and writes the outcome into the modal parameters.
#pragma once

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialogScene.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XCustomFileDialogController : public TQ3XFinalizableWeakInterfacedObject,
                                       public IQ3XCustomFileDialogController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XCustomFileDialogController)
  // Asserts the stage controller ("sc") and the view ("cfdv").
  TQ3XCustomFileDialogController(const Ptr<IQ3XStageController>& AStageController,
                                 const Ptr<IQ3XCustomFileDialogView>& ACustomFileDialogView,
                                 const IInterfacePtr& ASceneModel);
  ~TQ3XCustomFileDialogController() override;

  void Initialize() override;
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FCustomFileDialogView; }
  std::string GetSceneName() override { return kCustomFileDialogSceneName; }
  Ptr<IQ3XCustomFileDialog> GetCustomFileDialog() override;
  void Cancel() override;
  void SelectFilenames(const std::vector<std::string>& Value) override;
  Ptr<IQ3XStageController> GetStageController() override;
  void Finalize() override;

  // The "isNimbrel" flag of the input (false when absent).
  bool UseWebview() const { return FUseWebview; }

 private:
  void CloseScene();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XCustomFileDialogView> FCustomFileDialogView;
  IInterfacePtr FSceneModel;
  bool FUseWebview = false;
};

}  // namespace q3x
