// The sleep watcher: listens for the login manager's PrepareForSleep signal
// on the system bus and runs its own GLib main loop on a thread of its own.
//
// The watcher owns its connection, its main context and its thread: the
// signal handler runs on the watcher thread only, and Stop joins that thread,
// so once Stop returns the callback is not called any more.
#include <gio/gio.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::sleep_watcher_detail {

// What one running watcher holds on the bus.
struct TSleepWatcherLink {
  GDBusConnection* Connection = nullptr;
  GDBusProxy* Proxy = nullptr;
  gulong SignalHandler = 0;
  GMainContext* Context = nullptr;
};

struct TSleepWatcher {
  std::mutex Lock;  // serialises Start and Stop
  std::atomic<TSleepWatcherCallback> Callback{nullptr};
  TSleepWatcherLink Link;
  std::shared_ptr<std::atomic<bool>> Stopping;  // the current thread's stop flag
  TQ3XJoinableThread Thread;                    // joinable while the watcher runs
};

TSleepWatcher& Watcher() {
  static TSleepWatcher watcher;
  return watcher;
}

void OnPrepareForSleep(GDBusProxy*, gchar*, gchar* ASignalName, GVariant* AParameters, gpointer) {
  if (g_strcmp0(ASignalName, "PrepareForSleep") != 0) return;
  if (!g_variant_is_of_type(AParameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean sleeping = FALSE;
  g_variant_get(AParameters, "(b)", &sleeping);
  if (TSleepWatcherCallback cb = Watcher().Callback.load()) cb(sleeping ? 1 : 0);
}

void ReleaseLink(TSleepWatcherLink& l) {
  if (l.Proxy && l.SignalHandler) g_signal_handler_disconnect(l.Proxy, l.SignalHandler);
  l.SignalHandler = 0;
  g_clear_object(&l.Proxy);
  if (l.Connection) g_dbus_connection_close_sync(l.Connection, nullptr, nullptr);
  g_clear_object(&l.Connection);
  // The proxy's signal subscriptions end with callbacks queued in the
  // watcher's context: run them before the context goes.
  if (l.Context) {
    g_main_context_push_thread_default(l.Context);
    while (g_main_context_iteration(l.Context, FALSE)) {
    }
    g_main_context_pop_thread_default(l.Context);
  }
  g_clear_pointer(&l.Context, g_main_context_unref);
}

int32_t FailStart(TSleepWatcher& w, int32_t ACode) {
  ReleaseLink(w.Link);
  w.Callback.store(nullptr);
  return ACode;
}

}  // namespace q3x::sleep_watcher_detail

extern "C" int32_t SleepWatcherStart(TSleepWatcherCallback ACallback) {
  using namespace q3x::sleep_watcher_detail;
  TSleepWatcher& w = Watcher();
  std::lock_guard g(w.Lock);
  if (w.Thread.Joinable()) return 3;
  w.Callback.store(ACallback);
  TSleepWatcherLink& l = w.Link;

  // A connection of our own, so that a bus that went away is reached afresh
  // by the next start.
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (address)
    l.Connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
  g_free(address);
  g_clear_error(&error);
  if (!l.Connection) {
    return FailStart(w, 1);
  }
  g_dbus_connection_set_exit_on_close(l.Connection, FALSE);

  // The proxy delivers its signals in the thread-default context current
  // when it is made: the watcher's own.
  l.Context = g_main_context_new();
  g_main_context_push_thread_default(l.Context);
  l.Proxy = g_dbus_proxy_new_sync(l.Connection,
                                  static_cast<GDBusProxyFlags>(G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES |
                                                               G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START),
                                  nullptr, "org.freedesktop.login1", "/org/freedesktop/login1",
                                  "org.freedesktop.login1.Manager", nullptr, &error);
  g_main_context_pop_thread_default(l.Context);
  g_clear_error(&error);
  if (!l.Proxy) {
    return FailStart(w, 2);
  }
  l.SignalHandler = g_signal_connect(l.Proxy, "g-signal", G_CALLBACK(OnPrepareForSleep), nullptr);
  // One round trip to the bus after the proxy's match rule went out: once
  // Start returns, the bus routes the signal to us.
  if (GVariant* id = g_dbus_connection_call_sync(
          l.Connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
          nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr))
    g_variant_unref(id);
  // The thread iterates the context until Stop raises the flag and wakes it
  // (a flag rather than a main loop's quit, which a loop that has not started
  // running yet would miss).
  w.Stopping = std::make_shared<std::atomic<bool>>(false);
  w.Thread = q3x::TQ3XJoinableThread([stopping = w.Stopping, context = l.Context] {
    g_main_context_push_thread_default(context);
    while (!stopping->load()) g_main_context_iteration(context, TRUE);
    g_main_context_pop_thread_default(context);
  });
  return 0;
}

extern "C" void SleepWatcherStop(void) {
  using namespace q3x::sleep_watcher_detail;
  TSleepWatcher& w = Watcher();
  q3x::TQ3XJoinableThread thread;
  TSleepWatcherLink link;
  {
    std::lock_guard g(w.Lock);
    if (!w.Thread.Joinable()) return;
    w.Callback.store(nullptr);
    w.Stopping->store(true);
    g_main_context_wakeup(w.Link.Context);
    if (w.Thread.IsCurrent()) {
      // Stopped from its own callback: the thread ends after this dispatch;
      // what it still uses is left to it (not reused by a later start).
      w.Thread.Detach();
      w.Link = {};
      return;
    }
    // The running watcher is taken out under the lock and joined after it:
    // a callback that stops the watcher meanwhile finds it stopped instead
    // of waiting for the lock that this join holds.
    thread = std::move(w.Thread);
    link = std::exchange(w.Link, {});
  }
  thread.Join();
  ReleaseLink(link);
}
