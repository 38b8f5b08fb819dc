#include "Fixtures/Q3XPushFixture.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>
#include <thread>

#include "Packages/Network/HTTP1/Q3XStreamTransport.h"

namespace q3x::test {

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
}  // namespace

struct TPushFixture::TImpl : std::enable_shared_from_this<TPushFixture::TImpl> {
  struct TSession : std::enable_shared_from_this<TSession> {
    TSession(TImpl& AOwner, tcp::socket ASocket) : Owner(AOwner), Ws(std::move(ASocket)) {
      Ws.next_layer().StartTls(*AOwner.Tls);
    }
    TImpl& Owner;
    websocket::stream<TQ3XStreamTransport> Ws;
    beast::flat_buffer Buffer;
    http::request<http::string_body> Request;
    std::deque<std::string> Out;
    bool Open = false;

    void Start() {
      auto self = shared_from_this();
      Ws.next_layer().AsyncTlsHandshake(asio::ssl::stream_base::server, [self](beast::error_code ec) {
        if (ec) return;
        http::async_read(self->Ws.next_layer(), self->Buffer, self->Request,
                         [self](beast::error_code e, size_t) { self->OnRequest(e); });
      });
    }
    void OnRequest(beast::error_code ec) {
      if (ec) return;
      const std::string target(Request.target());
      {
        std::lock_guard g(Owner.Lock);
        Owner.Targets.push_back(target);
      }
      if (target != "/meet/qcl") {
        auto answer = std::make_shared<http::response<http::string_body>>(http::status::not_found, 11);
        answer->prepare_payload();
        auto self = shared_from_this();
        http::async_write(Ws.next_layer(), *answer, [self, answer](beast::error_code, size_t) {});
        return;
      }
      auto self = shared_from_this();
      Ws.async_accept(Request, [self](beast::error_code e) {
        if (e) return;
        self->Open = true;
        {
          std::lock_guard g(self->Owner.Lock);
          ++self->Owner.Accepted;
          self->Owner.Newest = self;
        }
        self->Read();
      });
    }
    void Read() {
      Buffer.clear();
      auto self = shared_from_this();
      Ws.async_read(Buffer, [self](beast::error_code ec, size_t) { self->OnRead(ec); });
    }
    void OnRead(beast::error_code ec) {
      if (ec) {
        Open = false;
        return;
      }
      const std::string msg = beast::buffers_to_string(Buffer.data());
      std::string answer;
      bool stall = false;
      {
        std::lock_guard g(Owner.Lock);
        Owner.Received.push_back(msg);
        if (msg.rfind("AUTH ", 0) == 0) {
          answer = Owner.AuthAnswer;
          stall = Owner.StallAfterAuth;
        } else if (msg.rfind("ONLINE_STATUS ", 0) == 0 && Owner.AcknowledgeOnlineStatus) {
          answer = "ONLINE_STATUS_ACK";
        }
      }
      if (!answer.empty()) Write(answer);
      if (!stall) Read();
    }
    void Write(std::string AMsg) {
      Out.push_back(std::move(AMsg));
      if (Out.size() == 1) WriteNext();
    }
    void WriteNext() {
      if (!Open || Out.empty()) return;
      auto self = shared_from_this();
      Ws.text(true);
      Ws.async_write(asio::buffer(Out.front()), [self](beast::error_code ec, size_t) {
        self->Out.pop_front();
        if (ec) {
          self->Out.clear();
          return;
        }
        self->WriteNext();
      });
    }
  };

  asio::io_context Ioc;
  tcp::acceptor Acceptor{Ioc};
  std::unique_ptr<asio::ssl::context> Tls;
  std::thread Thread;
  mutable std::mutex Lock;
  std::vector<std::string> Received, Targets;
  std::weak_ptr<TSession> Newest;
  std::vector<std::shared_ptr<TSession>> Sessions;
  int Accepted = 0;
  std::string AuthAnswer = "AUTH_OK";
  bool AcknowledgeOnlineStatus = true;
  bool StallAfterAuth = false;

  void Accept() {
    Acceptor.async_accept([this](beast::error_code ec, tcp::socket s) {
      if (ec) return;
      auto session = std::make_shared<TSession>(*this, std::move(s));
      Sessions.push_back(session);
      session->Start();
      Accept();
    });
  }
};

TPushFixture::TPushFixture(const std::string& AChainFile, const std::string& AKeyFile)
    : FImpl(std::make_shared<TImpl>()) {
  FImpl->Tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
  FImpl->Tls->use_certificate_chain_file(AChainFile);
  FImpl->Tls->use_private_key_file(AKeyFile, asio::ssl::context::pem);
  const tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  FImpl->Acceptor.open(ep.protocol());
  FImpl->Acceptor.set_option(tcp::acceptor::reuse_address(true));
  FImpl->Acceptor.bind(ep);
  FImpl->Acceptor.listen();
  FImpl->Accept();
  FImpl->Thread = std::thread([impl = FImpl.get()] { impl->Ioc.run(); });
}

TPushFixture::~TPushFixture() {
  asio::post(FImpl->Ioc, [impl = FImpl.get()] {
    beast::error_code ec;
    impl->Acceptor.close(ec);
    for (auto& s : impl->Sessions) s->Ws.next_layer().Socket().close(ec);
    impl->Ioc.stop();
  });
  FImpl->Thread.join();
  FImpl->Sessions.clear();
}

uint16_t TPushFixture::Port() const { return FImpl->Acceptor.local_endpoint().port(); }

void TPushFixture::SetAuthAnswer(const std::string& AAnswer) {
  std::lock_guard g(FImpl->Lock);
  FImpl->AuthAnswer = AAnswer;
}

void TPushFixture::SetAcknowledgeOnlineStatus(bool AValue) {
  std::lock_guard g(FImpl->Lock);
  FImpl->AcknowledgeOnlineStatus = AValue;
}

void TPushFixture::SetStallAfterAuth(bool AValue) {
  std::lock_guard g(FImpl->Lock);
  FImpl->StallAfterAuth = AValue;
}

void TPushFixture::Push(const std::string& AMsg) {
  asio::post(FImpl->Ioc, [impl = FImpl.get(), AMsg] {
    std::shared_ptr<TImpl::TSession> s;
    {
      std::lock_guard g(impl->Lock);
      s = impl->Newest.lock();
    }
    if (s) s->Write(AMsg);
  });
}

void TPushFixture::Drop() {
  asio::post(FImpl->Ioc, [impl = FImpl.get()] {
    std::shared_ptr<TImpl::TSession> s;
    {
      std::lock_guard g(impl->Lock);
      s = impl->Newest.lock();
    }
    beast::error_code ec;
    if (s) s->Ws.next_layer().Socket().close(ec);
  });
}

std::vector<std::string> TPushFixture::Received() const {
  std::lock_guard g(FImpl->Lock);
  return FImpl->Received;
}

int TPushFixture::Connections() const {
  std::lock_guard g(FImpl->Lock);
  return FImpl->Accepted;
}

std::vector<std::string> TPushFixture::Targets() const {
  std::lock_guard g(FImpl->Lock);
  return FImpl->Targets;
}

}  // namespace q3x::test
