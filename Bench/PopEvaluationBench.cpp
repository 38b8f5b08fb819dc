// One evaluation of 20 points of presence on loopback (nginx over TLS, each
// answering after 10 ms): the pingers started in parallel until every one
// has its time, with the mean time they measured for the request alone;
// beside it curl on the same URLs, one run per URL in parallel, with the
// mean of time_total - time_appconnect (the request without the connection
// and TLS set-up). Both means should stay near the 10 ms the server waits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/impl/Q3XPopPingerImpl.h"
#include "Fixtures/Q3XPopPeers.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XTestCA.h"

namespace pop_evaluation_bench {

constexpr int kPops = 20;

struct TPeers {
  q3x::test::TTestCA CA{"Vexlo PoP Bench"};
  std::unique_ptr<q3x::test::TPopServer> Server;
  std::vector<std::string> Urls;
  TPeers() {
    std::string sans = "DNS:localhost";
    std::vector<q3x::test::TPopSite> sites;
    for (int i = 0; i < kPops; ++i) {
      const std::string address = "127.0.0." + std::to_string(10 + i);
      sans += ",IP:" + address;
      sites.push_back({address, 0.010, "", 0});
    }
    const q3x::test::TTestCert leaf = CA.IssueLeaf("pops", "localhost", sans);
    const std::string chain =
        q3x::test::WriteChainFile(CA.Folder() + "/pops-chain.pem", leaf, CA.Intermediate());
    CA.StartOcsp();
    ::QztTLSSetTrustFolder(CA.TrustDir().c_str());
    Server = std::make_unique<q3x::test::TPopServer>(chain, leaf.KeyFile, sites);
    for (const q3x::test::TPopSite& s : sites)
      Urls.push_back("https://" + Server->Pop(s.Address) + "/ping.html");
  }
  bool Ok() const { return CA.Ok() && Server->Ok(); }
};

TPeers& Peers() {
  static TPeers peers;
  return peers;
}

void BM_PopPingersTwentyPops(benchmark::State& state) {
  if (!Peers().Ok()) {
    state.SkipWithError("the PoP server did not start");
    return;
  }
  double totalMs = 0;
  int64_t pings = 0;
  for (auto _ : state) {
    std::vector<q3x::Ptr<q3x::TQ3XPopPinger>> pingers;
    for (const std::string& url : Peers().Urls) pingers.push_back(q3x::Make<q3x::TQ3XPopPinger>(url));
    for (const auto& p : pingers) p->PingPop();
    const bool done = q3x::WaitPumping(
        [&] {
          for (const auto& p : pingers)
            if (p->GetPingState() != q3x::psFinished) return false;
          return true;
        },
        30000);
    if (!done) {
      state.SkipWithError("a PoP did not answer");
      break;
    }
    for (const auto& p : pingers) totalMs += p->GetPingTimeMs();
    pings += static_cast<int64_t>(pingers.size());
  }
  q3x::WaitPumping([] { return q3x::ProcessMainThreadQueue() == 0; }, 1000);
  state.counters["mean_request_ms"] = pings ? totalMs / static_cast<double>(pings) : 0;
}
BENCHMARK(BM_PopPingersTwentyPops)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlTwentyPops(benchmark::State& state) {
  if (!Peers().Ok()) {
    state.SkipWithError("the PoP server did not start");
    return;
  }
  const std::string root = Peers().CA.Root().CertFile;
  double totalMs = 0;
  int64_t pings = 0;
  for (auto _ : state) {
    std::vector<FILE*> runs;
    for (const std::string& url : Peers().Urls) {
      const std::string command =
          "curl -s -o /dev/null --cacert " + root + " -w '%{time_total} %{time_appconnect}\\n' " + url;
      runs.push_back(popen(command.c_str(), "r"));
    }
    for (FILE* f : runs) {
      double total = 0, appconnect = 0;
      if (f && std::fscanf(f, "%lf %lf", &total, &appconnect) == 2) {
        totalMs += (total - appconnect) * 1000;
        ++pings;
      }
      if (f) pclose(f);
    }
  }
  state.counters["mean_request_ms"] = pings ? totalMs / static_cast<double>(pings) : 0;
}
BENCHMARK(BM_CurlTwentyPops)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace pop_evaluation_bench
