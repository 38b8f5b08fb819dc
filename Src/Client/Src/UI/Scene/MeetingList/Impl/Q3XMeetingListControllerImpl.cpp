/*
 * Two sources report to the same Update: the periodic operation brings meeting lists for the view,
 * and the connection service changes the marks held by the item factory, followed by a refresh.
 * History pages take a path of their own through the pending operations and are added to the view.
 * Scheduling and the return to the shortcut scene act on the meeting edition stage, while details
 * open on the weakly held creating stage. Activate registers both observers; Deactivate removes
 * them and also runs as part of Finalize.
 */
#include "Client/Src/UI/Scene/MeetingList/Impl/Q3XMeetingListControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

void TQ3XMeetingListController::Initialize() {
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FHelpService->SetConnectInfos(FConnectInfos);
}

void TQ3XMeetingListController::Activate() {
  FMyMeetings->AddObserver(Self(), true);
  FMeetingListView->ShowScheduleButton(true);
  FMeetingConnectionService->RegisterObserver(Self());
  // The mark is set before the refresh below, so the list that refresh brings finds it in place.
  if (FMeetingConnectionService->GetConnected())
    FFmxSceneMeetingItemFactory->SetCurrentUniqueMeetingId(FMeetingConnectionService->GetUniqueMeetingId());
  FMyMeetings->Refresh();
}

// Finalize calls this too, so it can run a second time or without an earlier Activate.
void TQ3XMeetingListController::Deactivate() {
  if (FMyMeetings) FMyMeetings->RemoveObserver(Self());
  if (FMeetingConnectionService) FMeetingConnectionService->UnregisterObserver(Self());
}

void TQ3XMeetingListController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  Deactivate();
  // No history page reaches the scene once it is gone.
  if (FPendingOperations) FPendingOperations->Unlink();
  // The view goes last: both observers and the pending history reads are detached first, so none
  // of them reports to a finalized view.
  FinalizeIntf(FMeetingListView);
}

void TQ3XMeetingListController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingListController.Update");
  if (IsFinalized()) return;
  Ptr<IQ3XMeetingConnectionService> service;
  if (Supports<IQ3XMeetingConnectionService>(AObservable, service)) {
    if (service->GetConnecting()) {
      FFmxSceneMeetingItemFactory->SetConnectingMeeting(service->GetUniqueMeetingId());
    } else {
      FFmxSceneMeetingItemFactory->SetConnectingMeeting("");
      // Once connected to "A", the connecting mark is empty and the current mark is "A"; after a
      // disconnect both are empty. While connecting, the branch above leaves the current mark as
      // it was.
      FFmxSceneMeetingItemFactory->SetCurrentUniqueMeetingId(
          service->GetConnected() ? service->GetUniqueMeetingId() : std::string());
    }
    // The list comes back with the new marks.
    FMyMeetings->Refresh();
    return;
  }
  Ptr<IQ3XInterfaceList> list;
  if (Supports<IQ3XInterfaceList>(AObservable, list)) FMeetingListView->UpdateList(list);
}

void TQ3XMeetingListController::GoHome() {
  FMeetingEditionStageController->PopAllAndPush(kShortCutSceneName, nullptr, true);
}

// With "A" connected or connecting, a call for "A" only shows the shortcut scene, and a call for
// "B" shows it and then connects to "B". With neither state set, the stage is left alone and the
// connection starts directly.
void TQ3XMeetingListController::ToggleConnectionToMeeting(const std::string& AUniqueMeetingId) {
  IQ3XMeetingConnectionService& service = *FMeetingConnectionService;
  bool same = false;
  if (service.GetConnected() || service.GetConnecting()) {
    // Ids are compared as the exact texts.
    same = service.GetUniqueMeetingId() == AUniqueMeetingId;
    GoHome();
  }
  // The service itself leaves the other meeting first.
  if (!same) service.AsyncConnect(AUniqueMeetingId, "");
}

void TQ3XMeetingListController::Disconnect() {
  FMeetingConnectionService->Disconnect();
  GoHome();
}

// Listing and history records share one model name, so the details scene has to tell them apart by
// interface.
void TQ3XMeetingListController::ShowDetails(const IInterfacePtr& AMeetingInfos) {
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", FConnectInfos);
  model->AddSceneModel(kMeetingListingInfosModelName, AMeetingInfos);
  model->AddSceneModel("StageController", FMeetingEditionStageController);
  Ptr<IQ3XStageController> stage;
  // The creating stage may already be gone; then nothing is shown.
  if (WeakRefGetAs(FStageController, stage)) stage->PushScene(kMeetingDetailsSceneName, model, true);
}

void TQ3XMeetingListController::ShowMeetingInfos(const Ptr<IQ3XMeetingListingInfos>& AMeetingInfos) {
  ShowDetails(AMeetingInfos);
}

void TQ3XMeetingListController::ShowMeetingInfos(const Ptr<IQ3XMeetingHistoryInfos>& AMeetingInfos) {
  ShowDetails(AMeetingInfos);
}

void TQ3XMeetingListController::ScheduleMeeting() {
  // The wizard's scene model is the connect infos object itself.
  FMeetingEditionStageController->PopToFirstAndPush(kMeetingEditionSceneName, FConnectInfos, true);
}

void TQ3XMeetingListController::ReadMyMeetingsHistory(int32_t AStartIndex, int32_t ACount) {
  if (IsFinalized()) return;
  // The lambda holds a bare this, so the closure is also given a counted reference to the
  // controller.
  FPendingOperations->Start(
      FMeetingService->GetMyMeetingsHistory(AStartIndex, ACount),
      closure::IQ3XObserver([this](const IInterfacePtr& AAnswer) { Update_GetMyMeetingsHistory(AAnswer); },
                            {IInterfacePtr(static_cast<IQ3XObserver*>(this))}));
}

void TQ3XMeetingListController::Update_GetMyMeetingsHistory(const IInterfacePtr& AAnswer) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingListController.Update_GetMyMeetingsHistory");
  if (IsFinalized()) return;
  Ptr<IQ3XPaginedList> page;
  if (Supports<IQ3XPaginedList>(AAnswer, page)) {
    FMeetingListView->UpdateHistoryList(page->GetItems(), TQ3XItemListOperation::Add, -1);
    return;
  }
  // An answer that is neither a page nor an error is dropped without a message.
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AAnswer, error))
    FMeetingListView->SetErrorMessage(error->GetExceptionMsg(wseNone));
}

void TQ3XMeetingListController::ViewRecording(const Ptr<IQ3XMeetingHistoryInfos>& AMeetingHistoryInfos) {
  if (!AMeetingHistoryInfos) return;
  FHelpService->OpenQmdsURL(FHelpService->GetMeetingAttachmentsUri(AMeetingHistoryInfos->GetUniqueId()));
}

}  // namespace q3x
