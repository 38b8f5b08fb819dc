// The QUIC library on loopback through its C header, against a server of
// the library, with segmentation offload (GSO) on and off: a 1 MiB message
// echoed; 200 × 1 MiB up and down (bytes per second and CPU milliseconds
// per MB of the sending and the receiving loop thread); 10,000 messages of
// 200 bytes, reliable and unreliable (messages per second); a 64-byte
// ping-pong (round trip p50 and p99). The study's prototype measured the
// same on the same kind of loopback, and Debian's ngtcp2 example client and
// server move the same 200 MiB (scripts/quic-reference.sh measures them and
// the AEAD beside this; docs/ARCHITECTURE.md has the figures).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Network/Quic/VexloQuic/vexlo_quic.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic_server.h"
#include "Support/Q3XTestCA.h"

namespace q3x {
namespace {

uint64_t QuicBenchCpuNs(clockid_t AClock) {
  timespec ts{};
  clock_gettime(AClock, &ts);
  return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

// One server and one connected client for the whole run, GSO on or off on
// both sides.
struct TQuicBenchPair {
  std::unique_ptr<test::TTestCA> CA;
  int32_t Server = -1, Client = -1;
  int64_t Connection = -1;
  std::thread Loop;
  std::mutex Lock;
  std::condition_variable Changed;
  bool Connected = false, Ended = false;
  uint64_t ServerMessages = 0, ServerBytes = 0, ClientBytes = 0, ClientMessages = 0;
  // The server's callback wakes a waiter only once a count it waits for is
  // reached: a wake-up per message would measure the lock, not the library.
  uint64_t WakeAtServerMessages = UINT64_MAX, WakeAtServerBytes = UINT64_MAX;
  std::atomic<bool> EchoOn{false};
  std::atomic<uint64_t> ServerCpuNs{0};  // the server loop's CPU time, sampled in its callbacks

  bool Start(bool AGso) {
    CA = std::make_unique<test::TTestCA>("Vexlo Bench");
    test::TTestCert leaf = CA->IssueLeaf("quicbench", "localhost", "DNS:localhost");
    std::string chain = test::WriteChainFile(CA->Folder() + "/chain.pem", leaf, CA->Intermediate());
    networkclient_init(nullptr, false);
    vqs_config config{};
    config.struct_size = sizeof config;
    config.address = "127.0.0.1";
    config.port = "0";
    config.certificate_file = chain.c_str();
    config.key_file = leaf.KeyFile.c_str();
    config.no_gso = AGso ? 0 : 1;
    vqs_callbacks callbacks{};
    callbacks.connection_opened = [](void* AState, int64_t AConnection) {
      static_cast<TQuicBenchPair*>(AState)->Note([&](TQuicBenchPair& p) { p.Connection = AConnection; });
    };
    callbacks.message_received = [](void* AState, int64_t AConnection, int64_t AChannel, int64_t,
                                    const uint8_t* AData, uint64_t ASize) {
      auto* self = static_cast<TQuicBenchPair*>(AState);
      if (self->EchoOn) vqs_send(self->Server, AConnection, AChannel, AData, ASize);
      self->ServerCpuNs.store(QuicBenchCpuNs(CLOCK_THREAD_CPUTIME_ID));
      bool wake;
      {
        std::lock_guard guard(self->Lock);
        self->ServerMessages++;
        self->ServerBytes += ASize;
        wake = self->ServerMessages >= self->WakeAtServerMessages ||
               self->ServerBytes >= self->WakeAtServerBytes;
      }
      if (wake) self->Changed.notify_all();
    };
    char error[200];
    Server = vqs_start(&config, &callbacks, this, error, sizeof error);
    if (Server < 0) return false;
    Table.verify_cert = [](void*, const uint8_t*, int32_t, int32_t) { return true; };
    Table.connected = [](void* AState) {
      static_cast<TQuicBenchPair*>(AState)->Note([](TQuicBenchPair& p) { p.Connected = true; });
    };
    Table.disconnected = [](void* AState) {
      static_cast<TQuicBenchPair*>(AState)->Note([](TQuicBenchPair& p) { p.Ended = true; });
    };
    Table.connection_fail = [](void* AState, const void*, const char*) {
      static_cast<TQuicBenchPair*>(AState)->Note([](TQuicBenchPair& p) { p.Ended = true; });
    };
    Table.on_message_received = [](void* AState, const uint8_t*, uint64_t, const uint8_t*, uint64_t ASize,
                                   int64_t, int64_t, int64_t) {
      static_cast<TQuicBenchPair*>(AState)->Note([&](TQuicBenchPair& p) {
        p.ClientBytes += ASize;
        p.ClientMessages++;
      });
    };
    Client = create_network_client();
    nc_settings settings;
    nc_default_settings(&settings);
    settings.gso = AGso ? 1 : 0;
    nc_set_settings(Client, &settings);
    std::string port = std::to_string(vqs_port(Server));
    Loop = std::thread([this, port] {
      if (nc_connect(Client, "localhost", port.c_str(), &Table, this) == 0) nc_process_loop(Client);
    });
    std::unique_lock guard(Lock);
    Changed.wait(guard, [&] { return (Connected && Connection > 0) || Ended; });
    return Connected;
  }
  // Waits until the server has seen AMessages messages or ABytes bytes in
  // all, or the connection ended; false when it ended first.
  bool WaitServer(uint64_t AMessages, uint64_t ABytes,
                  std::chrono::milliseconds AAtMost = std::chrono::hours(1)) {
    std::unique_lock guard(Lock);
    WakeAtServerMessages = AMessages;
    WakeAtServerBytes = ABytes;
    bool reached = Changed.wait_for(
        guard, AAtMost, [&] { return ServerMessages >= AMessages || ServerBytes >= ABytes || Ended; });
    WakeAtServerMessages = WakeAtServerBytes = UINT64_MAX;
    return reached && !Ended;
  }
  template <class TChange>
  void Note(TChange&& AChange) {
    std::lock_guard guard(Lock);
    AChange(*this);
    Changed.notify_all();
  }
  // The server loop's CPU time, fresh: a byte to the server, which samples
  // it as the byte arrives.
  uint64_t ServerCpuNow() {
    if (SampleChannel < 0) SampleChannel = nc_open_channel(Client, true, 1);
    uint64_t before;
    {
      std::lock_guard guard(Lock);
      before = ServerMessages;
    }
    const uint8_t byte = 0;
    nc_channel_send(Client, SampleChannel, &byte, 1);
    WaitServer(before + 1, UINT64_MAX);
    return ServerCpuNs.load();
  }
  int64_t SampleChannel = -1;
  // The client loop thread's CPU time.
  uint64_t ClientCpuNs() {
    clockid_t clock;
    if (pthread_getcpuclockid(Loop.native_handle(), &clock) != 0) return 0;
    return QuicBenchCpuNs(clock);
  }
  ~TQuicBenchPair() {
    if (Client > 0) destroy_network_client(Client);
    if (Loop.joinable()) Loop.join();
    if (Server > 0) vqs_stop(Server);
  }
  nc_callback Table{};
};

TQuicBenchPair* Pair(bool AGso) {
  static std::unique_ptr<TQuicBenchPair> pairs[2];
  static std::once_flag once[2];
  std::call_once(once[AGso ? 1 : 0], [&] {
    auto p = std::make_unique<TQuicBenchPair>();
    if (p->Start(AGso)) pairs[AGso ? 1 : 0] = std::move(p);
  });
  return pairs[AGso ? 1 : 0].get();
}

TQuicBenchPair* PairOrSkip(benchmark::State& AState) {
  TQuicBenchPair* pair = Pair(AState.range(0) != 0);
  if (!pair) AState.SkipWithError("no QUIC connection on loopback");
  return pair;
}

void BM_QuicEcho1MiB(benchmark::State& state) {
  TQuicBenchPair* pair = PairOrSkip(state);
  if (!pair) return;
  pair->EchoOn = true;
  int64_t channel = nc_open_channel(pair->Client, true, 1);
  std::vector<uint8_t> message(1 << 20, 0x5a);
  for (auto _ : state) {
    uint64_t before;
    {
      std::lock_guard guard(pair->Lock);
      before = pair->ClientBytes;
    }
    nc_channel_send(pair->Client, channel, message.data(), message.size());
    std::unique_lock guard(pair->Lock);
    pair->Changed.wait(guard, [&] { return pair->ClientBytes >= before + message.size() || pair->Ended; });
  }
  nc_close_channel(pair->Client, channel);
  pair->EchoOn = false;
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(message.size()));
}
BENCHMARK(BM_QuicEcho1MiB)->ArgName("gso")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 × 1 MiB one way: up (client to server) or down.
void BM_Quic200MiB(benchmark::State& state) {
  TQuicBenchPair* pair = PairOrSkip(state);
  if (!pair) return;
  const bool up = state.range(1) != 0;
  constexpr int CCount = 200;
  constexpr uint64_t CSize = 1 << 20;
  std::vector<uint8_t> message(CSize, 0x6b);
  int64_t channel =
      up ? nc_open_channel(pair->Client, true, 0) : vqs_open_channel(pair->Server, pair->Connection, true, 0);
  double senderNs = 0, receiverNs = 0;
  for (auto _ : state) {
    uint64_t serverCpu = pair->ServerCpuNow(), clientCpu = pair->ClientCpuNs();
    uint64_t before;
    {
      std::lock_guard guard(pair->Lock);
      before = up ? pair->ServerBytes : pair->ClientBytes;
    }
    for (int i = 0; i < CCount; ++i) {
      if (up)
        nc_channel_send(pair->Client, channel, message.data(), message.size());
      else
        vqs_send(pair->Server, pair->Connection, channel, message.data(), message.size());
    }
    if (up) {
      pair->WaitServer(UINT64_MAX, before + CCount * CSize);
    } else {
      std::unique_lock guard(pair->Lock);
      pair->Changed.wait(guard, [&] { return pair->ClientBytes >= before + CCount * CSize || pair->Ended; });
    }
    double client = double(pair->ClientCpuNs() - clientCpu),
           server = double(pair->ServerCpuNow() - serverCpu);
    senderNs += up ? client : server;
    receiverNs += up ? server : client;
  }
  if (up)
    nc_close_channel(pair->Client, channel);
  else
    vqs_close_channel(pair->Server, pair->Connection, channel);
  const double megabytes = double(state.iterations()) * CCount * CSize / 1e6;
  state.SetBytesProcessed(int64_t(state.iterations()) * CCount * int64_t(CSize));
  state.counters["sender_cpu_ms_per_MB"] = senderNs / 1e6 / megabytes;
  state.counters["receiver_cpu_ms_per_MB"] = receiverNs / 1e6 / megabytes;
}
BENCHMARK(BM_Quic200MiB)
    ->ArgNames({"gso", "up"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 10,000 × 200 B to the server, reliable or unreliable.
void BM_Quic10000x200B(benchmark::State& state) {
  TQuicBenchPair* pair = PairOrSkip(state);
  if (!pair) return;
  const bool reliable = state.range(1) != 0;
  int64_t channel = nc_open_channel(pair->Client, reliable, 1);
  std::vector<uint8_t> message(200, 0x33);
  constexpr int CCount = 10000;
  int64_t lost = 0;
  for (auto _ : state) {
    uint64_t before;
    {
      std::lock_guard guard(pair->Lock);
      before = pair->ServerMessages;
    }
    for (int i = 0; i < CCount; ++i) nc_channel_send(pair->Client, channel, message.data(), message.size());
    // Unreliable messages may be lost: a time-out ends the wait for them.
    if (!pair->WaitServer(
            before + CCount, UINT64_MAX,
            reliable ? std::chrono::milliseconds(std::chrono::hours(1)) : std::chrono::seconds(5))) {
      std::lock_guard guard(pair->Lock);
      lost += int64_t(before + CCount - std::min<uint64_t>(before + CCount, pair->ServerMessages));
    }
  }
  nc_close_channel(pair->Client, channel);
  state.SetItemsProcessed(int64_t(state.iterations()) * CCount);
  state.SetBytesProcessed(int64_t(state.iterations()) * CCount * 200);
  state.counters["lost"] = double(lost);
}
BENCHMARK(BM_Quic10000x200B)
    ->ArgNames({"gso", "reliable"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 64 B echoed on a high-priority reliable channel, one at a time.
void BM_QuicPingPong64B(benchmark::State& state) {
  TQuicBenchPair* pair = PairOrSkip(state);
  if (!pair) return;
  pair->EchoOn = true;
  int64_t channel = nc_open_channel(pair->Client, true, 1);
  std::vector<uint8_t> message(64, 0x21);
  std::vector<double> trips;
  for (auto _ : state) {
    uint64_t before;
    {
      std::lock_guard guard(pair->Lock);
      before = pair->ClientMessages;
    }
    auto started = std::chrono::steady_clock::now();
    nc_channel_send(pair->Client, channel, message.data(), message.size());
    std::unique_lock guard(pair->Lock);
    pair->Changed.wait(guard, [&] { return pair->ClientMessages > before || pair->Ended; });
    trips.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
  }
  nc_close_channel(pair->Client, channel);
  pair->EchoOn = false;
  if (trips.empty()) return;
  std::sort(trips.begin(), trips.end());
  state.counters["p50_us"] = trips[trips.size() / 2];
  state.counters["p99_us"] = trips[std::min(trips.size() - 1, trips.size() * 99 / 100)];
}
BENCHMARK(BM_QuicPingPong64B)
    ->ArgName("gso")
    ->Arg(1)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace q3x
