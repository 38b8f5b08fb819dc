/*
 * Start brings up a private bus, points the system bus variable at it, launches the mock and opens
 * a connection, each step relying on the one before. That connection then serves both the poll for
 * the login manager's name and the emitting of sleep signals. Teardown drops it before stopping
 * the mock.
 */
#include "Support/Q3XMockedLogind.h"

#include <gio/gio.h>

#include <cstdlib>

#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::test {

TSystemBusAddress::TSystemBusAddress(const std::string& AAddress) {
  // A variable set to an empty string counts as present, so FHadOld, not FOld, decides between
  // restoring and unsetting.
  if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
    FOld = old;
    FHadOld = true;
  }
  setenv("DBUS_SYSTEM_BUS_ADDRESS", AAddress.c_str(), 1);
}

TSystemBusAddress::~TSystemBusAddress() {
  if (FHadOld)
    setenv("DBUS_SYSTEM_BUS_ADDRESS", FOld.c_str(), 1);
  else
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

TMockedLogind::~TMockedLogind() {
  g_clear_object(&FConnection);
  FMock.Stop();
}

std::string TMockedLogind::Start() {
  if (FBus.Address().empty()) return "dbus-daemon did not start";
  // Must precede the mock's start: with --system, dbusmock finds its bus through this variable.
  FAddress = std::make_unique<TSystemBusAddress>(FBus.Address());
  if (!FMock.Start({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"}))
    return "python3-dbusmock did not start";
  FConnection = g_dbus_connection_new_for_address_sync(
      FBus.Address().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (!FConnection) return "no connection to the private bus";
  if (!WaitPumping([this] { return LoginManagerPresent(); }, 20000))
    return "the mocked logind did not appear";
  return {};
}

bool TMockedLogind::LoginManagerPresent() {
  // Asks the bus daemon itself, which answers before the mock has its name; a failed call reads as
  // not yet present.
  GVariant* r = g_dbus_connection_call_sync(
      FConnection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.freedesktop.login1"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr, nullptr);
  gboolean has = FALSE;
  if (r) {
    g_variant_get(r, "(b)", &has);
    g_variant_unref(r);
  }
  return has;
}

bool TMockedLogind::EmitPrepareForSleep(bool ASleeping) {
  if (!FConnection) return false;
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
  g_variant_builder_add(&args, "v", g_variant_new_boolean(ASleeping));
  GError* error = nullptr;
  // The mock takes the signal's arguments as an array of variants, here one boolean matching
  // signature "b"; g_variant_new consumes the builder.
  GVariant* r = g_dbus_connection_call_sync(
      FConnection, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.DBus.Mock",
      "EmitSignal", g_variant_new("(sssav)", "org.freedesktop.login1.Manager", "PrepareForSleep", "b", &args),
      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (error) g_error_free(error);
  if (!r) return false;
  g_variant_unref(r);
  return true;
}

}  // namespace q3x::test
