#include "Packages/UI/Q3XUIDragDrop.h"

#include <gtk/gtk.h>

#include <memory>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"

namespace q3x::ui {

namespace drag_drop_detail {
constexpr const char* kDropEventKey = "q3x-drop-event";
constexpr const char* kDropTargetKey = "q3x-drop-target";

struct DropTargetSite {
  Control* control;
  DropDelivery deliver;
  DragMotionHandler onMotion;
  gulong receivedId = 0, motionId = 0;
};

void DeleteDropEvent(gpointer AData) { delete static_cast<DragDropHandler*>(AData); }
void DeleteSite(gpointer AData) { delete static_cast<DropTargetSite*>(AData); }

GtkWidget* WidgetPtr(const Control& AControl) { return static_cast<GtkWidget*>(AControl.gtkWidget()); }

void OnDataReceived(GtkWidget*, GdkDragContext*, gint AX, gint AY, GtkSelectionData* ASelection, guint, guint,
                    gpointer AUser) {
  auto* site = static_cast<DropTargetSite*>(AUser);
  App::guarded([&] {
    DragData data;
    if (gchar** uris = gtk_selection_data_get_uris(ASelection)) {
      for (gchar** u = uris; *u; ++u) data.uris.emplace_back(*u);
      g_strfreev(uris);
    }
    if (guchar* text = gtk_selection_data_get_text(ASelection)) {
      data.text = reinterpret_cast<const char*>(text);
      g_free(text);
    }
    if (site->deliver) site->deliver(*site->control, data, {static_cast<float>(AX), static_cast<float>(AY)});
  });
}

gboolean OnMotion(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer AUser) {
  auto* site = static_cast<DropTargetSite*>(AUser);
  App::guarded([&] {
    if (site->onMotion) site->onMotion(*site->control);
  });
  // GTK's default motion handling answers the source.
  return FALSE;
}

void UnsetWidget(GtkWidget* AWidget) {
  if (auto* site = static_cast<DropTargetSite*>(g_object_get_data(G_OBJECT(AWidget), kDropTargetKey))) {
    g_signal_handler_disconnect(AWidget, site->receivedId);
    g_signal_handler_disconnect(AWidget, site->motionId);
    g_object_set_data(G_OBJECT(AWidget), kDropTargetKey, nullptr);
  }
  gtk_drag_dest_unset(AWidget);
}
}  // namespace drag_drop_detail

void SetOnDragDrop(Control& AControl, DragDropHandler AHandler) {
  GObject* w = G_OBJECT(drag_drop_detail::WidgetPtr(AControl));
  if (AHandler)
    g_object_set_data_full(w, drag_drop_detail::kDropEventKey, new DragDropHandler(std::move(AHandler)),
                           drag_drop_detail::DeleteDropEvent);
  else
    g_object_set_data(w, drag_drop_detail::kDropEventKey, nullptr);
}

bool DeliverDragDrop(Control& AControl, const DragData& AData, PointF APoint) {
  auto* handler = static_cast<DragDropHandler*>(
      g_object_get_data(G_OBJECT(drag_drop_detail::WidgetPtr(AControl)), drag_drop_detail::kDropEventKey));
  if (!handler || !*handler) return false;
  // A copy: the handler may replace itself.
  DragDropHandler run = *handler;
  run(&AControl, AData, APoint);
  return true;
}

void SetDropTarget(Control& AControl, DropDelivery ADeliver, DragMotionHandler AOnMotion) {
  using namespace drag_drop_detail;
  GtkWidget* w = WidgetPtr(AControl);
  UnsetWidget(w);
  gtk_drag_dest_set(w, GTK_DEST_DEFAULT_ALL, nullptr, 0,
                    static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  gtk_drag_dest_add_uri_targets(w);
  GtkTargetList* list = gtk_drag_dest_get_target_list(w);
  gtk_target_list_add_text_targets(list, 0);
  auto* site = new DropTargetSite{&AControl, std::move(ADeliver), std::move(AOnMotion)};
  site->receivedId = g_signal_connect(w, "drag-data-received", G_CALLBACK(OnDataReceived), site);
  site->motionId = g_signal_connect(w, "drag-motion", G_CALLBACK(OnMotion), site);
  g_object_set_data_full(G_OBJECT(w), kDropTargetKey, site, DeleteSite);
}

void UnsetDropTarget(Control& AControl) {
  using namespace drag_drop_detail;
  UnsetWidget(WidgetPtr(AControl));
  if (Gtk::Widget* focus = AControl.impl().focusWidget) UnsetWidget(focus->gobj());
  // Leaf widgets may hold drop targets inside them (a text view in its
  // scrolled window); the children of containers are controls of their own.
  if (!AControl.impl().panel && GTK_IS_CONTAINER(WidgetPtr(AControl))) {
    struct Walk {
      static void Each(GtkWidget* AChild, gpointer) {
        UnsetWidget(AChild);
        if (GTK_IS_CONTAINER(AChild)) gtk_container_forall(GTK_CONTAINER(AChild), &Walk::Each, nullptr);
      }
    };
    gtk_container_forall(GTK_CONTAINER(WidgetPtr(AControl)), &Walk::Each, nullptr);
  }
}

bool IsDropTarget(const Control& AControl) {
  return gtk_drag_dest_get_target_list(drag_drop_detail::WidgetPtr(AControl)) != nullptr &&
         g_object_get_data(G_OBJECT(drag_drop_detail::WidgetPtr(AControl)),
                           drag_drop_detail::kDropTargetKey) != nullptr;
}

}  // namespace q3x::ui
