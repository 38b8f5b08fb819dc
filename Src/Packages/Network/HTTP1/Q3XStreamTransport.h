// A TCP byte stream, plain or TLS, for Beast's WebSocket and HTTP operations.
// Include only from network sources.
#pragma once

#include <array>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <utility>

typedef struct ssl_st SSL;
namespace boost::asio::ssl {
class context;
}

namespace q3x {

// A completion handler of any type behind one type: moved once into the heap,
// called once. It keeps the executor the handler is associated with (or the
// stream's), on which Asio and Beast run the handler's continuations.
template <class... TArgs>
class TQ3XErasedHandler {
 public:
  using executor_type = boost::asio::any_io_executor;
  TQ3XErasedHandler() = default;
  template <class THandler>
  TQ3XErasedHandler(THandler&& AHandler, const executor_type& AFallback)
      : FExecutor(boost::asio::get_associated_executor(AHandler, AFallback)),
        FCall(std::make_unique<TCall<std::decay_t<THandler>>>(std::forward<THandler>(AHandler))) {}
  executor_type get_executor() const noexcept { return FExecutor; }
  void operator()(TArgs... AArgs) {
    ICall* call = FCall.get();
    call->Invoke(std::move(FCall), std::move(AArgs)...);
  }

 private:
  struct ICall {
    virtual ~ICall() = default;
    // Frees its own storage before the handler runs, as Asio asks.
    virtual void Invoke(std::unique_ptr<ICall> ASelf, TArgs... AArgs) = 0;
  };
  template <class THandler>
  struct TCall final : ICall {
    template <class H>
    explicit TCall(H&& AHandler) : Handler(std::forward<H>(AHandler)) {}
    void Invoke(std::unique_ptr<ICall> ASelf, TArgs... AArgs) override {
      THandler handler(std::move(Handler));
      ASelf.reset();
      std::move(handler)(std::move(AArgs)...);
    }
    THandler Handler;
  };
  executor_type FExecutor;
  std::unique_ptr<ICall> FCall;
};

// The stream's asynchronous operations take type-erased handlers, and the
// TLS and TCP operations beneath them are compiled once, in this stream's
// source. A WebSocket or HTTP operation over it is instantiated once for
// plain and TLS connections alike, instead of once per layer, operation and
// handler above it: that chain was the costliest code of the tree to compile.
//
// Like beast::tcp_stream, the stream can end its pending operations after a
// time limit (ExpiresAfter); a timed-out operation fails with
// beast::error::timeout. Not thread-safe: one executor (a strand) runs it.
class TQ3XStreamTransport {
 public:
  using executor_type = boost::asio::any_io_executor;
  using TIoHandler = TQ3XErasedHandler<boost::beast::error_code, std::size_t>;
  using TDoneHandler = TQ3XErasedHandler<boost::beast::error_code>;

  // A read or write passes at most this many buffers of its sequence on; a
  // longer sequence reads or writes less, as a read_some or write_some may.
  static constexpr std::size_t MaxBuffers = 16;
  template <class TBuffer>
  struct TBuffers {
    using value_type = TBuffer;
    using const_iterator = const TBuffer*;
    std::array<TBuffer, MaxBuffers> Items{};
    std::size_t Count = 0;
    const TBuffer* begin() const { return Items.data(); }
    const TBuffer* end() const { return Items.data() + Count; }
  };

  // A stream not connected yet, or over a connected socket (a server's).
  explicit TQ3XStreamTransport(const executor_type& AExecutor);
  explicit TQ3XStreamTransport(boost::asio::ip::tcp::socket ASocket);
  TQ3XStreamTransport(TQ3XStreamTransport&&) noexcept;
  TQ3XStreamTransport& operator=(TQ3XStreamTransport&&) noexcept;
  ~TQ3XStreamTransport();

  executor_type get_executor() noexcept;
  boost::asio::ip::tcp::socket& Socket();

  // Tries the endpoints in turn, as beast::tcp_stream's async_connect.
  template <class ConnectHandler>
  void AsyncConnect(const boost::asio::ip::tcp::resolver::results_type& AEndpoints,
                    ConnectHandler&& AHandler) {
    Connect(AEndpoints, TDoneHandler(std::forward<ConnectHandler>(AHandler), get_executor()));
  }
  void ExpiresAfter(std::chrono::steady_clock::duration ATime);
  void ExpiresNever();
  // Closes the socket: every pending operation ends with an error.
  void Close();
  // Ends the pending operations (operation_aborted), the socket left open.
  void Cancel();

  // From here on the bytes go through TLS in this context (which outlives
  // the stream); the handshake comes next.
  void StartTls(boost::asio::ssl::context& AContext);
  bool Tls() const;
  // The TLS connection, once StartTls ran; null before.
  SSL* NativeHandle();
  template <class HandshakeHandler>
  void AsyncTlsHandshake(boost::asio::ssl::stream_base::handshake_type AType, HandshakeHandler&& AHandler) {
    TlsHandshake(AType, TDoneHandler(std::forward<HandshakeHandler>(AHandler), get_executor()));
  }

  // While on, writes are gathered instead of sent: each completes at once
  // (on the stream's executor), and the first write after it is turned off
  // sends what was gathered and its own bytes together, in one TLS write. A
  // writer that sends several messages in a row turns it on for all but the
  // last, so they leave in one record and one system call. Off by default.
  void SetGathering(bool AOn);
  // The bytes gathered and not sent yet.
  std::size_t Gathered() const;

  // The WebSocket close's last step: TLS shutdown, then the socket's.
  void AsyncTeardown(boost::beast::role_type ARole, TDoneHandler AHandler);

  template <class MutableBufferSequence, class ReadHandler>
  auto async_read_some(const MutableBufferSequence& ABuffers, ReadHandler&& AHandler) {
    return boost::asio::async_initiate<ReadHandler, void(boost::beast::error_code, std::size_t)>(
        [this](auto AH, const TBuffers<boost::asio::mutable_buffer>& AB) {
          ReadSome(AB, TIoHandler(std::move(AH), get_executor()));
        },
        AHandler, Gather<boost::asio::mutable_buffer>(ABuffers));
  }

  template <class ConstBufferSequence, class WriteHandler>
  auto async_write_some(const ConstBufferSequence& ABuffers, WriteHandler&& AHandler) {
    return boost::asio::async_initiate<WriteHandler, void(boost::beast::error_code, std::size_t)>(
        [this](auto AH, const TBuffers<boost::asio::const_buffer>& AB) {
          WriteSome(AB, TIoHandler(std::move(AH), get_executor()));
        },
        AHandler, Gather<boost::asio::const_buffer>(ABuffers));
  }

 private:
  template <class TBuffer, class Sequence>
  static TBuffers<TBuffer> Gather(const Sequence& ASequence) {
    TBuffers<TBuffer> result;
    const auto end = boost::asio::buffer_sequence_end(ASequence);
    for (auto it = boost::asio::buffer_sequence_begin(ASequence); it != end && result.Count < MaxBuffers;
         ++it)
      result.Items[result.Count++] = TBuffer(*it);
    return result;
  }
  void Connect(const boost::asio::ip::tcp::resolver::results_type& AEndpoints, TDoneHandler AHandler);
  void TlsHandshake(boost::asio::ssl::stream_base::handshake_type AType, TDoneHandler AHandler);
  void ReadSome(const TBuffers<boost::asio::mutable_buffer>& ABuffers, TIoHandler AHandler);
  void WriteSome(const TBuffers<boost::asio::const_buffer>& ABuffers, TIoHandler AHandler);

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// The customisation points Beast's WebSocket stream calls to end the
// connection under it: at once, and in order.
inline void beast_close_socket(TQ3XStreamTransport& AStream) { AStream.Close(); }
template <class TeardownHandler>
void async_teardown(boost::beast::role_type ARole, TQ3XStreamTransport& AStream, TeardownHandler&& AHandler) {
  AStream.AsyncTeardown(ARole, TQ3XStreamTransport::TDoneHandler(std::forward<TeardownHandler>(AHandler),
                                                                 AStream.get_executor()));
}

}  // namespace q3x
