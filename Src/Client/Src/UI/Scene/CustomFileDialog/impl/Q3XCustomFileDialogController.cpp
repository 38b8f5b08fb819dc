#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogController.h"

#include <memory>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

namespace {

Ptr<IQ3XSceneModelList> InputList(const IInterfacePtr& AModel) {
  Ptr<IQ3XModalParams> params = Query<IQ3XModalParams>(AModel);
  return params ? Query<IQ3XSceneModelList>(params->GetParamIn()) : nullptr;
}

}  // namespace

TQ3XCustomFileDialogController::TQ3XCustomFileDialogController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XCustomFileDialogView>& ACustomFileDialogView, const IInterfacePtr& ASceneModel) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(ACustomFileDialogView != nullptr, "cfdv");
  FCustomFileDialogView = ACustomFileDialogView;
  FSceneModel = ASceneModel;
  FCustomFileDialogView->SetState(TQ3XCustomFileDialogSceneState::cfdsActive);
  if (Ptr<IQ3XSceneModelList> list = InputList(FSceneModel))
    if (Ptr<IQ3XBoolean> flag = Query<IQ3XBoolean>(list->GetSceneModel(kCustomFileDialogIsNimbrelName)))
      FUseWebview = flag->GetValue();
}

TQ3XCustomFileDialogController::~TQ3XCustomFileDialogController() {
  FStageController.reset();
  FCustomFileDialogView.reset();
}

void TQ3XCustomFileDialogController::Initialize() {
  if (Ptr<IQ3XCustomFileDialog> backEnd = GetCustomFileDialog())
    FCustomFileDialogView->SetProperties(backEnd->GetProperties());
}

Ptr<IQ3XCustomFileDialog> TQ3XCustomFileDialogController::GetCustomFileDialog() {
  Ptr<IQ3XSceneModelList> list = InputList(FSceneModel);
  return list ? Query<IQ3XCustomFileDialog>(list->GetSceneModel(kCustomFileDialogModelName)) : nullptr;
}

Ptr<IQ3XStageController> TQ3XCustomFileDialogController::GetStageController() {
  return FStageController ? FStageController->GetAs<IQ3XStageController>() : nullptr;
}

void TQ3XCustomFileDialogController::CloseScene() {
  if (Ptr<IQ3XStageController> stage = GetStageController()) stage->PopScene();
}

void TQ3XCustomFileDialogController::Cancel() {
  // The stage may release this controller while popping it.
  Ptr<IQ3XCustomFileDialogController> keep(this);
  CloseScene();
  Ptr<IQ3XModalParams> params = Query<IQ3XModalParams>(FSceneModel);
  if (!params) return;
  params->SetParamOut(nullptr);
  params->SetScuccess(false);
  if (TQ3XModalResultCallback callback = params->GetCallback()) callback(params);
}

void TQ3XCustomFileDialogController::SelectFilenames(const std::vector<std::string>& Value) {
  Ptr<IQ3XCustomFileDialogController> keep(this);
  CloseScene();
  Ptr<IQ3XModalParams> params = Query<IQ3XModalParams>(FSceneModel);
  if (!params) return;
  params->SetParamOut(MakeAs<IQ3XStringDynArray, TQ3XStringDynArray>(
      std::make_shared<const std::vector<std::string>>(Value)));
  params->SetCustomFileDialog(GetCustomFileDialog());
  params->SetScuccess(true);
  if (TQ3XModalResultCallback callback = params->GetCallback()) callback(params);
}

void TQ3XCustomFileDialogController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  Deactivate();
  FinalizeIntf(FCustomFileDialogView);
}

}  // namespace q3x
