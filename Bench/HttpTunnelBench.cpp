// Framework messages of 1 KB and 50 KB per second through the HTTP tunnel,
// both ways at once: two tunnel managers to the meeting-server fixture's
// tunnel front end on 127.0.0.5:443 over TLS, each message going up one
// participant's POST and down the other's GET as chunks, one TLS write a
// chunk. Beside it, bare Beast TLS streams through a relay on the same
// machine carry the same framed bytes up one connection and down another,
// once with one write a chunk and once with each message's chunks coalesced
// into one write. The
// difference is the tunnel's machinery: the HTTP client's streamed reads,
// the chunk reader and writer, the receiving thread and the fixture's
// routing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Fixtures/MeetingServer/Q3XMeetingServerCodec.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTunnelFrontEnd.h"
#include "Packages/Network/HTTP1/Q3XHTTPTunnelClientMgr.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XTestCA.h"

namespace http_tunnel_bench {

using namespace q3x;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;

constexpr char kHost[] = "127.0.0.5";
constexpr char kMeeting[] = "123";
constexpr int kBatch = 200;
constexpr size_t kChunk = 32767;

// Counts the messages a tunnel hands over; the first one is the session id.
class TCounter final : public TInterfacedObject, public IQ3XMsgReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMsgReceiver)
  void Receive(const TQ3XByteArray& AData) override {
    {
      std::lock_guard g(FLock);
      if (FFirst.empty()) FFirst = *AData;
      ++FCount;
    }
    FChanged.notify_all();
  }
  bool WaitFor(int64_t ACount) {
    std::unique_lock g(FLock);
    return FChanged.wait_for(g, std::chrono::seconds(60), [&] { return FCount >= ACount; });
  }
  int64_t Count() {
    std::lock_guard g(FLock);
    return FCount;
  }
  int32_t Site() {
    std::lock_guard g(FLock);
    std::string text;
    for (size_t i = 0; i + 1 < FFirst.size(); i += 2) text += char(FFirst[i]);
    return text.empty() ? 0 : std::stoi(text);
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  TBytes FFirst;
  int64_t FCount = 0;
};

struct TSide {
  Ptr<TCounter> Received = Make<TCounter>();
  TThreadPtr<TQ3XHTTPTunnelClientMgr> Mgr;
  int32_t Site = 0;

  TSide() {
    Mgr = NewThread<TQ3XHTTPTunnelClientMgr>(nullptr, false);
    Mgr->SetMsgReceiver(Ptr<IQ3XMsgReceiver>(Received));
    Mgr->SetSecurity(true);
    // Disconnect cuts a waiting read at once.
    Mgr->SetDisconnectWaitMs(0);
  }
  bool Connect(const std::string& AUser) {
    TQ3XServer server;
    server.SetAddress(kHost);
    server.SetTCPPort(443);
    server.SetLogin("bench");
    if (!Mgr->Connect(AUser, server, kMeeting, "Linux")) return false;
    if (!Received->WaitFor(1)) return false;
    Site = Received->Site();
    return Site != 0;
  }
  bool SendWhole(const TBytes& AMsg) {
    if (Mgr->Send(AMsg) == int32_t(AMsg.size())) return true;
    while (Mgr->ChunkWriter().HasPendingMessage()) {
      if (!Mgr->IsConnected()) return false;
      Mgr->ChunkWriter().SendPendingMessage();
    }
    return true;
  }
};

TBytes BlockFor(const TSide& AFrom, const TSide& ATo, size_t AContentSize) {
  meetingserver::TBlock block;
  block.Kind = 'T';
  block.Seq = 1;
  block.Src = {AFrom.Site, 1310897609};
  block.Dests = {{ATo.Site, 5}};
  block.Content.assign(AContentSize, 0x5A);
  meetingserver::TWire wire = meetingserver::EncodeBlock(block);
  meetingserver::Scramble(wire, meetingserver::MeetingKey(kMeeting));
  return TBytes(wire.begin(), wire.end());
}

// One CA, one leaf for 127.0.0.5 and the trust folder, for every benchmark.
test::TLoopbackTlsCA& Certs() {
  static test::TLoopbackTlsCA certs("Vexlo Tunnel Bench", "tunnel-bench", kHost, "IP:127.0.0.5,IP:127.0.0.1");
  return certs;
}

void BM_TunnelMessagesBothWays(benchmark::State& state) {
  const size_t size = size_t(state.range(0));
  test::TLoopbackTlsCA& certs = Certs();
  if (!certs.CA.Ok()) return state.SkipWithError("test CA not made");
  auto server = std::make_shared<meetingserver::TMeetingServer>();
  meetingserver::TMeetingServerTunnelFrontEnd front(server, kHost, 443, certs.Chain, certs.Leaf.KeyFile);
  {
    TSide alice, carol;
    if (!alice.Connect("alice") || !carol.Connect("carol")) {
      state.SkipWithError("the tunnel did not connect (the fixture listens on 127.0.0.5:443: run as root)");
      front.Stop();
      return;
    }
    const TBytes up = BlockFor(alice, carol, size), down = BlockFor(carol, alice, size);
    int64_t sent = 0;
    for (auto _ : state) {
      std::atomic<bool> ok{true};
      std::thread other([&] {
        for (int i = 0; i < kBatch; ++i)
          if (!carol.SendWhole(down)) ok = false;
      });
      for (int i = 0; i < kBatch; ++i)
        if (!alice.SendWhole(up)) ok = false;
      other.join();
      sent += kBatch;
      if (!ok || !carol.Received->WaitFor(sent + 1) || !alice.Received->WaitFor(sent + 1)) {
        state.SkipWithError("a message was lost");
        break;
      }
    }
    state.counters["msgs_per_s_each_way"] = benchmark::Counter(double(sent), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(2 * sent * int64_t(up.size())));
    alice.Mgr->Disconnect();
    carol.Mgr->Disconnect();
  }
  front.Stop();
}
BENCHMARK(BM_TunnelMessagesBothWays)->Arg(1024)->Arg(50 * 1024)->UseRealTime()->Unit(benchmark::kMillisecond);

// The tunnel's framing of one message: chunks of at most 32767 bytes, each
// after its two-byte header (bit 15: more follows).
std::vector<std::vector<uint8_t>> Chunks(size_t AMessageSize) {
  std::vector<std::vector<uint8_t>> chunks;
  for (size_t index = 0; index < AMessageSize;) {
    const size_t count = std::min(AMessageSize - index, kChunk);
    const bool more = index + count < AMessageSize;
    std::vector<uint8_t> chunk(count + 2, 0x5A);
    const uint16_t header = uint16_t(count | (more ? 0x8000 : 0));
    chunk[0] = uint8_t(header >> 8);
    chunk[1] = uint8_t(header);
    chunks.push_back(std::move(chunk));
    index += count;
  }
  return chunks;
}

// A Beast TLS relay on 127.0.0.1, as the fixture relays a message from one
// participant's POST to another's GET: of the two connections it accepts,
// what the first sends goes out on the second, read and written in pieces
// as they arrive.
class TRelay {
 public:
  explicit TRelay(test::TLoopbackTlsCA& ACerts) {
    FContext.use_certificate_chain_file(ACerts.Chain);
    FContext.use_private_key_file(ACerts.Leaf.KeyFile, ssl::context::pem);
    FAcceptor.open(tcp::v4());
    FAcceptor.set_option(tcp::acceptor::reuse_address(true));
    FAcceptor.bind({asio::ip::make_address("127.0.0.1"), 0});
    FAcceptor.listen();
    FPort = FAcceptor.local_endpoint().port();
    FThread = std::thread([this] { Serve(); });
  }
  ~TRelay() {
    if (FThread.joinable()) FThread.join();
  }
  uint16_t Port() const { return FPort; }

 private:
  void Serve() {
    try {
      auto accept = [&] {
        tcp::socket socket(FIo);
        FAcceptor.accept(socket);
        socket.set_option(tcp::no_delay(true));
        auto stream = std::make_unique<beast::ssl_stream<tcp::socket>>(std::move(socket), FContext);
        stream->handshake(ssl::stream_base::server);
        return stream;
      };
      auto up = accept();
      auto down = accept();
      std::vector<uint8_t> piece(64 * 1024);
      for (;;) {
        beast::error_code ec;
        const size_t n = up->read_some(asio::buffer(piece), ec);
        if (ec) return;
        asio::write(*down, asio::buffer(piece.data(), n));
      }
    } catch (...) {
    }
  }

  asio::io_context FIo;
  ssl::context FContext{ssl::context::tls_server};
  tcp::acceptor FAcceptor{FIo};
  uint16_t FPort = 0;
  std::thread FThread;
};

// A client's two TLS connections to a relay: the first to write, the
// second to read.
struct TBarePair {
  asio::io_context Io;
  ssl::context Context{ssl::context::tls_client};
  std::unique_ptr<beast::ssl_stream<tcp::socket>> Up, Down;
  explicit TBarePair(uint16_t APort) {
    Context.set_verify_mode(ssl::verify_none);
    auto connect = [&] {
      auto stream = std::make_unique<beast::ssl_stream<tcp::socket>>(Io, Context);
      beast::get_lowest_layer(*stream).connect({asio::ip::make_address("127.0.0.1"), APort});
      beast::get_lowest_layer(*stream).set_option(tcp::no_delay(true));
      stream->handshake(ssl::stream_base::client);
      return stream;
    };
    Up = connect();
    Down = connect();
  }
  ~TBarePair() {
    beast::error_code ignored;
    beast::get_lowest_layer(*Up).shutdown(tcp::socket::shutdown_both, ignored);
  }
};

// AArg 0: message size; 1: 1 = each message's chunks in one write.
void BM_BareBeastTlsRelayBothWays(benchmark::State& state) {
  const size_t size = size_t(state.range(0));
  const bool coalesced = state.range(1) != 0;
  test::TLoopbackTlsCA& certs = Certs();
  if (!certs.CA.Ok()) return state.SkipWithError("test CA not made");
  const auto chunks = Chunks(size);
  std::vector<uint8_t> whole;
  for (const auto& c : chunks) whole.insert(whole.end(), c.begin(), c.end());
  // Two relays, one a way, as the tunnel's two participants.
  TRelay relayA(certs), relayB(certs);
  TBarePair a(relayA.Port()), b(relayB.Port());
  int64_t sent = 0;
  std::atomic<bool> ok{true};
  for (auto _ : state) {
    auto write = [&](beast::ssl_stream<tcp::socket>& AStream) {
      beast::error_code ec;
      for (int i = 0; i < kBatch && !ec; ++i) {
        if (coalesced) {
          asio::write(AStream, asio::buffer(whole), ec);
        } else {
          for (const auto& c : chunks)
            if (!ec) asio::write(AStream, asio::buffer(c), ec);
        }
      }
      if (ec) ok = false;
    };
    auto read = [&](beast::ssl_stream<tcp::socket>& AStream) {
      std::vector<uint8_t> back(whole.size() * kBatch);
      beast::error_code ec;
      asio::read(AStream, asio::buffer(back), ec);
      if (ec) ok = false;
    };
    std::thread writeA([&] { write(*a.Up); }), writeB([&] { write(*b.Up); }), readB([&] { read(*b.Down); });
    read(*a.Down);
    writeA.join();
    writeB.join();
    readB.join();
    if (!ok) {
      state.SkipWithError("a relay ended early");
      break;
    }
    sent += kBatch;
  }
  state.counters["msgs_per_s_each_way"] = benchmark::Counter(double(sent), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(2 * sent * int64_t(whole.size())));
}
BENCHMARK(BM_BareBeastTlsRelayBothWays)
    ->Args({1024, 0})
    ->Args({1024, 1})
    ->Args({50 * 1024, 0})
    ->Args({50 * 1024, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace http_tunnel_bench
