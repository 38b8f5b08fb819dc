// The meeting disconnection scene ("meetingDisconnectionScene"): after an
// unwanted drop of a meeting it counts down (2, 5, 10, then 15 s) to an
// automatic reconnection, lets the user reconnect at once or give up, and
// leaves by itself when the meeting was a call or, for a signed-in user,
// when the meeting is gone from the user's meetings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncService.h"

namespace q3x {

// Declared and not included, so the timer type is incomplete here. The view's destructor has to be
// defined where the type is complete, because unique_ptr deletes the timers there.
class TQ3XUITimer;

enum class TQ3XMeetingDisconnectionSceneState : uint8_t { mdsStartWaiting, mdsStartReconnectProcess };
using enum TQ3XMeetingDisconnectionSceneState;

// The countdown lengths in seconds; the last one repeats.
inline constexpr int32_t kDisconnectionCountDowns[] = {2, 5, 10, 15};

// The scene model "<PIN id>/<unique id>" or "<unique id>" cut at the first
// "/": {PIN id, unique id}.
std::pair<std::string, std::string> SplitDisconnectionModel(const std::string& AModel);
// The seconds field (0 to 59, truncated) of the time from ANow to AEnd
// (clock ticks of 100 ns); 0 once AEnd has passed.
int32_t RemainingSeconds(int64_t ANow, int64_t AEnd);

// The calls the view makes on its controller. CountDownValue is not a plain getter: each call
// moves on to the next length, so reading it just to look would skip one.
struct IQ3XMeetingDisconnectionController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMeetingDisconnectionController, IQ3XSceneController,
                "{506B2822-18CF-41C7-9744-51E46147793C}")
  virtual void ExitView() = 0;
  virtual void AskToStartMeetingNow() = 0;
  // The next countdown length.
  virtual int32_t CountDownValue() = 0;
  virtual void CountDownTimesOut() = 0;
};

// GetState is part of the interface because the controller keeps no state of its own: its Update
// reads the view's state to tell a failed attempt from a countdown that is still running.
struct IQ3XMeetingDisconnectionView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XMeetingDisconnectionView, IQ3XSceneView, "{9C0A9747-C58B-47F0-88D8-FD2CBE360C93}")
  virtual void SetState(TQ3XMeetingDisconnectionSceneState ASceneState) = 0;
  virtual TQ3XMeetingDisconnectionSceneState GetState() = 0;
};

// Shows the countdown and turns its ticks and clicks into controller calls. It starts no
// connection itself: what follows a timeout or a click is decided by the controller, which in turn
// comes back through SetState.
class TQ3XMeetingDisconnectionFmxSceneView final : public TFinalizableInterfacedFrame,
                                                   public IQ3XMeetingDisconnectionView,
                                                   public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XMeetingDisconnectionView, IQ3XFmxSceneView)
  explicit TQ3XMeetingDisconnectionFmxSceneView(const std::string& APathToLogo);
  // Its handlers go before its members do.
  ~TQ3XMeetingDisconnectionFmxSceneView() override;
  // To be called before the first SetState. A view without a controller falls back to a 2 s
  // countdown whose end nobody is told about.
  void SetController(const Ptr<IQ3XMeetingDisconnectionController>& AController);
  void Finalize() override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  void SetState(TQ3XMeetingDisconnectionSceneState ASceneState) override;
  TQ3XMeetingDisconnectionSceneState GetState() override { return FState; }

  // The seconds the countdown shows.
  std::string CountDownText() const;
  bool CountDownRunning() const;

 private:
  Ptr<IQ3XMeetingDisconnectionController> Controller();
  void CountDownTimerTimer();
  void ButtonManualConnectClick();
  void ButtonBackToShortCutClick();
  void TimerAnimTimer();
  void ShowRemaining();

  ui::Rectangle* FMXScene;
  ui::Label* FLabelExplain;
  ui::Label* FLabelTentativelyConnect;
  ui::Label* FLabelTheFinalCountDown;
  ui::Label* FLabelSeconds;
  ui::Label* FLabelTryingToReconnect;
  ui::Button* FButtonBackToShortCut;
  ui::Button* FButtonManualConnect;
  ui::Image* FLogoImage;
  std::unique_ptr<TQ3XUITimer> FCountDownTimer;
  std::unique_ptr<TQ3XUITimer> FTimerAnim;
  // Weak, because the controller holds this view with a counted pointer; a strong pointer back
  // would keep both alive.
  Ptr<IQ3XWeakRef> FMeetingDisconnectionController;
  // Ticks still to count, which decides the end of the wait. The label doesn't read it: the shown
  // seconds come from FHourMinSecTo.
  int32_t FCountDownValue = 0;
  int64_t FHourMinSecTo = 0;  // clock ticks
  TQ3XMeetingDisconnectionSceneState FState = mdsStartWaiting;
};

// Decides when to reconnect and when to leave. It observes the connection service and the meeting
// list between Activate and Deactivate, and both subjects are shared with the rest of the client,
// so it must leave them before it goes.
class TQ3XMeetingDisconnectionController final : public TQ3XFinalizableWeakInterfacedObject,
                                                 public IQ3XMeetingDisconnectionController,
                                                 public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XMeetingDisconnectionController, IQ3XObserver)
  TQ3XMeetingDisconnectionController(const Ptr<IQ3XStageController>& AStageController,
                                     const Ptr<IQ3XMeetingDisconnectionView>& AMeetingDisconnectionView,
                                     const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                                     const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                                     const std::string& AMeetingID,
                                     TQ3XUserConnectionType AUserConnectionType);
  void Initialize() override {}
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  void Finalize() override;
  Ptr<IQ3XSceneView> GetSceneView() override { return FMeetingDisconnectionView; }
  std::string GetSceneName() override { return "meetingDisconnectionScene"; }

  void ExitView() override;
  void AskToStartMeetingNow() override;
  int32_t CountDownValue() override;
  // The timeout takes the same path as the manual button, so both kinds of attempt are followed by
  // Update in the same way.
  void CountDownTimesOut() override { AskToStartMeetingNow(); }

  void Update(const IInterfacePtr& ASubject) override;

  const std::string& DisconnectedUniqueMeetingId() const { return FDisconnectedUniqueMeetingId; }

 private:
  Ptr<IQ3XStageController> Stage();
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XMeetingDisconnectionView> FMeetingDisconnectionView;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMeetingsOp;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  // Fixed at construction and compared with the listed meetings' ids character by character, case
  // included.
  std::string FDisconnectedUniqueMeetingId;
  TQ3XUserConnectionType FUserConnectionType;
  // Index of the next length. It isn't reset within the scene's life, so the waits keep growing up
  // to 15 s over repeated failures; a new scene starts at 2 s again.
  int32_t FCountDownIdx = 0;
};

// Each CreateScene call makes its own view and controller, while the meeting operation, the
// connection service and the context are shared by all of them.
class TQ3XMeetingDisonnectionFactoryImpl final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XMeetingDisonnectionFactoryImpl(const Ptr<IQ3XAsyncServicePeriodicOperation>& AMeetingsOp,
                                     const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                                     const Ptr<IQ3XApplicationContext>& AAppCtx);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServicePeriodicOperation> FMeetingsOp;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

}  // namespace q3x
