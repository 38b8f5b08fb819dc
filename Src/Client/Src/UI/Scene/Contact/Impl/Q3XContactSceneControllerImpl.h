// The contact scene's controller. The view's state follows the meeting in
// progress: the invitation is offered only to the organizer of a running
// meeting (not a call) whose attendees do not hold the contact yet.
//
// Deactivate unlinks the pending operations and finalizes the helper and
// the view: nothing may be pushed over this scene on its stage and popped
// again, the scene would come back dead.
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/Contact/Q3XContactSceneController.h"
#include "Client/Src/UI/Scene/Contact/Q3XContactView.h"
#include "Client/Src/UI/Scene/MessageList/Q3XMessageListDisplayer.h"
#include "Client/Src/UI/Scene/Q3XInstantMeetingHelper.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncConversationService.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncMessageService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XContactSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                   public IQ3XContactSceneController,
                                   public IQ3XInstantMeetingProcessListener {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XContactSceneController, IQ3XSceneController,
                 IQ3XInstantMeetingProcessListener)
  Q3X_CLASS_NAME(TQ3XContactSceneController)
  // Every argument is asserted: "sc", "cv", "c", "ci", "acs", "msgs", "po",
  // "imh", "lumc", "ms", "mld", "Assertion failure"; the stage is kept
  // weakly.
  TQ3XContactSceneController(const Ptr<IQ3XStageController>& AStageController,
                             const Ptr<IQ3XContactView>& AContactView, const Ptr<IQ3XContactInfos>& AContact,
                             const Ptr<IQ3XConnectInfos>& AConnectInfos,
                             const Ptr<IQ3XAsyncMessageService>& AMessageService,
                             const Ptr<IQ3XAsyncContactService>& AContactService,
                             const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                             const Ptr<IQ3XInstantMeetingHelper>& AInstantMeetingHelper,
                             const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                             const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                             const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer,
                             const Ptr<IQ3XAsyncConversationService>& AConversationService);

  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FContactView); }
  std::string GetSceneName() override { return kContactSceneName; }

  void InviteContactToInstantMeeting(bool AAudioOnly) override;
  void CallContact(bool AAudioOnly) override;
  void SendTextMessage() override;
  void BackToContactList() override;
  void DeleteContact() override;

  void InviteProcessCallBack() override {}
  void ConnectCallBack() override { BackToContactList(); }
  void CallCallBack() override { BackToContactList(); }
  void WarningCallBack() override { BackToContactList(); }
  void ErrorCallBack(const std::string& AErrorMsg) override;

  void Finalize() override;

  void Update_DeleteContact(const IInterfacePtr& AObservable);
  void Update_GetMeetingFullInfos(const IInterfacePtr& AObservable);
  void ResponseTo_GetPrivateConversationAndMessages(const IInterfacePtr& AObservable);

 private:
  void Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
           void (TQ3XContactSceneController::*AHandler)(const IInterfacePtr&));
  // Shows the error of AObservable; false when it is none.
  bool ShowError(const IInterfacePtr& AObservable);
  void Teardown();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XContactView> FContactView;
  Ptr<IQ3XContactInfos> FContact;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XInstantMeetingHelper> FInstantMeetingHelper;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XMessageListDisplayer> FMessageListDisplayer;
  Ptr<IQ3XAsyncMessageService> FMessageService;
  Ptr<IQ3XAsyncContactService> FContactService;
  Ptr<IQ3XAsyncConversationService> FConversationService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  // Set by Deactivate: no answer acts on the scene any more.
  bool FUnlinked = false;
};

}  // namespace q3x
