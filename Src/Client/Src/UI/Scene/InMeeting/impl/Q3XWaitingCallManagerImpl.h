// The meeting's waiting-call tiles: while a room system or phone attendee
// of the meeting is invited but not connected, a "waitingCall" tile rings
// for it on the video stage. The attendee list comes from the periodic
// full-information answers; a tile goes when its attendee connects or when
// its own waiting time is over. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/InMeeting/Q3XWaitingCallManager.h"
#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallController.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

class TQ3XWaitingCallManager : public TQ3XFinalizableWeakInterfacedObject,
                               public IQ3XElapsedTimeWaitingCall,
                               public IQ3XObserver,
                               public IQ3XConnectedUserChangeAware,
                               public IQ3XWaitingCallManager {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XElapsedTimeWaitingCall, IQ3XObserver,
                 IQ3XConnectedUserChangeAware, IQ3XWaitingCallManager)
  Q3X_CLASS_NAME(TQ3XWaitingCallManager)
  // All required ("msc", "ms", "mirc", "cul"); the stage is kept weakly.
  // Observes AMeetingService (told the last answer at once) and listens to
  // AConnectedUserList.
  TQ3XWaitingCallManager(const Ptr<IQ3XBrivelStageController>& ABrivelStageController,
                         const Ptr<IQ3XAsyncServicePeriodicOperation>& AMeetingService,
                         const Ptr<IQ3XMulticastCadencerController>& AMeetingInfoRefreshCadencer,
                         const Ptr<IQ3XConnectedUserList>& AConnectedUserList);

  void ElapsedTime(const std::string& ANickName) override;
  // A full-information answer; an error answer changes nothing.
  void Update(const IInterfacePtr& AObservable) override;
  void UserConnected(int32_t ASessionID, const std::string& ANickName, bool ALocalUser) override;
  void UserDisconnected(int32_t ASessionID) override;
  // Stops observing and listening and ends the refresh; later answers,
  // connections and elapsed times change nothing.
  void Finalize() override;

  // The nicknames of the tiles, in creation order.
  std::vector<std::string> WaitingNickNames();

 private:
  void CheckAttendees();
  void AddWaitingCall(const std::string& AName);
  Ptr<IQ3XWaitingCallController> FindWaitingCall(const std::string& AName);
  void RemoveWaitingCall(const std::string& AName);

  Ptr<IQ3XWeakRef> FBrivelStageController;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMeetingService;
  IQ3XMeetingFullInfosPtr FMeetingInfos;
  std::vector<Ptr<IQ3XWaitingCallController>> FWaitingCallSceneList;
  std::vector<std::string> FAttendeesList;
  Ptr<IQ3XMulticastCadencerController> FMeetingInfoRefreshCadencer;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
};

}  // namespace q3x
