// The responsive toolbar: its arithmetic as a table of the worked examples
// (fits, glued, overflow into the sub-menu, the crowded equal cells with
// their swap), then the toolbar over real controls under the shared X
// session: the sub-menu's rows and size, highlighting, which clicks close
// the sub-menu, and the sub-menu opening above a toolbar at the bottom.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/InMeeting/impl/Q3XResponsiveToolbarImpl.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::test {
namespace {

namespace drv = ui::test;
using ui::Align;
using enum TQ3XToolbarPlaceKind;

// The defaults give the commonest item: visible, on the left, never moved into the sub-menu.
// AGlued holds indices into the same item list, so {0} glues a button to the first one.
TQ3XToolbarItem Item(float AWidth, TQ3XSqueezableType AType = stNever, Align AAlign = Align::Left,
                     std::vector<int> AGlued = {}, bool AVisible = true) {
  return {AWidth, AType, AAlign, AVisible, std::move(AGlued)};
}

// Collects the X of the places on the bar, in item order rather than from left to right. That is
// how a swap becomes visible: {0, 60, 180, 120} means the third item stands to the right of the
// fourth. Places has an entry for each item, whatever its kind, so the others have to be filtered
// out.
std::vector<float> Xs(const TQ3XToolbarLayout& ALayout) {
  std::vector<float> r;
  for (const TQ3XToolbarPlace& p : ALayout.Places)
    if (p.Kind == tpBar) r.push_back(p.X);
  return r;
}

// Runs each row of the table through ToolbarLayout without padding and compares the whole result.
// The function needs no window or controls, so this test uses no fixture.
TEST(ResponsiveToolbarLayoutTest, TheWorkedExamples) {
  struct TCase {
    const char* Name;
    std::vector<TQ3XToolbarItem> Items;
    float Width;
    // Fits means the buttons and "more" have room at their own widths. Crowded means that even the
    // stNever buttons with their gaps and "more" are too wide. A row can be neither, as in
    // "overflow centred", where moving the stOnDemand button away is enough.
    bool Fits, Crowded;
    std::vector<float> BarX;
    float MoreX, MoreWidth;
  };
  // A gap of 16 follows a button unless the next one is glued to it: three of 40 stand at 0, 56
  // and 112, while a glued second one starts at 40 and the third at 80 + 16 = 96. With room to
  // spare "more" ends at the right edge, 500 - 70 = 430, or a gap before the right group, 404 - 16
  // - 70 = 318. In "overflow centred" the stNever row takes 3 x 56 + 70 = 238 of 280, so it starts
  // at 42 / 2 = 21.
  const TCase cases[] = {
      {"three left buttons fit", {Item(40), Item(40), Item(40)}, 500, true, false, {0, 56, 112}, 430, 70},
      {"the second glued to the first",
       {Item(40), Item(40, stNever, Align::Left, {0}), Item(40)},
       500,
       true,
       false,
       {0, 40, 96},
       430,
       70},
      // The last listed button is Right: "more" stands before it.
      {"a right group", {Item(40), Item(96, stNever, Align::Right)}, 500, true, false, {0, 404}, 318, 70},
      // 4 x (100 + 16) + 70 > 300: crowded, four cells and "more", each
      // followed by a gap of 8, the third and fourth swapped.
      {"four crowded",
       {Item(100), Item(100), Item(100), Item(100)},
       300,
       false,
       true,
       {0, 60, 180, 120},
       240,
       52},
      // Three crowded: "more" just before the last one.
      {"three crowded", {Item(100), Item(100), Item(100)}, 200, false, true, {0, 50, 150}, 100, 42},
      // Not crowded: the stNever row is centred, "more" before the last.
      {"overflow centred",
       {Item(40), Item(40), Item(100, stOnDemand, Align::Right), Item(40, stNever, Align::Right)},
       280,
       false,
       false,
       {21, 77, 219},
       133,
       70},
  };
  for (const TCase& c : cases) {
    const TQ3XToolbarLayout l = ToolbarLayout(c.Items, c.Width, 0, 0);
    EXPECT_EQ(l.Fits, c.Fits) << c.Name;
    EXPECT_EQ(l.Crowded, c.Crowded) << c.Name;
    // Compares the floats exactly, which works because the positions in the table are small whole
    // numbers.
    EXPECT_EQ(Xs(l), c.BarX) << c.Name;
    EXPECT_TRUE(l.MorePlaced) << c.Name;
    EXPECT_FLOAT_EQ(l.MoreX, c.MoreX) << c.Name;
    EXPECT_FLOAT_EQ(l.MoreWidth, c.MoreWidth) << c.Name;
    // Each button and "more" get an equal cell plus a gap of 8. For four buttons on 300 that is
    // 300 / 5 = 60, so a cell of 52; for three on 200 it is 200 / 4 = 50, so 42.
    if (c.Crowded) {
      const int n = static_cast<int>(c.BarX.size());
      EXPECT_FLOAT_EQ((n + 1) * (l.MoreWidth + 8), c.Width) << c.Name << ": cells and gaps fill the row";
    }
  }
}

// Pins the exact width at which the row stops fitting: 294 still fits, 293 does not. Neither the
// stAlways button nor the hidden one counts towards the width of the bar.
TEST(ResponsiveToolbarLayoutTest, OnDemandButtonsMoveIntoTheSubMenuOnceTheRowOverflows) {
  // The checks below address these items by index: 3 is the stOnDemand button, 4 the stAlways one
  // and 5 the hidden one.
  std::vector<TQ3XToolbarItem> items = {Item(40),
                                        Item(40),
                                        Item(40),
                                        Item(40, stOnDemand, Align::Right),
                                        Item(40, stAlways, Align::Right),
                                        Item(40, stOnDemand, Align::Right, {}, false)};
  // 4 x 56 + 70 = 294.
  TQ3XToolbarLayout l = ToolbarLayout(items, 294, 0, 0);
  ASSERT_TRUE(l.Fits);
  EXPECT_EQ(l.Places[3].Kind, tpBar);
  EXPECT_EQ(l.Places[4].Kind, tpSubMenu) << "stAlways is never on the bar";
  EXPECT_EQ(l.Places[5].Kind, tpUntouched) << "a hidden button stays where it is";
  // One row in the sub-menu: 8 above it and 48 for the row itself.
  EXPECT_FLOAT_EQ(l.SubMenuHeight, 56);
  l = ToolbarLayout(items, 293, 0, 0);
  ASSERT_FALSE(l.Fits);
  EXPECT_EQ(l.Places[3].Kind, tpSubMenu);
  // Rows are numbered by what is in the sub-menu, not by item index. Item 3 becomes row 0 at 8,
  // and item 4 moves down from row 0 to row 1 at 8 + 48 = 56.
  EXPECT_FLOAT_EQ(l.Places[3].Y, 8);
  EXPECT_FLOAT_EQ(l.Places[4].Y, 56);
  EXPECT_FLOAT_EQ(l.Places[3].Width, 220);
  EXPECT_EQ(l.Places[5].Kind, tpUntouched);
  EXPECT_FLOAT_EQ(l.SubMenuHeight, 8 + 2 * 48);
  // Padding narrows the room.
  l = ToolbarLayout(items, 294 + 80, 64, 16);
  EXPECT_TRUE(l.Fits);
  EXPECT_EQ(Xs(l)[0], 64);
}

// The toolbar over buttons of the style book, in a stage window.
class ResponsiveToolbarTest : public testing::Test {
 protected:
  // The strings module is created before the language is chosen. English is set for each test
  // because the checks compare captions such as "More" and one test switches the language.
  void SetUp() override {
    ASSERT_TRUE(GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
  }
  // The toolbar goes first because it was handed raw pointers to the panel and the layout, which
  // were created with the window as their owner. Window is still null if SetUp failed or the test
  // never called Make, as gtest runs TearDown in both cases.
  void TearDown() override {
    Toolbar.reset();
    if (Window) Window->Finalize();
    Window.reset();
  }
  // Builds the window, a layout filling it, the panel and then the toolbar over both. The 400 high
  // window and the 80 high panel are the source of the positions that the sub-menu tests expect.
  void Make(Align AAlign, int AWidth = 600) {
    Window =
        Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, "bar"));
    Window->setBounds(40, 40, AWidth, 400);
    MainLayout = new ui::Layout(Window.get());
    MainLayout->setParent(Window->GetFmxRoot());
    MainLayout->setAlign(Align::Client);
    MainLayout->setHitTest(true);
    // Assigned before the toolbar receives the layout. The bottom toolbar test calls onClick
    // afterwards and expects this counter to have moved, so the toolbar has to preserve an
    // existing handler.
    MainLayout->onClick = [this](ui::Control*) { ++MainClicks; };
    Panel = new ui::Panel(Window.get());
    Panel->setParent(MainLayout);
    Panel->setStyleName("ToolbarPanel");
    Panel->setHeight(80);
    // The 80 high panel less 8 above and 8 below leaves 64, the height Add gives its buttons.
    Panel->setPadding({0, 8, 0, 8});
    // Needs the full qualification, because inside this class plain Make finds the fixture's own
    // method.
    Toolbar = ::q3x::Make<TQ3XResponsiveToolbar>(Panel, MainLayout, AAlign);
    ASSERT_TRUE(drv::ShowAndFocus(*Window));
  }
  // AStyle is the look on the bar and AMin the one in the sub-menu; AHigh and AMinHigh are their
  // highlighted counterparts.
  ui::StyledButton* Add(const char* AStyle, TQ3XSqueezableType AType, Align AAlign, const char* AMin,
                        const char* AHigh = "", const char* AMinHigh = "") {
    auto* b = new ui::StyledButton(Window.get());
    b->setParent(Panel);
    b->setSize({64, 64});
    b->setStyleLookup(AStyle);
    // The style is read at the moment of the click, so Clicks also shows whether the button wore
    // its bar or its sub-menu look. The button is captured because ASender is not the button: the
    // click test finds the sub-menu panel there.
    b->onClick = [this, b](ui::Control* ASender) {
      Clicks.push_back(b->styleLookup());
      Senders.push_back(ASender);
    };
    Toolbar->AddButton(b, AType, AAlign, AMin, AHigh, AMinHigh);
    return b;
  }

  TStringsModule FStrings;
  Ptr<TQ3XWindowedFmxStageViewer> Window;
  ui::Layout* MainLayout = nullptr;
  ui::Panel* Panel = nullptr;
  Ptr<TQ3XResponsiveToolbar> Toolbar;
  std::vector<std::string> Clicks;
  // Runs parallel to Clicks: the entry at the same index belongs to the same click.
  std::vector<ui::Control*> Senders;
  int MainClicks = 0;
};

TEST_F(ResponsiveToolbarTest, AnOverflowingRowFillsTheSubMenuAndHighlightingFollowsTheMoreButton) {
  Make(Align::MostTop, 600);
  ui::StyledButton* audio = Add("audio_buttonstyle", stNever, Align::Right, "");
  ui::StyledButton* chat = Add("chat_buttonstyle", stOnDemand, Align::Right, "min_chat_buttonstyle");
  ui::StyledButton* people = Add("moderate_buttonstyle", stOnDemand, Align::Right, "min_moderate_buttonstyle",
                                 "moderate_highlighted_buttonstyle", "min_moderate_highlighted_buttonstyle");
  ui::StyledButton* settings =
      Add("settings_buttonstyle", stAlways, Align::Right, "min_settings_buttonstyle");
  Toolbar->LayoutElements();
  EXPECT_EQ(Toolbar->SubmenuButton()->text(), "More");
  EXPECT_TRUE(Toolbar->InSubMenu(settings));
  EXPECT_EQ(settings->styleLookup(), "min_settings_buttonstyle");
  EXPECT_FALSE(Toolbar->InSubMenu(people));
  Toolbar->HighlightButton(people, true);
  EXPECT_EQ(people->styleLookup(), "moderate_highlighted_buttonstyle");
  // The highlighted button is still on the bar, so "more" keeps its plain look.
  EXPECT_EQ(Toolbar->SubmenuButton()->styleLookup(), "submenu_buttonstyle");
  // Narrow: the stOnDemand buttons go into the sub-menu, in list order.
  Window->setBounds(40, 40, 200, 400);
  // Nobody calls LayoutElements after the resize, so the toolbar has to lay itself out again on
  // its own. The new width arrives through the event loop, hence the wait.
  ASSERT_TRUE(drv::PumpUntil([&] { return Panel->width() == 200; }));
  ASSERT_TRUE(Toolbar->InSubMenu(chat) && Toolbar->InSubMenu(people));
  EXPECT_FLOAT_EQ(chat->position().y, 8);
  EXPECT_FLOAT_EQ(people->position().y, 56);
  EXPECT_FLOAT_EQ(settings->position().y, 104);
  EXPECT_FLOAT_EQ(chat->height(), 48);
  EXPECT_EQ(Toolbar->PopupMenu()->GetSize().width, 220);
  EXPECT_EQ(Toolbar->PopupMenu()->GetSize().height, 8 + 3 * 48);
  EXPECT_EQ(people->styleLookup(), "min_moderate_highlighted_buttonstyle");
  EXPECT_EQ(chat->styleLookup(), "min_chat_buttonstyle");
  // The highlighted button has moved out of sight into the sub-menu, so "more" now carries the
  // highlight for it.
  EXPECT_EQ(Toolbar->SubmenuButton()->styleLookup(), "submenu_highlighted_buttonstyle");
  // Highlighting a bar button switches the "more" button back.
  Toolbar->HighlightButton(audio, true);
  // No call has taken the highlight off people yet; highlighting a button on the bar is enough to
  // reset "more".
  EXPECT_EQ(Toolbar->SubmenuButton()->styleLookup(), "submenu_buttonstyle");
  Toolbar->HighlightButton(people, false);
  EXPECT_EQ(people->styleLookup(), "min_moderate_buttonstyle");
  // Controls that were never added are ignored.
  ui::StyledButton stranger;
  Toolbar->HighlightButton(&stranger, true);
  Toolbar->ChangeButtonStyles(&stranger, "a", "b");
  Toolbar->AddGlueLink(&stranger, audio);
  // A new style pair applies where the button is.
  Toolbar->ChangeButtonStyles(chat, "share_buttonstyle", "min_share_buttonstyle");
  // The button is in the sub-menu at this point, so the second style of the pair is the one that
  // shows.
  EXPECT_EQ(chat->styleLookup(), "min_share_buttonstyle");
}

// Guards against using the current width of "more" as input for the next pass. With 65.75 instead
// of 70 the row would need 293.75, which is below 295, so the layout would flip between crowded
// and not crowded.
TEST_F(ResponsiveToolbarTest, LayingTheSameRowOutAgainGivesTheSameLayout) {
  // Three 60 wide bar buttons on 295: 3 x 76 + 70 = 298 does not fit and
  // 180 + 48 + 70 crowds; a crowded row leaves "more" a cell (65.75) wide,
  // with which 180 + 48 + 65.75 would not crowd.
  Make(Align::MostTop, 295);
  std::vector<ui::StyledButton*> bar;
  for (int i = 0; i < 3; ++i) {
    // Built by hand because Add makes its buttons 64 wide, while the arithmetic above depends on
    // 60.
    auto* b = new ui::StyledButton(Window.get());
    b->setParent(Panel);
    b->setSize({60, 64});
    b->setStyleLookup("audio_buttonstyle");
    Toolbar->AddButton(b, stNever, Align::Left, "", "", "");
    bar.push_back(b);
  }
  ASSERT_TRUE(drv::PumpUntil([&] { return Panel->width() == 295; }));
  std::vector<std::vector<float>> passes;
  for (int pass = 0; pass < 3; ++pass) {
    Toolbar->LayoutElements();
    // "more" comes first, so index 1 of a pass is its width, which the check on the cell size
    // reads.
    std::vector<float> places = {Toolbar->SubmenuButton()->position().x, Toolbar->SubmenuButton()->width()};
    for (ui::StyledButton* b : bar) {
      places.push_back(b->position().x);
      places.push_back(b->width());
    }
    passes.push_back(places);
  }
  EXPECT_FLOAT_EQ(passes[0][1], (295.f - 8 * 4) / 4) << "crowded: equal cells";
  EXPECT_EQ(passes[1], passes[0]);
  EXPECT_EQ(passes[2], passes[0]);
}

// A measured caption is kept until its text or its style changes. The counts are cumulative: 2 for
// the first layouts, 3 after the new text, 4 after the new style. The audio button, which gets no
// text, adds nothing.
TEST_F(ResponsiveToolbarTest, CaptionsAreMeasuredOnceEachAndMoreFollowsTheLanguage) {
  Make(Align::MostTop, 900);
  ui::StyledButton* chat = Add("chat_buttonstyle", stOnDemand, Align::Right, "min_chat_buttonstyle");
  ui::StyledButton* infos = Add("inMeetingInfos_buttonstyle", stOnDemand, Align::Right, "");
  Add("audio_buttonstyle", stNever, Align::Right, "");
  chat->setText("Chat");
  infos->setText("Info");
  for (int i = 0; i < 3; ++i) Toolbar->LayoutElements();
  EXPECT_EQ(Toolbar->MeasureCount(), 2) << "two captions, however many layouts";
  const float shortWidth = chat->width();
  chat->setText("A much longer chat caption");
  Toolbar->LayoutElements();
  // The second layout must find the new caption already measured, otherwise the count would be 4
  // here.
  Toolbar->LayoutElements();
  EXPECT_EQ(Toolbar->MeasureCount(), 3);
  EXPECT_GT(chat->width(), shortWidth);
  // The text stays "Info"; the changed style alone has to cause a new measurement.
  infos->setStyleLookup("alert_inMeetingInfos_buttonstyle");
  Toolbar->LayoutElements();
  EXPECT_EQ(Toolbar->MeasureCount(), 4);
  // A layout leaves the "more" caption alone; a change of language
  // translates it again.
  Toolbar->SubmenuButton()->setText("stale");
  Toolbar->LayoutElements();
  EXPECT_EQ(Toolbar->SubmenuButton()->text(), "stale");
  // No layout is requested between the switch and the check, so the toolbar itself has to react to
  // the change of language.
  SetLanguage(wlFr);
  EXPECT_EQ(Toolbar->SubmenuButton()->text(), GetRSText("RSMore"));
  SetLanguage(wlEn);
  EXPECT_EQ(Toolbar->SubmenuButton()->text(), "More");
}

// Both outcomes are checked in one opened sub-menu, with the full-screen button first, since the
// click on settings closes it.
TEST_F(ResponsiveToolbarTest, AClickOnASubMenuButtonClosesItUnlessItIsTheFullScreenButton) {
  Make(Align::MostTop, 600);
  ui::StyledButton* full =
      Add("fullscreen_buttonstyle", stAlways, Align::Right, "min_fullscreen_buttonstyle");
  ui::StyledButton* settings =
      Add("settings_buttonstyle", stAlways, Align::Right, "min_settings_buttonstyle");
  Add("quitmeeting_buttonstyle", stNever, Align::Right, "");
  Toolbar->LayoutElements();
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*Toolbar->SubmenuButton());
  ASSERT_TRUE(drv::PumpUntil([&] { return Toolbar->PopupMenu()->IsOpened(); }));
  ASSERT_TRUE(drv::WaitFrame(*Window));
  // The sub-menu hangs below the bar, right-aligned with "more".
  const ui::RectF more = Toolbar->SubmenuButton()->absoluteRect();
  const ui::RectF menu = Toolbar->SubmenuPanel()->absoluteRect();
  EXPECT_FLOAT_EQ(menu.x + menu.width, more.x + more.width);
  // The window's content starts at 0 and the panel is 80 high, so the sub-menu begins right at its
  // lower edge.
  EXPECT_FLOAT_EQ(menu.y, 80);
  drv::Click(*full);
  ASSERT_TRUE(drv::PumpUntil([&] { return Clicks.size() == 1; }));
  EXPECT_EQ(Senders[0], Toolbar->SubmenuPanel()) << "the handler gets the control's parent";
  // Staying open is not an event one can wait for, so the loop gets some time in which a wrong
  // close would show up.
  drv::Pump(50);
  EXPECT_TRUE(Toolbar->PopupMenu()->IsOpened());
  drv::Click(*settings);
  ASSERT_TRUE(drv::PumpUntil([&] { return Clicks.size() == 2; }));
  EXPECT_TRUE(drv::PumpUntil([&] { return !Toolbar->PopupMenu()->IsOpened(); }));
  // Both names are the sub-menu variants, because stAlways buttons are there even when the bar has
  // room.
  EXPECT_EQ(Clicks, (std::vector<std::string>{"min_fullscreen_buttonstyle", "min_settings_buttonstyle"}));
  // "more" twice: open, then closed.
  drv::Click(*Toolbar->SubmenuButton());
  ASSERT_TRUE(drv::PumpUntil([&] { return Toolbar->PopupMenu()->IsOpened(); }));
  ASSERT_TRUE(drv::WaitFrame(*Window));
  drv::Click(*Toolbar->SubmenuButton());
  EXPECT_TRUE(drv::PumpUntil([&] { return !Toolbar->PopupMenu()->IsOpened(); }));
}

TEST_F(ResponsiveToolbarTest, WithTheToolbarAtTheBottomTheSubMenuOpensAboveIt) {
  Make(Align::MostBottom, 600);
  EXPECT_EQ(Panel->align(), Align::MostBottom);
  Add("settings_buttonstyle", stAlways, Align::Right, "min_settings_buttonstyle");
  Add("chat_buttonstyle", stAlways, Align::Right, "min_chat_buttonstyle");
  Add("quitmeeting_buttonstyle", stNever, Align::Right, "");
  Toolbar->LayoutElements();
  ASSERT_TRUE(drv::WaitFrame(*Window));
  Toolbar->OpenSubMenu();
  // Checked without pumping: OpenSubMenu has to take effect before it returns, unlike a simulated
  // click, which goes through the event loop. CloseSubMenu is held to the same below.
  ASSERT_TRUE(Toolbar->PopupMenu()->IsOpened());
  ASSERT_TRUE(drv::WaitFrame(*Window));
  const ui::RectF bar = Panel->absoluteRect();
  const ui::RectF more = Toolbar->SubmenuButton()->absoluteRect();
  const ui::RectF menu = Toolbar->SubmenuPanel()->absoluteRect();
  EXPECT_FLOAT_EQ(bar.y, 400 - 80);
  // The sub-menu has two rows and is 104 high, so with the bar at 320 it reaches from 216 to 320.
  EXPECT_FLOAT_EQ(menu.y + menu.height, bar.y) << "ends on the bar's top edge";
  EXPECT_FLOAT_EQ(menu.height, 8 + 2 * 48);
  EXPECT_FLOAT_EQ(menu.x + menu.width, more.x + more.width);
  drv::SaveShot(*Window, "responsive-toolbar-bottom-submenu");
  // A click on the main layout closes it and still reaches the layout's own
  // handler.
  Toolbar->CloseSubMenu();
  EXPECT_FALSE(Toolbar->PopupMenu()->IsOpened());
  MainLayout->onClick(MainLayout);
  EXPECT_EQ(MainClicks, 1);
}

// Uses no fixture, so it starts the session and the application itself. Each failed assertion must
// both throw and leave its text in the log.
TEST(ResponsiveToolbarAssertTest, NilPanelLayoutOrControlIsReported) {
  ASSERT_TRUE(GtkSession().Session.Ready());
  ASSERT_TRUE(drv::StartApp());
  // Has to exist before the first failing call, so that the assertion texts are captured.
  TLogCapture log(true);
  ui::Layout layout;
  ui::Panel panel;
  EXPECT_ANY_THROW(::q3x::Make<TQ3XResponsiveToolbar>(nullptr, &layout, Align::MostTop));
  EXPECT_TRUE(LoggedAssert(log, "FMainPanel <> nil"));
  EXPECT_ANY_THROW(::q3x::Make<TQ3XResponsiveToolbar>(&panel, nullptr, Align::MostTop));
  EXPECT_TRUE(LoggedAssert(log, "FParentLayout <> nil"));
  // Declared after the panel and the layout it points to, so it is destroyed before them.
  auto toolbar = ::q3x::Make<TQ3XResponsiveToolbar>(&panel, &layout, Align::Left);
  EXPECT_EQ(panel.align(), Align::MostTop) << "anything but MostBottom is MostTop";
  EXPECT_ANY_THROW(toolbar->AddButton(nullptr, stNever, Align::Left, "", "", ""));
  EXPECT_TRUE(LoggedAssert(log, "AddButton AControl <> nil"));
}

}  // namespace
}  // namespace q3x::test
