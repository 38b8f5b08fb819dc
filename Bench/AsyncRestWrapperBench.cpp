// One async REST wrapper endpoint (the captcha) against nginx on loopback
// serving a canned JSON answer over TLS: calls per second and the time
// from Start to the observer (p50, p99), each call on a new client with a
// new TLS handshake. Beside it, on the same nginx: `openssl s_time -new`
// (handshakes per second, no request) and curl fetching the same answer
// over one kept connection. The gap between the wrapper and s_time is what
// a request, the JSON decoding and the async hand-over add to a handshake;
// the gap to curl is the price of a new connection per call.
#include <benchmark/benchmark.h>

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>

#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XProxyPeers.h"
#include "WebServices/Async/Q3XAsyncCaptchaServiceREST.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"

namespace async_rest_bench {

using namespace q3x;
using RestBenchClock = std::chrono::steady_clock;

constexpr const char* kCaptchaPath = "/meet/services/json/captcha";
constexpr const char* kCaptchaAnswer = R"({"challenge":"c1","captchaImageBase64":"iVBORw0K"})";
constexpr int kCurlBatch = 200;

struct TRestPeer {
  TRestPeer()
      : Tls("Vexlo Async REST Bench", "asyncrestbench"),
        Nginx(Tls.Chain, Tls.Leaf.KeyFile,
              std::string("  location = ") + kCaptchaPath + " { default_type application/json; return 200 '" +
                  kCaptchaAnswer + "'; }\n") {}
  bool Ok() const { return Tls.CA.Ok() && Nginx.Ok(); }
  std::string Address() const { return "https://127.0.0.1:" + std::to_string(Nginx.HttpsPort()) + "/meet/"; }
  test::TLoopbackTlsCA Tls;
  test::TNginxPeer Nginx;
};

TRestPeer& Peer() {
  static TRestPeer peer;
  return peer;
}

class TRestBenchRetrieverFactory final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

void RestPercentiles(benchmark::State& AState, std::vector<double>& ASamples) {
  if (ASamples.empty()) return;
  std::sort(ASamples.begin(), ASamples.end());
  AState.counters["p50_ms"] = ASamples[ASamples.size() / 2];
  AState.counters["p99_ms"] = ASamples[std::min(ASamples.size() - 1, ASamples.size() * 99 / 100)];
}

// What a command printed, or empty when it could not run.
std::string CommandOutput(const std::string& ACommand) {
  std::string out;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(ACommand.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

void BM_AsyncRestWrapper_NewClientPerCall(benchmark::State& state) {
  if (!Peer().Ok()) {
    state.SkipWithError("nginx over TLS did not start");
    return;
  }
  const Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetQMDSAddress(Peer().Address());
  const Ptr<IQ3XAsyncService> facade =
      MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncCaptchaServiceRESTFactoryImpl>(
          CreateProxySettingsCache(), MakeAs<IQ3XProxySettingsRetrieverFactory, TRestBenchRetrieverFactory>())
          ->CreateAsyncService();
  facade->SetUp(infos);
  const Ptr<IQ3XAsyncCaptchaServiceREST> captcha = As<IQ3XAsyncCaptchaServiceREST>(facade);
  captcha->Setup(infos, nullptr, KAsyncRESTServerURI);

  std::vector<double> samples;
  IInterfacePtr answer;
  const Ptr<IQ3XObserver> observer = closure::IQ3XObserver([&](const IInterfacePtr& A) { answer = A; });
  for (auto _ : state) {
    answer = nullptr;
    const RestBenchClock::time_point start = RestBenchClock::now();
    captcha->GetCaptcha(nullptr, nullptr)->Start(observer);
    while (!answer) g_main_context_iteration(nullptr, TRUE);
    samples.push_back(std::chrono::duration<double, std::milli>(RestBenchClock::now() - start).count());
    const Ptr<rest::ICaptchaDto> dto = Query<rest::ICaptchaDto>(answer);
    if (!dto || dto->Getchallenge().ToString() != "c1") {
      state.SkipWithError("the call did not answer the canned captcha");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  RestPercentiles(state, samples);
}
BENCHMARK(BM_AsyncRestWrapper_NewClientPerCall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// openssl's full handshakes for two seconds per iteration; the counter is
// its own figure.
void BM_AsyncRestWrapper_OpensslSTimeNew(benchmark::State& state) {
  if (!Peer().Ok()) {
    state.SkipWithError("nginx over TLS did not start");
    return;
  }
  const std::string command =
      "openssl s_time -connect 127.0.0.1:" + std::to_string(Peer().Nginx.HttpsPort()) +
      " -new -time 2 2>/dev/null";
  const std::regex real(R"((\d+) connections in (\d+) real seconds)");
  double perSecond = 0;
  for (auto _ : state) {
    const std::string out = CommandOutput(command);
    std::smatch m;
    if (!std::regex_search(out, m, real) || std::stod(m[2]) <= 0) {
      state.SkipWithError("openssl s_time gave no figure");
      break;
    }
    perSecond = std::stod(m[1]) / std::stod(m[2]);
  }
  state.counters["handshakes_per_s"] = perSecond;
}
BENCHMARK(BM_AsyncRestWrapper_OpensslSTimeNew)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One curl run fetches a batch of the same answer over one kept TLS
// connection, checking the server against the test CA.
void BM_AsyncRestWrapper_CurlKeepAlive(benchmark::State& state) {
  if (!Peer().Ok()) {
    state.SkipWithError("nginx over TLS did not start");
    return;
  }
  const std::string url = Peer().Address() + "services/json/captcha";
  const std::string config = "/tmp/vexlo-rest-bench-curl-" + std::to_string(getpid()) + ".cfg";
  {
    std::ofstream f(config);
    for (int i = 0; i < kCurlBatch; ++i) f << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
  }
  const std::string command = "curl -sf --cacert " + Peer().Tls.CA.Folder() + "/root.pem -K " + config;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  std::remove(config.c_str());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCurlBatch);
}
BENCHMARK(BM_AsyncRestWrapper_CurlKeepAlive)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace async_rest_bench
