// The desktop portal stand-in of the screen-cast tests
// (Tests/Fixtures/vexlo_portal_standin.py, a python3-dbusmock template) on
// the private bus of a PipeWire session, with the GDBus client that drives
// its controls and emits signals from a connection of the test's own.
//
// Includers define VEXLO_PORTAL_STANDIN, the template's path.
#pragma once

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "QztPWCast/Q3XDBusProxies.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XPipeWire.h"

namespace q3x::test {

using qztpwcast::kPortalBusName;
using qztpwcast::kPortalObjectPath;

// A GDBus client of the private bus: the stand-in's controls, and signals
// from a connection of the test's own.
class TBusClient {
 public:
  explicit TBusClient(const std::string& AAddress) {
    GError* error = nullptr;
    FConnection = g_dbus_connection_new_for_address_sync(
        AAddress.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (error) {
      ADD_FAILURE() << "the bus at '" << AAddress << "': " << error->message;
      g_error_free(error);
    }
  }
  ~TBusClient() { g_clear_object(&FConnection); }
  TBusClient(const TBusClient&) = delete;
  TBusClient& operator=(const TBusClient&) = delete;

  // The reply printed, "" on error; AArgs is consumed.
  std::string Call(const char* ADest, const std::string& APath, const char* AIface, const char* AMethod,
                   GVariant* AArgs) {
    if (!FConnection) {
      ADD_FAILURE() << AMethod << ": no connection to the bus";
      if (AArgs) g_variant_unref(g_variant_ref_sink(AArgs));
      return {};
    }
    GError* error = nullptr;
    GVariant* r = g_dbus_connection_call_sync(FConnection, ADest, APath.c_str(), AIface, AMethod, AArgs,
                                              nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (error) {
      ADD_FAILURE() << AMethod << ": " << error->message;
      g_error_free(error);
      return {};
    }
    // GDBus answers nothing and no error when it refuses its arguments.
    if (!r) {
      ADD_FAILURE() << AMethod << ": no reply";
      return {};
    }
    gchar* text = g_variant_print(r, TRUE);
    std::string out = text;
    g_free(text);
    g_variant_unref(r);
    return out;
  }
  bool NameHasOwner(const char* AName) {
    return Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                g_variant_new("(s)", AName)) == "(true,)";
  }
  void RequestName(const char* AName) {
    Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
         g_variant_new("(su)", AName, 4u));
  }
  // Emits a signal from this connection and waits until the bus has it.
  void Emit(const std::string& APath, const char* AIface, const char* AName, GVariant* AArgs) {
    if (!FConnection) {
      ADD_FAILURE() << AName << ": no connection to the bus";
      if (AArgs) g_variant_unref(g_variant_ref_sink(AArgs));
      return;
    }
    g_dbus_connection_emit_signal(FConnection, nullptr, APath.c_str(), AIface, AName, AArgs, nullptr);
    g_dbus_connection_flush_sync(FConnection, nullptr, nullptr);
  }

 private:
  GDBusConnection* FConnection = nullptr;
};

inline constexpr const char* kMockIface = "org.freedesktop.DBus.Mock";

class TStandIn {
 public:
  // A python3-dbusmock template on the session's bus, owning ABusName.
  TStandIn(const TPipeWireSession& ASession, const std::string& AAddress, const std::string& AParameters,
           const char* ATemplate = VEXLO_PORTAL_STANDIN, const char* ABusName = kPortalBusName)
      : FClient(AAddress), FBusName(ABusName) {
    std::vector<std::string> env = ASession.Env();
    env.push_back("PATH=/usr/bin:/bin");
    // Its log of calls stays out of the test's output (GetCalls has it).
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    FProcess.Start(
        {"/usr/bin/python3", "-m", "dbusmock", "--session", "--template", ATemplate, "-p", AParameters}, env,
        null);
    if (null >= 0) close(null);
    // Until the service owns its name.
    for (int i = 0; i < 1000 && FProcess.Pid() > 0 && !FClient.NameHasOwner(ABusName); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  bool Ready() { return FClient.NameHasOwner(FBusName.c_str()); }
  std::string Control(const std::string& APath, const char* AMethod, GVariant* AArgs) {
    return FClient.Call(FBusName.c_str(), APath, kMockIface, AMethod, AArgs);
  }
  std::string Calls(const std::string& APath = kPortalObjectPath) {
    return Control(APath, "GetCalls", nullptr);
  }
  void SetSilent(const char* AMethod, bool ASilent) {
    Control(kPortalObjectPath, "SetSilent", g_variant_new("(sb)", AMethod, ASilent));
  }
  // The next Responses of AMethod: the code and the results (a{sv} text).
  void SetResponse(const char* AMethod, uint32_t ACode, const char* AResults) {
    GVariant* results = g_variant_new_parsed(AResults);
    Control(kPortalObjectPath, "SetResponse", g_variant_new("(su@a{sv})", AMethod, ACode, results));
  }
  // Emits a signal from the stand-in's own connection.
  void EmitOwn(const std::string& APath, const char* AIface, const char* AName, const char* ASig,
               GVariant* AArgs) {
    Control(APath, "EmitSignal", g_variant_new("(sss@av)", AIface, AName, ASig, AArgs));
  }
  // The path of the last request it answered, as "(objectpath '...',)".
  std::string LastRequest() {
    const std::string printed = Control(kPortalObjectPath, "LastRequest", nullptr);
    const size_t a = printed.find('\''), b = printed.rfind('\'');
    return a == std::string::npos || b <= a ? std::string() : printed.substr(a + 1, b - a - 1);
  }
  // Until the process is stopped (its state in /proc is "T").
  bool WaitUntilStopped() {
    const std::string stat = "/proc/" + std::to_string(FProcess.Pid()) + "/stat";
    for (int i = 0; i < 1000; ++i) {
      std::ifstream in(stat);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const size_t paren = text.rfind(')');
      if (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'T') return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void Resume() { kill(FProcess.Pid(), SIGCONT); }
  ~TStandIn() {
    Resume();
    FProcess.Stop();
  }

 private:
  TBusClient FClient;
  std::string FBusName;
  TChildProcess FProcess;
};

}  // namespace q3x::test
