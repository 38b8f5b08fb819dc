// The conversation helper of the scenes that open conversations: the stage
// it opens them on and the main window's stage are kept weakly; contact
// requests run in the operation list of its owner, which drops their
// answers when it unlinks the list.
#pragma once

#include "Client/Src/UI/Scene/Q3XConversationHelper.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XConversationHelper : public TInterfacedObject, public IQ3XConversationHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConversationHelper)
  Q3X_CLASS_NAME(TQ3XConversationHelper)
  // Asserts the operation list, the connect infos and the contact service,
  // and sets the service up; either stage may be nil.
  TQ3XConversationHelper(const Ptr<IQ3XStageController>& AStageController,
                         const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                         const Ptr<IQ3XConnectInfos>& AConnectInfos,
                         const Ptr<IQ3XAsyncContactService>& AContactService,
                         const Ptr<IQ3XStageController>& AMainStageController);

  void ViewConversation(int64_t AConversationId) override;
  void SendNewContactsRequests(const Ptr<IQ3XInterfaceList>& ANewConversationAttendees) override;

 private:
  void OnRequestContact(const IInterfacePtr& AObservable);

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XWeakRef> FMainStageCtrl;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncContactService> FContactService;
};

}  // namespace q3x
