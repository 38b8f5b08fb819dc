#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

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

// The input windows of the panels, the event windows of buttons and the
// windows of widgets that have one all sit side by side under the window of
// the form (or of a scroll box's viewport): the mouse goes to the topmost
// that holds the pointer, so they must be stacked in the order the widgets
// are drawn. A panel's own window lies below those of its children; a GTK
// widget of another kind keeps its own windows above its children's (a
// button's event window over its label), as GTK stacks them.
//
// Windows are made and mapped one by one (a list of 2,000 rows makes
// thousands), and each used to be put in its place by walking its siblings
// and, for each, the draw order of their containers: quadratic and more. So
// a change only marks the parent window, and all of its children are put in
// order at once, before the next event is handled: one walk of the widgets
// gives the order, and only the windows out of it are moved.

// The widgets' windows under AParent, bottom up, in the order they are
// drawn: depth first from the widget that owns AParent. AWindows holds the
// windows of each widget, bottom up as they lie now; those taken are erased.
void CollectDrawOrder(GtkWidget* AWidget, bool AOwner,
                      std::unordered_map<GtkWidget*, std::vector<GdkWindow*>>& AWindows,
                      std::vector<GdkWindow*>& AOrder) {
  auto take = [&](GtkWidget* AOf) {
    const auto it = AWindows.find(AOf);
    if (it == AWindows.end()) return;
    AOrder.insert(AOrder.end(), it->second.begin(), it->second.end());
    AWindows.erase(it);
  };
  // A popover (the window lists them first) keeps the place GTK gives it,
  // above the window's content.
  if (!AOwner && GTK_IS_POPOVER(AWidget)) return;
  // A widget with a window of its own holds its children's in that window.
  if (!AOwner && gtk_widget_get_has_window(AWidget)) {
    take(AWidget);
    return;
  }
  const bool panel = AOwner || dynamic_cast<AlignPanel*>(
                                   Glib::ObjectBase::_get_current_wrapper(G_OBJECT(AWidget))) != nullptr;
  if (panel) take(AWidget);
  if (GTK_IS_CONTAINER(AWidget) && !AWindows.empty()) {
    std::vector<GtkWidget*> children;
    gtk_container_forall(
        GTK_CONTAINER(AWidget),
        [](GtkWidget* AChild, gpointer AData) {
          static_cast<std::vector<GtkWidget*>*>(AData)->push_back(AChild);
        },
        &children);
    for (GtkWidget* child : children) CollectDrawOrder(child, false, AWindows, AOrder);
  }
  if (!panel) take(AWidget);
}

// Puts the children of AParent that belong to widgets in the draw order;
// windows of no widget found stay where they are.
void StackChildrenOf(GdkWindow* AParent) {
  if (gdk_window_is_destroyed(AParent)) return;
  gpointer ownerData = nullptr;
  gdk_window_get_user_data(AParent, &ownerData);
  if (!ownerData || !GTK_IS_WIDGET(ownerData)) return;
  // GDK lists the children from the top down.
  std::vector<GdkWindow*> current;
  for (GList* l = gdk_window_peek_children(AParent); l; l = l->next)
    current.push_back(static_cast<GdkWindow*>(l->data));
  std::reverse(current.begin(), current.end());
  std::unordered_map<GtkWidget*, std::vector<GdkWindow*>> windows;
  std::unordered_map<GdkWindow*, size_t> place;
  for (size_t i = 0; i < current.size(); ++i) {
    gpointer data = nullptr;
    gdk_window_get_user_data(current[i], &data);
    if (!data || !GTK_IS_WIDGET(data)) continue;
    windows[static_cast<GtkWidget*>(data)].push_back(current[i]);
    place[current[i]] = i;
  }
  std::vector<GdkWindow*> order;
  order.reserve(place.size());
  CollectDrawOrder(static_cast<GtkWidget*>(ownerData), true, windows, order);
  if (order.size() < 2) return;
  // The longest run of windows already in order (as places now) stays; each
  // other one goes just above the one before it in the draw order, from the
  // bottom up, or just below the first that stays when it is the lowest.
  std::vector<size_t> tails, previous(order.size(), SIZE_MAX);
  for (size_t i = 0; i < order.size(); ++i) {
    const size_t at = place[order[i]];
    const auto it = std::lower_bound(tails.begin(), tails.end(), at,
                                     [&](size_t AIndex, size_t AAt) { return place[order[AIndex]] < AAt; });
    const size_t length = static_cast<size_t>(it - tails.begin());
    if (length > 0) previous[i] = tails[length - 1];
    if (it == tails.end())
      tails.push_back(i);
    else
      *it = i;
  }
  std::vector<bool> stays(order.size(), false);
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = previous[i]) stays[i] = true;
  if (std::all_of(stays.begin(), stays.end(), [](bool AStays) { return AStays; })) return;
  size_t firstStaying = 0;
  while (!stays[firstStaying]) ++firstStaying;
  for (size_t i = 0; i < order.size(); ++i) {
    if (stays[i]) continue;
    if (i == 0)
      gdk_window_restack(order[i], order[firstStaying], FALSE);
    else
      gdk_window_restack(order[i], order[i - 1], TRUE);
  }
}

std::vector<GdkWindow*>& PendingParents() {
  static std::vector<GdkWindow*> parents;
  return parents;
}
guint GStackSource = 0;

gboolean StackPendingParents(gpointer) {
  GStackSource = 0;
  FlushWindowStacking();
  return G_SOURCE_REMOVE;
}

// Marks AParent for the stacking pass; the pass runs before the main loop
// next handles an event or draws.
void StackLater(GdkWindow* AParent) {
  if (!AParent) return;
  std::vector<GdkWindow*>& parents = PendingParents();
  if (std::find(parents.begin(), parents.end(), AParent) == parents.end())
    parents.push_back(GDK_WINDOW(g_object_ref(AParent)));
  if (!GStackSource) GStackSource = g_idle_add_full(G_PRIORITY_HIGH, &StackPendingParents, nullptr, nullptr);
}

// A child with windows of its own (a scroll box, the event window of a
// button) has them raised on top of all others each time it is mapped,
// also above those of the widgets drawn after it: they are put back in
// their place before the mouse is read again.
void StackMappedChild(GtkWidget* AWidget, gpointer) { StackLater(gtk_widget_get_parent_window(AWidget)); }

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

void FlushWindowStacking() {
  std::vector<GdkWindow*> parents;
  parents.swap(align_panel_detail::PendingParents());
  for (GdkWindow* parent : parents) {
    align_panel_detail::StackChildrenOf(parent);
    g_object_unref(parent);
  }
}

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
      // Its windows go above its siblings' with the next stacking pass.
      align_panel_detail::StackLater(gtk_widget_get_parent_window(WidgetOf(AChild).gobj()));
      queue_draw();
      return;
    }
}

void AlignPanel::setTakesMouse(bool ATakes) {
  FTakesMouse = ATakes;
  if (ATakes && !FInput && get_realized()) {
    createInput();
    align_panel_detail::StackLater(gdk_window_get_parent(FInput));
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
    align_panel_detail::StackLater(gdk_window_get_parent(FInput));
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
