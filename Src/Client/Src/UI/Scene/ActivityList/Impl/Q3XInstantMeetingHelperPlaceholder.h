// Stands for the helper that places instant calls from an activity, until
// the call actions come: it keeps what it is built with and places no call.
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Packages/Utils/Q3XBase.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

// Has no interface of its own beyond TInterfacedObject, so a holder needs the concrete type and
// reads what it was built with straight from the public fields.
class TQ3XInstantMeetingHelperPlaceholder : public TInterfacedObject {
 public:
  // Copies the eight references in field order and asserts none of them, unlike
  // TQ3XAddContactController: a null argument is simply kept as null, so a reader of the fields
  // has to test them.
  TQ3XInstantMeetingHelperPlaceholder(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                      const Ptr<IQ3XAsyncService>& AMeetingService,
                                      const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                      const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                                      const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                                      const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                                      const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                                      const Ptr<IQ3XStageController>& AStageController)
      : ConnectInfos(AConnectInfos),
        MeetingService(AMeetingService),
        PendingOperations(APendingOperations),
        WarningNotifier(AWarningNotifier),
        UINotificationManager(AUINotificationManager),
        MeetingConnectionService(AMeetingConnectionService),
        MyMeetings(AMyMeetings),
        StageController(AStageController) {}
  // Sets the flag and touches none of the stored references, so it works whatever they hold, and a
  // second call changes nothing.
  void Initialize() { Initialized = true; }

  Ptr<IQ3XConnectInfos> ConnectInfos;
  Ptr<IQ3XAsyncService> MeetingService;
  Ptr<IQ3XAsyncServiceOperationList> PendingOperations;
  Ptr<IQ3XWebServiceWarningNotifier> WarningNotifier;
  Ptr<IQ3XUINotificationManager> UINotificationManager;
  Ptr<IQ3XMeetingConnectionService> MeetingConnectionService;
  Ptr<IQ3XAsyncServicePeriodicOperation> MyMeetings;
  Ptr<IQ3XStageController> StageController;
  // Stays false after construction; only Initialize() turns it true, which lets a holder tell
  // whether the second step of the setup was done.
  bool Initialized = false;
};

}  // namespace q3x
