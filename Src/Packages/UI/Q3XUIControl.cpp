/*
 * Joins the view layer's control tree to GTK widgets. GDK events arrive at one handler per widget,
 * are translated to the layer's keys, buttons and local coordinates, and run the control's
 * handlers under the exception guard. Geometry setters feed a realign pass that computes the
 * children's rectangles in the model and then asks GTK to allocate again. Visibility, focus and
 * mouse-over changes are also passed to the animation clock as triggers. Handlers may destroy the
 * control or change the layout they were called from, so the event and layout code watches for
 * both.
 */
#include "Packages/UI/Q3XUIControl.h"

#include <atk/atk.h>
#include <gdk/gdkkeysyms.h>

#include <cmath>
#include <vector>

#include "Packages/UI/Q3XUIAlignEngine.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::ui {

// ---------------------------------------------------------------- keys

uint16_t VirtualKeyOf(guint AKeyval) {
  // Both letter cases give the code of the capital, so GDK_KEY_c and GDK_KEY_C both become 'C';
  // the case survives only in the character that DispatchKey() passes beside the key. Function
  // keys are counted from F1: GDK_KEY_F3 gives vk::F1 + 2. Keys not listed give 0.
  if (AKeyval >= GDK_KEY_a && AKeyval <= GDK_KEY_z) return static_cast<uint16_t>('A' + (AKeyval - GDK_KEY_a));
  if (AKeyval >= GDK_KEY_A && AKeyval <= GDK_KEY_Z) return static_cast<uint16_t>('A' + (AKeyval - GDK_KEY_A));
  if (AKeyval >= GDK_KEY_0 && AKeyval <= GDK_KEY_9) return static_cast<uint16_t>('0' + (AKeyval - GDK_KEY_0));
  if (AKeyval >= GDK_KEY_F1 && AKeyval <= GDK_KEY_F24)
    return static_cast<uint16_t>(vk::F1 + (AKeyval - GDK_KEY_F1));
  switch (AKeyval) {
    case GDK_KEY_BackSpace:
      return vk::Back;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
      return vk::Tab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return vk::Return;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return vk::Shift;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return vk::Control;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
      return vk::Menu;
    case GDK_KEY_Escape:
      return vk::Escape;
    case GDK_KEY_space:
      return vk::Space;
    case GDK_KEY_Page_Up:
      return vk::Prior;
    case GDK_KEY_Page_Down:
      return vk::Next;
    case GDK_KEY_End:
      return vk::End;
    case GDK_KEY_Home:
      return vk::Home;
    case GDK_KEY_Left:
      return vk::Left;
    case GDK_KEY_Up:
      return vk::Up;
    case GDK_KEY_Right:
      return vk::Right;
    case GDK_KEY_Down:
      return vk::Down;
    case GDK_KEY_Insert:
      return vk::Insert;
    case GDK_KEY_Delete:
      return vk::Delete;
    default:
      return 0;
  }
}

// GDK numbers the middle button 2 and the right one 3, hence the crossed order of the last two
// tests.
ShiftState ShiftStateOf(guint AState) {
  ShiftState s = 0;
  if (AState & GDK_SHIFT_MASK) s |= ssShift;
  if (AState & GDK_MOD1_MASK) s |= ssAlt;
  if (AState & GDK_CONTROL_MASK) s |= ssCtrl;
  if (AState & GDK_BUTTON1_MASK) s |= ssLeft;
  if (AState & GDK_BUTTON3_MASK) s |= ssRight;
  if (AState & GDK_BUTTON2_MASK) s |= ssMiddle;
  return s;
}

// The handler receives key and character by reference and claims the event by zeroing both.
// Clearing just one leaves the event to GTK. If the handler throws, the assignment after it is
// skipped and the event counts as not consumed.
bool DispatchKey(GdkEventKey* AEvent, const std::function<void(uint16_t&, char32_t&, ShiftState)>& AHandler) {
  bool consumed = false;
  App::guarded([&] {
    uint16_t key = VirtualKeyOf(AEvent->keyval);
    char32_t keyChar = gdk_keyval_to_unicode(AEvent->keyval);
    // A key with neither a code nor a character would look consumed before any handler had seen
    // it, so it is not dispatched.
    if (key == 0 && keyChar == 0) return;
    AHandler(key, keyChar, ShiftStateOf(AEvent->state));
    consumed = key == 0 && keyChar == 0;
  });
  return consumed;
}

// ---------------------------------------------------------------- events

namespace control_detail {
// GDK's buttons 1-3; false for the others (8 and 9 are back and forward).
bool ButtonOf(guint AButton, MouseButton& AResult) {
  if (AButton < 1 || AButton > 3) return false;
  AResult = AButton == 3 ? MouseButton::Right : AButton == 2 ? MouseButton::Middle : MouseButton::Left;
  return true;
}
}  // namespace control_detail

ControlImpl::ControlImpl(Control& AControl, Gtk::Widget* AWidget, AlignPanel* APanel)
    : control(AControl), widget(AWidget), panel(APanel) {}

// The widget belongs to this object, so destroying a control also destroys its GTK widget.
ControlImpl::~ControlImpl() { delete widget; }

// Works from root coordinates because an event's own x and y are relative to the GDK window it
// arrived in, which may not be the control's. With the control's corner at (500, 300) on screen, a
// root point of (530, 340) gives (30, 40).
PointF ControlImpl::mouseEventPoint(double AXRoot, double AYRoot) const {
  const PointF origin = control.localToScreen({0, 0});
  return {static_cast<float>(AXRoot) - origin.x, static_cast<float>(AYRoot) - origin.y};
}

// A container that hit-tests takes the event; otherwise (a layout, a GTK
// widget of its own kind) GTK passes it on to the enclosing widgets.
bool ControlImpl::takesMouseEvent() const { return panel != nullptr && control.hitTest(); }

namespace control_detail {

// A handler may destroy its own control (a click that rebuilds a row's
// style); each step after a handler checks that the control still lives, and
// an event whose control is gone is handled there.
bool ButtonPress(ControlImpl& AImpl, GdkEventButton* e) {
  Control& control = AImpl.control;
  const WeakRef<Control> alive(&control);
  App::guarded([&] {
    MouseButton button;
    if (!ButtonOf(e->button, button)) return;
    // GDK has already sent an ordinary press for the second click of a double click, so
    // onMouseDown has run for it and this event adds just onDblClick.
    if (e->type == GDK_2BUTTON_PRESS) {
      if (control.onDblClick) control.onDblClick(&control);
      return;
    }
    // A triple press runs no handler, but the return below still claims it when the control takes
    // the mouse.
    if (e->type != GDK_BUTTON_PRESS) return;
    // Set before the handler runs, because the handler may destroy the control and AImpl with it.
    if (e->button == 1) AImpl.pressed = true;
    if (control.onMouseDown)
      control.onMouseDown(&control, button, ShiftStateOf(e->state),
                          AImpl.mouseEventPoint(e->x_root, e->y_root));
  });
  // The order of the test matters: AImpl may be read only while the control lives. Returning true
  // for a dead control also stops GTK from going on with the event for its widget.
  return !alive || AImpl.takesMouseEvent();
}

bool ButtonRelease(ControlImpl& AImpl, GdkEventButton* e) {
  Control& control = AImpl.control;
  const WeakRef<Control> alive(&control);
  App::guarded([&] {
    MouseButton button;
    if (!ButtonOf(e->button, button)) return;
    const PointF p = AImpl.mouseEventPoint(e->x_root, e->y_root);
    if (control.onMouseUp) control.onMouseUp(&control, button, ShiftStateOf(e->state), p);
    if (!alive) return;
    // A click needs a left press seen earlier on this control and a release inside its bounds,
    // whose right and bottom edges are excluded: on a control 80 wide, x = 79.5 clicks and x = 80
    // does not. Pressing, dragging out and releasing therefore cancels the click.
    const bool click = e->button == 1 && AImpl.pressed && AImpl.clickFromPress && p.x >= 0 && p.y >= 0 &&
                       p.x < control.width() && p.y < control.height();
    // Cleared after the click test has read it and before doClick(), whose handler may destroy the
    // control.
    if (e->button == 1) AImpl.pressed = false;
    if (click && control.enabled()) control.doClick();
  });
  return !alive || AImpl.takesMouseEvent();
}

bool Motion(ControlImpl& AImpl, GdkEventMotion* e) {
  Control& control = AImpl.control;
  const WeakRef<Control> alive(&control);
  // The screen origin costs a round trip to the X server: only for a handler.
  if (control.onMouseMove)
    App::guarded([&] {
      control.onMouseMove(&control, ShiftStateOf(e->state), AImpl.mouseEventPoint(e->x_root, e->y_root));
    });
  return !alive || AImpl.takesMouseEvent();
}

bool Crossing(ControlImpl& AImpl, bool AEnter) {
  Control& control = AImpl.control;
  const WeakRef<Control> alive(&control);
  // Recorded ahead of the handler, after which AImpl may no longer exist.
  AImpl.mouseOver = AEnter;
  App::guarded([&] {
    // A copy runs: the handler may give the control another one.
    const NotifyHandler handler = AEnter ? control.onMouseEnter : control.onMouseLeave;
    if (handler) handler(&control);
    if (alive) AnimationClock::instance().trigger(control, "IsMouseOver", AEnter);
  });
  // Crossings are never claimed, so a GTK widget still does its own hover handling.
  return false;
}

bool Scroll(ControlImpl& AImpl, GdkEventScroll* e) {
  Control& control = AImpl.control;
  bool handled = false;
  App::guarded([&] {
    int delta = 0;
    if (e->direction == GDK_SCROLL_UP) delta = 120;
    if (e->direction == GDK_SCROLL_DOWN) delta = -120;
    // GDK counts downward movement as positive while the wheel delta is positive upward, hence the
    // minus sign. A delta_y of -0.5 gives 60 and 1 gives -120. Movements that round to 0 are not
    // reported.
    if (e->direction == GDK_SCROLL_SMOOTH) delta = static_cast<int>(std::lround(-e->delta_y * 120));
    if (control.onMouseWheel && delta != 0)
      control.onMouseWheel(&control, ShiftStateOf(e->state), delta, handled);
  });
  // Stays false for horizontal scrolling, a missing handler or a handler that declines, so GTK
  // offers the event to the enclosing widgets.
  return handled;
}

bool Key(ControlImpl& AImpl, GdkEventKey* e, bool ADown) {
  Control& control = AImpl.control;
  return DispatchKey(e, [&](uint16_t& key, char32_t& keyChar, ShiftState shift) {
    ADown ? control.keyDown(key, keyChar, shift) : control.keyUp(key, keyChar, shift);
  });
}

bool Focus(ControlImpl& AImpl, bool AIn) {
  Control& control = AImpl.control;
  App::guarded([&] {
    const NotifyHandler handler = AIn ? control.onEnter : control.onExit;
    const WeakRef<Control> alive(&control);
    if (handler) handler(&control);
    if (alive) AnimationClock::instance().trigger(control, "IsFocused", AIn);
  });
  // Not claimed, because the widget has to see the focus change itself, for instance to show an
  // entry's cursor.
  return false;
}

// GTK emits "event" before the signal of each kind of event, and skips that
// signal when a handler returns true: one connection serves every kind.
gboolean OnEvent(GtkWidget*, GdkEvent* AEvent, gpointer AImpl) {
  ControlImpl& impl = *static_cast<ControlImpl*>(AImpl);
  switch (AEvent->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
      return ButtonPress(impl, &AEvent->button);
    case GDK_BUTTON_RELEASE:
      return ButtonRelease(impl, &AEvent->button);
    case GDK_MOTION_NOTIFY:
      return Motion(impl, &AEvent->motion);
    case GDK_ENTER_NOTIFY:
      return Crossing(impl, true);
    case GDK_LEAVE_NOTIFY:
      return Crossing(impl, false);
    case GDK_SCROLL:
      return Scroll(impl, &AEvent->scroll);
    case GDK_KEY_PRESS:
      return Key(impl, &AEvent->key, true);
    case GDK_KEY_RELEASE:
      return Key(impl, &AEvent->key, false);
    case GDK_FOCUS_CHANGE:
      return Focus(impl, AEvent->focus_change.in != 0);
    default:
      return false;
  }
}

}  // namespace control_detail

namespace control_detail {

// The accessible object of a widget is made when something first asks for
// it (an assistive technology walking the tree, accessibleName()). A name
// given before waits on the widget and is set the moment the object is
// made: every widget class a control uses asks through this hook.
GQuark PendingNameQuark() {
  static const GQuark quark = g_quark_from_static_string("q3x-pending-accessible-name");
  return quark;
}

GQuark AccessibleMadeQuark() {
  static const GQuark quark = g_quark_from_static_string("q3x-accessible-made");
  return quark;
}

using GetAccessibleFunc = AtkObject* (*)(GtkWidget*);

// Maps each hooked class to the function it had before. The table is allocated once and never
// freed, so it stays usable for a widget that outlives ordinary static objects.
std::vector<std::pair<GType, GetAccessibleFunc>>& OriginalGetAccessible() {
  static auto* originals = new std::vector<std::pair<GType, GetAccessibleFunc>>();
  return *originals;
}

// Replaces the get_accessible entry of hooked widget classes. The search climbs from the widget's
// own type and takes the nearest recorded class. If GtkButton was hooked and a subclass is
// registered later, the subclass has no entry of its own and the GtkButton one is found.
AtkObject* GetAccessibleWithPendingName(GtkWidget* AWidget) {
  GetAccessibleFunc original = nullptr;
  // A subclass made after its parent class was hooked inherits the hook.
  for (GType t = G_OBJECT_TYPE(AWidget); t && !original; t = g_type_parent(t))
    for (const auto& [type, func] : OriginalGetAccessible())
      if (type == t) original = func;
  if (!original) return nullptr;
  AtkObject* accessible = original(AWidget);
  g_object_set_qdata(G_OBJECT(AWidget), AccessibleMadeQuark(), GINT_TO_POINTER(1));
  // Stealing takes the name off the widget without running its destroy function, so it must be
  // freed here. It also means the pending name is applied once; later calls find none and cannot
  // overwrite a name set since.
  if (auto* name = static_cast<gchar*>(g_object_steal_qdata(G_OBJECT(AWidget), PendingNameQuark()))) {
    if (accessible) atk_object_set_name(accessible, name);
    g_free(name);
  }
  return accessible;
}

// Changes the class, not the single widget, so other widgets of that class pass through the hook
// too; without a pending name they just get the original result. The early return matters:
// recording the hook as its own original would make it call itself without end.
void HookAccessible(GtkWidget* AWidget) {
  GtkWidgetClass* cls = GTK_WIDGET_GET_CLASS(AWidget);
  if (cls->get_accessible == GetAccessibleWithPendingName) return;
  OriginalGetAccessible().emplace_back(G_OBJECT_CLASS_TYPE(cls), cls->get_accessible);
  cls->get_accessible = GetAccessibleWithPendingName;
}

bool AccessibleMade(GtkWidget* AWidget) {
  if (g_object_get_qdata(G_OBJECT(AWidget), AccessibleMadeQuark())) return true;
  // One made before the widget became a control's.
  const GQuark gtkOwn = g_quark_try_string("gtk-accessible-object");
  return gtkOwn && g_object_get_qdata(G_OBJECT(AWidget), gtkOwn);
}

// Names the accessible object directly if it exists, and otherwise stores a copy without forcing
// the object to be made. Setting another name before then replaces the stored copy, and GLib frees
// the old one.
void SetAccessibleName(GtkWidget* AWidget, const std::string& AName) {
  if (AccessibleMade(AWidget)) {
    atk_object_set_name(gtk_widget_get_accessible(AWidget), AName.c_str());
    return;
  }
  g_object_set_qdata_full(G_OBJECT(AWidget), PendingNameQuark(), g_strdup(AName.c_str()), g_free);
}

}  // namespace control_detail

void ControlImpl::connectEvents() {
  // Both constructors come through here, so the class is hooked before setName() or
  // setAccessibleName() can leave a name on the widget.
  control_detail::HookAccessible(widget->gobj());
  widget->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::ENTER_NOTIFY_MASK |
                     Gdk::LEAVE_NOTIFY_MASK | Gdk::POINTER_MOTION_MASK | Gdk::SCROLL_MASK |
                     Gdk::KEY_PRESS_MASK | Gdk::KEY_RELEASE_MASK | Gdk::FOCUS_CHANGE_MASK);
  // The implementation lives as long as the widget it owns.
  g_signal_connect(widget->gobj(), "event", G_CALLBACK(control_detail::OnEvent), this);
}

// ---------------------------------------------------------------- Control

Control::Control(Object* AOwner) : Object(AOwner) {
  // The same object serves as the widget and as the panel that holds child controls. The other
  // constructor has a panel only if the widget passed in is one.
  auto* panel = new AlignPanel(*this);
  FImpl = std::make_unique<ControlImpl>(*this, panel, panel);
  FImpl->connectEvents();
  panel->show();
}

Control::Control(Object* AOwner, void* AGtkWidget, SizeF ASize) : Object(AOwner), FSize(ASize) {
  // gtkmm's own widgets come sunk; a widget made by a C library is floating,
  // and its first container would otherwise own it.
  if (g_object_is_floating(AGtkWidget)) g_object_ref_sink(AGtkWidget);
  // For a widget created through gtkmm this returns the existing wrapper, so the object that
  // Button, Edit or Label allocated with new is the one ControlImpl later deletes.
  Gtk::Widget* widget = Glib::wrap(static_cast<GtkWidget*>(AGtkWidget));
  // The cast gives null for an ordinary GTK widget. Such a control cannot show child controls and
  // does not claim mouse events, whatever its hitTest() says.
  FImpl = std::make_unique<ControlImpl>(*this, widget, dynamic_cast<AlignPanel*>(widget));
  FImpl->connectEvents();
  widget->show();
}

Control::~Control() {
  // Never undone: no realign while the children go one by one.
  ++FUpdating;
  // The clock lets go of the control first, while its children and its widget still exist.
  AnimationClock::instance().forget(*this);
  destroyContents();
  // Out of the parent's layout while this control is whole.
  setParent(nullptr);
}

void Control::parentRealign() {
  if (Control* p = parentControl()) p->realign();
}

void Control::setPosition(PointF APosition) {
  if (APosition == FPosition) return;
  FPosition = APosition;
  // Moving realigns nothing: the parent only places the child again.
  if (Control* p = parentControl()) p->impl().widget->queue_allocate();
}

void Control::setSize(SizeF ASize) {
  // Negative sizes become 0, so the layout code does not see a negative extent from this path.
  ASize.width = std::max(0.f, ASize.width);
  ASize.height = std::max(0.f, ASize.height);
  resizeTo(ASize, true);
}

// Children are aligned before resized(), so an onResize handler finds them in their new places.
// The parent follows last, and is left out when the new size comes from the parent's own pass.
// Returning on an unchanged size is what lets a parent and child that resize each other settle.
void Control::resizeTo(SizeF ASize, bool ARealignParent) {
  if (ASize == FSize) return;
  FSize = ASize;
  realign();
  resized();
  if (ARealignParent) parentRealign();
  FImpl->widget->queue_resize();
}

void Control::setBounds(const RectF& ARect) {
  // Holds back this control's own realign, not the parent's. The parent may answer setSize() by
  // giving an aligned control yet another size; the children are then laid out once, by
  // endUpdate(), for the final one.
  beginUpdate();
  setPosition({ARect.x, ARect.y});
  setSize({ARect.width, ARect.height});
  endUpdate();
}

// Called from the parent's realign(), which queues the allocation itself when done. The position
// is therefore written directly, and the parent is not asked to realign again.
void Control::applyAlignedRect(const RectF& ARect) {
  FPosition = {ARect.x, ARect.y};
  resizeTo({ARect.width, ARect.height}, false);
}

void Control::setAlign(Align AAlign) {
  if (AAlign == FAlign) return;
  FAlign = AAlign;
  parentRealign();
}

void Control::setMargins(const Bounds& AMargins) {
  if (AMargins == FMargins) return;
  FMargins = AMargins;
  parentRealign();
}

// Padding lies inside the control and moves its children, so the control realigns itself; margins
// lie outside and concern the parent.
void Control::setPadding(const Bounds& APadding) {
  if (APadding == FPadding) return;
  FPadding = APadding;
  realign();
}

// The requested value is not stored; anything but 1 just leaves a warning in the log.
void Control::setScale(float AScale) {
  if (AScale != 1.f)
    LogHook()->LogWarning(this, "Control %s: scale %f is not supported, 1 is kept",
                          {name(), static_cast<double>(AScale)});
}

// The early return keeps triggers to real changes. The parent realigns before the trigger fires,
// so an animation started by it begins from the new layout.
void Control::setVisible(bool AVisible) {
  if (AVisible == FVisible) return;
  FVisible = AVisible;
  FImpl->widget->set_visible(AVisible);
  parentRealign();
  AnimationClock::instance().trigger(*this, "IsVisible", AVisible);
}

void Control::setEnabled(bool AEnabled) {
  FEnabled = AEnabled;
  FImpl->widget->set_sensitive(AEnabled);
}

void Control::setHitTest(bool AHitTest) {
  FHitTest = AHitTest;
  if (FImpl->panel) FImpl->panel->setTakesMouse(AHitTest);
}

void Control::setOpacity(float AOpacity) {
  // An eased animation may overshoot its end value, so a progress such as 1.1 must be cut to 1
  // here.
  FOpacity = std::clamp(AOpacity, 0.f, 1.f);
  FImpl->widget->set_opacity(FOpacity);
}

void Control::setClipChildren(bool AClip) {
  FClipChildren = AClip;
  FImpl->widget->queue_allocate();
}

void Control::setShadowExtent(int APixels) {
  if (FImpl->panel) FImpl->panel->setShadowExtent(APixels);
  FImpl->widget->queue_allocate();
}

void Control::beginUpdate() { ++FUpdating; }

// Calls nest, and the outermost one runs a pass if realign() was asked for in between. A call
// without a matching beginUpdate() is ignored, as the count must not drop below zero.
void Control::endUpdate() {
  if (FUpdating == 0) return;
  if (--FUpdating == 0 && FRealignPending) realign();
}

// Lays out the child controls within this control's size and padding. While updates are held or a
// pass is running, it just notes the request. A child's onResize that asks once during the first
// pass therefore causes a second pass, not a recursive one.
void Control::realign() {
  if (FUpdating > 0) {
    FRealignPending = true;
    return;
  }
  if (FAligning) {
    // Asked for by a handler of this pass (a child's onResize): one more pass.
    FRealignPending = true;
    return;
  }
  // Handlers that keep changing the layout cannot hold it in a loop.
  constexpr int kMaxPasses = 8;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    FRealignPending = false;
    FAligning = true;
    // Rebuilt for each pass, since a handler in the previous one may have added, removed or
    // changed children.
    std::vector<Control*> controls;
    std::vector<AlignItem> items;
    for (Object* o : children())
      if (auto* c = dynamic_cast<Control*>(o)) {
        controls.push_back(c);
        // The last field is the child's index, taken before the item is added. Hidden children are
        // listed as well, which keeps controls and items parallel.
        items.push_back(
            {c->FAlign, c->FMargins, c->boundsRect(), c->FVisible, static_cast<int>(items.size())});
      }
    std::vector<AlignItem*> pointers;
    // Pointers are taken once items is complete; adding to it afterwards could move its storage
    // and leave them dangling. Results are read back from items by index, so the order of the
    // pointers does not matter there.
    for (AlignItem& i : items) pointers.push_back(&i);
    AlignItems({0, 0, FSize.width, FSize.height}, FPadding, pointers);
    for (size_t i = 0; i < controls.size(); ++i)
      if (controls[i]->FAlign != Align::None && controls[i]->FVisible)
        controls[i]->applyAlignedRect(items[i].rect);
    // Stays set while rectangles are applied, because resizing a child runs its handlers, and
    // their requests must land in FRealignPending.
    FAligning = false;
    if (!FRealignPending) break;
  }
  // Drops a request still open after the eighth pass. The layout then keeps the rectangles of that
  // pass until something else asks for a realign.
  FRealignPending = false;
  FImpl->widget->queue_allocate();
}

Control* Control::parentControl() const {
  Object* p = parent();
  if (auto* c = dynamic_cast<Control*>(p)) return c;
  return nullptr;
}

void Control::parentChanging(Object*) {
  // Relies on parent() still being the old parent at this point, so that the widget can be taken
  // out of the old panel.
  if (Control* old = parentControl())
    if (old->FImpl->panel) old->FImpl->panel->removeControl(*this);
}

void Control::childAdded(Object* AChild) {
  auto* c = dynamic_cast<Control*>(AChild);
  if (!c) return;
  // Without a panel the child still joins the object tree and is aligned in the model, but its
  // widget is placed nowhere, hence the warning.
  if (FImpl->panel)
    FImpl->panel->addControl(*c);
  else
    LogHook()->LogWarning(this, "Control %s holds no child controls", {name()});
  // Runs before onChildAdded, so the handler sees the new child at its aligned place.
  realign();
  if (onChildAdded) onChildAdded(this, c);
}

void Control::childRemoved(Object* AChild) {
  if (dynamic_cast<Control*>(AChild)) realign();
}

void Control::bringToFront() {
  if (Control* p = parentControl()) {
    // Last in z-order, in the model and on screen, without a realign.
    moveToFront();
    if (p->FImpl->panel) p->FImpl->panel->raiseControl(*this);
  }
}

void Control::setName(const std::string& AName) {
  Object::setName(AName);
  // The name doubles as the accessible name until setAccessibleName() is called. From then on
  // renaming the control leaves the accessible name alone.
  if (namesItselfAccessibly() && !FExplicitAccessibleName)
    control_detail::SetAccessibleName(FImpl->widget->gobj(), AName);
}

// Adds up the positions from this control to its topmost parent control, that one's position
// included. The point (1, 1) in a child at (10, 5) of a panel at (100, 50) becomes (111, 56).
PointF Control::localToAbsolute(PointF APoint) const {
  for (const Control* c = this; c; c = c->parentControl()) {
    APoint.x += c->FPosition.x;
    APoint.y += c->FPosition.y;
  }
  return APoint;
}

PointF Control::absoluteToLocal(PointF APoint) const {
  const PointF origin = localToAbsolute({0, 0});
  // A plain subtraction is enough as the inverse, because controls are moved but not scaled.
  return {APoint.x - origin.x, APoint.y - origin.y};
}

RectF Control::absoluteRect() const {
  const PointF origin = localToAbsolute({0, 0});
  return {origin.x, origin.y, FSize.width, FSize.height};
}

PointF Control::localToScreen(PointF APoint) const {
  Gtk::Widget* top = FImpl->widget->get_toplevel();
  // Until the top-level window is realized there is no screen position, and the point comes back
  // unchanged. Callers cannot tell this from a real result.
  if (!top || !top->get_realized() || !top->get_window()) return APoint;
  int tx = 0, ty = 0;
  FImpl->widget->translate_coordinates(*top, 0, 0, tx, ty);
  int ox = 0, oy = 0;
  top->get_window()->get_origin(ox, oy);
  // Adds the window's screen origin and the widget's offset inside it: with the window at (200,
  // 100) and the widget at (30, 40), the local point (0, 0) gives (230, 140).
  return {APoint.x + static_cast<float>(ox + tx), APoint.y + static_cast<float>(oy + ty)};
}

void Control::setFocus() {
  // An inner focus widget, where one is set, takes precedence, and the outer widget's can-focus
  // setting is then not consulted.
  if (FImpl->focusWidget) return FImpl->focusWidget->grab_focus();
  if (FImpl->widget->get_can_focus()) FImpl->widget->grab_focus();
}

bool Control::isFocused() const {
  return (FImpl->focusWidget ? FImpl->focusWidget : FImpl->widget)->has_focus();
}
bool Control::canFocus() const { return FImpl->widget->get_can_focus(); }
void Control::setCanFocus(bool ACanFocus) { FImpl->widget->set_can_focus(ACanFocus); }

void Control::setAccessibleName(const std::string& AName) {
  FExplicitAccessibleName = true;
  control_detail::SetAccessibleName(FImpl->widget->gobj(), AName);
}

// Asking for the accessible object creates it if need be, which also moves a pending name onto it.
// Reading the name thus works before any assistive technology has asked.
std::string Control::accessibleName() const {
  const char* n = atk_object_get_name(gtk_widget_get_accessible(FImpl->widget->gobj()));
  return n ? n : "";
}

void Control::repaint() { FImpl->widget->queue_draw(); }

void Control::repaint(const RectF& AArea) {
  Gtk::Widget& w = *FImpl->widget;
  // GTK takes the area in the coordinates of the widget's window: for a
  // widget drawn in its parent's window (the panels) that is the parent
  // window's, so the allocation's corner is added.
  int ox = 0, oy = 0;
  if (!w.get_has_window()) {
    const Gtk::Allocation a = w.get_allocation();
    ox = a.get_x();
    oy = a.get_y();
  }
  // Rounds outward so that partly covered pixels are redrawn: x = 10.4 with width 5.2 covers
  // pixels 10 up to 16, six in all.
  const int x1 = static_cast<int>(std::floor(AArea.x)), y1 = static_cast<int>(std::floor(AArea.y));
  const int x2 = static_cast<int>(std::ceil(AArea.x + AArea.width));
  const int y2 = static_cast<int>(std::ceil(AArea.y + AArea.height));
  if (x2 > x1 && y2 > y1) w.queue_draw_area(ox + x1, oy + y1, x2 - x1, y2 - y1);
}
void* Control::gtkWidget() const { return FImpl->widget->gobj(); }

// Reached from a mouse release on most controls and from GTK's clicked signal on a Button.
void Control::doClick() {
  // A copy runs: the handler may give the control another one (a list
  // refilled from a click on one of its rows).
  if (const NotifyHandler handler = onClick) handler(this);
}

void Control::keyDown(uint16_t& AKey, char32_t& AKeyChar, ShiftState AShift) {
  if (onKeyDown) onKeyDown(this, AKey, AKeyChar, AShift);
}

void Control::keyUp(uint16_t& AKey, char32_t& AKeyChar, ShiftState AShift) {
  if (onKeyUp) onKeyUp(this, AKey, AKeyChar, AShift);
}

void Control::resized() {
  if (onResize) onResize(this);
}

// ---------------------------------------------------------------- kinds

Panel::Panel(Object* AOwner) : Control(AOwner) {
  impl().panel->setDrawsStyle(true);
  setHitTest(true);
}

void Control::setStyleName(const std::string& AStyleName) {
  Glib::RefPtr<Gtk::StyleContext> style = impl().widget->get_style_context();
  // The old class is removed while styleName() still returns it; after the base call its name
  // would be lost and the class would stay on the widget.
  if (!styleName().empty()) style->remove_class(styleName());
  Object::setStyleName(AStyleName);
  if (!AStyleName.empty()) style->add_class(AStyleName);
}

namespace control_detail {
void SetSourceColor(const Cairo::RefPtr<Cairo::Context>& ACairo, AlphaColor AColor) {
  // Cairo wants channels from 0 to 1. For 0x80FF0000 this gives red 1, green and blue 0, and alpha
  // 128/255, about 0.5.
  ACairo->set_source_rgba(((AColor >> 16) & 0xFF) / 255.0, ((AColor >> 8) & 0xFF) / 255.0,
                          (AColor & 0xFF) / 255.0, ((AColor >> 24) & 0xFF) / 255.0);
}
}  // namespace control_detail

Rectangle::Rectangle(Object* AOwner) : Control(AOwner) {
  setHitTest(true);
  // The painter reads the fields at each draw, so the setters need nothing beyond repaint().
  impl().panel->painter = [this](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
    control_detail::SetSourceColor(cr, FFill);
    cr->rectangle(0, 0, w, h);
    cr->fill();
    if (FStrokeThickness > 0 && (FStroke >> 24) != 0) {
      control_detail::SetSourceColor(cr, FStroke);
      cr->set_line_width(FStrokeThickness);
      // Cairo centres a line on its path, so the path is inset by half the thickness to keep the
      // stroke inside. With thickness 2 and width 100 the path runs from 1 to 99 and the ink from
      // 0 to 100.
      const double half = FStrokeThickness / 2;
      cr->rectangle(half, half, w - FStrokeThickness, h - FStrokeThickness);
      cr->stroke();
    }
  };
}

void Rectangle::setFillColor(AlphaColor AColor) {
  FFill = AColor;
  repaint();
}

void Rectangle::setStrokeColor(AlphaColor AColor) {
  FStroke = AColor;
  repaint();
}

void Rectangle::setStrokeThickness(float AThickness) {
  FStrokeThickness = std::max(0.f, AThickness);
  repaint();
}

Button::Button(Object* AOwner) : Control(AOwner, (new Gtk::Button())->gobj(), {80, 22}) {
  // GTK's clicked signal, which keyboard activation raises too, reports the click. Deriving one
  // from press and release as well would run onClick twice for a mouse click.
  impl().clickFromPress = false;
  impl().widget->get_style_context()->add_class(ButtonClass);
  StyleBook::ensureInstalled();
  static_cast<Gtk::Button*>(impl().widget)->signal_clicked().connect([this] {
    App::guarded([this] { doClick(); });
  });
}

std::string Button::text() const { return static_cast<Gtk::Button*>(impl().widget)->get_label(); }
void Button::setText(const std::string& AText) { static_cast<Gtk::Button*>(impl().widget)->set_label(AText); }

Edit::Edit(Object* AOwner) : Control(AOwner, (new Gtk::Entry())->gobj(), {100, 22}) {
  impl().clickFromPress = false;
  // GTK emits this signal for changes made by setText() as well as for typing, so onChange also
  // runs for text set from code.
  static_cast<Gtk::Entry*>(impl().widget)->signal_changed().connect([this] {
    App::guarded([this] {
      if (onChange) onChange(this);
    });
  });
}

std::string Edit::text() const { return static_cast<Gtk::Entry*>(impl().widget)->get_text(); }
void Edit::setText(const std::string& AText) { static_cast<Gtk::Entry*>(impl().widget)->set_text(AText); }
void Edit::setTextPrompt(const std::string& APrompt) {
  static_cast<Gtk::Entry*>(impl().widget)->set_placeholder_text(APrompt);
}
void Edit::setPassword(bool APassword) {
  static_cast<Gtk::Entry*>(impl().widget)->set_visibility(!APassword);
}
void Edit::setMaxLength(int ALength) {
  // GTK takes 0 as no limit, and negative lengths are mapped to that.
  static_cast<Gtk::Entry*>(impl().widget)->set_max_length(ALength > 0 ? ALength : 0);
}
int Edit::maxLength() const { return static_cast<Gtk::Entry*>(impl().widget)->get_max_length(); }

Label::Label(Object* AOwner) : Control(AOwner, (new Gtk::Label())->gobj(), {120, 17}) {
  static_cast<Gtk::Label*>(impl().widget)->set_xalign(0);
}

std::string Label::text() const { return static_cast<Gtk::Label*>(impl().widget)->get_text(); }
void Label::setText(const std::string& AText) { static_cast<Gtk::Label*>(impl().widget)->set_text(AText); }

void Label::setWordWrap(bool AWrap) {
  FWordWrap = AWrap;
  auto* label = static_cast<Gtk::Label*>(impl().widget);
  label->set_line_wrap(AWrap);
  // Breaks between words where possible and inside a word that is too long for a line.
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
}

void Label::setTrimming(bool ATrimming) {
  FTrimming = ATrimming;
  static_cast<Gtk::Label*>(impl().widget)
      ->set_ellipsize(ATrimming ? Pango::ELLIPSIZE_END : Pango::ELLIPSIZE_NONE);
}

void Label::setFontColor(AlphaColor AColor) {
  FFontColor = AColor;
  applyTextAttributes();
}

void Label::setFontSize(float ASize) {
  // A stored 0 means no size of its own; the label then follows the font of its GTK style, which
  // fontSize() reports.
  FFontSize = ASize > 0 ? ASize : 0;
  applyTextAttributes();
}

void Label::setFontStyle(FontStyles AStyle) {
  FFontStyle = AStyle;
  applyTextAttributes();
}

float Label::fontSize() const {
  if (FFontSize > 0) return FFontSize;
  const PangoFontDescription* font =
      pango_context_get_font_description(gtk_widget_get_pango_context(impl().widget->gobj()));
  // Pango counts in units of 1/1024, so 10240 is 10 points. An absolute 16 pixels becomes 16 * 72
  // / 96 = 12 points, which keeps the result in points either way.
  const float size = static_cast<float>(pango_font_description_get_size(font)) / PANGO_SCALE;
  // An absolute size is in device pixels (96 per inch).
  return pango_font_description_get_size_is_absolute(font) ? size * 72.f / 96.f : size;
}

std::string Label::fontFamily() const {
  const PangoFontDescription* font =
      pango_context_get_font_description(gtk_widget_get_pango_context(impl().widget->gobj()));
  const char* family = pango_font_description_get_family(font);
  return family ? family : "";
}

// Rebuilds the whole list from the stored fields, because setting attributes on the label replaces
// the previous list. A new text property must therefore be added here and not applied by its
// setter alone.
void Label::applyTextAttributes() {
  PangoAttrList* attrs = pango_attr_list_new();
  // A colour of 0 means that none is set and the style's colour applies. Opaque black is
  // 0xFF000000 and so still counts as a colour.
  if (FFontColor != 0) {
    const auto channel = [this](int AShift) {
      // Multiplying by 257 spreads 8 bits over Pango's 16 exactly: 255 becomes 65535 and 128
      // becomes 32896.
      return static_cast<guint16>(((FFontColor >> AShift) & 0xFF) * 257);
    };
    pango_attr_list_insert(attrs, pango_attr_foreground_new(channel(16), channel(8), channel(0)));
    pango_attr_list_insert(attrs, pango_attr_foreground_alpha_new(channel(24)));
  }
  if (FFontSize > 0)
    pango_attr_list_insert(attrs, pango_attr_size_new(static_cast<int>(FFontSize * PANGO_SCALE)));
  if (FFontStyle & fsBold) pango_attr_list_insert(attrs, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  if (FFontStyle & fsItalic) pango_attr_list_insert(attrs, pango_attr_style_new(PANGO_STYLE_ITALIC));
  if (FFontStyle & fsUnderline)
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (FFontStyle & fsStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  gtk_label_set_attributes(GTK_LABEL(impl().widget->gobj()), attrs);
  // The list owns the attributes inserted into it and the label keeps its own reference, so just
  // the reference from creation is released.
  pango_attr_list_unref(attrs);
}

}  // namespace q3x::ui
