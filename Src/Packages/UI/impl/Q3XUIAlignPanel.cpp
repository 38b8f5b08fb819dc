#include <cmath>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"

namespace q3x::ui {

namespace align_panel_detail {
int GUnderallocations = 0;

// Rounds a float span to whole pixels by its edges, so that neighbours meet.
void RoundSpan(float AStart, float ALength, int& APos, int& ALen) {
  APos = static_cast<int>(std::lround(AStart));
  ALen = std::max(0, static_cast<int>(std::lround(AStart + ALength)) - APos);
}

// The position of AChild among the children of AContainer, in the order
// they are drawn (the last on top); -1 when it is none of them.
int DrawOrderOf(GtkWidget* AContainer, GtkWidget* AChild) {
  if (!GTK_IS_CONTAINER(AContainer)) return -1;
  struct Search {
    GtkWidget* child;
    int index = 0, found = -1;
  } search{AChild};
  gtk_container_forall(
      GTK_CONTAINER(AContainer),
      [](GtkWidget* AWidget, gpointer AData) {
        auto* s = static_cast<Search*>(AData);
        if (AWidget == s->child) s->found = s->index;
        ++s->index;
      },
      &search);
  return search.found;
}

// Whether AOther is drawn after APanel (inside it, or after it in the
// tree), so that its windows belong above APanel's.
bool DrawnAfter(GtkWidget* AOther, GtkWidget* APanel) {
  if (AOther == APanel || gtk_widget_is_ancestor(APanel, AOther)) return false;
  if (gtk_widget_is_ancestor(AOther, APanel)) return true;
  // Below the closest common ancestor: the order of the two branches.
  for (GtkWidget* branch = APanel; GtkWidget* parent = gtk_widget_get_parent(branch); branch = parent) {
    if (!gtk_widget_is_ancestor(AOther, parent)) continue;
    GtkWidget* otherBranch = AOther;
    while (gtk_widget_get_parent(otherBranch) != parent) otherBranch = gtk_widget_get_parent(otherBranch);
    return DrawOrderOf(parent, otherBranch) > DrawOrderOf(parent, branch);
  }
  return false;
}

// Raises the GDK windows of AWidget and the widgets below it (the input
// windows of containers, the event windows of buttons, the windows of
// widgets that have one) above their siblings, keeping their order among
// themselves, so that the mouse goes to the raised control. The windows of
// widgets drawn after it in other branches (a button that floats over the
// panel the control was raised in) are raised again above them.
void RaiseWindowsOf(GtkWidget* AWidget) {
  GdkWindow* parent = gtk_widget_get_parent_window(AWidget);
  if (!parent) return;
  std::vector<GdkWindow*> own, later;
  // GDK lists the children from the top down.
  for (GList* l = gdk_window_peek_children(parent); l; l = l->next) {
    auto* w = static_cast<GdkWindow*>(l->data);
    gpointer data = nullptr;
    gdk_window_get_user_data(w, &data);
    auto* widget = static_cast<GtkWidget*>(data);
    if (!widget || !GTK_IS_WIDGET(widget)) continue;
    if (widget == AWidget || gtk_widget_is_ancestor(widget, AWidget))
      own.push_back(w);
    else if (DrawnAfter(widget, AWidget))
      later.push_back(w);
  }
  for (auto it = own.rbegin(); it != own.rend(); ++it) gdk_window_raise(*it);
  for (auto it = later.rbegin(); it != later.rend(); ++it) gdk_window_raise(*it);
}

// A window made for APanel after its siblings' windows goes on top of all
// of them: it goes down to just above the topmost window of a widget drawn
// before the panel, below those of its children and of the widgets drawn
// after it. The windows above it are few when the panel is new.
void StackAmongSiblings(GdkWindow* AWindow, GtkWidget* APanel) {
  GdkWindow* parent = gdk_window_get_parent(AWindow);
  if (!parent) return;
  // GDK lists the children from the top down.
  for (GList* l = gdk_window_peek_children(parent); l; l = l->next) {
    auto* w = static_cast<GdkWindow*>(l->data);
    if (w == AWindow) continue;
    gpointer data = nullptr;
    gdk_window_get_user_data(w, &data);
    if (!data || !GTK_IS_WIDGET(data)) continue;
    if (!DrawnAfter(static_cast<GtkWidget*>(data), APanel)) {
      gdk_window_restack(AWindow, w, TRUE);
      return;
    }
  }
  gdk_window_lower(AWindow);
}

// A child with windows of its own (a scroll box, the event window of a
// button) has them raised on top of all others each time it is mapped,
// also above those of the widgets drawn after it: they are put back in
// their place at once, so that the mouse goes where the eye sees.
void StackMappedChild(GtkWidget* AWidget, gpointer) {
  GdkWindow* parent = gtk_widget_get_parent_window(AWidget);
  if (!parent) return;
  // Raised just now, they are the topmost.
  std::vector<GdkWindow*> own;
  for (GList* l = gdk_window_peek_children(parent); l; l = l->next) {
    gpointer data = nullptr;
    gdk_window_get_user_data(static_cast<GdkWindow*>(l->data), &data);
    if (data != AWidget) break;
    own.push_back(static_cast<GdkWindow*>(l->data));
  }
  // From the lowest up, each lands just above the last.
  for (auto it = own.rbegin(); it != own.rend(); ++it) StackAmongSiblings(*it, AWidget);
}

void FollowMapOf(Gtk::Widget& AWidget) {
  // Panels of ours map their input windows unraised; they need none.
  if (dynamic_cast<AlignPanel*>(&AWidget)) return;
  static const char* const kKey = "q3x-stacked-on-map";
  GObject* object = G_OBJECT(AWidget.gobj());
  if (g_object_get_data(object, kKey)) return;
  g_object_set_data(object, kKey, GINT_TO_POINTER(1));
  g_signal_connect_after(object, "map", G_CALLBACK(StackMappedChild), nullptr);
}
}  // namespace align_panel_detail

AlignPanel::AlignPanel(Control& AControl) : Glib::ObjectBase("q3xAlignPanel"), FControl(AControl) {
  set_has_window(false);
  set_redraw_on_allocate(false);
}

AlignPanel::~AlignPanel() {
  for (Child& c : FChildren) WidgetOf(*c.control).unparent();
  FChildren.clear();
}

int UnderallocationCount() { return align_panel_detail::GUnderallocations; }

void AlignPanel::addControl(Control& AChild) {
  FChildren.push_back({&AChild, false});
  align_panel_detail::FollowMapOf(WidgetOf(AChild));
  WidgetOf(AChild).set_parent(*this);
  queue_resize();
}

void AlignPanel::removeControl(Control& AChild) {
  for (size_t i = 0; i < FChildren.size(); ++i)
    if (FChildren[i].control == &AChild) {
      FChildren.erase(FChildren.begin() + static_cast<long>(i));
      WidgetOf(AChild).unparent();
      queue_resize();
      return;
    }
}

void AlignPanel::raiseControl(Control& AChild) {
  for (size_t i = 0; i < FChildren.size(); ++i)
    if (FChildren[i].control == &AChild) {
      Child c = FChildren[i];
      FChildren.erase(FChildren.begin() + static_cast<long>(i));
      FChildren.push_back(c);
      align_panel_detail::RaiseWindowsOf(WidgetOf(AChild).gobj());
      queue_draw();
      return;
    }
}

void AlignPanel::setTakesMouse(bool ATakes) {
  FTakesMouse = ATakes;
  if (ATakes && !FInput && get_realized()) {
    createInput();
    align_panel_detail::StackAmongSiblings(FInput, GTK_WIDGET(gobj()));
  }
  if (!FInput) return;
  if (ATakes && get_mapped())
    gdk_window_show_unraised(FInput);
  else
    gdk_window_hide(FInput);
}

void AlignPanel::forall_vfunc(gboolean, GtkCallback ACallback, gpointer AData) {
  std::vector<Child> copy = FChildren;
  for (Child& c : copy) ACallback(WidgetOf(*c.control).gobj(), AData);
}

// Widgets are added through their controls; a plain add() is refused.
void AlignPanel::on_add(Gtk::Widget*) {}

void AlignPanel::on_remove(Gtk::Widget* AWidget) {
  for (Child& c : FChildren)
    if (&WidgetOf(*c.control) == AWidget) {
      removeControl(*c.control);
      return;
    }
}

GType AlignPanel::child_type_vfunc() const { return G_TYPE_NONE; }

Gtk::SizeRequestMode AlignPanel::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }

// Inside a GTK container (a list row, a viewport) the panel asks for its
// design size as its minimum: those containers allocate the minimum.
void AlignPanel::get_preferred_width_vfunc(int& AMinimum, int& ANatural) const {
  ANatural = static_cast<int>(std::lround(FControl.width()));
  AMinimum = (FFormRoot || FControl.parentControl()) ? 0 : ANatural;
}

void AlignPanel::get_preferred_height_vfunc(int& AMinimum, int& ANatural) const {
  ANatural = static_cast<int>(std::lround(FControl.height()));
  AMinimum = (FFormRoot || FControl.parentControl()) ? 0 : ANatural;
}

void AlignPanel::get_preferred_height_for_width_vfunc(int, int& AMinimum, int& ANatural) const {
  get_preferred_height_vfunc(AMinimum, ANatural);
}

void AlignPanel::get_preferred_width_for_height_vfunc(int, int& AMinimum, int& ANatural) const {
  get_preferred_width_vfunc(AMinimum, ANatural);
}

void AlignPanel::on_size_allocate(Gtk::Allocation& AAllocation) {
  set_allocation(AAllocation);
  if (FInput)
    gdk_window_move_resize(FInput, AAllocation.get_x(), AAllocation.get_y(), AAllocation.get_width(),
                           AAllocation.get_height());
  // A control placed by a GTK container (a form's root, a list row) takes
  // the size it is given; a child of a control keeps its float size.
  if (!FControl.parentControl()) {
    const SizeF given{static_cast<float>(AAllocation.get_width()),
                      static_cast<float>(AAllocation.get_height())};
    if (std::lround(FControl.width()) != AAllocation.get_width() ||
        std::lround(FControl.height()) != AAllocation.get_height())
      App::guarded([&] { FControl.setSize(given); });
  }
  for (Child& c : FChildren) {
    Gtk::Widget& w = WidgetOf(*c.control);
    if (!w.get_visible()) continue;
    const RectF r = c.control->boundsRect();
    int x, y, width, height;
    align_panel_detail::RoundSpan(r.x, r.width, x, width);
    align_panel_detail::RoundSpan(r.y, r.height, y, height);
    // GTK needs the request before the allocation, and cannot allocate below
    // the minimum without warnings: give the minimum and clip when drawing.
    int minW, natW, minH, natH;
    w.get_preferred_width(minW, natW);
    w.get_preferred_height_for_width(std::max(minW, width), minH, natH);
    c.overAllocated = width < minW || height < minH;
    if (c.overAllocated) ++align_panel_detail::GUnderallocations;
    Gtk::Allocation a(AAllocation.get_x() + x, AAllocation.get_y() + y, std::max(width, minW),
                      std::max(height, minH));
    w.size_allocate(a);
  }
  Gtk::Allocation clip = AAllocation;
  if (!FControl.clipChildren() && FShadowExtent > 0)
    clip = Gtk::Allocation(AAllocation.get_x() - FShadowExtent, AAllocation.get_y() - FShadowExtent,
                           AAllocation.get_width() + 2 * FShadowExtent,
                           AAllocation.get_height() + 2 * FShadowExtent);
  if (!FControl.clipChildren()) {
    // The children may reach outside: the clip covers them too.
    for (Child& c : FChildren) {
      Gtk::Widget& w = WidgetOf(*c.control);
      if (!w.get_visible()) continue;
      Gtk::Allocation childClip = w.get_clip();
      clip.join(childClip);
    }
  }
  set_clip(clip);
}

bool AlignPanel::on_draw(const Cairo::RefPtr<Cairo::Context>& ACairo) {
  const int width = get_allocated_width(), height = get_allocated_height();
  ACairo->save();
  if (FControl.clipChildren()) {
    ACairo->rectangle(0, 0, width, height);
    ACairo->clip();
  }
  if (FDrawsStyle) {
    Glib::RefPtr<Gtk::StyleContext> style = get_style_context();
    style->render_background(ACairo, 0, 0, width, height);
    style->render_frame(ACairo, 0, 0, width, height);
  }
  if (painter) painter(ACairo, width, height);
  for (Child& c : FChildren) {
    Gtk::Widget& w = WidgetOf(*c.control);
    if (!c.overAllocated) {
      propagate_draw(w, ACairo);
      continue;
    }
    const RectF r = c.control->boundsRect();
    ACairo->save();
    ACairo->rectangle(r.x, r.y, r.width, r.height);
    ACairo->clip();
    propagate_draw(w, ACairo);
    ACairo->restore();
  }
  ACairo->restore();
  return false;
}

void AlignPanel::on_realize() {
  set_realized(true);
  set_window(get_parent_window());
  // Realised before its children: a window made now lies below theirs. A
  // panel realised later than the widgets drawn after it (a scene pushed
  // into a sub-stage under a button that floats over it) would otherwise
  // lie above their windows and take their clicks.
  if (FTakesMouse) {
    createInput();
    align_panel_detail::StackAmongSiblings(FInput, GTK_WIDGET(gobj()));
  }
}

// The input window of a panel that takes the mouse; panels that do not
// (layouts, drawn leaves) have none until they do.
void AlignPanel::createInput() {
  Glib::RefPtr<Gdk::Window> parent = get_parent_window();
  const Gtk::Allocation a = get_allocation();
  GdkWindowAttr attributes{};
  attributes.x = a.get_x();
  attributes.y = a.get_y();
  attributes.width = std::max(1, a.get_width());
  attributes.height = std::max(1, a.get_height());
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.wclass = GDK_INPUT_ONLY;
  attributes.event_mask = static_cast<int>(get_events()) | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                          GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_POINTER_MOTION_MASK |
                          GDK_SCROLL_MASK;
  FInput = gdk_window_new(parent->gobj(), &attributes, GDK_WA_X | GDK_WA_Y);
  gtk_widget_register_window(GTK_WIDGET(gobj()), FInput);
}

void AlignPanel::on_unrealize() {
  if (FInput) {
    gtk_widget_unregister_window(GTK_WIDGET(gobj()), FInput);
    gdk_window_destroy(FInput);
    FInput = nullptr;
  }
  Gtk::Container::on_unrealize();
}

void AlignPanel::on_map() {
  Gtk::Container::on_map();
  if (FInput && FTakesMouse) gdk_window_show_unraised(FInput);
}

void AlignPanel::on_unmap() {
  if (FInput) gdk_window_hide(FInput);
  Gtk::Container::on_unmap();
}

}  // namespace q3x::ui
