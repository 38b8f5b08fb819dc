// The widget controls beyond the basic ones: toggles, the multi-line memo,
// the combo box, the scroll box and the list box with its styled items.
// Each wraps one GTK widget and exposes the properties the client's views
// use. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIObject.h"
#include "Packages/UI/Q3XUIStyledControl.h"

namespace q3x::ui {

// A flat button that takes no keyboard focus (toolbar and icon buttons).
class SpeedButton : public Button {
 public:
  explicit SpeedButton(Object* AOwner = nullptr);
};

// A check box with a caption.
class CheckBox : public Control {
 public:
  explicit CheckBox(Object* AOwner = nullptr);
  std::string text() const;
  void setText(const std::string& AText);
  bool isChecked() const;
  void setChecked(bool AChecked);
  NotifyHandler onChange;

 protected:
  CheckBox(Object* AOwner, void* AGtkWidget);
  bool namesItselfAccessibly() const override { return false; }
};

// A radio button: checking one unchecks the others of its group name
// (buttons with an empty group name form no group).
class RadioButton : public CheckBox {
 public:
  explicit RadioButton(Object* AOwner = nullptr);
  ~RadioButton() override;
  const std::string& groupName() const { return FGroupName; }
  void setGroupName(const std::string& AName);
  // Unchecking leaves no button of the group checked.
  void setChecked(bool AChecked);

 private:
  void* noneButton() const;
  std::string FGroupName;
  void* FOwnNone;  // the hidden button of a button without a group
};

struct CaretPosition {
  int line = 0, pos = 0;  // 0-based line, characters into it
  bool operator==(const CaretPosition&) const = default;
};

// A multi-line text field (a GtkTextView in a scrolled window).
class Memo : public Control {
 public:
  explicit Memo(Object* AOwner = nullptr);
  ~Memo() override;
  std::string text() const;
  void setText(const std::string& AText);
  std::vector<std::string> lines() const;
  int lineCount() const;
  // In characters; 0: no limit. Typing, pasting and setText all stop there.
  int maxLength() const { return FMaxLength; }
  void setMaxLength(int ALength);
  int length() const;  // in characters
  CaretPosition caretPosition() const;
  void setCaretPosition(CaretPosition APosition);
  bool wordWrap() const { return FWordWrap; }
  void setWordWrap(bool AWrap);
  // False: scrolls without showing bars.
  void setShowScrollBars(bool AShow);
  // The text view (a GtkWidget*) that takes the keyboard focus.
  void* textWidget() const;

  // onChangeTracking after every edit; onChange when the focus leaves a
  // text that changed since it came.
  NotifyHandler onChange, onChangeTracking;

 private:
  struct Hooks;
  void limit(void* ABuffer, void* ALocation, const char* AText, int ALength);
  int FMaxLength = 0;
  bool FWordWrap = false, FChangedSinceEnter = false, FCutting = false;
};

// A drop-down list of texts.
class ComboBox : public Control {
 public:
  explicit ComboBox(Object* AOwner = nullptr);
  void addItem(const std::string& AText);
  void clear();
  int count() const { return FCount; }
  int itemIndex() const;
  void setItemIndex(int AIndex);
  std::string itemText(int AIndex) const;
  // The height of each row of the open list; 0: the natural height.
  int itemHeight() const { return FItemHeight; }
  void setItemHeight(int AHeight);
  NotifyHandler onChange;

 private:
  int FCount = 0, FItemHeight = 0;
};

// A scrolled area: controls go into content(), whose size is the bounds of
// its children (or what onCalcContentBounds makes of them).
class ScrollBox : public Control {
 public:
  using ContentBoundsHandler = std::function<void(Control* ASender, RectF& ABounds)>;
  explicit ScrollBox(Object* AOwner = nullptr);
  Control& content() const { return *FContent; }
  // The content's top-left point shown at the box's top-left corner.
  PointF viewportPosition() const;
  void setViewportPosition(PointF APosition);
  void setShowScrollBars(bool AShow);
  // Recomputes the content bounds from the children now.
  void updateContentBounds();
  ContentBoundsHandler onCalcContentBounds;

 private:
  Layout* FContent;
};

// The objects below AObject in the control tree: the content of a scroll box
// (owned by the box, not its child), then its children in z-order.
std::vector<Object*> TreeChildren(const Object& AObject);

// One row of a list box: a styled control (its look a template of named
// parts) that is not hit-testable itself.
class ListBox;
class ListBoxItem : public StyledControl {
 public:
  explicit ListBoxItem(Object* AOwner = nullptr);
  // The list that shows the item; null when none.
  ListBox* listBox() const { return FListBox; }

 private:
  friend class ListBox;
  ListBox* FListBox = nullptr;
};

// A vertical list of items in a scrolled window; the list owns its items.
// A row whose style lookup is still pending (deferStyleLookup) is built
// once it comes within a page of the rows shown.
class ListBox : public Control {
 public:
  explicit ListBox(Object* AOwner = nullptr);
  ~ListBox() override;
  // Takes AItem over (it is owned by the list and shown as its last row).
  ListBoxItem* addItem(ListBoxItem* AItem);
  // A new item looked up from the template AStyleLookup.
  ListBoxItem* addItem(const std::string& AStyleLookup);
  void clear();
  // Takes AItem over as the row at AIndex (the last row when AIndex is
  // out of range).
  ListBoxItem* insertItem(ListBoxItem* AItem, int AIndex);
  // Takes AItem's row out of the list without freeing the item: its owner
  // (or whoever took it) frees it later.
  void removeItem(ListBoxItem* AItem);
  int count() const { return static_cast<int>(FItems.size()); }
  ListBoxItem* item(int AIndex) const;
  void setShowScrollBars(bool AShow);
  // Whether the list has its vertical bar (hidden bars still scroll).
  bool showsScrollBars() const { return FShowScrollBars; }
  // The vertical bar: its value and the largest value it takes.
  float barValue() const;
  void setBarValue(float AValue);
  float barMaximum() const;
  // Shows the last row (now and again once the rows are laid out).
  void scrollToBottom();
  // The number of columns (1 or 2): with 2 the rows go two a line, left
  // to right.
  int columns() const { return FColumns; }
  void setColumns(int AColumns);
  // The width of every row, from the left; 0: rows as wide as the list.
  // Rows with a width of their own go as many a line as the list's width
  // holds.
  float itemWidth() const { return FItemWidth; }
  void setItemWidth(float AWidth);
  void resized() override;
  // The rows shown moved (a scroll by the user or by code).
  NotifyHandler onViewportPositionChange;

 private:
  struct Row;
  void forget(Object* AItem);
  void applyItemWidth(Row& ARow);
  int rowsPerLine() const;
  void applyLayout();
  // Rows without a width of their own as wide as the list (half with two
  // columns).
  void fitRows();
  void buildRowsInView();
  void* FList = nullptr;  // the GtkFlowBox
  int FColumns = 1;
  float FItemWidth = 0;
  std::vector<Row*> FItems;
  bool FFollowBottom = false, FOwnMove = false, FShowScrollBars = true;
};

}  // namespace q3x::ui
