// The meeting window's areas under the shared X session with openbox: the
// window resized by the window manager (toolbar, side panel width,
// overlay), the side panel's toggles and its state observer, the split of
// the stage areas in and out of a communication group with the window's
// fill, the watermark's fade and its failures, the device drop-down filled
// as the owner answers an arrow click, and full screen over a display of
// two monitors through the monitor chooser. Shots of the side panel open
// and closed and of the drop-down are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/Q3XFullScreenManager.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingAreasDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingWindowGeometry.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XResponsiveToolbarImpl.h"
#include "Common/Q3XFileSystem.h"
#include "Common/Q3XRetryOpenFile.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XFullScreenMultipleMonitorManagerImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFMXUtils.h"
#include "UI/Q3XStylesHelper.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::test {
namespace {

namespace drv = ui::test;

// A controller whose local user is in a communication group or not.
class TGroupController final : public TRecordingInMeetingController {
 public:
  // Hands back whatever the test last put in the field, so a test sets the field first and then
  // calls the view's InComm or OutOfComm.
  bool IsInComm() override { return InComm; }
  bool InComm = false;
};

// AMonitors monitors of 800 x 600 side by side.
class TMonitorRow : public ui::DisplayProvider {
 public:
  // The count is fixed for the provider's life. It must be at least 1 for the row to have a
  // primary monitor, and with 0 the list comes back empty.
  explicit TMonitorRow(int AMonitors) : FMonitors(AMonitors) {}
  std::vector<ui::MonitorInfo> monitors() override {
    std::vector<ui::MonitorInfo> m;
    for (int i = 0; i < FMonitors; ++i) {
      ui::MonitorInfo info;
      // Each monitor starts where the one before it ends. With two monitors the left edges are 0
      // and 800, so the row covers x from 0 to 1600 without a gap.
      info.bounds = {800.f * i, 0, 800, 600};
      // Nothing is reserved for a panel or dock, so the work area is the whole monitor.
      info.workArea = info.bounds;
      // Exactly one monitor is primary, the leftmost, however long the row is.
      info.primary = i == 0;
      m.push_back(info);
    }
    return m;
  }
  // The pointer is reported at the origin, which lies on the first monitor whatever the count.
  ui::PointF pointer() override { return {0, 0}; }

 private:
  int FMonitors;
};

// Builds a new list on each call, in the order given. The device tests keep the returned pointers
// and look at the lists again later, to see that the view has not written into them.
Ptr<IQztList<std::string>> Names(const std::vector<std::string>& ANames) {
  Ptr<IQztList<std::string>> list = NewThreadSafeStringList();
  for (const std::string& n : ANames) list->Add(n);
  return list;
}

class InMeetingWindowAreasTest : public testing::Test {
 protected:
  // A failed ASSERT here skips the test body but not TearDown, which therefore has to cope with a
  // view, window, stage and manager that were never made.
  void SetUp() override {
    ASSERT_TRUE(GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ASSERT_TRUE(FStrings.DataModuleCreate());
    // The tests compare captions such as "Speakers" and "No device found", so the language is
    // fixed rather than taken from the machine.
    SetLanguage(wlEn);
  }
  void TearDown() override {
    // The spread goes while the meeting window is the main form.
    if (Manager && ui::App::mainForm()) Manager->DisableFullScreen();
    // The view was given the manager in MakeView, so the view goes before the manager, and the
    // manager before the stage it was initialised with.
    Release();
    Manager.reset();
    if (Stage) Stage->Finalize();
    Stage.reset();
    // Undoes the link made in UseMonitors. Tests that never called it pass here too.
    FullScreen->SetMainformManager(nullptr);
    // The display provider and the animation clock belong to the whole process. Left as they are,
    // the next test would see this test's monitors, or animations that stand still.
    ui::Screen::setProvider(nullptr);
    ui::AnimationClock::instance().setManual(false);
    // Clears the configuration only when the test made one of its own, and leaves the shared one
    // alone otherwise.
    if (FOwnConfig) ClearClientConfig();
  }
  // Takes down the view, then its window, then whatever they queued. Both branches test for null,
  // so it also works after a test has already finalized the view itself.
  void Release() {
    if (View) {
      // The view is finalized through its interface while ViewIntf still holds a reference. View
      // is a plain pointer and is cleared straight after, since nothing may use it once that
      // reference is gone.
      Query<IQ3XFinalizable>(ViewIntf)->Finalize();
      ViewIntf.reset();
      View = nullptr;
    }
    if (Window) {
      // The application must not keep the window as its main form once it is finalized.
      ui::App::setMainForm(nullptr);
      Window->Finalize();
      Window.reset();
    }
    // A queued task can queue another, so the queue is run until a pass handles nothing. This
    // keeps leftovers out of the next test.
    while (ProcessMainThreadQueue() > 0) {
    }
  }
  // The real full-screen spread over AMonitors monitors, on a stage with
  // one main view.
  void UseMonitors(int AMonitors) {
    // Call this before MakeView. MakeView picks the manager when it builds the view, and the
    // monitor count must be in place by then.
    ui::Screen::setProvider(std::make_shared<TMonitorRow>(AMonitors));
    FullScreen->SetMainformManager(MainFormState);
    Stage = Make<TQ3XBrivelStageController>(Ptr<IQ3XFMXSubStageFactory>(Make<TRecordingSubStageFactory>()),
                                            NewStageList(),
                                            MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(false),
                                            MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>());
    Stage->AddView(Ptr<IQ3XBrivelStageView>(MainView));
    Manager = Make<TQ3XFullScreenMultipleMonitorManager>(MainFormState, FullScreen);
    Manager->Init(Ptr<IQ3XBrivelStageController>(Stage));
  }
  // The view in a stage window of AWidth x AHeight, shown, as the
  // application's main form.
  void MakeView(int AWidth = 1200, int AHeight = 700) {
    // Tests that did not call UseMonitors get a counting double, so the full-screen button spreads
    // nothing for them.
    Ptr<IQ3XFullScreenMultipleMonitorManager> monitors =
        Manager ? Ptr<IQ3XFullScreenMultipleMonitorManager>(Manager)
                : Ptr<IQ3XFullScreenMultipleMonitorManager>(Make<TCountingMonitorManager>());
    View = TInterfacedFrame::Create<TQ3XInMeetingView>(
        nullptr, Ptr<IQ3XMainMenuManager>(Menu), monitors, Ptr<IQ3XOSTools>(Make<TCountingOSTools>()), false,
        false, Ptr<IQ3XVisualNotification>(Make<TCountingToasts>()),
        MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
            MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>()),
        false, true, true, MakeAs<IQ3XBus, TQ3XBusSimpleImpl>(), false);
    // This reference owns the view for the fixture, while View gives the tests the concrete class
    // with its controls.
    ViewIntf = Ptr<IQ3XInMeetingView>(View);
    // The fixture's Controller is the reference that a test drops to see how the view behaves once
    // its controller is gone, so do not store a second one in the fixture.
    View->SetController(Ptr<IQ3XInMeetingController>(Controller));
    Window = Ptr<TQ3XWindowedFmxStageViewer>(
        TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, "meeting"));
    Window->setBounds(20, 20, AWidth, AHeight);
    // The view has to be inside the window, and aligned to fill it, before the window is shown.
    // Otherwise the first frame would be laid out without it.
    View->setParent(Window->GetFmxRoot());
    View->setAlign(ui::Align::Client);
    ui::App::setMainForm(Window.get());
    ASSERT_TRUE(drv::ShowAndFocus(*Window));
    ASSERT_TRUE(drv::WaitFrame(*Window));
  }
  // The window manager resizes the window; waits until the view has it.
  void Resize(int AWidth, int AHeight) {
    // This only asks for the size. The window manager answers later, so the view's own size is
    // what tells that the change has arrived. The helper returns void because the ASSERT macros
    // need that.
    Window->setBounds(20, 20, AWidth, AHeight);
    ASSERT_TRUE(drv::PumpUntil([&] {
      return View->Main->width() == AWidth && View->Main->height() == AHeight;
    })) << AWidth
        << " x " << AHeight;
    ASSERT_TRUE(drv::WaitFrame(*Window));
  }
  TQ3XResponsiveToolbar& Toolbar() {
    // The cast to a reference throws if the view holds another kind of toolbar, so a wrong type
    // shows up at once instead of as a null pointer.
    return dynamic_cast<TQ3XResponsiveToolbar&>(*View->ResponsiveToolBar());
  }
  // The rows of the device drop-down, top to bottom.
  std::vector<ui::StyledButton*> Rows() {
    std::vector<ui::StyledButton*> r;
    for (ui::Object* o : View->DevicePopupPanel()->children())
      if (auto* b = dynamic_cast<ui::StyledButton*>(o)) r.push_back(b);
    // Sorted by position, because the order of the panel's children need not be the order on
    // screen. The tests index the result, so index 0 has to be the top row.
    std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->position().y < b->position().y; });
    return r;
  }
  std::string WritePicture(const std::string& AName, int AWidth, int AHeight) {
    ui::Bitmap b;
    b.width = AWidth;
    b.height = AHeight;
    // One factor is widened before the multiplication, so the pixel count is worked out in size_t
    // and not in int.
    b.pixels.assign(static_cast<size_t>(AWidth) * AHeight, 0xFFED7121);
    // An ASSERT cannot be used in a function that returns a value, so a failed save is reported
    // here and the path is returned all the same.
    EXPECT_TRUE(b.savePng(Dir.File(AName)));
    return Dir.File(AName);
  }

  TStringsModule FStrings;
  Ptr<TGroupController> Controller = Make<TGroupController>();
  Ptr<TRecordingSideMenu> Menu = Make<TRecordingSideMenu>();
  Ptr<IQ3XMainFormManager> MainFormState = MakeAs<IQ3XMainFormManager, TWindowManagerFullScreen>();
  Ptr<IQ3XFullScreenManager> FullScreen =
      MakeAs<IQ3XFullScreenManager, TQ3XFullScreenManager>(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
  Ptr<TRecordingStageView> MainView = Make<TRecordingStageView>(TQ3XBrivelKindOfView::Main);
  Ptr<TQ3XBrivelStageController> Stage;
  Ptr<TQ3XFullScreenMultipleMonitorManager> Manager;
  // Not owning. It is valid only while ViewIntf holds the view, and both are reset together.
  TQ3XInMeetingView* View = nullptr;
  Ptr<IQ3XInMeetingView> ViewIntf;
  Ptr<TQ3XWindowedFmxStageViewer> Window;
  TTempDir Dir;
  // Set by a test that replaces the client configuration, and read in TearDown.
  bool FOwnConfig = false;
};

// Checks the geometry functions alone, without a window. The next test runs the same sizes through
// a real one.
TEST(InMeetingWindowGeometryTest, ThresholdsSplitsAndTheDropDownsPlace) {
  struct TSize {
    float Width, Height;
    bool Toolbar;
    float Panel;
    bool Overlay;
  };
  // The rows come in pairs around each limit: width 269 and 270, height 299 and 300 for the
  // toolbar, and width 799 and 800 for the overlay. The panel is as wide as the window up to 420,
  // so 400 gives 400 and 500 gives 420.
  const TSize sizes[] = {{269, 400, false, 269, true}, {270, 300, true, 270, true},
                         {400, 299, false, 400, true}, {500, 700, true, 420, true},
                         {799, 700, true, 420, true},  {800, 700, true, 420, false}};
  for (const TSize& s : sizes) {
    EXPECT_EQ(ToolbarHasRoom(s.Width, s.Height), s.Toolbar) << s.Width << " x " << s.Height;
    EXPECT_FLOAT_EQ(SidePanelWidth(s.Width), s.Panel) << s.Width;
    EXPECT_EQ(SidePanelOverlays(s.Width), s.Overlay) << s.Width;
  }
  // Outside a group the bubbles take four fifths of the height, 400 of 500, and the main stage is
  // a box of fixed width in what is left.
  const TQ3XStageAreas out = StageAreas(500, false);
  EXPECT_FLOAT_EQ(out.BubbleHeight, 400);
  EXPECT_FALSE(out.MainFillsStage);
  EXPECT_FLOAT_EQ(out.MainStageWidth, 128);
  // Inside a group the strip shrinks to a sixth. 500 / 6 has no exact float value, hence the
  // tolerance.
  const TQ3XStageAreas in = StageAreas(500, true);
  EXPECT_NEAR(in.BubbleHeight, 83.33f, 0.01f);
  EXPECT_TRUE(in.MainFillsStage);
  // Right edges aligned; below a toolbar on top, above one at the bottom.
  const ui::RectF button{300, 8, 64, 64};
  // The left edge is the button's right edge less the menu's width, 300 + 64 - 200 = 164. The top
  // is the toolbar's lower edge, 0 + 80. For the toolbar at the bottom the top is 620 - 120 = 500.
  EXPECT_EQ(DropDownPosition(button, {200, 120}, {0, 0, 1000, 80}, true), (ui::PointF{164, 80}));
  EXPECT_EQ(DropDownPosition(button, {200, 120}, {0, 620, 1000, 80}, false), (ui::PointF{164, 500}));
}

// Tests pass this to UpdateRights before they use the toolbar buttons, so that a missing right is
// not the reason a button does nothing.
TQ3XInMeetingRights AllRights() {
  return {crCanModerate, crCanShare, crCanSendAudio, crCanSendVideo, crCanChat};
}

TEST_F(InMeetingWindowAreasTest, TheWindowManagersSizesDecideToolbarPanelAndOverlay) {
  MakeView();
  // The panel has to be open for its width and overlay to mean anything, and the chat serves as
  // the scene whose closing is watched.
  drv::Click(*View->ButtonChat);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->GetSecondStageCurrentScene() == "chatScene"; }));
  struct TStep {
    int Width, Height;
    bool Toolbar;
    float Panel;
    bool Overlay;
  };
  // The order matters. The overlay goes on, off and on again around 800, and 269 comes late
  // because it closes the panel. The last step widens the window again, so the checks after the
  // loop also show that the panel does not reopen by itself.
  const TStep steps[] = {{799, 700, true, 420, true},  {800, 700, true, 420, false},
                         {500, 700, true, 420, true},  {400, 700, true, 400, true},
                         {269, 400, false, 269, true}, {270, 300, true, 270, true}};
  for (const TStep& s : steps) {
    Resize(s.Width, s.Height);
    // The view lays itself out on its areas' own resize, which can come a
    // frame after the window's.
    drv::PumpUntil([&] {
      return View->ToolbarShown() == s.Toolbar && View->SecondSubStageView->width() == s.Panel &&
             Menu->Overlay == s.Overlay;
    });
    // The wait above may run out without failing the test. These checks then say which of the
    // three values is wrong, and for which size.
    EXPECT_EQ(View->ToolbarShown(), s.Toolbar) << s.Width << " x " << s.Height;
    EXPECT_FLOAT_EQ(View->SecondSubStageView->width(), s.Panel) << s.Width;
    EXPECT_EQ(Menu->Overlay, s.Overlay) << s.Width;
    if (s.Width == 400) EXPECT_EQ(View->GetSecondStageCurrentScene(), "chatScene") << "open until 269";
  }
  // 269 wide closed the panel.
  EXPECT_EQ(View->GetSecondStageCurrentScene(), "");
  EXPECT_FALSE(View->SecondSubStageView->visible());
}

TEST_F(InMeetingWindowAreasTest, EachToggleOpensItsSceneAndClosesOnlyItsOwn) {
  MakeView();
  View->UpdateRights(AllRights());
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*View->ButtonChat);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->GetSecondStageCurrentScene() == "chatScene"; }));
  // The menu double logs its calls in order, so comparing the whole list also rules out an extra
  // Show or Hide.
  EXPECT_EQ(Menu->Calls, (std::vector<std::string>{"Show"}));
  EXPECT_EQ(Controller->Count("ShowChatScene"), 1);
  ASSERT_TRUE(drv::WaitFrame(*Window));
  EXPECT_TRUE(drv::SaveShot(*Window, "in-meeting-side-panel-open"));
  // Another scene's button asks the controller; the controller shows the
  // scene, and only that scene's button closes it.
  struct TToggle {
    ui::StyledButton* Button;
    const char* Call;
    void (TQ3XInMeetingView::*Shown)();
    const char* Scene;
  };
  // Each row pairs a button with the call it makes on the controller and with the view method the
  // controller would use in answer. The double only counts, so the test makes that second call
  // itself.
  const TToggle toggles[] = {
      {View->ButtonAttendees, "ShowAttendees", &TQ3XInMeetingView::ShowAttendeesScene, "attendeesScene"},
      {View->ButtonInfos, "ShowInfosScene", &TQ3XInMeetingView::ShowInfosScene, "inmeetingInfosScene"},
      {View->ButtonShare, "Share", &TQ3XInMeetingView::ShowSharingScene, "sharingSelectionScene"}};
  for (const TToggle& t : toggles) {
    // Counted just before the click, so the comparison is about this click alone. In the first
    // pass the chat is still open, and asking for the attendees must not close it.
    const size_t hides = std::count(Menu->Calls.begin(), Menu->Calls.end(), "Hide");
    t.Button->doClick();
    EXPECT_EQ(Controller->Count(t.Call), 1) << t.Call;
    EXPECT_EQ(std::count(Menu->Calls.begin(), Menu->Calls.end(), "Hide"), hides)
        << t.Call << " closes nothing";
    (View->*t.Shown)();
    EXPECT_EQ(View->GetSecondStageCurrentScene(), t.Scene);
    const size_t calls = Menu->Calls.size();
    (View->*t.Shown)();
    EXPECT_EQ(Menu->Calls.size(), calls) << t.Scene << " shown again does nothing";
    // The same button now finds its own scene open and closes it. The controller's count stays at
    // 1, since closing is the view's own affair.
    t.Button->doClick();
    EXPECT_EQ(Menu->Calls.back(), "Hide") << t.Scene;
    EXPECT_EQ(View->GetSecondStageCurrentScene(), "");
    EXPECT_EQ(Controller->Count(t.Call), 1) << t.Call << ": closing asks nothing";
  }
  // The chat, each scene once, and sharing also before the controller's
  // choice is shown.
  EXPECT_EQ(std::count(Menu->Calls.begin(), Menu->Calls.end(), "Show"), 1 + 1 + 1 + 2);
  // Chat twice: open, then closed; the close button closes too.
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*View->ButtonChat);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->GetSecondStageCurrentScene() == "chatScene"; }));
  ASSERT_TRUE(drv::WaitFrame(*Window));
  // A second click on the chat button closes the chat, as with the other toggles.
  drv::Click(*View->ButtonChat);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->GetSecondStageCurrentScene().empty(); }));
  EXPECT_FALSE(View->SecondSubStageView->visible());
  ASSERT_TRUE(drv::WaitFrame(*Window));
  EXPECT_TRUE(drv::SaveShot(*Window, "in-meeting-side-panel-closed"));
  drv::Click(*View->ButtonChat);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->GetSecondStageCurrentScene() == "chatScene"; }));
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*View->CloseButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->GetSecondStageCurrentScene().empty(); }));
  EXPECT_EQ(Menu->Calls.back(), "Hide");
}

TEST_F(InMeetingWindowAreasTest, TheMenuStatesReachTheChatAndAGoneControllerLeavesEverything) {
  MakeView();
  // The view registers itself once with the side menu. Two entries would double the counts that
  // follow.
  ASSERT_EQ(Menu->Observers.size(), 1u);
  // None of these states may reach the chat while no scene is open, not even the last one.
  Menu->Notify(TQ3XMainMenuState::mOpening);
  Menu->Notify(TQ3XMainMenuState::mClosing);
  Menu->Notify(TQ3XMainMenuState::mOpen);
  EXPECT_EQ(Controller->Count("ShowChatScene"), 0) << "open, but not on the chat";
  // Showing the scene tells the controller once by itself, which is why the count is 1 before any
  // state is sent. The open and closed states then add one each, giving 2 and 3.
  View->ShowChatScene();
  EXPECT_EQ(Controller->Count("ShowChatScene"), 1);
  Menu->Notify(TQ3XMainMenuState::mOpen);
  EXPECT_EQ(Controller->Count("ShowChatScene"), 2);
  Menu->Notify(TQ3XMainMenuState::mClose);
  EXPECT_EQ(Controller->Count("ShowChatScene"), 3);
  // An update that carries an object other than a menu manager is ignored, so the count stays at
  // 3.
  Menu->Observers[0]->Update(MakeAs<IInterface, TQ3XString>(std::string("no manager")));
  EXPECT_EQ(Controller->Count("ShowChatScene"), 3);
  View->CloseSecondStage();
  // Without a controller nothing opens and the stage areas stay.
  const float strip = View->BubbleView->height();
  // Drops the fixture's reference, after which the view acts as one without a controller.
  Controller.reset();
  // Taken after CloseSecondStage, so the Hide from that call is not held against the clicks below.
  const size_t calls = Menu->Calls.size();
  View->ButtonChat->doClick();
  View->ButtonInfos->doClick();
  View->ButtonShare->doClick();
  Menu->Notify(TQ3XMainMenuState::mClose);
  View->InComm();
  EXPECT_EQ(View->GetSecondStageCurrentScene(), "");
  EXPECT_EQ(Menu->Calls.size(), calls);
  EXPECT_FLOAT_EQ(View->BubbleView->height(), strip);
}

TEST_F(InMeetingWindowAreasTest, TheStageAreasSplitInAndOutOfAGroupAndTheWindowTakesTheirColour) {
  MakeView(1200, 700);
  // A stage area 500 high.
  Resize(1200, static_cast<int>(500 + View->Main->height() - View->MainSubStage->height()));
  // The height asked for was the stage area's 500 plus everything in the view that is not stage
  // area. If this does not hold, the numbers below mean nothing, so the test stops here.
  ASSERT_FLOAT_EQ(View->MainSubStage->height(), 500);
  EXPECT_FLOAT_EQ(View->BubbleView->height(), 400);
  EXPECT_EQ(View->MainSubStageView->align(), ui::Align::Right);
  EXPECT_FLOAT_EQ(View->MainSubStageView->width(), 128);
  EXPECT_EQ(Window->fillColor(), 0xFF2F374Bu) << "the bubble background";
  // The flag goes first, so that the controller's answer and the notification agree when the view
  // splits its areas.
  Controller->InComm = true;
  View->InComm();
  EXPECT_NEAR(View->BubbleView->height(), 83.33f, 0.01f);
  EXPECT_EQ(View->MainSubStageView->align(), ui::Align::Client);
  // In a group the main view fills the width of the stage area instead of the box of 128.
  EXPECT_FLOAT_EQ(View->MainSubStageView->width(), View->MainSubStage->width());
  EXPECT_EQ(Window->fillColor(), 0xFF1E2333u) << "the main background";
  Controller->InComm = false;
  View->OutOfComm();
  // Back to four fifths of 500. The same share of the 600 set next is the 480 awaited at the end.
  EXPECT_FLOAT_EQ(View->BubbleView->height(), 400);
  // A resize of the stage area splits it again.
  Resize(1200, static_cast<int>(600 + View->Main->height() - View->MainSubStage->height()));
  // The split follows the stage area's own resize, which can come a frame
  // after the window's.
  EXPECT_TRUE(drv::PumpUntil([&] { return View->BubbleView->height() == 480; }))
      << View->BubbleView->height();
}

TEST_F(InMeetingWindowAreasTest, TheWatermarkFadesInInTheCornerAndAnUnloadableFileOnlyWarns) {
  // Switched before the view exists, so no animation runs on real time and the opacities below
  // depend only on the calls to advance.
  ui::AnimationClock::instance().setManual(true);
  MakeView();
  View->WatermarkSetup(WritePicture("mark.png", 32, 20));
  std::vector<ui::Control*> marks = View->Watermarks();
  ASSERT_EQ(marks.size(), 1u);
  ui::Control* mark = marks[0];
  // Worked out anew on each call from the stage area's present size, which lets the same check
  // serve after the resize. The picture is 32 x 20 and keeps 10 from the right and lower edges.
  auto corner = [&] {
    return ui::PointF{View->MainSubStage->width() - 32 - 10, View->MainSubStage->height() - 20 - 10};
  };
  EXPECT_EQ(mark->size(), (ui::SizeF{32, 20}));
  EXPECT_EQ(mark->position(), corner());
  // The mark lies over the stage and must let clicks through to it.
  EXPECT_FALSE(mark->hitTest());
  ASSERT_EQ(mark->children().size(), 1u);
  auto* image = dynamic_cast<ui::Image*>(mark->children()[0]);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->bitmap().width, 32);
  EXPECT_FLOAT_EQ(image->opacity(), 0);
  // Halfway through a fade of three seconds, so the opacity is near one half.
  ui::AnimationClock::instance().advance(1.5);
  EXPECT_NEAR(image->opacity(), 0.5f, 0.02f);
  // The small extra carries the clock past the end, so rounding in the sum of the two steps cannot
  // leave the fade just short of 1.
  ui::AnimationClock::instance().advance(1.5 + 1e-6);
  EXPECT_FLOAT_EQ(image->opacity(), 1);
  // The watermark keeps to the corner as the window is resized.
  Resize(900, 600);
  EXPECT_EQ(mark->position(), corner());
  // A missing file, one that holds no picture and a folder: a warning each,
  // the meeting goes on without another watermark.
  const std::string junk = Dir.Write("junk.png", "not a picture");
  // Capturing starts only now, so warnings from building the view are not counted.
  TLogCapture log(true);
  for (const std::string& path : {Dir.File("missing.png"), junk, Dir.Path().string()})
    EXPECT_NO_THROW(View->WatermarkSetup(path));
  // The good watermark from before is still there, and none of the three bad paths added one.
  EXPECT_EQ(View->Watermarks().size(), 1u);
  int warnings = 0;
  for (const TLoggedLine& l : log->Lines())
    warnings += l.Level == lvWarning && l.Text.find("cannot be loaded") != std::string::npos;
  EXPECT_EQ(warnings, 3);
}

TEST_F(InMeetingWindowAreasTest, TheDeviceDropDownListsTheOwnersAnswerAndLeavesItsListsAlone) {
  MakeView();
  View->UpdateRights(AllRights());
  View->UpdateAudioVideo(true, true);
  ASSERT_TRUE(drv::WaitFrame(*Window));
  // The test keeps these pointers as the owner of the lists would, and hands the same ones to the
  // view.
  const Ptr<IQztList<std::string>> speakers = Names({"Desk speakers", "Headset"});
  const Ptr<IQztList<std::string>> microphones = Names({"Headset microphone"});
  const Ptr<IQztList<std::string>> cameras = Names({});
  std::vector<std::vector<TQ3XDeviceType>> asked;
  // Plays the owner. The audio arrow asks for two device types at once and the video arrow for
  // one, which decides the lists given back. The current microphone is spelled with a small h on
  // purpose, so it must not match "Headset microphone".
  View->SetOnClickDropDownDevice([&](const std::vector<TQ3XDeviceType>& ATypes) {
    asked.push_back(ATypes);
    if (ATypes.size() == 2)
      View->SetItemDevicePopup(ATypes, {speakers, microphones}, {"Headset", "headset microphone"});
    else
      View->SetItemDevicePopup(ATypes, {cameras}, {""});
  });
  std::vector<std::string> chosen;
  View->SetOnClickDevice([&](TQ3XDeviceType AType, const std::string& AName) {
    // Type and name go into one string, so a right name reported under the wrong device type fails
    // too.
    chosen.push_back(std::to_string(AType) + " " + AName);
  });
  // The arrow is part of the button's style and not a child in the view, so it is looked up by its
  // resource name.
  ui::Control* arrow = View->ButtonAudio->findStyleResource<ui::Control>("dropdown");
  ASSERT_NE(arrow, nullptr);
  drv::Click(*arrow);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->DevicePopup()->IsOpened(); }));
  EXPECT_EQ(asked, (std::vector<std::vector<TQ3XDeviceType>>{{dtAudioOutputDevice, dtAudioInputDevice}}));
  EXPECT_EQ(Controller->Count("SendOrStopAudio"), 0) << "the arrow is not the button";
  struct TRow {
    const char* Text;
    const char* Style;
  };
  // Each list under its title; the current device by its exact name.
  const TRow expected[] = {{"Speakers", "device_popup_title_buttonstyle"},
                           {"Desk speakers", "device_popup_uncheck_buttonstyle"},
                           {"Headset", "device_popup_check_buttonstyle"},
                           {"Microphone", "device_popup_title_buttonstyle"},
                           {"Headset microphone", "device_popup_uncheck_buttonstyle"}};
  std::vector<ui::StyledButton*> rows = Rows();
  ASSERT_EQ(rows.size(), std::size(expected));
  float width = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->text(), expected[i].Text);
    EXPECT_EQ(rows[i]->styleLookup(), expected[i].Style) << expected[i].Text;
    EXPECT_FLOAT_EQ(rows[i]->position().y, 40.f * i) << expected[i].Text;
    EXPECT_FLOAT_EQ(rows[i]->height(), 40);
    const bool title = std::string(expected[i].Style) == "device_popup_title_buttonstyle";
    // Titles have no click handler, and the device rows have one.
    EXPECT_EQ(static_cast<bool>(rows[i]->onClick), !title) << expected[i].Text;
    // The expected width follows the widest device row plus 48, and titles do not count. The
    // single entry of an empty list is given 24 instead.
    if (!title)
      width =
          std::max(width, static_cast<float>(GlobalStylesHelper()->GetControlWidth(rows[i], 16, {})) + 48);
  }
  // Five rows of 40 make the height of 200.
  EXPECT_EQ(View->DevicePopup()->GetSize(), (ui::SizeF{width, 200}));
  // Below the toolbar, right-aligned with the audio button.
  ASSERT_TRUE(drv::WaitFrame(*Window));
  const ui::RectF menu = View->DevicePopupPanel()->absoluteRect();
  const ui::RectF button = View->ButtonAudio->absoluteRect();
  EXPECT_FLOAT_EQ(menu.x + menu.width, button.x + button.width);
  EXPECT_FLOAT_EQ(menu.y, View->Main->absoluteRect().y + View->ToolbarPanel->height());
  EXPECT_TRUE(drv::SaveShot(*Window, "in-meeting-device-popup"));
  // Row 4 is the microphone, the only device in the second list. It checks that a click reports
  // the type of its own list and not the first one.
  drv::Click(*rows[4]);
  ASSERT_TRUE(drv::PumpUntil([&] { return !chosen.empty(); }));
  EXPECT_EQ(chosen, (std::vector<std::string>{std::to_string(dtAudioInputDevice) + " Headset microphone"}));
  EXPECT_FALSE(View->DevicePopup()->IsOpened());

  // An empty camera list: one entry that chooses nothing, and the owner's
  // list stays empty.
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*View->ButtonVideo->findStyleResource<ui::Control>("dropdown"));
  ASSERT_TRUE(drv::PumpUntil([&] { return View->DevicePopup()->IsOpened(); }));
  EXPECT_EQ(asked.back(), (std::vector<TQ3XDeviceType>{dtVideoDevice}));
  rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->text(), "No device found");
  EXPECT_EQ(rows[0]->styleLookup(), "device_popup_buttonstyle");
  EXPECT_FALSE(rows[0]->onClick);
  EXPECT_FLOAT_EQ(View->DevicePopup()->GetSize().width,
                  static_cast<float>(GlobalStylesHelper()->GetControlWidth(rows[0], 16, {})) + 24);
  EXPECT_EQ(cameras->Size(), 0);
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*rows[0]);
  // There is no event to wait for when nothing should happen, so a stray choice gets a short time
  // to arrive before the count is checked.
  drv::Pump(100);
  EXPECT_EQ(chosen.size(), 1u);
  // Arrays of different lengths are ignored.
  View->SetItemDevicePopup({dtVideoDevice, dtAudioInputDevice}, {cameras}, {"", ""});
  // Compares pointers, so it shows that the rows were left standing and not rebuilt with the same
  // text.
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(cameras->Size(), 0);
}

TEST_F(InMeetingWindowAreasTest, WithTheToolbarAtTheBottomTheDropDownOpensAboveIt) {
  ClearClientConfig();
  // Set before the new configuration is made, so TearDown clears it even when a check below ends
  // the test early.
  FOwnConfig = true;
  CreateClientConfig(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), Dir.File("Config.xml"), GetConvertDir(),
                     CreateProxySettingsCache(),
                     MakeAs<IQ3XIniConfig, TQ3XIniConfig>(Dir.File("config.ini"), Dir.File("master.ini")));
  ASSERT_TRUE(ClientConfig());
  // The toolbar's side has to be chosen before MakeView, since the alignment is checked on the
  // view as built.
  ClientConfig()->SetToolbarAtBottom(true);
  MakeView();
  ASSERT_EQ(View->AlignToolbar(), ui::Align::MostBottom);
  View->UpdateRights(AllRights());
  View->UpdateAudioVideo(true, true);
  View->SetOnClickDropDownDevice([&](const std::vector<TQ3XDeviceType>& ATypes) {
    View->SetItemDevicePopup(ATypes, {Names({"Front camera", "Back camera"})}, {"Back camera"});
  });
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*View->ButtonVideo->findStyleResource<ui::Control>("dropdown"));
  ASSERT_TRUE(drv::PumpUntil([&] { return View->DevicePopup()->IsOpened(); }));
  ASSERT_EQ(Rows().size(), 2u) << "one list, no title";
  EXPECT_EQ(Rows()[1]->styleLookup(), "device_popup_check_buttonstyle");
  ASSERT_TRUE(drv::WaitFrame(*Window));
  const ui::RectF menu = View->DevicePopupPanel()->absoluteRect();
  const ui::RectF button = View->ButtonVideo->absoluteRect();
  const ui::RectF bar = View->ToolbarPanel->absoluteRect();
  EXPECT_FLOAT_EQ(menu.x + menu.width, button.x + button.width);
  EXPECT_FLOAT_EQ(menu.y + menu.height, bar.y) << "ends on the toolbar's top edge";
  // Two rows of 40, with no title row because only one list was given.
  EXPECT_FLOAT_EQ(menu.height, 80);
}

TEST_F(InMeetingWindowAreasTest, TwoMonitorsOpenTheChooserAndXTwoSpreadsTheMeetingOverBoth) {
  // Has to precede MakeView, or the view would be built with the counting double.
  UseMonitors(2);
  MakeView();
  ASSERT_EQ(Manager->GetNbOfMonitor(), 2);
  // The full-screen button sits in the toolbar's sub-menu, which it leaves open.
  drv::Click(*Toolbar().SubmenuButton());
  ASSERT_TRUE(drv::PumpUntil([&] { return Toolbar().PopupMenu()->IsOpened(); }));
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*View->ButtonFullScreen);
  ASSERT_TRUE(
      drv::PumpUntil([&] { return View->FullScreenSubPanel() && View->FullScreenSubPanel()->visible(); }));
  EXPECT_TRUE(Toolbar().PopupMenu()->IsOpened());
  ui::Panel* chooser = View->FullScreenSubPanel();
  std::vector<ui::StyledButton*> buttons;
  for (ui::Object* o : chooser->children())
    if (auto* b = dynamic_cast<ui::StyledButton*>(o)) buttons.push_back(b);
  ASSERT_EQ(buttons.size(), 2u);
  for (size_t i = 0; i < buttons.size(); ++i) {
    // The caption and the tag both count from 1: the button at index 1 reads "x 2" and carries the
    // tag 2, the number of monitors to use.
    EXPECT_EQ(buttons[i]->text(), "x " + std::to_string(i + 1));
    EXPECT_EQ(buttons[i]->tag(), static_cast<int64_t>(i + 1));
    EXPECT_EQ(buttons[i]->styleLookup(), "min_fullscreen_extmonitor_buttonstyle");
  }
  EXPECT_FLOAT_EQ(chooser->width(), View->ButtonQuit->width());
  EXPECT_FLOAT_EQ(chooser->height(), 2 * View->ButtonFullScreen->height());
  EXPECT_EQ(Manager->GetViewList()->Count(), 0) << "the chooser asks for nothing yet";
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*buttons[1]);
  // One entry for two monitors: the stage's main view already exists, and the spread adds a view
  // for the other monitor.
  ASSERT_TRUE(drv::PumpUntil([&] { return Manager->GetViewList()->Count() == 1; }));
  EXPECT_FALSE(chooser->visible());
  EXPECT_EQ(View->TimerMenu->interval(), kToolbarHideIntervalFullScreen);
  EXPECT_FALSE(View->ToolbarShown());
  // Waited for, because the window manager makes the window full screen in its own time, while the
  // timer and toolbar have changed already.
  EXPECT_TRUE(drv::PumpUntil([&] { return Manager->IsFullScreen(); }));
  // In full screen the button leaves it.
  View->ButtonFullScreen->doClick();
  // Leaving removes the added view at once, so this needs no wait, and the toolbar gets its usual
  // hide interval back.
  EXPECT_EQ(Manager->GetViewList()->Count(), 0);
  EXPECT_EQ(View->TimerMenu->interval(), kToolbarHideInterval);
  EXPECT_EQ(View->ButtonFullScreen->findStyleResource<ui::Path>("glyph")->dataStyleLookup(),
            "fullscreen_light_pathstyle");
}

TEST_F(InMeetingWindowAreasTest, OneMonitorGoesFullScreenAtOnce) {
  UseMonitors(1);
  MakeView();
  View->ButtonFullScreen->doClick();
  // With a single monitor there is nothing to choose, so the chooser is not even created.
  EXPECT_EQ(View->FullScreenSubPanel(), nullptr);
  EXPECT_TRUE(drv::PumpUntil([&] { return Manager->IsFullScreen(); }));
  EXPECT_EQ(View->TimerMenu->interval(), kToolbarHideIntervalFullScreen);
  EXPECT_EQ(View->ButtonFullScreen->findStyleResource<ui::Path>("glyph")->dataStyleLookup(),
            "fullscreen_reduce_pathstyle");
}

TEST_F(InMeetingWindowAreasTest, AQuitQueuedBeforeTheViewWasFinalizedDoesNothing) {
  MakeView();
  // The click only queues the quit. The view is finalized before the queue runs, which is the
  // order this test is about.
  View->ButtonQuit->doClick();
  Query<IQ3XFinalizable>(ViewIntf)->Finalize();
  ViewIntf.reset();
  // Tells Release that the view is already gone, so TearDown does not finalize it a second time.
  View = nullptr;
  while (ProcessMainThreadQueue() > 0) {
  }
  // The queued task has run by now and found the view finalized, so the controller was not asked
  // to disconnect.
  EXPECT_EQ(Controller->Count("Disconnect"), 0);
}

}  // namespace
}  // namespace q3x::test
