// The controller of the conversation list: shows the answers of the periodic
// operation that lists the last message of each conversation while the
// scene is active, opens conversations through the conversation helper and
// starts the creation of a discussion group.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/ConversationList/Q3XConversationListController.h"
#include "Client/Src/UI/Scene/ConversationList/Q3XConversationListView.h"
#include "Client/Src/UI/Scene/Q3XConversationHelper.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncMessageService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XConversationListController : public TQ3XFinalizableWeakInterfacedObject,
                                       public IQ3XObserver,
                                       public IQ3XSceneController,
                                       public IQ3XConversationListController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XObserver, IQ3XSceneController,
                 IQ3XConversationListController)
  Q3X_CLASS_NAME(TQ3XConversationListController)
  // Asserts every argument ("sc", "sc", "clv", "mcm", "ci", "sfna", "po",
  // "ms", "cs", "Assertion failure"); sets the contact service up and puts
  // the view in its waiting state.
  TQ3XConversationListController(const Ptr<IQ3XStageController>& AStageController,
                                 const Ptr<IQ3XStageController>& AModelStageController,
                                 const Ptr<IQ3XConversationListView>& AView,
                                 const Ptr<IQ3XAsyncServicePeriodicOperation>& ALastMessages,
                                 const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                 const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory,
                                 const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                 const Ptr<IQ3XAsyncMessageService>& AMessageService,
                                 const Ptr<IQ3XAsyncContactService>& AContactService,
                                 const Ptr<IQ3XConversationHelper>& AConversationHelper);

  // Activate: observes the last messages (no replay of the last answer)
  // and asks for a run now.
  Q3X_SCENE_CONTROLLER_STEPS;
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FView); }
  std::string GetSceneName() override { return kConversationListSceneName; }
  void Finalize() override;

  // An answer of the periodic operation (main thread).
  void Update(const IInterfacePtr& AObservable) override;
  void ViewConversation(int64_t AConversationId) override;
  void CreateConversation() override;
  void SendNewContactsRequests(const Ptr<IQ3XInterfaceList>& AAttendees) override;

  const Ptr<IQ3XInterfaceList>& AttendeeList() const { return FAttendeeList; }

 private:
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XStageController> FModelStageController;
  Ptr<IQ3XConversationListView> FView;
  Ptr<IQ3XAsyncServicePeriodicOperation> FLastMessages;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XWindowedStageFactory> FWindowedStageFactory;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncMessageService> FMessageService;
  Ptr<IQ3XAsyncContactService> FContactService;
  Ptr<IQ3XConversationHelper> FConversationHelper;
  Ptr<IQ3XInterfaceList> FAttendeeList;
};

}  // namespace q3x
