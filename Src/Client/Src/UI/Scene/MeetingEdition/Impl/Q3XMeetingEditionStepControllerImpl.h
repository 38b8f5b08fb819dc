// What the mode and security pages of the meeting edition wizard share in
// their controllers. Each works in two settings: as a wizard page on a
// stage with a page set, where Next asks the page set for the next page
// and the record is validated when the wizard asks for that page's push;
// or as a stand-alone step, where Next validates the record and pushes the
// next page itself. Both hand the next page the record, the connect
// infos, the notifiable, the seats the server left and the way back.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionGeneral.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "UI/Q3XPageSet.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

// The names a step controller is told apart by.
struct TQ3XMeetingStepNames {
  const char* SceneName;      // the page's own scene
  const char* NextSceneName;  // pushed by the stand-alone step
  const char* UpdateTag;      // main-thread assertion of the answers
  const char* UpdatePushSceneTag;
};

// TIntf: the page's controller interface; TView: its view interface, with
// SetMeetingInfos, GetMeetingInfos, SetErrorMessage, SetState and
// LayoutAsPage; TState: the view's state enumeration.
template <class TIntf, class TView, class TState>
class TQ3XMeetingEditionStepController : public TQ3XFinalizableWeakInterfacedObject,
                                         public TIntf,
                                         public IQ3XPageSetListener,
                                         public IQ3XObserver {
 public:
  // Asserts "sc", "mc1v", "meeting service", "ci", "apo"; AMeeting is nil
  // when the default record is to be fetched.
  TQ3XMeetingEditionStepController(const TQ3XMeetingStepNames& ANames,
                                   const Ptr<IQ3XStageController>& AStageController, const Ptr<TView>& AView,
                                   const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                                   const IQ3XMeetingEditingInfosPtr& AMeeting,
                                   const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                   const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                   const Ptr<IQ3XNotifiable>& AUpdateNotifiable)
      : FNames(ANames) {
    Q3X_ASSERT(AStageController != nullptr, "sc");
    FStageController = WeakRef(AStageController);
    Q3X_ASSERT(AView != nullptr, "mc1v");
    FView = AView;
    Q3X_ASSERT(AMeetingService != nullptr, "meeting service");
    FMeetingService = AMeetingService;
    Q3X_ASSERT(AConnectInfos != nullptr, "ci");
    FConnectInfos = AConnectInfos;
    FMeetingInfos = AMeeting;
    Q3X_ASSERT(APendingOperations != nullptr, "apo");
    FPendingOperations = APendingOperations;
    if (AUpdateNotifiable && Query<IQ3XWeakInterfacedObject>(AUpdateNotifiable))
      FUpdateNotifiable = WeakRef(AUpdateNotifiable);
    if (const Ptr<IQ3XPageSet> pageset = AStageController->GetPageset())
      pageset->AddListener(Ptr<IQ3XPageSetListener>(this));
    FView->SetState(TState::megssWaiting);
  }
  ~TQ3XMeetingEditionStepController() override {
    FStageController.reset();
    FView.reset();
    FMeetingService.reset();
    FConnectInfos.reset();
    FMeetingInfos.reset();
    FPendingOperations.reset();
    FUpdateNotifiable.reset();
  }

  void Initialize() override {
    if (const Ptr<IQ3XPageSet> pageset = Pageset()) {
      FView->LayoutAsPage();
      InitializeOnPageset(pageset);
    }
    FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  }

  void Activate() override {
    if (IsFinalized()) return;
    if (!FMeetingInfos) {
      FView->SetState(TState::megssWaiting);
      FPendingOperations->Start(
          FMeetingService->GetMyDefaultMeetingInfos(FConnectInfos->GetEmail(), FConnectInfos->GetFirstName(),
                                                    FConnectInfos->GetLastName(), false),
          Self());
      return;
    }
    FView->SetMeetingInfos(FMeetingInfos);
    FView->SetState(TState::megssActive);
  }

  // Pending answers are dropped.
  void Deactivate() override {
    if (FPendingOperations) FPendingOperations->Unlink();
  }
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return FNames.SceneName; }

  void Validate(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) override {
    if (IsFinalized() || !AMeetingInfos) return;
    if (AMeetingInfos->GetSubject().size() > kMeetingSubjectMaxLength) {
      FView->SetErrorMessage(GetRSText("RSSubjectTooLong"));
      return;
    }
    if (const Ptr<IQ3XPageSet> pageset = Pageset()) {
      pageset->NeedNextEnabled();
      return;
    }
    FView->SetState(TState::megssWaiting);
    FMeetingInfos = AMeetingInfos;
    FPendingOperations->Start(FMeetingService->ValidateMeetingInfos(FMeetingInfos), Self());
  }

  void Back() override {
    if (const Ptr<IQ3XPageSet> pageset = Pageset(); pageset && pageset->NeedPreviousEnabled()) return;
    if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
  }

  // The default record's answer, and without a page set the validation's.
  void Update(const IInterfacePtr& AObservable) override {
    Q3X_ASSERT(IsMainThread(), FNames.UpdateTag);
    if (IsFinalized()) return;
    IQ3XMeetingEditingInfosPtr record;
    if (Supports<IQ3XMeetingEditingInfos>(AObservable, record)) {
      FMeetingInfos = record;
      FView->SetMeetingInfos(FMeetingInfos);
      FView->SetState(TState::megssActive);
      return;
    }
    Ptr<IQ3XInteger> seats;
    if (Supports<IQ3XInteger>(AObservable, seats)) {
      if (const Ptr<IQ3XStageController> stage = Stage())
        stage->PushScene(FNames.NextSceneName, NextPageModel(seats), true);
      return;
    }
    ShowError(AObservable);
  }

  void PagesetItemsChanged(const Ptr<IQ3XPageSet>&) override {}
  void PagesetNeedSelected(const Ptr<IQ3XPageSet>&, int32_t, int32_t) override {}
  void PagesetSelectedChanged(const Ptr<IQ3XPageSet>&, int32_t, int32_t) override {}
  void PagesetEnabledChanged(const Ptr<IQ3XPageSet>&, int32_t, bool, bool) override {}

  // The wizard asks for another page: the record is checked and validated
  // before that page is pushed and selected.
  void PagesetPushScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) override {
    if (IsFinalized() || ASceneName == FNames.SceneName) return;
    const IQ3XMeetingEditingInfosPtr record = FView->GetMeetingInfos();
    if (!RecordFromViewChecked(record)) return;
    if (record->GetSubject().size() > kMeetingSubjectMaxLength) {
      if (ASender) ASender->SetSelectedKey(FNames.SceneName);
      FView->SetErrorMessage(GetRSText("RSSubjectTooLong"));
      return;
    }
    FSceneToPush = ASceneName;
    FMeetingInfos = record;
    FView->SetState(TState::megssWaiting);
    FPendingOperations->Start(
        FMeetingService->ValidateMeetingInfos(record),
        closure::IQ3XObserver([this](const IInterfacePtr& AAnswer) { Update_pushscene(AAnswer); },
                              {IInterfacePtr(Self())}));
  }

  void PagesetPopScene(const Ptr<IQ3XPageSet>&, const std::string&) override {
    if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
  }

  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    FinalizeIntf(FView);
    if (const Ptr<IQ3XPageSet> pageset = Pageset()) pageset->RemoveListener(Ptr<IQ3XPageSetListener>(this));
    Deactivate();
  }

  IQ3XMeetingEditingInfosPtr MeetingInfos() const { return FMeetingInfos; }

 protected:
  // What a page does more on a wizard's stage at Initialize.
  virtual void InitializeOnPageset(const Ptr<IQ3XPageSet>&) {}
  // Whether the record taken from the view on a push request may go on;
  // a nil record never does.
  virtual bool RecordFromViewChecked(const IQ3XMeetingEditingInfosPtr& ARecord) { return ARecord != nullptr; }

  Ptr<IQ3XStageController> Stage() const {
    Ptr<IQ3XStageController> stage;
    WeakRefGetAs(FStageController, stage);
    return stage;
  }
  Ptr<IQ3XPageSet> Pageset() const {
    const Ptr<IQ3XStageController> stage = Stage();
    return stage ? stage->GetPageset() : nullptr;
  }
  const Ptr<TView>& View() const { return FView; }
  const Ptr<IQ3XConnectInfos>& ConnectInfos() const { return FConnectInfos; }
  void KeepMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) { FMeetingInfos = AMeetingInfos; }

 private:
  IInterfacePtr NextPageModel(const IInterfacePtr& AAvailableSeats) {
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", FConnectInfos);
    model->AddSceneModel(kMeetingEditingInfosModelName, FMeetingInfos);
    if (FUpdateNotifiable) model->AddSceneModel("UpdateNotifiable", FUpdateNotifiable);
    model->AddSceneModel("AvailableSeats", AAvailableSeats);
    model->AddSceneModel("PrevPossible", MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
    return model;
  }
  void Update_pushscene(const IInterfacePtr& AObservable) {
    Q3X_ASSERT(IsMainThread(), FNames.UpdatePushSceneTag);
    if (IsFinalized()) return;
    Ptr<IQ3XInteger> seats;
    if (Supports<IQ3XInteger>(AObservable, seats)) {
      const Ptr<IQ3XStageController> stage = Stage();
      if (!stage) return;
      const std::string next = FSceneToPush;
      stage->PushScene(next, NextPageModel(seats), true);
      if (const Ptr<IQ3XPageSet> pageset = stage->GetPageset()) pageset->SetSelectedKey(next);
      return;
    }
    ShowError(AObservable);
  }
  bool ShowError(const IInterfacePtr& AObservable) {
    Ptr<IQ3XWebServiceError> error;
    if (!Supports<IQ3XWebServiceError>(AObservable, error)) return false;
    FView->SetErrorMessage(error->GetExceptionMsg(wseNone));
    return true;
  }
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }

  TQ3XMeetingStepNames FNames;
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<TView> FView;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  IQ3XMeetingEditingInfosPtr FMeetingInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XWeakRef> FUpdateNotifiable;
  std::string FSceneToPush;
};

}  // namespace q3x
