// The controller of the "Meetings" page: shows the meetings to attend that
// the server communication manager keeps fresh while the scene is active,
// reads the history page by page, joins and leaves meetings through the
// meeting connection service and opens the details, the scheduling wizard
// and a past meeting's recordings.
#pragma once

#include <string>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListController.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListView.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneMeetingItemFactory.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XMeetingListController : public TQ3XFinalizableWeakInterfacedObject,
                                  public IQ3XObserver,
                                  public IQ3XMeetingListController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XObserver, IQ3XSceneController,
                 IQ3XMeetingListController)
  Q3X_CLASS_NAME(TQ3XMeetingListController)
  // Asserts every argument ("sc", "sfsc", "mlv", "mm", "mcs", "ci", "smif",
  // "ms", "po", "hs"); the creating stage is kept weakly.
  TQ3XMeetingListController(const Ptr<IQ3XStageController>& AStageController,
                            const Ptr<IQ3XStageController>& AMeetingEditionStageController,
                            const Ptr<IQ3XMeetingListView>& AMeetingListView,
                            const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                            const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                            const Ptr<IQ3XConnectInfos>& AConnectInfos,
                            const Ptr<IQ3XFmxSceneMeetingItemFactory>& AFmxSceneMeetingItemFactory,
                            const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                            const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                            const Ptr<IQ3XHelpService>& AHelpService) {
    Q3X_ASSERT(AStageController != nullptr, "sc");
    FStageController = WeakRef(AStageController);
    Q3X_ASSERT(AMeetingEditionStageController != nullptr, "sfsc");
    FMeetingEditionStageController = AMeetingEditionStageController;
    Q3X_ASSERT(AMeetingListView != nullptr, "mlv");
    FMeetingListView = AMeetingListView;
    Q3X_ASSERT(AMyMeetings != nullptr, "mm");
    FMyMeetings = AMyMeetings;
    Q3X_ASSERT(AMeetingConnectionService != nullptr, "mcs");
    FMeetingConnectionService = AMeetingConnectionService;
    Q3X_ASSERT(AConnectInfos != nullptr, "ci");
    FConnectInfos = AConnectInfos;
    Q3X_ASSERT(AFmxSceneMeetingItemFactory != nullptr, "smif");
    FFmxSceneMeetingItemFactory = AFmxSceneMeetingItemFactory;
    Q3X_ASSERT(AMeetingService != nullptr, "ms");
    FMeetingService = AMeetingService;
    Q3X_ASSERT(APendingOperations != nullptr, "po");
    FPendingOperations = APendingOperations;
    Q3X_ASSERT(AHelpService != nullptr, "hs");
    FHelpService = AHelpService;
  }

  void Initialize() override;
  // Observes the periodic operation (its last answer at once) and the
  // connection service, marks the connected meeting and asks for a fresh
  // list.
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FMeetingListView); }
  std::string GetSceneName() override { return kMeetingListSceneName; }
  void Finalize() override;

  // A change of the connection service, or an answer of the periodic
  // operation (main thread).
  void Update(const IInterfacePtr& AObservable) override;

  void ToggleConnectionToMeeting(const std::string& AUniqueMeetingId) override;
  void ShowMeetingInfos(const Ptr<IQ3XMeetingListingInfos>& AMeetingInfos) override;
  void ShowMeetingInfos(const Ptr<IQ3XMeetingHistoryInfos>& AMeetingInfos) override;
  void ScheduleMeeting() override;
  void ReadMyMeetingsHistory(int32_t AStartIndex, int32_t ACount) override;
  void ViewRecording(const Ptr<IQ3XMeetingHistoryInfos>& AMeetingHistoryInfos) override;
  void Disconnect() override;

  const Ptr<IQ3XAsyncServicePeriodicOperation>& GetMyMeetings() const { return FMyMeetings; }

 private:
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }
  void ShowDetails(const IInterfacePtr& AMeetingInfos);
  void Update_GetMyMeetingsHistory(const IInterfacePtr& AAnswer);
  void GoHome();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XStageController> FMeetingEditionStageController;
  Ptr<IQ3XMeetingListView> FMeetingListView;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XFmxSceneMeetingItemFactory> FFmxSceneMeetingItemFactory;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XHelpService> FHelpService;
};

}  // namespace q3x
