#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityCommonControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClosure.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

using rest_activities::IActivity;

TQ3XActivityCommonController::TQ3XActivityCommonController(
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XAsyncActivitiesService>& AActivitiesService,
    const Ptr<IQ3XAsyncContactService>& AContactService,
    const Ptr<IQ3XAsyncMeetingAttendeeService>& AMeetingAttendeeService,
    const Ptr<IQ3XMainSceneController>& AMainSceneController, const IInterfacePtr& AInstantMeetingHelper,
    const Ptr<IQ3XHelpService>& AHelpService, const Ptr<IQ3XMainFormManager>& AMainFormManager,
    const Ptr<IQ3XBus>& ABus)
    : FPendingOperations(APendingOperations),
      FActivitiesService(AActivitiesService),
      FContactService(AContactService),
      FMeetingAttendeeService(AMeetingAttendeeService),
      FInstantMeetingHelper(AInstantMeetingHelper),
      FHelpService(AHelpService),
      FMainFormManager(AMainFormManager),
      FBus(ABus) {
  Q3X_ASSERT(FPendingOperations != nullptr, "po");
  Q3X_ASSERT(FActivitiesService != nullptr, "as");
  Q3X_ASSERT(FContactService != nullptr, "cs");
  Q3X_ASSERT(FMeetingAttendeeService != nullptr, "mas");
  Q3X_ASSERT(FHelpService != nullptr, "hs");
  Q3X_ASSERT(FBus != nullptr, "bus");
  if (AMainSceneController) FMainSceneController = WeakRef(AMainSceneController);
}

void TQ3XActivityCommonController::SetUp(const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  const Ptr<IQ3XBaseConnectInfos> infos(AConnectInfos);
  FActivitiesService->SetUp(infos);
  FContactService->SetUp(infos);
  FMeetingAttendeeService->SetUp(infos);
  FHelpService->SetConnectInfos(AConnectInfos);
}

Ptr<IQ3XAsyncServiceOperation> TQ3XActivityCommonController::GetActivities(int32_t ACount, bool AOnlyNotRead,
                                                                           TDateTime ABefore,
                                                                           TDateTime AAfter) {
  if (IsFinalized()) return nullptr;
  return FActivitiesService->GetActivities(ABefore, ACount, AOnlyNotRead, AAfter);
}

void TQ3XActivityCommonController::Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                                       std::function<void()> AOnSuccess,
                                       std::function<void(bool)> ACallback) {
  if (IsFinalized() || !AOperation) return;
  FPendingOperations->Start(
      AOperation, closure::IQ3XObserver([AOnSuccess = std::move(AOnSuccess),
                                         ACallback = std::move(ACallback)](const IInterfacePtr& AAnswer) {
        const bool success = IsWebServiceSuccess(AAnswer);
        if (success && AOnSuccess) AOnSuccess();
        if (ACallback) ACallback(success);
      }));
}

void TQ3XActivityCommonController::SetRead(const std::vector<IInterfacePtr>& AActivities, bool AValue,
                                           std::function<void(bool)> ACallback) {
  rest_activities::TActivities activities;
  for (const IInterfacePtr& i : AActivities)
    if (const Ptr<IActivity> a = Query<IActivity>(i)) activities.push_back(a);
  Run(
      FActivitiesService->SetRead(activities, AValue),
      [bus = FBus, activities, AValue] {
        for (const Ptr<IActivity>& a : activities) {
          if (a->IsRead() != AValue) a->SetRead(AValue);
          bus->Send(AValue ? cBusChannel_Activity_SetRead_True : cBusChannel_Activity_SetRead_False,
                    IInterfacePtr(a));
        }
      },
      std::move(ACallback));
}

void TQ3XActivityCommonController::ForceRead(const std::vector<IInterfacePtr>& AActivities, bool AValue,
                                             std::function<void(bool)> ACallback) {
  SetRead(AActivities, AValue, std::move(ACallback));
}

void TQ3XActivityCommonController::Delete(const IInterfacePtr& AActivity,
                                          std::function<void(bool)> ACallback) {
  const Ptr<IActivity> activity = Query<IActivity>(AActivity);
  if (!activity) return;
  Run(
      FActivitiesService->Delete(activity),
      [bus = FBus, activity] { bus->Send(cBusChannel_Activity_Delete, IInterfacePtr(activity)); },
      std::move(ACallback));
}

void TQ3XActivityCommonController::Delete(std::function<void(bool)> ACallback) {
  Run(
      FActivitiesService->Delete(), [bus = FBus] { bus->Send(cBusChannel_Activity_ResetCount, nullptr); },
      std::move(ACallback));
}

void TQ3XActivityCommonController::SetRead(std::function<void(bool)> ACallback) {
  Run(
      FActivitiesService->SetRead(true),
      [bus = FBus] { bus->Send(cBusChannel_Activity_ResetCount, nullptr); }, std::move(ACallback));
}

void TQ3XActivityCommonController::Finalize() {
  if (IsFinalized()) return;
  TFinalizableInterfacedObject::Finalize();
  FPendingOperations->Unlink();
  FInstantMeetingHelper.reset();
  FMainSceneController.reset();
}

}  // namespace q3x
