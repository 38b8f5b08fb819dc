#include "Packages/Network/HTTP1/Q3XStreamTransport.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <optional>
#include <vector>

namespace q3x {

namespace beast = boost::beast;
namespace asio = boost::asio;

// The TCP stream while the connection is plain; once TLS starts, the TCP
// stream moves under the TLS stream.
struct TQ3XStreamTransport::TImpl {
  explicit TImpl(const executor_type& AExecutor) : Tcp(AExecutor) {}
  explicit TImpl(asio::ip::tcp::socket ASocket) : Tcp(std::move(ASocket)) {}
  beast::tcp_stream Tcp;
  std::optional<beast::ssl_stream<beast::tcp_stream>> Secure;
  beast::tcp_stream& Lowest() { return Secure ? beast::get_lowest_layer(*Secure) : Tcp; }
  // What SetGathering collected; its room is kept from one batch to the next.
  std::vector<char> Pending;
  bool Gathering = false;
  // A batch is being sent: Pending belongs to that write until it ends.
  bool Flushing = false;
};

TQ3XStreamTransport::TQ3XStreamTransport(const executor_type& AExecutor)
    : FImpl(std::make_unique<TImpl>(AExecutor)) {}
TQ3XStreamTransport::TQ3XStreamTransport(asio::ip::tcp::socket ASocket)
    : FImpl(std::make_unique<TImpl>(std::move(ASocket))) {}
TQ3XStreamTransport::TQ3XStreamTransport(TQ3XStreamTransport&&) noexcept = default;
TQ3XStreamTransport& TQ3XStreamTransport::operator=(TQ3XStreamTransport&&) noexcept = default;
TQ3XStreamTransport::~TQ3XStreamTransport() = default;

TQ3XStreamTransport::executor_type TQ3XStreamTransport::get_executor() noexcept {
  return FImpl->Lowest().get_executor();
}

asio::ip::tcp::socket& TQ3XStreamTransport::Socket() { return FImpl->Lowest().socket(); }

void TQ3XStreamTransport::Connect(const asio::ip::tcp::resolver::results_type& AEndpoints,
                                  TDoneHandler AHandler) {
  FImpl->Lowest().async_connect(
      AEndpoints,
      [handler = std::move(AHandler)](beast::error_code AError, const asio::ip::tcp::endpoint&) mutable {
        std::move(handler)(AError);
      });
}

void TQ3XStreamTransport::ExpiresAfter(std::chrono::steady_clock::duration ATime) {
  FImpl->Lowest().expires_after(ATime);
}

void TQ3XStreamTransport::ExpiresNever() { FImpl->Lowest().expires_never(); }

void TQ3XStreamTransport::Close() { FImpl->Lowest().close(); }

void TQ3XStreamTransport::Cancel() { FImpl->Lowest().cancel(); }

void TQ3XStreamTransport::StartTls(asio::ssl::context& AContext) {
  if (FImpl->Secure) return;
  FImpl->Secure.emplace(std::move(FImpl->Tcp), AContext);
}

bool TQ3XStreamTransport::Tls() const { return FImpl->Secure.has_value(); }

SSL* TQ3XStreamTransport::NativeHandle() { return FImpl->Secure ? FImpl->Secure->native_handle() : nullptr; }

void TQ3XStreamTransport::TlsHandshake(asio::ssl::stream_base::handshake_type AType, TDoneHandler AHandler) {
  if (!FImpl->Secure) {
    // A handshake before StartTls is the caller's fault; it fails like any
    // other, through the handler, on the stream's executor.
    asio::post(get_executor(), [handler = std::move(AHandler)]() mutable {
      std::move(handler)(asio::error::make_error_code(asio::error::operation_not_supported));
    });
    return;
  }
  FImpl->Secure->async_handshake(AType, std::move(AHandler));
}

void TQ3XStreamTransport::AsyncTeardown(beast::role_type ARole, TDoneHandler AHandler) {
  using beast::websocket::async_teardown;
  if (FImpl->Secure)
    async_teardown(ARole, *FImpl->Secure, std::move(AHandler));
  else
    async_teardown(ARole, FImpl->Tcp, std::move(AHandler));
}

void TQ3XStreamTransport::ReadSome(const TBuffers<asio::mutable_buffer>& ABuffers, TIoHandler AHandler) {
  if (FImpl->Secure)
    FImpl->Secure->async_read_some(ABuffers, std::move(AHandler));
  else
    FImpl->Tcp.async_read_some(ABuffers, std::move(AHandler));
}

void TQ3XStreamTransport::SetGathering(bool AOn) { FImpl->Gathering = AOn; }

std::size_t TQ3XStreamTransport::Gathered() const { return FImpl->Pending.size(); }

void TQ3XStreamTransport::WriteSome(const TBuffers<asio::const_buffer>& ABuffers, TIoHandler AHandler) {
  TImpl& impl = *FImpl;
  // Beast runs one write at a time on a stream, so a batch in flight has no
  // write beside it; gathering waits until it is done.
  if ((impl.Gathering || !impl.Pending.empty()) && !impl.Flushing) {
    std::size_t size = 0;
    for (const asio::const_buffer& b : ABuffers) {
      const char* data = static_cast<const char*>(b.data());
      impl.Pending.insert(impl.Pending.end(), data, data + b.size());
      size += b.size();
    }
    if (impl.Gathering) {
      asio::post(get_executor(), [handler = std::move(AHandler), size]() mutable {
        std::move(handler)(beast::error_code(), size);
      });
      return;
    }
    // The batch and these bytes leave together; the handler hears of its
    // own bytes only, once all of them were written.
    impl.Flushing = true;
    auto done = [state = &impl, handler = std::move(AHandler), size](beast::error_code AError,
                                                                     std::size_t) mutable {
      state->Flushing = false;
      state->Pending.clear();
      std::move(handler)(AError, AError ? 0 : size);
    };
    if (impl.Secure)
      asio::async_write(*impl.Secure, asio::buffer(impl.Pending), std::move(done));
    else
      asio::async_write(impl.Tcp, asio::buffer(impl.Pending), std::move(done));
    return;
  }
  if (FImpl->Secure)
    FImpl->Secure->async_write_some(ABuffers, std::move(AHandler));
  else
    FImpl->Tcp.async_write_some(ABuffers, std::move(AHandler));
}

}  // namespace q3x
