// Requests per second of the proxy-aware HTTP client over one kept
// connection to nginx on loopback, beside curl doing the same requests (one
// curl run per batch, so that its start-up is spread over the batch).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Support/Q3XProxyPeers.h"

namespace http_client_bench {

constexpr int kBatch = 1000;

q3x::test::TNginxPeer& Nginx() {
  static q3x::test::TNginxPeer peer("", "");
  return peer;
}

std::string Url() { return "http://127.0.0.1:" + std::to_string(Nginx().HttpPort()) + "/hello"; }

void BM_ProxyManagerKeepAlive(benchmark::State& state) {
  if (!Nginx().Ok()) {
    state.SkipWithError("nginx did not start");
    return;
  }
  q3x::TQ3XProxyManager client;
  const std::string url = Url();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(client.Get(url));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ProxyManagerKeepAlive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlKeepAlive(benchmark::State& state) {
  if (!Nginx().Ok()) {
    state.SkipWithError("nginx did not start");
    return;
  }
  // One curl run fetches the whole batch over its kept connection.
  const std::string config = "/tmp/vexlo-bench-curl-" + std::to_string(getpid()) + ".cfg";
  {
    std::ofstream f(config);
    for (int i = 0; i < kBatch; ++i) f << "url = \"" << Url() << "\"\noutput = \"/dev/null\"\n";
  }
  const std::string command = "curl -s -K " + config;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  std::remove(config.c_str());
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_CurlKeepAlive)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace http_client_bench
