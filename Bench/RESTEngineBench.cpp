// A typed REST GET through the engine, each on a new TLS connection to the
// loopback fixture, beside curl getting the same path (one curl run per
// batch, each request on a new connection with a full handshake) and a bare
// Boost.Beast and OpenSSL GET on a new TLS 1.3 connection to the same
// server (the floor: connect, handshake, one request, one answer).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XTestCA.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace rest_engine_bench {

// The engine benchmark reaches this path in two parts, the base URI ending in /meet/services/json
// and the resource /users/me, so a change here must be made there too.
constexpr const char* kPath = "/meet/services/json/users/me";
constexpr const char* kBody = R"({"email":"ann@example.org","firstName":"Ann","lastName":"Lee"})";

// CA is declared before Server, so the server is destroyed first, while the CA object still
// exists.
struct TPeer {
  std::unique_ptr<q3x::test::TTestCA> CA;
  std::unique_ptr<q3x::test::THttpFixture> Server;
  bool Ok = false;
  TPeer() {
    CA = std::make_unique<q3x::test::TTestCA>("Vexlo REST Bench");
    const q3x::test::TTestCert leaf = CA->IssueLeaf("rest", "localhost", "DNS:localhost,IP:127.0.0.1");
    const std::string chain =
        q3x::test::WriteChainFile(CA->Folder() + "/rest-chain.pem", leaf, CA->Intermediate());
    // StartOcsp runs only if the CA itself is good. A failure does not stop the constructor; it
    // leaves Ok false, which each benchmark tests before its first request.
    Ok = CA->Ok() && CA->StartOcsp();
    QztTLSSetTrustFolder(CA->TrustDir().c_str());
    Server = std::make_unique<q3x::test::THttpFixture>(chain, leaf.KeyFile);
    Server->Route("GET", kPath,
                  {q3x::test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, kBody)});
  }
};

// Built on the first call and shared by the three benchmarks. Each of them calls it before its
// loop, so creating certificates and starting the server is never timed.
TPeer& Peer() {
  static TPeer peer;
  return peer;
}

void BM_RestEngineGetNewTlsConnection(benchmark::State& state) {
  using namespace q3x;
  // SkipWithError only marks the run as failed and does not leave the function, hence the return.
  if (!Peer().Ok) {
    state.SkipWithError("test CA did not start");
    return;
  }
  Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  auto svc = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  svc->SetBaseURI(Peer().Server->Url("/meet/services/json"));
  for (auto _ : state) {
    // The request object is new for each GET, while the connect infos and the service object with
    // the base URI are reused.
    auto req = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
    Ptr<IQ3XJX2Response> r = TRestEngine::Execute<rest::TUserDto>(
        "GET", "/users/me", infos, svc, req, "application/json", nullptr, "application/json", nullptr);
    // Without this check a quickly failing call would be timed as a fast GET. The loop has to be
    // left once the error is set.
    if (!r->GetInfos()->GetSuccess().AsBoolean()) {
      state.SkipWithError(r->GetInfos()->GetStatusText().ToString().c_str());
      break;
    }
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
// Wall time is what counts here: much of a GET is spent waiting on the socket, which CPU time
// would leave out. For curl below, the work even happens in a child process.
BENCHMARK(BM_RestEngineGetNewTlsConnection)->Unit(benchmark::kMillisecond)->UseRealTime();

// Spreads the cost of starting the curl process over 50 GETs.
constexpr int kCurlBatch = 50;

void BM_CurlGetNewTlsConnection(benchmark::State& state) {
  if (!Peer().Ok) {
    state.SkipWithError("test CA did not start");
    return;
  }
  // The process id keeps two bench runs at the same time from overwriting each other's config.
  const std::string config = "/tmp/vexlo-bench-rest-" + std::to_string(getpid()) + ".cfg";
  {
    // The inner scope closes the stream, and so flushes the file, before curl reads it.
    std::ofstream f(config);
    // "next" starts a new transfer with its own options, so every section repeats them all. The
    // last one, i = 49, gets no "next", as no transfer follows it.
    for (int i = 0; i < kCurlBatch; ++i)
      f << "url = \"" << Peer().Server->Url(kPath) << "\"\nheader = \"Accept: application/json\"\n"
        << "header = \"Connection: close\"\nno-sessionid\noutput = \"/dev/null\"\n"
        << "cacert = \"" << Peer().CA->Root().CertFile << "\"\n"
        << (i + 1 < kCurlBatch ? "next\n" : "");
  }
  const std::string command = "curl -sS -K " + config;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  // Reached after a failed run too, since the loop is left by break and not by return.
  std::remove(config.c_str());
  // One iteration is a batch: the time per GET is the time shown / 50.
  state.SetItemsProcessed(state.iterations() * kCurlBatch);
}
BENCHMARK(BM_CurlGetNewTlsConnection)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareBeastGetNewTlsConnection(benchmark::State& state) {
  namespace asio = boost::asio;
  namespace ssl = asio::ssl;
  namespace http = boost::beast::http;
  if (!Peer().Ok) {
    state.SkipWithError("test CA did not start");
    return;
  }
  // The context is shared by all iterations, so loading the root certificate is not timed; the
  // stream made from it is new each time.
  ssl::context ctx(ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_3_VERSION);
  ctx.load_verify_file(Peer().CA->Root().CertFile);
  ctx.set_verify_mode(ssl::verify_peer);
  const std::string port = std::to_string(Peer().Server->Port());
  for (auto _ : state) {
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    ssl::stream<asio::ip::tcp::socket> stream(io, ctx);
    SSL_set_tlsext_host_name(stream.native_handle(), "localhost");
    stream.set_verify_callback(ssl::host_name_verification("localhost"));
    asio::connect(stream.next_layer(), resolver.resolve("127.0.0.1", port));
    stream.handshake(ssl::stream_base::client);
    // 11 is Beast's notation for HTTP/1.1, a version that requires the Host field set next.
    http::request<http::empty_body> request(http::verb::get, kPath, 11);
    request.set(http::field::host, "localhost:" + port);
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    if (response.result_int() != 200) {
      state.SkipWithError("unexpected status");
      break;
    }
    benchmark::DoNotOptimize(response.body());
    // The socket is closed without a TLS shutdown exchange, and an error from closing does not
    // matter because the answer has already been read.
    boost::system::error_code ignored;
    stream.lowest_layer().close(ignored);
  }
}
BENCHMARK(BM_BareBeastGetNewTlsConnection)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace rest_engine_bench
