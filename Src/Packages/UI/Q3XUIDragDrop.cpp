#include "Packages/UI/Q3XUIDragDrop.h"

#include <gtk/gtk.h>

#include <memory>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"

namespace q3x::ui {

namespace drag_drop_detail {
constexpr const char* kDropEventKey = "q3x-drop-event";
constexpr const char* kDropTargetKey = "q3x-drop-target";

constexpr GdkDragAction kDropActions =
    static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK);

struct DropTargetSite {
  Control* control;
  DropDelivery deliver;
  DragMotionHandler onMotion;
  // A catch-all site answers motions and drops itself.
  DropAcceptor accepts;
  CheckedDropDelivery checkedDeliver;
  gulong receivedId = 0, motionId = 0, dropId = 0;
};

void DeleteDropEvent(gpointer AData) { delete static_cast<DragDropHandler*>(AData); }
void DeleteSite(gpointer AData) { delete static_cast<DropTargetSite*>(AData); }

GtkWidget* WidgetPtr(const Control& AControl) { return static_cast<GtkWidget*>(AControl.gtkWidget()); }

void OnDataReceived(GtkWidget*, GdkDragContext* AContext, gint AX, gint AY, GtkSelectionData* ASelection,
                    guint, guint ATime, gpointer AUser) {
  auto* site = static_cast<DropTargetSite*>(AUser);
  bool taken = false;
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
    const PointF at{static_cast<float>(AX), static_cast<float>(AY)};
    if (site->checkedDeliver)
      taken = site->checkedDeliver(*site->control, data, at);
    else if (site->deliver)
      site->deliver(*site->control, data, at);
  });
  // GTK finishes the drops of the other sites itself.
  if (site->accepts) gtk_drag_finish(AContext, taken, FALSE, ATime);
}

// Whether a catch-all site takes a drag at (AX, AY).
bool Accepts(GtkWidget* AWidget, GdkDragContext* AContext, gint AX, gint AY, DropTargetSite& ASite) {
  if (gtk_drag_dest_find_target(AWidget, AContext, nullptr) == GDK_NONE) return false;
  bool accepted = false;
  App::guarded([&] {
    accepted = ASite.accepts(*ASite.control, {static_cast<float>(AX), static_cast<float>(AY)});
  });
  return accepted;
}

gboolean OnMotion(GtkWidget* AWidget, GdkDragContext* AContext, gint AX, gint AY, guint ATime,
                  gpointer AUser) {
  auto* site = static_cast<DropTargetSite*>(AUser);
  App::guarded([&] {
    if (site->onMotion) site->onMotion(*site->control);
  });
  // GTK's default motion handling answers the source of the other sites.
  if (!site->accepts || !Accepts(AWidget, AContext, AX, AY, *site)) return FALSE;
  // The suggested action when it is one of ours, else the first both sides have.
  GdkDragAction action = gdk_drag_context_get_suggested_action(AContext);
  if (!(action & kDropActions)) {
    const int both = gdk_drag_context_get_actions(AContext) & kDropActions;
    action = static_cast<GdkDragAction>(both & -both);
  }
  gdk_drag_status(AContext, action, ATime);
  return TRUE;
}

gboolean OnDrop(GtkWidget* AWidget, GdkDragContext* AContext, gint AX, gint AY, guint ATime, gpointer AUser) {
  auto* site = static_cast<DropTargetSite*>(AUser);
  // Refused: GTK tells the source the drop failed.
  if (!Accepts(AWidget, AContext, AX, AY, *site)) return FALSE;
  gtk_drag_get_data(AWidget, AContext, gtk_drag_dest_find_target(AWidget, AContext, nullptr), ATime);
  return TRUE;
}

void UnsetWidget(GtkWidget* AWidget) {
  if (auto* site = static_cast<DropTargetSite*>(g_object_get_data(G_OBJECT(AWidget), kDropTargetKey))) {
    g_signal_handler_disconnect(AWidget, site->receivedId);
    g_signal_handler_disconnect(AWidget, site->motionId);
    if (site->dropId) g_signal_handler_disconnect(AWidget, site->dropId);
    g_object_set_data(G_OBJECT(AWidget), kDropTargetKey, nullptr);
  }
  gtk_drag_dest_unset(AWidget);
}

// AControl's drop event, or null when it has none.
DragDropHandler* DropEventOf(const Control& AControl) {
  auto* handler =
      static_cast<DragDropHandler*>(g_object_get_data(G_OBJECT(WidgetPtr(AControl)), kDropEventKey));
  return handler && *handler ? handler : nullptr;
}

void SetSite(Control& AControl, GtkDestDefaults AFlags, DropTargetSite* ASite) {
  GtkWidget* w = WidgetPtr(AControl);
  UnsetWidget(w);
  gtk_drag_dest_set(w, AFlags, nullptr, 0, kDropActions);
  gtk_drag_dest_add_uri_targets(w);
  GtkTargetList* list = gtk_drag_dest_get_target_list(w);
  gtk_target_list_add_text_targets(list, 0);
  ASite->receivedId = g_signal_connect(w, "drag-data-received", G_CALLBACK(OnDataReceived), ASite);
  ASite->motionId = g_signal_connect(w, "drag-motion", G_CALLBACK(OnMotion), ASite);
  if (ASite->accepts) ASite->dropId = g_signal_connect(w, "drag-drop", G_CALLBACK(OnDrop), ASite);
  g_object_set_data_full(G_OBJECT(w), kDropTargetKey, ASite, DeleteSite);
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

bool HasDragDrop(const Control& AControl) { return drag_drop_detail::DropEventOf(AControl) != nullptr; }

bool DeliverDragDrop(Control& AControl, const DragData& AData, PointF APoint) {
  DragDropHandler* handler = drag_drop_detail::DropEventOf(AControl);
  if (!handler) return false;
  // A copy: the handler may replace itself.
  DragDropHandler run = *handler;
  run(&AControl, AData, APoint);
  return true;
}

void SetDropTarget(Control& AControl, DropDelivery ADeliver, DragMotionHandler AOnMotion) {
  drag_drop_detail::SetSite(AControl, GTK_DEST_DEFAULT_ALL,
                            new drag_drop_detail::DropTargetSite{&AControl, std::move(ADeliver),
                                                                 std::move(AOnMotion), nullptr, nullptr});
}

void SetCatchAllDropTarget(Control& AControl, DropAcceptor AAccepts, CheckedDropDelivery ADeliver,
                           DragMotionHandler AOnMotion) {
  drag_drop_detail::SetSite(AControl, static_cast<GtkDestDefaults>(0),
                            new drag_drop_detail::DropTargetSite{&AControl, nullptr, std::move(AOnMotion),
                                                                 std::move(AAccepts), std::move(ADeliver)});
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
