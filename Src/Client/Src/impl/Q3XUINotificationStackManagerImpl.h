// The toast stack: every in-app notification is a small popup window of its
// own, stacked upward from the bottom-right corner of the desktop work area
// (newest at the bottom), closed when its lifetime ends, when the user
// closes it or when what it announces is settled elsewhere. Activities of
// the push channel arrive over the in-process bus and become toasts with
// sounds.
//
// Toasts that do not fit in the work area wait in the queue until others
// close; the queue keeps the newest entries (Q3XNotificationQueueLimit).
// Main thread only, but for the queue.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "UI/Q3XDelayedUINotificationManager.h"
#include "UI/Q3XGenericSceneFactory.h"

namespace q3x {

namespace rest_activities {
struct IActivity;
}

// The queue keeps at most this many waiting entries.
inline constexpr int32_t Q3XNotificationQueueLimit = 100;
// Every toast window is this high.
inline constexpr int32_t Q3XNotificationToastHeight = 125;
// The expiry test's interval (ms).
inline constexpr uint32_t Q3XNotificationTimerInterval = 100;

class TQ3XUINotification : public TInterfacedObject, public IQ3XUINotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotification)
  // The scene name must not be empty (assertion "l").
  TQ3XUINotification(const std::string& ANotificationScene, const IInterfacePtr& ASceneModel,
                     int32_t ALifeTime);
  std::string GetNotificationScene() override { return FNotificationScene; }
  IInterfacePtr GetSceneModel() override { return FSceneModel; }
  int32_t GetLifeTime() override { return FLifeTime; }

 private:
  std::string FNotificationScene;
  IInterfacePtr FSceneModel;
  int32_t FLifeTime;
};

class TQ3XUINotificationFactory : public TInterfacedObject, public IQ3XUINotificationFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationFactory)
  Ptr<IQ3XUINotification> CreateUINotification(const std::string& ANotificationScene,
                                               const IInterfacePtr& ASceneModel, int32_t ALifeTime) override;
};

class TQ3XInterfaceQueueItem : public TInterfacedObject, public IQ3XInterfaceQueueItem {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceQueueItem)
  TQ3XInterfaceQueueItem(IInterfacePtr AInterface, int32_t ALifeTime)
      : FInterface(std::move(AInterface)), FLifeTime(ALifeTime) {}
  IInterfacePtr GetInterface() override { return FInterface; }
  int32_t GetLifeTime() override { return FLifeTime; }

 private:
  IInterfacePtr FInterface;
  int32_t FLifeTime;
};

// First in, first out under a lock; above ALimit entries the oldest one is
// dropped, with a warning.
class TQ3XUIInterfaceQueue : public TInterfacedObject, public IQ3XUIInterfaceQueue {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUIInterfaceQueue)
  explicit TQ3XUIInterfaceQueue(int32_t ALimit = Q3XNotificationQueueLimit) : FLimit(ALimit) {}
  void Add(const IInterfacePtr& AnInterface) override;
  IInterfacePtr Next() override;
  int32_t Count() override;
  void Clear() override;

 private:
  std::mutex FLock;
  std::vector<IInterfacePtr> FList;
  size_t FHead = 0;  // entries before it are taken
  int32_t FLimit;
};

// One toast on screen.
struct TQ3XUINotificationItem {
  Ptr<IQ3XStageController> FStageController;
  int64_t FStartTime = 0;  // clock ticks when shown
  int32_t FLifeTime = 0;   // ms
  int64_t FStopTime = 0;   // FStartTime + FLifeTime
  IInterfacePtr FData;     // the IQ3XUINotification or IActivity shown
};

class TQ3XUINotificationStackManager : public TQ3XFinalizableWeakInterfacedObject,
                                       public IQ3XMeetingConnectorListener,
                                       public IQ3XBusReceiver,
                                       public IQ3XFmxSceneItemClickListener,
                                       public IQ3XUINotificationManager,
                                       public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XMeetingConnectorListener, IQ3XBusReceiver,
                 IQ3XFmxSceneItemClickListener, IQ3XUINotificationManager, IQ3XObserver)
  // Every argument but the sound path is required (assertions "gsf", "scf",
  // "accf", "mcs", "ns", "ot", "nq", "nf", "bus", "wp", "sps", "mmm").
  TQ3XUINotificationStackManager(
      const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory,
      const Ptr<IQ3XFmxStyledControlFactory>& AStyledControlFactory,
      const Ptr<IQ3XActivityCommonControllerFactory>& AActivityCommonControllerFactory,
      const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
      const Ptr<IQ3XNotificationStore>& ANotificationStore, const Ptr<IQ3XOSUITools>& AOsTools,
      const Ptr<IQ3XUIInterfaceQueue>& AUIInterfaceQueue,
      const Ptr<IQ3XUINotificationFactory>& AUINotificationFactory, const Ptr<IQ3XBus>& ABus,
      const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer, const std::string& ASoundPath,
      const Ptr<IQ3XStagePlaySound>& AStagePlaySound, const Ptr<IQ3XMainMenuManager>& AMainMenuManager)
      : FGenericSceneFactory(AGenericSceneFactory),
        FStyledControlFactory(AStyledControlFactory),
        FActivityCommonControllerFactory(AActivityCommonControllerFactory),
        FMeetingConnectionService(AMeetingConnectionService),
        FOsTools(AOsTools),
        FNotificationStore(ANotificationStore),
        FBus(ABus),
        FWavePlayer(AWavePlayer),
        FStagePlaySound(AStagePlaySound),
        FMainMenuManager(AMainMenuManager),
        FUIInterfaceQueue(AUIInterfaceQueue),
        FUINotificationFactory(AUINotificationFactory) {
    Q3X_ASSERT(FGenericSceneFactory != nullptr, "gsf");
    Q3X_ASSERT(FStyledControlFactory != nullptr, "scf");
    Q3X_ASSERT(FActivityCommonControllerFactory != nullptr, "accf");
    Q3X_ASSERT(FMeetingConnectionService != nullptr, "mcs");
    Q3X_ASSERT(FNotificationStore != nullptr, "ns");
    Q3X_ASSERT(FOsTools != nullptr, "ot");
    Q3X_ASSERT(FUIInterfaceQueue != nullptr, "nq");
    Q3X_ASSERT(FUINotificationFactory != nullptr, "nf");
    Q3X_ASSERT(FBus != nullptr, "bus");
    Q3X_ASSERT(FWavePlayer != nullptr, "wp");
    Q3X_ASSERT(FStagePlaySound != nullptr, "sps");
    Q3X_ASSERT(FMainMenuManager != nullptr, "mmm");
    FollowConnectorAndBus(ASoundPath);
  }
  ~TQ3XUINotificationStackManager() override;
  // Unsubscribes from the bus and the meeting connector.
  void Finalize() override;

  // -- IQ3XUINotificationManager
  void PushNotification(const std::string& ANotificationScene, const IInterfacePtr& ASceneModel,
                        int ALifeTime) override;
  void PushData(const IInterfacePtr& AData, int ALifeTime) override;
  void Start() override;
  void Stop() override;
  void FlushAllNotifications() override;

  // The answer of the activity fetch.
  void Update(const IInterfacePtr& AObservable) override;
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  void OnMeetingConnected(const Ptr<IQ3XMeetingConnector>& Sender) override;
  void OnMeetingDisconnected(const Ptr<IQ3XMeetingConnector>& Sender, TQ3XDisconnectionKind AKind) override;
  void OnMeetingConnectionError(const Ptr<IQ3XMeetingConnector>&) override {}
  void ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) override;

  // The delayed manager that wraps this one, set right after both exist;
  // held weakly (it holds this one), nil once it is gone.
  void SetDelayedUINotificationManager(const Ptr<IQ3XUINotificationManager>& AValue);
  Ptr<IQ3XUINotificationManager> GetDelayedUINotificationManager();

  // -- the toasts on screen, oldest first; an index out of range raises.
  int32_t ItemsCount() const { return static_cast<int32_t>(FItems.size()); }
  bool Started() const { return FStarted; }
  Ptr<IQ3XStageController> StageController(int32_t AIndex) const { return Item(AIndex).FStageController; }
  IInterfacePtr Data(int32_t AIndex) const { return Item(AIndex).FData; }
  int64_t StartTime(int32_t AIndex) const { return Item(AIndex).FStartTime; }
  int64_t StopTime(int32_t AIndex) const { return Item(AIndex).FStopTime; }
  int32_t LifeTime(int32_t AIndex) const { return Item(AIndex).FLifeTime; }
  bool InMeeting() const { return FInMeeting; }
  int64_t ConversationRefreshId() const { return FConversationRefreshId; }

  // The file name, loop flag and repeat interval (ms) of an activity's
  // sound; an empty name for none.
  struct TSound {
    std::string FileName;
    bool Loop = false;
    int32_t Interval = 0;
  };
  TSound SelectNotificationSound(const IInterfacePtr& AActivity);

 private:
  // The constructor's last step: follows the meeting connector and the
  // bus, starts the display timer, keeps the sound path.
  void FollowConnectorAndBus(const std::string& ASoundPath);

  const TQ3XUINotificationItem& Item(int32_t AIndex) const;
  bool ShowNotification();
  // Shows what waits while it fits, when showing is allowed.
  void ShowWaiting();
  bool FitsOneMore();
  bool SkipMessageOfOpenConversation(const IInterfacePtr& AData);
  void RestackNotifications(bool AAnimate, int32_t ASkip);
  void CloseNotification(int32_t AIndex, bool AAnimate);
  void CloseData(const IInterfacePtr& AData, bool AAnimate);
  void DisplayTimer();
  void OnPopupClosed(TObject* ASender);
  void CloseNotificationsOfSameEntity(const Ptr<rest_activities::IActivity>& AActivity);
  int32_t IndexOfData(const IInterfacePtr& AData);
  Ptr<IQ3XActivityCommonController> GetActivityCommonController();
  void LocalActivitySetRead(const Ptr<rest_activities::IActivity>& AActivity, bool AForce);
  void HandleReadActivity(const IInterfacePtr& APayLoad);
  bool MainFormIsActive();

  Ptr<IQ3XWeakRef> FDelayedUINotificationManager;
  Ptr<IQ3XGenericSceneFactory> FGenericSceneFactory;
  Ptr<IQ3XFmxStyledControlFactory> FStyledControlFactory;
  Ptr<IQ3XActivityCommonControllerFactory> FActivityCommonControllerFactory;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XOSUITools> FOsTools;
  Ptr<IQ3XNotificationStore> FNotificationStore;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XSimpleWavePlayer> FWavePlayer;
  std::string FSoundPath;
  Ptr<IQ3XStagePlaySound> FStagePlaySound;
  int64_t FConversationRefreshId = -1;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  bool FInMeeting = false;
  Ptr<IQ3XUIInterfaceQueue> FUIInterfaceQueue;
  Ptr<IQ3XUINotificationFactory> FUINotificationFactory;
  Ptr<IQ3XActivityCommonController> FActivityCommonController;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  bool FStarted = false;
  bool FFlushing = false;
  std::unique_ptr<TQ3XUITimer> FTimer;
  std::vector<TQ3XUINotificationItem> FItems;
};

}  // namespace q3x
