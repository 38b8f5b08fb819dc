// Builds the outgoing call screen from its scene model ("ConnectInfos",
// "AttendeesList", "MeetingID", "MeetingInfos", optionally
// "ApplicationContext" for the features manager); every screen rings on the
// factory's one wave player.
#pragma once

#include <string>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XWaitingForCalleesSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // The first three are required; ASoundPath ends with a path delimiter.
  // Without a player the factory makes the sound server's one with
  // its first scene.
  TQ3XWaitingForCalleesSceneFactory(const Ptr<IQ3XAsyncServiceFactory>& AMeetingServiceFactory,
                                    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                                    const Ptr<IQ3XAsyncServicePeriodicOperation>& APeriodicMeetingToAttend,
                                    const std::string& ASoundPath,
                                    Ptr<IQ3XSimpleWavePlayer> ASimpleWavePlayer = nullptr);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServiceFactory> FMeetingServiceFactory;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncServicePeriodicOperation> FPeriodicMeetingToAttend;
  Ptr<IQ3XSimpleWavePlayer> FSimpleWavePlayer;
  std::string FSoundPath;
};

}  // namespace q3x
