// Value editors beyond the text field: the number spin box, the date edit
// with its calendar drop-down and the activity indicator, each over one GTK
// widget; and the horizontal alignment of a label's text. Main thread only.
#pragma once

#include <string>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/Utils/Q3XDateTime.h"

namespace q3x::ui {

// Where a label's lines sit across its width.
void SetLabelTextAlign(Label& ALabel, TextAlign AAlign);

// A number with up and down buttons. Typed text is taken when the field is
// left, on Enter, and when value() is read; the value stays within
// minimum and maximum. With no decimal digits a typed fraction is kept in
// the value and shown rounded.
class SpinBox : public Control {
 public:
  explicit SpinBox(Object* AOwner = nullptr);
  double value() const;
  void setValue(double AValue);
  double minimum() const;
  void setMinimum(double AValue);
  double maximum() const;
  void setMaximum(double AValue);
  int decimalDigits() const;
  void setDecimalDigits(int ADigits);
  // The text the field shows.
  std::string text() const;
  // The text field that takes the keyboard focus (a GtkWidget*).
  void* entryWidget() const;
  NotifyHandler onChange;
};

// A date in a text field: the locale's date form, a typed date taken when
// the field is left or on Enter (an unreadable one is put back), and a
// calendar that drops down from the field's button.
class DateEdit : public Control {
 public:
  explicit DateEdit(Object* AOwner = nullptr);
  ~DateEdit() override;
  // The date (whole days, no time of day).
  TDateTime date() const { return FDate; }
  void setDate(TDateTime ADate);
  std::string text() const;
  bool isDroppedDown() const;
  void dropDown();
  void closeUp();
  NotifyHandler onChange;
  // The calendar's day-selected signal (a GtkCalendar*).
  void calendarDaySelected(void* ACalendar);

 private:
  struct Parts;
  void takeTypedText();
  void showDate();
  TDateTime FDate;
  Parts* FParts;
};

// A spinning activity indicator.
class AniIndicator : public Control {
 public:
  explicit AniIndicator(Object* AOwner = nullptr);
  bool animating() const { return FAnimating; }
  // Spins while enabled.
  void setAnimating(bool AAnimating);

 private:
  bool FAnimating = false;
};

}  // namespace q3x::ui
