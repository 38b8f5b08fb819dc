// Inside the view layer only: the GTK side of controls. AlignPanel is the
// container that turns the float model of its control's children into GTK
// allocations; ControlImpl holds a control's widget and its event wiring.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <vector>

#include "Packages/UI/Q3XUIControl.h"

namespace q3x::ui {

// Puts the windows that wait for it in the order their widgets are drawn
// (the panels' input windows below their children's, a GTK widget's own
// above its children's); it runs by itself before the main loop next
// handles an event, and may be called to have it done at once.
void FlushWindowStacking();

class AlignPanel : public Gtk::Container {
 public:
  using Painter = std::function<void(const Cairo::RefPtr<Cairo::Context>&, int AWidth, int AHeight)>;

  explicit AlignPanel(Control& AControl);
  ~AlignPanel() override;

  void addControl(Control& AChild);
  void removeControl(Control& AChild);
  void raiseControl(Control& AChild);
  // The input window takes the mouse while hit-testing is on.
  void setTakesMouse(bool ATakes);
  void setShadowExtent(int APixels) { FShadowExtent = APixels; }
  void setDrawsStyle(bool ADraws) { FDrawsStyle = ADraws; }
  // A form's root follows the window's size instead of asking for its own.
  void setFormRoot(bool AFormRoot) { FFormRoot = AFormRoot; }
  Painter painter;

 protected:
  void forall_vfunc(gboolean AIncludeInternals, GtkCallback ACallback, gpointer AData) override;
  void on_add(Gtk::Widget* AWidget) override;
  void on_remove(Gtk::Widget* AWidget) override;
  GType child_type_vfunc() const override;
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& AMinimum, int& ANatural) const override;
  void get_preferred_height_vfunc(int& AMinimum, int& ANatural) const override;
  void get_preferred_height_for_width_vfunc(int AWidth, int& AMinimum, int& ANatural) const override;
  void get_preferred_width_for_height_vfunc(int AHeight, int& AMinimum, int& ANatural) const override;
  void on_size_allocate(Gtk::Allocation& AAllocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& ACairo) override;
  void on_realize() override;
  void on_unrealize() override;
  void on_map() override;
  void on_unmap() override;

 private:
  void createInput();
  struct Child {
    Control* control;
    bool overAllocated;  // clipped to its float rectangle when drawn
  };
  Control& FControl;
  std::vector<Child> FChildren;
  GdkWindow* FInput = nullptr;  // input only, below the children's windows; made once it takes the mouse
  bool FTakesMouse = false, FDrawsStyle = false, FFormRoot = false;
  int FShadowExtent = 0;
};

struct ControlImpl {
  ControlImpl(Control& AControl, Gtk::Widget* AWidget, AlignPanel* APanel);
  ~ControlImpl();
  void connectEvents();
  // A point in screen pixels in the control's coordinates.
  PointF mouseEventPoint(double AXRoot, double AYRoot) const;
  // Whether a button or motion event stops at this control.
  bool takesMouseEvent() const;

  Control& control;
  Gtk::Widget* widget;                 // owned
  AlignPanel* panel;                   // the widget, when the control is a container
  Gtk::Widget* focusWidget = nullptr;  // takes the focus instead of the widget
  bool clickFromPress = true;          // false for widgets with a click of their own
  bool pressed = false;
  bool mouseOver = false;  // between enter and leave
};

inline Gtk::Widget& WidgetOf(const Control& AControl) { return *AControl.impl().widget; }

// Virtual key number and shift state of GDK key and button events.
uint16_t VirtualKeyOf(guint AKeyval);
ShiftState ShiftStateOf(guint AState);
// Hands a key event to AHandler (guarded); true when the handler consumed
// it (set key and key char to 0).
bool DispatchKey(GdkEventKey* AEvent, const std::function<void(uint16_t&, char32_t&, ShiftState)>& AHandler);

}  // namespace q3x::ui
