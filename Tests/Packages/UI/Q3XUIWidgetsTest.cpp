// The widget controls on a private X server: the memo's limit against real
// typing and pasting, its caret and change events, toggles and their
// groups, the combo box's rows, the scroll box's viewport and the list box
// of styled rows.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XGLibLogWatch.h"
#include "Support/Q3XXSession.h"

namespace q3x::ui::widgets_test {

namespace drv = ui::test;

class UIWidgetsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    FForm = std::make_unique<Form>();
    FForm->setBounds(100, 100, 400, 300);
  }
  void TearDown() override {
    Form::HideAll();
    FForm.reset();
  }
  template <class T>
  T* Add(const RectF& ABounds) {
    auto* c = new T(FForm.get());
    c->setParent(FForm.get());
    c->setBounds(ABounds);
    return c;
  }
  std::unique_ptr<Form> FForm;  // made once GTK runs
};

TEST_F(UIWidgetsTest, MemoLimitHoldsAgainstTypingPasteAndSetText) {
  auto* memo = Add<Memo>({10, 10, 300, 100});
  auto* other = Add<Edit>({10, 150, 100, 24});
  memo->setMaxLength(5000);
  memo->setText(std::string(4990, 'a'));
  int tracked = 0, changed = 0;
  memo->onChangeTracking = [&](Control*) { ++tracked; };
  memo->onChange = [&](Control*) { ++changed; };
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  memo->setFocus();
  ASSERT_TRUE(drv::PumpUntil([&] { return memo->isFocused(); }));
  memo->setCaretPosition({0, 4990});

  drv::Type("bcdefghijklmnop");
  ASSERT_TRUE(drv::PumpUntil([&] { return memo->length() == 5000; })) << memo->length();
  drv::Pump(100);  // the keys past the limit have arrived and were dropped
  EXPECT_EQ(memo->length(), 5000);
  EXPECT_EQ(memo->text().substr(4990), "bcdefghijk");
  EXPECT_EQ(memo->caretPosition(), (CaretPosition{0, 5000}));
  EXPECT_GT(tracked, 0);

  // A paste in the middle that passes the limit.
  memo->setText(std::string(4995, 'a'));
  memo->setCaretPosition({0, 10});
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "0123456789", -1);
  drv::Key(GDK_KEY_v, ssCtrl);
  ASSERT_TRUE(drv::PumpUntil([&] { return memo->length() == 5000 && memo->text()[10] == '0'; }));
  EXPECT_EQ(memo->text().substr(8, 9), "aa01234aa");
  EXPECT_EQ(memo->caretPosition(), (CaretPosition{0, 15}));

  // Text set by code obeys the limit too, and a lower limit cuts the text.
  memo->setText(std::string(6000, 'z'));
  EXPECT_EQ(memo->length(), 5000);
  memo->setMaxLength(3);
  EXPECT_EQ(memo->text(), "zzz");

  // onChange when the focus leaves a changed text, once.
  other->setFocus();
  ASSERT_TRUE(drv::PumpUntil([&] { return other->isFocused(); }));
  EXPECT_EQ(changed, 1);
}

TEST_F(UIWidgetsTest, MemoLinesCaretAndKeys) {
  auto* memo = Add<Memo>({10, 10, 300, 100});
  memo->setText("first\nsecond line\n\nlast");
  EXPECT_EQ(memo->lines(), (std::vector<std::string>{"first", "second line", "", "last"}));
  EXPECT_EQ(memo->lineCount(), 4);
  memo->setCaretPosition({1, 3});
  EXPECT_EQ(memo->caretPosition(), (CaretPosition{1, 3}));
  memo->setCaretPosition({9, 99});  // clamped to the end
  EXPECT_EQ(memo->caretPosition(), (CaretPosition{3, 4}));

  // Enter reaches the control before the text view: consuming it there
  // keeps the new line out.
  int enters = 0;
  memo->onKeyDown = [&](Control*, uint16_t& AKey, char32_t& AChar, ShiftState AShift) {
    if (AKey == vk::Return && !(AShift & ssShift)) {
      ++enters;
      AKey = 0;
      AChar = 0;
    }
  };
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  memo->setFocus();
  ASSERT_TRUE(drv::PumpUntil([&] { return memo->isFocused(); }));
  drv::Key(GDK_KEY_Return);
  drv::Key(GDK_KEY_Return, ssShift);
  ASSERT_TRUE(drv::PumpUntil([&] { return memo->lineCount() == 5; }));
  EXPECT_EQ(enters, 1);
}

TEST_F(UIWidgetsTest, EditIsNamedForAssistiveTechnologyByItsControlName) {
  auto* edit = Add<Edit>({10, 10, 100, 24});
  edit->setName("loginEdit");
  EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(static_cast<GtkWidget*>(edit->gtkWidget()))),
               "loginEdit");
}

// A control's name waits on its widget until the accessible object is made,
// the first time anything asks for it (assistive technology walking the
// tree, before any event), and then goes straight to the object; an
// accessible name of its own wins over the control's name.
TEST_F(UIWidgetsTest, NamesReachTheAccessibleObjectWheneverItIsMade) {
  const auto spoken = [](Control* AControl) {
    const char* n =
        atk_object_get_name(gtk_widget_get_accessible(static_cast<GtkWidget*>(AControl->gtkWidget())));
    return std::string(n ? n : "");
  };
  auto* layout = Add<Layout>({0, 0, 100, 100});
  auto* panel = Add<Panel>({100, 0, 100, 100});
  auto* label = Add<Label>({0, 100, 100, 20});
  auto* item = new ListBoxItem(FForm.get());
  item->setParent(FForm.get());
  item->setBounds({0, 150, 400, 80});
  item->setStyleLookup("meeting_listboxitemstyle");
  layout->setName("layoutName");
  panel->setName("panelName");
  label->setName("labelName");
  label->setText("shown text");
  auto* edit = Add<Edit>({200, 100, 100, 24});
  edit->setAccessibleName("spoken edit");
  edit->setName("editName");
  EXPECT_EQ(spoken(layout), "layoutName");
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  EXPECT_EQ(spoken(panel), "panelName");
  EXPECT_EQ(label->accessibleName(), "labelName");
  EXPECT_EQ(spoken(edit), "spoken edit");
  ASSERT_NE(item->findStyleResource<Label>("MeetingName"), nullptr);
  EXPECT_EQ(spoken(item->findStyleResource<Label>("MeetingName")), "MeetingName");
  layout->setName("renamed");
  EXPECT_EQ(spoken(layout), "renamed");
  panel->setAccessibleName("spoken panel");
  panel->setName("panelRenamed");
  EXPECT_EQ(spoken(panel), "spoken panel");
  label->setAccessibleName("spoken label");
  EXPECT_EQ(spoken(label), "spoken label");
}

TEST_F(UIWidgetsTest, TogglesAndRadioGroups) {
  auto* check = Add<CheckBox>({10, 10, 100, 20});
  int checkChanges = 0;
  check->onChange = [&](Control*) { ++checkChanges; };
  check->setChecked(true);
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ(checkChanges, 1);

  RadioButton* a = Add<RadioButton>({10, 40, 100, 20});
  RadioButton* b = Add<RadioButton>({10, 60, 100, 20});
  RadioButton* other = Add<RadioButton>({10, 80, 100, 20});
  a->setGroupName("g");
  a->setChecked(true);
  b->setGroupName("g");
  other->setGroupName("h");
  other->setChecked(true);
  EXPECT_TRUE(a->isChecked());  // joining the group left the checked one checked
  b->setChecked(true);
  EXPECT_FALSE(a->isChecked());
  EXPECT_TRUE(other->isChecked());

  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  drv::Click(*a);
  ASSERT_TRUE(drv::PumpUntil([&] { return a->isChecked(); }));
  EXPECT_FALSE(b->isChecked());
  EXPECT_TRUE(other->isChecked());
}

// A panel that, like a scene's frame held by its controller, leaves its form
// instead of going with it while it is held.
class THeldPanel : public Layout {
 public:
  using Layout::Layout;
  bool Held = true;

 protected:
  bool heldByReferences() const override { return Held; }
};

// A date field whose calendar was opened once goes cleanly whether its
// window is destroyed before it (its frame outlives the form) or after it:
// GTK destroys the popover with the window, and the field must not free it
// again.
TEST_F(UIWidgetsTest, DateEditAndItsWindowGoInEitherOrderWithoutGLibComplaints) {
  for (const bool windowFirst : {true, false}) {
    SCOPED_TRACE(windowFirst ? "window first" : "field first");
    q3x::test::TGLibLogWatch glibLog;
    auto form = std::make_unique<Form>();
    form->setBounds(100, 100, 300, 200);
    auto* frame = new THeldPanel(nullptr);
    frame->setParent(form.get());
    frame->setAlign(Align::Client);
    auto* edit = new DateEdit(frame);
    edit->setParent(frame);
    edit->setBounds({10, 10, 150, 24});
    edit->setDate(EncodeDate(2026, 3, 14));
    ASSERT_TRUE(drv::ShowAndFocus(*form));
    edit->dropDown();
    ASSERT_TRUE(drv::PumpUntil([&] { return edit->isDroppedDown(); }));
    ASSERT_TRUE(drv::SaveShot(*form, windowFirst ? "ui-date-edit-open-1" : "ui-date-edit-open-2"));
    edit->closeUp();
    ASSERT_TRUE(drv::PumpUntil([&] { return !edit->isDroppedDown(); }));
    if (windowFirst) {
      form.reset();
      drv::Pump(20);
      // The field still answers after its window went.
      edit->setDate(EncodeDate(2026, 3, 15));
      EXPECT_FALSE(edit->isDroppedDown());
      frame->Held = false;
      delete frame;
    } else {
      delete edit;
      drv::Pump(20);
      frame->Held = false;
      form.reset();
    }
    drv::Pump(20);
    const std::vector<std::string> complaints = glibLog.Messages();
    EXPECT_TRUE(complaints.empty()) << complaints.size() << " complaints, the first: " << complaints.front();
  }
}

TEST_F(UIWidgetsTest, ComboBoxItemsAndRowHeight) {
  auto* combo = Add<ComboBox>({10, 10, 150, 24});
  for (const char* text : {"one", "two", "three"}) combo->addItem(text);
  int changes = 0;
  combo->onChange = [&](Control*) { ++changes; };
  combo->setItemIndex(2);
  EXPECT_EQ(combo->itemIndex(), 2);
  EXPECT_EQ(combo->itemText(1), "two");
  EXPECT_EQ(combo->itemText(7), "");
  EXPECT_EQ(changes, 1);
  combo->setItemHeight(40);
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo->gtkWidget()));
  ASSERT_NE(cells, nullptr);
  int w = 0, h = 0;
  gtk_cell_renderer_get_fixed_size(GTK_CELL_RENDERER(cells->data), &w, &h);
  g_list_free(cells);
  EXPECT_EQ(h, 40);
  combo->clear();
  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(combo->itemIndex(), -1);
}

TEST_F(UIWidgetsTest, ScrollBoxViewportFollowsContentBounds) {
  auto* box = Add<ScrollBox>({10, 10, 200, 200});
  box->setShowScrollBars(false);
  auto* far = new Rectangle(&box->content());
  far->setParent(&box->content());
  far->setBounds({0, 500, 150, 100});
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  box->setViewportPosition({0, 300});
  ASSERT_TRUE(drv::PumpUntil([&] { return box->viewportPosition().y == 300; })) << box->viewportPosition().y;
  // Content ends at 600: the view stops 200 above it.
  box->setViewportPosition({0, 900});
  ASSERT_TRUE(drv::PumpUntil([&] { return box->viewportPosition().y == 400; })) << box->viewportPosition().y;
  box->onCalcContentBounds = [](Control*, RectF& ABounds) { ABounds.height += 300; };
  box->setViewportPosition({0, 900});
  ASSERT_TRUE(drv::PumpUntil([&] { return box->viewportPosition().y == 700; })) << box->viewportPosition().y;
}

TEST_F(UIWidgetsTest, ListBoxOfStyledRowsScrollsToTheBottom) {
  auto* list = Add<ListBox>({10, 10, 300, 200});
  list->setShowScrollBars(false);
  for (int i = 0; i < 20; ++i) {
    ListBoxItem* item = list->addItem("listitem_contactstyle");
    item->setHeight(40);
    item->stylesData["Name"] = "Contact " + std::to_string(i);
  }
  ASSERT_EQ(list->count(), 20);
  EXPECT_EQ(list->item(3)->findStyleResource<Label>("name")->text(), "Contact 3");
  EXPECT_FALSE(list->item(3)->hitTest());
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  ASSERT_TRUE(drv::PumpUntil([&] { return list->barMaximum() == 20 * 40 - 200; })) << list->barMaximum();
  list->scrollToBottom();
  EXPECT_EQ(list->barValue(), list->barMaximum());

  // Rows added later: the list follows them to the bottom once laid out.
  for (int i = 0; i < 5; ++i) list->addItem("listitem_contactstyle")->setHeight(40);
  list->scrollToBottom();
  ASSERT_TRUE(drv::PumpUntil([&] { return list->barValue() == 25 * 40 - 200; })) << list->barValue();

  // An item destroyed by its holder leaves the list and its row.
  delete list->item(0);
  EXPECT_EQ(list->count(), 24);
  EXPECT_EQ(list->item(0)->findStyleResource<Label>("name")->text(), "Contact 1");
  list->clear();
  EXPECT_EQ(list->count(), 0);
  GtkWidget* gtkList = gtk_bin_get_child(GTK_BIN(list->gtkWidget()));
  if (GTK_IS_VIEWPORT(gtkList)) gtkList = gtk_bin_get_child(GTK_BIN(gtkList));
  GList* rows = gtk_container_get_children(GTK_CONTAINER(gtkList));
  EXPECT_EQ(g_list_length(rows), 0u);
  g_list_free(rows);
}

// Rows whose look waits until the list shows them: the parts of a row built
// as the list first lays out its rows, and of one built on a scroll, get
// their places on the screen and take clicks there.
TEST_F(UIWidgetsTest, ListBoxRowsBuiltWhenShownPlaceTheirParts) {
  auto* list = Add<ListBox>({10, 10, 300, 200});
  for (int i = 0; i < 30; ++i) {
    auto* item = new ListBoxItem(list);
    item->setSize({300, 40});
    item->deferStyleLookup("listitem_contactstyle");
    list->addItem(item);
  }
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  // Its avatar has its width, unplaced parts are 1x1.
  std::string where;
  const auto placed = [&](ListBoxItem* ARow) {
    if (ARow->styleLookupPending()) return false;
    auto* avatar = ARow->findStyleResource<Rectangle>("avatar");
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(avatar->gtkWidget()), &a);
    where = std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.width) + "x" +
            std::to_string(a.height);
    return a.width == 32 && a.height > 1;
  };
  int clicks = 0;
  const auto clicked = [&](ListBoxItem* ARow) {
    auto* avatar = ARow->findStyleResource<Rectangle>("avatar");
    avatar->setHitTest(true);
    avatar->onClick = [&](Control*) { ++clicks; };
    const int before = clicks;
    drv::Click(*avatar);
    return drv::PumpUntil([&] { return clicks == before + 1; });
  };
  EXPECT_TRUE(drv::PumpUntil([&] { return placed(list->item(0)); })) << where;
  EXPECT_TRUE(list->item(29)->styleLookupPending());
  EXPECT_TRUE(clicked(list->item(0)));
  list->setBarValue(list->barMaximum());
  EXPECT_TRUE(drv::PumpUntil([&] { return placed(list->item(29)); })) << where;
  EXPECT_TRUE(clicked(list->item(29)));
}

// Where each row lands: one a line, two a line with two columns, and as
// many as fit when the rows have a width of their own; rows keep their
// order left to right, line by line.
TEST_F(UIWidgetsTest, ListBoxLaysRowsOutInColumns) {
  auto* list = Add<ListBox>({10, 10, 300, 200});
  for (int i = 0; i < 5; ++i) list->addItem("listitem_contactstyle")->setHeight(40);
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  const struct {
    const char* name;
    int columns;
    float itemWidth;
    int perLine;
  } cases[] = {{"one column", 1, 0, 1},
               {"two columns", 2, 300.f / 2 - 8, 2},
               {"rows 100 wide", 1, 100, 3},
               {"back to one", 1, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list->setColumns(c.columns);
    list->setItemWidth(c.itemWidth);
    // The top left corner of row i's cell, in the list's coordinates.
    auto place = [&](int i) {
      GtkWidget* row = gtk_widget_get_parent(GTK_WIDGET(list->item(i)->gtkWidget()));
      int x = 0, y = 0;
      gtk_widget_translate_coordinates(row, GTK_WIDGET(list->gtkWidget()), 0, 0, &x, &y);
      return std::pair{x, y};
    };
    auto laidOut = [&] {
      for (int i = 0; i < list->count(); ++i) {
        const auto [x, y] = place(i);
        const int line = i / c.perLine, col = i % c.perLine;
        if (y != line * 40) return false;
        if (col == 0 ? x != 0 : x <= place(i - 1).first) return false;
      }
      return true;
    };
    EXPECT_TRUE(drv::PumpUntil(laidOut)) << place(1).first << "," << place(1).second;
    if (c.itemWidth > 0) {
      GtkAllocation a;
      gtk_widget_get_allocation(GTK_WIDGET(list->item(0)->gtkWidget()), &a);
      EXPECT_EQ(a.width, static_cast<int>(c.itemWidth));
    }
  }
}

// Rows without a width of their own follow the list as it is resized,
// wider and narrower, and share it with two columns: they kept their first
// width, which cut them at a narrower list and left a wider one half empty.
TEST_F(UIWidgetsTest, ListBoxRowsFollowTheListsWidth) {
  FForm->setBounds(100, 100, 700, 300);
  auto* list = Add<ListBox>({10, 10, 300, 200});
  list->setShowScrollBars(false);
  for (int i = 0; i < 4; ++i) list->addItem("listitem_contactstyle")->setHeight(40);
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  const auto rowWidths = [&] {
    std::string widths;
    for (int i = 0; i < list->count(); ++i) {
      GtkAllocation a;
      gtk_widget_get_allocation(GTK_WIDGET(list->item(i)->gtkWidget()), &a);
      widths += std::to_string(a.width) + " ";
    }
    return widths;
  };
  const struct {
    float width;
    int columns;
    const char* rows;
  } cases[] = {{300, 1, "300 300 300 300 "},
               {600, 1, "600 600 600 600 "},
               {180, 1, "180 180 180 180 "},
               {400, 2, "200 200 200 200 "},
               {420, 1, "420 420 420 420 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    list->setColumns(c.columns);
    list->setWidth(c.width);
    EXPECT_TRUE(drv::PumpUntil([&] {
      GtkAllocation l;
      gtk_widget_get_allocation(GTK_WIDGET(list->gtkWidget()), &l);
      return rowWidths() == c.rows && l.width == static_cast<int>(c.width);
    })) << rowWidths();
  }
}

// A handler may destroy the control it runs for (a row's click that rebuilds
// its style): the rest of the event leaves the destroyed control alone and
// the next click reaches another control.
TEST_F(UIWidgetsTest, AControlDestroyedByItsOwnMouseHandlerEndsTheEventCleanly) {
  enum class THandler { Down, Up, Click };
  for (THandler handler : {THandler::Down, THandler::Up, THandler::Click}) {
    SCOPED_TRACE(static_cast<int>(handler));
    auto* doomed = Add<Rectangle>({10, 10, 100, 40});
    doomed->setHitTest(true);
    WeakRef<Control> gone(doomed);
    auto destroy = [&] { delete doomed; };
    switch (handler) {
      case THandler::Down:
        doomed->onMouseDown = [&](Control*, MouseButton, ShiftState, PointF) { destroy(); };
        break;
      case THandler::Up:
        doomed->onMouseUp = [&](Control*, MouseButton, ShiftState, PointF) { destroy(); };
        break;
      case THandler::Click:
        doomed->onClick = [&](Control*) { destroy(); };
        break;
    }
    auto* next = Add<Rectangle>({10, 80, 100, 40});
    next->setHitTest(true);
    int clicks = 0;
    next->onClick = [&](Control*) { ++clicks; };
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    drv::Click(*doomed);
    ASSERT_TRUE(drv::PumpUntil([&] { return !gone; }));
    drv::Click(*next);
    ASSERT_TRUE(drv::PumpUntil([&] { return clicks == 1; }));
    delete next;
  }
}

}  // namespace q3x::ui::widgets_test
