// The QUIC network client on loopback, against a server of the library on
// UDP 443 of 127.0.0.11 that counts what arrives: 1 KB and 50 KB messages
// per second through the client alone, through the sender QoS mitigation
// at high priority (passed straight through) and at normal priority
// (drained one per millisecond by design), beside the library's client
// alone on the same connection kind; and the CPU share of one core that an
// idle mitigation thread takes.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "Packages/Network/Quic/Q3XQuicNetworkClient.h"
#include "Packages/Network/Quic/Q3XSenderQosMitiger.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic_server.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XTestCA.h"

namespace q3x {
namespace {

// The server's callback raises Messages and the benchmark thread polls it in WaitFor, hence the
// atomic. The callback reaches the object through a raw pointer, so the object must stay at its
// address while the server runs.
struct TQuicClientBenchServer {
  std::unique_ptr<test::TTestCA> CA;
  test::TTestCert Leaf;
  std::string Chain;
  int32_t Server = -1;
  std::atomic<uint64_t> Messages{0};

  bool Start() {
    CA = std::make_unique<test::TTestCA>("Vexlo Client Bench");
    // The leaf names the IP address that the server binds below and that the clients connect to;
    // the three must change together.
    Leaf = CA->IssueLeaf("quicclientbench", "127.0.0.11", "IP:127.0.0.11");
    Chain = test::WriteChainFile(CA->Folder() + "/chain.pem", Leaf, CA->Intermediate());
    CA->StartOcsp();
    QztTLSSetTrustFolder(CA->TrustDir().c_str());
    InitializeQuicNetworkClientUnit(nullptr);
    vqs_config config{};
    config.struct_size = sizeof config;
    config.address = "127.0.0.11";
    config.port = "443";
    config.certificate_file = Chain.c_str();
    config.key_file = Leaf.KeyFile.c_str();
    // Static, so the table outlives this call. The lambda captures nothing, as a plain function
    // pointer requires, and finds its object through AState.
    static const vqs_callbacks callbacks{
        nullptr, nullptr,
        [](void* AState, int64_t, int64_t AChannel, int64_t, const uint8_t*, uint64_t) {
          // Messages on channel INT64_MAX stay out of the count, which would otherwise reach a
          // batch's target too early.
          if (AChannel != INT64_MAX) ++static_cast<TQuicClientBenchServer*>(AState)->Messages;
        },
        nullptr};
    char error[256] = {};
    Server = vqs_start(&config, &callbacks, this, error, sizeof error);
    return Server > 0;
  }
  // ACount is a running total since the server started, not a number of further messages. Polling
  // can add about 200 µs to a batch, or 0.2 µs per message for a batch of 1000. False means the
  // total was still short after 60 seconds.
  bool WaitFor(uint64_t ACount) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Messages.load() < ACount)
      if (std::chrono::steady_clock::now() > end)
        return false;
      else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return true;
  }
};

TQuicClientBenchServer& BenchServer() {
  // Started once, on first use, and never deleted, so the pointer held by the callbacks stays
  // valid. A failed start is remembered as -1: later benchmarks skip instead of trying again.
  static TQuicClientBenchServer* server = [] {
    auto* s = new TQuicClientBenchServer();
    if (!s->Start()) s->Server = -1;
    return s;
  }();
  return *server;
}

struct TBenchConnected : TInterfacedObject, IQ3XNetworkClientCallback {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback, IQ3XMsgReceiver)
  void Connected() override { Up = true; }
  void ConnectionFail(TQ3XConnectionError, const std::string&) override { Failed = true; }
  void Disconnected() override {}
  void Receive(const TQ3XByteArray&) override {}
  std::atomic<bool> Up{false}, Failed{false};
};

// AMode 0: the client alone; 1: through the mitigation at high priority;
// 2: through the mitigation at normal priority.
void BM_QuicClientMessages(benchmark::State& AState) {
  TQuicClientBenchServer& server = BenchServer();
  if (server.Server <= 0) return AState.SkipWithError("no QUIC server on 127.0.0.11:443");
  const size_t size = size_t(AState.range(0));
  const int mode = int(AState.range(1));
  Ptr<IQ3XNetworkClient> client = MakeAs<IQ3XNetworkClient, TQ3XQuicNetworkClient>();
  Ptr<TQ3XSenderQosMitiger> mitiger;
  if (mode > 0) {
    // The mitigation wraps the bare client and then takes its place in the variable, so connecting
    // and sending below are the same code in all modes.
    mitiger = Make<TQ3XSenderQosMitiger>(client);
    mitiger->HandleQoSResults({4000000000u, nsOptimal}, {}, 0, 0);
    client = Ptr<IQ3XNetworkClient>(mitiger);
  }
  auto callback = Make<TBenchConnected>();
  client->Connect("127.0.0.11", nullptr, Ptr<IQ3XNetworkClientCallback>(callback));
  while (!callback->Up && !callback->Failed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (callback->Failed) return AState.SkipWithError("the connection failed");
  // One shared block serves every send, so the loop does not allocate a payload per message.
  auto data = std::make_shared<TBytes>(size, uint8_t(0x33));
  // At one message per millisecond, 100 normal-priority messages already take about 100 ms; 1000
  // would take a second per iteration.
  const int batch = mode == 2 ? 100 : 1000;
  uint64_t sent = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : AState) {
    // Correct only because the previous batch has fully arrived: with 3000 counted and a batch of
    // 1000, the wait ends at 4000. Waiting for arrival makes the time cover delivery and not just
    // queueing.
    const uint64_t target = server.Messages.load() + uint64_t(batch);
    for (int i = 0; i < batch; ++i) client->Send(data, 5, true, mode == 2 ? mpNormal : mpHigh);
    if (!server.WaitFor(target)) return AState.SkipWithError("messages did not arrive");
    sent += uint64_t(batch);
  }
  AState.counters["messages/s"] = benchmark::Counter(double(sent), benchmark::Counter::kIsRate);
  // "x_bare": the time per message over that of the bare client (mode 0,
  // measured before for the same size).
  static std::map<size_t, double> bareNanosPerMessage;
  // Sent is zero if no batch ran, so the divisor falls back to 1.
  const double nanosPerMessage =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
      double(sent ? sent : 1);
  // The map is static to carry the mode 0 figure into the later runs of the same size; a repeated
  // mode 0 run overwrites it. With 1000 ns bare and 2500 ns here, x_bare is 2.5. If a filter
  // leaves mode 0 out, the counter is not reported.
  if (mode == 0)
    bareNanosPerMessage[size] = nanosPerMessage;
  else if (const auto bare = bareNanosPerMessage.find(size); bare != bareNanosPerMessage.end())
    AState.counters["x_bare"] = nanosPerMessage / bare->second;
  AState.SetBytesProcessed(int64_t(sent * size));
  if (mitiger) mitiger->Finalize();
}
// Wall-clock time is used because much of the work happens outside the benchmark thread, whose own
// CPU time would miss it.
BENCHMARK(BM_QuicClientMessages)
    ->ArgsProduct({{1024, 51200}, {0, 1, 2}})
    ->ArgNames({"bytes", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The library's own client on the same kind of connection.
void BM_QuicLibraryAloneMessages(benchmark::State& AState) {
  TQuicClientBenchServer& server = BenchServer();
  if (server.Server <= 0) return AState.SkipWithError("no QUIC server on 127.0.0.11:443");
  const size_t size = size_t(AState.range(0));
  // The callbacks write to this stack object from the loop thread, so that thread must be joined
  // on every way out of the function.
  struct TState {
    std::atomic<bool> Up{false}, Failed{false};
  } state;
  nc_callback table{};
  table.verify_cert = [](void*, const uint8_t*, int32_t, int32_t) { return true; };
  table.connected = [](void* AState) { static_cast<TState*>(AState)->Up = true; };
  table.disconnected = [](void*) {};
  table.connection_fail = [](void* AState, const void*, const char*) {
    static_cast<TState*>(AState)->Failed = true;
  };
  table.on_message_received = [](void*, const uint8_t*, uint64_t, const uint8_t*, uint64_t, int64_t, int64_t,
                                 int64_t) {};
  const int32_t handle = create_network_client();
  // The processing loop occupies its thread for as long as the connection is served, so it cannot
  // run on the benchmark thread.
  std::thread loop([&] {
    if (nc_connect(handle, "127.0.0.11", "443", &table, &state) == 0) nc_process_loop(handle);
  });
  while (!state.Up && !state.Failed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (state.Failed) {
    // Here the join comes first and relies on the loop ending by itself after a failed connection;
    // the normal path below destroys the client first.
    loop.join();
    destroy_network_client(handle);
    return AState.SkipWithError("the connection failed");
  }
  const int64_t channel = nc_open_channel(handle, true, 1);
  std::vector<uint8_t> data(size, 0x33);
  uint64_t sent = 0;
  for (auto _ : AState) {
    // The batch size equals that of modes 0 and 1 above, so times per iteration compare directly.
    const uint64_t target = server.Messages.load() + 1000;
    for (int i = 0; i < 1000; ++i) nc_channel_send(handle, channel, data.data(), data.size());
    if (!server.WaitFor(target)) {
      AState.SkipWithError("messages did not arrive");
      // A break and not a return: the cleanup below must still run, since destroying a joinable
      // std::thread ends the process.
      break;
    }
    sent += 1000;
  }
  AState.counters["messages/s"] = benchmark::Counter(double(sent), benchmark::Counter::kIsRate);
  AState.SetBytesProcessed(int64_t(sent * size));
  // Destroying the client comes before the join because the loop is still running at this point
  // and the join would otherwise wait for it.
  destroy_network_client(handle);
  loop.join();
}
BENCHMARK(BM_QuicLibraryAloneMessages)
    ->Arg(1024)
    ->Arg(51200)
    ->ArgName("bytes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Clock ticks of CPU (user + system) of the thread of that name.
uint64_t ThreadCpuTicks(const std::string& AName) {
  // Stays 0 when no thread has the name; threads sharing the name are added together.
  uint64_t ticks = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      const std::string base = std::string("/proc/self/task/") + e->d_name;
      // Linux keeps at most 15 characters of a thread name here, so a longer AName would never
      // match.
      std::ifstream comm(base + "/comm");
      std::string name;
      std::getline(comm, name);
      if (name != AName) continue;
      std::ifstream stat(base + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), {});
      // The name in parentheses may itself contain spaces, so splitting starts after the last
      // closing one. In "12 (QoS Mitiger) S 1" the first field read is "S", which is field 3; user
      // and system time are fields 14 and 15.
      std::istringstream fields(text.substr(text.rfind(')') + 2));
      std::string f;
      for (int i = 3; i <= 15 && fields >> f; ++i)
        if (i == 14 || i == 15) ticks += std::stoull(f);
    }
    closedir(dir);
  }
  return ticks;
}

void BM_IdleMitigationThreadCpu(benchmark::State& AState) {
  // Does nothing on any call, so the mitigation has no connection and no traffic and its thread
  // stays idle.
  struct TNullClient : TInterfacedObject, IQ3XNetworkClient, IQ3XFinalizable {
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClient, IQ3XFinalizable)
    void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>&) override {}
    void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>&) override {}
    void Connect(const std::string&, const Ptr<IQ3XProperties>&,
                 const Ptr<IQ3XNetworkClientCallback>&) override {}
    void Disconnect() override {}
    void Send(const TQ3XByteArray&) override {}
    void Send(const TQ3XByteArray&, bool, TQ3XMsgPriority) override {}
    void Send(const TQ3XByteArray&, int64_t, bool, TQ3XMsgPriority) override {}
    std::string GetNetworkLayerName() override { return "Null"; }
    void Finalize() override {}
  };
  auto mitiger = Make<TQ3XSenderQosMitiger>(MakeAs<IQ3XNetworkClient, TNullClient>());
  double share = 0;
  for (auto _ : AState) {
    const uint64_t before = ThreadCpuTicks("QoS Mitiger");
    const auto start = std::chrono::steady_clock::now();
    // The counter moves in whole ticks. At the usual 100 per second, two seconds span 200 ticks,
    // so the result has steps of 0.5 % of a core.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ticks become seconds of CPU, then a share of the elapsed time: 4 ticks at 100 per second
    // over 2 s give 0.02, shown as 2 %. The thread is found by name alone, so renaming it would
    // make this read 0.
    share = double(ThreadCpuTicks("QoS Mitiger") - before) / double(sysconf(_SC_CLK_TCK)) / seconds;
  }
  AState.counters["core share %"] = share * 100;
  mitiger->Finalize();
}
// One iteration is fixed because each sleeps for two seconds and share keeps only the last one's
// value.
BENCHMARK(BM_IdleMitigationThreadCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace q3x
