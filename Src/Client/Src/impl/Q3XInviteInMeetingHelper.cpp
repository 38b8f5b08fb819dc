/*
 * Runs two server requests in a row, where each answer starts the next step:
 * ShowMeetingAttendeesSelection asks for the meeting, its answer is converted and sent for
 * validation, and the second answer pushes the invite scene. FMeetingInfos carries the converted
 * record from one answer to the other. The host stage is held weakly throughout, so the user may
 * close it meanwhile. An error, a failed conversion, a vanished host or a finalized helper ends
 * the chain without a scene. CreateInviteInMeetingHelper assembles the collaborators from the
 * application context.
 */
#include "Client/Src/impl/Q3XInviteInMeetingHelperImpl.h"

#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

// Stores and checks its collaborators only; no request starts before
// ShowMeetingAttendeesSelection.
TQ3XInviteInMeetingHelper::TQ3XInviteInMeetingHelper(
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XMeetingInfosConverter>& AMeetingInfosConverter, int64_t AMeetingID, bool AIsOrganizer)
    : FConnectInfos(AConnectInfos),
      FMeetingService(AMeetingService),
      FPendingOperations(APendingOperations),
      FMeetingInfosConverter(AMeetingInfosConverter),
      FMeetingID(AMeetingID),
      FIsOrganizer(AIsOrganizer) {
  Q3X_ASSERT(FConnectInfos != nullptr, "ci");
  Q3X_ASSERT(FMeetingService != nullptr, "ms");
  Q3X_ASSERT(FPendingOperations != nullptr, "po");
  Q3X_ASSERT(FMeetingInfosConverter != nullptr, "mic");
}

void TQ3XInviteInMeetingHelper::ShowMeetingAttendeesSelection(
    const Ptr<IQ3XStageController>& AHostStageController) {
  // A repeated call lets go of the weak reference from the previous one before taking the new
  // host.
  if (FHostStageController) FinalizeAndNil(FHostStageController);
  Q3X_ASSERT(AHostStageController != nullptr, "uahsc");
  FHostStageController = WeakRef(AHostStageController);
  // The service gets its connection data before the first request. The validation request later
  // relies on this same set-up and does not repeat it.
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  // The observer keeps the helper alive until the answer.
  const IInterfacePtr self(static_cast<IQ3XInviteInMeetingHelper*>(this));
  FPendingOperations->Start(
      FMeetingService->GetMeetingFullInfos(FMeetingID),
      closure::IQ3XObserver([this](const IInterfacePtr& AAnswer) { Update_GetMeetingFullInfos(AAnswer); },
                            {self}));
}

// The answer object is either the result or an error, told apart by the interface it supports. An
// answer can still arrive after Finalize, so that check comes before any new request is started.
void TQ3XInviteInMeetingHelper::Update_GetMeetingFullInfos(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XInviteInMeetingHelper.Update_GetMeetingFullInfos");
  if (IsFinalized()) return;
  IQ3XMeetingFullInfosPtr infos;
  if (Supports<IQ3XMeetingFullInfos>(AObservable, infos)) {
    // Kept in a field because the validation answer brings back only a number, while the scene
    // needs the record as well.
    FMeetingInfos = FMeetingInfosConverter->ConvertMeetingFullInfosToMeetingEditingInfos(infos);
    if (!FMeetingInfos) return;
    const IInterfacePtr self(static_cast<IQ3XInviteInMeetingHelper*>(this));
    FPendingOperations->Start(
        FMeetingService->ValidateMeetingInfos(FMeetingInfos),
        closure::IQ3XObserver([this](const IInterfacePtr& AAnswer) { Update_ValidateMeetingInfos(AAnswer); },
                              {self}));
    return;
  }
  // An error ends the flow without a word to the user.
  if (Ptr<IQ3XWebServiceError> error; Supports<IQ3XWebServiceError>(AObservable, error))
    (void)error->GetExceptionMsg(wseNone);
}

// Success is an integer object holding the free seats. With 12 seats, that same object goes into
// the model as "AvailableSeats", without being unpacked.
void TQ3XInviteInMeetingHelper::Update_ValidateMeetingInfos(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XInviteInMeetingHelper.Update_ValidateMeetingInfos");
  if (IsFinalized()) return;
  Ptr<IQ3XInteger> seats;
  if (Supports<IQ3XInteger>(AObservable, seats)) {
    // The entries are found by their string keys, so the compiler will not notice a key that
    // differs from the one the scene reads.
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", IInterfacePtr(FConnectInfos));
    model->AddSceneModel("MeetingEditingInfos", IInterfacePtr(FMeetingInfos));
    model->AddSceneModel("AvailableSeats", IInterfacePtr(seats));
    model->AddSceneModel("PrevPossible", Make<TQ3XBoolean>(true));
    Ptr<IQ3XStageController> host;
    // The host may have closed during the two requests. The model is then simply dropped.
    if (FHostStageController && WeakRefGetAs(FHostStageController, host))
      host->PushScene(cMeetingEditionInviteSceneName, IInterfacePtr(model), true);
    return;
  }
  // As with the first answer, an error opens no scene.
  if (Ptr<IQ3XWebServiceError> error; Supports<IQ3XWebServiceError>(AObservable, error))
    (void)error->GetExceptionMsg(wseNone);
}

// A second call returns at once. Unlink detaches the operations still pending, and the IsFinalized
// checks in the two answers cover one that is already on its way.
void TQ3XInviteInMeetingHelper::Finalize() {
  if (IsFinalized()) return;
  TFinalizableInterfacedObject::Finalize();
  if (FHostStageController) FinalizeAndNil(FHostStageController);
  if (FPendingOperations) FPendingOperations->Unlink();
}

// Builds a helper for one meeting. The host stage is not stored here; it is handed to
// ShowMeetingAttendeesSelection later. Missing connection data is caught by the helper's
// constructor, the other context objects by the checks below.
Ptr<IQ3XInviteInMeetingHelper> CreateInviteInMeetingHelper(
    const Ptr<IQ3XApplicationContext>& AApplicationContext, const Ptr<IQ3XStageController>& AStageController,
    int64_t AMeetingId, bool AIsOrganizer) {
  Q3X_ASSERT(AStageController != nullptr, "mcs");
  const Ptr<IQ3XConnectInfos> connectInfos =
      Query<IQ3XConnectInfos>(AApplicationContext->GetContextObjectIntf(cCtxConnectInfos));
  const Ptr<IQ3XProxySettingsRetrieverFactory> retrieverFactory = Query<IQ3XProxySettingsRetrieverFactory>(
      AApplicationContext->GetContextObjectIntf(cCtxProxySettingsRetrieverFactory));
  Q3X_ASSERT(retrieverFactory != nullptr, "psrf");
  const Ptr<IQ3XProxySettingsCache> cache =
      Query<IQ3XProxySettingsCache>(AApplicationContext->GetContextObjectIntf(cCtxProxySettingsCache));
  Q3X_ASSERT(cache != nullptr, "psc");
  const auto factory =
      MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncMeetingServiceFactoryImpl>(cache, retrieverFactory);
  const Ptr<IQ3XAsyncMeetingService> service = Query<IQ3XAsyncMeetingService>(factory->CreateAsyncService());
  // Each helper gets an operation list of its own, so its Unlink cannot detach another helper's
  // requests.
  return MakeAs<IQ3XInviteInMeetingHelper, TQ3XInviteInMeetingHelper>(
      connectInfos, service, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(), AMeetingId, AIsOrganizer);
}

}  // namespace q3x
