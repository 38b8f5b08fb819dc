#include "Packages/Utils/Native/Q3XDesktopUIHelpers.h"

#include <gtk/gtk.h>

extern "C" void qzt_window_bring_to_front(void* AGtkWindow) {
  if (!AGtkWindow || !GTK_IS_WINDOW(AGtkWindow)) return;
  GtkWindow* window = GTK_WINDOW(AGtkWindow);
  gtk_window_set_focus(window, nullptr);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_keep_above(window, FALSE);
  gtk_window_deiconify(window);
  gtk_window_unmaximize(window);
  gtk_window_present(window);
}

extern "C" int32_t qzt_get_work_area(int32_t* AX, int32_t* AY, int32_t* AWidth, int32_t* AHeight) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return -1;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return -1;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  *AX = area.x;
  *AY = area.y;
  *AWidth = area.width;
  *AHeight = area.height;
  return 0;
}
