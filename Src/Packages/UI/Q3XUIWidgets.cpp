#include "Packages/UI/Q3XUIWidgets.h"

#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"

namespace q3x::ui {

namespace widgets_detail {

Gtk::PolicyType BarPolicy(bool AShow) { return AShow ? Gtk::POLICY_AUTOMATIC : Gtk::POLICY_EXTERNAL; }

// Each radio group holds a hidden button of its own that is checked while
// none of the visible ones is (GTK keeps one button of a group checked).
GtkRadioButton* NewNoneButton() {
  GtkWidget* none = gtk_radio_button_new(nullptr);
  g_object_ref_sink(none);
  return GTK_RADIO_BUTTON(none);
}

GtkRadioButton* GroupNoneButton(const std::string& AName) {
  static std::map<std::string, GtkRadioButton*> groups;  // kept for the process
  GtkRadioButton*& none = groups[AName];
  if (!none) none = NewNoneButton();
  return none;
}

Gtk::TextView& TextViewOf(const Control& AMemo) {
  return *static_cast<Gtk::TextView*>(static_cast<Gtk::ScrolledWindow&>(WidgetOf(AMemo)).get_child());
}

Gtk::ScrolledWindow& ScrolledOf(const Control& AControl) {
  return static_cast<Gtk::ScrolledWindow&>(WidgetOf(AControl));
}

Gtk::ComboBoxText& ComboOf(const Control& AControl) {
  return static_cast<Gtk::ComboBoxText&>(WidgetOf(AControl));
}

Gtk::ScrolledWindow* NewScrolled(bool AOverlay) {
  auto* scrolled = new Gtk::ScrolledWindow();
  scrolled->set_overlay_scrolling(AOverlay);
  return scrolled;
}

}  // namespace widgets_detail

// ---------------------------------------------------------------- buttons

SpeedButton::SpeedButton(Object* AOwner) : Button(AOwner) {
  auto& button = static_cast<Gtk::Button&>(WidgetOf(*this));
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_can_focus(false);
}

CheckBox::CheckBox(Object* AOwner) : CheckBox(AOwner, (new Gtk::CheckButton())->gobj()) {}

CheckBox::CheckBox(Object* AOwner, void* AGtkWidget) : Control(AOwner, AGtkWidget, {120, 19}) {
  impl().clickFromPress = false;
  static_cast<Gtk::ToggleButton&>(WidgetOf(*this)).signal_toggled().connect([this] {
    App::guarded([this] {
      if (onChange) onChange(this);
    });
  });
}

std::string CheckBox::text() const { return static_cast<Gtk::Button&>(WidgetOf(*this)).get_label(); }
void CheckBox::setText(const std::string& AText) {
  static_cast<Gtk::Button&>(WidgetOf(*this)).set_label(AText);
}
bool CheckBox::isChecked() const { return static_cast<Gtk::ToggleButton&>(WidgetOf(*this)).get_active(); }
void CheckBox::setChecked(bool AChecked) {
  static_cast<Gtk::ToggleButton&>(WidgetOf(*this)).set_active(AChecked);
}

RadioButton::RadioButton(Object* AOwner) : CheckBox(AOwner, (new Gtk::RadioButton())->gobj()) {
  FOwnNone = widgets_detail::NewNoneButton();
  gtk_radio_button_join_group(static_cast<GtkRadioButton*>(gtkWidget()),
                              static_cast<GtkRadioButton*>(FOwnNone));
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(FOwnNone), TRUE);
}

RadioButton::~RadioButton() {
  gtk_radio_button_join_group(static_cast<GtkRadioButton*>(gtkWidget()), nullptr);
  g_object_unref(FOwnNone);
}

void* RadioButton::noneButton() const {
  return FGroupName.empty() ? FOwnNone : widgets_detail::GroupNoneButton(FGroupName);
}

void RadioButton::setChecked(bool AChecked) {
  if (AChecked)
    CheckBox::setChecked(true);
  else if (isChecked())
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(noneButton()), TRUE);
}

void RadioButton::setGroupName(const std::string& AName) {
  const bool checked = isChecked();
  auto* self = static_cast<GtkRadioButton*>(gtkWidget());
  gtk_radio_button_join_group(self, nullptr);
  FGroupName = AName;
  auto* none = static_cast<GtkRadioButton*>(noneButton());
  gtk_radio_button_join_group(self, none);
  if (checked)
    CheckBox::setChecked(true);
  else if (!isChecked())
    return;
  else
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), TRUE);
}

// ---------------------------------------------------------------- Memo

struct Memo::Hooks {
  static void BeforeInsert(GtkTextBuffer* ABuffer, GtkTextIter* ALocation, gchar* AText, gint ALength,
                           gpointer AMemo) {
    static_cast<Memo*>(AMemo)->limit(ABuffer, ALocation, AText, ALength);
  }
};

Memo::Memo(Object* AOwner) : Control(AOwner, widgets_detail::NewScrolled(false)->gobj(), {200, 60}) {
  auto& scrolled = widgets_detail::ScrolledOf(*this);
  auto* view = Gtk::make_managed<Gtk::TextView>();
  scrolled.add(*view);
  view->show();
  impl().clickFromPress = false;
  impl().focusWidget = view;
  Glib::RefPtr<Gtk::TextBuffer> buffer = view->get_buffer();
  // Before GTK inserts: a text that would pass the limit is inserted cut
  // short in its place.
  g_signal_connect(buffer->gobj(), "insert-text", G_CALLBACK(&Hooks::BeforeInsert), this);
  buffer->signal_changed().connect([this] {
    App::guarded([this] {
      FChangedSinceEnter = true;
      if (onChangeTracking) onChangeTracking(this);
    });
  });
  view->signal_focus_in_event().connect(
      [this](GdkEventFocus*) {
        FChangedSinceEnter = false;
        App::guarded([this] {
          if (onEnter) onEnter(this);
        });
        return false;
      },
      false);
  view->signal_focus_out_event().connect(
      [this](GdkEventFocus*) {
        App::guarded([this] {
          if (FChangedSinceEnter && onChange) onChange(this);
          FChangedSinceEnter = false;
          if (onExit) onExit(this);
        });
        return false;
      },
      false);
  // Keys reach the control before the text view inserts them; those the
  // view leaves alone go no further up than the memo.
  view->signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        return DispatchKey(e, [this](uint16_t& k, char32_t& c, ShiftState s) { keyDown(k, c, s); });
      },
      false);
  view->signal_key_press_event().connect([](GdkEventKey*) { return true; }, true);
  view->signal_key_release_event().connect(
      [this](GdkEventKey* e) {
        return DispatchKey(e, [this](uint16_t& k, char32_t& c, ShiftState s) { keyUp(k, c, s); });
      },
      false);
}

Memo::~Memo() {
  // The text view goes while the memo is whole: losing the focus on the
  // way out calls the memo's handlers.
  widgets_detail::ScrolledOf(*this).remove();
}

void* Memo::textWidget() const { return widgets_detail::TextViewOf(*this).gobj(); }

void Memo::limit(void* ABuffer, void* ALocation, const char* AText, int ALength) {
  if (FMaxLength <= 0 || FCutting) return;
  auto* buffer = static_cast<GtkTextBuffer*>(ABuffer);
  const glong room = std::max(0, FMaxLength - gtk_text_buffer_get_char_count(buffer));
  if (g_utf8_strlen(AText, ALength) <= room) return;
  g_signal_stop_emission_by_name(buffer, "insert-text");
  if (room == 0) return;
  const char* cut = g_utf8_offset_to_pointer(AText, room);
  // The nested insert moves the caller's iterator past the text, as the
  // stopped one would have.
  FCutting = true;
  gtk_text_buffer_insert(buffer, static_cast<GtkTextIter*>(ALocation), AText, static_cast<gint>(cut - AText));
  FCutting = false;
}

std::string Memo::text() const { return widgets_detail::TextViewOf(*this).get_buffer()->get_text(); }
void Memo::setText(const std::string& AText) {
  widgets_detail::TextViewOf(*this).get_buffer()->set_text(AText);
}

std::vector<std::string> Memo::lines() const {
  // As the view shows them: a final line break opens an empty last line.
  std::vector<std::string> result;
  const std::string all = text();
  if (all.empty()) return result;
  size_t start = 0;
  for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
    result.push_back(all.substr(start, nl - start));
  result.push_back(all.substr(start));
  return result;
}

int Memo::lineCount() const { return static_cast<int>(lines().size()); }
int Memo::length() const { return widgets_detail::TextViewOf(*this).get_buffer()->get_char_count(); }

void Memo::setMaxLength(int ALength) {
  FMaxLength = std::max(0, ALength);
  Glib::RefPtr<Gtk::TextBuffer> buffer = widgets_detail::TextViewOf(*this).get_buffer();
  if (FMaxLength > 0 && buffer->get_char_count() > FMaxLength)
    buffer->erase(buffer->get_iter_at_offset(FMaxLength), buffer->end());
}

CaretPosition Memo::caretPosition() const {
  Glib::RefPtr<Gtk::TextBuffer> buffer = widgets_detail::TextViewOf(*this).get_buffer();
  const Gtk::TextIter it = buffer->get_iter_at_mark(buffer->get_insert());
  return {it.get_line(), it.get_line_offset()};
}

void Memo::setCaretPosition(CaretPosition APosition) {
  Glib::RefPtr<Gtk::TextBuffer> buffer = widgets_detail::TextViewOf(*this).get_buffer();
  const int line = std::clamp(APosition.line, 0, std::max(0, buffer->get_line_count() - 1));
  Gtk::TextIter it = buffer->get_iter_at_line(line);
  const int chars = it.get_chars_in_line() - (it.ends_line() ? 0 : 1);
  Gtk::TextIter end = it;
  if (!end.ends_line()) end.forward_to_line_end();
  it.set_line_offset(std::clamp(APosition.pos, 0, std::max(0, std::max(chars, end.get_line_offset()))));
  buffer->place_cursor(it);
}

void Memo::setWordWrap(bool AWrap) {
  FWordWrap = AWrap;
  widgets_detail::TextViewOf(*this).set_wrap_mode(AWrap ? Gtk::WRAP_WORD_CHAR : Gtk::WRAP_NONE);
}

void Memo::setShowScrollBars(bool AShow) {
  widgets_detail::ScrolledOf(*this).set_policy(widgets_detail::BarPolicy(AShow),
                                               widgets_detail::BarPolicy(AShow));
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(Object* AOwner) : Control(AOwner, (new Gtk::ComboBoxText())->gobj(), {150, 24}) {
  impl().clickFromPress = false;
  widgets_detail::ComboOf(*this).signal_changed().connect([this] {
    App::guarded([this] {
      if (onChange) onChange(this);
    });
  });
}

void ComboBox::addItem(const std::string& AText) {
  widgets_detail::ComboOf(*this).append(AText);
  ++FCount;
}

void ComboBox::clear() {
  widgets_detail::ComboOf(*this).remove_all();
  FCount = 0;
}

int ComboBox::itemIndex() const { return widgets_detail::ComboOf(*this).get_active_row_number(); }
void ComboBox::setItemIndex(int AIndex) { widgets_detail::ComboOf(*this).set_active(AIndex); }

std::string ComboBox::itemText(int AIndex) const {
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(gtkWidget()));
  GtkTreeIter it;
  if (AIndex < 0 || !gtk_tree_model_iter_nth_child(model, &it, nullptr, AIndex)) return {};
  gchar* text = nullptr;
  gtk_tree_model_get(model, &it, 0, &text, -1);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

void ComboBox::setItemHeight(int AHeight) {
  FItemHeight = std::max(0, AHeight);
  for (Gtk::CellRenderer* cell : widgets_detail::ComboOf(*this).get_cells())
    cell->set_fixed_size(-1, FItemHeight > 0 ? FItemHeight : -1);
}

// ---------------------------------------------------------------- ScrollBox

ScrollBox::ScrollBox(Object* AOwner)
    : Control(AOwner, widgets_detail::NewScrolled(true)->gobj(), {200, 200}) {
  FContent = new Layout(this);
  FContent->setName("content");
  // The content is placed by the scrolled window, not by this control.
  auto& scrolled = widgets_detail::ScrolledOf(*this);
  scrolled.add(WidgetOf(*FContent));
}

std::vector<Object*> TreeChildren(const Object& AObject) {
  std::vector<Object*> r;
  if (auto* box = dynamic_cast<const ScrollBox*>(&AObject)) r.push_back(&box->content());
  r.insert(r.end(), AObject.children().begin(), AObject.children().end());
  return r;
}

PointF ScrollBox::viewportPosition() const {
  auto& scrolled = widgets_detail::ScrolledOf(*this);
  return {static_cast<float>(scrolled.get_hadjustment()->get_value()),
          static_cast<float>(scrolled.get_vadjustment()->get_value())};
}

void ScrollBox::setViewportPosition(PointF APosition) {
  auto& scrolled = widgets_detail::ScrolledOf(*this);
  updateContentBounds();
  // The adjustments learn the new content size at the next allocation.
  gtk_container_check_resize(GTK_CONTAINER(scrolled.gobj()));
  scrolled.get_hadjustment()->set_value(APosition.x);
  scrolled.get_vadjustment()->set_value(APosition.y);
}

void ScrollBox::setShowScrollBars(bool AShow) {
  widgets_detail::ScrolledOf(*this).set_policy(widgets_detail::BarPolicy(AShow),
                                               widgets_detail::BarPolicy(AShow));
}

void ScrollBox::updateContentBounds() {
  RectF bounds;
  for (Object* o : FContent->children())
    if (auto* c = dynamic_cast<Control*>(o); c && c->visible()) {
      bounds.width = std::max(bounds.width, c->boundsRect().right() + c->margins().right);
      bounds.height = std::max(bounds.height, c->boundsRect().bottom() + c->margins().bottom);
    }
  if (onCalcContentBounds) App::guarded([&] { onCalcContentBounds(this, bounds); });
  FContent->setSize({std::max(bounds.width, 0.f), std::max(bounds.height, 0.f)});
  WidgetOf(*FContent).queue_resize();
}

// ---------------------------------------------------------------- ListBox

ListBoxItem::ListBoxItem(Object* AOwner) : StyledControl(AOwner) { setHitTest(false); }

struct ListBox::Row {
  ListBoxItem* item;
  Gtk::FlowBoxChild* row;  // owned
  uint64_t destroyedId;
};

namespace widgets_detail {

Gtk::FlowBox& FlowOf(void* AList) { return *static_cast<Gtk::FlowBox*>(AList); }

}  // namespace widgets_detail

// The rows flow left to right in lines: one row a line, two with two
// columns, and as many as fit when the rows have a width of their own.
ListBox::ListBox(Object* AOwner) : Control(AOwner, widgets_detail::NewScrolled(true)->gobj(), {200, 200}) {
  auto* list = Gtk::make_managed<Gtk::FlowBox>();
  list->set_selection_mode(Gtk::SELECTION_NONE);
  list->set_activate_on_single_click(false);
  list->set_homogeneous(false);
  list->set_row_spacing(0);
  list->set_column_spacing(0);
  list->set_valign(Gtk::ALIGN_START);
  // Rows are drawn by their templates alone: the reset applies below the list.
  list->get_style_context()->add_class(StyledRootClass);
  widgets_detail::ScrolledOf(*this).add(*list);
  list->show();
  FList = list;
  applyLayout();
  Glib::RefPtr<Gtk::Adjustment> v = widgets_detail::ScrolledOf(*this).get_vadjustment();
  v->signal_changed().connect([this] {
    if (!FFollowBottom) return;
    Glib::RefPtr<Gtk::Adjustment> adj = widgets_detail::ScrolledOf(*this).get_vadjustment();
    FOwnMove = true;
    adj->set_value(adj->get_upper() - adj->get_page_size());
    FOwnMove = false;
  });
  v->signal_value_changed().connect([this] {
    if (!FOwnMove) FFollowBottom = false;
    buildRowsInView();
    if (onViewportPositionChange) App::guarded([this] { onViewportPositionChange(this); });
  });
  // The rows have their places once the list is laid out.
  list->signal_size_allocate().connect([this](Gtk::Allocation&) { buildRowsInView(); });
}

// Rows are placed by the flow box: a row within a page of the shown ones
// builds its pending look now, the others when a scroll brings them near.
void ListBox::buildRowsInView() {
  Glib::RefPtr<Gtk::Adjustment> v = widgets_detail::ScrolledOf(*this).get_vadjustment();
  const double page = std::max(v->get_page_size(), static_cast<double>(height()));
  const double top = v->get_value() - page, bottom = v->get_value() + 2 * page;
  // The look of a row may add or remove rows: the rows are read by index.
  for (size_t i = 0; i < FItems.size(); ++i) {
    Row* row = FItems[i];
    if (!row->item->styleLookupPending()) continue;
    const Gtk::Allocation a = row->row->get_allocation();
    if (a.get_y() < 0 || a.get_y() > bottom || a.get_y() + a.get_height() < top) continue;
    ListBoxItem* item = row->item;
    App::guarded([item] { item->applyStyleLookup(); });
    // Parts made while the flow box places its rows (this runs from its
    // allocation, or from a scroll during the viewport's) ask GTK for a
    // place after the places were handed out: that request is dropped, and
    // the parts would stay unplaced, drawn nowhere and never clicked, until
    // something else moved the list. The row, if still there, is placed
    // again where it is, which places its new parts now.
    if (i >= FItems.size() || FItems[i] != row || row->item != item) continue;
    int minimum = 0, natural = 0;
    row->row->get_preferred_width(minimum, natural);
    row->row->get_preferred_height_for_width(a.get_width(), minimum, natural);
    Gtk::Allocation placed = a;
    row->row->size_allocate(placed);
  }
}

ListBox::~ListBox() {
  // Never undone: no realign of the rows left each time one goes.
  beginUpdate();
  clear();
  destroyContents();
}

ListBoxItem* ListBox::addItem(ListBoxItem* AItem) { return insertItem(AItem, count()); }

ListBoxItem* ListBox::insertItem(ListBoxItem* AItem, int AIndex) {
  if (AIndex < 0 || AIndex > count()) AIndex = count();
  auto* row = new Row{AItem, new Gtk::FlowBoxChild(), 0};
  row->row->set_can_focus(false);
  row->row->add(WidgetOf(*AItem));
  applyItemWidth(*row);
  row->row->show();
  widgets_detail::FlowOf(FList).insert(*row->row, AIndex);
  row->destroyedId = AItem->onDestroyed([this](Object* o) { forget(o); });
  FItems.insert(FItems.begin() + AIndex, row);
  AItem->FListBox = this;
  return AItem;
}

void ListBox::removeItem(ListBoxItem* AItem) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [AItem](Row* r) { return r->item == AItem; });
  if (it == FItems.end()) return;
  AItem->removeDestroyedHandler((*it)->destroyedId);
  // Cleared here, not in forget(): that also runs from the item's own
  // destruction, when it is no longer a ListBoxItem.
  AItem->FListBox = nullptr;
  forget(AItem);
}

void ListBox::applyItemWidth(Row& ARow) {
  Gtk::Widget& widget = WidgetOf(*ARow.item);
  widget.set_halign(FItemWidth > 0 ? Gtk::ALIGN_START : Gtk::ALIGN_FILL);
  if (FItemWidth > 0) ARow.item->setWidth(FItemWidth);
}

void ListBox::setItemWidth(float AWidth) {
  const float width = std::max(0.f, AWidth);
  if (width == FItemWidth) return;
  FItemWidth = width;
  for (Row* row : FItems) applyItemWidth(*row);
  applyLayout();
  fitRows();
}

void ListBox::setColumns(int AColumns) {
  FColumns = AColumns < 2 ? 1 : 2;
  applyLayout();
  fitRows();
}

// A row asks for its own width, and the flow box neither widens a row past
// it nor lets the list become narrower: rows without a width of their own
// follow the list's width, shared by the rows of a line.
void ListBox::fitRows() {
  if (FItemWidth > 0 || FItems.empty()) return;
  const float rowWidth = std::max(1.f, width() / static_cast<float>(rowsPerLine()));
  for (size_t i = 0; i < FItems.size(); ++i) {
    // A row's resize handler may remove rows: they are read by index.
    ListBoxItem* item = FItems[i]->item;
    if (item->width() != rowWidth) item->setWidth(rowWidth);
  }
}

int ListBox::rowsPerLine() const {
  if (FColumns == 2) return 2;
  // Rows narrower than the list: as many a line as fit.
  if (FItemWidth > 0) return std::max(1, static_cast<int>(std::floor(std::max(width(), 1.f) / FItemWidth)));
  return 1;
}

void ListBox::resized() {
  if (FList) {
    applyLayout();
    fitRows();
  }
  Control::resized();
}

void ListBox::applyLayout() {
  Gtk::FlowBox& flow = widgets_detail::FlowOf(FList);
  const auto perLine = static_cast<guint>(rowsPerLine());
  flow.set_min_children_per_line(perLine);
  flow.set_max_children_per_line(perLine);
}

ListBoxItem* ListBox::addItem(const std::string& AStyleLookup) {
  auto* item = new ListBoxItem(this);
  item->setWidth(std::max(1.f, width()));
  item->setStyleLookup(AStyleLookup);
  return addItem(item);
}

void ListBox::forget(Object* AItem) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [AItem](Row* r) { return r->item == AItem; });
  if (it == FItems.end()) return;
  Row* row = *it;
  FItems.erase(it);
  // The item's widget leaves the row when the item goes; the row goes now.
  row->row->remove();
  widgets_detail::FlowOf(FList).remove(*row->row);
  delete row->row;
  delete row;
}

void ListBox::clear() {
  while (!FItems.empty()) {
    Row* row = FItems.back();
    row->item->removeDestroyedHandler(row->destroyedId);
    ListBoxItem* item = row->item;
    forget(item);
    delete item;
  }
}

ListBoxItem* ListBox::item(int AIndex) const {
  return AIndex >= 0 && AIndex < count() ? FItems[static_cast<size_t>(AIndex)]->item : nullptr;
}

void ListBox::setShowScrollBars(bool AShow) {
  FShowScrollBars = AShow;
  widgets_detail::ScrolledOf(*this).set_policy(Gtk::POLICY_NEVER, widgets_detail::BarPolicy(AShow));
}

float ListBox::barValue() const {
  return static_cast<float>(widgets_detail::ScrolledOf(*this).get_vadjustment()->get_value());
}

void ListBox::setBarValue(float AValue) {
  FFollowBottom = false;
  widgets_detail::ScrolledOf(*this).get_vadjustment()->set_value(AValue);
}

float ListBox::barMaximum() const {
  Glib::RefPtr<Gtk::Adjustment> v = widgets_detail::ScrolledOf(*this).get_vadjustment();
  return static_cast<float>(std::max(0.0, v->get_upper() - v->get_page_size()));
}

void ListBox::scrollToBottom() {
  Glib::RefPtr<Gtk::Adjustment> v = widgets_detail::ScrolledOf(*this).get_vadjustment();
  // Rows added just now are measured at the next layout pass: the bar
  // follows the growing range until someone else moves it.
  FFollowBottom = true;
  FOwnMove = true;
  v->set_value(v->get_upper() - v->get_page_size());
  FOwnMove = false;
}

}  // namespace q3x::ui
