// Round trips and throughput of 100-byte text messages to a Beast echo
// server on loopback over TLS: through the WebSocket manager with its events
// queued to the main thread, beside a bare Beast client with the same TLS
// layer (the program's secure layer and certificate check) on the same
// machine. The difference is the manager's machinery: the strand hand-off,
// the socket thread and the main-thread queue.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <thread>

#include "Communicator/impl/Q3XWebSocketManagerImpl.h"
#include "Packages/Network/Security/Q3XSecureSocket.h"
#include "Packages/Network/Security/Q3XSecureSocketAsio.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XTestCA.h"

namespace websocket_bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;
using TClock = std::chrono::steady_clock;

constexpr int kBatch = 1000;
const std::string kMessage(100, 'm');

// A TLS WebSocket echo server on 127.0.0.1 (one thread, one session per
// connection, blocking), with a leaf of a test CA that the client trusts.
class TEchoServer {
 public:
  TEchoServer() {
    FLeaf = FCA.IssueLeaf("ws-bench", "localhost", "DNS:localhost,IP:127.0.0.1");
    if (!FCA.Ok()) return;
    const std::string chain =
        q3x::test::WriteChainFile(FCA.Folder() + "/ws-bench-chain.pem", FLeaf, FCA.Intermediate());
    FContext.use_certificate_chain_file(chain);
    FContext.use_private_key_file(FLeaf.KeyFile, ssl::context::pem);
    FAcceptor.open(tcp::v4());
    FAcceptor.set_option(tcp::acceptor::reuse_address(true));
    FAcceptor.bind({asio::ip::make_address("127.0.0.1"), 0});
    FAcceptor.listen();
    FPort = FAcceptor.local_endpoint().port();
    QztTLSSetTrustFolder(FCA.TrustDir().c_str());
    FThread = std::thread([this] { Serve(); });
  }
  ~TEchoServer() {
    beast::error_code ignored;
    FStop = true;
    // Closing the socket does not wake an accept() blocked on it; shutting
    // the listening socket down does (it fails at once).
    if (FAcceptor.is_open()) ::shutdown(FAcceptor.native_handle(), SHUT_RDWR);
    if (FThread.joinable()) FThread.join();
    FAcceptor.close(ignored);
  }
  uint16_t Port() const { return FPort; }

 private:
  void Serve() {
    while (!FStop) {
      tcp::socket socket(FIo);
      beast::error_code ec;
      FAcceptor.accept(socket, ec);
      if (ec) return;
      std::thread([this, s = std::move(socket)]() mutable {
        try {
          Session(std::move(s));
        } catch (...) {
        }
      }).detach();
    }
  }
  void Session(tcp::socket ASocket) {
    ASocket.set_option(tcp::no_delay(true));
    websocket::stream<beast::ssl_stream<tcp::socket>> ws(std::move(ASocket), FContext);
    ws.next_layer().handshake(ssl::stream_base::server);
    ws.accept();
    beast::flat_buffer buffer;
    for (;;) {
      ws.read(buffer);
      ws.text(ws.got_text());
      ws.write(buffer.data());
      buffer.consume(buffer.size());
    }
  }

  q3x::test::TTestCA FCA{"Vexlo Bench"};
  q3x::test::TTestCert FLeaf;
  ssl::context FContext{ssl::context::tls_server};
  asio::io_context FIo;
  tcp::acceptor FAcceptor{FIo};
  std::atomic<bool> FStop{false};
  std::thread FThread;
  uint16_t FPort = 0;
};

TEchoServer& Server() {
  static TEchoServer server;
  return server;
}

void Percentiles(benchmark::State& AState, std::vector<double>& ASamples) {
  if (ASamples.empty()) return;
  std::sort(ASamples.begin(), ASamples.end());
  AState.counters["p50_us"] = ASamples[ASamples.size() / 2];
  AState.counters["p99_us"] = ASamples[std::min(ASamples.size() - 1, ASamples.size() * 99 / 100)];
}

// The manager, events on the main thread (this thread pumps its queue).
struct TManagerClient {
  q3x::Ptr<q3x::TQ3XWebSocketManagerImpl> M = q3x::Make<q3x::TQ3XWebSocketManagerImpl>(nullptr);
  size_t Received = 0;
  bool Open = false;
  bool Connect() {
    M->SetOnConnect([this] { Open = true; });
    M->SetOnData([this](const std::string&) { ++Received; });
    M->Connect("127.0.0.1", "/", Server().Port());
    return q3x::WaitPumping([this] { return Open; }, 10000);
  }
  bool WaitReceived(size_t ACount) {
    return q3x::WaitPumping([&] { return Received >= ACount; }, 10000);
  }
};

// A bare Beast client over the same secure layer.
struct TBareClient {
  asio::io_context Io;
  q3x::Ptr<q3x::TQ3XClientSecureLayer> Layer = q3x::MakeDefaultSecureLayer();
  websocket::stream<beast::ssl_stream<tcp::socket>> Ws{Io, q3x::SecureLayerContext(*Layer)};
  beast::flat_buffer Buffer;
  bool Connect() {
    try {
      tcp::resolver resolver(Io);
      asio::connect(beast::get_lowest_layer(Ws),
                    resolver.resolve("127.0.0.1", std::to_string(Server().Port())));
      beast::get_lowest_layer(Ws).set_option(tcp::no_delay(true));
      Layer->SetHost("127.0.0.1");
      Layer->SetURIToCheck("https://127.0.0.1/");
      q3x::PrepareSecureHandshake(*Layer, Ws.next_layer().native_handle());
      Ws.next_layer().handshake(ssl::stream_base::client);
      Ws.handshake("127.0.0.1:" + std::to_string(Server().Port()), "/");
      Ws.text(true);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  void Write() { Ws.write(asio::buffer(kMessage)); }
  void Read() {
    Ws.read(Buffer);
    Buffer.consume(Buffer.size());
  }
};

// The bare client's figures, measured first, for the manager's "x_bare":
// its time over the bare one (median round trip, time per batch).
double GBareRoundTripUs = 0;
double GBareBatchMs = 0;

double Median(std::vector<double> ASamples) {
  if (ASamples.empty()) return 0;
  std::nth_element(ASamples.begin(), ASamples.begin() + ASamples.size() / 2, ASamples.end());
  return ASamples[ASamples.size() / 2];
}

void BM_BareBeastRoundTrip(benchmark::State& state) {
  TBareClient c;
  if (!Server().Port() || !c.Connect()) return state.SkipWithError("no connection");
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = TClock::now();
    c.Write();
    c.Read();
    samples.push_back(std::chrono::duration<double, std::micro>(TClock::now() - start).count());
  }
  Percentiles(state, samples);
  GBareRoundTripUs = Median(samples);
}
BENCHMARK(BM_BareBeastRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ManagerRoundTrip(benchmark::State& state) {
  TManagerClient c;
  if (!Server().Port() || !c.Connect()) return state.SkipWithError("no connection");
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = TClock::now();
    c.M->WriteText(kMessage);
    if (!c.WaitReceived(c.Received + 1)) return state.SkipWithError("no echo");
    samples.push_back(std::chrono::duration<double, std::micro>(TClock::now() - start).count());
  }
  Percentiles(state, samples);
  if (GBareRoundTripUs > 0) state.counters["x_bare"] = Median(samples) / GBareRoundTripUs;
}
BENCHMARK(BM_ManagerRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Throughput: a batch written at once, then every echo awaited.
void BM_BareBeastMessagesPerSecond(benchmark::State& state) {
  TBareClient c;
  if (!Server().Port() || !c.Connect()) return state.SkipWithError("no connection");
  const auto start = TClock::now();
  for (auto _ : state) {
    // The whole batch fits in the loopback socket buffers: written first,
    // then read (a TLS stream cannot be read and written from two threads).
    for (int i = 0; i < kBatch; ++i) c.Write();
    for (int i = 0; i < kBatch; ++i) c.Read();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  GBareBatchMs = std::chrono::duration<double, std::milli>(TClock::now() - start).count() /
                 static_cast<double>(state.iterations());
}
BENCHMARK(BM_BareBeastMessagesPerSecond)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ManagerMessagesPerSecond(benchmark::State& state) {
  TManagerClient c;
  if (!Server().Port() || !c.Connect()) return state.SkipWithError("no connection");
  const auto start = TClock::now();
  for (auto _ : state) {
    const size_t target = c.Received + kBatch;
    for (int i = 0; i < kBatch; ++i) c.M->WriteText(kMessage);
    if (!c.WaitReceived(target)) return state.SkipWithError("no echo");
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  const double batchMs = std::chrono::duration<double, std::milli>(TClock::now() - start).count() /
                         static_cast<double>(state.iterations());
  if (GBareBatchMs > 0) state.counters["x_bare"] = batchMs / GBareBatchMs;
}
BENCHMARK(BM_ManagerMessagesPerSecond)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace websocket_bench
