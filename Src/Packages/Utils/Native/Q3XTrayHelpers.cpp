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
  AppIndicatorStatus Status = APP_INDICATOR_STATUS_ACTIVE;
  GDBusConnection* Bus = nullptr;  // kept for the process
  guint WatcherWatch = 0;          // our own watch of the watcher's name
  bool WatcherOwned = false;
  guint RecheckTimer = 0;
  int Recreations = 0;
  int Generation = 0;  // how many indicators were given up unregistered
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

// The status-notifier watcher and how the indicator library is checked on
// it. The library starts two asynchronous steps when an indicator is made:
// getting its session-bus connection and watching the watcher's name. When
// the name's answer comes first, it builds its watcher proxy on a connection
// it does not have yet, fails, and never registers for the life of the
// indicator. A registered indicator reads "connected" a round trip after
// the watcher is seen; one that still does not a while later is made anew.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr guint kRecheckSeconds = 3;
constexpr int kMaxRecreations = 3;

// An indicator that never registered keeps its objects on the bus (the
// library's failed step holds a reference it never gives back), so the one
// made after it takes an id, and with it a bus path, of its own.
void CreateIndicator(TTrayState& ATray) {
  const std::string id = ATray.Generation == 0 ? "tray-id" : "tray-id-" + std::to_string(ATray.Generation);
  ATray.Indicator =
      app_indicator_new(id.c_str(), ATray.IconName.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  app_indicator_set_status(ATray.Indicator, ATray.Status);
  app_indicator_set_icon_full(ATray.Indicator, ATray.IconName.c_str(), "");
  AttachMenu(ATray);
}

bool IndicatorConnected(const TTrayState& ATray) {
  gboolean connected = FALSE;
  if (ATray.Indicator) g_object_get(ATray.Indicator, "connected", &connected, nullptr);
  return connected;
}

void ArmRecheck(TTrayState& ATray);

gboolean OnRecheck(gpointer) {
  TTrayState& tray = Tray();
  tray.RecheckTimer = 0;
  if (!tray.Indicator || !tray.WatcherOwned || IndicatorConnected(tray)) return G_SOURCE_REMOVE;
  if (tray.Recreations >= kMaxRecreations) {
    fputs("ERR: the tray indicator does not reach the status-notifier watcher\n", stderr);
    return G_SOURCE_REMOVE;
  }
  ++tray.Recreations;
  ++tray.Generation;
  g_clear_object(&tray.Indicator);
  CreateIndicator(tray);
  ArmRecheck(tray);
  return G_SOURCE_REMOVE;
}

void ArmRecheck(TTrayState& ATray) {
  if (!ATray.RecheckTimer) ATray.RecheckTimer = g_timeout_add_seconds(kRecheckSeconds, OnRecheck, nullptr);
}

void CancelRecheck(TTrayState& ATray) {
  if (ATray.RecheckTimer) g_source_remove(ATray.RecheckTimer);
  ATray.RecheckTimer = 0;
}

void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer) {
  TTrayState& tray = Tray();
  tray.WatcherOwned = true;
  tray.Recreations = 0;
  ArmRecheck(tray);
}

void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer) {
  TTrayState& tray = Tray();
  tray.WatcherOwned = false;
  CancelRecheck(tray);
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
  tray.Status = APP_INDICATOR_STATUS_ACTIVE;
  th::CreateIndicator(tray);
  if (tray.Bus)
    tray.WatcherWatch =
        g_bus_watch_name_on_connection(tray.Bus, th::kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                       th::OnWatcherAppeared, th::OnWatcherVanished, nullptr, nullptr);
  return 0;
}

extern "C" void qzt_tray_unregister(void) {
  th::TTrayState& tray = th::Tray();
  tray.Callback = nullptr;
  if (tray.Indicator && tray.WatcherOwned && !th::IndicatorConnected(tray)) ++tray.Generation;
  if (tray.WatcherWatch) g_bus_unwatch_name(tray.WatcherWatch);
  tray.WatcherWatch = 0;
  tray.WatcherOwned = false;
  th::CancelRecheck(tray);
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
  if (tray.Indicator && AStatus <= APP_INDICATOR_STATUS_ATTENTION) {
    tray.Status = static_cast<AppIndicatorStatus>(AStatus);
    app_indicator_set_status(tray.Indicator, tray.Status);
  }
}

extern "C" int32_t qzt_tray_host_shown(void) {
  th::TTrayState& tray = th::Tray();
  if (!th::IndicatorConnected(tray)) return 0;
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
