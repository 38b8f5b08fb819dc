// The meeting window's view under the shared X session with openbox, driven
// as the user meets it: XTest clicks on the toolbar, a recording controller
// behind it, the toolbar's shots at three widths, the rights table, the
// attendee count and its flashing, the detached-window count over the bus,
// the auto-hide on the simulated clock with the pointer moved through XTest,
// leaving (the quit button, the dialog, the system going to sleep) and the
// teardown.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XRecordMeetingHelperFactory.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XResponsiveToolbarImpl.h"
#include "Fixtures/Q3XManagementServerFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XRecordHelperContext.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFMXUtils.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::test {
namespace {

namespace drv = ui::test;

// Counts what reaches the bus's gather channel.
class TGatherMessages final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  // The payload and the channel name are ignored: a test subscribes this receiver to the one
  // channel it wants counted.
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr&, const std::string&) override { ++Count; }
  int Count = 0;
};

// Constructor switches of the view that a case may vary. They are passed when the view is built,
// so a test sets them before MakeView and builds a new view for other values. The defaults give an
// ordinary window: toolbar shown, full screen not forced, hiding allowed, sharing allowed.
struct TViewOptions {
  bool Silent = false, ForceFullScreen = false, AlwaysVisible = false, AllowSharing = true;
};

// Holds the view, its window and the doubles around it. The doubles are handed over inside
// MakeView, so a test that wants fresh counts replaces Tools, Menu, Monitors or Toasts first and
// calls MakeView afterwards. A test may build several views in turn, with Release between them;
// Controller and Bus then stay the same, and so do the controller's counts.
class InMeetingViewTest : public testing::Test {
 protected:
  // The strings are loaded and the language fixed to English before a view exists, because the
  // tests compare English captions. A failed ASSERT here makes the framework skip the test body,
  // while TearDown still runs; Release copes with a view or window that was never made.
  void SetUp() override {
    ASSERT_TRUE(GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
    Controller->Rooms = Rooms;
  }
  void TearDown() override {
    Release();
    ProcessMainThreadQueue();
  }
  // Undoes MakeView and may run more than once: tests call it between cases and TearDown calls it
  // again. View and window are guarded separately, because a test may have finalized and dropped
  // the view itself and left just the window.
  void Release() {
    // The view goes first, while the window it is parented to still exists. View is a bare pointer
    // into the object ViewIntf keeps alive, so it is cleared together with that reference.
    if (View) {
      Query<IQ3XFinalizable>(ViewIntf)->Finalize();
      ViewIntf.reset();
      View = nullptr;
    }
    // The application holds the main form as a plain pointer, so it is cleared before the window
    // is finalized and its last reference here is dropped.
    if (Window) {
      ui::App::setMainForm(nullptr);
      Window->Finalize();
      Window.reset();
    }
    // Runs what the teardown or the test left in the main-thread queue, so that it does not run in
    // the middle of the next case.
    ProcessMainThreadQueue();
  }
  // The view in a stage window of AWidth x 700, shown; the window is the
  // application's main form.
  void MakeView(const TViewOptions& AOptions = {}, int AWidth = 1600) {
    // Kept in the fixture as well as given to the view: the dialog tests cast it back to its
    // concrete class to reach the dialog on show.
    Dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
    View = TInterfacedFrame::Create<TQ3XInMeetingView>(
        nullptr, Ptr<IQ3XMainMenuManager>(Menu), Ptr<IQ3XFullScreenMultipleMonitorManager>(Monitors),
        Ptr<IQ3XOSTools>(Tools), AOptions.Silent, AOptions.ForceFullScreen,
        Ptr<IQ3XVisualNotification>(Toasts), Dialogs, AOptions.AlwaysVisible, AOptions.AllowSharing, true,
        Bus, true);
    // From here ViewIntf keeps the view alive, and View is a shortcut to its concrete members.
    // After ViewIntf is reset, View must not be used.
    ViewIntf = Ptr<IQ3XInMeetingView>(View);
    View->SetController(Ptr<IQ3XInMeetingController>(Controller));
    Window = Ptr<TQ3XWindowedFmxStageViewer>(
        TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, "meeting"));
    Window->setBounds(20, 20, AWidth, 700);
    View->setParent(Window->GetFmxRoot());
    View->setAlign(ui::Align::Client);
    ui::App::setMainForm(Window.get());
    // The clicks go through the X server, so the window has to be on screen, focused and drawn
    // once before a test aims at a button. A failed ASSERT returns from MakeView only; the test
    // body goes on.
    ASSERT_TRUE(drv::ShowAndFocus(*Window));
    ASSERT_TRUE(drv::WaitFrame(*Window));
  }
  // The view exposes the toolbar through its base type. The cast is to a reference, so a toolbar
  // of another class throws instead of giving a null pointer.
  TQ3XResponsiveToolbar& Toolbar() {
    return dynamic_cast<TQ3XResponsiveToolbar&>(*View->ResponsiveToolBar());
  }
  // The width of the window changes; waits until the toolbar has it.
  void Resize(int AWidth) {
    // The height stays at 700, so a resize changes just the toolbar's width and never crosses its
    // height limit.
    Window->setBounds(20, 20, AWidth, 700);
    ASSERT_TRUE(drv::PumpUntil([&] { return View->ToolbarPanel->width() == static_cast<float>(AWidth); }));
    ASSERT_TRUE(drv::WaitFrame(*Window));
  }
  // Repeats until a pass reports nothing done, since a delivered task may queue another one. Tests
  // that look at the state before and after Deliver use it to show that work was queued and not
  // run at once.
  void Deliver() {
    while (ProcessMainThreadQueue() > 0) {
    }
  }
  static TQ3XInMeetingRights AllRights() {
    return {crCanModerate, crCanShare, crCanSendAudio, crCanSendVideo, crCanChat};
  }
  // Clicks AButton through XTest and waits until ACall reached the controller.
  void ClickFor(ui::Control* AButton, const std::string& ACall) {
    // The count before the click is the reference, so the same call can be awaited twice in one
    // test. This proves at least one call; a test that needs exactly one compares the count itself
    // afterwards.
    const int before = Controller->Count(ACall);
    drv::Click(*AButton);
    EXPECT_TRUE(drv::PumpUntil([&] { return Controller->Count(ACall) > before; })) << ACall;
  }
  // Opens the sub-menu with the "more" button and clicks AButton in it.
  void ClickInSubMenu(ui::Control* AButton, const std::string& ACall) {
    // The button must sit in the sub-menu at the window's current width; a button on the bar is
    // clicked with ClickFor instead.
    ASSERT_TRUE(Toolbar().InSubMenu(AButton)) << ACall;
    drv::Click(*Toolbar().SubmenuButton());
    ASSERT_TRUE(drv::PumpUntil([&] { return Toolbar().PopupMenu()->IsOpened(); }));
    // The pop-up reports itself open before its buttons need have been drawn in place, so one
    // frame is awaited before the pointer is sent to one of them.
    ASSERT_TRUE(drv::WaitFrame(*Window));
    ClickFor(AButton, ACall);
    // The click has to close the pop-up too. The next call then starts from a closed one, where
    // the "more" button opens it.
    EXPECT_TRUE(drv::PumpUntil([&] { return !Toolbar().PopupMenu()->IsOpened(); })) << "closed by " << ACall;
  }

  // The framework builds a new fixture object for each test, so these doubles start with zero
  // counts in every test, though not in every case of a loop inside a test.
  TStringsModule FStrings;
  Ptr<TRecordingInMeetingController> Controller = Make<TRecordingInMeetingController>();
  Ptr<TTwoRooms> Rooms = Make<TTwoRooms>();
  Ptr<TCountingMenuManager> Menu = Make<TCountingMenuManager>();
  Ptr<TCountingMonitorManager> Monitors = Make<TCountingMonitorManager>();
  Ptr<TCountingOSTools> Tools = Make<TCountingOSTools>();
  Ptr<TCountingToasts> Toasts = Make<TCountingToasts>();
  // One bus for all views of a test. A subscription that a finalized view left behind would
  // therefore still receive what is sent later, which the teardown test relies on.
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<IQ3XFmxSceneDialogManager> Dialogs;
  TQ3XInMeetingView* View = nullptr;
  Ptr<IQ3XInMeetingView> ViewIntf;
  Ptr<TQ3XWindowedFmxStageViewer> Window;
};

// Follows the view from its constructor to Activate, with no rights, room or recorder input given
// in between, so what is checked is the state the view sets up by itself.
TEST_F(InMeetingViewTest, ConstructionLeavesTheToolbarOfTheFormAndActivationStopsTheWaiting) {
  MakeView();
  EXPECT_EQ(Menu->Panels, 1);
  EXPECT_EQ(Menu->Observers.size(), 1u);
  EXPECT_EQ(Tools->Registered, 1);
  EXPECT_EQ(Tools->KeepOn, 1);
  EXPECT_EQ(View->ToolbarPanel->height(), 80);
  EXPECT_EQ(View->AlignToolbar(), ui::Align::MostTop);
  EXPECT_EQ(View->ToolbarPanel->padding().left, 64);
  EXPECT_EQ(View->TimerMenu->interval(), kToolbarHideInterval);
  EXPECT_EQ(View->ButtonSwitchCamera->parent(), nullptr);
  // The first size adaptation shows the toolbar.
  EXPECT_TRUE(View->ToolbarShown());
  for (ui::Control* shown :
       std::initializer_list<ui::Control*>{View->ButtonReaction, View->ButtonAttendees, View->ButtonChat,
                                           View->ButtonInfos, View->ButtonQuit})
    EXPECT_TRUE(shown->visible()) << shown->name();
  // No rights have arrived yet, and that differs from an empty set of rights: after
  // UpdateRights({}) the two ask buttons do show, as the rights table below checks. Before the
  // first update neither the buttons nor their ask versions stand.
  for (ui::Control* hidden : std::initializer_list<ui::Control*>{
           View->ButtonAskSendAV, View->ButtonAudio, View->ButtonVideo, View->ButtonSpeaker,
           View->ButtonShare, View->ButtonAskShare, View->ButtonGatherWindows})
    EXPECT_FALSE(hidden->visible()) << hidden->name();
  // Gathering, full screen, background effects, recording and settings sit
  // in the sub-menu; the others on the bar.
  for (ui::Control* always : std::initializer_list<ui::Control*>{View->ButtonFullScreen, View->ButtonBlurring,
                                                                 View->ButtonSettings})
    EXPECT_TRUE(Toolbar().InSubMenu(always)) << always->name();
  EXPECT_FALSE(Toolbar().InSubMenu(View->ButtonChat));
  EXPECT_EQ(View->keyExchange->findStyleResource<ui::Label>("text")->text(),
            "End-to-end encryption key exchange...");
  EXPECT_TRUE(View->keyExchange->visible());
  EXPECT_TRUE(View->waitingAnimation->visible());
  View->Activate();
  EXPECT_FALSE(View->waitingAnimation->visible());
  EXPECT_TRUE(View->TimerMouse->enabled());
  // The bus hands the message over through the main-thread queue, so the notice is still visible
  // right after Send and disappears in Deliver.
  Bus->Send(cBusChannel_MeetingConnectionProcess_AnimationStarted, nullptr);
  EXPECT_TRUE(View->keyExchange->visible()) << "delivered on the main thread, later";
  Deliver();
  EXPECT_FALSE(View->keyExchange->visible());
}

// Both limits are inclusive and both must be met. 270 x 300 shows the toolbar, while 269 x 400
// fails on the width alone and 400 x 299 on the height alone.
TEST_F(InMeetingViewTest, TheToolbarNeedsTwoHundredSeventyByThreeHundred) {
  MakeView();
  struct TStep {
    int Width, Height;
    bool Shown;
  };
  // The toolbar is shown at the start and every step reverses the state, so a step that had no
  // effect would fail.
  const TStep steps[] = {{269, 400, false}, {270, 300, true}, {400, 299, false}, {600, 700, true}};
  for (const TStep& s : steps) {
    // Resize does not serve here: it fixes the height at 700 and waits for the toolbar's own
    // width, while these steps vary the height and may take the toolbar away. The main layout's
    // size is awaited instead.
    Window->setBounds(20, 20, s.Width, s.Height);
    ASSERT_TRUE(drv::PumpUntil([&] {
      return View->Main->width() == s.Width && View->Main->height() == s.Height;
    })) << s.Width
        << " x " << s.Height;
    EXPECT_EQ(View->ToolbarShown(), s.Shown) << s.Width << " x " << s.Height;
  }
}

// The order matters: each group of clicks needs the buttons that the inputs before it brought up.
// The rights are cut down near the end, because that replaces the audio and share buttons used
// earlier, and leaving comes last.
TEST_F(InMeetingViewTest, EveryToolbarButtonReachesItsControllerOperationOnce) {
  MakeView();
  View->UpdateRights(AllRights());
  View->UpdatePassiveRemoteRoom(Ptr<IQ3XPassiveRemoteRoom>(Rooms), 0);
  View->UpdatePassiveRemoteRoom(Ptr<IQ3XPassiveRemoteRoom>(Rooms), 1);
  View->HasRecordingFeature(true);
  ASSERT_TRUE(drv::WaitFrame(*Window));
  ASSERT_TRUE(View->ButtonPassiveRemoteRoom1->visible());

  ClickFor(View->ButtonAudio, "SendOrStopAudio");
  ClickFor(View->ButtonVideo, "SendOrStopVideo");
  // The button toggles: the first click raises the hand and the second lowers it, so the two
  // clicks arrive as two different calls.
  ClickFor(View->ButtonReaction, "RaiseHand true");
  ClickFor(View->ButtonReaction, "RaiseHand false");
  // Buttons are numbered from 1 and rooms from 0, so the second button must report index 1. The
  // count for index 0 is checked at the end to catch a mix-up.
  ClickFor(View->ButtonPassiveRemoteRoom2, "PassiveRemoteRoomClick 1");
  EXPECT_TRUE(View->ButtonPassiveRemoteRoom2->isChecked());
  ClickInSubMenu(View->ButtonStartRecord, "StartRecord");
  // A recorder that records offers pause and stop, one that paused resume.
  View->RecordProcessHasChanged(rpsRunning);
  // The pause button needs three inputs together: the process running, a recorder defined and that
  // recorder recording. Changing just the recorder's state to csReady then swaps pause for resume.
  View->IsRecorderGatewayDefined(true);
  View->RecorderStateHasChanged(TQ3XFFmpegControllerState::csRecording);
  ASSERT_TRUE(drv::WaitFrame(*Window));
  ClickFor(View->ButtonPauseRecord, "PauseRecord");
  View->RecorderStateHasChanged(TQ3XFFmpegControllerState::csReady);
  ASSERT_TRUE(drv::WaitFrame(*Window));
  ClickFor(View->ButtonResumeRecord, "ResumeRecord");
  ClickFor(View->ButtonStopRecord, "StopRecord");
  ClickInSubMenu(View->ButtonBlurring, "EnableOrDisableBlurring");
  ClickInSubMenu(View->ButtonSettings, "ShowSettingsScene");
  // Without the rights to talk and share, the ask buttons stand in.
  View->UpdateRights({crCanSendVideo});
  // The new rights exchange buttons on the bar, so a frame is awaited before the ask buttons are
  // aimed at.
  ASSERT_TRUE(drv::WaitFrame(*Window));
  ClickFor(View->ButtonAskSendAV, "AskSendAudioVideo");
  ClickFor(View->ButtonAskShare, "AskShare");
  ClickFor(View->ButtonQuit, "Disconnect");
  Deliver();
  // ClickFor stops waiting at the first call, so a second one caused by the same click would pass
  // unnoticed there. The queue was emptied just before, and the exact counts here catch it.
  for (const char* call :
       {"SendOrStopAudio", "SendOrStopVideo", "RaiseHand true", "RaiseHand false", "PauseRecord",
        "ResumeRecord", "StopRecord", "PassiveRemoteRoomClick 1", "StartRecord", "EnableOrDisableBlurring",
        "ShowSettingsScene", "AskSendAudioVideo", "AskShare", "Disconnect"})
    EXPECT_EQ(Controller->Count(call), 1) << call;
  EXPECT_EQ(Controller->Count("PassiveRemoteRoomClick 0"), 0);
}

// The shots record the look; the checks beside them fix which buttons move into the sub-menu as
// the window shrinks and which style each then wears.
TEST_F(InMeetingViewTest, ToolbarShotsAtThreeWidthsTheNarrowOneWithMoreOpen) {
  MakeView();
  View->UpdateRights(AllRights());
  // Audio on and video off, so the two buttons wear different styles below: the normal audio style
  // and the "off" video style.
  View->UpdateAudioVideo(true, false);
  View->UpdateAttendees(TQ3XAttendees(4));
  ASSERT_TRUE(drv::WaitFrame(*Window));
  EXPECT_TRUE(drv::SaveShot(*Window, "in-meeting-toolbar-1600"));
  EXPECT_FALSE(Toolbar().InSubMenu(View->ButtonAttendees));
  Resize(900);
  EXPECT_TRUE(drv::SaveShot(*Window, "in-meeting-toolbar-900"));
  Resize(500);
  // The row no longer fits: the stOnDemand buttons move into the sub-menu.
  for (ui::Control* c : std::initializer_list<ui::Control*>{View->ButtonShare, View->ButtonAttendees,
                                                            View->ButtonChat, View->ButtonInfos})
    EXPECT_TRUE(Toolbar().InSubMenu(c)) << c->name();
  // A button moved into the sub-menu takes the "min_" variant of its style. Audio and video,
  // checked next, keep their full style at this width.
  EXPECT_EQ(View->ButtonAttendees->styleLookup(), "min_moderate_buttonstyle");
  EXPECT_EQ(View->ButtonAudio->styleLookup(), "audio_wpopup_top_buttonstyle");
  EXPECT_EQ(View->ButtonVideo->styleLookup(), "video_off_buttonstyle");
  drv::Click(*Toolbar().SubmenuButton());
  ASSERT_TRUE(drv::PumpUntil([&] { return Toolbar().PopupMenu()->IsOpened(); }));
  ASSERT_TRUE(drv::WaitFrame(*Window));
  EXPECT_TRUE(drv::SaveShot(*Window, "in-meeting-toolbar-500-more"));
  // A click on the main layout (the pop-up's background) closes it.
  drv::ClickAt(drv::ScreenPoint(*View->MainSubStageView));
  EXPECT_TRUE(drv::PumpUntil([&] { return !Toolbar().PopupMenu()->IsOpened(); }));
}

// Each case builds its own view, because AllowSharing is fixed in the constructor while the rights
// come through UpdateRights.
TEST_F(InMeetingViewTest, RightsDecideWhichButtonsStand) {
  struct TCase {
    TQ3XInMeetingRights Rights;
    bool AllowSharing;
    bool Audio, AskAudio, Video, Share, AskShare;
  };
  // Audio and sharing have an ask button that replaces the missing one; video has none and just
  // disappears. The talk request follows the audio right alone: with crCanSendAudio and no video
  // right, AskAudio stays false. In the last row the right to share is held, but sharing is
  // switched off, so neither share button stands.
  const TCase cases[] = {
      {AllRights(), true, true, false, true, true, false},
      {{crCanShare, crCanSendVideo}, true, false, true, true, true, false},
      {{crCanSendAudio}, true, true, false, false, false, true},
      {{}, true, false, true, false, false, true},
      {AllRights(), false, true, false, true, false, false},
  };
  for (const TCase& c : cases) {
    TViewOptions options;
    options.AllowSharing = c.AllowSharing;
    MakeView(options);
    View->UpdateRights(c.Rights);
    const std::string label = std::to_string(c.Rights.Bits) + (c.AllowSharing ? "" : " no sharing");
    EXPECT_EQ(View->ButtonAudio->visible(), c.Audio) << label;
    EXPECT_EQ(View->ButtonAskSendAV->visible(), c.AskAudio) << label;
    EXPECT_EQ(View->ButtonVideo->visible(), c.Video) << label;
    // The visible flag alone is not enough: a button taken out of its parent may still carry the
    // flag though nothing of it is on screen. It counts as standing when it is visible and has a
    // parent.
    EXPECT_EQ(View->ButtonShare->visible() && View->ButtonShare->parent(), c.Share) << label;
    EXPECT_EQ(View->ButtonAskShare->visible() && View->ButtonAskShare->parent(), c.AskShare) << label;
    if (!c.AllowSharing) {
      EXPECT_EQ(View->ButtonShare->parent(), nullptr);
      EXPECT_EQ(View->ButtonAskShare->parent(), nullptr);
    }
    EXPECT_EQ(View->ButtonAskSendAV->text(), "Ask to talk");
    Release();
  }
}

// The record controls of an organizer with the recording feature, row by
// row of the recorder's inputs: exactly the listed controls, with their
// spinners, texts, glyphs and the stop button's clickability.
TEST_F(InMeetingViewTest, TheRecordControlsFollowTheRecordersInputsRowByRow) {
  using enum TQ3XFFmpegControllerState;
  // One view serves all rows, so each row also tests the change from the row before it, including
  // whatever spinner or style that row left on.
  MakeView();
  View->UpdateRights(AllRights());
  View->HasRecordingFeature(true);
  struct TRow {
    TQ3XRecordProcessState Process;
    bool Recorder;
    TQ3XFFmpegControllerState State;
    std::vector<ui::Control*> Shown;
  };
  ui::StyledButton *start = View->ButtonStartRecord, *waiting = View->ButtonWaitingRecord,
                   *pause = View->ButtonPauseRecord, *resume = View->ButtonResumeRecord,
                   *stop = View->ButtonStopRecord, *indicator = View->ButtonRecordIndicator;
  // The starting phase wins over the recorder's state: with rpsStarting the waiting button stands
  // alone, whether or not a recorder is defined. When running, csRecording offers pause and
  // csReady offers resume. When terminating, both are gone and stop remains with the indicator.
  // The last row returns to the start button although a recorder is still defined.
  const TRow rows[] = {
      {rpsNone, false, csNone, {start}},
      {rpsStarting, false, csRecording, {waiting}},
      {rpsStarting, true, csStopped, {waiting}},
      {rpsRunning, true, csRecording, {pause, stop, indicator}},
      {rpsRunning, true, csReady, {resume, stop, indicator}},
      {rpsTerminating, true, csRecording, {stop, indicator}},
      {rpsTerminating, true, csReady, {stop, indicator}},
      {rpsNone, true, csStopped, {start}},
  };
  // The indicator must be visible and moving: a hidden one that still runs, or a visible one
  // standing still, does not count as spinning. A style without it counts as not spinning.
  auto spinning = [](ui::StyledButton* AButton) {
    auto* w = AButton->findStyleResource<ui::AniIndicator>("waiting");
    return w && w->visible() && w->animating();
  };
  auto text = [](ui::StyledButton* AButton) { return AButton->findStyleResource<ui::Label>("text")->text(); };
  for (const TRow& r : rows) {
    const std::string label = std::to_string(static_cast<int>(r.Process)) +
                              (r.Recorder ? " recorder " : " - ") +
                              std::string(FFmpegControllerStateName(r.State));
    // The inputs arrive one at a time, as separate calls, so the view passes through mixed states
    // on the way. Nothing is checked until all three values of the row are in.
    View->RecordProcessHasChanged(r.Process);
    View->IsRecorderGatewayDefined(r.Recorder);
    View->RecorderStateHasChanged(r.State);
    // All six controls are compared with the row's list, so a control too many fails just like a
    // missing one.
    for (ui::StyledButton* b : {start, waiting, pause, resume, stop, indicator})
      EXPECT_EQ(b->visible(), std::find(r.Shown.begin(), r.Shown.end(), b) != r.Shown.end())
          << label << ": " << b->name();
    // Checked on every row, shown or not: the button refuses clicks during termination and must
    // accept them again afterwards, as the last row with rpsNone shows.
    EXPECT_EQ(stop->hitTest(), r.Process != rpsTerminating) << label;
    if (start->visible()) {
      EXPECT_EQ(text(start), "Record") << label;
      EXPECT_TRUE(start->findStyleResource<ui::Control>("glyph_not_started")->visible()) << label;
    }
    if (waiting->visible()) {
      // The spinner stands for the wait for a recorder. In the second row none is defined and it
      // turns; in the third one has appeared, so it stops, while the text stays "Starting...".
      EXPECT_EQ(spinning(waiting), !r.Recorder) << label;
      EXPECT_EQ(text(waiting), "Starting...") << label;
      EXPECT_EQ(waiting->findStyleResource<ui::StyledControl>("Background_and_animations")->styleLookup(),
                "inmeeting_button_radius_left_and_right_background_panelstyle");
    }
    if (stop->visible()) {
      const bool stopping = r.Process == rpsTerminating;
      EXPECT_EQ(spinning(stop), stopping) << label;
      EXPECT_EQ(text(stop), stopping ? "Stopping..." : "Stop") << label;
      EXPECT_EQ(stop->findStyleResource<ui::Control>("glyph")->visible(), !stopping) << label;
      // While stopping, pause and resume are hidden, so the stop button becomes the left end of
      // the group and takes the background rounded on the left. Otherwise it stands between two
      // neighbours and has no rounding.
      EXPECT_EQ(stop->findStyleResource<ui::StyledControl>("Background_and_animations")->styleLookup(),
                stopping ? "inmeeting_button_radius_left_background_panelstyle"
                         : "inmeeting_button_no_radius_background_panelstyle")
          << label;
    }
    if (indicator->visible()) {
      // The indicator follows the recorder's state and not the process: in the two terminating
      // rows it still signals for csRecording and shows the disabled glyph for csReady.
      const bool recording = r.State == csRecording;
      EXPECT_EQ(indicator->findStyleResource<ui::Control>("rect")->opacity(), 0.5f) << label;
      EXPECT_EQ(indicator->findStyleResource<ui::Control>("glyph_enabled")->visible(), recording) << label;
      EXPECT_EQ(indicator->findStyleResource<ui::Control>("glyph_disabled")->visible(), !recording) << label;
      ui::ColorAnimation* signal = nullptr;
      // The helper fills the pointer from the button's current style. The ASSERT keeps a missing
      // animation from being dereferenced on the next line.
      ASSERT_TRUE(FindStyleColorAnimation(indicator, "rec_signal", signal));
      EXPECT_EQ(signal->running(), recording) << label;
    }
  }
  EXPECT_FALSE(waiting->hitTest()) << "the waiting button only shows";
}

// The toast comes once per change of the recording state, for every
// participant: a repeated refresh (rights, organizer, a new style, the
// squeezed toolbar) says nothing again.
TEST_F(InMeetingViewTest, TheRecordingToastComesOncePerChangeForEveryParticipant) {
  using enum TQ3XFFmpegControllerState;
  const std::string on = "A recording is in progress for this meeting.",
                    off = "The recording has been suspended or stopped.";
  // The participant has just the right to send audio and so no recording controls, yet must see
  // the same toasts as the organizer.
  for (const bool organizer : {true, false}) {
    SCOPED_TRACE(organizer ? "organizer" : "participant");
    // Replaced before MakeView, which passes it to the new view, so the list of toasts starts
    // empty for each kind of user.
    Toasts = Make<TCountingToasts>();
    MakeView();
    View->UpdateRights(organizer ? AllRights() : TQ3XInMeetingRights{crCanSendAudio});
    View->HasRecordingFeature(true);
    View->RecordProcessHasChanged(rpsRunning);
    View->IsRecorderGatewayDefined(true);
    // A running process with a recorder defined announces nothing yet; the toast waits for the
    // recorder to report that it records.
    EXPECT_TRUE(Toasts->Shown.empty());
    View->RecorderStateHasChanged(csRecording);
    EXPECT_EQ(Toasts->Shown, std::vector<std::string>{on});
    // From here to the resize the recording state stays the same while everything that refreshes
    // the buttons is triggered: the same state again, rights, organizer, two style changes and a
    // narrow window. The list must still hold one toast.
    View->RecorderStateHasChanged(csRecording);
    View->UpdateRights(organizer ? AllRights() : TQ3XInMeetingRights{crCanSendAudio});
    View->IsOrganizer(organizer);
    View->ButtonRecordIndicator->setStyleLookup("min_record_indicator_buttonstyle");
    View->ButtonRecordIndicator->setStyleLookup("record_indicator_buttonstyle");
    Resize(500);
    EXPECT_EQ(Toasts->Shown, std::vector<std::string>{on});
    // Both csReady and csStopped mean that nothing is being recorded, so going from one to the
    // other is no change and the second toast appears once.
    View->RecorderStateHasChanged(csReady);
    View->RecorderStateHasChanged(csStopped);
    EXPECT_EQ(Toasts->Shown, (std::vector<std::string>{on, off}));
    Release();
  }
}

// Without the right to moderate or without the recording feature only the
// indicator shows, its background clear.
TEST_F(InMeetingViewTest, WhoDoesNotControlTheRecorderSeesOnlyTheIndicator) {
  using enum TQ3XFFmpegControllerState;
  // Control needs both the right to moderate and the recording feature. The first pass has the
  // rights without the feature, the second the feature without the rights, so each condition is
  // shown to be needed by itself.
  for (const bool organizer : {true, false}) {
    MakeView();
    View->UpdateRights(organizer ? AllRights() : TQ3XInMeetingRights{crCanSendAudio});
    View->HasRecordingFeature(!organizer);
    for (TQ3XRecordProcessState p : {rpsNone, rpsStarting, rpsRunning, rpsTerminating}) {
      View->RecordProcessHasChanged(p);
      // The recorder follows the process here: none with rpsNone, one that records in the other
      // three states.
      View->IsRecorderGatewayDefined(p != rpsNone);
      View->RecorderStateHasChanged(p == rpsNone ? csNone : csRecording);
      for (ui::Control* c : std::initializer_list<ui::Control*>{
               View->ButtonStartRecord, View->ButtonWaitingRecord, View->ButtonPauseRecord,
               View->ButtonResumeRecord, View->ButtonStopRecord})
        EXPECT_FALSE(c->visible()) << organizer << " " << static_cast<int>(p) << " " << c->name();
      EXPECT_EQ(View->ButtonRecordIndicator->visible(), p != rpsNone);
      if (p != rpsNone) {
        // Somebody who controls the recorder gets a half-opaque background here, 0.5 in the table
        // above, because the indicator then belongs to a group of buttons.
        EXPECT_EQ(View->ButtonRecordIndicator->findStyleResource<ui::Control>("rect")->opacity(), 0.f);
      }
    }
    Release();
  }
}

TEST_F(InMeetingViewTest, RecordingControlsShotsWhileRecordingAndWhileStopping) {
  using enum TQ3XFFmpegControllerState;
  MakeView({}, 1200);
  View->UpdateRights(AllRights());
  View->HasRecordingFeature(true);
  View->RecordProcessHasChanged(rpsRunning);
  View->IsRecorderGatewayDefined(true);
  View->RecorderStateHasChanged(csRecording);
  ASSERT_TRUE(drv::WaitFrame(*Window));
  // At a width of 1200 the three recording controls must fit on the bar, otherwise the shot would
  // not show them.
  for (ui::Control* c : std::initializer_list<ui::Control*>{View->ButtonPauseRecord, View->ButtonStopRecord,
                                                            View->ButtonRecordIndicator})
    EXPECT_FALSE(Toolbar().InSubMenu(c)) << c->name();
  EXPECT_TRUE(drv::SaveShot(*Window, "in-meeting-recording-controls"));
  View->RecordProcessHasChanged(rpsTerminating);
  ASSERT_TRUE(drv::WaitFrame(*Window));
  EXPECT_TRUE(drv::SaveShot(*Window, "in-meeting-recording-stopping"));
  // Stopping, the stop button takes no click: the click after it arrives,
  // this one never does.
  drv::Click(*View->ButtonStopRecord);
  // This click is the barrier that makes the next check meaningful. Input events arrive in order,
  // so once the audio click has reached the controller the earlier one on the stop button has been
  // handled too, and a count of 0 means it was refused.
  ClickFor(View->ButtonAudio, "SendOrStopAudio");
  EXPECT_EQ(Controller->Count("StopRecord"), 0);
}

// The recording helper over this window, against the management server
// fixture: the start posts the meeting id and shows the waiting button; the
// recorder's gateway remote, recording already, gives pause, stop and the
// indicator.
TEST_F(InMeetingViewTest, TheRecordingHelperDrivesTheControlsAgainstTheManagementServer) {
  // The test makes its own certificate authority and a certificate for the server, so the helper
  // speaks TLS to the loopback fixture without outside files.
  test::TLoopbackTlsCA tls("Vexlo Recording View Test", "recordingview");
  ASSERT_TRUE(tls.CA.Ok());
  test::TManagementServerOptions options;
  // The fixture has to be told how to answer startRecordingMeeting; the route is added through the
  // options, before the server is built.
  options.MoreRoutes = [](test::THttpFixture& AHttp) {
    test::RouteSoap(AHttp, "MeetingService", "startRecordingMeeting",
                    {test::SoapAnswer("startRecordingMeeting", "")});
  };
  test::TManagementServerFixture server(tls.Chain, tls.Leaf.KeyFile, options);
  MakeView();
  View->UpdateRights(AllRights());
  Ptr<IQ3XRecordMeetingHelper> helper = CreateRecordMeetingHelper(
      test::RecordHelperContext(server.Http().Url("/meet/"), "true"), ViewIntf, 812);
  // The test never calls HasRecordingFeature itself, so the visible start button shows that
  // creating the helper passed the feature on to the view.
  EXPECT_TRUE(View->ButtonStartRecord->visible());
  helper->StartRecord();
  // The buttons change inside StartRecord, without waiting for the server: the request is looked
  // for further down.
  EXPECT_FALSE(View->ButtonStartRecord->visible());
  EXPECT_TRUE(View->ButtonWaitingRecord->visible());
  // Looks through all requests the server received, since others may precede the start. It gives
  // false until the start has arrived, then tells whether its first argument is the meeting id 812
  // given to the helper.
  auto posted = [&] {
    for (const auto& r : server.Http().Requests())
      if (test::ParseSoapRequest(r.Body).Operation == "startRecordingMeeting")
        return test::ParseSoapRequest(r.Body).Arg("arg0") == "812";
    return false;
  };
  ASSERT_TRUE(drv::PumpUntil(posted));
  // The gateway remote needs an output writer to be built; this one drops everything written to
  // it.
  class TNoOutput final : public TInterfacedObject, public IQ3XOutputWriter {
   public:
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
    void Write(const std::string&, bool) override {}
    void WriteError(const std::string&, bool) override {}
  };
  auto recorder = Make<TQ3XGatewayRemote>(MakeAs<IQ3XOutputWriter, TNoOutput>(), false);
  // The state is set before the helper gets the recorder. The helper must therefore pass on the
  // state it finds, since no further change will come to tell it.
  recorder->RecordStateReceived(TQ3XFFmpegControllerState::csRecording);
  helper->SetRecGatewayRemote(Ptr<IQ3XGatewayRemote>(recorder));
  ASSERT_TRUE(drv::PumpUntil([&] { return View->ButtonPauseRecord->visible(); }));
  EXPECT_TRUE(View->ButtonStopRecord->visible());
  EXPECT_TRUE(View->ButtonRecordIndicator->visible());
  EXPECT_FALSE(View->ButtonWaitingRecord->visible());
  EXPECT_EQ(Toasts->Shown, std::vector<std::string>{"A recording is in progress for this meeting."});
  // The recorder is taken away and the helper finalized while the view is still alive, because the
  // helper was given the view and TearDown finalizes that afterwards.
  helper->SetRecGatewayRemote(nullptr);
  Query<IQ3XFinalizable>(helper)->Finalize();
}

TEST_F(InMeetingViewTest, TheAttendeeCountShowsAndFlashesWhileUsersWait) {
  MakeView();
  View->UpdateRights(AllRights());
  View->UpdateAttendees(TQ3XAttendees(3));
  EXPECT_EQ(View->ButtonAttendees->text(), "Attendees (3)");
  EXPECT_FALSE(View->ButtonAttendees->findStyleResource<ui::Control>("CountCircle")->visible());
  View->SetAttendeesWaiting(true);
  EXPECT_EQ(View->ButtonAttendees->styleLookup(), "moderate_highlighted_buttonstyle");
  // A new style brings new parts with it, so the count has to be written into them again; without
  // that the highlighted button would lose its number.
  EXPECT_EQ(View->ButtonAttendees->text(), "Attendees (3)") << "counted again on the new style";
  ui::ColorAnimation* text = nullptr;
  ui::ColorAnimation* glyph = nullptr;
  ASSERT_TRUE(FindStyleColorAnimation(View->ButtonAttendees, "FlashText", text));
  ASSERT_TRUE(FindStyleColorAnimation(View->ButtonAttendees, "FlashGlyph", glyph));
  EXPECT_TRUE(text->running());
  EXPECT_TRUE(glyph->running());
  // The "more" button flashes on behalf of buttons hidden in the sub-menu. At 1600 pixels the
  // attendees button is on the bar and flashes itself, so the toolbar stays quiet.
  EXPECT_FALSE(Toolbar().IsHighlighted()) << "the button is on the bar";
  // In the sub-menu the highlighted squeezed style, and the "more" button
  // flashes instead.
  Resize(500);
  EXPECT_EQ(View->ButtonAttendees->styleLookup(), "min_moderate_highlighted_buttonstyle");
  EXPECT_TRUE(Toolbar().IsHighlighted());
  EXPECT_EQ(Toolbar().SubmenuButton()->styleLookup(), "submenu_highlighted_buttonstyle");
  // The pointer is reused and now refers to the animation in the style of the "more" button, no
  // longer to that of the attendees button.
  ASSERT_TRUE(FindStyleColorAnimation(Toolbar().SubmenuButton(), "FlashText", text));
  EXPECT_TRUE(text->running());
  // The end of the waiting must calm both places at once: the squeezed button in the sub-menu and
  // the "more" button that flashed for it.
  View->SetAttendeesWaiting(false);
  EXPECT_EQ(View->ButtonAttendees->styleLookup(), "min_moderate_buttonstyle");
  EXPECT_EQ(Toolbar().SubmenuButton()->styleLookup(), "submenu_buttonstyle");
}

// Two things choose the style: the alert gives the "alert_" part and a place in the sub-menu the
// "min_" prefix. The test walks through all four combinations, changing one of them at a time.
TEST_F(InMeetingViewTest, TheInfoButtonTakesTheAlertStyleOnlyOnAChange) {
  MakeView();
  View->ShowMonitoringAlert(true);
  EXPECT_EQ(View->ButtonInfos->styleLookup(), "alert_inMeetingInfos_buttonstyle");
  Resize(500);
  EXPECT_EQ(View->ButtonInfos->styleLookup(), "min_alert_inMeetingInfos_buttonstyle");
  View->ShowMonitoringAlert(false);
  EXPECT_EQ(View->ButtonInfos->styleLookup(), "min_inMeetingInfos_buttonstyle");
  Resize(1600);
  EXPECT_EQ(View->ButtonInfos->styleLookup(), "inMeetingInfos_buttonstyle")
      << View->ToolbarPanel->width() << " " << Toolbar().InSubMenu(View->ButtonInfos) << " "
      << View->ButtonInfos->visible() << " " << Window->width();
}

TEST_F(InMeetingViewTest, DetachMessagesCountTheWindowsAndGatheringResetsThem) {
  MakeView();
  View->Activate();
  auto gathered = Make<TGatherMessages>();
  Bus->Subscribe(Ptr<IQ3XBusReceiver>(gathered), cBusChannel_Gui_UserGatherAllWindows, false);
  struct TStep {
    const char* Channel;
    int Count;
  };
  // The count goes 1, 2, 1, 0 and then stays at 0: an attach message without a detached window
  // must not take it below zero, or the next detached window would bring it just back to 0 and
  // leave the gather button hidden.
  const TStep steps[] = {{cBusChannel_Gui_UserDetachWindow, 1},
                         {cBusChannel_Gui_UserDetachWindow, 2},
                         {cBusChannel_Gui_UserAttachWindow, 1},
                         {cBusChannel_Gui_UserAttachWindow, 0},
                         {cBusChannel_Gui_UserAttachWindow, 0}};
  for (const TStep& s : steps) {
    Bus->Send(s.Channel, MakeAs<IInterface, TQ3XString>(std::string()));
    Deliver();
    EXPECT_EQ(View->DetachedWindowNumber(), s.Count) << s.Channel;
    EXPECT_EQ(View->ButtonGatherWindows->visible(), s.Count != 0) << s.Channel;
  }
  // These messages carry no payload, unlike those of the table, and must count all the same. The
  // count was 0, so it is 3 when the button is clicked.
  for (int i = 0; i < 3; ++i) Bus->Send(cBusChannel_Gui_UserDetachWindow, nullptr);
  Deliver();
  ASSERT_TRUE(View->ButtonGatherWindows->visible());
  ASSERT_TRUE(Toolbar().InSubMenu(View->ButtonGatherWindows));
  drv::Click(*Toolbar().SubmenuButton());
  ASSERT_TRUE(drv::PumpUntil([&] { return Toolbar().PopupMenu()->IsOpened(); }));
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*View->ButtonGatherWindows);
  ASSERT_TRUE(drv::PumpUntil([&] { return gathered->Count > 0; }));
  // One message is sent for the whole gathering, not one per window. The count drops to 0 by the
  // click itself, since no attach message is sent here.
  EXPECT_EQ(gathered->Count, 1);
  EXPECT_EQ(View->DetachedWindowNumber(), 0);
  EXPECT_FALSE(View->ButtonGatherWindows->visible());
  // A second activation resets the count; the waiting animation stays.
  Bus->Send(cBusChannel_Gui_UserDetachWindow, nullptr);
  Deliver();
  // The first activation hid the animation. It is shown again by hand so that a second Activate
  // hiding it would be noticed.
  View->waitingAnimation->setVisible(true);
  View->Activate();
  EXPECT_EQ(View->DetachedWindowNumber(), 0);
  EXPECT_TRUE(View->waitingAnimation->visible());
  Bus->UnSubscribe(Ptr<IQ3XBusReceiver>(gathered));
}

TEST_F(InMeetingViewTest, TheToolbarHidesWhenThePointerRestsAndOnePixelBringsItBack) {
  // The clock is replaced before the view is built, so the view's two timers run on simulated time
  // and the long interval passes without waiting.
  TSimulatedTime time;
  MakeView();
  // Two marks one pixel apart where the pointer goes.
  auto mark = [&](float AX) {
    // The layout is owned by the window and freed with it. It draws nothing and just gives Hover a
    // target. The two marks have the same size, so aiming at the same point of each moves the
    // pointer by the one pixel between 400 and 401.
    auto* l = new ui::Layout(Window.get());
    l->setParent(Window->GetFmxRoot());
    l->setBounds({AX, 400, 2, 2});
    return l;
  };
  ui::Layout* first = mark(400);
  ui::Layout* second = mark(401);
  ASSERT_TRUE(drv::WaitFrame(*Window));
  View->Activate();
  drv::Hover(*first);
  drv::SettleInput(50);
  // The view polls the pointer's position, so a move is noticed only when the poll timer fires.
  // Advancing by one poll makes it see the move and begins the hide interval measured below.
  time->Advance(kToolbarMousePollInterval);
  Deliver();
  EXPECT_TRUE(View->ToolbarShown());
  // The interval is split into all but 1000 ms and the last 1000 ms, with a check after each part,
  // so hiding too early and hiding too late both fail.
  time->Advance(kToolbarHideInterval - 1000);
  Deliver();
  EXPECT_TRUE(View->ToolbarShown()) << "half an hour has not passed";
  time->Advance(1000);
  Deliver();
  EXPECT_FALSE(View->ToolbarShown());
  EXPECT_EQ(View->ToolbarPanel->parent(), nullptr) << "the stage area gets the room";
  drv::Hover(*second);
  drv::SettleInput(50);
  // The hidden toolbar comes back through the same poll, so the mouse timer has to keep running
  // while the toolbar is away.
  time->Advance(kToolbarMousePollInterval);
  Deliver();
  EXPECT_TRUE(View->ToolbarShown());
  // The move restarted the interval.
  time->Advance(kToolbarHideInterval - 1000);
  Deliver();
  EXPECT_TRUE(View->ToolbarShown());
  time->Advance(1000);
  Deliver();
  EXPECT_FALSE(View->ToolbarShown());
  drv::Hover(*first);
  drv::SettleInput(50);
  time->Advance(kToolbarMousePollInterval);
  Deliver();
}

TEST_F(InMeetingViewTest, AnAlwaysVisibleToolbarNeverHides) {
  TSimulatedTime time;
  TViewOptions options;
  options.AlwaysVisible = true;
  MakeView(options);
  View->Activate();
  // The pointer is moved and polled once as in the test above, then left still for longer than the
  // interval, which would hide an ordinary toolbar.
  drv::Hover(*View->MainSubStageView);
  drv::SettleInput(50);
  time->Advance(kToolbarMousePollInterval);
  Deliver();
  time->Advance(kToolbarHideInterval + 1000);
  Deliver();
  EXPECT_TRUE(View->ToolbarShown());
  EXPECT_TRUE(View->TimerMenu->enabled()) << "the timer runs, its hiding does nothing";
}

TEST_F(InMeetingViewTest, QuitLeavesAfterTheClickHandlerReturnedWithoutAsking) {
  MakeView();
  // The click is made by a direct call and not through the X server: no events are pumped between
  // it and the next check, so the queued call can be seen not to have run yet.
  View->ButtonQuit->doClick();
  EXPECT_EQ(Controller->Count("Disconnect"), 0) << "queued, not run inside the click";
  EXPECT_EQ(dynamic_cast<TQ3XSceneDialogManager&>(*Dialogs).Dialog(), nullptr);
  Deliver();
  EXPECT_EQ(Controller->Count("Disconnect"), 1);
}

TEST_F(InMeetingViewTest, TheLeaveDialogLeavesOnYesOnly) {
  MakeView();
  auto& dialogs = dynamic_cast<TQ3XSceneDialogManager&>(*Dialogs);
  // Finds a button by its caption in the row of the open dialog. A dialog must be open, which the
  // loop asserts before calling this; an unknown caption gives a null pointer.
  auto buttonOf = [&](const std::string& AText) -> ui::Button* {
    auto* row = dialogs.Dialog()->findStyleResource<ui::Control>("DialogButtons");
    for (ui::Object* o : row->children())
      if (auto* b = dynamic_cast<ui::Button*>(o); b && b->text() == AText) return b;
    return nullptr;
  };
  // "No" comes first because the controller's count adds up over the loop: 0 after "No" and 1
  // after "Yes". In the other order the call from "Yes" would hide what "No" did.
  for (const char* answer : {"No", "Yes"}) {
    View->DialogClose();
    ASSERT_NE(dialogs.Dialog(), nullptr);
    EXPECT_EQ(dialogs.Dialog()->findStyleResource<ui::Label>("DialogCaption")->text(), "Exit");
    EXPECT_EQ(dialogs.Dialog()->findStyleResource<ui::Label>("DialogMsg")->text(),
              "Are you sure you want to leave the meeting?");
    ASSERT_TRUE(drv::WaitFrame(*Window));
    ui::Button* button = buttonOf(answer);
    ASSERT_NE(button, nullptr) << answer;
    drv::Click(*button);
    ASSERT_TRUE(drv::PumpUntil([&] { return dialogs.Dialog() == nullptr; })) << answer;
    // The dialog is gone, but its answer may still be on its way. Time and an emptied queue are
    // given so that 0 after "No" means no call, not a late one.
    drv::Pump(50);
    Deliver();
    EXPECT_EQ(Controller->Count("Disconnect"), std::string(answer) == "Yes" ? 1 : 0) << answer;
  }
}

TEST_F(InMeetingViewTest, SuspendAndLockLeaveOnTheMainThreadResumeDoesNothing) {
  MakeView();
  TLogCapture log;
  // The events come from a second thread, as system notifications may. Resume is tried first,
  // while the count is still 0, so a wrong reaction to it would show.
  Tools->FireFromAnotherThread(stResume);
  Deliver();
  EXPECT_EQ(Controller->Count("Disconnect"), 0);
  Tools->FireFromAnotherThread(stSuspend);
  EXPECT_EQ(Controller->Count("Disconnect"), 0) << "handed to the main thread first";
  Deliver();
  EXPECT_EQ(Controller->Count("Disconnect"), 1);
  Tools->FireFromAnotherThread(stLock);
  Deliver();
  // Counts add up: suspend gave 1 and lock gives 2. The view does not remember having left, so
  // each such event asks the controller again.
  EXPECT_EQ(Controller->Count("Disconnect"), 2);
  EXPECT_EQ(Controller->DisconnectsOffMain, 0);
  // Another subject is ignored.
  View->Update(MakeAs<IInterface, TQ3XString>(std::string("x")));
  EXPECT_EQ(Controller->Count("Disconnect"), 2);
  int lines = 0;
  // Whole lines are compared. Two events led to leaving, so two lines are expected; the resume and
  // the foreign subject must have logged none of this text.
  for (const std::string& t : log->Texts())
    lines += t == "System is locking or suspending -> disconnect meeting";
  EXPECT_EQ(lines, 2);
}

TEST_F(InMeetingViewTest, MeetingKindsLogTheirActivityNames) {
  MakeView();
  TLogCapture log(true);
  // The log is captured after the view was built and compared as a whole, so each change must
  // write exactly one line and nothing else. The logged words are fixed names: standard gives
  // "meeting", video presence "fusion" and webinar "conference".
  View->MeetingKindChanged(cMkStandard);
  View->MeetingKindChanged(cMkVideoPresence);
  View->MeetingKindChanged(cMkWebinar);
  EXPECT_EQ(log->Texts(), (std::vector<std::string>{"LogMeetingActivity;QCL;NewMeetingMode;meeting;",
                                                    "LogMeetingActivity;QCL;NewMeetingMode;fusion;",
                                                    "LogMeetingActivity;QCL;NewMeetingMode;conference;"}));
}

TEST_F(InMeetingViewTest, ARoomStateSetByTheMeetingNeverReachesTheController) {
  MakeView();
  View->UpdateRights(AllRights());
  // The view reads the state from the room list when it is told to update, so the state is set
  // first and the update call follows.
  Rooms->State0 = EPassiveRemoteRoomState::connected;
  View->UpdatePassiveRemoteRoom(Ptr<IQ3XPassiveRemoteRoom>(Rooms), 0);
  EXPECT_TRUE(View->ButtonPassiveRemoteRoom1->isChecked());
  EXPECT_EQ(View->ButtonPassiveRemoteRoom1->text(), "Room A");
  Rooms->State0 = EPassiveRemoteRoomState::disconnected;
  View->UpdatePassiveRemoteRoom(Ptr<IQ3XPassiveRemoteRoom>(Rooms), 0);
  EXPECT_FALSE(View->ButtonPassiveRemoteRoom1->isChecked());
  // Two updates changed the check box, on and off again. Had a change by program been taken for a
  // click, the controller would have been asked to connect or disconnect a room that had already
  // done so.
  EXPECT_EQ(Controller->Count("PassiveRemoteRoomClick 0"), 0);
  ASSERT_TRUE(drv::WaitFrame(*Window));
  ClickFor(View->ButtonPassiveRemoteRoom1, "PassiveRemoteRoomClick 0");
  EXPECT_EQ(Controller->Count("PassiveRemoteRoomClick 0"), 1);
  // Without a room list the boxes are not updated.
  View->UpdatePassiveRemoteRoom(nullptr, 1);
  EXPECT_FALSE(View->ButtonPassiveRemoteRoom2->visible());
}

TEST_F(InMeetingViewTest, FinalizeLeavesNoTimerSubscriptionObserverOrKeepScreenOn) {
  // MonitorCalls is the complete ordered list of calls to the monitor manager over the view's
  // life, from construction to Finalize. Forced full screen adds EnableFullScreen after
  // DisableFullScreen; silent mode changes nothing in it.
  struct TCase {
    bool Silent, ForceFullScreen;
    std::vector<std::string> MonitorCalls;
  };
  const TCase cases[] = {{false, false, {"DisableFullScreen"}},
                         {true, false, {"DisableFullScreen"}},
                         {false, true, {"DisableFullScreen", "EnableFullScreen"}}};
  for (const TCase& c : cases) {
    // Fresh doubles let each case count from zero. The controller stays the same, so its check
    // after the loop covers all three cases together.
    Tools = Make<TCountingOSTools>();
    Monitors = Make<TCountingMonitorManager>();
    Menu = Make<TCountingMenuManager>();
    TViewOptions options;
    options.Silent = c.Silent;
    options.ForceFullScreen = c.ForceFullScreen;
    MakeView(options);
    View->Activate();
    EXPECT_EQ(View->ToolbarShown(), !c.Silent) << "silent mode hides the toolbar";
    EXPECT_EQ(View->TimerMouse->enabled(), !c.Silent);
    // A silent view does not listen for system events, so it never leaves because of sleep or
    // lock, yet it still keeps the screen on and must release that in Finalize.
    EXPECT_EQ(Tools->Registered, c.Silent ? 0 : 1);
    EXPECT_EQ(Tools->KeepOn, 1) << "keep-screen-on also in silent mode";
    EXPECT_EQ(View->ButtonFullScreen->visible(), !c.ForceFullScreen);
    // Finalized directly and not through Release: ViewIntf still holds the object, so its timers
    // and counts can be read afterwards.
    Query<IQ3XFinalizable>(ViewIntf)->Finalize();
    EXPECT_FALSE(View->TimerMouse->enabled());
    EXPECT_FALSE(View->TimerMenu->enabled());
    EXPECT_TRUE(Tools->Observers.empty());
    EXPECT_EQ(Tools->KeepOff, 1);
    EXPECT_TRUE(Menu->Observers.empty());
    EXPECT_EQ(Monitors->Calls, c.MonitorCalls);
    // The bus outlives the view's teardown, so a forgotten subscription would raise the count to
    // 1.
    Bus->Send(cBusChannel_Gui_UserDetachWindow, nullptr);
    Deliver();
    EXPECT_EQ(View->DetachedWindowNumber(), 0) << "no bus subscription left";
    // The event is put to the finalized view by hand, past the missing registration. It must not
    // lead to a disconnect, not even a queued one, which is why the queue is emptied before the
    // final count is read.
    View->Update(MakeAs<IInterface, TQ3XSystemEventParam>(stSuspend));
    Deliver();
    // Both are dropped here so that Release skips the view, which is finalized already, and just
    // takes down the window.
    ViewIntf.reset();
    View = nullptr;
    Release();
  }
  EXPECT_EQ(Controller->Count("Disconnect"), 0);
}

}  // namespace
}  // namespace q3x::test
