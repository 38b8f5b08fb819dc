// The QUIC library on loopback through its C header: a 1 MiB message echoed
// by a server of the library, and 10,000 messages of 200 bytes to the
// server, counted there (bytes and messages per second). The study's
// prototype measured the same two on the same kind of loopback (its
// figures stand beside these in docs/ARCHITECTURE.md).
#include <benchmark/benchmark.h>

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

// One server and one connected client for the whole run.
struct TQuicBenchPair {
  std::unique_ptr<test::TTestCA> CA;
  int32_t Server = -1, Client = -1;
  std::thread Loop;
  std::mutex Lock;
  std::condition_variable Changed;
  bool Connected = false, Ended = false;
  uint64_t ServerMessages = 0, ClientBytes = 0;
  bool EchoOn = false;

  bool Start() {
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
    vqs_callbacks callbacks{};
    callbacks.message_received = [](void* AState, int64_t AConnection, int64_t AChannel, int64_t,
                                    const uint8_t* AData, uint64_t ASize) {
      auto* self = static_cast<TQuicBenchPair*>(AState);
      if (self->EchoOn) vqs_send(self->Server, AConnection, AChannel, AData, ASize);
      std::lock_guard guard(self->Lock);
      self->ServerMessages++;
      self->Changed.notify_all();
    };
    char error[200];
    Server = vqs_start(&config, &callbacks, this, error, sizeof error);
    if (Server < 0) return false;
    static nc_callback table{};
    table.verify_cert = [](void*, const uint8_t*, int32_t, int32_t) { return true; };
    table.connected = [](void* AState) {
      static_cast<TQuicBenchPair*>(AState)->Note([](TQuicBenchPair& p) { p.Connected = true; });
    };
    table.disconnected = [](void* AState) {
      static_cast<TQuicBenchPair*>(AState)->Note([](TQuicBenchPair& p) { p.Ended = true; });
    };
    table.connection_fail = [](void* AState, const void*, const char*) {
      static_cast<TQuicBenchPair*>(AState)->Note([](TQuicBenchPair& p) { p.Ended = true; });
    };
    table.on_message_received = [](void* AState, const uint8_t*, uint64_t, const uint8_t*, uint64_t ASize,
                                   int64_t, int64_t, int64_t) {
      static_cast<TQuicBenchPair*>(AState)->Note([&](TQuicBenchPair& p) { p.ClientBytes += ASize; });
    };
    Client = create_network_client();
    std::string port = std::to_string(vqs_port(Server));
    Loop = std::thread([this, port] {
      if (nc_connect(Client, "localhost", port.c_str(), &table, this) == 0) nc_process_loop(Client);
    });
    std::unique_lock guard(Lock);
    Changed.wait(guard, [&] { return Connected || Ended; });
    return Connected;
  }
  template <class TChange>
  void Note(TChange&& AChange) {
    std::lock_guard guard(Lock);
    AChange(*this);
    Changed.notify_all();
  }
  ~TQuicBenchPair() {
    if (Client > 0) destroy_network_client(Client);
    if (Loop.joinable()) Loop.join();
    if (Server > 0) vqs_stop(Server);
  }
};

TQuicBenchPair* Pair() {
  static std::unique_ptr<TQuicBenchPair> pair = [] {
    auto p = std::make_unique<TQuicBenchPair>();
    if (!p->Start()) p.reset();
    return p;
  }();
  return pair.get();
}

void BM_QuicEcho1MiB(benchmark::State& state) {
  TQuicBenchPair* pair = Pair();
  if (!pair) {
    state.SkipWithError("no QUIC connection on loopback");
    return;
  }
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
BENCHMARK(BM_QuicEcho1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Quic10000x200B(benchmark::State& state) {
  TQuicBenchPair* pair = Pair();
  if (!pair) {
    state.SkipWithError("no QUIC connection on loopback");
    return;
  }
  int64_t channel = nc_open_channel(pair->Client, true, 1);
  std::vector<uint8_t> message(200, 0x33);
  constexpr int CCount = 10000;
  for (auto _ : state) {
    uint64_t before;
    {
      std::lock_guard guard(pair->Lock);
      before = pair->ServerMessages;
    }
    for (int i = 0; i < CCount; ++i) nc_channel_send(pair->Client, channel, message.data(), message.size());
    std::unique_lock guard(pair->Lock);
    pair->Changed.wait(guard, [&] { return pair->ServerMessages >= before + CCount || pair->Ended; });
  }
  nc_close_channel(pair->Client, channel);
  state.SetItemsProcessed(int64_t(state.iterations()) * CCount);
  state.SetBytesProcessed(int64_t(state.iterations()) * CCount * 200);
}
BENCHMARK(BM_Quic10000x200B)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace q3x
