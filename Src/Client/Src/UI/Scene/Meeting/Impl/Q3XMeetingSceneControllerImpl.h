// The controller of the meeting details: loads the record, tells the view
// its state, keeps the waiting room of organizers, and opens the wizard, the
// invite page, the home scene or a new call. Answers arrive on the main
// thread through the operation list; the activity events through the bus.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XMeetingListHelper.h"
#include "Client/Src/UI/Scene/Meeting/Q3XMeetingSceneController.h"
#include "Client/Src/UI/Scene/Meeting/Q3XMeetingView.h"
#include "Client/Src/UI/Scene/Q3XInstantMeetingHelper.h"
#include "Client/Src/UI/Scene/Q3XMeetingInfosConverter.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XMeetingSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                   public IQ3XBusReceiver,
                                   public IQ3XNotifiable,
                                   public IQ3XObserver,
                                   public IQ3XMeetingSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XBusReceiver, IQ3XNotifiable, IQ3XObserver,
                 IQ3XSceneController, IQ3XMeetingSceneController)
  Q3X_CLASS_NAME(TQ3XMeetingSceneController)
  // Asserts each argument ("sc", "smv", "ci", "mid": above 0, "mcs", "ms",
  // "sf", "mic", "po", "sfsc", "lstHelper", "imh", "amasf", "bus"); keeps
  // the stage weakly and follows the activity events.
  TQ3XMeetingSceneController(const Ptr<IQ3XStageController>& AStageController,
                             const Ptr<IQ3XMeetingView>& AMeetingView,
                             const Ptr<IQ3XConnectInfos>& AConnectInfos, int64_t AMeetingId,
                             const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                             const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                             const Ptr<IQ3XWindowedStageFactory>& AStageFactory,
                             const Ptr<IQ3XMeetingInfosConverter>& AMeetingInfosConverter,
                             const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                             const Ptr<IQ3XStageController>& AMeetingEditionStageController,
                             const Ptr<IQ3XMeetingListHelper>& AMeetingListHelper,
                             const Ptr<IQ3XInstantMeetingHelper>& AInstantMeetingHelper,
                             const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeServiceFactory,
                             const Ptr<IQ3XBus>& ABus);

  // Sets the meeting service up and loads the record.
  void Initialize() override;
  void Activate() override {}
  // Drops the answers still pending.
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FMeetingView); }
  std::string GetSceneName() override { return kMeetingSceneName; }
  void Finalize() override;

  void JoinMeeting() override;
  void ModifyMeeting() override;
  void StopMeeting() override;
  void DeleteMeeting() override;
  void VideoCall(bool AAudioOnly) override;
  void CreateNew() override;
  void BackToMeetingList() override;
  void GetMeetingInfos() override;
  bool IsCall() override { return FMeetingInfos && FMeetingInfos->GetCall(); }
  Ptr<IQ3XMeetingWaitingList> GetMeetingWaitingList() override { return FMeetingWaitingList; }

  // The answers of the web-service calls (main thread).
  void Update(const IInterfacePtr& AObservable) override;
  // The wizard saved a change: the record is read again.
  void DoNotify() override;
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;

  const IQ3XMeetingFullInfosPtr& MeetingInfos() const { return FMeetingInfos; }
  bool CanOrganize() const { return FCanOrganize; }

 private:
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }
  void Update_GetMeetingInfosBeforeModify(const IInterfacePtr& AAnswer);
  void ShowRecord(const IQ3XMeetingFullInfosPtr& AMeetingInfos);

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XMeetingView> FMeetingView;
  IQ3XMeetingFullInfosPtr FMeetingInfos;
  int64_t FMeetingId = 0;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XMeetingListHelper> FMeetinglistHelper;
  Ptr<IQ3XInstantMeetingHelper> FInstantMeetingHelper;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingAttendeeServiceFactory;
  Ptr<IQ3XWindowedStageFactory> FStageFactory;
  Ptr<IQ3XStageController> FMeetingEditionStageController;
  Ptr<IQ3XMeetingInfosConverter> FConverter;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  bool FCanOrganize = false;
  Ptr<IQ3XMeetingWaitingList> FMeetingWaitingList;
  Ptr<IQ3XBus> FBus;
};

}  // namespace q3x
