// The home scene's controller: the meetings to attend, the quick actions
// with the call start, the push channel's state and the errors of the
// scene's calls, and the unread notifications (one per entity, newest
// first, page by page, kept in step with the push and program messages).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneMeetingShortcutItemFactory.h"
#include "Client/Src/UI/Scene/ShortCut/Q3XShortCutController.h"
#include "Client/Src/UI/Scene/ShortCut/Q3XShortCutView.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

// A page of notifications holds at most this many.
inline constexpr int32_t kHomeNotificationPageSize = 20;

// The text shown for a failed call of the home scene: the time-out text for
// the socket library's time-out and resolve classes (any letter case), the
// reconnecting text for an expired token, else the translated message.
std::string HomeErrorText(const std::string& AExceptionClass, const std::string& AUntranslatedMessage,
                          const std::string& ATranslatedMessage);

class TQ3XShortCutController : public TQ3XFinalizableWeakInterfacedObject,
                               public IQ3XObserver,
                               public IQ3XBusReceiver,
                               public IQ3XShortCutController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XObserver, IQ3XBusReceiver, IQ3XSceneController,
                 IQ3XShortCutController)
  Q3X_CLASS_NAME(TQ3XShortCutController)
  // Asserts each argument and subscribes to the push and activity channels
  // with delivery on the main thread.
  TQ3XShortCutController(
      const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XShortCutView>& AShortCutView,
      const Ptr<IQ3XFmxSceneMeetingShortcutItemFactory>& AFmxSceneMeetingShortcutItemFactory,
      const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
      const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
      const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
      const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
      const Ptr<IQ3XVersionInfos>& AVersionInfos, const Ptr<IQ3XBus>& ABus,
      const Ptr<IQ3XActivityCommonController>& AActivityCommonController,
      const IInterfacePtr& AConversationHelper, const Ptr<IQ3XMainSceneController>& AMainSceneController) {
    Q3X_ASSERT(AStageController != nullptr, "snn");
    FStageController = WeakRef(AStageController);
    Q3X_ASSERT(AShortCutView != nullptr, "snv");
    FShortCutView = AShortCutView;
    Q3X_ASSERT(AFmxSceneMeetingShortcutItemFactory != nullptr, "fsms");
    FFmxSceneMeetingShortcutItemFactory = AFmxSceneMeetingShortcutItemFactory;
    Q3X_ASSERT(AConnectInfos != nullptr, "fnv");
    FConnectInfos = AConnectInfos;
    Q3X_ASSERT(AMeetingService != nullptr, "meeting service");
    FMeetingService = AMeetingService;
    Q3X_ASSERT(APendingOperations != nullptr, "apo");
    FPendingOperations = APendingOperations;
    Q3X_ASSERT(AMyMeetings != nullptr, "mm");
    FMyMeetings = AMyMeetings;
    Q3X_ASSERT(AMeetingConnectionService != nullptr, "mcs");
    FMeetingConnectionService = AMeetingConnectionService;
    Q3X_ASSERT(AVersionInfos != nullptr, "Assertion failure");
    FVersionInfos = AVersionInfos;
    Q3X_ASSERT(ABus != nullptr, "bms");
    FBus = ABus;
    Q3X_ASSERT(AActivityCommonController != nullptr, "FActivityCommonController");
    FActivityCommonController = AActivityCommonController;
    Q3X_ASSERT(AConversationHelper != nullptr, "FConversationHelper");
    FConversationHelper = AConversationHelper;
    Q3X_ASSERT(AMainSceneController != nullptr, "FMainSceneController");
    FMainSceneController = AMainSceneController;
    SubscribeToBus();
  }

  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FShortCutView); }
  std::string GetSceneName() override { return kHomeSceneName; }
  void Finalize() override;

  void AddContact() override;
  void StartMeeting(bool AAudioOnly) override;
  void ScheduleMeeting() override;
  void ConnectToMeeting(const std::string& AUniqueMeetingId) override;
  void OpenSettings() override;
  void CreateConversation() override;
  void ShowMyContacts() override;
  // Nothing while the last page added nothing new and the list has not
  // changed since: a server that answers the same page again would be
  // asked for it without end.
  void FetchNotifications() override;
  void ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) override;
  void SetRead(const std::vector<IInterfacePtr>& AActivities) override;
  void ShowMeetingInfos(uint32_t AId) override;

  // Main thread.
  void Update(const IInterfacePtr& AObservable) override;
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;

  // The creation date of the oldest notification shown; 0 for none.
  TDateTime GetLastActivityDate() const;
  const TQ3XActivityRows& Activities() const { return FActivities; }
  bool AudioOnly() const { return FAudioOnly; }

 private:
  // The constructor's last step: the bus channels the shortcuts follow.
  void SubscribeToBus();

  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }
  Ptr<IQ3XStageController> Stage();
  void RequestPage(TDateTime AFirstDate);
  void ShowError(const Ptr<IQ3XWebServiceError>& AError);
  void PageArrived(const Ptr<rest_activities::IActivityFeed>& AFeed);
  void Update_DefaultMeetingInfos(const Ptr<IQ3XMeetingEditingInfos>& AInfos);
  void Update_ValidateMeetingInfos(int32_t AAvailableSeats);
  // Drops the other activities of AActivity's entity; those the view shows
  // go with a delete each. APending: the objects of a page being applied,
  // which the view has not received.
  void RemoveActivitiesOfSameEntity(const Ptr<rest_activities::IActivity>& AActivity,
                                    const std::vector<Ptr<rest_activities::IActivity>>* APending = nullptr);
  void InsertActivity(const Ptr<rest_activities::IActivity>& AActivity);
  void ReplaceActivity(int32_t AIndex, const Ptr<rest_activities::IActivity>& AActivity);
  void RemoveActivityAt(int32_t AIndex);
  void Tell(const Ptr<rest_activities::IActivity>& AActivity, TQ3XItemListOperation AOperation,
            int32_t AIndex);
  void Changed() { FPagingExhausted = false; }

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XShortCutView> FShortCutView;
  Ptr<IQ3XFmxSceneMeetingShortcutItemFactory> FFmxSceneMeetingShortcutItemFactory;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XMeetingEditingInfos> FMeetingInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XVersionInfos> FVersionInfos;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XActivityCommonController> FActivityCommonController;
  TQ3XActivityRows FActivities;
  // Handed to the new discussion scene as it is.
  IInterfacePtr FConversationHelper;
  Ptr<IQ3XMainSceneController> FMainSceneController;
  bool FAudioOnly = false;
  // The last further page added nothing and nothing changed since.
  bool FPagingExhausted = false;
};

}  // namespace q3x
