// The screen caster's decoding of a desktop portal's Response: results of
// 1,000 and 100,000 entries (text keys, unsigned values), each read into the
// value tree and then looked up once (the last entry of a key, one pass).
// The time per entry stays the same from one size to the other: the
// decoding is linear in the message.
//
// Then a whole cast through the tests' portal stand-in on a private
// PipeWire session (weston, bus, daemon, session manager, producer): from
// the caster's start to its first frame, beside one bare
// "dbus-send --print-reply" round trip to the stand-in on the same bus.
//
// Measured at -O2 on a busy 15-core machine: 1.05 ms for 1,000 entries and
// 131 ms for 100,000 (1.05 and 1.31 us an entry: linear, the larger one
// out of cache); a cast to its first frame 105 ms (five portal calls, two
// property reads, the PipeWire connection and negotiation) against 8.2 ms
// for the one dbus-send (mostly starting the process).
#include <benchmark/benchmark.h>
#include <dbus/dbus.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "QztPWCast/Q3XDBusProxies.h"
#include "QztPWCast/Q3XPipeWireScreenCaster.h"
#include "Support/Q3XPipeWire.h"
#include "Support/Q3XRunCommand.h"

namespace qztpwcast {
namespace portal_response_bench {

DBusMessage* BuildResponse(int64_t AEntries) {
  DBusMessage* m = dbus_message_new_signal("/org/freedesktop/portal/desktop/request/1_1/vexlo_1",
                                           kRequestInterface, "Response");
  DBusMessageIter iter, dict;
  dbus_message_iter_init_append(m, &iter);
  dbus_uint32_t code = 0;
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &code);
  dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
  for (int64_t i = 0; i < AEntries; ++i) {
    DBusMessageIter entry, variant;
    const std::string key = "key" + std::to_string(i % 1000);
    const char* k = key.c_str();
    dbus_uint32_t value = dbus_uint32_t(i);
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &k);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "u", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
  }
  dbus_message_iter_close_container(&iter, &dict);
  return m;
}

void BM_PWCastPortalResponseDecode(benchmark::State& state) {
  DBusMessage* message = BuildResponse(state.range(0));
  for (auto _ : state) {
    const TIorg_freedesktop_portal_RequestResponse response(message);
    benchmark::DoNotOptimize(response.Results.Find("key999").Int);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  dbus_message_unref(message);
}
BENCHMARK(BM_PWCastPortalResponseDecode)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The session, the producer and the stand-in, started once for the
// program; the process's session bus is the session's.
struct TCastPeers {
  q3x::test::TPipeWireSession Session;
  std::unique_ptr<q3x::test::TPWCastProducer> Producer;
  q3x::test::TChildProcess StandIn;
  bool Ready = false;

  TCastPeers() {
    if (!Session.Ready()) return;
    for (const std::string& e : Session.Env()) {
      const size_t eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    Producer = std::make_unique<q3x::test::TPWCastProducer>(Session, VEXLO_PWCAST_PRODUCER,
                                                            std::vector<std::string>{"--buffers", "memfd"});
    if (Producer->NodeId() <= 0) return;
    std::vector<std::string> env = Session.Env();
    env.push_back("PATH=/usr/bin:/bin");
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    StandIn.Start({"/usr/bin/python3", "-m", "dbusmock", "--session", "--template", VEXLO_PORTAL_STANDIN,
                   "-p", "{\"node_id\": " + std::to_string(Producer->NodeId()) + "}"},
                  env, null);
    if (null >= 0) close(null);
    DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, nullptr);
    if (!bus) return;
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    for (int i = 0; i < 1000 && !Ready; ++i) {
      Ready = dbus_bus_name_has_owner(bus, kPortalBusName, nullptr);
      if (!Ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    dbus_connection_unref(bus);
  }
};

TCastPeers& Peers() {
  static TCastPeers peers;
  return peers;
}

void BM_PWCastStartToFirstFrame(benchmark::State& state) {
  if (!Peers().Ready) {
    state.SkipWithError("the PipeWire session or the portal stand-in did not start");
    return;
  }
  for (auto _ : state) {
    TQ3XPipeWireScreenCaster caster;
    caster.StartScreenCast(true, false);
    TCaptureFrame frame;
    while (caster.State() == scsPipewireLooping && !caster.GetNextFrame(frame)) caster.Step();
    if (frame.Counter == 0) state.SkipWithError("no frame");
    state.PauseTiming();
    caster.StopScreenCast(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PWCastStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PWCastDBusSendRoundTrip(benchmark::State& state) {
  if (!Peers().Ready) {
    state.SkipWithError("the portal stand-in did not start");
    return;
  }
  const std::string command =
      "dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop "
      "/org/freedesktop/portal/desktop "
      "org.freedesktop.DBus.Peer.Ping >/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("dbus-send failed");
}
BENCHMARK(BM_PWCastDBusSendRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace portal_response_bench
}  // namespace qztpwcast
