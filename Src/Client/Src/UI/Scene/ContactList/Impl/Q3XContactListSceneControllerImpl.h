// The controller of the contact list scene: the contacts of the periodic
// operation while the scene is active and the main menu open, the number of
// waiting requests, the directory search, and the actions on one contact
// (details, message, video and audio call, add from the directory).
#pragma once

#include <string>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/ContactList/Q3XContactListScene.h"
#include "Client/Src/UI/Scene/MessageList/Q3XMessageListDisplayer.h"
#include "Client/Src/UI/Scene/Q3XInstantMeetingHelper.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncContactRESTService.h"
#include "WebServices/Async/Q3XAsyncConversationService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XContactListController : public TQ3XFinalizableWeakInterfacedObject,
                                  public IQ3XObserver,
                                  public IQ3XBusReceiver,
                                  public IQ3XInstantMeetingProcessListener,
                                  public IQ3XSceneController,
                                  public IQ3XContactListController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XObserver, IQ3XBusReceiver,
                 IQ3XInstantMeetingProcessListener, IQ3XSceneController, IQ3XContactListController)
  Q3X_CLASS_NAME(TQ3XContactListController)
  // Asserts each ("sc", "sc", "clv", "mc", "mpc", "ci", "po", the generic
  // text, "mld", "imh", "mmn", "bus", the generic text) and subscribes to
  // the contact activities of the push channel.
  TQ3XContactListController(const Ptr<IQ3XStageController>& AStageController,
                            const Ptr<IQ3XStageController>& AModelStage,
                            const Ptr<IQ3XContactListView>& AView,
                            const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyContacts,
                            const Ptr<IQ3XAsyncServicePeriodicOperation>& APendingContacts,
                            const Ptr<IQ3XConnectInfos>& AConnectInfos,
                            const Ptr<IQ3XAsyncServiceOperationList>& AOperations,
                            const Ptr<IQ3XAsyncConversationService>& AConversationService,
                            const Ptr<IQ3XAsyncContactRESTService>& AContactRESTService,
                            const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer,
                            const Ptr<IQ3XInstantMeetingHelper>& AInstantMeetingHelper,
                            const Ptr<IQ3XMainMenuManager>& AMainMenuManager, const Ptr<IQ3XBus>& ABus,
                            bool ADirectorySearchEnabled);

  Q3X_SCENE_CONTROLLER_STEPS;
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FView); }
  std::string GetSceneName() override { return kContactListSceneName; }
  void Finalize() override;

  // The contacts, a directory search, an add answer or the menu (main
  // thread).
  void Update(const IInterfacePtr& AObservable) override;
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  void InviteProcessCallBack() override {}
  void ConnectCallBack() override {}
  void CallCallBack() override {}
  void WarningCallBack() override {}
  void ErrorCallBack(const std::string&) override {}

  void AddContact() override;
  void AddContact(const IQ3XUserInfosPtr& AUser) override;
  void ContactRequests() override;
  void ShowContactInfos(const IQ3XContactInfosPtr& AContact) override;
  void SendTextMessageToContact(const IQ3XContactInfosPtr& AContact) override;
  void CallContact(bool AAudioOnly, const IQ3XContactInfosPtr& AContact) override;
  void Base32DecodeSpecialContacts(const Ptr<IQ3XInterfaceList>& AContacts) override;
  void GetContactList(const std::string& AFilter) override;

 private:
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }
  void RefreshLists();
  void SearchDirectory(const std::string& AText);
  void OnGetMyPendingContacts(const IInterfacePtr& AAnswer);
  void OnPrivateConversation(const IInterfacePtr& AAnswer);

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XStageController> FModelStage;
  Ptr<IQ3XContactListView> FView;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyContacts;
  Ptr<IQ3XAsyncServicePeriodicOperation> FPendingContacts;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  Ptr<IQ3XWeakRef> FMainStage;
  Ptr<IQ3XAsyncServiceOperationList> FOperations;
  Ptr<IQ3XAsyncConversationService> FConversationService;
  Ptr<IQ3XMessageListDisplayer> FMessageListDisplayer;
  Ptr<IQ3XInstantMeetingHelper> FInstantMeetingHelper;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XAsyncContactRESTService> FContactRESTService;
  bool FDirectorySearchEnabled;
  Ptr<IQ3XInterfaceList> FLastContactList;
  // The one observer of the pending requests, the same object each time.
  Ptr<IQ3XObserver> FPendingObserver;
};

}  // namespace q3x
