// The view layer on a private X server with openbox: layout as GTK shows it,
// real input through XTest, window-manager requests and screenshots.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <signal.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Support/Q3XGLibLogWatch.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

namespace q3x::ui::screen_test {

namespace drv = ui::test;

class UIScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
  }
  void TearDown() override { Form::HideAll(); }
};

GtkAllocation AllocationOf(const Control& AControl) {
  GtkAllocation a;
  gtk_widget_get_allocation(static_cast<GtkWidget*>(AControl.gtkWidget()), &a);
  return a;
}

// Buttons made one after the other, each right-aligned and placed at X 1000
// before the realign, read left to right in the order they were made: in
// the model at once, and in what GTK allocates.
TEST_F(UIScreenTest, RightAlignedButtonsReadInCreationOrder) {
  Form form;
  form.setBounds(100, 100, 500, 200);
  auto* row = new Layout(&form);
  row->setParent(&form);
  row->setAlign(Align::Bottom);
  row->setHeight(40);
  std::vector<Button*> buttons;
  for (const char* text : {"Yes", "No", "Cancel"}) {
    auto* b = new Button(row);
    b->setText(text);
    b->setParent(row);
    b->setX(1000);
    b->setAlign(Align::Right);
    b->setMargins({6, 0, 0, 0});
    b->setWidth(70);
    buttons.push_back(b);
  }
  EXPECT_LT(buttons[0]->position().x, buttons[1]->position().x);
  EXPECT_LT(buttons[1]->position().x, buttons[2]->position().x);
  EXPECT_FLOAT_EQ(buttons[2]->position().x, 430);
  EXPECT_FLOAT_EQ(row->position().y, 160);
  ASSERT_TRUE(drv::ShowAndFocus(form));
  EXPECT_LT(AllocationOf(*buttons[0]).x, AllocationOf(*buttons[1]).x);
  EXPECT_LT(AllocationOf(*buttons[1]).x, AllocationOf(*buttons[2]).x);
  EXPECT_EQ(AllocationOf(*buttons[2]).x, 430);
  drv::SaveShot(form, "ui-right-aligned-buttons");
}

// Moving an aligned control only moves it (the slide of a scene); a size
// change realigns its siblings at once; a bracket defers that to its end.
TEST_F(UIScreenTest, PositionMovesSizeRealigns) {
  Form form;
  form.setBounds(100, 100, 400, 300);
  auto* header = new Rectangle(&form);
  header->setParent(&form);
  header->setAlign(Align::Top);
  header->setHeight(50);
  auto* body = new Rectangle(&form);
  body->setParent(&form);
  body->setAlign(Align::Client);
  ASSERT_TRUE(drv::ShowAndFocus(form));

  header->setX(120);
  EXPECT_FLOAT_EQ(header->position().x, 120);
  EXPECT_EQ(body->boundsRect(), (RectF{0, 50, 400, 250}));
  ASSERT_TRUE(drv::PumpUntil([&] { return AllocationOf(*header).x == 120; }));

  header->setHeight(80);  // realigns: the header snaps back, the body shrinks
  EXPECT_FLOAT_EQ(header->position().x, 0);
  EXPECT_EQ(body->boundsRect(), (RectF{0, 80, 400, 220}));

  form.root().beginUpdate();
  header->setHeight(20);
  EXPECT_EQ(body->boundsRect(), (RectF{0, 80, 400, 220}));
  form.root().endUpdate();
  EXPECT_EQ(body->boundsRect(), (RectF{0, 20, 400, 280}));
  ASSERT_TRUE(
      drv::PumpUntil([&] { return AllocationOf(*body).y == 20 && AllocationOf(*body).height == 280; }));
}

// A realign asked for while the children are being placed (an onResize
// that moves a sibling) is run once the pass ends; destroying a container
// realigns none of its children while they go.
TEST_F(UIScreenTest, RealignFromOnResizeAndTeardown) {
  Form form;
  form.setBounds(100, 100, 200, 200);
  auto* box = new Layout(&form);
  box->setParent(&form);
  box->setBounds({0, 0, 200, 200});
  auto* first = new Layout(&form);
  first->setParent(box);
  first->setAlign(Align::Top);
  first->setHeight(20);
  auto* second = new Layout(&form);
  second->setParent(box);
  second->setAlign(Align::Top);
  second->setHeight(20);
  EXPECT_FLOAT_EQ(second->position().y, 20);
  first->onResize = [second](Control*) { second->setMargins({0, 10, 0, 0}); };
  box->setWidth(300);
  EXPECT_EQ(second->boundsRect(), (RectF{0, 30, 300, 20}));

  first->onResize = nullptr;
  auto* rest = new Layout(&form);
  rest->setParent(box);
  rest->setAlign(Align::Client);
  auto* last = new Layout(&form);
  last->setParent(box);
  last->setAlign(Align::Top);
  last->setHeight(40);
  int resizes = 0;
  for (Control* c : {first, second, rest}) c->onResize = [&resizes](Control*) { ++resizes; };
  delete box;
  EXPECT_EQ(resizes, 0);
}

// A live subtree moves to another parent as it is: what was typed stays,
// and it is placed and shown in its new container.
TEST_F(UIScreenTest, ReparentMovesLiveSubtree) {
  Form form;
  form.setBounds(100, 100, 400, 200);
  auto* first = new Layout(&form);
  first->setParent(&form);
  first->setBounds({0, 0, 200, 200});
  auto* second = new Layout(&form);
  second->setParent(&form);
  second->setBounds({200, 0, 200, 200});
  auto* view = new Layout(&form);
  view->setParent(first);
  view->setAlign(Align::Client);
  auto* edit = new Edit(&form);
  edit->setParent(view);
  edit->setBounds({10, 10, 150, 30});
  ASSERT_TRUE(drv::ShowAndFocus(form));
  edit->setFocus();
  drv::Type("kept");
  ASSERT_TRUE(drv::PumpUntil([&] { return edit->text() == "kept"; }));
  view->reparent(second);
  EXPECT_EQ(edit->text(), "kept");
  EXPECT_EQ(view->boundsRect(), (RectF{0, 0, 200, 200}));
  ASSERT_TRUE(drv::PumpUntil([&] {
    return gtk_widget_get_mapped(static_cast<GtkWidget*>(edit->gtkWidget())) && AllocationOf(*edit).x == 210;
  }));
  EXPECT_EQ(drv::ScreenPoint(*edit).x, drv::ScreenPoint(*second).x - 100 + 10 + 75);
}

// GTK cannot allocate a widget below its minimum without warnings: the
// control gets its minimum, clipped to its float rectangle when drawn.
TEST_F(UIScreenTest, ControlUnderItsMinimumLogsNoWarning) {
  q3x::test::TGLibLogWatch glibLog;
  Form form;
  form.setBounds(100, 100, 300, 200);
  auto* back = new Rectangle(&form);
  back->setParent(&form);
  back->setAlign(Align::Client);
  back->setFillColor(0xFFFFFFFF);
  auto* button = new Button(&form);
  button->setParent(back);
  button->setText("A caption far wider than the button");
  button->setBounds({10, 10, 12, 6});
  const int before = UnderallocationCount();
  ASSERT_TRUE(drv::ShowAndFocus(form));
  ASSERT_TRUE(drv::WaitFrame(form));
  EXPECT_GT(UnderallocationCount(), before);
  const std::vector<std::string> warnings = glibLog.Messages({"Gtk", "Gdk"});
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  Bitmap shot;
  ASSERT_TRUE(drv::SaveShot(form, "ui-under-minimum", &shot));
  // Nothing of the button shows outside its 12 x 6 rectangle.
  EXPECT_EQ(shot.pixel(40, 30), 0xFFFFFFFFu);
}

// Small buttons hold their whole caption: the theme's padding and least
// size of a text button (16 px a side, 24 high) gave way to none of them,
// so GTK got more than the box and the caption was drawn off centre and
// cut at the box's edge.
TEST_F(UIScreenTest, SmallButtonsHoldTheirWholeCaption) {
  Form form;
  form.setBounds(100, 100, 400, 120);
  auto* back = new Rectangle(&form);
  back->setParent(&form);
  back->setAlign(Align::Client);
  back->setFillColor(0xFFFFFFFF);
  const struct {
    const char* text;
    RectF box;
  } cases[] = {{"...", {10, 10, 20, 20}},
               {"Zur\xC3\xBC"
                "ck",
                {40, 10, 50, 50}},
               {"\xE2\x86\x90", {100, 10, 44, 44}},
               {"\xE2\x9A\x99", {150, 10, 24, 24}},
               {"OK", {190, 10, 32, 20}}};
  std::vector<Button*> buttons;
  for (const auto& c : cases) {
    auto* button = new Button(&form);
    button->setParent(back);
    button->setText(c.text);
    button->setBounds(c.box);
    buttons.push_back(button);
  }
  ASSERT_TRUE(drv::ShowAndFocus(form));
  ASSERT_TRUE(drv::WaitFrame(form));
  ASSERT_TRUE(drv::SaveShot(form, "ui-small-buttons"));
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    const GtkAllocation b = AllocationOf(*buttons[i]);
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(buttons[i]->gtkWidget()));
    ASSERT_NE(label, nullptr);
    GtkAllocation l;
    gtk_widget_get_allocation(label, &l);
    int minW = 0, natW = 0, minH = 0, natH = 0;
    gtk_widget_get_preferred_width(label, &minW, &natW);
    gtk_widget_get_preferred_height(label, &minH, &natH);
    // GTK placed the button in its box, and its caption whole inside it.
    EXPECT_EQ(b.width, static_cast<int>(cases[i].box.width));
    EXPECT_EQ(b.height, static_cast<int>(cases[i].box.height));
    EXPECT_GE(l.x, b.x);
    EXPECT_GE(l.y, b.y);
    EXPECT_LE(l.x + l.width, b.x + b.width);
    EXPECT_LE(l.y + l.height, b.y + b.height);
    EXPECT_GE(l.width, natW);
    EXPECT_GE(l.height, minH);
  }
}

// Inside a GTK container (a list row) a panel asks for its design size:
// list boxes allocate the minimum.
TEST_F(UIScreenTest, PanelInListBoxRowGetsItsDesignHeight) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 300, 400);
  GtkWidget* list = gtk_list_box_new();
  gtk_container_add(GTK_CONTAINER(window), list);
  Layout row;
  row.setSize({300, 48});
  auto* label = new Label(&row);
  label->setParent(&row);
  label->setText("Row");
  label->setAlign(Align::Client);
  gtk_list_box_insert(GTK_LIST_BOX(list), static_cast<GtkWidget*>(row.gtkWidget()), -1);
  gtk_widget_show_all(window);
  EXPECT_TRUE(drv::PumpUntil([&] { return AllocationOf(row).height == 48; })) << AllocationOf(row).height;
  gtk_container_remove(GTK_CONTAINER(list), gtk_widget_get_parent(static_cast<GtkWidget*>(row.gtkWidget())));
  gtk_widget_destroy(window);
}

// What a handler raises is logged and goes no further: the loop runs on and
// the next click is handled.
TEST_F(UIScreenTest, RaisingHandlerIsLogged) {
  q3x::test::TLogCapture log;
  Form form;
  form.setBounds(100, 100, 300, 200);
  auto* button = new Button(&form);
  button->setParent(&form);
  button->setText("Raise");
  button->setBounds({20, 20, 120, 40});
  int clicks = 0;
  button->onClick = [&](Control*) {
    if (++clicks == 1) throw std::runtime_error("handler failed on purpose");
  };
  ASSERT_TRUE(drv::ShowAndFocus(form));
  drv::Click(*button);
  ASSERT_TRUE(drv::PumpUntil([&] { return clicks == 1; }));
  drv::Click(*button);
  ASSERT_TRUE(drv::PumpUntil([&] { return clicks == 2; }));
  const auto lines = log->Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const q3x::test::TLoggedLine& l) {
    return l.Level == lvError && l.Text.find("handler failed on purpose") != std::string::npos;
  }));
}

// A form's keyDown runs before the focused entry sees the key: consuming
// it there keeps it out of the text.
TEST_F(UIScreenTest, KeyDownConsumedIsHiddenFromFocusedEntry) {
  Form form;
  form.setBounds(100, 100, 300, 120);
  auto* edit = new Edit(&form);
  edit->setParent(&form);
  edit->setName("messageEdit");
  edit->setBounds({10, 10, 200, 30});
  std::vector<uint16_t> seen;
  form.onKeyDown = [&](Form*, uint16_t& AKey, char32_t& AKeyChar, ShiftState) {
    seen.push_back(AKey);
    if (AKeyChar == U'x') AKey = 0, AKeyChar = 0;
  };
  ASSERT_TRUE(drv::ShowAndFocus(form));
  edit->setFocus();
  ASSERT_TRUE(drv::PumpUntil([&] { return edit->isFocused(); }));
  EXPECT_EQ(form.focused(), edit);
  drv::Type("axb");
  drv::Key(GDK_KEY_Down);
  ASSERT_TRUE(drv::PumpUntil([&] { return seen.size() == 4; }));
  EXPECT_EQ(edit->text(), "ab");
  EXPECT_EQ(seen, (std::vector<uint16_t>{'A', 'X', 'B', vk::Down}));
}

// Enter goes to the default button, Escape to the cancel button.
TEST_F(UIScreenTest, EnterAndEscapeReachDefaultAndCancelButtons) {
  Form form;
  form.setBounds(100, 100, 300, 120);
  std::vector<int> results;
  for (int result : {6, 7}) {
    auto* b = new Button(&form);
    b->setParent(&form);
    b->setText(result == 6 ? "Yes" : "No");
    b->setBounds({result == 6 ? 10.f : 100.f, 10, 80, 30});
    b->setModalResult(result);
    (result == 6 ? b->setDefault(true) : b->setCancel(true));
    b->onClick = [&results, b](Control*) { results.push_back(b->modalResult()); };
  }
  ASSERT_TRUE(drv::ShowAndFocus(form));
  drv::Key(GDK_KEY_Return);
  drv::Key(GDK_KEY_Escape);
  ASSERT_TRUE(drv::PumpUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results, (std::vector<int>{6, 7}));
}

// A window filled with a known colour shows exactly that colour.
TEST_F(UIScreenTest, KnownColourWindowMatchesItsShot) {
  Form form;
  form.setCaption("colour");
  form.setBounds(100, 100, 320, 240);
  auto* fill = new Rectangle(&form);
  fill->setParent(&form);
  fill->setAlign(Align::Client);
  fill->setFillColor(0xFF2050A0);
  auto* mark = new Rectangle(&form);
  mark->setParent(fill);
  mark->setBounds({10, 10, 40, 20});
  mark->setFillColor(0xFFE03010);
  ASSERT_TRUE(drv::ShowAndFocus(form));
  Bitmap shot;
  ASSERT_TRUE(drv::SaveShot(form, "ui-known-colour", &shot));
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 240);
  EXPECT_EQ(shot.pixel(160, 120), 0xFF2050A0u);
  EXPECT_EQ(shot.pixel(319, 239), 0xFF2050A0u);
  EXPECT_EQ(shot.pixel(30, 20), 0xFFE03010u);
  EXPECT_EQ(shot.pixel(50, 20), 0xFF2050A0u);
}

// A form's fill shows where no control paints, and 0 gives the theme's
// window background back.
TEST_F(UIScreenTest, AFormsFillShowsUnderItsControls) {
  Form form;
  form.setCaption("fill");
  form.setBounds(100, 100, 200, 100);
  auto* mark = new Rectangle(&form);
  mark->setParent(&form);
  mark->setBounds({10, 10, 40, 20});
  mark->setFillColor(0xFFE03010);
  form.setFillColor(0xFF2F374B);
  EXPECT_EQ(form.fillColor(), 0xFF2F374Bu);
  ASSERT_TRUE(drv::ShowAndFocus(form));
  ASSERT_TRUE(drv::WaitFrame(form));
  Bitmap shot;
  ASSERT_TRUE(form.screenshot(shot));
  EXPECT_EQ(shot.pixel(150, 60), 0xFF2F374Bu);
  EXPECT_EQ(shot.pixel(20, 15), 0xFFE03010u);
  form.setFillColor(0);
  ASSERT_TRUE(drv::WaitFrame(form));
  ASSERT_TRUE(form.screenshot(shot));
  EXPECT_NE(shot.pixel(150, 60), 0xFF2F374Bu);
}

// Under openbox, a stay-on-top form is kept above; a normal one is not.
TEST_F(UIScreenTest, StayOnTopSetsNetWmStateAbove) {
  Form normal, onTop;
  normal.setBounds(50, 50, 200, 100);
  onTop.setBounds(300, 50, 200, 100);
  onTop.setFormStyle(FormStyle::StayOnTop);
  ASSERT_TRUE(drv::ShowAndFocus(normal));
  ASSERT_TRUE(drv::ShowAndFocus(onTop));
  auto above = [](const Form& f) {
    const auto states = drv::NetWmState(f);
    return std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
  };
  EXPECT_TRUE(drv::PumpUntil([&] { return above(onTop); }));
  EXPECT_FALSE(above(normal));
  onTop.setFormStyle(FormStyle::Normal);
  EXPECT_TRUE(drv::PumpUntil([&] { return !above(onTop); }));
}

// Containers that hit-test take the mouse through their own input window;
// a layout (no hit-testing) lets it through to what lies beneath. A drag
// stays with the control it started on.
TEST_F(UIScreenTest, MouseReachesHitTestingContainers) {
  Form form;
  form.setBounds(100, 100, 400, 200);
  auto* left = new Rectangle(&form);
  left->setParent(&form);
  left->setBounds({0, 0, 200, 200});
  auto* glass = new Layout(&form);
  glass->setParent(left);
  glass->setBounds({0, 0, 200, 200});
  auto* right = new Rectangle(&form);
  right->setParent(&form);
  right->setBounds({200, 0, 200, 200});
  std::vector<std::string> events;
  auto record = [&events](const char* AWhat) {
    return [&events, AWhat](Control*) { events.emplace_back(AWhat); };
  };
  left->onClick = record("left click");
  left->onMouseEnter = record("left enter");
  glass->onClick = record("glass click");
  right->onMouseEnter = record("right enter");
  PointF downAt{-1, -1}, upAt{-1, -1};
  left->onMouseDown = [&](Control*, MouseButton, ShiftState, PointF APoint) { downAt = APoint; };
  left->onMouseUp = [&](Control*, MouseButton, ShiftState, PointF APoint) { upAt = APoint; };
  // The pointer starts off the form, wherever an earlier test left it.
  qzt_fake_mouse_move(10, 10);
  drv::SettleInput(40);
  ASSERT_TRUE(drv::ShowAndFocus(form));
  drv::Hover(*left);
  drv::Click(*left);
  drv::Hover(*right);
  ASSERT_TRUE(drv::PumpUntil([&] { return events.size() >= 3; }));
  EXPECT_EQ(events, (std::vector<std::string>{"left enter", "left click", "right enter"}));
  drv::Drag(*left, *right);
  ASSERT_TRUE(drv::PumpUntil([&] { return upAt.x >= 0; }));
  EXPECT_FLOAT_EQ(downAt.x, 100);
  EXPECT_FLOAT_EQ(upAt.x, 300);  // in the coordinates of the control pressed
}

// Button and motion events stop at the control hit instead of reaching
// every enclosing container; buttons above 3 (back, forward) are no
// presses at all.
TEST_F(UIScreenTest, MouseEventsStopAtTheControlHit) {
  Form form;
  form.setBounds(100, 100, 200, 200);
  auto* outer = new Rectangle(&form);
  outer->setParent(&form);
  outer->setBounds({0, 0, 200, 200});
  auto* inner = new Rectangle(&form);
  inner->setParent(outer);
  inner->setBounds({50, 50, 100, 100});
  std::vector<std::string> events;
  for (auto [control, name] : {std::pair<Control*, std::string>{outer, "outer"}, {inner, "inner"}}) {
    control->onClick = [&events, name = name](Control*) { events.push_back(name + " click"); };
    control->onMouseDown = [&events, name = name](Control*, MouseButton AButton, ShiftState, PointF) {
      events.push_back(name + " down " + std::to_string(static_cast<int>(AButton)));
    };
  }
  ASSERT_TRUE(drv::ShowAndFocus(form));
  drv::Click(*inner);
  const PointF p = drv::ScreenPoint(*inner);
  for (int press : {1, 0}) {
    qzt_fake_mouse_button(8, press, static_cast<int>(p.x), static_cast<int>(p.y));
    drv::Pump(20);
  }
  drv::Click(*inner, MouseButton::Right);
  const std::string right = "inner down " + std::to_string(static_cast<int>(MouseButton::Right));
  ASSERT_TRUE(drv::PumpUntil([&] { return !events.empty() && events.back() == right; }));
  const std::string left = "inner down " + std::to_string(static_cast<int>(MouseButton::Left));
  EXPECT_EQ(events, (std::vector<std::string>{left, "inner click", right}));
}

// Bringing a control to the front changes the model's z-order and where
// the mouse goes: the overlapped area and the raised control's own
// children take the clicks.
// On a 300×200 form: "back" (0, 0, 200, 200) with a child "dot" near its
// top right, "front" over its right half; each records its clicks.
struct TOverlap {
  Control* back;
  Rectangle *dot, *front;
  std::vector<std::string> clicks;
};

template <class TBack>
void BuildOverlap(Form& AForm, TOverlap& AScene) {
  AForm.setBounds(100, 100, 300, 200);
  AScene.back = new TBack(&AForm);
  AScene.back->setParent(&AForm);
  AScene.back->setBounds({0, 0, 200, 200});
  AScene.dot = new Rectangle(&AForm);
  AScene.dot->setParent(AScene.back);
  AScene.dot->setBounds({140, 10, 20, 20});
  AScene.front = new Rectangle(&AForm);
  AScene.front->setParent(&AForm);
  AScene.front->setBounds({100, 0, 200, 200});
  for (auto [control, name] :
       {std::pair<Control*, std::string>{AScene.back, "back"}, {AScene.dot, "dot"}, {AScene.front, "front"}})
    control->onClick = [&AScene, name = name](Control*) { AScene.clicks.push_back(name); };
}

TEST_F(UIScreenTest, BringToFrontRaisesModelAndInput) {
  Form form;
  TOverlap scene;
  BuildOverlap<Rectangle>(form, scene);
  auto [back, dot, front, clicks] = std::tie(scene.back, scene.dot, scene.front, scene.clicks);
  ASSERT_TRUE(drv::ShowAndFocus(form));
  const PointF overlap{150, 150};
  drv::ClickAt(drv::ScreenPoint(*back, &overlap));
  back->bringToFront();
  EXPECT_EQ(form.root().children(), (std::vector<Object*>{front, back}));
  drv::ClickAt(drv::ScreenPoint(*back, &overlap));
  drv::Click(*dot);
  ASSERT_TRUE(drv::PumpUntil([&] { return scene.clicks.size() >= 3; }));
  EXPECT_EQ(clicks, (std::vector<std::string>{"front", "back", "dot"}));
}

// A container that starts taking the mouse once shown (its input window made
// only then) stays below its own children and below the controls drawn
// after it, and takes the clicks on the rest of its area.
TEST_F(UIScreenTest, HitTestingSwitchedOnWhileShownKeepsTheStackingOrder) {
  Form form;
  TOverlap s;
  BuildOverlap<Layout>(form, s);
  ASSERT_TRUE(drv::ShowAndFocus(form));
  s.back->setHitTest(true);
  const PointF own{50, 150}, overlap{150, 150};
  drv::ClickAt(drv::ScreenPoint(*s.back, &own));
  drv::ClickAt(drv::ScreenPoint(*s.back, &overlap));
  s.back->bringToFront();
  drv::Click(*s.dot);
  ASSERT_TRUE(drv::PumpUntil([&] { return s.clicks.size() >= 3; }));
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"back", "front", "dot"}));
  s.back->setHitTest(false);
  drv::ClickAt(drv::ScreenPoint(*s.back, &own));
  drv::Click(*s.front);
  ASSERT_TRUE(drv::PumpUntil([&] { return s.clicks.size() >= 4; }));
  EXPECT_EQ(s.clicks.back(), "front");
}

// A button floating over a panel keeps its clicks when pages are added to
// the panel after it is shown (their input windows and a button's event
// window made later) and when one of them is brought to the front of the
// panel: the front goes to the panel's children, never above the controls
// drawn after the panel. On a 300×200 form: "host" fills it, "floater"
// (10, 10, 40, 40) over it; each page fills the host.
TEST_F(UIScreenTest, AFloatingButtonKeepsItsClicksOverPagesAddedAndRaisedBelowIt) {
  Form form;
  form.setBounds(100, 100, 300, 200);
  auto* host = new Layout(&form);
  host->setParent(&form);
  host->setBounds({0, 0, 300, 200});
  auto* floater = new Rectangle(&form);
  floater->setParent(&form);
  floater->setBounds({10, 10, 40, 40});
  std::vector<std::string> clicks;
  auto record = [&clicks](Control* AControl, const std::string& AName) {
    AControl->onClick = [&clicks, AName](Control*) { clicks.push_back(AName); };
  };
  record(floater, "floater");
  ASSERT_TRUE(drv::ShowAndFocus(form));
  auto addPage = [&](const std::string& AName) {
    auto* page = new Rectangle(&form);
    page->setParent(host);
    page->setBounds({0, 0, 300, 200});
    record(page, AName);
    auto* button = new Button(&form);
    button->setParent(page);
    button->setBounds({0, 0, 120, 80});
    record(button, AName + " button");
    return page;
  };
  Control* first = addPage("first");
  ASSERT_TRUE(drv::WaitFrame(form));
  drv::Click(*floater);
  const PointF below{200, 150};
  drv::ClickAt(drv::ScreenPoint(*host, &below));
  addPage("second");
  ASSERT_TRUE(drv::WaitFrame(form));
  drv::Click(*floater);
  first->bringToFront();
  drv::Click(*floater);
  drv::ClickAt(drv::ScreenPoint(*host, &below));
  ASSERT_TRUE(drv::PumpUntil([&] { return clicks.size() >= 5; }));
  EXPECT_EQ(clicks, (std::vector<std::string>{"floater", "first", "floater", "floater", "first"}));
}

// What a form asks of the window system: an alpha visual for transparency,
// no frame for the border style None, and minimizing through openbox.
TEST_F(UIScreenTest, WindowRequests) {
  Form form;
  form.setBounds(100, 100, 200, 100);
  form.setTransparency(true);
  form.setBorderStyle(FormBorderStyle::None);
  auto* window = static_cast<GtkWindow*>(form.gtkWindow());
  EXPECT_EQ(gtk_widget_get_visual(GTK_WIDGET(window)), gdk_screen_get_rgba_visual(gdk_screen_get_default()));
  EXPECT_FALSE(gtk_window_get_decorated(window));
  ASSERT_TRUE(drv::ShowAndFocus(form));
  form.setWindowState(WindowState::Minimized);
  EXPECT_TRUE(drv::PumpUntil([&] {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(window));
    return (gdk_window_get_state(w) & GDK_WINDOW_STATE_ICONIFIED) != 0;
  }));
  EXPECT_EQ(form.windowState(), WindowState::Minimized);
  form.setWindowState(WindowState::Normal);
  EXPECT_TRUE(drv::PumpUntil([&] { return form.windowState() == WindowState::Normal; }));
}

// On the real frame clock an animation steps once per frame and ends on
// its stop value.
TEST_F(UIScreenTest, AnimationRunsOnTheFrameClock) {
  Form form;
  form.setBounds(100, 100, 400, 200);
  auto* box = new Rectangle(&form);
  box->setParent(&form);
  box->setBounds({0, 50, 50, 50});
  ASSERT_TRUE(drv::ShowAndFocus(form));
  auto* move = new FloatAnimation(box);
  move->setParent(box);
  move->setPropertyName("Position.X");
  move->setStopValue(300);
  move->setDuration(0.2);
  int steps = 0, finished = 0;
  move->onProcess = [&](Animation*) { ++steps; };
  move->onFinish = [&](Animation*) { ++finished; };
  move->start();
  ASSERT_TRUE(drv::PumpUntil([&] { return finished == 1; }));
  EXPECT_FLOAT_EQ(box->position().x, 300);
  EXPECT_GE(steps, 4);  // about 12 frames at 60 Hz; a loaded machine drops some
  EXPECT_LE(steps, 30);

  // A control that no window shows gets its steps from a timer.
  Layout offstage;
  auto* fade = new FloatAnimation(&offstage);
  fade->setParent(&offstage);
  fade->setPropertyName("Opacity");
  fade->setStartValue(1);
  fade->setStopValue(0.25);
  fade->setDuration(0.1);
  fade->onFinish = [&](Animation*) { ++finished; };
  fade->start();
  ASSERT_TRUE(drv::PumpUntil([&] { return finished == 2; }));
  EXPECT_FLOAT_EQ(offstage.opacity(), 0.25f);
}

// Closing hides the form by default; the handler may keep it open.
TEST_F(UIScreenTest, CloseHidesUnlessTheHandlerSaysOtherwise) {
  Form form;
  form.setBounds(100, 100, 200, 100);
  ASSERT_TRUE(drv::ShowAndFocus(form));
  CloseAction next = CloseAction::None;
  form.onClose = [&](Form*, CloseAction& AAction) { AAction = next; };
  form.close();
  EXPECT_TRUE(form.visible());
  next = CloseAction::Hide;
  form.close();
  EXPECT_FALSE(form.visible());

  // Free: hidden at once, destroyed once the caller (a signal of the
  // form's own window or button) has returned.
  auto* owned = new Form();
  owned->setBounds(100, 100, 200, 100);
  ASSERT_TRUE(drv::ShowAndFocus(*owned));
  owned->onClose = [](Form*, CloseAction& AAction) { AAction = CloseAction::Free; };
  WeakRef<Form> weak(owned);
  owned->close();
  ASSERT_TRUE(weak);
  EXPECT_FALSE(owned->visible());
  EXPECT_TRUE(drv::PumpUntil([&] { return !weak; }));
}

// Requested bounds read back at once, before the window manager answers;
// the constraints cap them.
TEST_F(UIScreenTest, BoundsAreCachedAsRequestedAndConstrained) {
  Form form;
  form.setBounds(40, 60, 700, 500);
  EXPECT_EQ(form.width(), 700);
  EXPECT_EQ(form.root().width(), 700);
  form.setConstraints({0, 0, 600, 400});
  EXPECT_EQ(form.width(), 600);
  EXPECT_EQ(form.height(), 400);
  ASSERT_TRUE(drv::ShowAndFocus(form));
  EXPECT_TRUE(drv::PumpUntil([&] { return form.root().width() == 600 && form.root().height() == 400; }));
  EXPECT_EQ(form.left(), 40);
  EXPECT_EQ(form.top(), 60);
}

bool InFullScreen(const Form& AForm) {
  const std::vector<std::string> s = drv::NetWmState(AForm);
  return std::find(s.begin(), s.end(), "_NET_WM_STATE_FULLSCREEN") != s.end();
}

// Waits for the window's _NET_WM_STATE on the server without running GTK's
// events, so the client has not handled the window manager's answer yet.
bool WaitServerFullScreen(const Form& AForm, bool AFullScreen) {
  const gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (InFullScreen(AForm) != AFullScreen) {
    if (g_get_monotonic_time() > end) return false;
    g_usleep(2000);
  }
  return true;
}

// Full screen reads back as requested at once, then as the window manager
// has it, also when the window manager takes the window out by itself: once
// the window's state event arrived, and when it set and took off the state
// before the client handled either change (GDK then reports no change).
TEST_F(UIScreenTest, FullScreenFollowsTheWindowManager) {
  Form form;
  form.setBounds(60, 60, 400, 300);
  ASSERT_TRUE(drv::ShowAndFocus(form));
  struct TSeen {
    int fullScreen = -1;   // what GDK last reported: -1 nothing yet, else 0 or 1
    int stateChanges = 0;  // _NET_WM_STATE changes the client handled
  } seen;
  GObject* window = G_OBJECT(form.gtkWindow());
  const gulong stateHandler =
      g_signal_connect(window, "window-state-event",
                       G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* AEvent, gpointer AData) -> gboolean {
                         if (AEvent->changed_mask & GDK_WINDOW_STATE_FULLSCREEN)
                           static_cast<TSeen*>(AData)->fullScreen =
                               (AEvent->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
                         return FALSE;
                       }),
                       &seen);
  gtk_widget_add_events(GTK_WIDGET(window), GDK_PROPERTY_CHANGE_MASK);
  const gulong propertyHandler =
      g_signal_connect(window, "property-notify-event",
                       G_CALLBACK(+[](GtkWidget*, GdkEventProperty* AEvent, gpointer AData) -> gboolean {
                         if (AEvent->atom == gdk_atom_intern_static_string("_NET_WM_STATE"))
                           ++static_cast<TSeen*>(AData)->stateChanges;
                         return FALSE;
                       }),
                       &seen);

  // Set and taken off before the client looked.
  form.setFullScreen(true);
  EXPECT_TRUE(form.fullScreen()) << "before the window manager answers";
  ASSERT_TRUE(WaitServerFullScreen(form, true));
  drv::RemoveNetWmState(form, "_NET_WM_STATE_FULLSCREEN");
  ASSERT_TRUE(WaitServerFullScreen(form, false));
  ASSERT_TRUE(drv::PumpUntil([&] { return seen.stateChanges >= 2; }));
  EXPECT_FALSE(form.fullScreen());

  // Taken off after the client saw it go full screen.
  form.setFullScreen(true);
  ASSERT_TRUE(drv::PumpUntil([&] { return seen.fullScreen == 1; }));
  EXPECT_TRUE(form.fullScreen());
  // The window manager may still be busy with the window that just went
  // full screen: ask again until GDK reports it out.
  for (int attempt = 0; attempt < 5 && seen.fullScreen != 0; ++attempt) {
    drv::RemoveNetWmState(form, "_NET_WM_STATE_FULLSCREEN");
    drv::PumpUntil([&] { return seen.fullScreen == 0; }, 2000);
  }
  ASSERT_EQ(seen.fullScreen, 0);
  EXPECT_FALSE(InFullScreen(form));
  EXPECT_FALSE(form.fullScreen());

  // The form's own requests still work both ways.
  form.setFullScreen(true);
  EXPECT_TRUE(drv::PumpUntil([&] { return seen.fullScreen == 1 && InFullScreen(form); }));
  EXPECT_TRUE(form.fullScreen());
  form.setFullScreen(false);
  EXPECT_FALSE(form.fullScreen());
  EXPECT_TRUE(drv::PumpUntil([&] { return seen.fullScreen == 0 && !InFullScreen(form); }));
  EXPECT_FALSE(form.fullScreen());
  g_signal_handler_disconnect(window, stateHandler);
  g_signal_handler_disconnect(window, propertyHandler);
}

// Another change of the window's state that the client handles while the
// window manager has not come to a full-screen request yet (held here)
// leaves the request standing; the window manager's answer then keeps it.
TEST_F(UIScreenTest, AFullScreenRequestStandsUntilTheWindowManagerAnswersIt) {
  const pid_t windowManager = q3x::test::GtkSession().Session.WindowManagerPid();
  ASSERT_GT(windowManager, 0);
  Form form;
  form.setBounds(60, 60, 400, 300);
  ASSERT_TRUE(drv::ShowAndFocus(form));
  int stateChanges = 0;
  GObject* window = G_OBJECT(form.gtkWindow());
  gtk_widget_add_events(GTK_WIDGET(window), GDK_PROPERTY_CHANGE_MASK);
  const gulong propertyHandler =
      g_signal_connect(window, "property-notify-event",
                       G_CALLBACK(+[](GtkWidget*, GdkEventProperty* AEvent, gpointer AData) -> gboolean {
                         if (AEvent->atom == gdk_atom_intern_static_string("_NET_WM_STATE"))
                           ++*static_cast<int*>(AData);
                         return FALSE;
                       }),
                       &stateChanges);
  struct THeld {
    pid_t pid;
    ~THeld() { kill(pid, SIGCONT); }
  };
  for (const bool fullScreen : {true, false}) {
    SCOPED_TRACE(fullScreen ? "into full screen" : "out of full screen");
    int held = 0;
    {
      ASSERT_EQ(kill(windowManager, SIGSTOP), 0);
      const THeld hold{windowManager};
      form.setFullScreen(fullScreen);
      const int before = stateChanges;
      drv::RewriteNetWmState(form);
      ASSERT_TRUE(drv::PumpUntil([&] { return stateChanges > before; }));
      EXPECT_EQ(InFullScreen(form), !fullScreen) << "the window manager has not answered";
      EXPECT_EQ(form.fullScreen(), fullScreen);
      held = stateChanges;
    }
    ASSERT_TRUE(drv::PumpUntil([&] { return InFullScreen(form) == fullScreen && stateChanges > held; }));
    // The form follows GDK's window-state event, which comes after the
    // property change it reports.
    EXPECT_TRUE(drv::PumpUntil([&] { return form.fullScreen() == fullScreen; }));
  }
  g_signal_handler_disconnect(window, propertyHandler);
}

}  // namespace q3x::ui::screen_test
