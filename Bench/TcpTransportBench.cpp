// 1 KB framework messages per second through the TCP network client (the
// caller's Send, the bounded write queue, the socket thread) to a loopback
// reader, beside a bare Asio socket writing the same records from the
// caller's thread. The difference is the client's hand-off to its thread.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Packages/Network/HTTP1/Q3XTCPMsg.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace tcp_transport_bench {

using namespace q3x;

constexpr int kBatch = 1000;
constexpr size_t kMessageSize = 1024;

// Accepts one connection at a time and counts what it reads.
class TDrain {
 public:
  // The address is zeroed, so the port is 0 and the kernel picks a free one; getsockname then
  // reads it back into Port. The thread starts last, when the listener is ready.
  TDrain() {
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    ::bind(FListener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(FListener, 4);
    socklen_t len = sizeof sa;
    ::getsockname(FListener, reinterpret_cast<sockaddr*>(&sa), &len);
    Port = ntohs(sa.sin_port);
    FThread = std::thread([this] {
      for (;;) {
        // Fails once the destructor has shut the listener down, and that ends the thread.
        const int fd = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        uint8_t buffer[1 << 16];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
          // The count changes under the lock that WaitFor holds while it tests its condition, so
          // no wake-up is lost.
          std::lock_guard g(FLock);
          FBytes += size_t(n);
          FChanged.notify_all();
        }
        ::close(fd);
      }
    });
  }
  // Shutting the listener down wakes a blocked accept4. The thread sits in recv until the peer
  // closes, so the join needs the client connection to be gone; both benchmarks declare the drain
  // first so that it is destroyed last.
  ~TDrain() {
    ::shutdown(FListener, SHUT_RDWR);
    ::close(FListener);
    FThread.join();
  }
  // ABytes is a total since construction, not an amount still to come. Callers add the size of
  // their batch to an earlier Bytes().
  void WaitFor(size_t ABytes) {
    std::unique_lock g(FLock);
    FChanged.wait(g, [&] { return FBytes >= ABytes; });
  }
  size_t Bytes() {
    std::lock_guard g(FLock);
    return FBytes;
  }
  uint16_t Port = 0;

 private:
  int FListener = -1;
  std::mutex FLock;
  std::condition_variable FChanged;
  size_t FBytes = 0;
  std::thread FThread;
};

struct TConnectedCallback : TInterfacedObject, IQ3XNetworkClientCallback {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback)
  void Receive(const TQ3XByteArray&) override {}
  void Connected() override { Up = true; }
  void ConnectionFail(TQ3XConnectionError, const std::string&) override {}
  void Disconnected() override {}
  // Set from the client's callback and polled by the benchmark thread, hence atomic.
  std::atomic<bool> Up{false};
};

void BM_TcpNetworkClientSend(benchmark::State& AState) {
  TDrain drain;
  auto callback = Make<TConnectedCallback>();
  auto client = MakeAs<IQ3XNetworkClient, TQ3XTCPNetworkClient>();
  auto params = MakeAs<IQ3XProperties, TQ3XProperties>();
  params->SetParam(RawByteString("port"), TQ3XVariant(int32_t(drain.Port)));
  // The connection is reported through the callback, and the loop below holds back the timing
  // until then.
  client->Connect("127.0.0.1", params, Ptr<IQ3XNetworkClientCallback>(callback));
  while (!callback->Up) std::this_thread::yield();
  // All sends share one payload, so the caller allocates no message data inside the loop.
  const auto message = std::make_shared<TBytes>(kMessageSize, uint8_t(0x5A));
  // The drain counts raw bytes from the socket, header included, so the expected total must
  // include the header too.
  const size_t record = kMessageSize + TTCPMsg::cHeaderSize;
  for (auto _ : AState) {
    const size_t start = drain.Bytes();
    for (int i = 0; i < kBatch; ++i) client->Send(message);
    // Waiting for the reader makes an iteration cover delivery. Without it, the loop would time
    // little more than filling the client's queue.
    drain.WaitFor(start + kBatch * record);
  }
  AState.SetItemsProcessed(AState.iterations() * kBatch);
  // Only payload bytes are counted, here and in the bare benchmark, so the two rates compare
  // directly.
  AState.SetBytesProcessed(AState.iterations() * kBatch * int64_t(kMessageSize));
  // Done while the callback and the drain still exist.
  FinalizeIntf(client);
}
BENCHMARK(BM_TcpNetworkClientSend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareAsioSocketWrite(benchmark::State& AState) {
  TDrain drain;
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), drain.Port});
  // Turns Nagle's algorithm off, so small writes are not held back to be merged.
  socket.set_option(boost::asio::ip::tcp::no_delay(true));
  // The record is serialised once with the framework's own header; the loop then times nothing but
  // socket writes of the same bytes.
  const TBytes record = TTCPMsg::NewData(TBytes(kMessageSize, uint8_t(0x5A))).Serialize();
  for (auto _ : AState) {
    const size_t start = drain.Bytes();
    // The free function write repeats until the whole record is handed over, so a partial write
    // cannot upset the byte count.
    for (int i = 0; i < kBatch; ++i) boost::asio::write(socket, boost::asio::buffer(record));
    drain.WaitFor(start + kBatch * record.size());
  }
  AState.SetItemsProcessed(AState.iterations() * kBatch);
  AState.SetBytesProcessed(AState.iterations() * kBatch * int64_t(kMessageSize));
}
BENCHMARK(BM_BareAsioSocketWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace tcp_transport_bench
