#include "Packages/Network/HTTP1/Q3XWebSocketClient.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include <openssl/crypto.h>

#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Network/HTTP1/Q3XIdAuthentication.h"
#include "Packages/Network/HTTP1/Q3XStreamTransport.h"
#include "Packages/Network/Security/Q3XSecureSocket.h"
#include "Packages/Network/Security/Q3XSecureSocketAsio.h"
#include "Packages/Utils/Q3XThreadBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace websocket_client_detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using TStrand = asio::strand<asio::io_context::executor_type>;
// One WebSocket stream type for plain and TLS connections (see
// TQ3XStreamTransport).
using TWs = websocket::stream<TQ3XStreamTransport>;

// Errors that only say the peer or the network went away (or that we closed
// the socket ourselves): a disconnection, not a protocol error. A peer that
// drops TLS without close_notify gives stream_truncated.
bool WsClientIsConnectionLoss(const beast::error_code& AError) {
  return AError == websocket::error::closed || AError == asio::error::eof ||
         AError == ssl::error::stream_truncated || AError == asio::error::connection_reset ||
         AError == asio::error::connection_aborted || AError == asio::error::broken_pipe ||
         AError == asio::error::operation_aborted || AError == beast::error::timeout ||
         AError == asio::error::not_connected || AError == asio::error::bad_descriptor ||
         AError == asio::error::shut_down;
}

// Overwrites the credentials of a sent CONNECT request, then drops them.
void WsClientWipeProxyAuthorization(http::request<http::empty_body>& ARequest) {
  const auto it = ARequest.find(http::field::proxy_authorization);
  if (it == ARequest.end()) return;
  const beast::string_view value = it->value();
  OPENSSL_cleanse(const_cast<char*>(value.data()), value.size());
  ARequest.erase(it);
}

// One queued message; a secret one is held by a guard that overwrites it
// when the message leaves the queue (written, or dropped with the
// connection).
struct TWsOutMessage {
  bool Binary = false;
  std::string Data;
  Ptr<TQ3XNukeString> Secret;
  const std::string& Text() const { return Secret ? Secret->Text() : Data; }
};

// What the owner's threads hand to the socket thread, in call order: a
// message, or an operation on the connection (start, stop).
struct TWsOutEntry {
  TWsOutMessage Message;
  TProc Operation;
};

// A message of at most this size may wait in the stream for the next one,
// and a batch sent in one write holds at most about this many bytes (one
// TLS record).
constexpr size_t KGatherMessageBytes = 4096;
constexpr size_t KGatherBatchBytes = 16384 - 64;

class TWsConnection;

}  // namespace websocket_client_detail

struct TQ3XWebSocketClient::TImpl : std::enable_shared_from_this<TImpl> {
  websocket_client_detail::asio::io_context Io{1};
  websocket_client_detail::TStrand Strand{websocket_client_detail::asio::make_strand(Io)};
  websocket_client_detail::asio::executor_work_guard<websocket_client_detail::asio::io_context::executor_type>
      Work{Io.get_executor()};
  // Guards Events and Running; never held while a handler runs, so that a
  // handler may wait for a thread that is setting or clearing the events.
  std::mutex EventsLock;
  std::condition_variable EventsIdle;
  // Replaced whole by SetEvents and ClearEvents, so an event takes the
  // handlers by one reference instead of copying each.
  std::shared_ptr<const TQ3XWebSocketClientEvents> Events;
  // The threads running a handler just now (one per thread at most).
  std::vector<std::thread::id> Running;
  std::atomic<TQ3XWebSocketNotifyEvents> Notify{neAsynchronous};
  // Touched on the strand only.
  std::shared_ptr<websocket_client_detail::TWsConnection> Current;
  // The writes and operations not yet taken by the socket thread; one post
  // to the strand takes all that came meanwhile.
  std::mutex OutboxLock;
  std::vector<websocket_client_detail::TWsOutEntry> Outbox;
  // The batch being handled (on the strand), kept for its room.
  std::vector<websocket_client_detail::TWsOutEntry> Taken;

  // Hands AEntry to the socket thread after everything handed before it.
  void Enqueue(websocket_client_detail::TWsOutEntry AEntry) {
    bool first;
    {
      std::lock_guard g(OutboxLock);
      first = Outbox.empty();
      Outbox.push_back(std::move(AEntry));
    }
    if (first)
      websocket_client_detail::asio::post(Strand, [self = shared_from_this()] { self->TakeOutbox(); });
  }
  void TakeOutbox();

  // Runs the handler AEvent picks, on the socket thread or queued to the
  // main thread. The handlers are taken under the events lock and called
  // without it; ClearEvents waits for the calls that took them.
  template <class TEvent>
  void Emit(TEvent AEvent) {
    if (Notify.load(std::memory_order_acquire) == neNoSync) {
      Dispatch(AEvent);
      return;
    }
    ForceQueue([self = shared_from_this(), event = std::move(AEvent)] { self->Dispatch(event); });
  }
  template <class TEvent>
  void Dispatch(const TEvent& AEvent) {
    const std::thread::id self = std::this_thread::get_id();
    std::shared_ptr<const TQ3XWebSocketClientEvents> events;
    {
      std::lock_guard g(EventsLock);
      events = Events;
      Running.push_back(self);
    }
    try {
      if (events) AEvent(*events);
    } catch (const std::exception& e) {
      LogHook()->LogError(nullptr, &e, "WebSocket event handler failed");
    } catch (...) {
      LogHook()->LogError(nullptr, "WebSocket event handler failed");
    }
    // The handlers' captures go before ClearEvents may return.
    events.reset();
    std::lock_guard g(EventsLock);
    Running.erase(std::find(Running.begin(), Running.end(), self));
    EventsIdle.notify_all();
  }

  void Open(const TQ3XWebSocketClientSettings& ASettings, Ptr<TQ3XClientSecureLayer> ALayer);
  void DropCurrent();
};

namespace websocket_client_detail {

// One connection attempt and, once open, the connection. Every member runs
// on the owner's strand.
class TWsConnection : public std::enable_shared_from_this<TWsConnection> {
 public:
  TWsConnection(TQ3XWebSocketClient::TImpl& AOwner, TQ3XWebSocketClientSettings ASettings,
                Ptr<TQ3XClientSecureLayer> ALayer)
      : FOwner(AOwner),
        S(std::move(ASettings)),
        FLayer(std::move(ALayer)),
        FResolver(AOwner.Strand),
        FTransport(AOwner.Strand),
        FPingTimer(AOwner.Strand),
        FPongTimer(AOwner.Strand) {}

  void Run() {
    const bool viaProxy = S.Proxy.Enabled;
    const std::string host = viaProxy ? S.Proxy.Host : S.Host;
    const int32_t port = viaProxy ? S.Proxy.Port : S.Port;
    FPeer = HttpUriHost(host) + ":" + std::to_string(port);
    FResolver.async_resolve(
        host, std::to_string(port),
        [self = shared_from_this()](beast::error_code AError, tcp::resolver::results_type AResults) {
          self->OnResolved(AError, AResults);
        });
  }

  // The owner's Stop: a close frame when open; an attempt is dropped.
  void Stop() {
    if (FState == TState::Connecting) {
      Abort();
    } else if (FState == TState::Open) {
      FState = TState::Closing;
      FPingTimer.cancel();
      FPongTimer.cancel();
      // The messages written before the stop go out before the close frame.
      if (FWriting)
        FCloseWhenWritten = true;
      else
        Close();
    }
  }

  // Ends at once, without a close frame; an open connection reports its
  // disconnection.
  void Drop() {
    if (FState == TState::Connecting)
      Abort();
    else
      Finish();
  }

  // Ends at once and reports nothing.
  void Abort() {
    FState = TState::Closed;
    CloseSocket();
  }

  void Send(TWsOutMessage AMessage) {
    if (FState != TState::Open) return;
    FQueue.push_back(std::move(AMessage));
    if (!FWriting) WriteNext();
  }

 private:
  enum class TState { Connecting, Open, Closing, Closed };

  // The stream, under the WebSocket once the upgrade began.
  TQ3XStreamTransport& Transport() { return FWs ? FWs->next_layer() : FTransport; }

  void ArmReadTimeout() {
    if (S.ReadTimeout > 0)
      Transport().ExpiresAfter(std::chrono::milliseconds(S.ReadTimeout));
    else
      Transport().ExpiresNever();
  }

  void OnResolved(beast::error_code AError, const tcp::resolver::results_type& AResults) {
    if (FState != TState::Connecting) return;
    if (AError) return Fail("Could not resolve " + FPeer, AError, false);
    if (S.ConnectTimeout > 0) FTransport.ExpiresAfter(std::chrono::milliseconds(S.ConnectTimeout));
    FTransport.AsyncConnect(
        AResults, [self = shared_from_this()](beast::error_code AErr) { self->OnTcpConnected(AErr); });
  }

  void OnTcpConnected(beast::error_code AError) {
    if (FState != TState::Connecting) return;
    if (AError) return Fail("Could not connect to " + FPeer, AError, false);
    beast::error_code ignored;
    FTransport.Socket().set_option(tcp::no_delay(true), ignored);
    if (S.Proxy.Enabled)
      SendProxyConnect();
    else
      Upgrade();
  }

  // The tunnel: CONNECT host:port, with Basic credentials when a login is
  // set; any 2xx answer opens it.
  void SendProxyConnect() {
    const std::string target = HttpUriHost(S.Host) + ":" + std::to_string(S.Port);
    auto request = std::make_shared<http::request<http::empty_body>>(http::verb::connect, target, 11);
    request->set(http::field::host, target);
    request->set(http::field::proxy_connection, "keep-alive");
    if (!S.Proxy.Username.empty()) {
      TIdBasicAuthentication basic;
      basic.SetUsername(S.Proxy.Username);
      basic.SetPassword(S.Proxy.Password);
      std::string value = basic.Authentication();
      request->set(http::field::proxy_authorization, value);
      NukeString(value);
    }
    // The password is needed for this request only.
    S.Proxy.Password = TQ3XSecureString();
    ArmReadTimeout();
    http::async_write(FTransport, *request,
                      [self = shared_from_this(), request, target](beast::error_code AError, size_t) {
                        WsClientWipeProxyAuthorization(*request);
                        if (self->FState != TState::Connecting) return;
                        if (AError) return self->Fail("Proxy tunnel to " + target + " failed", AError, true);
                        self->ReadProxyAnswer(target);
                      });
  }

  void ReadProxyAnswer(const std::string& ATarget) {
    auto parser = std::make_shared<http::response_parser<http::empty_body>>();
    // The answer to CONNECT has no body: what follows belongs to the tunnel.
    parser->skip(true);
    http::async_read_header(
        FTransport, FBuffer, *parser,
        [self = shared_from_this(), parser, ATarget](beast::error_code AError, size_t) {
          if (self->FState != TState::Connecting) return;
          if (AError) return self->Fail("Proxy tunnel to " + ATarget + " failed", AError, true);
          const auto& answer = parser->get();
          if (answer.result_int() / 100 != 2) {
            self->FState = TState::Closed;
            self->CloseSocket();
            const std::string status =
                "HTTP/1.1 " + std::to_string(answer.result_int()) + " " + std::string(answer.reason());
            self->FOwner.Emit([what = "Proxy refused the tunnel to " + ATarget, status](const auto& AEvents) {
              if (auto h = AEvents.OnException) h(what, status, true);
            });
            return;
          }
          // The proxy may not speak for the server before the tunnel opens:
          // bytes read past the answer's header would be lost to TLS.
          if (self->FBuffer.size() > 0) {
            self->FBuffer.clear();
            return self->Fail("Proxy tunnel to " + ATarget + " failed", http::error::unexpected_body, true);
          }
          self->FBuffer.clear();
          self->Upgrade();
        });
  }

  void Upgrade() {
    FTransport.ExpiresNever();
    if (!S.TLS) {
      WsHandshake();
      return;
    }
    // The certificate must name the host asked for, whatever the route.
    FLayer->SetHost(S.Host);
    FLayer->SetURIToCheck("https://" + HttpUriHost(S.Host) + "/");
    FTransport.StartTls(SecureLayerContext(*FLayer));
    PrepareSecureHandshake(*FLayer, FTransport.NativeHandle());
    ArmReadTimeout();
    FTransport.AsyncTlsHandshake(
        ssl::stream_base::client, [self = shared_from_this()](beast::error_code AError) {
          if (self->FState != TState::Connecting) return;
          if (AError) return self->Fail("TLS handshake with " + self->FPeer + " failed", AError, true);
          self->FTransport.ExpiresNever();
          self->WsHandshake();
        });
  }

  void WsHandshake() {
    TWs& ws = FWs.emplace(std::move(FTransport));
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout =
        S.ReadTimeout > 0 ? std::chrono::milliseconds(S.ReadTimeout) : websocket::stream_base::none();
    // The heartbeat below decides when a silent connection is dead.
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws.set_option(timeouts);
    // A larger message fails the connection: one error, one disconnection.
    ws.read_message_max(S.MaxMessageSize);
    ws.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& ARequest) { ARequest.set(http::field::user_agent, "vexloclient"); }));
    ws.control_callback([this](websocket::frame_type AKind, beast::string_view) {
      if (AKind == websocket::frame_type::pong) {
        FAwaitingPong = false;
        FPongTimer.cancel();
      }
    });
    const bool defaultPort = S.Port == (S.TLS ? 443 : 80);
    const std::string hostHeader = HttpUriHost(S.Host) + (defaultPort ? "" : ":" + std::to_string(S.Port));
    // The request line needs an absolute path: "?query" alone becomes "/?query".
    const std::string target = S.Parameters.rfind('/', 0) == 0 ? S.Parameters : "/" + S.Parameters;
    ws.async_handshake(hostHeader, target,
                       [self = shared_from_this()](beast::error_code AError) { self->OnOpened(AError); });
  }

  void OnOpened(beast::error_code AError) {
    if (FState != TState::Connecting) return;
    if (AError) return Fail("WebSocket handshake with " + FPeer + " failed", AError, true);
    FState = TState::Open;
    FOwner.Emit([](const auto& AEvents) {
      if (auto h = AEvents.OnConnect) h();
    });
    Read();
    SchedulePing();
  }

  void Read() {
    FWs->async_read(FBuffer,
                    [self = shared_from_this()](beast::error_code AError, size_t) { self->OnRead(AError); });
  }

  void OnRead(beast::error_code AError) {
    if (FState == TState::Closed) return;
    if (AError) {
      if (FState == TState::Open && !WsClientIsConnectionLoss(AError))
        FOwner.Emit([text = AError.message()](const auto& AEvents) {
          if (auto h = AEvents.OnError) h(text);
        });
      Finish();
      return;
    }
    const bool binary = FWs->got_binary();
    if (FState == TState::Open) {
      if (binary) {
        const auto* data = static_cast<const uint8_t*>(FBuffer.cdata().data());
        FOwner.Emit([bytes = std::vector<uint8_t>(data, data + FBuffer.size())](const auto& AEvents) {
          if (auto h = AEvents.OnBinary) h(bytes);
        });
      } else {
        FOwner.Emit([text = beast::buffers_to_string(FBuffer.cdata())](const auto& AEvents) {
          if (auto h = AEvents.OnMessage) h(text);
        });
      }
    }
    FBuffer.consume(FBuffer.size());
    Read();
  }

  void WriteNext() {
    FWriting = true;
    TWsOutMessage& message = FQueue.front();
    // A small message with another one behind it waits in the stream, so
    // that a run of queued messages leaves in one TLS write; the last one
    // (or one that would make the batch too large) sends the batch. Secrets
    // are never gathered, nor is anything gathered in front of one, so that
    // no copy of one outlives its write.
    const size_t size = message.Text().size();
    const bool gather = FQueue.size() > 1 && !message.Secret && !FQueue[1].Secret &&
                        size <= KGatherMessageBytes &&
                        Transport().Gathered() + size + 14 <= KGatherBatchBytes;
    Transport().SetGathering(gather);
    FWs->binary(message.Binary);
    FWs->async_write(
        asio::buffer(message.Text()),
        [self = shared_from_this()](beast::error_code AError, size_t) { self->OnWritten(AError); });
  }

  void OnWritten(beast::error_code AError) {
    FWriting = false;
    // The connection ended meanwhile (its queue is gone with it).
    if (FState == TState::Closed) return;
    if (AError) {
      Finish();
      return;
    }
    FQueue.pop_front();
    const bool draining = FState == TState::Closing && FCloseWhenWritten;
    if ((FState == TState::Open || draining) && !FQueue.empty()) {
      WriteNext();
    } else if (draining) {
      FCloseWhenWritten = false;
      Close();
    }
  }

  void Close() {
    Transport().SetGathering(false);
    FWs->async_close(websocket::close_code::normal,
                     [self = shared_from_this()](beast::error_code) { self->Finish(); });
  }

  // A ping every interval; a ping still unanswered after the time-out drops
  // the connection.
  void SchedulePing() {
    if (!S.HeartBeat.Enabled || S.HeartBeat.Interval == 0) return;
    FPingTimer.expires_after(std::chrono::milliseconds(S.HeartBeat.Interval));
    FPingTimer.async_wait([self = shared_from_this()](beast::error_code AError) {
      if (AError || self->FState != TState::Open) return;
      self->Ping();
      self->SchedulePing();
    });
  }

  void Ping() {
    if (FAwaitingPong || FPingWriting) return;
    FAwaitingPong = true;
    FPingWriting = true;
    FWs->async_ping({}, [self = shared_from_this()](beast::error_code) { self->FPingWriting = false; });
    if (S.HeartBeat.Timeout == 0) return;
    FPongTimer.expires_after(std::chrono::milliseconds(S.HeartBeat.Timeout));
    FPongTimer.async_wait([self = shared_from_this()](beast::error_code AError) {
      if (!AError && self->FState == TState::Open && self->FAwaitingPong) self->Finish();
    });
  }

  void CloseSocket() {
    FResolver.cancel();
    FPingTimer.cancel();
    FPongTimer.cancel();
    Transport().Close();
  }

  // A failed attempt: one exception, no disconnection.
  void Fail(const std::string& AWhat, beast::error_code AError, bool AWithConnection) {
    FState = TState::Closed;
    CloseSocket();
    // Without a connection the exception's own text says it all.
    const std::string error = AError.message();
    const std::string what = AWithConnection ? AWhat : AWhat + ": " + error;
    FOwner.Emit([what, error, AWithConnection](const auto& AEvents) {
      if (auto h = AEvents.OnException) h(what, error, AWithConnection);
    });
  }

  // The end of an open connection, however it came: reported once.
  void Finish() {
    if (FState == TState::Closed) return;
    const bool wasOpen = FState == TState::Open || FState == TState::Closing;
    FState = TState::Closed;
    CloseSocket();
    FQueue.clear();
    Transport().SetGathering(false);
    if (wasOpen)
      FOwner.Emit([](const auto& AEvents) {
        if (auto h = AEvents.OnDisconnect) h();
      });
  }

  TQ3XWebSocketClient::TImpl& FOwner;
  TQ3XWebSocketClientSettings S;
  Ptr<TQ3XClientSecureLayer> FLayer;
  std::string FPeer;
  tcp::resolver FResolver;
  TQ3XStreamTransport FTransport;
  std::optional<TWs> FWs;
  beast::flat_buffer FBuffer;
  asio::steady_timer FPingTimer, FPongTimer;
  std::deque<TWsOutMessage> FQueue;
  TState FState = TState::Connecting;
  bool FWriting = false, FAwaitingPong = false, FPingWriting = false;
  bool FCloseWhenWritten = false;
};

}  // namespace websocket_client_detail

void TQ3XWebSocketClient::TImpl::Open(const TQ3XWebSocketClientSettings& ASettings,
                                      Ptr<TQ3XClientSecureLayer> ALayer) {
  DropCurrent();
  Current = std::make_shared<websocket_client_detail::TWsConnection>(*this, ASettings, std::move(ALayer));
  Current->Run();
}

void TQ3XWebSocketClient::TImpl::TakeOutbox() {
  {
    std::lock_guard g(OutboxLock);
    std::swap(Outbox, Taken);
  }
  for (websocket_client_detail::TWsOutEntry& entry : Taken) {
    try {
      if (entry.Operation)
        entry.Operation();
      else if (Current)
        Current->Send(std::move(entry.Message));
    } catch (const std::exception& e) {
      LogHook()->LogError(nullptr, &e, "WebSocket socket thread");
    } catch (...) {
      LogHook()->LogError(nullptr, "WebSocket socket thread");
    }
  }
  // A secret left here is overwritten as its guard goes.
  Taken.clear();
}

void TQ3XWebSocketClient::TImpl::DropCurrent() {
  if (Current) Current->Drop();
  Current.reset();
}

TQ3XWebSocketClient::TQ3XWebSocketClient() : FImpl(std::make_shared<TImpl>()) {
  FThread = TQ3XJoinableThread([impl = FImpl] {
    SetThreadName(pthread_self(), "WebSocket");
    for (;;) {
      try {
        impl->Io.run();
        return;
      } catch (const std::exception& e) {
        LogHook()->LogError(nullptr, &e, "WebSocket socket thread");
      } catch (...) {
        LogHook()->LogError(nullptr, "WebSocket socket thread");
      }
    }
  });
}

TQ3XWebSocketClient::~TQ3XWebSocketClient() {
  ClearEvents();
  websocket_client_detail::asio::post(FImpl->Strand, [impl = FImpl] {
    if (impl->Current) impl->Current->Abort();
    impl->Current.reset();
    impl->Io.stop();
  });
  // The socket thread ends once the closure above ran (FThread joins it);
  // the pending handlers, with the connection, go with the context.
}

void TQ3XWebSocketClient::SetEvents(TQ3XWebSocketClientEvents AEvents) {
  auto events = std::make_shared<const TQ3XWebSocketClientEvents>(std::move(AEvents));
  std::lock_guard g(FImpl->EventsLock);
  FImpl->Events = std::move(events);
}

void TQ3XWebSocketClient::ClearEvents() {
  std::shared_ptr<const TQ3XWebSocketClientEvents> dropped;
  std::unique_lock g(FImpl->EventsLock);
  std::swap(dropped, FImpl->Events);
  // A handler still running on another thread ends first; one running on
  // this thread (which cleared the events from inside) cannot be waited for.
  const std::thread::id self = std::this_thread::get_id();
  FImpl->EventsIdle.wait(g, [&] {
    return std::all_of(FImpl->Running.begin(), FImpl->Running.end(),
                       [&](const std::thread::id& AId) { return AId == self; });
  });
  g.unlock();
  dropped.reset();
}

void TQ3XWebSocketClient::SetNotifyEvents(TQ3XWebSocketNotifyEvents AValue) {
  FImpl->Notify.store(AValue, std::memory_order_release);
}

TQ3XWebSocketNotifyEvents TQ3XWebSocketClient::NotifyEvents() const {
  return FImpl->Notify.load(std::memory_order_acquire);
}

void TQ3XWebSocketClient::Start(const TQ3XWebSocketClientSettings& ASettings) {
  {
    std::lock_guard g(FSettingsLock);
    FSettings = ASettings;
    // The proxy password stays with the connection attempt only.
    FSettings.Proxy.Password = TQ3XSecureString();
  }
  Ptr<TQ3XClientSecureLayer> layer;
  if (ASettings.TLS) {
    std::function<Ptr<TQ3XClientSecureLayer>()> handler;
    {
      std::lock_guard g(FImpl->EventsLock);
      if (FImpl->Events) handler = FImpl->Events->OnSSLGetHandler;
    }
    if (handler) layer = handler();
    // Never a TLS connection without the program's certificate check.
    if (!layer) layer = MakeDefaultSecureLayer();
  }
  // Writes handed over before the start go to the connection before it.
  TImpl* impl = FImpl.get();
  FImpl->Enqueue({{}, [impl, ASettings, layer] { impl->Open(ASettings, layer); }});
}

void TQ3XWebSocketClient::Stop() {
  TImpl* impl = FImpl.get();
  FImpl->Enqueue({{}, [impl] {
                    if (impl->Current) impl->Current->Stop();
                  }});
}

void TQ3XWebSocketClient::WriteData(const std::string& AText) { FImpl->Enqueue({{false, AText, {}}, {}}); }

void TQ3XWebSocketClient::WriteSecret(const std::string& AText) {
  std::string copy = AText;
  Ptr<TQ3XNukeString> secret = NukeStringOnRelease(copy);
  if (!secret) return;
  FImpl->Enqueue({{false, {}, std::move(secret)}, {}});
}

void TQ3XWebSocketClient::WriteData(const std::vector<uint8_t>& ABytes) {
  FImpl->Enqueue({{true, std::string(ABytes.begin(), ABytes.end()), {}}, {}});
}

TQ3XWebSocketClientSettings TQ3XWebSocketClient::Settings() const {
  std::lock_guard g(FSettingsLock);
  return FSettings;
}

}  // namespace q3x
