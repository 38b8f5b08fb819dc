// The meeting disconnection scene: its view, controller and factory.
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XMeetingDisconnectionSceneImpl.h"

#include <filesystem>
#include <string>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XConnectionSceneFactories.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
// Taken from the array itself, so adding a length to the header needs no change here. With the
// four lengths 2, 5, 10 and 15 the highest valid index is 3.
constexpr int kCountDownLengths = static_cast<int>(std::size(kDisconnectionCountDowns));

}  // namespace

// Only the first slash cuts, so "12/ab/c" gives {"12", "ab/c"}. A model without a slash is a
// unique id alone: "ab" gives {"", "ab"}.
std::pair<std::string, std::string> SplitDisconnectionModel(const std::string& AModel) {
  const size_t slash = AModel.find('/');
  if (slash == std::string::npos) return {std::string(), AModel};
  return {AModel.substr(0, slash), AModel.substr(slash + 1)};
}

int32_t RemainingSeconds(int64_t ANow, int64_t AEnd) {
  if (AEnd <= ANow) return 0;
  // Whole seconds, cut and not rounded: 25,000,000 ticks give 2. The remainder makes it a seconds
  // field, so 75 s would read 15; the countdown lengths end at 15 s and stay below that wrap.
  return static_cast<int32_t>(((AEnd - ANow) / kTicksPerSecond) % 60);
}

// --- view ----------------------------------------------------------------------------

TQ3XMeetingDisconnectionFmxSceneView::TQ3XMeetingDisconnectionFmxSceneView(const std::string& APathToLogo) {
  setName("MeetingDisconnectionFrame");
  FMXScene = AddNamedControl<ui::Rectangle>(this, this, "FMXScene", ui::Align::Client);
  auto* background = AddNamedControl<ui::Panel>(this, FMXScene, "Background", ui::Align::Client);
  background->setStyleName("logo_gradient_panelstyle");
  auto* content = AddNamedControl<ui::Panel>(this, background, "ContentPanel", ui::Align::Client);
  content->setStyleName("content_panelstyle");
  content->setMargins({16, 6, 16, 6});
  FLogoImage = AddNamedControl<ui::Image>(this, content, "LogoImage", ui::Align::Top);
  FLogoImage->setHeight(80);
  FLabelExplain = AddNamedControl<ui::Label>(this, content, "LabelExplain", ui::Align::Top);
  FLabelExplain->setStyleName("h3_labelstyle");
  FLabelExplain->setWordWrap(true);
  FLabelExplain->setText("You have just been disconnected from the videoconference.");
  AddTopLine(FLabelExplain, content, 48, 8);
  FLabelTentativelyConnect =
      AddNamedControl<ui::Label>(this, content, "LabelTentativelyConnect", ui::Align::Top);
  FLabelTentativelyConnect->setStyleName("h6_labelstyle");
  FLabelTentativelyConnect->setText("Automatic connection attempt in:");
  AddTopLine(FLabelTentativelyConnect, content, 24, 20);
  FLabelTheFinalCountDown =
      AddNamedControl<ui::Label>(this, content, "LabelTheFinalCountDown", ui::Align::Top);
  FLabelTheFinalCountDown->setStyleName("leftcircle_label");
  AddTopLine(FLabelTheFinalCountDown, content, 48, 12);
  FLabelSeconds = AddNamedControl<ui::Label>(this, content, "LabelSeconds", ui::Align::Top);
  FLabelSeconds->setText(GetRSText("RSCountdownSecond"));
  AddTopLine(FLabelSeconds, content, 24, 0);
  FLabelTryingToReconnect =
      AddNamedControl<ui::Label>(this, content, "LabelTryingToReconnect", ui::Align::Top);
  FLabelTryingToReconnect->setStyleName("h6_labelstyle");
  FLabelTryingToReconnect->setText("Trying to reconnect...");
  AddTopLine(FLabelTryingToReconnect, content, 26, 8);
  // Hidden through its opacity and not through setVisible, so the label stays a visible control
  // for the layout and showing it later is a matter of opacity alone.
  FLabelTryingToReconnect->setOpacity(0);
  auto* buttons = AddNamedControl<ui::Layout>(this, content, "ButtonsLayout", ui::Align::Bottom);
  buttons->setHeight(53);
  FButtonBackToShortCut = AddNamedControl<ui::Button>(this, buttons, "ButtonBackToShortCut", ui::Align::Left);
  FButtonBackToShortCut->setStyleName("shellbuttonstyle");
  FButtonBackToShortCut->setText("Cancel");
  FButtonBackToShortCut->setWidth(170);
  FButtonManualConnect = AddNamedControl<ui::Button>(this, buttons, "ButtonManualConnect", ui::Align::Right);
  FButtonManualConnect->setStyleName("confirm_buttonstyle");
  FButtonManualConnect->setText("Connection");
  FButtonManualConnect->setWidth(170);
  FButtonBackToShortCut->onClick = [this](ui::Control*) { ButtonBackToShortCutClick(); };
  FButtonManualConnect->onClick = [this](ui::Control*) { ButtonManualConnectClick(); };
  // Both timers start switched off. SetState turns on the one that belongs to the state entered,
  // so nothing counts before the controller activates the scene.
  FCountDownTimer = std::make_unique<TQ3XUITimer>();
  FCountDownTimer->SetEnabled(false);
  FCountDownTimer->SetInterval(1000);
  FCountDownTimer->SetOnTimer([this](TObject*) { CountDownTimerTimer(); });
  FTimerAnim = std::make_unique<TQ3XUITimer>();
  FTimerAnim->SetEnabled(false);
  FTimerAnim->SetInterval(3000);
  FTimerAnim->SetOnTimer([this](TObject*) { TimerAnimTimer(); });
  // A missing logo costs a warning and an empty image; the scene itself still works.
  if (std::filesystem::exists(APathToLogo))
    LoadImageFile(*FLogoImage, APathToLogo);
  else
    LogHook()->LogWarning(this, "Shortcut logo file not found: " + APathToLogo);
}

TQ3XMeetingDisconnectionFmxSceneView::~TQ3XMeetingDisconnectionFmxSceneView() {
  // The timers' callbacks hold a bare pointer to this view, so they are destroyed first, before
  // the controls they would touch.
  FCountDownTimer.reset();
  FTimerAnim.reset();
  DetachHandlers(*this);
}

// Stops both timers before the base class finalizes, so that no tick asks the controller for a
// reconnection once the scene is being taken down.
void TQ3XMeetingDisconnectionFmxSceneView::Finalize() {
  FCountDownTimer->SetEnabled(false);
  FTimerAnim->SetEnabled(false);
  TFinalizableInterfacedFrame::Finalize();
}

void TQ3XMeetingDisconnectionFmxSceneView::SetController(
    const Ptr<IQ3XMeetingDisconnectionController>& AController) {
  Q3X_ASSERT(AController, "mdc");
  FMeetingDisconnectionController = WeakRef(AController);
}

Ptr<IQ3XMeetingDisconnectionController> TQ3XMeetingDisconnectionFmxSceneView::Controller() {
  Ptr<IQ3XMeetingDisconnectionController> c;
  WeakRefGetAs(FMeetingDisconnectionController, c);
  return c;
}

std::string TQ3XMeetingDisconnectionFmxSceneView::CountDownText() const {
  return FLabelTheFinalCountDown->text();
}

bool TQ3XMeetingDisconnectionFmxSceneView::CountDownRunning() const { return FCountDownTimer->GetEnabled(); }

void TQ3XMeetingDisconnectionFmxSceneView::ShowRemaining() {
  // Computed from the clock and the stored end time, not from the tick counter, so a late tick
  // doesn't make the shown time drift.
  FLabelTheFinalCountDown->setText(std::to_string(RemainingSeconds(ClockNow(), FHourMinSecTo)));
}

// Entering the waiting state starts a new countdown; the other state shows the "trying" label for
// one run of the 3 s timer. That second branch doesn't stop the countdown, so the callers that
// lead to it, the timeout and the manual button, switch the timer off beforehand.
void TQ3XMeetingDisconnectionFmxSceneView::SetState(TQ3XMeetingDisconnectionSceneState ASceneState) {
  FState = ASceneState;
  if (ASceneState == mdsStartWaiting) {
    FLabelTryingToReconnect->setOpacity(0);
    Ptr<IQ3XMeetingDisconnectionController> c = Controller();
    // CountDownValue moves the controller on to its next length, so it is asked once per wait.
    // Without a controller the first length, 2 s, is used.
    FCountDownValue = c ? c->CountDownValue() : kDisconnectionCountDowns[0];
    FHourMinSecTo = ClockNow() + FCountDownValue * kTicksPerSecond;
    FCountDownTimer->SetEnabled(true);
    ShowRemaining();
    return;
  }
  FLabelTryingToReconnect->setOpacity(1);
  FTimerAnim->SetEnabled(true);
}

// FCountDownValue decides when the wait ends, one step per tick. From 2, the first tick leaves 1,
// the second leaves 0 and the third finds a value below 1 and reports the timeout, about 3 s after
// the start; the label reads 0 by then.
void TQ3XMeetingDisconnectionFmxSceneView::CountDownTimerTimer() {
  ShowRemaining();
  if (FCountDownValue < 1) {
    // Must come before the call: the timeout starts a retry, and if that fails at once, Update
    // enters the waiting state and turns the timer on again. Switching it off afterwards would end
    // that new countdown.
    FCountDownTimer->SetEnabled(false);
    if (auto c = Controller()) c->CountDownTimesOut();
    return;
  }
  --FCountDownValue;
}

void TQ3XMeetingDisconnectionFmxSceneView::ButtonManualConnectClick() {
  // One manual attempt per scene.
  FButtonManualConnect->setEnabled(false);
  // Without this the automatic attempt would still fire after the manual one.
  FCountDownTimer->SetEnabled(false);
  if (auto c = Controller()) c->AskToStartMeetingNow();
}

void TQ3XMeetingDisconnectionFmxSceneView::ButtonBackToShortCutClick() {
  // For a PIN user ExitView merely queues the pop, so a tick could still come in between and start
  // a reconnection the user has just declined.
  FCountDownTimer->SetEnabled(false);
  if (auto c = Controller()) c->ExitView();
}

// Works as a one-shot: the first tick hides the label and switches the timer off until the next
// attempt.
void TQ3XMeetingDisconnectionFmxSceneView::TimerAnimTimer() {
  FLabelTryingToReconnect->setOpacity(0);
  FTimerAnim->SetEnabled(false);
}

// --- controller ----------------------------------------------------------------------

TQ3XMeetingDisconnectionController::TQ3XMeetingDisconnectionController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XMeetingDisconnectionView>& AMeetingDisconnectionView,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService, const std::string& AMeetingID,
    TQ3XUserConnectionType AUserConnectionType)
    : FMeetingDisconnectionView(AMeetingDisconnectionView),
      FMeetingsOp(AMyMeetings),
      FMeetingConnectionService(AMeetingConnectionService),
      FDisconnectedUniqueMeetingId(AMeetingID),
      FUserConnectionType(AUserConnectionType) {
  Q3X_ASSERT(AStageController, "sc");
  Q3X_ASSERT(FMeetingDisconnectionView, "mdv");
  Q3X_ASSERT(FMeetingsOp, "mo");
  Q3X_ASSERT(FMeetingConnectionService, "mcs");
  // A blank id would match no listed meeting, and the first meeting list to arrive would close the
  // scene.
  Q3X_ASSERT(!TrimBlanks(AMeetingID).empty(), "mid");
  FStageController = WeakRef(AStageController);
}

Ptr<IQ3XStageController> TQ3XMeetingDisconnectionController::Stage() {
  Ptr<IQ3XStageController> s;
  WeakRefGetAs(FStageController, s);
  return s;
}

// A call is not reconnected, so the scene leaves before it registers anywhere. A user who came by
// PIN code gets the countdown but is registered with neither subject, so the meeting list can't
// end the scene for that user.
void TQ3XMeetingDisconnectionController::Activate() {
  if (FMeetingConnectionService->GetIsCall()) {
    ExitView();
    return;
  }
  if (FUserConnectionType != UserConnectByPinCode) {
    FMeetingConnectionService->RegisterObserver(Ptr<IQ3XObserver>(this));
    FMeetingsOp->AddObserver(Ptr<IQ3XObserver>(this), false);
  }
  // Comes last because the view calls straight back into CountDownValue; the factory has already
  // given the view its controller at this point.
  FMeetingDisconnectionView->SetState(mdsStartWaiting);
}

// Removes itself without checking whether Activate registered anything, and Finalize runs it again
// after a normal leave. Both subjects therefore have to accept the removal of an observer they
// don't know.
void TQ3XMeetingDisconnectionController::Deactivate() {
  FMeetingsOp->RemoveObserver(Ptr<IQ3XObserver>(this));
  FMeetingConnectionService->UnregisterObserver(Ptr<IQ3XObserver>(this));
}

void TQ3XMeetingDisconnectionController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Leaves the subjects before the view is finalized, so that no further notification reaches
  // Update with a view that is already taken down.
  Deactivate();
  FinalizeIntf(FMeetingDisconnectionView);
}

// Successive calls give 2, 5, 10, 15, 15 and so on: the index stops at the last entry, so the
// array is never read past its end.
int32_t TQ3XMeetingDisconnectionController::CountDownValue() {
  const int32_t value = kDisconnectionCountDowns[FCountDownIdx];
  if (FCountDownIdx < kCountDownLengths - 1) ++FCountDownIdx;
  return value;
}

void TQ3XMeetingDisconnectionController::AskToStartMeetingNow() {
  // The state is set before Retry because Update starts a new countdown only from this state. In
  // the reverse order, a failure reported during Retry would be passed over and the scene would
  // stay without a countdown.
  FMeetingDisconnectionView->SetState(mdsStartReconnectProcess);
  FMeetingConnectionService->Retry();
}

void TQ3XMeetingDisconnectionController::ExitView() {
  Ptr<IQ3XStageController> stage = Stage();
  if (!stage) return;
  if (FUserConnectionType == UserConnectByPinCode) {
    // After the click handler has returned: the pop frees this scene.
    Ptr<IQ3XWeakRef> weakStage = FStageController;
    // The queued function captures the weak stage and not this controller, which may be gone when
    // it runs. If the stage has gone too, nothing is popped.
    ForceQueue([weakStage] {
      Ptr<IQ3XStageController> s;
      if (WeakRefGetAs(weakStage, s)) s->PopScene();
    });
    return;
  }
  stage->PopAllAndPush("shortCutScene", nullptr, true);
}

// One entry for every subject; the kind is found by querying the object. The connection service
// can restart the countdown, a meeting list can close the scene, and a web service error asks for
// the list again.
void TQ3XMeetingDisconnectionController::Update(const IInterfacePtr& ASubject) {
  Q3X_ASSERT(IsMainThread(), "main thread");
  if (Ptr<IQ3XMeetingConnectionService> service = Query<IQ3XMeetingConnectionService>(ASubject)) {
    // Neither connected nor connecting means that the attempt has ended without success. The state
    // test keeps other notifications of the service from restarting a countdown that is already
    // running.
    if (FMeetingDisconnectionView->GetState() == mdsStartReconnectProcess && !service->GetConnected() &&
        !service->GetConnecting())
      FMeetingDisconnectionView->SetState(mdsStartWaiting);
    return;
  }
  if (Ptr<IQ3XInterfaceList> meetings = Query<IQ3XInterfaceList>(ASubject)) {
    // Finding the meeting means there is still something to reconnect to, so the countdown goes
    // on. A list without it, an empty one included, falls through to ExitView.
    const int32_t count = meetings->GetCount();
    for (int32_t i = 0; i < count; ++i)
      if (Ptr<IQ3XMeetingListingInfos> m = Query<IQ3XMeetingListingInfos>(meetings->Get(i)))
        if (m->GetUniqueMeetingId() == FDisconnectedUniqueMeetingId) return;
    ExitView();
    return;
  }
  if (Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(ASubject)) {
    LogHook()->LogInfo(this, error->GetExceptionMsg(wseNone));
    // A failed request says nothing about the meeting, so the scene stays and a fresh list is
    // requested.
    FMeetingsOp->Refresh();
  }
}

// --- factory -------------------------------------------------------------------------

TQ3XMeetingDisonnectionFactoryImpl::TQ3XMeetingDisonnectionFactoryImpl(
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMeetingsOp,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XApplicationContext>& AAppCtx)
    : FMeetingsOp(AMeetingsOp), FMeetingConnectionService(AMeetingConnectionService), FAppCtx(AAppCtx) {
  Q3X_ASSERT(FMeetingsOp, "mo");
  Q3X_ASSERT(FMeetingConnectionService, "mcs");
  Q3X_ASSERT(FAppCtx, "ac");
}

Ptr<IQ3XSceneController> TQ3XMeetingDisonnectionFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(ASceneModel, "sm");
  Q3X_ASSERT(AStageController, "sc");
  Ptr<IQ3XString> model = Query<IQ3XString>(ASceneModel);
  Q3X_ASSERT(model, "sm");
  // Only the unique id is used, since the meeting list is compared by it: a model of "4711/abc"
  // looks for "abc".
  const std::string uniqueId = SplitDisconnectionModel(model->GetValue()).second;
  auto* frame = TInterfacedFrame::Create<TQ3XMeetingDisconnectionFmxSceneView>(TQ3XPathManager::LogoFile);
  Ptr<IQ3XMeetingDisconnectionView> view(frame);
  auto controller =
      Make<TQ3XMeetingDisconnectionController>(AStageController, view, FMeetingsOp, FMeetingConnectionService,
                                               uniqueId, FAppCtx->UserConnectionType());
  // The view needs its controller before the scene is activated: the first countdown length comes
  // from it, and the buttons do nothing without it.
  frame->SetController(Ptr<IQ3XMeetingDisconnectionController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

Ptr<IQ3XSceneFactory> MakeMeetingDisconnectionFactory(const TQ3XSceneFactoryArguments& A) {
  // (F-Meeting, P-Meetings, mcs, context): the meeting service is not used.
  return MakeAs<IQ3XSceneFactory, TQ3XMeetingDisonnectionFactoryImpl>(
      A.at(1).ObjectAs<IQ3XAsyncServicePeriodicOperation>(), A.at(2).ObjectAs<IQ3XMeetingConnectionService>(),
      A.at(3).ObjectAs<IQ3XApplicationContext>());
}

}  // namespace q3x
