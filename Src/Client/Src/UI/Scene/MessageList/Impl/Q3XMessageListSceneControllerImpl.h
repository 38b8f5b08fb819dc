// The controller of the message list scene: reads the conversation once,
// shows the messages of the conversation refresh of the server communication
// manager while the scene is active, sends, deletes, calls and opens the
// member and meeting scenes.
#pragma once

#include <string>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/MessageList/Q3XMessageListSceneController.h"
#include "Client/Src/UI/Scene/MessageList/Q3XMessageListSceneView.h"
#include "Client/Src/UI/Scene/Q3XConversationHelper.h"
#include "Client/Src/UI/Scene/Q3XInstantMeetingHelper.h"
#include "Client/Src/UI/Scene/Q3XInstantMeetingProcessListener.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncConversationService.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncMessageService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

// Serves three callers: the view through the scene controller interface, the conversation refresh
// through IQ3XObserver, and the instant meeting helper through the process listener. Answers to
// single requests do not come through Update but through closures bound to the private handlers.
// These closures hold a reference to the controller, so an answer can arrive after Finalize, which
// is why the handlers test IsFinalized first.
class TQ3XMessageListSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                       public IQ3XMessageListSceneController,
                                       public IQ3XObserver,
                                       public IQ3XInstantMeetingProcessListener {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XMessageListSceneController, IQ3XSceneController,
                 IQ3XObserver, IQ3XInstantMeetingProcessListener)
  Q3X_CLASS_NAME(TQ3XMessageListSceneController)
  // Asserts every interface argument; starts the conversation refresh.
  TQ3XMessageListSceneController(const Ptr<IQ3XStageController>& AStageController,
                                 const Ptr<IQ3XMessageListSceneView>& AMessageListView,
                                 const Ptr<IQ3XConnectInfos>& AConnectInfos, int64_t AConversationId,
                                 const Ptr<IQ3XAsyncMessageService>& AMessageService,
                                 const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                                 const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr,
                                 const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                 const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                                 const Ptr<IQ3XInstantMeetingHelper>& AInstantMeetingHelper,
                                 const Ptr<IQ3XAsyncConversationService>& AAsyncConversationService,
                                 const Ptr<IQ3XConversationHelper>& AConversationHelper,
                                 const Ptr<IQ3XStageController>& AMainStageController);

  // Sets the services up and reads the conversation.
  void Initialize() override;
  // Adds the observer that Deactivate removes; the two must stay paired.
  void Activate() override;
  // Also unlinks the pending operations, not just the refresh.
  void Deactivate() override;
  void StageShow() override;
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FMessageListView); }
  // "messageListScene", for the embedded variant too.
  std::string GetSceneName() override;
  // May be called more than once.
  void Finalize() override;

  // Splits a text that is too long for one message; an empty text sends nothing.
  void SendTextMessage(const std::string& AMessage) override;
  void DeleteMessage(int64_t AMessageId) override;
  // Ignored after a warning, as is ScheduleMeeting.
  void VideoCall(bool AAudioOnly) override;
  void ScheduleMeeting() override;
  void Back() override;
  // Ignored until the conversation has been read, as is ViewParticipants.
  void EditConversation() override;
  void DeleteConversation() override;
  void ViewParticipants() override;

  // A list of the conversation refresh, or its error (main thread).
  void Update(const IInterfacePtr& AObservable) override;

  // Called by the instant meeting helper, to which the factory gives this controller as listener.
  // The callbacks with a body assert the main thread.
  void InviteProcessCallBack() override;
  void ConnectCallBack() override;
  void CallCallBack() override {}
  // Blocks calls and meetings for the rest of this controller's life.
  void WarningCallBack() override;
  void ErrorCallBack(const std::string& AErrorMsg) override;

  int64_t ConversationId() const { return FConversationId; }

 private:
  // Binds a handler to an observer that also holds a reference to this controller.
  Ptr<IQ3XObserver> Observer(void (TQ3XMessageListSceneController::*AHandler)(const IInterfacePtr&));
  void Update_GetConversationByID(const IInterfacePtr& AObservable);
  void Update_SendMessage(const IInterfacePtr& AObservable);
  void Update_DeleteMessage(const IInterfacePtr& AObservable);
  void Update_GetMyDefaultMeetingInfos(const IInterfacePtr& AObservable);
  void RespondToDeleteConversation(const IInterfacePtr& AObservable);
  TQ3XMessageListSceneState ShownState() const;
  // Requires FConversationFullInfos to be set.
  Ptr<IQ3XSceneModelList> MembersModel();
  std::string OwnFullName();

  // Null until the first read succeeds, and also after a failed read.
  Ptr<IQ3XConversationFullInfos> FConversationFullInfos;
  // Weak, so it must be resolved and tested before each use.
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XMessageListSceneView> FMessageListView;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncMessageService> FMessageService;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  // Holds the single requests of this scene; the periodic refresh runs outside it.
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XQMDSComMgr> FQMDSComMgr;
  // Obtained in the constructor and cleared by Finalize, so uses after construction test it for
  // null.
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMessagesRefresher;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XInstantMeetingHelper> FInstantMeetingHelper;
  Ptr<IQ3XConversationHelper> FConversationHelper;
  int64_t FConversationId = 0;
  // The conversation members, including the user if the server lists them; null until the
  // conversation has been read.
  Ptr<IQ3XInterfaceList> FUsers;
  Ptr<IQ3XAsyncConversationService> FAsyncConversationService;
  // Used for scenes that replace what is open, through PopToFirstAndPush, while Back and
  // ViewParticipants work on FStageController.
  Ptr<IQ3XStageController> FMainStageController;
  // Set by WarningCallBack and never reset. It selects the resting view state and disables
  // VideoCall and ScheduleMeeting.
  bool FWarned = false;
};

}  // namespace q3x
