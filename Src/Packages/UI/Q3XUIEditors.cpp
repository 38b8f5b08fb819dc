#include "Packages/UI/Q3XUIEditors.h"

#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"

namespace q3x::ui {

namespace editors_detail {

Gtk::SpinButton& SpinOf(const Control& AControl) { return static_cast<Gtk::SpinButton&>(WidgetOf(AControl)); }

Gtk::SpinButton* NewSpin() {
  auto* spin = new Gtk::SpinButton(Gtk::Adjustment::create(0, 0, 100, 1, 10, 0), 1, 0);
  spin->set_numeric(false);
  spin->set_width_chars(3);
  return spin;
}

// The date of a whole-day date-time in GLib's calendar form.
void ToGDate(TDateTime ADate, GDate& AOut) {
  uint16_t y, m, d;
  DecodeDate(ADate, y, m, d);
  g_date_clear(&AOut, 1);
  g_date_set_dmy(&AOut, d, static_cast<GDateMonth>(m), y);
}

}  // namespace editors_detail

void SetLabelTextAlign(Label& ALabel, TextAlign AAlign) {
  auto& label = static_cast<Gtk::Label&>(WidgetOf(ALabel));
  const float x = AAlign == TextAlign::Leading ? 0.f : AAlign == TextAlign::Center ? 0.5f : 1.f;
  label.set_xalign(x);
  label.set_justify(AAlign == TextAlign::Leading  ? Gtk::JUSTIFY_LEFT
                    : AAlign == TextAlign::Center ? Gtk::JUSTIFY_CENTER
                                                  : Gtk::JUSTIFY_RIGHT);
}

// ---------------------------------------------------------------- SpinBox

SpinBox::SpinBox(Object* AOwner) : Control(AOwner, editors_detail::NewSpin()->gobj(), {80, 24}) {
  impl().clickFromPress = false;
  editors_detail::SpinOf(*this).signal_value_changed().connect([this] {
    App::guarded([this] {
      if (onChange) onChange(this);
    });
  });
}

double SpinBox::value() const {
  Gtk::SpinButton& spin = editors_detail::SpinOf(*this);
  spin.update();
  return spin.get_value();
}

void SpinBox::setValue(double AValue) {
  Gtk::SpinButton& spin = editors_detail::SpinOf(*this);
  if (std::isnan(AValue)) return;
  // Also rewrites the text when the value stays the same.
  spin.set_value(AValue);
}

double SpinBox::minimum() const {
  double lo, hi;
  editors_detail::SpinOf(*this).get_range(lo, hi);
  return lo;
}
void SpinBox::setMinimum(double AValue) {
  editors_detail::SpinOf(*this).set_range(AValue, std::max(AValue, maximum()));
}
double SpinBox::maximum() const {
  double lo, hi;
  editors_detail::SpinOf(*this).get_range(lo, hi);
  return hi;
}
void SpinBox::setMaximum(double AValue) {
  editors_detail::SpinOf(*this).set_range(std::min(AValue, minimum()), AValue);
}
int SpinBox::decimalDigits() const { return static_cast<int>(editors_detail::SpinOf(*this).get_digits()); }
void SpinBox::setDecimalDigits(int ADigits) {
  editors_detail::SpinOf(*this).set_digits(std::clamp(ADigits, 0, 20));
}
std::string SpinBox::text() const { return editors_detail::SpinOf(*this).get_text(); }
void* SpinBox::entryWidget() const { return gtkWidget(); }

// ---------------------------------------------------------------- DateEdit

// The popover and its calendar are held by references of our own, as a
// control holds its widget: GTK destroys the popover with the window it sits
// in, which may close before the control goes, and the references keep both
// objects until then. They are used through GTK's own calls, never through
// wrappers that could go with that destruction.
struct DateEdit::Parts {
  GtkWidget* popover = nullptr;
  GtkWidget* calendar = nullptr;
  bool settingCalendar = false;
  // The entry's handlers, cut when the field goes: the entry outlives this
  // part of it and loses the focus as it leaves its window.
  std::vector<sigc::connection> entrySignals;
};

namespace editors_detail {

void OnCalendarDaySelected(GtkCalendar* ACalendar, gpointer AEdit) {
  auto* edit = static_cast<DateEdit*>(AEdit);
  App::guarded([&] { edit->calendarDaySelected(ACalendar); });
}

void OnCalendarDoubleClick(GtkCalendar*, gpointer AEdit) {
  auto* edit = static_cast<DateEdit*>(AEdit);
  App::guarded([&] { edit->closeUp(); });
}

}  // namespace editors_detail

DateEdit::DateEdit(Object* AOwner)
    : Control(AOwner, (new Gtk::Entry())->gobj(), {150, 24}), FParts(new Parts) {
  impl().clickFromPress = false;
  auto& entry = static_cast<Gtk::Entry&>(WidgetOf(*this));
  entry.set_icon_from_icon_name("pan-down-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  entry.set_width_chars(10);
  FParts->popover = GTK_WIDGET(g_object_ref_sink(gtk_popover_new(GTK_WIDGET(entry.gobj()))));
  FParts->calendar = GTK_WIDGET(g_object_ref_sink(gtk_calendar_new()));
  gtk_container_add(GTK_CONTAINER(FParts->popover), FParts->calendar);
  gtk_widget_show(FParts->calendar);
  FParts->entrySignals.push_back(
      entry.signal_icon_press().connect([this](Gtk::EntryIconPosition, const GdkEventButton*) {
        App::guarded([this] { isDroppedDown() ? closeUp() : dropDown(); });
      }));
  FParts->entrySignals.push_back(
      entry.signal_activate().connect([this] { App::guarded([this] { takeTypedText(); }); }));
  FParts->entrySignals.push_back(entry.signal_focus_out_event().connect(
      [this](GdkEventFocus*) {
        App::guarded([this] { takeTypedText(); });
        return false;
      },
      false));
  g_signal_connect(FParts->calendar, "day-selected-double-click",
                   G_CALLBACK(editors_detail::OnCalendarDoubleClick), this);
  g_signal_connect(FParts->calendar, "day-selected", G_CALLBACK(editors_detail::OnCalendarDaySelected), this);
  FDate = TDateTime(std::floor(Now().Value));
  showDate();
}

DateEdit::~DateEdit() {
  for (sigc::connection& c : FParts->entrySignals) c.disconnect();
  g_signal_handlers_disconnect_by_data(FParts->calendar, this);
  // Destroying the popover again after its window did is harmless.
  gtk_widget_destroy(FParts->popover);
  g_object_unref(FParts->calendar);
  g_object_unref(FParts->popover);
  delete FParts;
}

void DateEdit::calendarDaySelected(void* ACalendar) {
  if (FParts->settingCalendar) return;
  guint y, m, d;
  gtk_calendar_get_date(GTK_CALENDAR(ACalendar), &y, &m, &d);
  setDate(EncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m + 1), static_cast<uint16_t>(d)));
}

void DateEdit::setDate(TDateTime ADate) {
  const TDateTime day(std::trunc(ADate.Value));
  const bool changed = day.Value != FDate.Value;
  FDate = day;
  showDate();
  if (changed && onChange) onChange(this);
}

std::string DateEdit::text() const { return static_cast<Gtk::Entry&>(WidgetOf(*this)).get_text(); }

void DateEdit::showDate() {
  GDate date;
  editors_detail::ToGDate(FDate, date);
  char buf[64] = {};
  if (g_date_strftime(buf, sizeof buf, "%x", &date) == 0) buf[0] = 0;
  static_cast<Gtk::Entry&>(WidgetOf(*this)).set_text(buf);
  FParts->settingCalendar = true;
  gtk_calendar_select_month(GTK_CALENDAR(FParts->calendar), g_date_get_month(&date) - 1,
                            g_date_get_year(&date));
  gtk_calendar_select_day(GTK_CALENDAR(FParts->calendar), g_date_get_day(&date));
  FParts->settingCalendar = false;
}

void DateEdit::takeTypedText() {
  GDate date;
  g_date_clear(&date, 1);
  g_date_set_parse(&date, text().c_str());
  if (g_date_valid(&date) && g_date_get_year(&date) >= 1 && g_date_get_year(&date) <= 9999)
    setDate(EncodeDate(g_date_get_year(&date), g_date_get_month(&date), g_date_get_day(&date)));
  else
    showDate();
}

bool DateEdit::isDroppedDown() const { return gtk_widget_is_visible(FParts->popover); }

void DateEdit::dropDown() {
  gtk_popover_set_relative_to(GTK_POPOVER(FParts->popover), GTK_WIDGET(WidgetOf(*this).gobj()));
  gtk_popover_popup(GTK_POPOVER(FParts->popover));
}

void DateEdit::closeUp() { gtk_popover_popdown(GTK_POPOVER(FParts->popover)); }

// ---------------------------------------------------------------- AniIndicator

AniIndicator::AniIndicator(Object* AOwner) : Control(AOwner, (new Gtk::Spinner())->gobj(), {50, 50}) {}

void AniIndicator::setAnimating(bool AAnimating) {
  FAnimating = AAnimating;
  auto& spinner = static_cast<Gtk::Spinner&>(WidgetOf(*this));
  AAnimating ? spinner.start() : spinner.stop();
}

}  // namespace q3x::ui
