// The shared actions on activities, as far as the activity list and the
// notification stack need them today: fetching the feed, marking read and
// deleting, each announced on the bus once the server agreed. Opening what
// an activity points to and answering requests come with the call and
// contact actions; a click does nothing yet.
#pragma once

#include <functional>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "WebServices/Async/Q3XAsyncActivitiesService.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"

namespace q3x {

class TQ3XActivityCommonController : public TFinalizableInterfacedObject,
                                     public IQ3XActivityCommonController {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XActivityCommonController)
  Q3X_CLASS_NAME(TQ3XActivityCommonController)
  // The main scene controller is kept weakly; the instant-meeting helper as
  // it is given.
  TQ3XActivityCommonController(const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                               const Ptr<IQ3XAsyncActivitiesService>& AActivitiesService,
                               const Ptr<IQ3XAsyncContactService>& AContactService,
                               const Ptr<IQ3XAsyncMeetingAttendeeService>& AMeetingAttendeeService,
                               const Ptr<IQ3XMainSceneController>& AMainSceneController,
                               const IInterfacePtr& AInstantMeetingHelper,
                               const Ptr<IQ3XHelpService>& AHelpService,
                               const Ptr<IQ3XMainFormManager>& AMainFormManager, const Ptr<IQ3XBus>& ABus);

  void SetUp(const Ptr<IQ3XConnectInfos>& AConnectInfos) override;
  Ptr<IQ3XAsyncServiceOperation> GetActivities(int32_t ACount, bool AOnlyNotRead, TDateTime ABefore,
                                               TDateTime AAfter) override;
  bool ReadActivityIfNeeded(const IInterfacePtr&) override { return false; }
  void SetRead(const std::vector<IInterfacePtr>& AActivities, bool AValue,
               std::function<void(bool)> ACallback) override;
  void ForceRead(const std::vector<IInterfacePtr>& AActivities, bool AValue,
                 std::function<void(bool)> ACallback) override;
  void ClickOnItem(const IInterfacePtr&, int32_t, const IInterfacePtr&) override {}
  void Delete(const IInterfacePtr& AActivity, std::function<void(bool)> ACallback) override;
  void Delete(std::function<void(bool)> ACallback) override;
  void SetRead(std::function<void(bool)> ACallback) override;
  // Drops the pending calls: no callback runs afterwards.
  void Finalize() override;

  const IInterfacePtr& InstantMeetingHelper() const { return FInstantMeetingHelper; }
  const Ptr<IQ3XAsyncServiceOperationList>& PendingOperations() const { return FPendingOperations; }

 private:
  // Starts AOperation; AOnSuccess runs on the server's success, then
  // ACallback gets the outcome.
  void Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation, std::function<void()> AOnSuccess,
           std::function<void(bool)> ACallback);

  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncActivitiesService> FActivitiesService;
  Ptr<IQ3XAsyncContactService> FContactService;
  Ptr<IQ3XAsyncMeetingAttendeeService> FMeetingAttendeeService;
  Ptr<IQ3XWeakRef> FMainSceneController;
  IInterfacePtr FInstantMeetingHelper;
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XMainFormManager> FMainFormManager;
  Ptr<IQ3XBus> FBus;
};

}  // namespace q3x
