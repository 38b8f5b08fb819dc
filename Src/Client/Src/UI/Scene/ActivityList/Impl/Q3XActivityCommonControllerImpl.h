// The shared actions on activities: the action buttons of an activity item,
// marking read or unread, deleting, answering contact and join requests,
// opening the conversation, the meeting, the recording or the
// transcription, joining, calling back and rejecting a call. It keeps no
// list of its own: callers pass the activities they show. Every change the
// server agreed to is announced on the bus.
#pragma once

#include <functional>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/Q3XInstantMeetingHelper.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "WebServices/Async/Q3XAsyncActivitiesService.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"

namespace q3x {

// The codes an activity's buttons report.
enum TQ3XActivityActionCode : int32_t {
  aacViewDetails = 10,
  aacJoin = 11,
  aacCallBackNow = 12,
  aacAnswer = 20,
  aacIgnore = 21,
  aacAcceptContact = 30,
  aacDenyContact = 31,
  aacAcceptJoinRequest = 35,
  aacDenyJoinRequest = 36,
  aacReply = 40,
  aacViewRecording = 50,
  aacReadTranscription = 60
};

class TQ3XActivityCommonController : public TFinalizableInterfacedObject,
                                     public IQ3XActivityCommonController {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XActivityCommonController)
  Q3X_CLASS_NAME(TQ3XActivityCommonController)
  // Each dependency is asserted ("FPendingOperations", "FActivitiesService",
  // "FContactService", "FMeetingAttendeeService", "AMainSceneController",
  // "FInstantMeetingHelper", "FHelpService", "MainFormManager", "FBus");
  // the main scene controller is kept weakly, the desktop tools come from
  // the container (AOSUITools stands for them when given).
  TQ3XActivityCommonController(const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                               const Ptr<IQ3XAsyncActivitiesService>& AActivitiesService,
                               const Ptr<IQ3XAsyncContactService>& AContactService,
                               const Ptr<IQ3XAsyncMeetingAttendeeService>& AMeetingAttendeeService,
                               const Ptr<IQ3XMainSceneController>& AMainSceneController,
                               const Ptr<IQ3XInstantMeetingHelper>& AInstantMeetingHelper,
                               const Ptr<IQ3XHelpService>& AHelpService,
                               const Ptr<IQ3XMainFormManager>& AMainFormManager, const Ptr<IQ3XBus>& ABus,
                               const Ptr<IQ3XOSUITools>& AOSUITools = nullptr);

  void SetUp(const Ptr<IQ3XConnectInfos>& AConnectInfos) override;
  Ptr<IQ3XAsyncServiceOperation> GetActivities(int32_t ACount, bool AOnlyNotRead, TDateTime ABefore,
                                               TDateTime AAfter) override;
  // AExtra: the sub-stage (IQ3XStageController) on which details and
  // conversations open, or nil for the main window.
  void ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl,
                   const IInterfacePtr& AExtra) override;
  bool ReadActivityIfNeeded(const IInterfacePtr& AActivity) override;
  void Delete(const IInterfacePtr& AActivity, std::function<void(bool)> ACallback) override;
  void Delete(std::function<void(bool)> ACallback) override;
  // Server first: the local state and the bus follow the server's success.
  void SetRead(const std::vector<IInterfacePtr>& AActivities, bool AValue,
               std::function<void(bool)> ACallback) override;
  void SetRead(std::function<void(bool)> ACallback) override;
  // Local first: the local state changes and the bus hears it before the
  // server answers; a failure does not undo it.
  void ForceRead(const std::vector<IInterfacePtr>& AActivities, bool AValue,
                 std::function<void(bool)> ACallback) override;
  void RespondToContactRequest(const IInterfacePtr& AActivity, bool AValue,
                               std::function<void(bool)> ACallback) override;
  void ShowConversation(const IInterfacePtr& AActivity) override;
  void ShowMeetingInfos(const IInterfacePtr& AActivity) override;
  void ConnectToMeeting(const IInterfacePtr& AActivity) override;
  void MakeCall(const IInterfacePtr& AActivity) override;
  void ViewRecording(const IInterfacePtr& AActivity) override;
  void ViewRecordingInWebView(const IInterfacePtr& AActivity) override;
  void RejectCall(const IInterfacePtr& AActivity) override;

  void RespondToMeetingAttendeeRequest(const IInterfacePtr& AActivity, bool AValue,
                                       std::function<void(bool)> ACallback);
  void ReadTranscription(const IInterfacePtr& AActivity);
  void ReadTranscriptionInWebView(const IInterfacePtr& AActivity);
  // Finalizes the instant-meeting helper and drops the pending calls: no
  // callback runs afterwards.
  void Finalize() override;

  const Ptr<IQ3XInstantMeetingHelper>& InstantMeetingHelper() const { return FInstantMeetingHelper; }
  const Ptr<IQ3XAsyncServiceOperationList>& PendingOperations() const { return FPendingOperations; }

 private:
  // Starts AOperation; AOnAnswer gets the answer on the main thread.
  void Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
           std::function<void(const IInterfacePtr&)> AOnAnswer);
  Ptr<IQ3XMainSceneController> MainScene();
  void BringMainWindowToFront();
  void MarkRead(const IInterfacePtr& AActivity);

  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncActivitiesService> FActivitiesService;
  Ptr<IQ3XAsyncContactService> FContactService;
  Ptr<IQ3XAsyncMeetingAttendeeService> FMeetingAttendeeService;
  Ptr<IQ3XWeakRef> FMainSceneController;
  Ptr<IQ3XInstantMeetingHelper> FInstantMeetingHelper;
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XMainFormManager> FMainFormManager;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XOSUITools> FOSUITools;
};

// A new list of the entries of AList (unchanged) but the other activities
// of AActivity's entity; AOnRemoved (may be empty) gets the index of each
// entry left out. Empty without AList.
Ptr<IQ3XInterfaceList> RemoveActivitiesOfSameEntity(const Ptr<IQ3XInterfaceList>& AList,
                                                    const Ptr<rest_activities::IActivity>& AActivity,
                                                    const std::function<void(int32_t)>& AOnRemoved);
// True when the two are different activities (by activity id) of the same
// entity (exact comparison).
bool IsOtherActivityOfSameEntity(const Ptr<rest_activities::IActivity>& AActivity,
                                 const Ptr<rest_activities::IActivity>& AOther);

}  // namespace q3x
