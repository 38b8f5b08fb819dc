// The side-menu manager on the animation clock stepped by hand: a main panel
// and a menu panel in a 1000 x 600 parent, the menu on the left or on the
// right, beside the main panel or over it; where the two panels stand
// half-way and at the end of each slide, what the observers hear, and the
// state table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Main/Impl/Q3XMainMenuManagerImpl.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

namespace q3x::main_menu_manager_test {
namespace {

namespace drv = ui::test;
using enum TQ3XMainMenuState;

// Drives the manager through time the test controls: Make builds the panels and the manager, Step
// and ToTheEnd move the clock, and Heard collects one state per notification. The panels are raw
// pointers created with Parent as their owner, so they are valid only while Parent lives.
class MainMenuManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    // In manual mode a slide moves only when Step advances the clock, which makes half-way
    // positions exact. The clock is one instance shared by the process, so TearDown has to switch
    // it back.
    ui::AnimationClock::instance().setManual(true);
    Parent = std::make_unique<ui::Layout>();
    Parent->setSize({1000, 600});
  }
  void TearDown() override {
    // The observer's callback captures this fixture, so it is taken off before the manager is let
    // go. Observer stays null in tests that build the manager themselves without Make.
    if (Menu && Observer) Menu->UnregisterObserver(Observer);
    Menu = nullptr;
    // Goes after the manager's reference is dropped, because the manager works on panels that hang
    // under Parent.
    Parent.reset();
    ui::AnimationClock::instance().setManual(false);
  }
  // The two panels, the menu AWidth wide at the side AAlign, and the
  // manager over them; every notification is kept as the state then.
  void Make(ui::Align AAlign, float AWidth) {
    MainPanel = new ui::Layout(Parent.get());
    MainPanel->setParent(Parent.get());
    MainPanel->setAlign(ui::Align::Client);
    MenuPanel = new ui::Panel(Parent.get());
    MenuPanel->setParent(Parent.get());
    MenuPanel->setWidth(AWidth);
    MenuPanel->setAlign(AAlign);
    MenuPanel->setVisible(false);
    Menu = q3x::Make<TQ3XMainMenuManager>(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>(), AAlign);
    Observer = MakeAs<IQ3XObserver, TQ3XMethod2Observer>(
        [this](const IInterfacePtr& ASubject) {
          Ptr<IQ3XMainMenuManager> m;
          ASSERT_TRUE(Supports(ASubject, m));
          // Reads the state at the moment of the call, so a later change can't alter what was
          // recorded.
          Heard.push_back(m->GetMenuState());
        },
        nullptr);
    // Registered before SetPanels, so a notification sent while the panels are handed over would
    // land in Heard; the tests that expect Heard to be empty after Make depend on this.
    Menu->RegisterObserver(Observer);
    Menu->SetPanels(MainPanel, MenuPanel);
  }
  static void Step(double ASeconds) { ui::AnimationClock::instance().advance(ASeconds); }
  // Past the end of a slide.
  static void ToTheEnd() {
    // 13 steps of 0.02 s make 0.26 s, more than the 0.2 s a slide lasts, so a slide started just
    // before is over even with rounding in the sums.
    for (int i = 0; i < 13; ++i) Step(0.02);
  }

  std::unique_ptr<ui::Layout> Parent;
  ui::Layout* MainPanel = nullptr;
  ui::Panel* MenuPanel = nullptr;
  Ptr<TQ3XMainMenuManager> Menu;
  Ptr<IQ3XObserver> Observer;
  std::vector<TQ3XMainMenuState> Heard;
};

TEST_F(MainMenuManagerTest, ALeftMenuPushesTheMainPanelAsideFrameByFrameAndGivesTheRoomBack) {
  Make(ui::Align::Left, 300);
  EXPECT_EQ(MenuPanel->align(), ui::Align::None);
  // Closed on the left means parked just outside the parent: x = -width, here -300.
  EXPECT_EQ(MenuPanel->position().x, -300);
  for (ui::FloatAnimation* a : {Menu->OpenAnimation(), Menu->CloseAnimation()}) {
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent(), MenuPanel);
    // Both animations move only the menu panel; the main panel's place is worked out from the
    // menu's at each frame.
    EXPECT_EQ(a->propertyName(), "Position.X");
    EXPECT_DOUBLE_EQ(a->duration(), 0.2);
    EXPECT_EQ(a->interpolation(), ui::Interpolation::Linear);
    EXPECT_TRUE(a->startFromCurrent());
  }
  Menu->Show();
  EXPECT_EQ(Menu->GetMenuState(), mOpening);
  EXPECT_TRUE(MenuPanel->visible());
  EXPECT_EQ(MenuPanel->height(), 600);
  // Half of the 0.2 s: the menu goes from -300 to -150, so 150 of it shows, and the main panel
  // starts at 150 with 1000 - 150 = 850 left.
  Step(0.1);
  EXPECT_FLOAT_EQ(MenuPanel->position().x, -150);
  EXPECT_FLOAT_EQ(MainPanel->position().x, 150);
  EXPECT_FLOAT_EQ(MainPanel->width(), 850) << "gives way by the part of the menu that shows";
  EXPECT_TRUE(Heard.empty()) << "beside the main panel only the settled states are told";
  ToTheEnd();
  EXPECT_EQ(Menu->GetMenuState(), mOpen);
  EXPECT_EQ(Heard, std::vector<TQ3XMainMenuState>{mOpen});
  // Once settled, the menu is docked by its alignment again and the main panel fills the rest:
  // 1000 - 300 = 700.
  EXPECT_EQ(MenuPanel->align(), ui::Align::Left);
  EXPECT_EQ(MainPanel->align(), ui::Align::Client);
  EXPECT_FLOAT_EQ(MainPanel->position().x, 300);
  EXPECT_FLOAT_EQ(MainPanel->width(), 700);

  Menu->Hide();
  EXPECT_EQ(Menu->GetMenuState(), mClosing);
  // A quarter of the slide: the menu has gone 75 of its 300 to the left, 225 still shows, and the
  // main panel has 1000 - 225 = 775.
  Step(0.05);
  EXPECT_FLOAT_EQ(MenuPanel->position().x, -75);
  EXPECT_FLOAT_EQ(MainPanel->position().x, 225);
  EXPECT_FLOAT_EQ(MainPanel->width(), 775);
  ToTheEnd();
  EXPECT_EQ(Menu->GetMenuState(), mClose);
  EXPECT_EQ(Heard, (std::vector<TQ3XMainMenuState>{mOpen, mClose}));
  EXPECT_FALSE(MenuPanel->visible());
  EXPECT_EQ(MenuPanel->align(), ui::Align::None);
  EXPECT_FLOAT_EQ(MainPanel->position().x, 0);
  EXPECT_FLOAT_EQ(MainPanel->width(), 1000);
}

TEST_F(MainMenuManagerTest, AHalfWayHideSlidesBackFromThereAndShowRestartsFromFullyClosed) {
  Make(ui::Align::Right, 400);
  Menu->Show();
  Step(0.1);
  // On the right the closed place is x = 1000 and the open one 1000 - 400 = 600, so half-way is
  // 800.
  EXPECT_FLOAT_EQ(MenuPanel->position().x, 800);
  EXPECT_FLOAT_EQ(MainPanel->width(), 800) << "the main panel ends where the menu begins";
  Menu->Hide();
  EXPECT_EQ(Menu->GetMenuState(), mClosing);
  EXPECT_FLOAT_EQ(MenuPanel->position().x, 800) << "no jump to the open end";
  EXPECT_TRUE(Heard.empty()) << "the interrupted opening never settled";
  // The way back takes the full 0.2 s from where it began: half of the 200 between 800 and 1000
  // gives 900.
  Step(0.1);
  EXPECT_FLOAT_EQ(MenuPanel->position().x, 900);
  Menu->Show();
  EXPECT_EQ(Menu->GetMenuState(), mOpening);
  // Although the animation starts from the current value, Show first puts the menu back at its
  // closed place, so it leaves from 1000 and not from 900.
  EXPECT_FLOAT_EQ(MenuPanel->position().x, 1000);
  EXPECT_TRUE(Heard.empty());
  ToTheEnd();
  EXPECT_EQ(Menu->GetMenuState(), mOpen);
  EXPECT_EQ(Heard, std::vector<TQ3XMainMenuState>{mOpen});
  EXPECT_EQ(MenuPanel->align(), ui::Align::Right);
  EXPECT_FLOAT_EQ(MenuPanel->position().x, 600);
  EXPECT_FLOAT_EQ(MainPanel->width(), 600);
}

TEST_F(MainMenuManagerTest, OverTheMainPanelTheObserversHearEveryFrameAndTheMainPanelKeepsItsSize) {
  Make(ui::Align::Right, 420);
  Menu->SetOverlayMode(true);
  // Changing the mode notifies at once, even with the menu closed.
  EXPECT_EQ(Heard.size(), 1u);
  EXPECT_TRUE(Menu->GetOverlayMode());
  Menu->SetOverlayMode(true);
  EXPECT_EQ(Heard.size(), 1u) << "the same value tells nobody";
  Heard.clear();
  Menu->Show();
  // Five frames of 0.03 s are 0.15 s, still inside the slide, so each adds exactly one
  // notification; Show itself adds none, or the first frame would count 2.
  for (int frame = 1; frame <= 5; ++frame) {
    Step(0.03);
    EXPECT_EQ(Heard.size(), static_cast<size_t>(frame));
    EXPECT_FLOAT_EQ(MainPanel->width(), 1000);
  }
  EXPECT_EQ(Heard.back(), mOpening);
  ToTheEnd();
  EXPECT_EQ(Heard.back(), mOpen);
  EXPECT_EQ(MenuPanel->align(), ui::Align::None) << "not docked over the main panel";
  EXPECT_FLOAT_EQ(MenuPanel->position().x, 580);
  EXPECT_FLOAT_EQ(MainPanel->width(), 1000);
  // How many frames ToTheEnd reported is left open, so only the difference is checked from here.
  const size_t before = Heard.size();
  // Leaving overlay mode with the menu open docks it without a slide: 1000 - 420 = 580 remains for
  // the main panel.
  Menu->SetOverlayMode(false);
  EXPECT_EQ(Heard.size(), before + 1);
  EXPECT_EQ(MenuPanel->align(), ui::Align::Right);
  EXPECT_FLOAT_EQ(MainPanel->width(), 580) << "docked, the menu takes its room again";
}

TEST_F(MainMenuManagerTest, TheStateTableAndShowHideTwiceWithinTheSlideEndsClosed) {
  Make(ui::Align::Left, 300);
  struct TRow {
    const char* Call;
    TQ3XMainMenuState After;
  };
  // From closed: Hide does nothing, Show opens; opening: Show does nothing;
  // open: Show does nothing; closing: Hide does nothing.
  const TRow rows[] = {{"Hide", mClose},       {"Show", mOpening},     {"Show", mOpening}, {"end", mOpen},
                       {"Show", mOpen},        {"Hide", mClosing},     {"Hide", mClosing}, {"end", mClose},
                       {"ShowHide", mOpening}, {"ShowHide", mClosing}, {"end", mClose}};
  // Rows depend on their order: each starts in the state the row before left. Only "end" moves the
  // clock, so the calls between two ends fall within the same slide.
  for (const TRow& r : rows) {
    const std::string call = r.Call;
    if (call == "Show")
      Menu->Show();
    else if (call == "Hide")
      Menu->Hide();
    else if (call == "ShowHide")
      Menu->ShowHide();
    else
      ToTheEnd();
    // Read right after the call, so mOpening and mClosing have to be set by the call itself, not
    // by the first frame.
    EXPECT_EQ(Menu->GetMenuState(), r.After) << r.Call;
  }
  EXPECT_FALSE(MenuPanel->visible());
  EXPECT_FLOAT_EQ(MainPanel->width(), 1000);
}

// A menu made before the main panel (as the main window's) is raised just
// above it when it opens, over the main panel in overlay mode; a control
// that stood above both (the hamburger button) stays on top.
TEST_F(MainMenuManagerTest, AnOpeningMenuIsRaisedAboveTheMainPanelOnly) {
  auto* menu = new ui::Panel(Parent.get());
  menu->setParent(Parent.get());
  menu->setWidth(300);
  menu->setAlign(ui::Align::Left);
  auto* main = new ui::Layout(Parent.get());
  main->setParent(Parent.get());
  main->setAlign(ui::Align::Client);
  auto* button = new ui::Panel(Parent.get());
  button->setParent(Parent.get());
  button->setBounds({0, 0, 68, 70});
  Menu = q3x::Make<TQ3XMainMenuManager>(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>(),
                                        ui::Align::Left);
  Menu->SetPanels(main, menu);
  Menu->SetOverlayMode(true);
  // Keeps just the three controls of interest, in the order of the parent's children, where a
  // later child stands above an earlier one.
  auto order = [&] {
    std::vector<ui::Object*> controls;
    for (ui::Object* o : Parent->children())
      if (o == menu || o == main || o == button) controls.push_back(o);
    return controls;
  };
  EXPECT_EQ(order(), (std::vector<ui::Object*>{menu, main, button}));
  Menu->Show();
  // The raise is done by Show itself, before any frame, and moves the menu past the main panel
  // only.
  EXPECT_EQ(order(), (std::vector<ui::Object*>{main, menu, button}));
  ToTheEnd();
  EXPECT_EQ(Menu->GetMenuState(), mOpen);
  EXPECT_FLOAT_EQ(main->width(), 1000) << "the menu lies over the main panel";
}

TEST_F(MainMenuManagerTest, WithoutPanelsNothingMovesAndMissingArgumentsAreAsserted) {
  // Starts capturing before the failing calls, so their assertion lines are there to look up at
  // the end.
  test::TLogCapture log;
  Menu = q3x::Make<TQ3XMainMenuManager>(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>(),
                                        ui::Align::Left);
  Menu->Show();
  Menu->ShowHide();
  // Without panels the state stays closed after both calls, so no later step could report an
  // opening that never showed.
  EXPECT_EQ(Menu->GetMenuState(), mClose);
  EXPECT_EQ(Menu->GetWidth(), 0);
  EXPECT_ANY_THROW(Menu->SetPanels(nullptr, nullptr));
  EXPECT_ANY_THROW(q3x::Make<TQ3XMainMenuManager>(nullptr, ui::Align::Left));
  EXPECT_TRUE(test::LoggedAssert(log, "FNotifier <> nil"));
  EXPECT_TRUE(test::LoggedAssert(log, "Assertion failure"));
}

}  // namespace
}  // namespace q3x::main_menu_manager_test
