// The tray indicator (libayatana-appindicator3) with its two-entry menu,
// and the desktop scale factor from GDK. Main thread only, with GTK.
// Misuse is reported on the standard error stream: the standard output is
// the command channel when the program runs silent.
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <cstdio>
#include <string>

#include "Packages/Utils/Q3XLinuxVexloLib.h"

namespace q3x::tray_helpers_detail {

constexpr const char* kDefaultShowHideText = "Show/Hide";
constexpr const char* kDefaultQuitText = "Quit";

struct TTrayState {
  TQztTrayCallback Callback = nullptr;
  AppIndicator* Indicator = nullptr;
  std::string IconName;
  std::string ShowHideText = kDefaultShowHideText;
  std::string QuitText = kDefaultQuitText;
  GDBusConnection* Bus = nullptr;  // kept for the process
};

TTrayState& Tray() {
  static TTrayState tray;
  return tray;
}

// The menu items' "activate": the item's value (1 show/hide, 0 quit) goes
// to the registered callback.
void OnMenuItemActivate(GtkMenuItem*, gpointer AValue) {
  if (TQztTrayCallback cb = Tray().Callback) cb(GPOINTER_TO_INT(AValue));
}

GtkWidget* ImageItem(const std::string& AText, const char* AIconName, int AValue) {
  GtkWidget* item = gtk_menu_item_new();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_container_add(GTK_CONTAINER(box), gtk_image_new_from_icon_name(AIconName, GTK_ICON_SIZE_MENU));
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new(AText.c_str()));
  gtk_container_add(GTK_CONTAINER(item), box);
  g_signal_connect(item, "activate", G_CALLBACK(OnMenuItemActivate), GINT_TO_POINTER(AValue));
  return item;
}

// Show/Hide, a separator, Quit.
void AttachMenu(TTrayState& ATray) {
  GtkWidget* menu = gtk_menu_new();
  GtkWidget* items[] = {ImageItem(ATray.ShowHideText, "window-minimize-symbolic", 1),
                        gtk_separator_menu_item_new(), ImageItem(ATray.QuitText, "window-close", 0)};
  for (GtkWidget* item : items) {
    gtk_widget_show_all(item);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  app_indicator_set_menu(ATray.Indicator, GTK_MENU(menu));
}

}  // namespace q3x::tray_helpers_detail

namespace th = q3x::tray_helpers_detail;

extern "C" int32_t qzt_tray_register(const char* AIconName, TQztTrayCallback ACallback) {
  th::TTrayState& tray = th::Tray();
  if (tray.Callback) {
    fputs("ERR: qzt_tray can be registered only once at a time\n", stderr);
    return 1;
  }
  // A failed start leaves nothing registered, so a later one may succeed.
  if (!ACallback || !gtk_init_check(nullptr, nullptr)) {
    fputs("ERR: failed to create qzt_tray\n", stderr);
    return 1;
  }
  tray.Callback = ACallback;
  tray.IconName = AIconName ? AIconName : "";
  // The indicator reaches the status-notifier watcher over the session bus
  // as soon as it exists: the connection must be there before it.
  if (!tray.Bus) tray.Bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  tray.Indicator =
      app_indicator_new("tray-id", tray.IconName.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  app_indicator_set_status(tray.Indicator, APP_INDICATOR_STATUS_ACTIVE);
  app_indicator_set_icon_full(tray.Indicator, tray.IconName.c_str(), "");
  th::AttachMenu(tray);
  return 0;
}

extern "C" void qzt_tray_unregister(void) {
  th::TTrayState& tray = th::Tray();
  tray.Callback = nullptr;
  // The indicator goes with the registration, so that its icon leaves the
  // panel and a later registration does not show a second one.
  g_clear_object(&tray.Indicator);
  tray.IconName.clear();
  tray.ShowHideText = th::kDefaultShowHideText;
  tray.QuitText = th::kDefaultQuitText;
}

extern "C" void qzt_tray_update(const char* AQuitText, const char* AShowHideText) {
  th::TTrayState& tray = th::Tray();
  if (!tray.Callback) {
    fputs("ERR: qzt_tray must be registered\n", stderr);
    return;
  }
  tray.QuitText = AQuitText ? AQuitText : "";
  tray.ShowHideText = AShowHideText ? AShowHideText : "";
  app_indicator_set_icon_full(tray.Indicator, tray.IconName.c_str(), "");
  th::AttachMenu(tray);
}

extern "C" void qzt_tray_set_status(uint8_t AStatus) {
  th::TTrayState& tray = th::Tray();
  if (tray.Indicator && AStatus <= APP_INDICATOR_STATUS_ATTENTION)
    app_indicator_set_status(tray.Indicator, static_cast<AppIndicatorStatus>(AStatus));
}

extern "C" int32_t qzt_tray_host_shown(void) {
  th::TTrayState& tray = th::Tray();
  if (!tray.Indicator) return 0;
  gboolean connected = FALSE;
  g_object_get(tray.Indicator, "connected", &connected, nullptr);
  if (!connected) return 0;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return 0;
  // A short bound: the answer decides what closing the main window does.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties",
      "Get", g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, nullptr);
  g_object_unref(bus);
  if (!reply) return 0;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  const bool shown =
      value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
  if (value) g_variant_unref(value);
  g_variant_unref(reply);
  return shown ? 1 : 0;
}

extern "C" double qzt_get_scale_factor(void) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return -1;
  GdkMonitor* monitor = gdk_display_get_monitor(display, 0);
  return monitor ? gdk_monitor_get_scale_factor(monitor) : -1;
}
