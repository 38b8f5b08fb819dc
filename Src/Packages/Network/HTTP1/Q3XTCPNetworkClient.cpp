#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "Packages/Network/HTTP1/Q3XProperties2Path.h"
#include "Packages/Network/HTTP1/Q3XTCPMsg.h"
#include "Packages/Utils/Q3XThreadBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace asio = boost::asio;
using asio::ip::tcp;

// Everything the socket thread touches; its handlers hold it, so it lives
// until the thread's last handler has run.
struct TQ3XTCPNetworkClient::TImpl : std::enable_shared_from_this<TImpl> {
  asio::io_context Io;
  tcp::socket Socket{Io};
  tcp::resolver Resolver{Io};
  asio::steady_timer ConnectTimer{Io};

  std::mutex Lock;
  std::condition_variable Drained;
  std::shared_ptr<TQ3XNetworkClientPeers> Peers;
  // The records waiting for the socket; the front one is being written.
  std::deque<std::shared_ptr<TBytes>> Outgoing;
  size_t QueuedBytes = 0;
  bool Writing = false;
  // Set once the socket is open and the Hello queued.
  bool Open = false;
  // Disconnect asked for: a Bye goes after the queue, then the socket closes.
  bool Closing = false;
  // The socket is closed; nothing more is written or read.
  bool Closed = false;
  bool ConnectTimedOut = false;
  std::atomic<bool> Reported{false};

  uint8_t Header[TTCPMsg::cHeaderSize]{};
  TTCPMsg Incoming;

  explicit TImpl(std::shared_ptr<TQ3XNetworkClientPeers> APeers) : Peers(std::move(APeers)) {}
  Ptr<IQ3XNetworkClientCallback> CurrentCallback() { return Peers->Callback(); }

  void Start(const std::string& AHost, int32_t APort, const std::string& AQuery) {
    auto self = shared_from_this();
    ConnectTimer.expires_after(std::chrono::milliseconds(cTCPConnectTimeoutMs));
    ConnectTimer.async_wait([self](const boost::system::error_code& AError) {
      if (AError) return;
      self->ConnectTimedOut = true;
      self->Resolver.cancel();
      boost::system::error_code ignored;
      self->Socket.close(ignored);
    });
    Resolver.async_resolve(
        AHost, std::to_string(APort), asio::ip::resolver_base::numeric_service,
        [self, AQuery](const boost::system::error_code& AError, const tcp::resolver::results_type& AResults) {
          if (AError) return self->ConnectFailed(AError);
          asio::async_connect(
              self->Socket, AResults,
              [self, AQuery](const boost::system::error_code& AConnectError, const tcp::endpoint&) {
                if (AConnectError) return self->ConnectFailed(AConnectError);
                self->Opened(AQuery);
              });
        });
  }

  void ConnectFailed(const boost::system::error_code& AError) {
    ConnectTimer.cancel();
    {
      std::lock_guard g(Lock);
      Closed = true;
      Drained.notify_all();
    }
    boost::system::error_code ignored;
    Socket.close(ignored);
    // A Disconnect while connecting is no failure to report.
    bool closing;
    {
      std::lock_guard g(Lock);
      closing = Closing;
    }
    if (closing || Reported.exchange(true)) return;
    const bool timeout = ConnectTimedOut || AError == asio::error::timed_out;
    LogHook()->LogInfo(nullptr, "TCP connection failed: %s", {AError.message()});
    if (Ptr<IQ3XNetworkClientCallback> cb = CurrentCallback())
      cb->ConnectionFail(timeout ? ceTimeout : ceRejected, timeout ? "Timeout" : AError.message());
  }

  void Opened(const std::string& AQuery) {
    ConnectTimer.cancel();
    boost::system::error_code ignored;
    Socket.set_option(tcp::no_delay(true), ignored);
    {
      std::lock_guard g(Lock);
      if (Closing) {
        // Disconnected before the connection was made: close at once.
        Closed = true;
        Drained.notify_all();
        Socket.close(ignored);
        return;
      }
      Open = true;
      // The Hello goes first, before anything Send queued meanwhile.
      auto hello = std::make_shared<TBytes>(TTCPMsg::NewHello(AQuery).Serialize());
      QueuedBytes += hello->size();
      Outgoing.push_front(std::move(hello));
    }
    WriteNext();
    if (Ptr<IQ3XNetworkClientCallback> cb = CurrentCallback()) cb->Connected();
    ReadHeader();
  }

  // On the socket thread: writes the front record when none is being written.
  void WriteNext() {
    std::shared_ptr<TBytes> next;
    {
      std::lock_guard g(Lock);
      if (Writing || Closed || !Open) return;
      if (Outgoing.empty()) {
        if (Closing) return CloseLocked();
        return;
      }
      next = Outgoing.front();
      Writing = true;
    }
    auto self = shared_from_this();
    asio::async_write(Socket, asio::buffer(*next),
                      [self, next](const boost::system::error_code& AError, size_t) {
                        {
                          std::lock_guard g(self->Lock);
                          self->Writing = false;
                          if (!self->Outgoing.empty()) {
                            self->QueuedBytes -= self->Outgoing.front()->size();
                            self->Outgoing.pop_front();
                          }
                          self->Drained.notify_all();
                        }
                        if (AError) return self->Lost();
                        self->WriteNext();
                      });
  }

  // The Bye was written (or nothing is left to write): the socket closes.
  void CloseLocked() {
    CloseSocketLocked();
    asio::post(Io, [self = shared_from_this()] { self->ReportDisconnected(); });
  }

  // Under Lock: nothing more is written or read; waiting senders return.
  void CloseSocketLocked() {
    Closed = true;
    Outgoing.clear();
    QueuedBytes = 0;
    Drained.notify_all();
    boost::system::error_code ignored;
    Socket.shutdown(tcp::socket::shutdown_both, ignored);
    Socket.close(ignored);
  }

  void ReportDisconnected() {
    if (Reported.exchange(true)) return;
    if (Ptr<IQ3XNetworkClientCallback> cb = CurrentCallback()) cb->Disconnected();
  }

  // The connection ended without our Disconnect, or a record was refused.
  void Lost() {
    {
      std::lock_guard g(Lock);
      if (!Closed) CloseSocketLocked();
    }
    ReportDisconnected();
  }

  void ReadHeader() {
    auto self = shared_from_this();
    asio::async_read(Socket, asio::buffer(Header), [self](const boost::system::error_code& AError, size_t) {
      if (AError) return self->Lost();
      self->HeaderRead();
    });
  }

  void HeaderRead() {
    const uint8_t kind = Header[0];
    if (kind == TTCPMsg::cBye) {
      // The peer said goodbye: close without answering with a Bye.
      return Lost();
    }
    if (kind != TTCPMsg::cData && kind != TTCPMsg::cHello) return ReadHeader();
    int32_t length = 0;
    try {
      length = TTCPMsg::CheckedBodyLength(Header);
    } catch (const EQ3XTCPMsgBadLength& e) {
      LogHook()->LogWarning(nullptr, "TCP connection ended: %s", {std::string(e.what())});
      return Lost();
    }
    Incoming.Kind = kind;
    Incoming.Length = length;
    Incoming.Data.clear();
    if (length == 0) return BodyRead();
    Incoming.Data.assign(size_t(length), 0);
    auto self = shared_from_this();
    asio::async_read(Socket, asio::buffer(Incoming.Data),
                     [self](const boost::system::error_code& AError, size_t) {
                       if (AError) return self->Lost();
                       self->BodyRead();
                     });
  }

  void BodyRead() {
    // A Hello from the server, or an empty Data record, carries nothing for
    // the framework.
    if (Incoming.Kind == TTCPMsg::cData && !Incoming.Data.empty()) {
      auto packet = std::make_shared<TBytes>(std::move(Incoming.Data));
      Incoming.Data = {};
      if (Ptr<IQ3XNetworkClientCallback> cb = CurrentCallback()) cb->Receive(packet);
    }
    {
      std::lock_guard g(Lock);
      if (Closed) return;
    }
    ReadHeader();
  }

  void Queue(std::shared_ptr<TBytes> ARecord) {
    {
      std::unique_lock g(Lock);
      if (Closed || Closing) return;
      // Back-pressure instead of unbounded memory when the server reads slowly.
      Drained.wait(g, [&] { return Closed || QueuedBytes < cTCPSendQueueLimit; });
      if (Closed) return;
      QueuedBytes += ARecord->size();
      Outgoing.push_back(std::move(ARecord));
    }
    asio::post(Io, [self = shared_from_this()] { self->WriteNext(); });
  }

  void AskClose() {
    {
      std::lock_guard g(Lock);
      if (Closing || Closed) return;
      Closing = true;
      if (Open) {
        auto bye = std::make_shared<TBytes>(TTCPMsg::NewBye().Serialize());
        QueuedBytes += bye->size();
        Outgoing.push_back(std::move(bye));
      }
    }
    asio::post(Io, [self = shared_from_this()] {
      bool open;
      {
        std::lock_guard g(self->Lock);
        open = self->Open;
      }
      if (open) return self->WriteNext();
      // Still connecting: give up the attempt.
      self->ConnectTimer.cancel();
      self->Resolver.cancel();
      boost::system::error_code ignored;
      self->Socket.close(ignored);
    });
  }
};

TQ3XTCPNetworkClient::TQ3XTCPNetworkClient()
    : TQ3XNetworkClientBase(0, mpNormal), FImpl(std::make_shared<TImpl>(Peers())) {}

TQ3XTCPNetworkClient::~TQ3XTCPNetworkClient() {
  Finalize();
  FImpl->AskClose();
  if (!FThread.Joinable()) {
    // Never connected: what AskClose posted runs here, so that nothing
    // left in the queue keeps the state alive.
    FImpl->Io.run();
    return;
  }
  if (FThread.IsCurrent()) {
    // Released on its own thread: the handlers still hold what they need.
    FThread.Detach();
    return;
  }
  // A peer that does not read must not hold the close up for long.
  {
    std::unique_lock g(FImpl->Lock);
    if (!FImpl->Drained.wait_for(g, std::chrono::seconds(2), [&] { return FImpl->Closed; })) {
      g.unlock();
      asio::post(FImpl->Io, [impl = FImpl] {
        boost::system::error_code ignored;
        impl->Socket.close(ignored);
        impl->Io.stop();
      });
    }
  }
  FThread.Join();
  // Completions left behind by a forced stop hold the state: run them out.
  if (FImpl->Io.stopped()) {
    FImpl->Io.restart();
    FImpl->Io.run();
  }
}

void TQ3XTCPNetworkClient::Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
                                   const Ptr<IQ3XNetworkClientCallback>& AClientCallback) {
  if (FThread.Joinable()) return;  // a network client is never reconnected
  Peers()->SetCallback(AClientCallback);
  if (!UnencryptedLoginAllowed(AParams)) {
    if (AClientCallback) AClientCallback->ConnectionFail(ceRejected, cUnencryptedRefusedText);
    return;
  }
  LogHook()->LogWarning(this, "The TCP network layer has no encryption: the login goes to %s unprotected",
                        {AAddress});
  const int32_t port = ConnectionPort(AParams, cTCPDefaultPort);
  if (port <= 0 || port > 65535) {
    if (AClientCallback) AClientCallback->ConnectionFail(ceRejected, "Invalid port");
    return;
  }
  FImpl->Start(AAddress, port, PropertiesToPath(AParams, "TCP"));
  FThread = TQ3XJoinableThread([impl = FImpl] {
    SetThreadName(pthread_self(), "TCP Read");
    impl->Io.run();
  });
}

void TQ3XTCPNetworkClient::Disconnect() { FImpl->AskClose(); }

void TQ3XTCPNetworkClient::Send(const TQ3XByteArray& AData, int64_t, bool, TQ3XMsgPriority) {
  if (!AData) return;
  Peers()->NotifyQueued(AData);
  FImpl->Queue(std::make_shared<TBytes>(TTCPMsg::NewData(*AData).Serialize()));
}

void InitializeTCPNetworkClientUnit() {
  RegisterNetworkClientCreator(nlTCP, [] { return MakeAs<IQ3XNetworkClient, TQ3XTCPNetworkClient>(); });
}

}  // namespace q3x
