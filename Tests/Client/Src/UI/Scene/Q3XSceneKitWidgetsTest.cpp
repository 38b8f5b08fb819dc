// The scene kit's widgets under Xvfb with openbox: the tab strip's layout
// and read-only clicks, the popup menu over a real stage window (flip,
// background click, late anchor, a scene shown in the stage-hosting kind),
// the switch on the manual animation clock, the combo-box helper and the
// one-visible group. Shots of the strip, an open popup and both switch
// states go to build/test-shots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XFMXPopupMenuImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XFMXTabsetImpl.h"
#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::scene_kit_widgets_test {

namespace drv = ui::test;

// Drives the widgets with real clicks and checks the geometry, selection and visibility that
// follow. SceneKitWidgetsTest supplies a plain form and a tab-set builder; PopupMenuTest adds a
// stage window, whose root holds the popups' backgrounds. A click takes effect only once the event
// loop has run, so the tests pump until its result shows. Animations follow the shared clock,
// which moves only through Advance while it is manual. Control pointers are borrowed from the
// form, window or set that holds them and must not be used after it goes.
class TTabListener : public TInterfacedObject, public IQ3XFMXTabsetListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFMXTabsetListener)
  void SelectedChanged(const Ptr<IQ3XFMXTabset>& ASender) override {
    Heard.push_back(ASender->GetSelectedIndex());
  }
  std::vector<int32_t> Heard;
};

class SceneKitWidgetsTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body but TearDown still runs, so TearDown has to cope
    // with a null Form.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    Form = std::make_unique<ui::Form>();
    Form->setBounds(120, 120, 400, 200);
  }
  void TearDown() override {
    // The clock is shared by the whole process; manual mode left on would carry over into later
    // tests.
    ui::AnimationClock::instance().setManual(false);
    ui::Form::HideAll();
    Form.reset();
    // Runs last, so that work queued up to and during the form's destruction is done here and not
    // in a later test.
    ProcessMainThreadQueue();
  }
  // The extra nanosecond keeps rounding from leaving a slide just short of its end: two calls of
  // 0.1 have to complete one of 0.2 s.
  void Advance(double ASeconds) { ui::AnimationClock::instance().advance(ASeconds + 1e-9); }
  // Three tabs "a", "b", "c" on a strip in a 300 × 40 host.
  Ptr<IQ3XFMXTabset> MakeTabs(bool AReadOnly, TQ3XFMXTabsetStyledCallback ACallback = nullptr) {
    Host = new ui::Layout(Form.get());
    Host->setParent(Form.get());
    Host->setBounds({10, 10, 300, 40});
    auto tabs =
        CreateFMXTabset(Host, "tabsTest", "horizontal_tab_backgroundstyle", AReadOnly, std::move(ACallback));
    // The letter serves as key and as the end of caption and glyph: "b" gives "Tab b" and
    // "glyph_b", which the layout test reads back.
    for (const char* key : {"a", "b", "c"})
      tabs->AddItem(CreateFMXTabsetItem(tabs, key, std::string("Tab ") + key, std::string("glyph_") + key));
    return tabs;
  }
  // Bounds relative to the strip, not the form: the first tab reads x 0 although Host stands at x
  // 10.
  static ui::RectF Rect(const Ptr<IQ3XFMXTabset>& ATabs, int32_t AIndex) {
    return ATabs->GetItem(AIndex)->GetRadioButton()->boundsRect();
  }

  std::unique_ptr<ui::Form> Form;
  // Null until MakeTabs runs. The layout is created with Form as its owner, so nothing here
  // deletes it.
  ui::Layout* Host = nullptr;
};

// -- tab set

TEST_F(SceneKitWidgetsTest, TabStripSharesItsWidthAndTheLastVisibleTabFills) {
  auto tabs = MakeTabs(false);
  // Three visible tabs share the host's 300, which gives 100 each.
  EXPECT_EQ(Rect(tabs, 0), (ui::RectF{0, 0, 100, 40}));
  EXPECT_EQ(Rect(tabs, 1), (ui::RectF{100, 0, 100, 40}));
  EXPECT_EQ(Rect(tabs, 2), (ui::RectF{200, 0, 100, 40}));
  EXPECT_EQ(tabs->GetItem(0)->GetRadioButton()->align(), ui::Align::Left);
  EXPECT_EQ(tabs->GetItem(2)->GetRadioButton()->align(), ui::Align::Client);
  EXPECT_EQ(tabs->GetItem(1)->GetRadioButton()->text(), "Tab b");
  EXPECT_EQ(tabs->GetItem(1)->GetGlyph(), "glyph_b");
  EXPECT_EQ(tabs->GetItem(1)->GetRadioButton()->styleName(), "horizontal_tab_backgroundstyle");
  ASSERT_TRUE(drv::ShowAndFocus(*Form));
  EXPECT_TRUE(drv::SaveShot(*Form, "tabset-strip"));

  // Two visible tabs share 300, so each gets 150. The hidden tab keeps its index: the last one is
  // still read as 2.
  tabs->SetVisible(1, false);
  EXPECT_FALSE(tabs->GetItem(1)->GetRadioButton()->visible());
  EXPECT_EQ(Rect(tabs, 0), (ui::RectF{0, 0, 150, 40}));
  EXPECT_EQ(Rect(tabs, 2), (ui::RectF{150, 0, 150, 40}));

  tabs->SetVisible(1, true);
  tabs->SetVisible(2, false);
  // With the last tab hidden, the filling role passes to index 1, which was aligned left before.
  EXPECT_EQ(tabs->GetItem(1)->GetRadioButton()->align(), ui::Align::Client);
  EXPECT_EQ(Rect(tabs, 1), (ui::RectF{150, 0, 150, 40}));

  // Laid out again when the parent grows.
  Host->setWidth(600);
  // Tab 2 is still hidden, so 600 is split in two.
  EXPECT_EQ(Rect(tabs, 0), (ui::RectF{0, 0, 300, 40}));
  EXPECT_EQ(Rect(tabs, 1), (ui::RectF{300, 0, 300, 40}));

  // Out-of-range indexes: the flags read false and the setters do nothing.
  EXPECT_FALSE(tabs->GetEnabled(5));
  tabs->SetEnabled(5, true);
  tabs->SetEnabled(0, false);
  EXPECT_FALSE(tabs->GetItem(0)->GetRadioButton()->enabled());
  // Item access throws where the flag calls stay silent. With three tabs, 3 is the first index
  // past the end and -1 lies below the start.
  EXPECT_THROW(tabs->GetItem(3), EArgumentOutOfRangeException);
  EXPECT_THROW(tabs->RemoveItem(-1), EArgumentOutOfRangeException);

  // A tab inserted at the front stands first in the strip.
  tabs->SetVisible(2, true);
  Host->setWidth(400);
  tabs->InsertItem(0, CreateFMXTabsetItem(tabs, "z", "Tab z", ""));
  // All four tabs are visible now, so each gets 400 / 4 = 100, and the older tabs have moved up to
  // indexes 1 to 3.
  EXPECT_EQ(Rect(tabs, 0), (ui::RectF{0, 0, 100, 40}));
  EXPECT_EQ(Rect(tabs, 1).x, 100);
  EXPECT_EQ(Rect(tabs, 3), (ui::RectF{300, 0, 100, 40}));
}

TEST_F(SceneKitWidgetsTest, ReadOnlyTabsIgnoreClicksWhileCodeMovesTheSelection) {
  // Declared before the set, because the styling callback refers to it and can run as long as the
  // set lives.
  std::vector<std::string> styled;
  auto tabs = MakeTabs(true, [&](const Ptr<IQ3XFMXTabset>& ATabs, int32_t AIndex, ui::RadioButton* ARadio) {
    // The wizard's progress look: tabs up to the selected one are checked.
    ARadio->setStyleName(AIndex <= ATabs->GetSelectedIndex() ? "horizontal_tab_checked_controlstyle"
                                                             : "horizontal_tab_unchecked_controlstyle");
    styled.push_back(std::to_string(AIndex));
  });
  auto listener = Make<TTabListener>();
  tabs->AddListener(listener);
  // The same listener is added a second time. Heard later gains one entry for each change, so the
  // repeat must have no effect.
  tabs->AddListener(listener);
  ASSERT_TRUE(drv::ShowAndFocus(*Form));
  ui::RadioButton* b = tabs->GetItem(1)->GetRadioButton();

  drv::Click(*b);
  // No change is expected, so there is no condition to wait for; the fixed time lets a wrongly
  // accepted click show itself.
  drv::Pump(150);
  EXPECT_FALSE(b->isChecked());
  // -1 means that no tab is selected, which is also how the set starts.
  EXPECT_EQ(tabs->GetSelectedIndex(), -1);
  EXPECT_TRUE(listener->Heard.empty());

  // Drops the calls made while the tabs were added and shown, so that only those of the next
  // selection are counted.
  styled.clear();
  tabs->SetSelectedKey("b");
  EXPECT_TRUE(b->isChecked());
  EXPECT_EQ(tabs->GetSelectedKey(), "b");
  EXPECT_EQ(listener->Heard, (std::vector<int32_t>{1}));
  // One selection change restyles all three tabs in order, not just the one that became selected:
  // with index 1, tabs 0 and 1 get the checked look and tab 2 the unchecked one.
  EXPECT_EQ(styled, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(tabs->GetItem(1)->GetRadioButton()->styleName(), "horizontal_tab_checked_controlstyle");
  EXPECT_EQ(tabs->GetItem(2)->GetRadioButton()->styleName(), "horizontal_tab_unchecked_controlstyle");
  tabs->SetSelectedKey("unknown");
  tabs->SetSelectedIndex(1);
  // Neither an unknown key nor the index already selected counts as a change, so the listener
  // hears nothing more.
  EXPECT_EQ(listener->Heard.size(), 1u);

  // Clicks count again once read-only is off.
  tabs->SetReadOnly(false);
  ui::RadioButton* c = tabs->GetItem(2)->GetRadioButton();
  drv::Click(*c);
  ASSERT_TRUE(drv::PumpUntil([&] { return tabs->GetSelectedIndex() == 2; }));
  EXPECT_TRUE(c->isChecked());
  EXPECT_FALSE(b->isChecked());
  EXPECT_EQ(listener->Heard, (std::vector<int32_t>{1, 2}));

  // No selection: the checked tab is unchecked and the listeners hear it.
  tabs->SetSelectedIndex(-1);
  EXPECT_FALSE(c->isChecked());
  EXPECT_EQ(listener->Heard, (std::vector<int32_t>{1, 2, -1}));
}

TEST_F(SceneKitWidgetsTest, TabSetGoesWithItsTabsAndStrip) {
  auto tabs = MakeTabs(false);
  // Outlives its set on purpose: an item must not keep the set alive, and must stay usable after
  // it.
  Ptr<IQ3XFMXTabsetItem> kept = tabs->GetItem(0);
  EXPECT_TRUE(SameObject(kept->GetTabset(), tabs));
  // The one child is the strip that holds the radio buttons.
  EXPECT_EQ(Host->childCount(), 1u);
  tabs.reset();
  // The strip went with the set, and with it the kept tab's radio button.
  EXPECT_EQ(Host->childCount(), 0u);
  EXPECT_FALSE(kept->GetTabset());
  EXPECT_EQ(kept->GetRadioButton(), nullptr);
  // The caption belongs to the item itself, so it can still be set and read without a radio
  // button.
  kept->SetCaption("still a tab");
  EXPECT_EQ(kept->GetCaption(), "still a tab");
}

// -- popup menu

// A scene view: a rectangle whose first child is the content.
class TKitSceneView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  TKitSceneView() {
    FRect = new ui::Rectangle(this);
    FRect->setParent(this);
    Content = new ui::Rectangle(this);
    Content->setParent(FRect);
    Content->setAlign(ui::Align::Client);
  }
  ui::Rectangle* GetFmxScene() override { return FRect; }
  // Public so that a test can climb from here through the parents and see where the scene was
  // attached.
  ui::Rectangle* Content;

 private:
  ui::Rectangle* FRect;
};

// Adds a stage window with an anchor button at y 300 in its root. Popups keeps each menu alive
// until TearDown, since the tests work with plain pointers into it.
class PopupMenuTest : public SceneKitWidgetsTest {
 protected:
  void SetUp() override {
    SceneKitWidgetsTest::SetUp();
    // A stage window is a drop site: GTK's drag and drop outgrows GLib's
    // first quark table, which GLib then drops on purpose.
    test::ExpectWebEngineQuarkBlock();
    Viewer =
        Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
    Anchor = new ui::Button(Viewer.get());
    Anchor->setParent(Viewer->GetFmxRoot());
    Anchor->setBounds({20, 300, 80, 30});
    // Keeps the sender as passed, because a click on a popup's background runs this handler with
    // null instead of the button.
    Anchor->onClick = [this](ui::Control* ASender) { Clicks.push_back(ASender); };
    // The scene area takes the window's height once the window is shown.
    ASSERT_TRUE(drv::ShowAndFocus(*Viewer));
    // The resize arrives through the event loop, so the root's height is awaited. The placement
    // cases need exactly 500 as the bottom edge.
    Viewer->setBounds(80, 60, 640, 500);
    ASSERT_TRUE(drv::PumpUntil([&] { return Viewer->GetFmxRoot()->height() == 500; }))
        << Viewer->height() << " " << Viewer->GetFmxRoot()->height();
  }
  void TearDown() override {
    if (Stage) {
      // Teardown runs from the inside out: the stage may have its scenes in a popup's stage view,
      // and the popups have their backgrounds in the window's root. Each must let go before what
      // holds it disappears.
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    Popups.clear();
    if (Viewer) Viewer->Finalize();
    Viewer.reset();
    SceneKitWidgetsTest::TearDown();
  }
  // A content 150 × 100 high for a popup on the anchor.
  TQ3XFMXPopupMenu* MakePopup(bool AAutoMargin, ui::Control* AAnchor = nullptr) {
    auto* content = new ui::Rectangle();
    content->setSize({150, 100});
    content->setFillColor(0xFF3B7DDD);
    Popups.push_back(CreateFMXPopupMenu(content, AAnchor ? AAnchor : Anchor, AAutoMargin));
    // The pointer stays valid when Popups grows, because the vector moves only its references and
    // not the menus.
    return dynamic_cast<TQ3XFMXPopupMenu*>(Popups.back().get());
  }
  static ui::Control* ContentOf(TQ3XFMXPopupMenu* APopup) {
    // Needs a popup that already has its background; one whose anchor is outside a stage window
    // has none.
    return static_cast<ui::Control*>(APopup->Background()->children().front());
  }

  Ptr<TQ3XWindowedFmxStageViewer> Viewer;
  ui::Button* Anchor = nullptr;
  std::vector<ui::Control*> Clicks;
  std::vector<Ptr<IQ3XFMXPopupMenu>> Popups;
  Ptr<TQ3XStageController> Stage;
};

TEST_F(PopupMenuTest, FlipsAboveItsAnchorOnlyWhenOutOfRoom) {
  TQ3XFMXPopupMenu* popup = MakePopup(true);
  TQ3XFMXPopupMenu* fixed = MakePopup(false);
  ASSERT_NE(popup->Background(), nullptr);
  EXPECT_EQ(popup->Background()->styleName(), "background_popup_panelstyle");
  EXPECT_EQ(popup->Background()->parent(), Viewer->GetFmxRoot());
  EXPECT_EQ(popup->Background()->align(), ui::Align::Client);
  EXPECT_FALSE(popup->Background()->visible());
  // The background gets its size by alignment even while hidden. Placing the content before this
  // height is reached would not test the cases below.
  ASSERT_TRUE(drv::PumpUntil([&] { return popup->Background()->height() == 500; }));
  // Counts only in a flip, where the popup has to clear the anchor as well: 360 - 100 - 30 = 230,
  // not 260.
  popup->SetButtonHeight(30);
  EXPECT_EQ(popup->GetControlSite(), Anchor);
  EXPECT_EQ(popup->GetSize(), (ui::SizeF{150, 100}));

  struct TCase {
    const char* name;
    TQ3XFMXPopupMenu* popup;
    float anchorY;  // in the anchor's coordinates (the anchor stands at y 300)
    // Expected position in the root's coordinates: the anchor's (20, 300) plus the offset, so {5,
    // 60} stands at (25, 360) before a flip.
    ui::PointF placed;
  } cases[] = {
      {"360 + 150 > 500 flips to 360 - 100 - 30", popup, 60, {25, 230}},
      {"350 + 150 = 500 stays", popup, 50, {25, 350}},
      {"auto-margin off stays at 360", fixed, 60, {25, 360}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.popup->SetPosition({5, c.anchorY});
    EXPECT_EQ(ContentOf(c.popup)->position(), c.placed);
  }
  // Absolute positions take the same flip.
  popup->SetAbsPosition({40, 400});
  // y becomes 400 - 100 - 30 = 270. x stays 40, as the anchor's 20 is not added to an absolute
  // position.
  EXPECT_EQ(ContentOf(popup)->position(), (ui::PointF{40, 270}));
  popup->SetSize({200, 120});
  EXPECT_EQ(popup->GetSize(), (ui::SizeF{200, 120}));
}

TEST_F(PopupMenuTest, BackgroundClickClosesAndRunsTheAnchorHandler) {
  TQ3XFMXPopupMenu* popup = MakePopup(true);
  popup->SetPosition({0, 40});
  ASSERT_TRUE(drv::ShowAndFocus(*Viewer));
  // Setting a position does not open the menu.
  EXPECT_FALSE(popup->IsOpened());
  popup->Show();
  EXPECT_TRUE(popup->IsOpened());
  ASSERT_TRUE(drv::WaitFrame(*Viewer));
  EXPECT_TRUE(drv::SaveShot(*Viewer, "popup-open"));

  // Clear of the content, which stands at (20, 340) and covers x 20 to 170 and y 340 to 440.
  const ui::PointF away{560, 60};
  drv::ClickAt(drv::ScreenPoint(*popup->Background(), &away));
  ASSERT_TRUE(drv::PumpUntil([&] { return !popup->IsOpened(); }));
  // Pumps on after the close, so that a second call of the handler would show up in Clicks.
  drv::Pump(50);
  EXPECT_EQ(Clicks, (std::vector<ui::Control*>{nullptr}));

  // Finalize closes it too.
  popup->Show();
  popup->Finalize();
  EXPECT_FALSE(popup->IsOpened());
}

TEST_F(PopupMenuTest, AnchorPlacedInAStageWindowLaterOpensAtTheNextShow) {
  // Without a parent the anchor belongs to no window, so the first Show has nowhere to put a
  // background and leaves the menu closed.
  auto* late = new ui::Button();
  TQ3XFMXPopupMenu* popup = MakePopup(true, late);
  popup->SetButtonHeight(30);  // kept until the background exists
  popup->Show();
  EXPECT_FALSE(popup->IsOpened());
  EXPECT_EQ(popup->Background(), nullptr);
  late->setParent(Viewer->GetFmxRoot());
  popup->Show();
  EXPECT_TRUE(popup->IsOpened());
  ASSERT_TRUE(drv::PumpUntil([&] { return popup->Background()->height() == 500; }));
  popup->SetAbsPosition({0, 360});
  // 360 - 100 - 30 = 230 proves that the button height set before the background existed was
  // applied; without it the result would be 260.
  EXPECT_EQ(ContentOf(popup)->position().y, 230);

  // An anchor on a plain form never gets a background.
  auto* plain = new ui::Button(Form.get());
  plain->setParent(Form.get());
  TQ3XFMXPopupMenu* orphan = MakePopup(true, plain);
  orphan->Show();
  EXPECT_FALSE(orphan->IsOpened());
  EXPECT_EQ(orphan->Background(), nullptr);
}

TEST_F(PopupMenuTest, StageHostingKindShowsAPushedScene) {
  auto* panel = new ui::Layout();
  panel->setSize({300, 200});
  Popups.push_back(CreateFMXPopupMenuStageView(panel, Anchor, false));
  // The same menu seen through its stage-hosting interface; the cast below reaches the class for
  // Content().
  auto popup = Query<IQ3XFMXPopupMenuStageView>(Popups.back());
  auto* impl = dynamic_cast<TQ3XFMXPopupMenuStageView*>(popup.get());
  ASSERT_NE(impl->Content(), nullptr);
  EXPECT_EQ(impl->Content()->parent(), panel);
  EXPECT_EQ(impl->Content()->align(), ui::Align::Client);
  EXPECT_EQ(impl->Content()->margins(), (ui::Bounds{4, 4, 4, 4}));
  ASSERT_NE(popup->GetStageView(), nullptr);
  EXPECT_EQ(popup->GetStageView()->GetFmxRoot(), impl->Content());
  // The panel's 300 less the margin of 4 on both sides.
  EXPECT_EQ(popup->GetStageView()->GetWidth(), 292);

  auto log = std::make_shared<std::vector<std::string>>();
  auto registry = Make<TQ3XGenericSceneFactory>();
  registry->RegisterFactory(
      "SubMenuToolbarPanel",
      Make<scene_test::TFakeSceneFactory>("SubMenuToolbarPanel", log, [](const std::string&) {
        return Ptr<IQ3XSceneView>(TInterfacedFrame::Create<TKitSceneView>());
      }));
  // With the animator that makes no transition, the scene is in place when PushScene returns, so
  // its parents can be checked without pumping.
  auto transitioner =
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(popup->GetStageView()),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
  // Kept in the fixture so that TearDown flushes and finalizes the stage even when an assertion
  // ends the test early.
  Stage = Make<TQ3XStageController>(Ptr<IQ3XStageView>(popup->GetStageView()), Make<TQ3XSceneStack>(),
                                    registry, transitioner, false);
  Ptr<IQ3XSceneController> scene = Stage->PushScene("SubMenuToolbarPanel", nullptr, false);
  ASSERT_NE(scene, nullptr);
  auto* view = dynamic_cast<TKitSceneView*>(scene->GetSceneView().get());
  ASSERT_NE(view, nullptr);
  // Climbs until it meets the popup's content. If the scene was attached elsewhere, the climb runs
  // off the top, c ends as null and the comparison fails.
  ui::Control* c = view->Content;
  while (c && c != impl->Content()) c = c->parentControl();
  EXPECT_EQ(c, impl->Content());
  popup->Show();
  EXPECT_TRUE(popup->IsOpened());
}

// -- switch

TEST_F(SceneKitWidgetsTest, SwitchSlidesItsKnobOnClick) {
  // Set before the switch exists, so that no slide can run on real time.
  ui::AnimationClock::instance().setManual(true);
  auto* sw = new TPMSwitch(Form.get());
  sw->setParent(Form.get());
  sw->setBounds({20, 20, 50, 26});
  // Lets a slide started by the first layout finish before the positions are read.
  Advance(0.2);
  // The height 26 less a gap of 4 above and below gives a knob of 18; the right stop is then 50 -
  // 18 - 4 = 28.
  EXPECT_EQ(sw->CircleSwitch()->size(), (ui::SizeF{18, 18}));
  EXPECT_EQ(sw->CircleSwitch()->position(), (ui::PointF{4, 4}));
  EXPECT_EQ(sw->PosLeft(), 4);
  EXPECT_EQ(sw->PosRight(), 28);
  EXPECT_EQ(sw->CircleLimit()->strokeThickness(), 3);
  EXPECT_FALSE(sw->CircleLimit()->filled());
  for (ui::Shape* s : std::initializer_list<ui::Shape*>{sw->CircleSwitch(), sw->CircleLimit()}) {
    EXPECT_EQ(s->fillColor(), 0xFFFFFFFFu);
    EXPECT_EQ(s->strokeColor(), 0xFFFFFFFFu);
  }
  // White on a dark ground, so that the shots show the switch.
  auto* ground = new ui::Rectangle(Form.get());
  ground->setParent(Form.get());
  ground->setFillColor(0xFF2F374B);
  ground->setBounds({0, 0, 400, 200});
  // The ground was added after the switch and would otherwise cover it, in the shots and for the
  // click.
  sw->bringToFront();
  int changes = 0;
  sw->OnChange = [&](ui::Control* ASender) {
    EXPECT_EQ(ASender, sw);
    ++changes;
  };
  ASSERT_TRUE(drv::ShowAndFocus(*Form));
  EXPECT_TRUE(drv::SaveShot(*Form, "switch-left"));

  drv::Click(*sw);
  ASSERT_TRUE(drv::PumpUntil([&] { return changes == 1; }));
  EXPECT_EQ(sw->Value(), TPMSwitchValue::SwitchRight);
  // The value changes and OnChange fires at once, but the knob stays at 4 because the clock stands
  // still.
  EXPECT_EQ(sw->CircleSwitch()->position().x, 4);
  Advance(0.1);
  // Halfway through the slide of 0.2 s: 4 + (28 - 4) / 2 = 16. The float comparison absorbs the
  // nanosecond that Advance adds.
  EXPECT_FLOAT_EQ(sw->CircleSwitch()->position().x, 16);
  Advance(0.1);
  EXPECT_EQ(sw->CircleSwitch()->position().x, 28);
  drv::Pump(50);
  // Neither the end of the slide nor further events raise OnChange again.
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(drv::WaitFrame(*Form));
  EXPECT_TRUE(drv::SaveShot(*Form, "switch-right"));

  // A wider switch keeps its value: the knob moves to the new right position.
  sw->setWidth(80);
  // The height is still 26, so the knob stays 18 and the stop moves to 80 - 18 - 4 = 58.
  EXPECT_EQ(sw->PosRight(), 58);
  Advance(0.2);
  EXPECT_EQ(sw->CircleSwitch()->position().x, 58);

  // Setting the value by code raises nothing.
  sw->SetValue(TPMSwitchValue::SwitchLeft);
  Advance(0.2);
  EXPECT_EQ(sw->CircleSwitch()->position().x, 4);
  EXPECT_EQ(changes, 1);

  // Higher than wide: the width decides the knob.
  sw->setSize({20, 40});
  // The smaller side counts: 20 - 4 - 4 = 12.
  EXPECT_EQ(sw->CircleSwitch()->size(), (ui::SizeF{12, 12}));
}

// -- combo-box helper and one-visible group

TEST_F(SceneKitWidgetsTest, ComboEntriesKeepTheirText) {
  auto* combo = new ui::ComboBox(Form.get());
  combo->setParent(Form.get());
  TComboboxHelper::Init(*combo, 30);
  EXPECT_EQ(combo->itemHeight(), 30);
  TComboboxHelper::ItemAdd(*combo, "Never");
  TComboboxHelper::ItemAdd(*combo, "Every day");
  EXPECT_EQ(TComboboxHelper::ItemsCount(*combo), 2);
  EXPECT_EQ(combo->styleName(), "comboboxItemStyle");
  EXPECT_EQ(TComboboxHelper::ItemGet(*combo, 1), "Every day");
  // Indexes start at 0, so with two entries 2 is one past the end. Out of range gives an empty
  // string here, where the tab set's GetItem throws.
  EXPECT_EQ(TComboboxHelper::ItemGet(*combo, 2), "");
  EXPECT_EQ(TComboboxHelper::ItemGet(*combo, -1), "");
  TComboboxHelper::ItemsClear(*combo);
  EXPECT_EQ(TComboboxHelper::ItemsCount(*combo), 0);
  EXPECT_EQ(TComboboxHelper::ItemGet(*combo, 0), "");
}

TEST_F(SceneKitWidgetsTest, OneVisibleGroupShowsAtMostTheSelectedControl) {
  std::vector<ui::Layout*> c;
  for (int i = 0; i < 4; ++i) {
    c.push_back(new ui::Layout(Form.get()));
    c.back()->setParent(Form.get());
  }
  // One digit for each control in order of creation. The fourth stays outside the group, so its
  // digit must remain 1 throughout.
  auto shown = [&] {
    std::string s;
    for (ui::Layout* l : c) s += l->visible() ? '1' : '0';
    return s;
  };
  // The third argument starts the group hidden: c[1] is selected, yet no member is shown.
  TOnlyOneFMXControlVisible group({c[0], c[1], c[2]}, c[1], false, true);
  EXPECT_EQ(group.Selected(), c[1]);
  EXPECT_EQ(shown(), "0001");
  // A selection made while the group is hidden is remembered and shows only after
  // SetVisible(true).
  group.SetSelected(c[2]);
  EXPECT_EQ(shown(), "0001");
  group.SetVisible(true);
  EXPECT_EQ(shown(), "0011");
  // Selecting the current control again keeps it shown; it does not toggle.
  group.SetSelected(c[2]);
  EXPECT_EQ(shown(), "0011");
  group.SetItemIndex(0);
  EXPECT_EQ(shown(), "1001");

  // Unlike visibility, the enabled flag goes to all members, the hidden ones too.
  group.SetEnabled(false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(c[i]->enabled()) << i;
  EXPECT_TRUE(c[3]->enabled());

  // A control outside the group leaves none shown.
  group.SetSelected(c[3]);
  EXPECT_EQ(group.ItemIndex(), -1);
  EXPECT_EQ(group.Selected(), nullptr);
  EXPECT_EQ(shown(), "0001");
}

TEST_F(SceneKitWidgetsTest, StyleBookHasTheKitStyles) {
  ui::StyleBook book;
  std::string error;
  // Stops the test with the loader's message, since the lookups below mean nothing without a
  // loaded book.
  ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText(), &error)) << error;
  for (const char* name : {"background_popup_panelstyle", "horizontal_tab_backgroundstyle",
                           "horizontal_tab_checked_controlstyle", "horizontal_tab_unchecked_controlstyle"})
    EXPECT_NE(book.findTemplate(name), nullptr) << name;
  // The same name that the combo-box test reads back from styleName().
  const ui::StylePart* combo = book.findTemplate("comboboxItemStyle");
  ASSERT_NE(combo, nullptr);
  // Has to be an assertion that ends the test, because children[0] is read next and an empty list
  // has no such element.
  ASSERT_EQ(combo->children.size(), 1u);
  EXPECT_EQ(combo->children[0].name, "text");
  EXPECT_EQ(combo->children[0].kind, "Label");
}

}  // namespace q3x::scene_kit_widgets_test
