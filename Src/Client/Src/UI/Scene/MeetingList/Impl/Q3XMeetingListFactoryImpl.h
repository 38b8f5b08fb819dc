// The factory of "meetingListScene": a new view, controller, async meeting
// service and operation list for every scene, over the periodic list of
// the meetings the user is to attend.
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XMeetingListFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each argument ("mcs", "mm", "msfna").
  TQ3XMeetingListFactory(const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                         const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                         const Ptr<IQ3XAsyncServiceFactory>& AMeetingServiceFactory);

  // The scene model is a list holding "ConnectInfos" and "StageController"
  // ("sc", "sm", "sml", "ci").
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  Ptr<IQ3XAsyncServiceFactory> FMeetingServiceFactory;
};

}  // namespace q3x
