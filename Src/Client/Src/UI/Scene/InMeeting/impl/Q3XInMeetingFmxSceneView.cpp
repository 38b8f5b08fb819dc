/*
 * Builds the window of a running meeting and turns controller state into toolbar states. The
 * constructor creates the control tree, subscribes to bus, system, language and side-panel events,
 * then hands the buttons to the responsive toolbar. Clicks go out through a weakly held controller
 * that is looked up again for each call. State comes back through setters that store a value and
 * recompute the affected buttons, often followed by a new toolbar layout. Style parts are looked
 * up at each use, because applying a style replaces them. The shared flag FAlive stops queued and
 * observer calls once Finalize or the destructor has cleared it.
 */
#include <utility>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XResponsiveToolbarImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Common/Q3XMeetingActivityLog.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFMXUtils.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

// "RSAttendeeNumber" ("Attendees (%d)") with the count in place of "%d".
std::string AttendeeNumberText(int32_t ACount) {
  // The first "%d" is replaced, so a count of 3 turns "Attendees (%d)" into "Attendees (3)". A
  // translation without the placeholder is returned unchanged.
  std::string text = GetRSText("RSAttendeeNumber");
  if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(ACount));
  return text;
}

void StartFlashing(ui::StyledButton* AControl) {
  for (const char* name : {"FlashText", "FlashGlyph"})
    fmx_helper_detail::StartColorAnimation(*AControl, name);
}

}  // namespace

// Gives the word written to the activity log for a meeting kind. The words differ from the enum
// names: a video-presence meeting is logged as "fusion" and a webinar as "conference". A value
// outside the three cases gives an empty string.
std::string MeetingKindActivityName(TQ3XMeetingKind AMeetingKind) {
  switch (AMeetingKind) {
    case cMkStandard:
      return "meeting";
    case cMkVideoPresence:
      return "fusion";
    case cMkWebinar:
      return "conference";
  }
  return {};
}

// ---------------------------------------------------------------- check box

void TQ3XToolbarCheckBox::setChecked(bool AChecked) {
  // Returning on an equal value means onChange reports real changes alone. The room buttons depend
  // on this, because their state is set again at every style application and would otherwise raise
  // onChange each time.
  if (FChecked == AChecked) return;
  FChecked = AChecked;
  if (auto* mark = findStyleResource<ui::Control>("checkmark")) mark->setVisible(AChecked);
  if (onChange) onChange(this);
}

// The order matters to the room buttons: their onClick counts the click, and the state change that
// follows uses that count up in onChange.
void TQ3XToolbarCheckBox::doClick() {
  // The click handler runs first, then the state flips (as a check box of
  // the toolkit does).
  ui::StyledButton::doClick();
  setChecked(!FChecked);
}

// ---------------------------------------------------------------- construction

TQ3XInMeetingView::TQ3XInMeetingView(
    ui::Object* AOwner, const Ptr<IQ3XMainMenuManager>& AMainMenuManager,
    const Ptr<IQ3XFullScreenMultipleMonitorManager>& AFullScreenMultipleMonitorManager,
    const Ptr<IQ3XOSTools>& AOSTools, bool ASilentMode, bool AForceFullScreen,
    const Ptr<IQ3XVisualNotification>& AVisualNotifier,
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager, bool AInMeetingToolbarAlwaysVisible,
    bool AAllowScreenSharing, bool AAllowDesktopSharing, const Ptr<IQ3XBus>& ABus, bool ALogMeetingActivity)
    : TFinalizableInterfacedFrame(AOwner) {
  // The controls must exist before anything below, since the steps that follow write to buttons,
  // wrap panels as stages and give them to the managers.
  BuildForm();
  WireWindowParts();
  // 1.
  FAllowScreenSharing = AAllowScreenSharing;
  FAllowDesktopSharing = AAllowDesktopSharing;
  FOnClickDropDownDevice = nullptr;
  FOnClickDevice = nullptr;
  ButtonReaction->setTag(0);
  FDetachedWindowNumber = 0;
  // 2.
  FOSTools = AOSTools;
  FBus = ABus;
  Q3X_ASSERT(FBus != nullptr, "nab");
  const Ptr<IQ3XBusReceiver> receiver(static_cast<IQ3XBusReceiver*>(this));
  // The three channels subscribed here are the ones BusMessageReceived tells apart: one hides the
  // key-exchange text, the other two keep the count of detached windows.
  FBus->Subscribe(receiver, cBusChannel_MeetingConnectionProcess_AnimationStarted, true);
  FBus->Subscribe(receiver, cBusChannel_Gui_UserDetachWindow, true);
  FBus->Subscribe(receiver, cBusChannel_Gui_UserAttachWindow, true);
  // 3.
  FActivated = false;
  FLogMeetingActivity = ALogMeetingActivity;
  // 4.
  if (FOSTools) {
    // In silent mode the view does not listen to system events, so a lock or suspend does not end
    // the meeting through Update. The screen is kept on in both modes. The two flags record what
    // was switched on, so that Finalize undoes just that.
    if (!ASilentMode) {
      FOSTools->RegisterSysEvents(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
      FSysEventsRegistered = true;
    }
    FOSTools->EnableKeepScreenOn();
    FKeepScreenOn = true;
  }
  // 5.
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // From here a language change can reach LanguageChanged although the responsive toolbar is made
  // later, at step 14; that is why LanguageChanged tests the toolbar for null.
  FLanguageObserver = FollowUILanguage(FAlive, [this] { LanguageChanged(); });
  // 6.
  Q3X_ASSERT(AFullScreenMultipleMonitorManager != nullptr, "nafsm");
  FFullScreenMultipleMonitorManager = AFullScreenMultipleMonitorManager;
  Q3X_ASSERT(AVisualNotifier != nullptr, "svn");
  FVisualNotifier = AVisualNotifier;
  // 7.
  FSubStageMain = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(MainSubStageView);
  FSecondSubStageMain = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(SecondSubStageView);
  FBubbleStage = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(BubbleView);
  // 8.
  Q3X_ASSERT(AMainMenuManager != nullptr, "nammm");
  FSecondStageSubViewManager = AMainMenuManager;
  FSecondStageSubViewManager->SetPanels(MainSubStage, SecondSubStageView);
  // 9.
  Q3X_ASSERT(ASceneDialogManager != nullptr, "dm");
  FSceneDialogManager = ASceneDialogManager;
  FSceneDialogManager->SetParent(Main);
  // 10.
  FSubmenuPanel = new ui::Panel();
  FSubmenuPanel->setStyleName(cSubMenuToolbarPanelStyle);
  FReactionSubmenuPanel = new ui::Panel();
  FReactionSubmenuPanel->setStyleName(cSubMenuToolbarPanelStyle);
  FSubmenuPanelRef = FSubmenuPanel;
  FReactionSubmenuPanelRef = FReactionSubmenuPanel;
  FPopupMenu = CreateFMXPopupMenu(FSubmenuPanel, Main, false);
  FPopupMenuStageView = CreateFMXPopupMenuStageView(FReactionSubmenuPanel, Main, false);
  // 11. The side-panel observer; it keeps no reference to the view.
  FWeakObserver = MakeAs<IQ3XObserver, TQ3XMethod2Observer>(
      [this, alive = std::weak_ptr<bool>(FAlive)](const IInterfacePtr& AObservable) {
        // The lambda holds the flag weakly and the view as a plain pointer. Both tests are needed:
        // the lock fails when the flag itself is gone, and a false value means the view has been
        // finalized.
        if (auto a = alive.lock(); a && *a) SecondStageMenuChanged(AObservable);
      },
      nullptr);
  FSecondStageSubViewManager->RegisterObserver(FWeakObserver);
  // 12.
  ToolbarPanel->setVisible(false);
  // Without a configuration the toolbar goes to the top. FAlignToolbar must be settled before step
  // 14, which passes it to the responsive toolbar; UpdateAudioVideo reads it later to pick the
  // pop-up direction of the audio and video styles.
  Ptr<IQ3XClientConfig> config = ClientConfig();
  if (config && config->GetToolbarAtBottom()) {
    ToolbarPanel->setPadding({16, 8, 16, 8});
    FAlignToolbar = ui::Align::MostBottom;
    BubbleView->setAlign(ui::Align::Bottom);
    ui::Bounds m = SecondSubStageView->margins();
    m.top = 16;
    m.bottom = 16;
    SecondSubStageView->setMargins(m);
  } else {
    ToolbarPanel->setPadding({64, 8, 16, 8});
    FAlignToolbar = ui::Align::MostTop;
    BubbleView->setAlign(ui::Align::Top);
  }
  // 13.
  Main->onClick = [this](ui::Control*) { HideFullScreenSubPanel(); };
  // 14.
  FResponsiveToolBar =
      MakeAs<IQ3XResponsiveToolbar, TQ3XResponsiveToolbar>(ToolbarPanel, Main, FAlignToolbar);
  ToolbarPanel->setHeight(80);
  // 15.
  FStartRecordAvailable = FPauseRecordAvailable = FResumeRecordAvailable = FStopRecordAvailable =
      FRecordIndicatorAvailable = false;
  FRecorderGatewayDefined = FCanControlRecorder = false;
  FRecordProcessState = rpsNone;
  FIsRecording = FIsRecordingOld = false;
  // The style handlers are attached after the recording flags have their start values, because
  // applying a style to a record button runs UpdateRecordButtons, which reads every one of those
  // flags.
  SetUpRecordControls();
  // 16. and 17.
  FForceFullScreen = AForceFullScreen;
  // Needs FAllowScreenSharing, FForceFullScreen and the responsive toolbar to be set already: the
  // first two decide which buttons are registered, the third takes them.
  RegisterButtons();
  // 18.
  TimerMenu->setInterval(kToolbarHideInterval);
  FSilentMode = ASilentMode;
  FInMeetingToolbarAlwaysVisible = AInMeetingToolbarAlwaysVisible;
  FMonitoringAlert = false;
}

TQ3XInMeetingView::~TQ3XInMeetingView() {
  *FAlive = false;
  // Taking the toolbar and panels apart can still resize Main, and MainResize would then use
  // managers that are released below.
  if (Main) Main->onResize = nullptr;
  FLanguageObserver.reset();
  FResponsiveToolBar.reset();
  FPopupMenu.reset();
  FPopupMenuStageView.reset();
  // The pop-ups' panels go with the pop-ups' backgrounds once they have one.
  for (ui::Control* panel : {FSubmenuPanelRef.get(), FReactionSubmenuPanelRef.get()})
    if (panel && !panel->parent()) delete panel;
  // Controls out of the tree (a hidden toolbar, buttons taken out) are still
  // owned by the frame and go with it.
  FSubStageMain.reset();
  FSecondSubStageMain.reset();
  FBubbleStage.reset();
  FSecondStageSubViewManager.reset();
  FFullScreenMultipleMonitorManager.reset();
  FOSTools.reset();
  FVisualNotifier.reset();
  FWeakObserver.reset();
  FSceneDialogManager.reset();
  FBus.reset();
  FInMeetingController.reset();
}

void TQ3XInMeetingView::BuildForm() {
  using ui::Align;
  // Creates the whole control tree: FMXScene holds Main, Main holds the toolbar and
  // MainSubStagePanel, and that panel holds the main stage, the key-exchange text, the waiting
  // animation and the hidden side panel. Nothing here may use the managers or the responsive
  // toolbar, which the constructor sets later.
  setName("TQ3XInMeetingView");
  SetClientWidth(1763);
  SetClientHeight(572);
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Main = NewControl<ui::Layout>(this, FMXScene, "Main", Align::Client);
  // The constructor's onClick on Main closes the full-screen sub-panel, so Main itself has to take
  // mouse hits.
  Main->setHitTest(true);
  ToolbarPanel = NewControl<ui::Panel>(this, Main, "ToolbarPanel", Align::MostTop);
  ToolbarPanel->setHeight(80);
  ToolbarPanel->setPadding({64, 8, 16, 8});
  ToolbarPanel->setStyleName("ToolbarPanel");
  MainSubStagePanel = NewControl<ui::Panel>(this, Main, "MainSubStagePanel", Align::Client);
  MainSubStagePanel->setStyleName("main_background_rect_style");
  MainSubStage = NewControl<ui::Layout>(this, MainSubStagePanel, "MainSubStage", Align::Client);
  MainSubStageView = NewControl<ui::Layout>(this, MainSubStage, "MainSubStageView", Align::Client);
  BubbleView = NewControl<ui::ScrollBox>(this, MainSubStage, "BubbleView", Align::Top);
  BubbleView->setHeight(121);
  BubbleView->setStyleName("bubblescrollboxstyle");
  waitingAnimation = NewControl<ui::AniIndicator>(this, MainSubStagePanel, "waitingAnimation", Align::Center);
  waitingAnimation->setSize({750, 65});
  waitingAnimation->setAnimating(true);
  keyExchange = NewControl<ui::StyledControl>(this, MainSubStagePanel, "keyExchange", Align::Center);
  keyExchange->setSize({750, 65});
  // The handler is attached before the style is chosen, so that the first style application
  // already fills in the translated text. The attendees button and the room buttons follow the
  // same order.
  keyExchange->onApplyStyleLookup = [this](ui::Control*) { keyExchangeApplyStyleLookup(); };
  keyExchange->setStyleLookup("key_style");
  SecondSubStageView = NewControl<ui::Panel>(this, MainSubStagePanel, "SecondSubStageView", Align::Right);
  SecondSubStageView->setWidth(420);
  SecondSubStageView->setPadding({8, 8, 8, 8});
  SecondSubStageView->setMargins({0, 0, 16, 16});
  SecondSubStageView->setStyleName("InMeetingScenePanel");
  SecondSubStageView->setVisible(false);
  CloseButton = NewControl<ui::StyledButton>(this, SecondSubStageView, "CloseButton", Align::None);
  CloseButton->setBounds({379, 8, 30, 30});
  CloseButton->setStyleLookup("close_buttonstyle");
  FakeBkgColorRectangle = NewControl<ui::StyledControl>(this, Main, "FakeBkgColorRectangle", Align::None);
  FakeBkgColorRectangle->setSize({1, 1});
  FakeBkgColorRectangle->setStyleLookup("main_backgroundstyle");
  FakeBubbleBkgColorRectangle =
      NewControl<ui::StyledControl>(this, Main, "FakeBubbleBkgColorRectangle", Align::None);
  FakeBubbleBkgColorRectangle->setSize({1, 1});
  FakeBubbleBkgColorRectangle->setStyleLookup("bubble_backgroundstyle");
  TimerMenu = new ui::Timer(this);
  TimerMenu->setInterval(30000);
  // Both timers start disabled. Activate enables the mouse poll outside silent mode, and the poll
  // in turn starts the hide timer.
  TimerMenu->setEnabled(false);
  TimerMenu->setOnTimer([this](ui::Timer*) { TimerMenuTimer(); });
  TimerMouse = new ui::Timer(this);
  TimerMouse->setInterval(kToolbarMousePollInterval);
  TimerMouse->setEnabled(false);
  TimerMouse->setOnTimer([this](ui::Timer*) { TimerMouseTimer(); });

  auto button = [this](const char* AName, const char* AStyle, float AWidth, const char* AText,
                       ui::NotifyHandler AClick) {
    auto* b = NewControl<ui::StyledButton>(this, ToolbarPanel, AName, Align::Left);
    b->setSize({AWidth, 64});
    b->setText(AText);
    // A style name without characters sets no lookup here, which leaves the choice to later code:
    // SetSpeakerStyle for the speaker button, and the line after the handler is attached for the
    // attendees button.
    if (AStyle[0]) b->setStyleLookup(AStyle);
    b->onClick = std::move(AClick);
    return b;
  };
  // Makes a click handler from a controller method. The controller is fetched at click time, not
  // when the handler is made, because no controller is set yet while the form is built. The strong
  // reference lasts for the call; without a controller the click does nothing.
  auto forward = [this](void (IQ3XInMeetingController::*AOperation)()) {
    return [this, AOperation](ui::Control*) {
      if (Ptr<IQ3XInMeetingController> c = Controller()) (c.get()->*AOperation)();
    };
  };
  // The side-panel toggles and the full-screen button belong to the window's
  // other parts; their handlers are set there.
  auto later = [](ui::Control*) {};
  ButtonQuit =
      button("ButtonQuit", "quitmeeting_buttonstyle", 96, "", [this](ui::Control*) { ButtonQuitClick(); });
  ButtonShare = button("ButtonShare", "share_buttonstyle", 64, "Share", later);
  ButtonAudio =
      button("ButtonAudio", "audio_buttonstyle", 64, "", forward(&IQ3XInMeetingController::SendOrStopAudio));
  ButtonVideo =
      button("ButtonVideo", "video_buttonstyle", 64, "", forward(&IQ3XInMeetingController::SendOrStopVideo));
  ButtonSpeaker = button("ButtonSpeaker", "", 64, "", [this](ui::Control*) { ButtonSpeakerClick(); });
  ButtonInfos = button("ButtonInfos", "inMeetingInfos_buttonstyle", 95, "Info", later);
  ButtonFullScreen = button("ButtonFullScreen", cFullscreenButtonStyle, 64, "Full screen", later);
  ButtonAttendees = button("ButtonAttendees", "", 95, "Attendees (%d)", later);
  ButtonAttendees->onApplyStyleLookup = [this](ui::Control*) { ButtonAttendeesApplyStyleLookup(); };
  ButtonAttendees->setStyleLookup("moderate_buttonstyle");
  ButtonStartRecord = button("ButtonStartRecord", "start_record_buttonstyle", 64, "Record",
                             forward(&IQ3XInMeetingController::StartRecord));
  ButtonWaitingRecord = button("ButtonWaitingRecord", "waiting_record_buttonstyle", 64, "Record", nullptr);
  ButtonPauseRecord = button("ButtonPauseRecord", "pause_record_buttonstyle", 64, "Pause",
                             forward(&IQ3XInMeetingController::PauseRecord));
  ButtonResumeRecord = button("ButtonResumeRecord", "resume_record_buttonstyle", 64, "Resume",
                              forward(&IQ3XInMeetingController::ResumeRecord));
  ButtonStopRecord = button("ButtonStopRecord", "stop_record_buttonstyle", 64, "Stop",
                            forward(&IQ3XInMeetingController::StopRecord));
  ButtonRecordIndicator = button("ButtonRecordIndicator", "record_indicator_buttonstyle", 30, "", nullptr);
  ButtonRecordIndicator->setHitTest(false);
  ButtonAskShare = button("ButtonAskShare", "share_buttonstyle", 165, "Ask to share",
                          forward(&IQ3XInMeetingController::AskShare));
  ButtonAskSendAV = button("ButtonAskSendAV", "ask_audio_buttonstyle", 150, "Ask to talk",
                           forward(&IQ3XInMeetingController::AskSendAudioVideo));
  ButtonChat = button("ButtonChat", "chat_buttonstyle", 95, "Chat", later);
  auto room = [this](const char* AName, int64_t ATag) {
    auto* b = NewControl<TQ3XToolbarCheckBox>(this, ToolbarPanel, AName, Align::Left);
    b->setSize({95, 64});
    // The tag is the room index, 0 or 1. It is passed to the room service for title and state, and
    // to the controller when the user clicks.
    b->setTag(ATag);
    b->onApplyStyleLookup = [this, b](ui::Control*) { ButtonPassiveRemoteRoomApplyStyleLookup(b); };
    b->setStyleLookup("inmeeting_menu_buttonstyle");
    // onChange fires for clicks and for state set by code, while onClick fires for the user alone.
    // The two handlers share a counter that tells these cases apart.
    b->onChange = [this, b](ui::Control*) { ButtonPassiveRemoteRoomChange(b); };
    b->onClick = [this](ui::Control*) { ButtonPassiveRemoteRoomClick(); };
    return b;
  };
  ButtonPassiveRemoteRoom1 = room("ButtonPassiveRemoteRoom1", 0);
  ButtonPassiveRemoteRoom2 = room("ButtonPassiveRemoteRoom2", 1);
  ButtonBlurring = button("ButtonBlurring", "ask_blurring_buttonstyle", 70, "Background effects",
                          forward(&IQ3XInMeetingController::EnableOrDisableBlurring));
  ButtonSettings = button("ButtonSettings", "settings_buttonstyle", 70, "Settings",
                          forward(&IQ3XInMeetingController::ShowSettingsScene));
  ButtonGatherWindows = button("ButtonGatherWindows", "dock_buttonstyle", 64, "Dock all windows",
                               [this](ui::Control*) { ButtonGatherWindowsClick(); });
  ButtonReaction = button("ButtonReaction", "reaction_buttonstyle", 64, "",
                          [this](ui::Control*) { ButtonReactionClick(); });
  ButtonSwitchCamera = button("ButtonSwitchCamera", "switch_camera_buttonstyle", 64, "", nullptr);

  // The resize handlers come last, after the sizes above are set. MainResize also returns early
  // until the constructor has wrapped the side panel as a stage.
  Main->onResize = [this](ui::Control*) { MainResize(); };
  MainSubStage->onResize = [this](ui::Control*) { MainSubStageResize(); };
}

void TQ3XInMeetingView::RegisterButtons() {
  using ui::Align;
  // 1.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           ButtonAskSendAV, ButtonAudio, ButtonVideo, ButtonSpeaker, ButtonFullScreen, ButtonShare,
           ButtonAskShare, ButtonPassiveRemoteRoom1, ButtonPassiveRemoteRoom2, ButtonBlurring,
           ButtonPauseRecord, ButtonResumeRecord, ButtonStopRecord, ButtonRecordIndicator,
           ButtonWaitingRecord})
    c->setVisible(false);
  for (ui::Control* c : std::initializer_list<ui::Control*>{ButtonReaction, ButtonAttendees, ButtonChat,
                                                            ButtonInfos, ButtonStartRecord, ButtonQuit})
    c->setVisible(true);
  // Taken out of the tree as well as hidden, so the button takes no place on the toolbar; the
  // frame still owns it and frees it.
  ButtonSwitchCamera->setParent(nullptr);
  ButtonSwitchCamera->setVisible(false);
  ButtonGatherWindows->setVisible(false);
  // 2.
  IQ3XResponsiveToolbar& t = *FResponsiveToolBar;
  t.AddButton(ButtonAskSendAV, stNever, Align::Right, "", "", "");
  t.AddButton(ButtonAudio, stNever, Align::Right, "", "", "");
  t.AddButton(ButtonVideo, stNever, Align::Right, "", "", "");
  t.AddButton(ButtonReaction, stNever, Align::Right, "", "", "");
  t.AddButton(ButtonSpeaker, stNever, Align::Right, "", "", "");
  // When sharing is not allowed, both buttons lose their parent instead of just being hidden.
  // UpdateRights later calls setVisible on them according to the user's rights, and without a
  // parent they stay off the toolbar even when that turns one of them visible.
  if (FAllowScreenSharing) {
    t.AddButton(ButtonShare, stOnDemand, Align::Right, "min_share_buttonstyle", "", "");
    t.AddButton(ButtonAskShare, stOnDemand, Align::Right, "min_share_buttonstyle", "", "");
  } else {
    ButtonShare->setParent(nullptr);
    ButtonAskShare->setParent(nullptr);
  }
  t.AddButton(ButtonAttendees, stOnDemand, Align::Right, "min_moderate_buttonstyle",
              "moderate_highlighted_buttonstyle", "min_moderate_highlighted_buttonstyle");
  t.AddButton(ButtonChat, stOnDemand, Align::Right, "min_chat_buttonstyle", "", "");
  t.AddButton(ButtonInfos, stOnDemand, Align::Right, "min_inMeetingInfos_buttonstyle", "", "");
  t.AddButton(ButtonPassiveRemoteRoom1, stNever, Align::Right, "", "", "");
  t.AddButton(ButtonPassiveRemoteRoom2, stNever, Align::Right, "", "", "");
  t.AddButton(ButtonGatherWindows, stAlways, Align::Right, "min_gather_buttonstyle", "", "");
  // With forced full screen the button is not registered and keeps the hidden state given above,
  // so the toolbar offers no way to leave full screen.
  if (!FForceFullScreen) {
    t.AddButton(ButtonFullScreen, stAlways, Align::Right, "min_fullscreen_buttonstyle", "", "");
    ButtonFullScreen->setVisible(true);
  }
  t.AddButton(ButtonBlurring, stAlways, Align::Right, "min_ask_blurring_buttonstyle", "", "");
  ButtonBlurring->setVisible(true);
  t.AddButton(ButtonStartRecord, stAlways, Align::Left, "min_start_record_buttonstyle", "", "");
  t.AddButton(ButtonWaitingRecord, stOnDemand, Align::Left, "min_waiting_record_buttonstyle", "", "");
  t.AddButton(ButtonPauseRecord, stOnDemand, Align::Left, "min_pause_record_buttonstyle", "", "");
  t.AddButton(ButtonResumeRecord, stOnDemand, Align::Left, "min_resume_record_buttonstyle", "", "");
  t.AddButton(ButtonStopRecord, stOnDemand, Align::Left, "min_stop_record_buttonstyle", "", "");
  t.AddButton(ButtonRecordIndicator, stOnDemand, Align::Left, "min_record_indicator_buttonstyle", "", "");
  t.AddButton(ButtonSettings, stAlways, Align::Right, "min_settings_buttonstyle", "", "");
  t.AddGlueLink(ButtonPauseRecord, ButtonStopRecord);
  t.AddGlueLink(ButtonResumeRecord, ButtonStopRecord);
  t.AddGlueLink(ButtonStopRecord, ButtonRecordIndicator);
  t.AddButton(ButtonQuit, stNever, Align::Right, "mobile_quitmeeting_buttonstyle", "", "");
  // One layout at the end covers all the registrations and visibility changes above.
  t.LayoutElements();
}

Ptr<IQ3XFmxStageView> TQ3XInMeetingView::GetReactionSubStageView() {
  return FPopupMenuStageView ? FPopupMenuStageView->GetStageView() : nullptr;
}

void TQ3XInMeetingView::SetController(const Ptr<IQ3XInMeetingController>& AInMeetingController) {
  // Must be called with a controller. The reference is weak, so the view does not keep the
  // controller alive. The speaker style is set here because its value comes from the controller
  // and could not be read earlier.
  Q3X_ASSERT(AInMeetingController != nullptr, "c");
  FInMeetingController = WeakRef(AInMeetingController);
  SetSpeakerStyle();
}

Ptr<IQ3XInMeetingController> TQ3XInMeetingView::Controller() {
  // Returns null before SetController and after the controller has gone, so callers test the
  // result. They keep it in a local variable, which holds the controller for the length of their
  // call.
  Ptr<IQ3XInMeetingController> c;
  if (FInMeetingController) WeakRefGetAs(FInMeetingController, c);
  return c;
}

bool TQ3XInMeetingView::ToolbarShown() const {
  // The toolbar can be away for two independent reasons: auto-hide takes its parent, and
  // MainResize clears its visible flag when there is no room. ShowToolbar restores the parent
  // alone, so mouse movement in a window that is too small does not bring the toolbar back.
  return ToolbarPanel->parent() == Main && ToolbarPanel->visible();
}

// ---------------------------------------------------------------- activation, bus, events

void TQ3XInMeetingView::Activate() {
  // The waiting animation is hidden on the first activation; FActivated, set at the end, skips
  // this on later ones. Every activation sets the detached-window count back to zero.
  if (!FActivated) waitingAnimation->setVisible(false);
  FMainForm = ui::App::mainForm();
  UpdateDetachedWindowCount(TQ3XDetachedWindowUpdate::dwReset);
  // Silent mode hides the toolbar and leaves the mouse poll off, so moving the pointer does not
  // bring it back. The always-visible option still wins, because HideToolbar then returns at once.
  if (FSilentMode)
    HideToolbar();
  else
    TimerMouse->setEnabled(true);
  FActivated = true;
}

void TQ3XInMeetingView::BusMessageReceived(const IInterfacePtr&, const std::string& ASourceChannel) {
  if (ASourceChannel == cBusChannel_MeetingConnectionProcess_AnimationStarted)
    keyExchange->setVisible(false);
  else if (ASourceChannel == cBusChannel_Gui_UserAttachWindow)
    UpdateDetachedWindowCount(TQ3XDetachedWindowUpdate::dwAttach);
  else if (ASourceChannel == cBusChannel_Gui_UserDetachWindow)
    UpdateDetachedWindowCount(TQ3XDetachedWindowUpdate::dwDetach);
}

void TQ3XInMeetingView::keyExchangeApplyStyleLookup() {
  if (auto* text = keyExchange->findStyleResource<ui::Label>("text"))
    text->setText(GetRSText("RSKeyExchange"));
}

void TQ3XInMeetingView::Update(const IInterfacePtr& AObservable) {
  if (!*FAlive) return;
  Ptr<IQ3XSystemEventParam> event;
  if (!Supports(AObservable, event)) return;
  const TQ3XSystemEventType type = event->GetSystemEventType();
  // System events other than suspend and lock are ignored.
  if (type != stSuspend && type != stLock) return;
  // The system's notification may come on another thread; the controller
  // and the view are the main thread's.
  if (!IsMainThread()) {
    const Ptr<IQ3XObserver> keep(static_cast<IQ3XObserver*>(this));
    // The captured reference keeps the view's memory until the queued call has run. The flag is
    // tested inside that call, on the main thread, because the view may be finalized between
    // queueing and running.
    ForceQueue([this, keep, alive = FAlive] {
      if (*alive) Disconnect();
    });
    return;
  }
  Disconnect();
}

// Leaves the meeting without the confirmation that DialogClose asks for, since the system is
// already locking or suspending.
void TQ3XInMeetingView::Disconnect() {
  LogHook()->LogInfo(this, "System is locking or suspending -> disconnect meeting");
  if (Ptr<IQ3XInMeetingController> c = Controller()) c->Disconnect();
}

void TQ3XInMeetingView::MeetingKindChanged(TQ3XMeetingKind AMeetingKind) {
  LogMeetingActivity(FLogMeetingActivity, this, cMeetingActivityWhoClient, cActivityNewMeetingMode,
                     MeetingKindActivityName(AMeetingKind));
}

void TQ3XInMeetingView::MainResize() {
  // No room for the toolbar below 270 x 300 (this is also how the toolbar
  // is first shown); the side panel's width and whether it lies over the
  // stage follow the width.
  if (!FSecondSubStageMain) return;
  const bool room = ToolbarHasRoom(Main->width(), Main->height());
  ToolbarPanel->setVisible(room);
  // The side panel is closed when the room is lost, but nothing here reopens it when the window
  // grows again.
  if (!room) CloseSecondStage();
  SecondSubStageView->setWidth(SidePanelWidth(Main->width()));
  FSecondStageSubViewManager->SetOverlayMode(SidePanelOverlays(Main->width()));
}

void TQ3XInMeetingView::InComm() { MainSubStageResize(); }

void TQ3XInMeetingView::OutOfComm() { MainSubStageResize(); }

void TQ3XInMeetingView::LanguageChanged() {
  // The attendee text is built again from the stored count. The key-exchange text is written in
  // its style handler, so its style is marked as needed and applied again to fetch the new
  // translation.
  SetAttendeeCount();
  keyExchange->needStyleLookup();
  keyExchange->applyStyleLookup();
  if (FResponsiveToolBar) FResponsiveToolBar->LayoutElements();
}

// ---------------------------------------------------------------- toolbar states

void TQ3XInMeetingView::UpdateRights(TQ3XInMeetingRights ARights) {
  ButtonAttendees->setVisible(true);
  ButtonAudio->setVisible(ARights.Contains(crCanSendAudio));
  // Each "ask" button is the opposite of the button it stands in for, read back after that one was
  // set. A user who may send video but not audio sees the video button together with "Ask to
  // talk"; a user with neither right sees "Ask to talk" alone of the three.
  ButtonAskSendAV->setVisible(!ButtonAudio->visible());
  ButtonVideo->setVisible(ARights.Contains(crCanSendVideo));
  ButtonShare->setVisible(ARights.Contains(crCanShare));
  ButtonAskShare->setVisible(!ButtonShare->visible());
  // Must be set before the two updates below, which both read FIsOrganizer. UpdateRecordButtons
  // lays the toolbar out itself, but the room buttons change after that, hence the final layout.
  FIsOrganizer = ARights.Contains(crCanModerate);
  UpdateRecordButtons();
  UpdatePassiveRemoteRoomButtons();
  FResponsiveToolBar->LayoutElements();
}

void TQ3XInMeetingView::IsOrganizer(bool AValue) {
  FIsOrganizer = AValue;
  UpdateRecordButtons();
  UpdatePassiveRemoteRoomButtons();
}

void TQ3XInMeetingView::SetRightOffset(bool) { FResponsiveToolBar->LayoutElements(); }

void TQ3XInMeetingView::RefreshToolbar() { FResponsiveToolBar->LayoutElements(); }

void TQ3XInMeetingView::UpdateAudioVideo(bool AAudioStarted, bool AVideoStarted) {
  // The "wpopup" styles differ by toolbar edge. With the toolbar at the bottom, running audio
  // gives "audio_wpopup_bottom_buttonstyle"; stopped audio gives "audio_off_buttonstyle" at either
  // edge.
  const bool top = FAlignToolbar == ui::Align::MostTop;
  const std::string audio = !AAudioStarted ? "audio_off_buttonstyle"
                            : top          ? "audio_wpopup_top_buttonstyle"
                                           : "audio_wpopup_bottom_buttonstyle";
  const std::string video = !AVideoStarted ? "video_off_buttonstyle"
                            : top          ? "video_wpopup_top_buttonstyle"
                                           : "video_wpopup_bottom_buttonstyle";
  FResponsiveToolBar->ChangeButtonStyles(ButtonAudio, audio, "");
  FResponsiveToolBar->ChangeButtonStyles(ButtonVideo, video, "");
  // The drop-down arrows of the new styles (also while a button is hidden).
  ButtonDropDownApplyStyleLookup(ButtonAudio);
  ButtonDropDownApplyStyleLookup(ButtonVideo);
}

// The view keeps no copy of the speaker state and asks the controller each time, so
// ButtonSpeakerClick can switch the value first and then simply refresh the style.
void TQ3XInMeetingView::SetSpeakerStyle() {
  Ptr<IQ3XInMeetingController> c = Controller();
  if (!c) return;
  ButtonSpeaker->setStyleLookup(c->GetSpeakerValue() ? "speaker_buttonstyle" : "speaker_off_buttonstyle");
}

void TQ3XInMeetingView::ShowSpeaker(bool Value) {
  ButtonSpeaker->setVisible(Value);
  FResponsiveToolBar->LayoutElements();
  SetSpeakerStyle();
}

void TQ3XInMeetingView::ButtonSpeakerClick() {
  Ptr<IQ3XInMeetingController> c = Controller();
  if (!c) return;
  c->SwitchSpeakerValue();
  SetSpeakerStyle();
}

void TQ3XInMeetingView::ButtonReactionClick() {
  // The tag holds the raised hand: the first click sets 1 and calls RaiseHand(true), the second
  // sets 0 and calls RaiseHand(false). ResetReactionTag puts it back to 0 without telling the
  // controller, so the next click raises the hand again.
  ButtonReaction->setTag(ButtonReaction->tag() == 0 ? 1 : 0);
  if (Ptr<IQ3XInMeetingController> c = Controller()) c->RaiseHand(ButtonReaction->tag() == 1);
}

void TQ3XInMeetingView::ResetReactionTag() { ButtonReaction->setTag(0); }

void TQ3XInMeetingView::UpdateAttendees(const TQ3XAttendees& AAttendees) {
  // The count is stored because the text has to be rebuilt after a language change or a new style,
  // when no attendee list is at hand.
  FAttendeesCount = static_cast<int32_t>(AAttendees.size());
  SetAttendeeCount();
}

void TQ3XInMeetingView::SetAttendeeCount() {
  if (auto* circle = ButtonAttendees->findStyleResource<ui::Control>("CountCircle"))
    circle->setVisible(false);
  ButtonAttendees->setText(AttendeeNumberText(FAttendeesCount));
}

void TQ3XInMeetingView::ButtonAttendeesApplyStyleLookup() {
  // A newly applied style comes with its own text, circle and animations. The count is therefore
  // written again, and the flashing is started again while attendees are waiting.
  SetAttendeeCount();
  if (FAttendeesWaiting) StartFlashing(ButtonAttendees);
}

void TQ3XInMeetingView::SetAttendeesWaiting(bool AAttendeesWaiting) {
  // The flag is stored before the highlight is switched, because a highlight can apply another
  // style, and ButtonAttendeesApplyStyleLookup then reads the flag to decide whether to flash.
  FAttendeesWaiting = AAttendeesWaiting;
  FResponsiveToolBar->HighlightButton(ButtonAttendees, AAttendeesWaiting);
}

std::string TQ3XInMeetingView::GetInfosButtonStyle(bool ASqueezed) const {
  // The prefixes are added from the inside out. With an alert on a squeezed toolbar the name
  // becomes "min_alert_inMeetingInfos_buttonstyle"; with the two steps swapped it would name
  // another style.
  std::string style = "inMeetingInfos_buttonstyle";
  if (FMonitoringAlert) style = "alert_" + style;
  if (ASqueezed) style = "min_" + style;
  return style;
}

void TQ3XInMeetingView::ShowMonitoringAlert(bool AEnable) {
  if (AEnable == FMonitoringAlert) return;
  FMonitoringAlert = AEnable;
  // Both the normal and the squeezed style are replaced, so the alert survives a later change of
  // the toolbar's width.
  FResponsiveToolBar->ChangeButtonStyles(ButtonInfos, GetInfosButtonStyle(false), GetInfosButtonStyle(true));
}

void TQ3XInMeetingView::UpdateDetachedWindowCount(TQ3XDetachedWindowUpdate AMode) {
  switch (AMode) {
    case TQ3XDetachedWindowUpdate::dwAttach:
      // The count stops at zero because a reset can come before the attach messages. With two
      // windows detached, gathering sets the count to 0 at once; attach messages arriving
      // afterwards leave it at 0, and the dock button stays hidden.
      if (FDetachedWindowNumber > 0) --FDetachedWindowNumber;
      break;
    case TQ3XDetachedWindowUpdate::dwDetach:
      ++FDetachedWindowNumber;
      break;
    case TQ3XDetachedWindowUpdate::dwReset:
      FDetachedWindowNumber = 0;
      break;
  }
  ButtonGatherWindows->setVisible(FDetachedWindowNumber != 0);
  FResponsiveToolBar->LayoutElements();
}

void TQ3XInMeetingView::ButtonGatherWindowsClick() {
  if (!FBus) return;
  FBus->Send(cBusChannel_Gui_UserGatherAllWindows, MakeAs<IInterface, TQ3XString>(std::string()));
  UpdateDetachedWindowCount(TQ3XDetachedWindowUpdate::dwReset);
}

// ---------------------------------------------------------------- passive remote rooms

void TQ3XInMeetingView::UpdatePassiveRemoteRoomButtons() {
  for (TQ3XToolbarCheckBox* box : {ButtonPassiveRemoteRoom1, ButtonPassiveRemoteRoom2}) {
    // A room without a title stays hidden here. Applying the style then runs
    // ButtonPassiveRemoteRoomApplyStyleLookup, which sets visibility, title and state anew from
    // the room service. When there is no controller or service, the value set on this line stands.
    box->setVisible(FIsOrganizer && !box->text().empty());
    box->needStyleLookup();
    box->applyStyleLookup();
  }
}

void TQ3XInMeetingView::ButtonPassiveRemoteRoomApplyStyleLookup(TQ3XToolbarCheckBox* ABox) {
  Ptr<IQ3XInMeetingController> c = Controller();
  if (!c) return;
  if (Ptr<IQ3XPassiveRemoteRoom> rooms = c->GetPassiveRemoteRoom())
    UpdatePassiveRemoteRoom(rooms, static_cast<int32_t>(ABox->tag()));
}

void TQ3XInMeetingView::UpdatePassiveRemoteRoom(const Ptr<IQ3XPassiveRemoteRoom>& Sender, int32_t AIndex) {
  // Index 0 means the first button; any other value means the second.
  TQ3XToolbarCheckBox* box = AIndex != 0 ? ButtonPassiveRemoteRoom2 : ButtonPassiveRemoteRoom1;
  // The button is shown and enabled only if the room is available and the user may moderate it. A
  // null service hides and disables the button but keeps its last title and check state.
  const bool available = Sender && Sender->IsAvailable(AIndex) && Sender->CanModerate();
  box->setVisible(available);
  box->setEnabled(available);
  if (Sender) SetRoomButtonState(Sender, AIndex, box);
}

void TQ3XInMeetingView::SetRoomButtonState(const Ptr<IQ3XPassiveRemoteRoom>& Sender, int32_t AIndex,
                                           TQ3XToolbarCheckBox* ABox) {
  ABox->setText(Sender->GetTitle(AIndex));
  if (auto* image = ABox->findStyleResource<ui::Path>("image"))
    image->setDataStyleLookup("edu_stroke_pathstyle");
  // Every state other than disconnected counts as checked. This call can raise onChange, but no
  // click has been counted for it, so the controller is not told.
  ABox->setChecked(Sender->GetState(AIndex) != EPassiveRemoteRoomState::disconnected);
}

void TQ3XInMeetingView::ButtonPassiveRemoteRoomClick() { ++FPassiveRemoteRoomClicked; }

void TQ3XInMeetingView::ButtonPassiveRemoteRoomChange(TQ3XToolbarCheckBox* ABox) {
  // On a click the counter goes from 0 to 1 in onClick, the check state flips, and this handler
  // takes it back to 0 and informs the controller. When the code sets the state, the counter is 0
  // and the handler stops here. Without this test, a reported room state would be sent back as a
  // user command.
  if (FPassiveRemoteRoomClicked <= 0) return;
  --FPassiveRemoteRoomClicked;
  if (Ptr<IQ3XInMeetingController> c = Controller())
    c->PassiveRemoteRoomClick(static_cast<int32_t>(ABox->tag()));
}

// ---------------------------------------------------------------- recording controls

void TQ3XInMeetingView::SetUpRecordControls() {
  // The waiting button only shows; the indicator never takes a click.
  ButtonWaitingRecord->setHitTest(false);
  // The record buttons' texts, glyphs and spinners are parts of their styles, so any newly applied
  // style has to be filled again from the current state.
  for (ui::StyledButton* b : {ButtonStartRecord, ButtonWaitingRecord, ButtonPauseRecord, ButtonResumeRecord,
                              ButtonStopRecord, ButtonRecordIndicator})
    b->onApplyStyleLookup = [this](ui::Control*) { RecordApplyStyleLookup(); };
}

void TQ3XInMeetingView::RecordApplyStyleLookup() {
  if (*FAlive) UpdateRecordButtons();
}

void TQ3XInMeetingView::RecorderStateHasChanged(TQ3XFFmpegControllerState ARecorderState) {
  using enum TQ3XFFmpegControllerState;
  // While recording, pause and stop are available; in csReady, resume and stop; in csNone and
  // csStopped, start alone. The indicator is available in every state but csStopped, csNone
  // included.
  FStartRecordAvailable = ARecorderState == csNone || ARecorderState == csStopped;
  FPauseRecordAvailable = ARecorderState == csRecording;
  FResumeRecordAvailable = ARecorderState == csReady;
  FStopRecordAvailable = ARecorderState == csReady || ARecorderState == csRecording;
  FRecordIndicatorAvailable = ARecorderState != csStopped;
  // The previous value must be saved before the new one is written. From csReady to csRecording
  // the pair becomes false and true, which UpdateRecordButtons announces; a repeated csRecording
  // gives true and true and stays silent.
  FIsRecordingOld = FIsRecording;
  FIsRecording = ARecorderState == csRecording;
  UpdateRecordButtons();
}

void TQ3XInMeetingView::IsRecorderGatewayDefined(bool AValue) {
  FRecorderGatewayDefined = AValue;
  UpdateRecordButtons();
}

void TQ3XInMeetingView::HasRecordingFeature(bool AValue) {
  FCanControlRecorder = AValue;
  UpdateRecordButtons();
}

// This state, the organizer right, the recording feature and the recorder gateway are each stored
// by their own setter, and the record buttons are computed from all of them every time. They may
// therefore arrive in any order.
void TQ3XInMeetingView::RecordProcessHasChanged(TQ3XRecordProcessState AValue) {
  FRecordProcessState = AValue;
  UpdateRecordButtons();
}

void TQ3XInMeetingView::NotifyRecordProcessError(const std::string& AErrorMessage) {
  FVisualNotifier->Show(AErrorMessage, "", TQ3XVisualNotificationType::vntError, true, nullptr, nullptr);
}

namespace {

// A record control's style part, when its style has it.
template <class T>
T* RecordPart(ui::StyledButton* AButton, const char* AName) {
  // Gives null when the applied style has no such part, or one of another type, so callers test
  // the result.
  return AButton->findStyleResource<T>(AName);
}

void SetPartText(ui::StyledButton* AButton, const char* AKey) {
  if (auto* text = RecordPart<ui::Label>(AButton, "text")) text->setText(GetRSText(AKey));
}

void ShowSpinner(ui::StyledButton* AButton, bool ARunning) {
  if (auto* waiting = RecordPart<ui::AniIndicator>(AButton, "waiting")) {
    waiting->setVisible(ARunning);
    waiting->setAnimating(ARunning);
  }
}

void SetBackgroundStyle(ui::StyledButton* AButton, const std::string& AStyle) {
  // The style is set only when it differs, so that the frequent refreshes do not apply the same
  // style again and again.
  if (auto* panel = RecordPart<ui::StyledControl>(AButton, "Background_and_animations"))
    if (panel->styleLookup() != AStyle) panel->setStyleLookup(AStyle);
}

}  // namespace

void TQ3XInMeetingView::UpdateRecordButtons() {
  // Offering any record command needs both the moderation right and the recording feature. The
  // indicator further down does not depend on this, so other participants also see that a
  // recording is running.
  const bool controls = FIsOrganizer && FCanControlRecorder;
  const bool terminating = FRecordProcessState == rpsTerminating;
  // 1.
  const bool start = controls && (FStartRecordAvailable || FRecordProcessState == rpsNone) &&
                     FRecordProcessState != rpsStarting && FRecordProcessState != rpsRunning;
  // Start is offered before a first recording, when the process state is rpsNone, and again once
  // the recorder reports csNone or csStopped. It disappears as soon as the process is starting or
  // running, even if the recorder still reports csStopped.
  ButtonStartRecord->setVisible(start);
  if (start) {
    if (auto* glyph = RecordPart<ui::Control>(ButtonStartRecord, "glyph_not_started"))
      glyph->setVisible(true);
    SetPartText(ButtonStartRecord, "RSStartRecord");
  }
  // 2.
  const bool waiting = controls && FRecordProcessState == rpsStarting;
  ButtonWaitingRecord->setVisible(waiting);
  if (waiting) {
    SetBackgroundStyle(ButtonWaitingRecord, "inmeeting_button_radius_left_and_right_background_panelstyle");
    // The spinner turns until the recorder gateway is known. If the process is still starting by
    // then, the button stays visible with the spinner stopped.
    ShowSpinner(ButtonWaitingRecord, !FRecorderGatewayDefined && FRecordProcessState == rpsStarting);
    SetPartText(ButtonWaitingRecord, "RSStarting");
  }
  // 3. and 4.
  ButtonPauseRecord->setVisible(controls && FRecorderGatewayDefined && FPauseRecordAvailable && !terminating);
  // Pause and resume exclude each other, since one needs csRecording and the other csReady. Both
  // disappear while the recording is terminating.
  ButtonResumeRecord->setVisible(controls && FRecorderGatewayDefined && FResumeRecordAvailable &&
                                 !terminating);
  // 5.
  const bool stop = controls && FRecorderGatewayDefined && (FStopRecordAvailable || terminating);
  // Stop remains visible while terminating, even after the recorder has reached csStopped. It then
  // shows the spinner and "RSStopping" in place of its glyph and takes no clicks, so a second stop
  // cannot be sent.
  ButtonStopRecord->setVisible(stop);
  if (stop) {
    ShowSpinner(ButtonStopRecord, FRecorderGatewayDefined && terminating);
    if (auto* glyph = RecordPart<ui::Control>(ButtonStopRecord, "glyph")) glyph->setVisible(!terminating);
    SetPartText(ButtonStopRecord, terminating ? "RSStopping" : "RSStopRecord");
  }
  // 6.
  ButtonStopRecord->setHitTest(!terminating);
  // 7.
  if (stop)
    SetBackgroundStyle(ButtonStopRecord, ButtonStopRecord->hitTest()
                                             ? "inmeeting_button_no_radius_background_panelstyle"
                                             : "inmeeting_button_radius_left_background_panelstyle");
  // 8.
  const bool indicator = FRecorderGatewayDefined && FRecordIndicatorAvailable;
  ButtonRecordIndicator->setVisible(indicator);
  if (indicator) {
    // The rectangle is half opaque for users who control the recording and fully transparent for
    // the others, who see just the glyph.
    if (auto* rect = RecordPart<ui::Control>(ButtonRecordIndicator, "rect"))
      rect->setOpacity(controls && FRecorderGatewayDefined ? 0.5f : 0.f);
    if (auto* on = RecordPart<ui::Control>(ButtonRecordIndicator, "glyph_enabled"))
      on->setVisible(FIsRecording);
    if (auto* off = RecordPart<ui::Control>(ButtonRecordIndicator, "glyph_disabled"))
      off->setVisible(!FIsRecording);
    ui::ColorAnimation* signal = nullptr;
    // The animation is started or stopped only when its running state is wrong, so the many
    // refreshes during a recording do not start it over. A style without "rec_signal" is skipped.
    if (FindStyleColorAnimation(ButtonRecordIndicator, "rec_signal", signal)) {
      if (FIsRecording && !signal->running())
        signal->start();
      else if (!FIsRecording && signal->running())
        signal->stop();
    }
  }
  // 9.
  if (FResponsiveToolBar) FResponsiveToolBar->LayoutElements();
  // 10. Every participant hears it, once per change.
  if (FIsRecording != FIsRecordingOld) {
    FVisualNotifier->Show(GetRSText(FIsRecording ? "RSRecording" : "RSRecordingSuspendedOrStopped"), "",
                          TQ3XVisualNotificationType::vntInformation, true, nullptr, nullptr);
    // Marks the change as announced. This method also runs for style changes and new rights, and
    // without this line each of those runs would show the same notification again.
    FIsRecordingOld = FIsRecording;
  }
}

// ---------------------------------------------------------------- auto-hide

void TQ3XInMeetingView::HideToolbar() {
  // With the always-visible option nothing happens, and an open sub-menu stays open too. Otherwise
  // the panel is taken out of the tree, while the frame still owns it.
  if (FInMeetingToolbarAlwaysVisible) return;
  HideFullScreenSubPanel();
  ToolbarPanel->setParent(nullptr);
  FResponsiveToolBar->CloseSubMenu();
}

void TQ3XInMeetingView::ShowToolbar() {
  if (ToolbarPanel->parent() == Main) return;
  ToolbarPanel->setParent(Main);
  // Brings the record buttons up to date as the toolbar returns, since their state may have
  // changed while it was away.
  UpdateRecordButtons();
}

void TQ3XInMeetingView::TimerMouseTimer() {
  if (!FMainForm) return;
  const ui::PointF p = ui::Screen::mousePos();
  const ui::Form& f = *FMainForm;
  // The borders count as outside: for a form at left 100 with width 800, x = 100 and x = 900 are
  // both ignored.
  const bool inside =
      f.left() < p.x && p.x < f.left() + f.width() && f.top() < p.y && p.y < f.top() + f.height();
  // A resting pointer does not count as activity. Without the comparison every poll would restart
  // the hide timer and the toolbar would not go away.
  if (!inside || (p.x == FLastMousePos.x && p.y == FLastMousePos.y)) return;
  FLastMousePos = p;
  if (!FSilentMode) ShowToolbar();
  // Switching the timer off and on restarts its interval, so the toolbar hides a full interval
  // after the last movement seen inside the window. Once the pointer leaves the window, the
  // countdown simply runs out.
  TimerMenu->setEnabled(false);
  TimerMenu->setEnabled(true);
}

void TQ3XInMeetingView::TimerMenuTimer() { HideToolbar(); }

// ---------------------------------------------------------------- leaving

void TQ3XInMeetingView::ButtonQuitClick() {
  // Runs after the click handler has returned; the view's memory stays
  // until then, and a view finalized or destroyed meanwhile does nothing.
  const Ptr<IQ3XInMeetingView> keep(static_cast<IQ3XInMeetingView*>(this));
  ForceQueue([this, keep, alive = FAlive] {
    if (!*alive) return;
    if (Ptr<IQ3XInMeetingController> c = Controller()) c->Disconnect();
  });
}

void TQ3XInMeetingView::DialogClose() {
  TQ3XMessageButtonsText names;
  names[sdButtonYes] = GetRSText("RS_MessageButtonTextYes");
  names[sdButtonNo] = GetRSText("RS_MessageButtonTextNo");
  // Unlike the queued quit, the dialog callback does not keep the view alive. An answer that
  // arrives after teardown finds the flag gone or false and is dropped.
  std::weak_ptr<bool> alive = FAlive;
  FSceneDialogManager->ShowCustomDialog(GetRSText("RS_DIALOG_EXIT_CAPTION"),
                                        GetRSText("RS_DIALOG_CLOSE_MEETING_MESSAGE"), sdMessageConfirmation,
                                        {sdButtonYes, sdButtonNo},
                                        Method2SceneDialogCallback([this, alive](TModalResult AResult) {
                                          if (auto a = alive.lock(); a && *a) CloseDialogResult(AResult);
                                        }),
                                        names);
}

void TQ3XInMeetingView::CloseDialogResult(TModalResult AResult) {
  // Any result other than Yes leaves the meeting running. Going through ButtonQuitClick queues the
  // disconnect, so the dialog's callback has returned before the teardown can begin.
  if (AResult == mrYes) ButtonQuitClick();
}

// ---------------------------------------------------------------- teardown

void TQ3XInMeetingView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  *FAlive = false;
  // The flag cleared just above already stops queued calls and observer callbacks. The steps from
  // here on undo the constructor's registrations; most references to the services are released
  // later, in the destructor.
  FOnClickDropDownDevice = nullptr;
  FOnClickDevice = nullptr;
  if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)));
  TimerMenu->setEnabled(false);
  TimerMouse->setEnabled(false);
  if (FFullScreenMultipleMonitorManager) {
    // Ends the meeting's full screen. If full screen is forced it is switched on again at once, so
    // the application stays in full screen after the meeting. This must come before the manager is
    // released below.
    FFullScreenMultipleMonitorManager->DisableFullScreen();
    if (FForceFullScreen) FFullScreenMultipleMonitorManager->EnableFullScreen();
  }
  Ptr<IQ3XFinalizable> dialogs;
  if (Supports(FSceneDialogManager, dialogs)) dialogs->Finalize();
  FFullScreenMultipleMonitorManager.reset();
  if (FOSTools) {
    // Each flag is cleared once its registration is undone, so a second Finalize does not release
    // system events or the screen lock twice, and silent mode, which registered no events,
    // unregisters none.
    if (FSysEventsRegistered)
      FOSTools->UnRegisterSysEvents(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
    FSysEventsRegistered = false;
    if (FKeepScreenOn) FOSTools->DisableKeepScreenOn();
    FKeepScreenOn = false;
  }
  // Matches the registration at step 11. The side-panel manager comes from outside the view and
  // can outlive it, so the observer must not stay in its list.
  if (FSecondStageSubViewManager && FWeakObserver)
    FSecondStageSubViewManager->UnregisterObserver(FWeakObserver);
}

}  // namespace q3x
