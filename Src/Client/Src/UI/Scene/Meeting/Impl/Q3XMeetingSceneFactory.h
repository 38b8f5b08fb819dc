// The factory of "meetingScene": a new view, controller, meeting service,
// operation list and instant-meeting helper for every scene.
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Packages/Utils/Q3XBus.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XUINotificationManager.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XMeetingSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each argument ("mcs", "msf", "wsf", "FWarningNotifier",
  // "FUINotificationManager", "FMyMeetings", "amasf", "bus").
  TQ3XMeetingSceneFactory(const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                          const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingServiceFactory,
                          const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
                          const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                          const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                          const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                          const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeServiceFactory,
                          const Ptr<IQ3XBus>& ABus);

  // The scene model holds "ConnectInfos", "MeetingListingInfos" (a listing
  // or a history record) and "StageController" ("sc", "sml", "nci", "nmli",
  // "sci", "smli").
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingServiceFactory;
  Ptr<IQ3XWindowedStageFactory> FWindowedStageFactory;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingAttendeeServiceFactory;
  Ptr<IQ3XBus> FBus;
};

}  // namespace q3x
