#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"

#include <gtk/gtk.h>

#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XClock.h"

namespace q3x {

namespace {
constexpr const char* ListBoxWheelOffKey = "q3x-wheel-off";
constexpr const char* ListBoxWheelHookKey = "q3x-wheel-hook";

gboolean ListBoxHelpersOnScroll(GtkWidget* AWidget, GdkEvent*, gpointer) {
  if (!g_object_get_data(G_OBJECT(AWidget), ListBoxWheelOffKey)) return FALSE;
  // The list does not scroll; the wheel goes on to the parents.
  g_signal_stop_emission_by_name(AWidget, "scroll-event");
  return FALSE;
}
}  // namespace

uint32_t GetListBoxTick() { return MillisecondTick(); }

bool ListBoxScrolledRecently(uint32_t ATick) {
  return static_cast<uint32_t>(GetListBoxTick() - ATick) < ListBoxClickGuardMs;
}

void SetListBoxActive(ui::ListBox* AListBox, bool AActive) {
  if (!AListBox) return;
  auto* scrolled = static_cast<GtkWidget*>(AListBox->gtkWidget());
  if (!g_object_get_data(G_OBJECT(scrolled), ListBoxWheelHookKey)) {
    g_signal_connect(scrolled, "scroll-event", G_CALLBACK(ListBoxHelpersOnScroll), nullptr);
    g_object_set_data(G_OBJECT(scrolled), ListBoxWheelHookKey, GINT_TO_POINTER(1));
  }
  g_object_set_data(G_OBJECT(scrolled), ListBoxWheelOffKey, AActive ? nullptr : GINT_TO_POINTER(1));
  AListBox->setShowScrollBars(AActive);
  if (GTK_IS_SCROLLED_WINDOW(scrolled))
    gtk_scrolled_window_set_kinetic_scrolling(GTK_SCROLLED_WINDOW(scrolled), AActive);
}

}  // namespace q3x
