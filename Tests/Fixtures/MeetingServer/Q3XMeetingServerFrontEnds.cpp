/*
 * Connects clients to the meeting server either by direct calls in the same process or over
 * loopback TCP. Both ways give the server a sink whose outbox carries packets to the client, and
 * both pass incoming messages to Receive under the site number that Attach returned. The TCP side
 * runs one accept thread and one reading thread per connection, with FLock guarding the lists they
 * share. Stopping it relies on order: wake and join the accept thread, shut the sockets down, join
 * the readers, then close the descriptors.
 */
#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace q3x::meetingserver {

// Callback is declared ahead of Outbox because the outbox function copies it during construction,
// when ACallback has already been moved from.
struct TMeetingServerInProcessClient::TSink : TConnectionSink {
  explicit TSink(Ptr<IQ3XNetworkClientCallback> ACallback)
      : Callback(std::move(ACallback)), Outbox([cb = Callback](const TWire& APacket) {
          cb->Receive(std::make_shared<TBytes>(APacket.begin(), APacket.end()));
        }) {}
  void Deliver(const TWire& APacket, std::chrono::milliseconds ADelay) override {
    Outbox.Push(APacket, ADelay);
  }
  void Close() override {
    Outbox.Stop();
    // Client and server may both close the sink; the exchange lets only the first report
    // Disconnected.
    if (!Closed.exchange(true)) Callback->Disconnected();
  }
  Ptr<IQ3XNetworkClientCallback> Callback;
  TOutbox Outbox;
  std::atomic<bool> Closed{false};
};

TMeetingServerInProcessClient::TMeetingServerInProcessClient(std::shared_ptr<TMeetingServer> AServer)
    : FServer(std::move(AServer)) {}

// Unlike Disconnect, destroying a connected client does not report Disconnected.
TMeetingServerInProcessClient::~TMeetingServerInProcessClient() {
  if (const std::shared_ptr<TSink> sink = Sink()) {
    FServer->Detach(FSite);
    sink->Outbox.Stop();
  }
}

// Hands out a shared copy, so a caller's sink stays alive even if Disconnect swaps FSink out
// meanwhile.
std::shared_ptr<TMeetingServerInProcessClient::TSink> TMeetingServerInProcessClient::Sink() {
  std::lock_guard g(FLock);
  return FSink;
}

void TMeetingServerInProcessClient::Connect(const std::string&, const Ptr<IQ3XProperties>& AParams,
                                            const Ptr<IQ3XNetworkClientCallback>& AClientCallback) {
  if (Sink() || !AClientCallback) return;
  std::string meetingId;
  if (AParams && AParams->ContainsParam(RawByteString("meetingid")))
    meetingId = AParams->GetParam(RawByteString("meetingid")).ToString();
  auto sink = std::make_shared<TSink>(AClientCallback);
  {
    // The lock ends before the callback runs: FLock is not recursive, and a callback that calls
    // Send or Disconnect takes it again.
    std::lock_guard g(FLock);
    FSink = sink;
  }
  // Reported before Attach and Welcome, so the callback hears Connected ahead of the session id
  // packet.
  AClientCallback->Connected();
  FSite = FServer->Attach(meetingId, sink);
  FServer->Welcome(FSite);
}

void TMeetingServerInProcessClient::Disconnect() {
  std::shared_ptr<TSink> sink;
  {
    std::lock_guard g(FLock);
    // Taking the sink out under the lock lets one of several concurrent calls do the work; the
    // others find null. It also allows a later Connect.
    sink.swap(FSink);
  }
  if (!sink) return;
  FServer->Detach(FSite);
  // The callback goes with the sink: no cycle through the client's owner.
  sink->Close();
}

void TMeetingServerInProcessClient::SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& AMonitor) {
  std::lock_guard g(FLock);
  FMonitor = AMonitor;
}

Ptr<IQ3XNetworkMonitor> TMeetingServerInProcessClient::Monitor() {
  std::lock_guard g(FLock);
  return FMonitor;
}

void TMeetingServerInProcessClient::Send(const TQ3XByteArray& AData) { Send(AData, 0, true, mpHigh); }

void TMeetingServerInProcessClient::Send(const TQ3XByteArray& AData, bool AReliable,
                                         TQ3XMsgPriority APriority) {
  Send(AData, 0, AReliable, APriority);
}

// Channel, reliability and priority have no effect here. Data that is null, empty or over the
// limit, or sent without an open sink, is dropped silently.
void TMeetingServerInProcessClient::Send(const TQ3XByteArray& AData, int64_t, bool, TQ3XMsgPriority) {
  const std::shared_ptr<TSink> sink = Sink();
  if (!sink || sink->Closed || !AData || AData->empty() || int64_t(AData->size()) > cMaxMessageSize) return;
  // Like every transport, tells the QoS measurement what it takes over.
  if (const Ptr<IQ3XNetworkMonitor> monitor = Monitor()) monitor->HandlePushMsgInQueue(AData);
  FServer->Receive(FSite, TWire(AData->begin(), AData->end()));
}

bool IsLoopbackHost(const std::string& AHost) {
  in_addr a{};
  if (inet_pton(AF_INET, AHost.c_str(), &a) != 1) return false;
  return (ntohl(a.s_addr) >> 24) == 127;
}

struct TMeetingServerTcpFrontEnd::TConnection : TConnectionSink {
  explicit TConnection(int AFd)
      : Fd(AFd), Outbox([this](const TWire& APacket) { Write(TcpRecord('D', APacket)); }) {}
  // The outbox writes to Fd, so it stops before the close; otherwise a late packet could reach a
  // new socket that got the same number.
  ~TConnection() override {
    Outbox.Stop();
    ::close(Fd);
  }
  void Deliver(const TWire& APacket, std::chrono::milliseconds ADelay) override {
    Outbox.Push(APacket, ADelay);
  }
  void Close() override {
    Outbox.Stop();
    if (Closed.exchange(true)) return;
    // Bye must precede the shutdown, which ends sending and also wakes the recv blocked in Serve.
    Write(TcpBye());
    ::shutdown(Fd, SHUT_RDWR);
  }
  // The lock keeps records whole when the outbox and Close write at once. send may take only part
  // of the bytes, hence the loop; MSG_NOSIGNAL turns a vanished peer into an error instead of a
  // SIGPIPE.
  void Write(const TWire& ABytes) {
    std::lock_guard g(WriteLock);
    size_t done = 0;
    while (done < ABytes.size()) {
      const ssize_t n = ::send(Fd, ABytes.data() + done, ABytes.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += size_t(n);
    }
  }
  // Exactly ACount bytes, false at the end of the stream or on an error.
  bool Read(uint8_t* AInto, size_t ACount) {
    size_t done = 0;
    while (done < ACount) {
      const ssize_t n = ::recv(Fd, AInto + done, ACount - done, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  }
  int Fd;
  std::mutex WriteLock;
  // Declared after Fd and WriteLock, which its function uses, so it is destroyed before them.
  TOutbox Outbox;
  std::atomic<bool> Closed{false};
};

TMeetingServerTcpFrontEnd::TMeetingServerTcpFrontEnd(std::shared_ptr<TMeetingServer> AServer,
                                                     const std::string& AHost, uint16_t APort)
    : FServer(std::move(AServer)) {
  if (!IsLoopbackHost(AHost)) throw std::runtime_error("not a loopback address: " + AHost);
  FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(FListener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(APort);
  inet_pton(AF_INET, AHost.c_str(), &sa.sin_addr);
  if (::bind(FListener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(FListener, 16) != 0) {
    // Saved before close, which may overwrite errno.
    const std::string error = std::strerror(errno);
    ::close(FListener);
    throw std::runtime_error("cannot listen on " + AHost + ":" + std::to_string(APort) + ": " + error);
  }
  // Reads the bound address back, so that port 0 shows up in FAddress as the port the system
  // chose.
  socklen_t len = sizeof sa;
  ::getsockname(FListener, reinterpret_cast<sockaddr*>(&sa), &len);
  FAddress = AHost + ":" + std::to_string(ntohs(sa.sin_port));
  if (::pipe2(FWakePipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Started last, as the loop needs both the listener and the pipe.
  FAcceptThread = std::thread([this] { AcceptLoop(); });
}

TMeetingServerTcpFrontEnd::~TMeetingServerTcpFrontEnd() { Stop(); }

void TMeetingServerTcpFrontEnd::Stop() {
  if (FStopping.exchange(true)) return;
  const char b = 0;
  (void)!::write(FWakePipe[1], &b, 1);
  // Once the accept thread has ended, no connection or reader can be added behind the shutdown
  // below.
  if (FAcceptThread.joinable()) FAcceptThread.join();
  std::list<std::thread> threads;
  {
    std::lock_guard g(FLock);
    for (auto& c : FConnections) ::shutdown(c->Fd, SHUT_RDWR);
    threads.swap(FThreads);
  }
  // Joined without FLock, because each reader takes it to remove its connection before ending.
  for (std::thread& t : threads) t.join();
  ::close(FListener);
  ::close(FWakePipe[0]);
  ::close(FWakePipe[1]);
}

std::vector<std::string> TMeetingServerTcpFrontEnd::Queries() {
  std::lock_guard g(FLock);
  return FQueries;
}

void TMeetingServerTcpFrontEnd::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{FListener, POLLIN, 0}, {FWakePipe[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the listener, so a stop wins over a waiting connection.
    if (fds[1].revents) return;
    const int fd = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto connection = std::make_shared<TConnection>(fd);
    std::lock_guard g(FLock);
    FConnections.push_back(connection);
    FThreads.emplace_back([this, connection] { Serve(connection); });
  }
}

void TMeetingServerTcpFrontEnd::Serve(const std::shared_ptr<TConnection>& AConnection) {
  // 0 until Hello, then the site from Attach, and -1 once a bad record has been detached.
  int32_t site = 0;
  for (;;) {
    uint8_t header[5];
    if (!AConnection->Read(header, 5)) break;
    const uint8_t kind = header[0];
    // Tested before the length is decoded, since a Bye carries letters in those four bytes.
    if (kind == 'B') break;
    // Bytes 05 01 00 00 give 261; FF FF FF FF gives -1, which the check below refuses.
    const int64_t length = int32_t(uint32_t(header[1]) | uint32_t(header[2]) << 8 |
                                   uint32_t(header[3]) << 16 | uint32_t(header[4]) << 24);
    // Hello first and once; its query and every message bounded before
    // anything is allocated.
    const int64_t limit = kind == 'H' ? cMaxHelloSize : cMaxMessageSize;
    // The middle test refuses both Data before Hello (false == false) and a second Hello (true ==
    // true).
    if ((kind != 'H' && kind != 'D') || (kind == 'H') == (site != 0) || length < 0 || length > limit) {
      FServer->Detach(site);
      // Keeps the Detach after the loop from running a second time.
      site = -1;
      break;
    }
    TWire body(static_cast<size_t>(length));
    if (length > 0 && !AConnection->Read(body.data(), body.size())) break;
    if (kind == 'H') {
      const std::string query(body.begin(), body.end());
      {
        std::lock_guard g(FLock);
        // Listed before Attach, so a client that has its session id already finds its query in
        // Queries.
        FQueries.push_back(query);
      }
      site = FServer->Attach(QueryValue(query, "meetingid"), AConnection);
      FServer->Welcome(site);
    } else if (!body.empty()) {
      FServer->Receive(site, body);
    }
  }
  if (site > 0) FServer->Detach(site);
  // The socket is only shut down here; the descriptor closes with the last reference to the
  // connection.
  AConnection->Outbox.Stop();
  ::shutdown(AConnection->Fd, SHUT_RDWR);
  std::lock_guard g(FLock);
  FConnections.remove(AConnection);
}

}  // namespace q3x::meetingserver
