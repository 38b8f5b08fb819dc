/*
 * Raises OnVScrollbarAtBottomEvent when the list stands at its end. Two signals lead to
 * CheckBottom: a change of the scroll value checks at once, a wheel event queues one check for
 * idle time. Nothing remembers an earlier call, so the event can come again while the list stays
 * at the bottom.
 */
#include "Client/Src/UI/Scene/Q3XPaginedListBox.h"

#include <gtk/gtk.h>

#include "Packages/UI/Q3XUIApp.h"

namespace q3x {

namespace {
GtkAdjustment* PaginedVAdjustment(const ui::ListBox& AList) {
  auto* w = static_cast<GtkWidget*>(AList.gtkWidget());
  return GTK_IS_SCROLLED_WINDOW(w) ? gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(w)) : nullptr;
}
}  // namespace

TQ3XPaginedListbox::TQ3XPaginedListbox(ui::Object* AOwner) : ui::ListBox(AOwner) {
  auto* w = static_cast<GtkWidget*>(gtkWidget());
  if (GtkAdjustment* v = PaginedVAdjustment(*this))
    FValueHandler = g_signal_connect_swapped(
        v, "value-changed", G_CALLBACK(+[](TQ3XPaginedListbox* self) { self->CheckBottom(); }), this);
  // The scrolled window handles the wheel itself (and stops the signal):
  // the check runs once that handling is done, also when the bar did not
  // move because it is at the bottom already.
  FWheelHandler =
      g_signal_connect_swapped(w, "scroll-event", G_CALLBACK(+[](TQ3XPaginedListbox* self, GdkEvent*) {
                                 // Several wheel events before the next idle moment share one
                                 // check.
                                 if (!self->FPendingWheelCheck)
                                   self->FPendingWheelCheck = g_idle_add(
                                       +[](gpointer p) -> gboolean {
                                         auto* s = static_cast<TQ3XPaginedListbox*>(p);
                                         // Cleared first: the source ends with this call, so the
                                         // destructor must not remove its id, and a wheel event
                                         // during CheckBottom can queue a new check.
                                         s->FPendingWheelCheck = 0;
                                         s->CheckBottom();
                                         return G_SOURCE_REMOVE;
                                       },
                                       self);
                                 return FALSE;
                               }),
                               this);
}

TQ3XPaginedListbox::~TQ3XPaginedListbox() {
  // The idle source and both handlers hold a raw pointer to this list, so none of them may outlive
  // it.
  if (FPendingWheelCheck) g_source_remove(FPendingWheelCheck);
  if (GtkAdjustment* v = PaginedVAdjustment(*this); v && FValueHandler)
    g_signal_handler_disconnect(v, FValueHandler);
  if (FWheelHandler) g_signal_handler_disconnect(gtkWidget(), FWheelHandler);
}

bool TQ3XPaginedListbox::IsVScrollbarAtBottom(int ADelta) const {
  GtkAdjustment* v = PaginedVAdjustment(*this);
  if (!v) return false;
  const double max = gtk_adjustment_get_upper(v), value = gtk_adjustment_get_value(v);
  const double h = gtk_adjustment_get_page_size(v);
  // With ADelta 0, content 500 high in a page of 200 is at its bottom at value 300.
  return max - ADelta == value + h - ADelta;
}

void TQ3XPaginedListbox::CheckBottom() {
  if (OnVScrollbarAtBottomEvent && IsVScrollbarAtBottom(0))
    ui::App::guarded([this] { OnVScrollbarAtBottomEvent(this); });
}

}  // namespace q3x
