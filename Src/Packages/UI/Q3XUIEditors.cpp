#include "Packages/UI/Q3XUIEditors.h"

#include <gtkmm.h>

#include <algorithm>
#include <cmath>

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

struct DateEdit::Parts {
  Gtk::Popover* popover = nullptr;  // owned
  Gtk::Calendar* calendar = nullptr;
  bool settingCalendar = false;
};

DateEdit::DateEdit(Object* AOwner)
    : Control(AOwner, (new Gtk::Entry())->gobj(), {150, 24}), FParts(new Parts) {
  impl().clickFromPress = false;
  auto& entry = static_cast<Gtk::Entry&>(WidgetOf(*this));
  entry.set_icon_from_icon_name("pan-down-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  entry.set_width_chars(10);
  FParts->popover = new Gtk::Popover(entry);
  FParts->calendar = Gtk::make_managed<Gtk::Calendar>();
  FParts->popover->add(*FParts->calendar);
  FParts->calendar->show();
  entry.signal_icon_press().connect([this](Gtk::EntryIconPosition, const GdkEventButton*) {
    App::guarded([this] { isDroppedDown() ? closeUp() : dropDown(); });
  });
  entry.signal_activate().connect([this] { App::guarded([this] { takeTypedText(); }); });
  entry.signal_focus_out_event().connect(
      [this](GdkEventFocus*) {
        App::guarded([this] { takeTypedText(); });
        return false;
      },
      false);
  FParts->calendar->signal_day_selected_double_click().connect(
      [this] { App::guarded([this] { closeUp(); }); });
  FParts->calendar->signal_day_selected().connect([this] {
    App::guarded([this] {
      if (FParts->settingCalendar) return;
      guint y, m, d;
      FParts->calendar->get_date(y, m, d);
      setDate(EncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m + 1), static_cast<uint16_t>(d)));
    });
  });
  FDate = TDateTime(std::floor(Now().Value));
  showDate();
}

DateEdit::~DateEdit() {
  delete FParts->popover;
  delete FParts;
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
  FParts->calendar->select_month(g_date_get_month(&date) - 1, g_date_get_year(&date));
  FParts->calendar->select_day(g_date_get_day(&date));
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

bool DateEdit::isDroppedDown() const { return FParts->popover->is_visible(); }

void DateEdit::dropDown() {
  auto& entry = static_cast<Gtk::Entry&>(WidgetOf(*this));
  FParts->popover->set_relative_to(entry);
  FParts->popover->popup();
}

void DateEdit::closeUp() { FParts->popover->popdown(); }

// ---------------------------------------------------------------- AniIndicator

AniIndicator::AniIndicator(Object* AOwner) : Control(AOwner, (new Gtk::Spinner())->gobj(), {50, 50}) {}

void AniIndicator::setAnimating(bool AAnimating) {
  FAnimating = AAnimating;
  auto& spinner = static_cast<Gtk::Spinner&>(WidgetOf(*this));
  AAnimating ? spinner.start() : spinner.stop();
}

}  // namespace q3x::ui
