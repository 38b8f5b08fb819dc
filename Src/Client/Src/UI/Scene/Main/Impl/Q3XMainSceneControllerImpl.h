// The controller of the signed-in main scene "mainScene": the menu
// sub-stage ("mainScene > Menu") shows one list at a time, the main
// sub-stage ("mainScene > Main") the home scene first and then what the
// user opens. Scenes pushed on the main sub-stage that made the view hide
// the menu are remembered in push order; the menu comes back when the last
// of them is popped. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Client/Src/Notification/Q3XMeetingNotifier.h"
#include "Client/Src/Q3XClientApplicationContext.h"
#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/Q3XPopsEvaluator.h"
#include "Client/Src/UI/Scene/Main/Q3XMainSceneView.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XDelayedUINotificationManager.h"
#include "UI/Q3XMeetingConnectInfos.h"
#include "UI/Q3XSceneStack.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncActivitiesService.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/Q3XTokenManager.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

inline constexpr char kMainSceneName[] = "mainScene";

class TQ3XMainSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                public IQ3XMeetingConnectorListener,
                                public IQ3XBusReceiver,
                                public IQ3XObserver,
                                public IQ3XOnlineStatusListener,
                                public IQ3XMainSceneController {
 public:
  // A query for the main menu manager answers the one held, when set.
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;

  TQ3XMainSceneController(
      const Ptr<IQ3XStageController>& AStageController,
      const Ptr<IQ3XStageController>& ASubStageMainController,
      const Ptr<IQ3XStageController>& ASubStageMenuController, const Ptr<IQ3XMainSceneView>& AMainView,
      const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
      const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyPendingContacts,
      const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMessages,
      const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyUnreadActivities,
      const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
      const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XMeetingNotifier>& AMeetingNotifier,
      const Ptr<IQ3XCadencer>& ADetectUserAwayCadencer, const Ptr<IQ3XUserAwayDetector>& AUserAwayDetector,
      const Ptr<IQ3XDelayedUINotificationManager>& ADelayedUINotificationManager,
      const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr, const Ptr<IQ3XCadencer>& APOPEvaluatorCadencer,
      const Ptr<IQ3XPopsEvaluator>& APopsEvaluator, const Ptr<IQ3XTokenManager>& ATokenManager,
      const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
      const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations, const Ptr<IQ3XBus>& ABus,
      const Ptr<IQ3XAsyncActivitiesService>& AActivitiesService, const Ptr<IQ3XHelpService>& AHelpService);
  ~TQ3XMainSceneController() override;

  void SetMainMenuManager(const Ptr<IQ3XMainMenuManager>& AMainMenuManager) {
    FMainMenuManager = AMainMenuManager;
  }

  // -- IQ3XSceneController
  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override;
  std::string GetSceneName() override { return kMainSceneName; }
  void Finalize() override;

  // -- IQ3XMainSceneController
  void ConnectToMeeting(const std::string& AUniqueMeetingId) override;
  void AsyncConnectToMeeting(const std::string& AUniqueMeetingId) override;
  void RejectCall(uint32_t AMeetingId) override;
  void LogOut() override;
  void ShowSettings() override;
  void ShowMyMeetings() override;
  void ShowMeetingInfos(uint32_t Id) override;
  void ShowMeetingInfosInStage(uint32_t Id, const Ptr<IQ3XStageController>& ASubStageMainController) override;
  void ShowMyContacts() override;
  void ShowOrHideMyContacts() override;
  void ShowMyMessages() override;
  void ShowConversation(int64_t Id) override;
  void ShowConversationInStage(uint32_t Id, const Ptr<IQ3XStageController>& ASubStageMainController) override;
  void ShowMyWorkspaces() override;
  void ShowMyOnlineStatus() override;
  void ShowMyActivity() override;
  Ptr<IQ3XConnectInfos> GetMyConnectInfos() override { return FConnectInfos; }
  UserOnlineStatusType GetMyOnlineStatus() override { return FOnlineStatus; }
  void SetMyOnlineStatus(UserOnlineStatusType AStatus) override;
  void ShowRecording(const std::string& AMeetingUid) override;
  void ShowRecordingInWebView(const std::string& AMeetingUid) override;
  void ReadTranscription(const std::string& AMeetingUid) override;
  void ReadTranscriptionInWebView(const std::string& AMeetingUid) override;
  bool ExecuteAction(const std::string& AAction) override;
  void InsertListener(int32_t AIndex, const Ptr<IQ3XOnlineStatusListener>& AListener) override;
  void AddListener(const Ptr<IQ3XOnlineStatusListener>& AListener) override;
  void FreeListener(int32_t AIndex) override;
  void RemoveListener(const Ptr<IQ3XOnlineStatusListener>& AListener) override;

  // -- stage and menu notifications, and the periodic operations' answers
  void Update(const IInterfacePtr& AObservable) override;

  // -- IQ3XMeetingConnectorListener
  void OnMeetingConnected(const Ptr<IQ3XMeetingConnector>& Sender) override;
  void OnMeetingDisconnected(const Ptr<IQ3XMeetingConnector>& Sender, TQ3XDisconnectionKind AKind) override;
  void OnMeetingConnectionError(const Ptr<IQ3XMeetingConnector>& Sender) override;

  // -- IQ3XBusReceiver
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;

  // -- IQ3XOnlineStatusListener
  void OnlineStatusChanged(const Ptr<IQ3XMainSceneController>& Sender,
                           UserOnlineStatusType AOnlineStatus) override;

  // The cadencers' ticks.
  void CheckIfUserAway();
  void EvaluatePops();

  // Whether the web view can show pages (the OS UI tools by default); tests
  // give their own answer.
  void SetUseWebviewProbe(std::function<bool()> AProbe) { FUseWebview = std::move(AProbe); }

  int32_t RememberedScenes() { return FSceneStack->Count(); }
  const Ptr<IQ3XStageController>& SubStageMain() const { return FSubStageMainController; }
  const Ptr<IQ3XStageController>& SubStageMenu() const { return FSubStageMenuController; }

 private:
  Ptr<IQ3XStageController> OuterStage();
  // A new list model: "ConnectInfos" and "StageController" (the main
  // sub-stage).
  IInterfacePtr ListModel();
  void OpenMenu();
  void ShowContactList();
  void ClearSceneStack();
  void StageNotification(const Ptr<IQ3XProperties>& ABag);
  void MenuNotification();
  // The periodic operations' answers (counters).
  void MyMeetingsObserver(const IInterfacePtr& AObservable);
  void MyMessagesObserver(const IInterfacePtr& AObservable);
  void MyPendingContactsObserver(const IInterfacePtr& AObservable);
  void MyUnreadActivitiesObserver(const IInterfacePtr& AObservable);
  void MyWorkspacesInformationsObserver(const IInterfacePtr& AObservable);
  // Stores AStatus, tells every listener and the communication manager.
  void ChangeOnlineStatus(UserOnlineStatusType AStatus);
  void NotifyOnlineStatusListeners();
  // The meeting look-ups of the deep links and their answers; the answers
  // reach a controller that is still alive only.
  void RequestMeetingToJoin(int64_t AMeetingId);
  void RequestMeetingToOpen(int64_t AMeetingId);
  void StartMeetingLookUp(int64_t AMeetingId,
                          void (TQ3XMainSceneController::*AObserver)(const IInterfacePtr&));
  void MeetingNotificationObserver(const IInterfacePtr& AObservable);
  void OpenMeetingNotificationObserver(const IInterfacePtr& AObservable);
  void UpdateRejectCall(const IInterfacePtr& AObservable);
  void ShowContactFromAction();
  bool UseWebview();
  // A page of the server in the web view scene, on top of the home.
  void ShowInWebView(const char* ATitleId, const std::string& AUrl);
  // The launch link's meeting, joined once right after sign-in.
  void ConnectToURLMeeting();
  // Ends the session's background work and forgets the user's credentials.
  void BeforeLogOut();
  // A failed answer of one of the periodic look-ups: counted, and past the
  // limits the user goes back to the server selection.
  void WebServiceFailure(const Ptr<IQ3XWebServiceError>& AError);
  // The meeting connect infos of AUniqueMeetingId on the user's server.
  Ptr<IQ3XMeetingConnectInfos> MeetingConnectInfos(const std::string& AUniqueMeetingId);
  // The operations of Activate step 4, in order.
  std::vector<Ptr<IQ3XAsyncServicePeriodicOperation>> WatchedOperations();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XStageController> FSubStageMainController;
  Ptr<IQ3XStageController> FSubStageMenuController;
  Ptr<IQ3XMainSceneView> FMainView;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyPendingContacts;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMessages;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyUnreadActivities;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XMeetingNotifier> FMeetingNotifier;
  UserOnlineStatusType FOnlineStatus = UserOnlineStatusType::ONLINE;
  Ptr<IQ3XUserAwayDetector> FUserAwayDetector;
  Ptr<IQ3XCadencer> FDetectUserAwayCadencer;
  bool FAutoAway = false;
  bool FUserWasAway = false;
  Ptr<IQ3XDelayedUINotificationManager> FDelayedUINotificationManager;
  Ptr<IQ3XQMDSComMgr> FQMDSComMgr;
  int32_t FMaxRetryWebServiceAfterError = 0;
  int32_t FMaxRetryJwtWebServiceAfterError = 0;
  Ptr<IQ3XCadencer> FPOPEvaluatorCadencer;
  Ptr<IQ3XPopsEvaluator> FPopsEvaluator;
  Ptr<IQ3XTokenManager> FTokenManager;
  std::vector<Ptr<IQ3XOnlineStatusListener>> FOnlineStatusListeners;
  Ptr<IQ3XSceneStack> FSceneStack;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  int32_t FStartedMeetings = 0;
  int32_t FUnreadMessages = 0;
  int32_t FPendingContacts = 0;
  int32_t FUnreadActivities = 0;
  Ptr<IQ3XAsyncActivitiesService> FActivitiesService;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XHelpService> FHelpService;
  std::function<bool()> FUseWebview;
  bool FUserEventsStarted = false;
  // Set once the session's credentials are gone: late answers of the
  // periodic look-ups are then ignored.
  bool FLoggedOut = false;

 public:
  int32_t WebServiceFailures() const { return FMaxRetryWebServiceAfterError; }
  int32_t JwtWebServiceFailures() const { return FMaxRetryJwtWebServiceAfterError; }
};

}  // namespace q3x
