#include "Fixtures/MeetingServer/Q3XMeetingServerWebSocketFrontEnd.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"

namespace q3x::meetingserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;

// One client connection; its handlers run on the front end's thread.
struct TWebSocketFrontEndSession : TConnectionSink, std::enable_shared_from_this<TWebSocketFrontEndSession> {
  TWebSocketFrontEndSession(std::shared_ptr<TMeetingServer> AServer, tcp::socket ASocket)
      : Server(std::move(AServer)),
        Ws(std::move(ASocket)),
        Outbox([this](const TWire& APacket) { Post(APacket); }) {}
  ~TWebSocketFrontEndSession() override { Outbox.Stop(); }

  void Deliver(const TWire& APacket, std::chrono::milliseconds ADelay) override {
    Outbox.Push(APacket, ADelay);
  }
  void Close() override {
    Outbox.Stop();
    asio::post(Ws.get_executor(), [self = shared_from_this()] {
      if (self->Closing) return;
      self->Closing = true;
      self->Ws.async_close(websocket::close_code::normal, [self](beast::error_code) {});
    });
  }

  // From the outbox thread: the packet joins the queue on the socket thread.
  void Post(const TWire& APacket) {
    asio::post(Ws.get_executor(), [self = shared_from_this(), packet = APacket] {
      if (self->Closing || self->Ended) return;
      self->Queue.push_back(packet);
      if (self->Queue.size() == 1) self->WriteNext();
    });
  }
  void WriteNext() {
    Ws.binary(true);
    Ws.async_write(asio::buffer(Queue.front()),
                   [self = shared_from_this()](beast::error_code AError, size_t) {
                     if (AError) return;
                     self->Queue.pop_front();
                     if (!self->Queue.empty()) self->WriteNext();
                   });
  }

  void Start(std::function<void(const std::string&)> ANoteTarget) {
    http::async_read(Ws.next_layer(), Buffer, Request,
                     [self = shared_from_this(), ANoteTarget](beast::error_code AError, size_t) {
                       if (AError || !websocket::is_upgrade(self->Request)) return self->End();
                       const std::string target(self->Request.target());
                       ANoteTarget(target);
                       self->Ws.read_message_max(size_t(cMaxMessageSize));
                       self->Ws.async_accept(self->Request, [self, target](beast::error_code AAcceptError) {
                         if (AAcceptError) return self->End();
                         const size_t q = target.find('?');
                         const std::string query = q == std::string::npos ? std::string() : target.substr(q);
                         self->Site = self->Server->Attach(QueryValue(query, "meetingid"), self);
                         self->Server->Welcome(self->Site);
                         self->Read();
                       });
                     });
  }
  void Read() {
    Ws.async_read(Incoming, [self = shared_from_this()](beast::error_code AError, size_t) {
      if (AError) return self->End();
      const auto data = self->Incoming.cdata();
      const auto* bytes = static_cast<const uint8_t*>(data.data());
      if (self->Ws.got_binary() && data.size() > 0)
        self->Server->Receive(self->Site, TWire(bytes, bytes + data.size()));
      self->Incoming.consume(self->Incoming.size());
      self->Read();
    });
  }
  void End() {
    if (Ended) return;
    Ended = true;
    Outbox.Stop();
    if (Site > 0) Server->Detach(Site);
    Site = 0;
    beast::error_code ignored;
    Ws.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
    Ws.next_layer().close(ignored);
  }

  std::shared_ptr<TMeetingServer> Server;
  websocket::stream<tcp::socket> Ws;
  beast::flat_buffer Buffer;
  beast::flat_buffer Incoming;
  http::request<http::string_body> Request;
  std::deque<TWire> Queue;
  TOutbox Outbox;
  int32_t Site = 0;
  bool Closing = false;
  bool Ended = false;
};

struct TMeetingServerWebSocketFrontEnd::TImpl {
  std::shared_ptr<TMeetingServer> Server;
  asio::io_context Io;
  tcp::acceptor Acceptor{Io};
  std::string Address;
  uint16_t Port = 0;
  std::mutex Lock;
  std::vector<std::string> Targets;
  std::list<std::weak_ptr<TWebSocketFrontEndSession>> Sessions;
  std::thread Thread;
  bool Stopped = false;

  void Accept() {
    Acceptor.async_accept([this](beast::error_code AError, tcp::socket ASocket) {
      if (AError) return;
      auto session = std::make_shared<TWebSocketFrontEndSession>(Server, std::move(ASocket));
      {
        std::lock_guard g(Lock);
        Sessions.push_back(session);
      }
      session->Start([this](const std::string& ATarget) {
        std::lock_guard g(Lock);
        Targets.push_back(ATarget);
      });
      Accept();
    });
  }
};

TMeetingServerWebSocketFrontEnd::TMeetingServerWebSocketFrontEnd(std::shared_ptr<TMeetingServer> AServer,
                                                                 const std::string& AHost, uint16_t APort)
    : FImpl(std::make_shared<TImpl>()) {
  if (!IsLoopbackHost(AHost)) throw std::runtime_error("not a loopback address: " + AHost);
  FImpl->Server = std::move(AServer);
  beast::error_code error;
  const tcp::endpoint endpoint(asio::ip::make_address(AHost), APort);
  FImpl->Acceptor.open(endpoint.protocol(), error);
  if (!error) FImpl->Acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) FImpl->Acceptor.bind(endpoint, error);
  if (!error) FImpl->Acceptor.listen(16, error);
  if (error)
    throw std::runtime_error("cannot listen on " + AHost + ":" + std::to_string(APort) + ": " +
                             error.message());
  FImpl->Port = FImpl->Acceptor.local_endpoint().port();
  FImpl->Address = AHost + ":" + std::to_string(FImpl->Port);
  FImpl->Accept();
  FImpl->Thread = std::thread([impl = FImpl.get()] { impl->Io.run(); });
}

TMeetingServerWebSocketFrontEnd::~TMeetingServerWebSocketFrontEnd() { Stop(); }

std::string TMeetingServerWebSocketFrontEnd::Address() const { return FImpl->Address; }
uint16_t TMeetingServerWebSocketFrontEnd::Port() const { return FImpl->Port; }

std::vector<std::string> TMeetingServerWebSocketFrontEnd::Targets() {
  std::lock_guard g(FImpl->Lock);
  return FImpl->Targets;
}

void TMeetingServerWebSocketFrontEnd::Stop() {
  {
    std::lock_guard g(FImpl->Lock);
    if (FImpl->Stopped) return;
    FImpl->Stopped = true;
  }
  asio::post(FImpl->Io, [impl = FImpl.get()] {
    beast::error_code ignored;
    impl->Acceptor.close(ignored);
    std::list<std::weak_ptr<TWebSocketFrontEndSession>> sessions;
    {
      std::lock_guard g(impl->Lock);
      sessions.swap(impl->Sessions);
    }
    for (auto& weak : sessions)
      if (auto session = weak.lock()) session->End();
  });
  if (FImpl->Thread.joinable()) FImpl->Thread.join();
}

}  // namespace q3x::meetingserver
