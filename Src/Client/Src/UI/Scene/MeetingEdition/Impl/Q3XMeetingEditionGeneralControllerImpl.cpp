#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionGeneralControllerImpl.h"

#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

std::string MeetingDefaultSubject(const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  if (!AConnectInfos) return {};
  std::string name = AConnectInfos->GetFullname();
  if (name.empty()) name = AConnectInfos->GetFirstName() + " " + AConnectInfos->GetLastName();
  return Format(GetRSText("RS_MEETING_SUBJECT"), name);
}

TQ3XMeetingEditionGeneralController::TQ3XMeetingEditionGeneralController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XMeetingEditionGeneralView>& AMeetingEditionGeneralView,
    const Ptr<IQ3XAsyncMeetingService>& AMeetingService, const IQ3XMeetingEditingInfosPtr& AMeeting,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XNotifiable>& AUpdateNotifiable) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  if (AUpdateNotifiable && Query<IQ3XWeakInterfacedObject>(AUpdateNotifiable))
    FUpdateNotifiable = WeakRef(AUpdateNotifiable);
  Q3X_ASSERT(AMeetingEditionGeneralView != nullptr, "mc1v");
  FMeetingEditionGeneralView = AMeetingEditionGeneralView;
  Q3X_ASSERT(AMeetingService != nullptr, "meeting service");
  FMeetingService = AMeetingService;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  FMeetingInfos = AMeeting;
  Q3X_ASSERT(APendingOperations != nullptr, "apo");
  FPendingOperations = APendingOperations;
  if (const Ptr<IQ3XPageSet> pageset = AStageController->GetPageset())
    pageset->AddListener(Ptr<IQ3XPageSetListener>(this));
  FMeetingEditionGeneralView->SetState(TQ3XMeetingEditionGeneralSceneState::megssWaiting);
  FMeetingEditionGeneralView->SetDefaultSubject(MeetingDefaultSubject(FConnectInfos));
}

TQ3XMeetingEditionGeneralController::~TQ3XMeetingEditionGeneralController() {
  FStageController.reset();
  FMeetingEditionGeneralView.reset();
  FMeetingService.reset();
  FConnectInfos.reset();
  FMeetingInfos.reset();
  FPendingOperations.reset();
  FUpdateNotifiable.reset();
}

std::string TQ3XMeetingEditionGeneralController::GetSceneName() { return kMeetingEditionGeneralSceneName; }

Ptr<IQ3XStageController> TQ3XMeetingEditionGeneralController::Stage() const {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

Ptr<IQ3XPageSet> TQ3XMeetingEditionGeneralController::Pageset() const {
  const Ptr<IQ3XStageController> stage = Stage();
  return stage ? stage->GetPageset() : nullptr;
}

void TQ3XMeetingEditionGeneralController::Initialize() {
  if (Pageset()) FMeetingEditionGeneralView->LayoutAsPage();
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
}

void TQ3XMeetingEditionGeneralController::Activate() {
  if (IsFinalized()) return;
  if (!FMeetingInfos) {
    FMeetingEditionGeneralView->SetState(TQ3XMeetingEditionGeneralSceneState::megssWaiting);
    FPendingOperations->Start(
        FMeetingService->GetMyDefaultMeetingInfos(FConnectInfos->GetEmail(), FConnectInfos->GetFirstName(),
                                                  FConnectInfos->GetLastName(), false),
        Self());
    return;
  }
  FMeetingEditionGeneralView->SetMeetingInfos(FMeetingInfos);
  FMeetingEditionGeneralView->SetState(TQ3XMeetingEditionGeneralSceneState::megssActive);
}

void TQ3XMeetingEditionGeneralController::Deactivate() {
  if (FPendingOperations) FPendingOperations->Unlink();
}

bool TQ3XMeetingEditionGeneralController::ShowError(const IInterfacePtr& AObservable) {
  Ptr<IQ3XWebServiceError> error;
  if (!Supports<IQ3XWebServiceError>(AObservable, error)) return false;
  FMeetingEditionGeneralView->SetErrorMessage(error->GetExceptionMsg(wseNone));
  return true;
}

void TQ3XMeetingEditionGeneralController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingEditionGeneralController.Update");
  if (IsFinalized()) return;
  IQ3XMeetingEditingInfosPtr record;
  if (Supports<IQ3XMeetingEditingInfos>(AObservable, record)) {
    FMeetingInfos = record;
    FMeetingEditionGeneralView->SetMeetingInfos(FMeetingInfos);
    FMeetingEditionGeneralView->SetState(TQ3XMeetingEditionGeneralSceneState::megssActive);
    return;
  }
  // Without a page set: the validation's answer pushes the mode page.
  Ptr<IQ3XInteger> seats;
  if (Supports<IQ3XInteger>(AObservable, seats)) {
    if (const Ptr<IQ3XStageController> stage = Stage())
      stage->PushScene(kMeetingEditionModeSceneName, NextPageModel(seats), true);
    return;
  }
  ShowError(AObservable);
}

IInterfacePtr TQ3XMeetingEditionGeneralController::NextPageModel(const IInterfacePtr& AAvailableSeats) {
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", FConnectInfos);
  model->AddSceneModel(kMeetingEditingInfosModelName, FMeetingInfos);
  if (FUpdateNotifiable) model->AddSceneModel("UpdateNotifiable", FUpdateNotifiable);
  model->AddSceneModel("AvailableSeats", AAvailableSeats);
  model->AddSceneModel("PrevPossible", MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
  return model;
}

void TQ3XMeetingEditionGeneralController::Validate(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) {
  if (IsFinalized() || !AMeetingInfos) return;
  if (AMeetingInfos->GetSubject().size() > kMeetingSubjectMaxLength) {
    FMeetingEditionGeneralView->SetErrorMessage(GetRSText("RSSubjectTooLong"));
    return;
  }
  if (const Ptr<IQ3XPageSet> pageset = Pageset()) {
    pageset->NeedNextEnabled();
    return;
  }
  FMeetingEditionGeneralView->SetState(TQ3XMeetingEditionGeneralSceneState::megssWaiting);
  FMeetingInfos = AMeetingInfos;
  FPendingOperations->Start(FMeetingService->ValidateMeetingInfos(FMeetingInfos), Self());
}

void TQ3XMeetingEditionGeneralController::PagesetPushScene(const Ptr<IQ3XPageSet>& ASender,
                                                           const std::string& ASceneName) {
  if (IsFinalized() || ASceneName == GetSceneName()) return;
  const IQ3XMeetingEditingInfosPtr record = FMeetingEditionGeneralView->GetMeetingInfos();
  Q3X_ASSERT(record != nullptr, "meeting infos");
  if (record->GetSubject().size() > kMeetingSubjectMaxLength) {
    if (ASender) ASender->SetSelectedKey(GetSceneName());
    FMeetingEditionGeneralView->SetErrorMessage(GetRSText("RSSubjectTooLong"));
    return;
  }
  FSceneToPush = ASceneName;
  FMeetingInfos = record;
  FMeetingEditionGeneralView->SetState(TQ3XMeetingEditionGeneralSceneState::megssWaiting);
  FPendingOperations->Start(
      FMeetingService->ValidateMeetingInfos(record),
      closure::IQ3XObserver([this](const IInterfacePtr& AAnswer) { Update_pushscene(AAnswer); },
                            {IInterfacePtr(Self())}));
}

void TQ3XMeetingEditionGeneralController::Update_pushscene(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingEditionGeneralController.UpdatePushScene");
  if (IsFinalized()) return;
  Ptr<IQ3XInteger> seats;
  if (Supports<IQ3XInteger>(AObservable, seats)) {
    // The page stays waiting under the next one and is refilled on return.
    const Ptr<IQ3XStageController> stage = Stage();
    if (!stage) return;
    const std::string next = FSceneToPush;
    stage->PushScene(next, NextPageModel(seats), true);
    if (const Ptr<IQ3XPageSet> pageset = stage->GetPageset()) pageset->SetSelectedKey(next);
    return;
  }
  ShowError(AObservable);
}

void TQ3XMeetingEditionGeneralController::PagesetPopScene(const Ptr<IQ3XPageSet>&, const std::string&) {
  if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

void TQ3XMeetingEditionGeneralController::Back() {
  if (const Ptr<IQ3XPageSet> pageset = Pageset(); pageset && pageset->NeedPreviousEnabled()) return;
  if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

void TQ3XMeetingEditionGeneralController::EditRecurrence(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) {
  Q3X_ASSERT(AMeetingInfos != nullptr, "meeting infos");
  FMeetingInfos = AMeetingInfos;
  const Ptr<IQ3XStageController> stage = Stage();
  if (!stage) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(kMeetingEditingInfosModelName, FMeetingInfos);
  stage->PushScene(kMeetingRecurrenceSceneName, model, true);
}

void TQ3XMeetingEditionGeneralController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FinalizeIntf(FMeetingEditionGeneralView);
  if (const Ptr<IQ3XPageSet> pageset = Pageset()) pageset->RemoveListener(Ptr<IQ3XPageSetListener>(this));
  Deactivate();
}

}  // namespace q3x
