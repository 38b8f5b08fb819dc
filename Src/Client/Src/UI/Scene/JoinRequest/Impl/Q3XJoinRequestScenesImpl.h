// The join-request scenes. "askForMeetingParticipationScene" asks the server
// to let the user into a meeting (as a guest, or as a signed-in user who is
// not invited) and, once the server has taken the request, hands over to
// "waitingForMeetingParticipationScene", which waits for the organizer's
// answer: by asking the server every 5 s and from the push channel's
// activity events; after an approval it waits for the meeting's start and
// then runs the routing's status callback.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "Client/Src/Q3XConnectByPinController.h"
#include "Client/Src/Q3XUIModalityManager.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectByPinSceneImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XCrossTimer.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "UI/Q3XAskForMeetingParticipationSceneInfos.h"
#include "UI/Q3XDelayedUINotificationManager.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XUINotificationManager.h"
#include "UI/Q3XWaitingForMeetingParticipationSceneInfos.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/Q3XTokenManager.h"

namespace q3x {

// --- the join request --------------------------------------------------------------

enum class TQ3XAskForMeetingParticipationSceneState : uint8_t { assInput, assRequest, assRequestError };
using enum TQ3XAskForMeetingParticipationSceneState;

// Both this interface and the classes behind it inherit virtually, so an object that reaches
// IQ3XSceneController by several paths still holds one copy of it.
struct IQ3XAskForMeetingParticipationController : virtual IQ3XSceneController {
  // The identifier in braces tells this interface from the others in interface queries, so a
  // declaration copied from here needs a new one.
  Q3X_INTERFACE(IQ3XAskForMeetingParticipationController, IQ3XSceneController,
                "{3C52B0E4-7A19-4D6B-9E83-51F2A6C7D094}")
  virtual void SendRequest() = 0;
  virtual void Cancel() = 0;
};

struct IQ3XAskForMeetingParticipationView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XAskForMeetingParticipationView, IQ3XSceneView, "{8E4F17A2-C35D-4B90-A6E1-0D27B9F4C385}")
  virtual void ChangeSceneState(TQ3XAskForMeetingParticipationSceneState AState) = 0;
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  // Infos can be passed together with AShowable false, so having them does not mean that they may
  // be displayed; the two arguments have to be read together.
  virtual void SetMeetingInfos(const Ptr<IQ3XMeetingListingInfos>& Value, bool AShowable) = 0;
  virtual void GiveFocus() = 0;
};

class TQ3XAskForMeetingParticipationFmxSceneView final : public TQ3XColumnSceneView,
                                                         public IQ3XAskForMeetingParticipationView {
 public:
  // The list names the base class and then the interface this class adds; keep it in step with the
  // class's base list when either changes.
  Q3X_IMPLEMENTS(TQ3XColumnSceneView, IQ3XAskForMeetingParticipationView)
  TQ3XAskForMeetingParticipationFmxSceneView();
  // A virtual call made from a base destructor no longer reaches this class's Finalize, so
  // clean-up that needs the members below has to run by the time this destructor ends.
  ~TQ3XAskForMeetingParticipationFmxSceneView() override;
  // The controller's constructor takes the view, so the view exists first and gets its controller
  // here in a second step. Until then FController is empty and there is nobody to pass a click to.
  void SetController(const Ptr<IQ3XAskForMeetingParticipationController>& AController);
  void Finalize() override;

  void ChangeSceneState(TQ3XAskForMeetingParticipationSceneState AState) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetMeetingInfos(const Ptr<IQ3XMeetingListingInfos>& Value, bool AShowable) override;
  // Nothing to do: the view holds a label, a panel and two buttons, and no input field that would
  // need the focus.
  void GiveFocus() override {}

 private:
  // Turns the weak reference back into a usable pointer for the length of one call. Callers have
  // to allow for an empty result, both before SetController and after the controller has gone.
  Ptr<IQ3XAskForMeetingParticipationController> Controller();

  // These are raw pointers without an initializer, so the constructor has to set them all before
  // any other method runs; they hold garbage until then.
  ui::Label* FInfoLabel;
  ui::Panel* FMeetingInfosPanel;
  ui::Button* FSendButton;
  ui::Button* FCancelButton;
  // Weak because the controller holds the view through a strong pointer: a strong one here would
  // close a cycle, and neither object would ever be released.
  Ptr<IQ3XWeakRef> FController;
  Ptr<IQ3XMeetingListingInfos> FMeetingInfos;
};

class TQ3XAskForMeetingParticipationController final : public TQ3XFinalizableWeakInterfacedObject,
                                                       public IQ3XAskForMeetingParticipationController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XAskForMeetingParticipationController)
  TQ3XAskForMeetingParticipationController(
      const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XAskForMeetingParticipationView>& AView,
      const Ptr<IQ3XAskForMeetingParticipationSceneInfos>& ASceneInfos,
      const Ptr<IQ3XApplicationContext>& AApplicationContext,
      const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
      const Ptr<IQ3XAsyncMeetingAttendeeService>& AMeetingAttendeeService, const Ptr<IQ3XBus>& ABus,
      const Ptr<IQ3XTokenManager>& ATokenManager);

  void Initialize() override;
  // The activation and stage hooks are empty, so this scene's start-up work belongs in Initialize,
  // unlike the waiting scene, which has an Activate of its own.
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  // The stage knows a scene by this text, so a new spelling has to be carried to every place that
  // names the scene.
  std::string GetSceneName() override { return "askForMeetingParticipationScene"; }
  void Finalize() override;

  void SendRequest() override;
  void Cancel() override;

 private:
  Ptr<IQ3XStageController> Stage();
  // An answer comes typed only as the base interface, so the handler has to query it for the
  // result or the error it expects before using it. Signed-in users and guests have separate
  // handlers because they make different requests.
  void RegisteredAnswer(const IInterfacePtr& AAnswer);
  void AnonymousAnswer(const IInterfacePtr& AAnswer);
  // Needs the stage, which is held only weakly, so an answer that arrives late may find it already
  // gone.
  void OpenWaitingScene();

  // Weak, so that a scene does not keep alive the stage that shows it; go through Stage() and
  // check the result for nil.
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XAskForMeetingParticipationView> FView;
  Ptr<IQ3XAskForMeetingParticipationSceneInfos> FSceneInfos;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncMeetingAttendeeService> FMeetingAttendeeService;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XTokenManager> FTokenManager;
};

class TQ3XAskForMeetingParticipationSceneFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XAskForMeetingParticipationSceneFactory(
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeWebServiceFactory,
      const Ptr<IQ3XApplicationContext>& AApplicationContext);
  // The scene model arrives as a bare interface and has to be queried for this scene's own infos.
  // The order of construction is fixed by the signatures: the view, then the controller that takes
  // it, then the view's SetController.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingAttendeeWebServiceFactory;
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

// --- the waiting room --------------------------------------------------------------

enum class EQ3XWaitingForMeetingParticipationStatus : uint8_t { none, approved, rejected };

struct IQ3XWaitingForMeetingParticipationController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XWaitingForMeetingParticipationController, IQ3XSceneController,
                "{B07D4E95-2F6A-4C18-8D3B-E96A1C05F7D2}")
  virtual EQ3XWaitingForMeetingParticipationStatus GetStatus() = 0;
  virtual void Close() = 0;
  virtual void PlaySound(TQ3XSIPSound ASound, bool AEnqueue) = 0;
};

struct IQ3XWaitingForMeetingParticipationView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XWaitingForMeetingParticipationView, IQ3XSceneView,
                "{4A91C3F6-D08B-4E27-B5A4-7C2E9D16F083}")
  virtual void GiveFocus() = 0;
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetIsAnonymous(bool Value) = 0;
  virtual void SetMeetingInfos(const Ptr<IQ3XMeetingListingInfos>& Value) = 0;
  // Separate from SetWaitingMessage: acceptance happens once, while the message can change again
  // and again as the start comes nearer.
  virtual void SetJoinRequestAccepted() = 0;
  virtual void SetWaitingMessage(const std::string& AMessage) = 0;
};

// The remaining time before a meeting as the waiting scene words it, from
// whole seconds: "2 min 29", "2 min", "59 sec" (translated units).
std::string WaitingRemainingTimeText(int64_t ASeconds);

class TQ3XWaitingForMeetingParticipationFmxSceneView final : public TQ3XColumnSceneView,
                                                             public IQ3XWaitingForMeetingParticipationView {
 public:
  Q3X_IMPLEMENTS(TQ3XColumnSceneView, IQ3XWaitingForMeetingParticipationView)
  TQ3XWaitingForMeetingParticipationFmxSceneView();
  ~TQ3XWaitingForMeetingParticipationFmxSceneView() override;
  // As in the request scene, this comes after the controller has been built around the view, and
  // the view keeps only a weak reference.
  void SetController(const Ptr<IQ3XWaitingForMeetingParticipationController>& AController);
  void Finalize() override;

  void GiveFocus() override {}
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetIsAnonymous(bool Value) override;
  void SetMeetingInfos(const Ptr<IQ3XMeetingListingInfos>& Value) override;
  void SetJoinRequestAccepted() override;
  void SetWaitingMessage(const std::string& AMessage) override;

 private:
  Ptr<IQ3XWaitingForMeetingParticipationController> Controller();

  ui::Layout* FAnonymousLayout;
  ui::Layout* FRegisteredLayout;
  ui::Label* FAnonymousLabel;
  ui::Label* FSubjectLabel;
  ui::Label* FCreatorLabel;
  ui::Label* FDateLabel;
  ui::Label* FWaitingMsgLabel;
  ui::Label* FRegisteredLabel;
  ui::Button* FCloseButton;
  // False until SetIsAnonymous is called, so a view that is never told otherwise counts as one for
  // a signed-in user.
  bool FIsAnonymous = false;
  Ptr<IQ3XWeakRef> FController;
  Ptr<IQ3XMeetingListingInfos> FMeetingInfos;
};

// What the waiting controller is made with.
struct TQ3XWaitingForMeetingParticipationArgs {
  // Strong here, while the controller keeps only a weak reference; an args object that is stored
  // rather than dropped after construction would therefore keep the stage alive.
  Ptr<IQ3XStageController> StageController;
  Ptr<IQ3XWaitingForMeetingParticipationView> View;
  Ptr<IQ3XWaitingForMeetingParticipationSceneInfos> SceneInfos;
  Ptr<IQ3XAsyncServiceOperationList> PendingOperations;
  Ptr<IQ3XAsyncMeetingAttendeeService> MeetingAttendeeService;
  Ptr<IQ3XBus> Bus;
  Ptr<IQ3XUINotificationManager> NotificationManager;
  Ptr<IQ3XPropertiesFactory> PropertiesFactory;
  // May be nil: then the push channel counts as down.
  Ptr<IQ3XQMDSComMgr> QMDSComMgr;
  Ptr<IQ3XSimpleWavePlayer> WavePlayer;
  Ptr<IQ3XApplicationContext> ApplicationContext;
  // The folder of the prompt files (ending in "/").
  std::string SoundsFolder = kSIPSoundsFolder;
  // The local wall-clock time the meeting's start is compared with.
  std::function<TDateTime()> LocalNow = [] { return Now(); };
};

// One question every 5 s makes 12 a minute for each waiting user, so a smaller value raises the
// server load in proportion.
inline constexpr uint32_t KWaitingPollIntervalMs = 5000;
// The remaining time is worded to the second, so a longer interval would make the text skip
// values, such as going from "2 min 29" to "2 min 27" at 2000 ms.
inline constexpr uint32_t KWaitingCountdownIntervalMs = 1000;
// 12.5 s, or two and a half poll intervals. It is signed, unlike the two intervals above; mixed
// with them in one expression it is converted to unsigned, and a negative value would become a
// huge one.
inline constexpr int32_t KWaitingToastLifetimeMs = 12500;

// Besides running the scene it is a bus receiver, so an answer can reach it by two routes, a poll
// and a push event. Both have to lead to the same state, held in FStatus.
class TQ3XWaitingForMeetingParticipationController final
    : public TQ3XFinalizableWeakInterfacedObject,
      public IQ3XWaitingForMeetingParticipationController,
      public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XWaitingForMeetingParticipationController,
                 IQ3XBusReceiver)
  explicit TQ3XWaitingForMeetingParticipationController(const TQ3XWaitingForMeetingParticipationArgs& AArgs);
  ~TQ3XWaitingForMeetingParticipationController() override;

  void Initialize() override;
  void Activate() override;
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return "waitingForMeetingParticipationScene"; }
  void Finalize() override;

  EQ3XWaitingForMeetingParticipationStatus GetStatus() override { return FStatus; }
  void Close() override;
  void PlaySound(TQ3XSIPSound ASound, bool AEnqueue) override;

  // The payload comes as a bare interface, so it has to be queried for the expected event type;
  // messages of other kinds have to pass without effect.
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;

 private:
  Ptr<IQ3XStageController> Stage();
  // Decides which kind of status question fits the user, and so whether the reply belongs to
  // AnonymousStatusAnswer or MyStatusAnswer.
  bool IsAnonymous();
  void PollTick();
  // Works from whole seconds until the start: 149 s is 2 * 60 + 29 and reads "2 min 29", 120 s
  // reads "2 min", and below a minute only seconds are left.
  void CountdownTick();
  // AHandler is a plain function pointer and can carry no captures, so the controller is passed to
  // it as an argument. A lambda without captures fits, and when written inside a member function
  // it can still call the private answer methods.
  void StartCall(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                 void (*AHandler)(TQ3XWaitingForMeetingParticipationController&, const IInterfacePtr&));
  void AnonymousStatusAnswer(const IInterfacePtr& AAnswer);
  void MyStatusAnswer(const IInterfacePtr& AAnswer);
  void ShowError(const Ptr<IQ3XWebServiceError>& AError, const char* ACall);
  // The same decision can arrive twice, once from a poll already under way and once from the push
  // channel, so a repeated status must not show its toast or play its prompt again.
  void SetStatus(EQ3XWaitingForMeetingParticipationStatus AStatus);
  // Approval does not end the scene: the user still waits for the meeting's start, now with the
  // one-second countdown in place of the five-second poll.
  void ShowApproved();
  void ShowRejected();
  // Takes a key, not finished text, so a new message needs an entry under its key as well.
  void Toast(const char* AKey);
  void QueuePop();
  void StopTimer();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XWaitingForMeetingParticipationView> FView;
  Ptr<IQ3XWaitingForMeetingParticipationSceneInfos> FSceneInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncMeetingAttendeeService> FMeetingAttendeeService;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XUINotificationManager> FNotificationManager;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
  // Can stay nil for the scene's whole life, so test it before each use; polling is then the route
  // that still brings the answer.
  Ptr<IQ3XQMDSComMgr> FQMDSComMgr;
  Ptr<IQ3XSimpleWavePlayer> FWavePlayer;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  // Neither this writer nor the modality manager below is part of the args, so the controller has
  // to obtain both itself.
  Ptr<IQ3XOutputWriter> FOutputWriter;
  Ptr<IQ3XUIModalityManager> FUIModalityManager;
  // Ends in "/", so a file name can be appended directly; without the slash the folder and file
  // names would run together.
  std::string FSoundsFolder;
  // Must give local time, as the meeting's start is compared with it: at two hours ahead of UTC, a
  // UTC clock here would put the start two hours too far off. The default reads the clock anew at
  // each call, and a caller can pass a fixed time instead.
  std::function<TDateTime()> FLocalNow;
  // Stays none until the organizer's answer is known, and GetStatus returns it as it stands.
  EQ3XWaitingForMeetingParticipationStatus FStatus = EQ3XWaitingForMeetingParticipationStatus::none;
  // There is one timer field for two kinds of tick, so polling and countdown are phases that
  // follow each other; the old timer has to be stopped before another takes its place.
  Ptr<IQ3XCrossTimer> FTimer;
  // Owned by this controller alone and empty until it is created, so code that plays a prompt has
  // to come after that point.
  std::unique_ptr<TQ3XSIPPromptQueue> FPrompts;
};

class TQ3XWaitingForMeetingParticipationSceneFactory final : public TInterfacedObject,
                                                             public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XWaitingForMeetingParticipationSceneFactory(
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeWebServiceFactory,
      const Ptr<IQ3XApplicationContext>& AApplicationContext,
      const Ptr<IQ3XDelayedUINotificationManager>& ADelayedNotificationManager,
      const Ptr<IQ3XPropertiesFactory>& APropertiesFactory);
  // The factory keeps only four services, while the controller's args ask for more, among them the
  // bus and the wave player; these have to be obtained while the scene is being made.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingAttendeeWebServiceFactory;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XDelayedUINotificationManager> FDelayedUINotificationManager;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
};

}  // namespace q3x
