/*
 * Builds the outgoing call screen, switches it between ringing and no response, and passes clicks
 * on to the controller. FViewState ties this together: SetSceneState writes it, while Translate
 * and HangUpButtonClick read it, so the same button hangs up in one state and calls again in the
 * other. A resize and a new callee list both end in AdaptResponsiveUI, which picks the
 * side-by-side or the stacked layout. The ring starts and stops with the state, and Finalize
 * silences it whatever the state is.
 */
#include "Client/Src/UI/Scene/WaitingForCallees/Impl/Q3XWaitingForCalleesFmxSceneViewImpl.h"

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

TQ3XWaitingForCalleesFmxSceneView::TQ3XWaitingForCalleesFmxSceneView(
    const IQ3XItemListFmxSceneHelperPtr& AAttendeeListHelper, const std::string& ASoundPath,
    const Ptr<IQ3XSimpleWavePlayer>& ASimpleWavePlayer,
    const Ptr<IQ3XCircleAnimationHelper>& ACircleAnimationHelper)
    : TFinalizableInterfacedFrame(nullptr) {
  Q3X_ASSERT(AAttendeeListHelper != nullptr, "alh");
  FAttendeeListHelper = AAttendeeListHelper;
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // The player and the circle helper may be null; their uses are guarded, and the screen then
  // works without sound or running circles.
  FSimpleWavePlayer = ASimpleWavePlayer;
  FCircleAnimationHelper = ACircleAnimationHelper;
  FSoundPath = ASoundPath;
  // Runs after the helpers are stored, because a style applied during building may already call
  // cameraCallPanelApplyStyleLookup, which reads FCircleAnimationHelper.
  BuildForm();
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  // BuildForm sets no texts, so this first pass fills them in for the initial FViewState.
  Translate();
}

TQ3XWaitingForCalleesFmxSceneView::~TQ3XWaitingForCalleesFmxSceneView() {
  *FAlive = false;
  // These handlers capture only this and have to be detached by hand. The click handlers carry a
  // copy of FAlive instead and find it false from here on.
  ConstraintedLayout->onResize = nullptr;
  CalleeListBox->onResize = nullptr;
  cameraCallPanel->onApplyStyleLookup = nullptr;
  FLanguageObserver.reset();
  FAttendeeListHelper.reset();
  FSimpleWavePlayer.reset();
  FCircleAnimationHelper.reset();
}

void TQ3XWaitingForCalleesFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XWaitingForCalleesFmxSceneView");
  setSize({708, 696});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("logo_gradient_panelstyle");
  ContentLayout = NewControl<ui::Layout>(this, Background, "ContentLayout", Align::Client);
  ContentLayout->setMargins({0, 3, 0, 50});
  waitingAniIndicator = NewControl<ui::AniIndicator>(this, Background, "waitingAniIndicator", Align::Top);
  waitingAniIndicator->setHeight(65);
  waitingAniIndicator->setStyleName("waitingAniIndicatorStyle1");
  waitingAniIndicator->setOpacity(0);
  waitingAniIndicator->setVisible(false);
  ConstraintedLayout = NewControl<ui::Layout>(this, ContentLayout, "ConstraintedLayout", Align::Client);
  ConstraintedLayout->setPadding({16, 0, 16, 0});
  ConstraintedLayout->setMargins({6, 3, 6, 3});

  HeaderLayout = NewControl<ui::Layout>(this, ConstraintedLayout, "HeaderLayout", Align::MostTop);
  HeaderLayout->setHeight(40);
  HeaderLayout->setMargins({6, 6, 70, 13});
  LogoPanel = NewControl<ui::Panel>(this, HeaderLayout, "LogoPanel", Align::Left);
  LogoPanel->setSize({35, 40});
  LogoPanel->setStyleName("call_panelstyle");
  titleLabel = NewControl<ui::Label>(this, HeaderLayout, "titleLabel", Align::Client);
  titleLabel->setMargins({15, 0, 0, 0});
  titleLabel->setStyleName("h3_labelstyle");

  MeetingAttendeesPanel =
      NewControl<ui::Panel>(this, ConstraintedLayout, "MeetingAttendeesPanel", Align::Client);
  MeetingAttendeesPanel->setStyleName("content_panelstyle");
  MeetingAttendeesPanel->setPadding({16, 6, 16, 6});
  ErrorPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "ErrorPanel", Align::Bottom);
  ErrorPanel->setHeight(100);
  ErrorPanel->setStyleName("error_panelstyle");
  // Stays hidden until SetErrorMessage shows it; the next SetSceneState hides it again.
  ErrorPanel->setVisible(false);
  Errorlabel = NewControl<ui::Label>(this, ErrorPanel, "Errorlabel", Align::Client);
  Errorlabel->setStyleName("error_labelstyle");
  Errorlabel->setWordWrap(true);
  ButtonsLayout = NewControl<ui::Layout>(this, ConstraintedLayout, "ButtonsLayout", Align::Bottom);
  ButtonsLayout->setHeight(50);
  previousBtn = NewControl<ui::Button>(this, ButtonsLayout, "previousBtn", Align::Left);
  previousBtn->setSize({75, 50});
  previousBtn->setStyleName("previous_buttonstyle");
  // The copied flag is tested before any member is touched, so a click handler that outlives the
  // view does nothing.
  previousBtn->onClick = [this, alive = FAlive](ui::Control*) {
    if (*alive) previousBtnClick();
  };
  HangUpButton = NewControl<ui::Button>(this, ButtonsLayout, "HangUpButton", Align::Right);
  HangUpButton->setSize({204, 50});
  HangUpButton->setStyleName("hangup_buttonstyle");
  HangUpButton->onClick = [this, alive = FAlive](ui::Control*) {
    if (*alive) HangUpButtonClick();
  };

  AttendeesLayout = NewControl<ui::Layout>(this, MeetingAttendeesPanel, "AttendeesLayout", Align::Left);
  // A starting width only: AdaptResponsiveUI sets 330 for the wide layout and aligns this area to
  // the top in the narrow one.
  AttendeesLayout->setWidth(270);
  AttendeesLabel = NewControl<ui::Label>(this, AttendeesLayout, "AttendeesLabel", Align::Top);
  AttendeesLabel->setHeight(20);
  CalleeListBox = NewControl<ui::ListBox>(this, AttendeesLayout, "CalleeListBox", Align::Client);
  CalleeListBox->setStyleName("unframed_listboxstyle");
  CalleeListBox->setHitTest(false);
  CalleeListBox->onResize = [this](ui::Control*) { CalleeListBoxResized(); };
  ProgressCallLayout =
      NewControl<ui::Layout>(this, MeetingAttendeesPanel, "ProgressCallLayout", Align::Right);
  ProgressCallLayout->setWidth(316);
  ProgressCallLayout->setPadding({0, 0, 0, 10});
  UserMsgLabel = NewControl<ui::Label>(this, ProgressCallLayout, "UserMsgLabel", Align::MostTop);
  UserMsgLabel->setHeight(70);
  UserMsgLabel->setStyleName("h3_labelstyle");
  noResponsePanel = NewControl<ui::Panel>(this, ProgressCallLayout, "noResponsePanel", Align::Center);
  noResponsePanel->setSize({161, 137});
  noResponsePanel->setStyleName("calleesNoResponse_panelstyle");
  noResponsePanel->setVisible(false);
  CircelAnimLayout = NewControl<ui::Layout>(this, ProgressCallLayout, "CircelAnimLayout", Align::Client);
  CircelAnimLayout->setPadding({0, 0, 0, 10});
  cameraCallPanel = NewControl<ui::StyledControl>(this, CircelAnimLayout, "cameraCallPanel", Align::Center);
  cameraCallPanel->setSize({117, 237});
  // Attached before the style lookup is set, so that the first style applied already finds its
  // handler.
  cameraCallPanel->onApplyStyleLookup = [this](ui::Control*) { cameraCallPanelApplyStyleLookup(); };
  cameraCallPanel->setStyleLookup("call_icon_panelstyle_gradient");
  // Attached last: the handler leads to AdaptResponsiveUI, which uses the attendee and progress
  // layouts, and those pointers must be set by then.
  ConstraintedLayout->onResize = [this](ui::Control*) { ConstraintedLayoutResized(); };
}

void TQ3XWaitingForCalleesFmxSceneView::Translate() {
  titleLabel->setText("Make a video call");
  AttendeesLabel->setText("Called attendees");
  previousBtn->setText("Previous");
  // The texts that depend on the state are chosen again here, so a language switch keeps the
  // current look. A message given through SetUserMsg is replaced by the state's own text.
  if (FViewState == TWaitingForCalleesViewState::wcvsRinging) {
    UserMsgLabel->setText(GetRSText("RS_CALL_WAITING"));
    HangUpButton->setText(GetRSText("RS_HANG_UP"));
  } else {
    UserMsgLabel->setText(GetRSText("RS_CALL_NO_RESPONSE"));
    HangUpButton->setText(GetRSText("RSCallAgain"));
  }
}

Ptr<IQ3XWaitingForCalleesController> TQ3XWaitingForCalleesFmxSceneView::Controller() {
  Ptr<IQ3XWaitingForCalleesController> controller;
  WeakRefGetAs(FController, controller);
  return controller;
}

void TQ3XWaitingForCalleesFmxSceneView::SetController(
    const Ptr<IQ3XWaitingForCalleesController>& AWaitingForCalleesCtrl) {
  Q3X_ASSERT(AWaitingForCalleesCtrl != nullptr, "mc");
  // Kept weakly because the controller holds its view strongly; strong references both ways would
  // keep the two alive for good. The click handlers do nothing once the controller is gone.
  FController = WeakRef(AWaitingForCalleesCtrl);
}

void TQ3XWaitingForCalleesFmxSceneView::SetConversationInfos(
    const Ptr<IQ3XConversationFullInfos>& AConversationInfos) {
  FConversationInfos = AConversationInfos;
}

bool TQ3XWaitingForCalleesFmxSceneView::RingMuted() {
  const Ptr<IQ3XClientConfig> config = ClientConfig();
  // Only mnAlways silences the ring; any other setting, or no configuration at all, lets it play.
  return config && config->GetMuteNotifications() == TQ3XMuteNotifications::mnAlways;
}

void TQ3XWaitingForCalleesFmxSceneView::SetSceneState(TWaitingForCalleesViewState AState) {
  // A new state clears the error of the previous attempt, so a message that should stay visible
  // has to be set after the state.
  ErrorPanel->setVisible(false);
  FViewState = AState;
  if (AState == TWaitingForCalleesViewState::wcvsRinging) {
    UserMsgLabel->setText(GetRSText("RS_CALL_WAITING"));
    previousBtn->setVisible(false);
    HangUpButton->setText(GetRSText("RS_HANG_UP"));
    HangUpButton->setStyleName("hangup_buttonstyle");
    // The mute setting is read each time ringing starts and affects only Play; the Stop calls do
    // not depend on it.
    if (FSimpleWavePlayer && !RingMuted())
      FSimpleWavePlayer->Play(FSoundPath, true, kWaitingForCalleesRingMs);
    // The no-response picture and the circles share the progress area, so each state shows one and
    // hides the other.
    noResponsePanel->setVisible(false);
    CircelAnimLayout->setVisible(true);
  } else {
    UserMsgLabel->setText(GetRSText("RS_CALL_NO_RESPONSE"));
    HangUpButton->setText(GetRSText("RSCallAgain"));
    HangUpButton->setStyleName("callthem_buttonstyle");
    previousBtn->setVisible(true);
    if (FSimpleWavePlayer) FSimpleWavePlayer->Stop();
    noResponsePanel->setVisible(true);
    CircelAnimLayout->setVisible(false);
  }
}

void TQ3XWaitingForCalleesFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  ErrorPanel->setVisible(true);
  Errorlabel->setText(AErrorMessage);
}

void TQ3XWaitingForCalleesFmxSceneView::SetUserMsg(const std::string& AMsg) { UserMsgLabel->setText(AMsg); }

void TQ3XWaitingForCalleesFmxSceneView::SetCalledAttendees(const Ptr<IQ3XInterfaceList>& AAttendesList) {
  Q3X_ASSERT(AAttendesList != nullptr, "al");
  // Stored before the two updates, which both read it: the first fills the rows, the second
  // derives the area's height from the number of callees.
  FAttendeeList = AAttendesList;
  UpdateAttendeeList();
  AdaptResponsiveUI();
}

void TQ3XWaitingForCalleesFmxSceneView::UpdateAttendeeList() {
  if (FAttendeeListHelper && FAttendeeList)
    FAttendeeListHelper->UpdateAttendeeList(CalleeListBox, FAttendeeList, nullptr, nullptr, nullptr);
}

void TQ3XWaitingForCalleesFmxSceneView::HangUpButtonClick() {
  const Ptr<IQ3XWaitingForCalleesController> controller = Controller();
  if (!controller) return;
  if (FViewState == TWaitingForCalleesViewState::wcvsRinging) {
    // The ring stops at the click, without waiting for the answer to the rejection. The state
    // stays ringing, so a failed hang-up can be repeated with the same button.
    if (FSimpleWavePlayer) FSimpleWavePlayer->Stop();
    controller->HangUpBeforeSomeoneRespond();
  } else {
    // The view does not switch to ringing by itself; the controller sets that state once the new
    // call has been placed, and a failed attempt leaves the button ready to call again.
    controller->RestartCall();
  }
}

void TQ3XWaitingForCalleesFmxSceneView::previousBtnClick() {
  if (const Ptr<IQ3XWaitingForCalleesController> controller = Controller()) controller->Back();
}

void TQ3XWaitingForCalleesFmxSceneView::CalleeListBoxResized() {
  // A low list uses two columns to fit its rows: in a 145 high attendee area the 20 high label
  // leaves 125, which gives two, while 140 and above gives one.
  CalleeListBox->setColumns(CalleeListBox->height() < 140 ? 2 : 1);
}

void TQ3XWaitingForCalleesFmxSceneView::ConstraintedLayoutResized() {
  ResizeConstrainedLayout(ConstraintedLayout, TQ3XLayoutLimits{0, 0, kWaitingForCalleesMaxWidth, 0}, true,
                          nullptr);
  AdaptResponsiveUI();
}

void TQ3XWaitingForCalleesFmxSceneView::AdaptResponsiveUI() {
  using ui::Align;
  titleLabel->setStyleName("h3_labelstyle");
  const int32_t callees = FAttendeeList ? FAttendeeList->GetCount() : 0;
  // Measured on Background rather than on the constrained layout, so the choice follows the width
  // of the whole scene. Both branches set the two alignments and the two margins, so crossing the
  // threshold either way leaves none of these behind from the other layout.
  if (Background->width() < kWaitingForCalleesWideFrom) {
    AttendeesLayout->setAlign(Align::Top);
    ProgressCallLayout->setAlign(Align::Client);
    // The height grows in steps with the callees: 2 give 87, 3 or 4 give 145, and 5 or more give
    // 168.2. Before SetCalledAttendees the count is 0, which also gives 87.
    AttendeesLayout->setHeight(callees > 4 ? 168.2f : callees > 2 ? 145.f : 87.f);
    // The margins are read, changed on one side and written back, so the other three sides keep
    // the values from BuildForm.
    ui::Bounds content = ContentLayout->margins();
    content.bottom = 0;
    ContentLayout->setMargins(content);
    ui::Bounds attendees = AttendeesLayout->margins();
    attendees.top = 3;
    AttendeesLayout->setMargins(attendees);
  } else {
    AttendeesLayout->setAlign(Align::Left);
    ProgressCallLayout->setAlign(Align::Right);
    AttendeesLayout->setWidth(330);
    ProgressCallLayout->setWidth(330);
    ui::Bounds content = ContentLayout->margins();
    // The same bottom margin as in BuildForm, restored after the narrow layout has set it to 0.
    content.bottom = 50;
    ContentLayout->setMargins(content);
    ui::Bounds attendees = AttendeesLayout->margins();
    attendees.top = 11;
    AttendeesLayout->setMargins(attendees);
    HeaderLayout->setVisible(true);
  }
}

void TQ3XWaitingForCalleesFmxSceneView::cameraCallPanelApplyStyleLookup() {
  // The circle is looked up anew whenever a style is applied, and its fill colour becomes the
  // colour of the animation. A style without a "GradientCircle" fails the assertion.
  auto* circle = cameraCallPanel->findStyleResource<ui::Circle>("GradientCircle");
  Q3X_ASSERT(circle != nullptr, "gc");
  // A new look (a theme switch) keeps the circles already running.
  if (!FCirclesStarted && FCircleAnimationHelper) {
    // Set before the animation starts, so a style applied during that call cannot start a second
    // set of circles.
    FCirclesStarted = true;
    FCircleAnimationHelper->StartAnimation(CircelAnimLayout, circle->fillColor());
  }
  // The circles run in this panel's parent, so the panel is raised to keep the call icon above
  // them.
  cameraCallPanel->bringToFront();
}

void TQ3XWaitingForCalleesFmxSceneView::Finalize() {
  if (IsFinalized()) return;
  TFinalizableInterfacedFrame::Finalize();
  FinalizeIntf(FAttendeeListHelper);
  // Needed even though the no-response state stops the ring: when the call is answered, the
  // controller pops the scene without changing the view's state, so the ring may still be playing.
  if (FSimpleWavePlayer) FSimpleWavePlayer->Stop();
}

}  // namespace q3x
