// The outgoing call screen's controller. While the screen is shown it
// watches the user's meetings to attend: the call meeting gone from the
// list means nobody answered; while it is there, the meeting's full
// information tells whether another attendee is connected, and the client
// then joins the meeting. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/WaitingForCallees/Q3XWaitingForCalleesController.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

inline constexpr const char* kWaitingForCalleesHomeScene = "shortCutScene";

class TWaitingForCalleesController : public TQ3XFinalizableWeakInterfacedObject,
                                     public IQ3XObserver,
                                     public IQ3XWaitingForCalleesController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XObserver, IQ3XSceneController,
                 IQ3XWaitingForCalleesController)
  Q3X_CLASS_NAME(TWaitingForCalleesController)
  // The stage ("sc", kept weakly), the connect infos ("ci"), the callees,
  // the view, the meeting service and the connection service ("amcs") are
  // required. The callees are copied without the first entry of the
  // user's own e-mail (letter case ignored).
  TWaitingForCalleesController(const Ptr<IQ3XStageController>& AStageController,
                               const Ptr<IQ3XConnectInfos>& AConnectInfos,
                               const Ptr<IQ3XInterfaceList>& ACalleeList,
                               const Ptr<IQ3XWaitingForCalleesView>& AView,
                               const Ptr<IQ3XAsyncMeetingService>& AMeetingService, int64_t AMeetingID,
                               const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                               const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                               const Ptr<IQ3XAsyncServicePeriodicOperation>& APeriodicMyMeetingToAttend,
                               const IQ3XMeetingEditingInfosPtr& AMeetingInfos);

  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FView); }
  std::string GetSceneName() override { return kWaitingForCalleesSceneName; }
  void Finalize() override;

  void Validate() override {}
  void Back() override;
  void HangUpBeforeSomeoneRespond() override;
  void RestartCall() override;

  // The meetings to attend, and the connection service's changes.
  void Update(const IInterfacePtr& AObservable) override;

  const Ptr<IQ3XInterfaceList>& Callees() const { return FCallees; }
  int64_t MeetingID() const { return FMeetingID; }

 private:
  void Update_GetMeetingFullInfos(const IInterfacePtr& AObservable);
  void Update_RejectCall(const IInterfacePtr& AObservable);
  void Update_MakeCall(const IInterfacePtr& AObservable);
  void MeetingsToAttend(const Ptr<IQ3XInterfaceList>& AMeetings);
  void Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
           void (TWaitingForCalleesController::*AHandler)(const IInterfacePtr&));
  // The error's message shown; true when AObservable was an error.
  bool ShowError(const IInterfacePtr& AObservable);
  bool SameEmail(const std::string& AEmail);
  Ptr<IQ3XObserver> AsObserver() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XWaitingForCalleesView> FView;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XInterfaceList> FCallees;
  int64_t FMeetingID;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XAsyncServicePeriodicOperation> FPeriodicMyMeetingToAttend;
  IQ3XMeetingEditingInfosPtr FMeetingInfos;
  // The call was placed (the scene shown, or "Call again" answered).
  void CallPlaced();
  // Whether a list of meetings to attend without the call meeting means
  // that nobody answered: a list fetched before the call meeting existed
  // lacks it too. True once a list held the call meeting, or from the
  // second list that came after the call was placed (the first may have
  // been on its way already); the copy of the last list that observing
  // starts with never counts.
  bool FAbsenceMeansNoAnswer = false;
  int32_t FListsSinceCall = 0;
  bool FObservingStarts = false;
};

}  // namespace q3x
