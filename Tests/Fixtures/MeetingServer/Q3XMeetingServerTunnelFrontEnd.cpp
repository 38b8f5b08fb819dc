/*
 * Serves meeting clients over HTTP inside TLS, with two kinds of request per participant. A
 * long-lived GET carries packets to the client as length-prefixed chunks, while POST bodies bring
 * its messages in the same chunk format. Every connection has its own thread running Serve, and
 * the "username" of the query ties the requests to one session. The session outlives its
 * connections: when a GET ends, its outbox waits for the next one and goes on there. Stop ends
 * accepting first, then connections and sessions, and joins the threads last.
 */
#include "Fixtures/MeetingServer/Q3XMeetingServerTunnelFrontEnd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"

namespace q3x::meetingserver {

namespace tunnel_front_end_detail {

constexpr char kTunnelPath[] = "/Q3X_http_tunneled_connection/index.html";
// Bytes one GET connection may carry, chunk headers and end marker included, until SetServerLimit
// changes it.
constexpr int64_t kDefaultAllowance = 2146435072;
// How long a session waits for its next GET once one ended.
constexpr std::chrono::seconds kSessionGrace{10};

// One TLS connection, read and written by blocking calls.
struct TTunnelConnection {
  TTunnelConnection(int AFd, SSL* ASsl) : Fd(AFd), Ssl(ASsl) {}
  // Runs when the last shared pointer goes, so the descriptor stays valid for any thread still
  // using the connection. SSL_free does not close a descriptor set with SSL_set_fd, hence the
  // separate close.
  ~TTunnelConnection() {
    SSL_free(Ssl);
    ::close(Fd);
  }
  // The lock keeps one caller's bytes together. Each call is limited to 1 MiB, which keeps the
  // size within an int: 2.5 MiB take three calls.
  bool Write(const uint8_t* AData, size_t ASize) {
    std::lock_guard g(WriteLock);
    if (Closed) return false;
    while (ASize > 0) {
      const int n = SSL_write(Ssl, AData, int(std::min<size_t>(ASize, 1 << 20)));
      if (n <= 0) return false;
      AData += n;
      ASize -= size_t(n);
    }
    return true;
  }
  // Fills the whole buffer or returns false. After false, part of the buffer may have been
  // written.
  bool Read(uint8_t* AInto, size_t ASize) {
    while (ASize > 0) {
      const int n = SSL_read(Ssl, AInto, int(std::min<size_t>(ASize, 1 << 20)));
      if (n <= 0) return false;
      AInto += n;
      ASize -= size_t(n);
    }
    return true;
  }
  // Wakes a thread blocked on the socket without closing the descriptor, whose number therefore
  // cannot be reused while that thread still holds the connection.
  void Shutdown() {
    Closed = true;
    ::shutdown(Fd, SHUT_RDWR);
  }
  int Fd;
  SSL* Ssl;
  std::mutex WriteLock;
  std::atomic<bool> Closed{false};
};

}  // namespace tunnel_front_end_detail

using namespace tunnel_front_end_detail;

// The name is compared without regard to case, and the first match wins: "content-length: 12"
// gives "12" for "Content-Length". A missing header and an empty one both give an empty string.
std::string TTunnelRequest::Header(const std::string& AName) const {
  for (const std::string& line : Headers) {
    const size_t colon = line.find(':');
    // Equal lengths are required first, which also keeps the comparison below inside the line.
    if (colon == std::string::npos || colon != AName.size()) continue;
    if (!std::equal(AName.begin(), AName.end(), line.begin(),
                    [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); }))
      continue;
    size_t v = colon + 1;
    while (v < line.size() && line[v] == ' ') ++v;
    return line.substr(v);
  }
  return {};
}

// One participant's pair of requests.
struct TTunnelSession : TConnectionSink, std::enable_shared_from_this<TTunnelSession> {
  explicit TTunnelSession(TMeetingServerTunnelFrontEnd::TImpl& AOwner)
      : Owner(AOwner), Outbox([this](const TWire& APacket) { WritePacket(APacket); }) {}
  ~TTunnelSession() override { Outbox.Stop(); }
  void Deliver(const TWire& APacket, std::chrono::milliseconds ADelay) override {
    Outbox.Push(APacket, ADelay);
  }
  void Close() override;
  void WritePacket(const TWire& APacket);
  // The GET connection to write to, waiting (bounded) for one to come.
  std::shared_ptr<TTunnelConnection> WaitForGet();
  void AttachGet(const std::shared_ptr<TTunnelConnection>& AConnection);

  TMeetingServerTunnelFrontEnd::TImpl& Owner;
  std::mutex Lock;
  std::condition_variable Changed;
  std::shared_ptr<TTunnelConnection> Get;
  // Bytes of chunks written to the current GET connection; each new one starts again from 0.
  int64_t Sent = 0;
  // Set by the session's first GET, read by the threads of its body
  // requests.
  std::atomic<int32_t> Site{0};
  // Once set, WaitForGet returns null and packets still to be written are dropped.
  bool Ended = false;
  TFragmentJoiner Joiner;
  // A message the client's end marker interrupted: it goes on in the next
  // body request.
  TWire PostPending;
  // Declared last, so its send function never outlives the fields it uses.
  TOutbox Outbox;
};

// Lock guards the request log, connections, sessions, threads and redirect settings. The switches
// are atomic because serving threads and outboxes read them without it.
struct TMeetingServerTunnelFrontEnd::TImpl {
  std::shared_ptr<TMeetingServer> Server;
  SSL_CTX* Ctx = nullptr;
  std::string Address;
  uint16_t Port = 0;
  int Listener = -1;
  // A byte written here ends the accept loop's poll, which otherwise has no timeout.
  int WakePipe[2] = {-1, -1};
  std::atomic<bool> Stopping{false};
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<TTunnelRequest> Requests;
  // Weak, so the list does not keep a finished connection's socket open.
  std::list<std::weak_ptr<TTunnelConnection>> Connections;
  std::map<std::string, std::shared_ptr<TTunnelSession>> Sessions;
  // Finished threads stay in the list until Stop joins them.
  std::list<std::thread> Threads;
  std::thread AcceptThread;
  std::atomic<int64_t> Allowance{kDefaultAllowance};
  std::atomic<bool> MarkerSoon{false};
  std::atomic<bool> RefusePosts{false};
  std::atomic<bool> SilentPosts{false};
  std::string RedirectTo;
  int RedirectCount = 0;

  void AcceptLoop();
  void Serve(const std::shared_ptr<TTunnelConnection>& AConnection);
  bool ReadHead(TTunnelConnection& AConnection, TTunnelRequest& ARequest);
  void ServePostBody(TTunnelConnection& AConnection, const std::shared_ptr<TTunnelSession>& ASession);
  std::shared_ptr<TTunnelSession> Session(const std::string& AUser, bool ACreate);
};

// Ended is set before the wake-up, so a writer waiting for a GET and a serving thread in its grace
// period both see it. The connection is shut down outside the session's lock.
void TTunnelSession::Close() {
  std::shared_ptr<TTunnelConnection> get;
  {
    std::lock_guard g(Lock);
    Ended = true;
    get = Get;
  }
  Changed.notify_all();
  if (get) get->Shutdown();
}

void TTunnelSession::AttachGet(const std::shared_ptr<TTunnelConnection>& AConnection) {
  {
    std::lock_guard g(Lock);
    Get = AConnection;
    Sent = 0;
  }
  Changed.notify_all();
}

std::shared_ptr<TTunnelConnection> TTunnelSession::WaitForGet() {
  std::unique_lock g(Lock);
  // After 30 seconds without a usable GET the result is null, or a connection already closed. Null
  // makes WritePacket drop the rest of the packet; on a closed one the write fails and the wait
  // begins anew.
  Changed.wait_for(g, std::chrono::seconds(30), [&] { return Ended || (Get && !Get->Closed); });
  return Ended ? nullptr : Get;
}

// The packet as chunks on the GET connection; when the allowance ends (or
// an early marker is due), the marker goes out, the connection ends and the
// rest waits for the next GET.
void TTunnelSession::WritePacket(const TWire& APacket) {
  // Advances only after a chunk was written in full, so a chunk that failed is sent again whole on
  // the next GET.
  size_t index = 0;
  while (index < APacket.size()) {
    std::shared_ptr<TTunnelConnection> get = WaitForGet();
    if (!get) return;
    // The length has 15 bits in the header. A packet of 40000 bytes goes as chunks of 32767 and
    // 7233.
    const size_t count = std::min<size_t>(APacket.size() - index, 32767);
    // The exchange clears the request, so one call of SendMarkerSoon gives one marker, on
    // whichever session writes next.
    const bool early = Owner.MarkerSoon.exchange(false);
    // The 4 covers the chunk's header and the marker that must still fit after it. With an
    // allowance of 1000 and 900 sent, a chunk of 96 bytes goes out, while 97 brings the marker.
    if (early || Owner.Allowance.load() < Sent + int64_t(count) + 4) {
      const uint8_t marker[2] = {0, 0};
      get->Write(marker, 2);
      {
        std::lock_guard g(Lock);
        // The client may already have attached a new GET, which must not be cleared.
        if (Get == get) Get.reset();
      }
      get->Shutdown();
      continue;
    }
    const bool more = index + count < APacket.size();
    TWire chunk(count + 2);
    // The top bit says that the packet goes on in another chunk, and the high byte is sent first:
    // 32767 with more to come is FF FF, a final 7233 is 1C 41.
    const uint16_t header = uint16_t(count | (more ? 0x8000 : 0));
    chunk[0] = uint8_t(header >> 8);
    chunk[1] = uint8_t(header);
    std::copy_n(APacket.begin() + std::ptrdiff_t(index), count, chunk.begin() + 2);
    if (!get->Write(chunk.data(), chunk.size())) {
      std::lock_guard g(Lock);
      if (Get == get) Get.reset();
      continue;
    }
    Sent += int64_t(chunk.size());
    index += count;
  }
}

// Only a GET passes ACreate. Lookup and insertion share one lock, so two GETs of the same user get
// the same session.
std::shared_ptr<TTunnelSession> TMeetingServerTunnelFrontEnd::TImpl::Session(const std::string& AUser,
                                                                             bool ACreate) {
  std::lock_guard g(Lock);
  auto it = Sessions.find(AUser);
  if (it != Sessions.end()) return it->second;
  if (!ACreate) return nullptr;
  auto s = std::make_shared<TTunnelSession>(*this);
  Sessions[AUser] = s;
  return s;
}

bool TMeetingServerTunnelFrontEnd::TImpl::ReadHead(TTunnelConnection& AConnection, TTunnelRequest& ARequest) {
  std::string head;
  // Read byte by byte, so that nothing of the body is consumed before ServePostBody reads it from
  // the same connection. A head that has not ended after 65536 bytes is refused.
  while (head.size() < 65536) {
    uint8_t b = 0;
    if (!AConnection.Read(&b, 1)) return false;
    head += char(b);
    if (head.ends_with("\r\n\r\n")) break;
  }
  if (!head.ends_with("\r\n\r\n")) return false;
  size_t pos = head.find("\r\n");
  const std::string line = head.substr(0, pos);
  // The target lies between the first and the last space: "GET /a?x=1 HTTP/1.1" has them at 3 and
  // 10, which gives the six characters "/a?x=1".
  const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  if (sp1 == std::string::npos || sp2 <= sp1) return false;
  ARequest.Method = line.substr(0, sp1);
  ARequest.Target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  // Stops when only the blank line's two characters are left.
  for (pos += 2; pos + 2 < head.size();) {
    const size_t end = head.find("\r\n", pos);
    ARequest.Headers.push_back(head.substr(pos, end - pos));
    pos = end + 2;
  }
  return true;
}

void TMeetingServerTunnelFrontEnd::TImpl::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{Listener, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The wake byte is checked before accepting, so a connection that comes in together with Stop
    // is not taken.
    if (fds[1].revents) return;
    const int fd = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    SSL* ssl = SSL_new(Ctx);
    SSL_set_fd(ssl, fd);
    auto connection = std::make_shared<TTunnelConnection>(fd, ssl);
    // The connection and its thread are registered together under the lock. Stop joins the accept
    // thread before reading these lists, so it finds them complete.
    std::lock_guard g(Lock);
    Connections.push_back(connection);
    Threads.emplace_back([this, connection] { Serve(connection); });
  }
}

void TMeetingServerTunnelFrontEnd::TImpl::Serve(const std::shared_ptr<TTunnelConnection>& AConnection) {
  // The handshake runs on the connection's own thread, so a slow client does not hold up accepting
  // others.
  if (SSL_accept(AConnection->Ssl) != 1) return AConnection->Shutdown();
  TTunnelRequest request;
  if (!ReadHead(*AConnection, request)) return AConnection->Shutdown();
  std::string redirect;
  {
    std::lock_guard g(Lock);
    // Logged before any decision, so redirected and refused requests show up in Requests too.
    Requests.push_back(request);
    if (RedirectCount > 0) {
      --RedirectCount;
      redirect = RedirectTo;
    }
  }
  Changed.notify_all();
  const auto answer = [&](const std::string& AText) {
    AConnection->Write(reinterpret_cast<const uint8_t*>(AText.data()), AText.size());
  };
  if (!redirect.empty()) {
    answer("HTTP/1.1 302 Found\r\nLocation: " + redirect +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return AConnection->Shutdown();
  }
  const size_t q = request.Target.find('?');
  const std::string path = request.Target.substr(0, q);
  const std::string query = q == std::string::npos ? std::string() : request.Target.substr(q);
  const std::string user = QueryValue(query, "username");
  if (path != kTunnelPath || user.empty()) {
    answer("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return AConnection->Shutdown();
  }
  if (request.Method == "GET") {
    auto session = Session(user, true);
    // The session joins the meeting before the answer goes out: the client
    // sends its first body request once the answer's head is in, and that
    // request, served on a thread of its own, needs the session's site.
    const bool first = session->Site == 0;
    if (first) session->Site = Server->Attach(QueryValue(query, "meetingid"), session);
    answer("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
    // Only now may the outbox write here; attached earlier, a chunk could go out ahead of the
    // response head.
    session->AttachGet(AConnection);
    // A later GET continues the same session and gets no second welcome.
    if (first) Server->Welcome(session->Site);
    // The client sends nothing more on this connection; its end is noticed
    // here.
    uint8_t b = 0;
    while (AConnection->Read(&b, 1)) {
    }
    AConnection->Shutdown();
    // A client gone for good sends no new GET: after a grace period its
    // session ends and its site leaves the meeting, as it does when the
    // server ends the session.
    {
      std::unique_lock l(session->Lock);
      // Ends early when the session has ended or another GET has taken over, in which case that
      // GET's thread looks after the session. An empty Get, as WritePacket leaves it after a
      // marker, still counts as waiting.
      if (session->Changed.wait_for(l, kSessionGrace, [&] {
            return session->Ended || (session->Get && session->Get != AConnection);
          }))
        return;
      session->Ended = true;
    }
    {
      std::lock_guard g(Lock);
      auto it = Sessions.find(user);
      // If Stop has taken the sessions, it also detaches their sites; leaving here keeps that from
      // happening twice.
      if (it == Sessions.end() || it->second != session) return;
      Sessions.erase(it);
    }
    session->Outbox.Stop();
    Server->Detach(session->Site);
    return;
  }
  if (request.Method != "POST") {
    answer("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return AConnection->Shutdown();
  }
  // Tested before RefusePosts, so silence wins when both switches are on.
  if (SilentPosts) {
    // Read what the client sends, answer nothing, until it closes.
    uint8_t b = 0;
    while (AConnection->Read(&b, 1)) {
    }
    return AConnection->Shutdown();
  }
  if (RefusePosts) {
    answer("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return AConnection->Shutdown();
  }
  const std::string length = request.Header("Content-Length");
  // An empty body carries no chunks and is answered without looking for a session.
  if (length.empty() || length == "0") {
    answer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return AConnection->Shutdown();
  }
  auto session = Session(user, false);
  // A body is accepted only once the user's GET has given the session a site; otherwise the
  // connection ends without an answer.
  if (!session || session->Site == 0) return AConnection->Shutdown();
  ServePostBody(*AConnection, session);
  AConnection->Shutdown();
}

// The body of a body request: chunks until a marker, a message bounded by
// the largest framework message.
void TMeetingServerTunnelFrontEnd::TImpl::ServePostBody(TTunnelConnection& AConnection,
                                                        const std::shared_ptr<TTunnelSession>& ASession) {
  TWire message;
  {
    std::lock_guard g(ASession->Lock);
    // Takes over what the previous body request left unfinished: if that one brought 100 bytes
    // flagged as continuing and then the marker, this message starts with those 100 bytes.
    message.swap(ASession->PostPending);
  }
  for (;;) {
    uint8_t header[2];
    if (!AConnection.Read(header, 2)) return;
    // High byte first: 80 05 announces 5 bytes with more of the message to follow, 00 05 the last
    // 5 bytes.
    const uint16_t value = uint16_t(header[0] << 8 | header[1]);
    const size_t length = value & 0x7FFF;
    if (length == 0) {
      std::lock_guard g(ASession->Lock);
      ASession->PostPending.swap(message);
      return;
    }
    // Ends the request, and the message is lost, because only the marker branch saves an
    // unfinished one.
    if (int64_t(message.size() + length) > cMaxMessageSize) return;
    const size_t at = message.size();
    message.resize(at + length);
    if (!AConnection.Read(message.data() + at, length)) return;
    if (value & 0x8000) continue;
    std::optional<TWire> whole;
    {
      // The joiner keeps its state across the session's body requests, hence the session's lock.
      // Receive is called after it is released.
      std::lock_guard g(ASession->Lock);
      whole = ASession->Joiner.Add(message);
    }
    if (whole) Server->Receive(ASession->Site, *whole);
    message.clear();
  }
}

TMeetingServerTunnelFrontEnd::TMeetingServerTunnelFrontEnd(std::shared_ptr<TMeetingServer> AServer,
                                                           const std::string& AHost, uint16_t APort,
                                                           const std::string& AChainFile,
                                                           const std::string& AKeyFile)
    : FImpl(std::make_shared<TImpl>()) {
  if (!IsLoopbackHost(AHost)) throw std::runtime_error("not a loopback address: " + AHost);
  FImpl->Server = std::move(AServer);
  // The TLS library writes with write(): a client gone meanwhile must end
  // that write with an error, not the process.
  ::signal(SIGPIPE, SIG_IGN);
  FImpl->Ctx = SSL_CTX_new(TLS_server_method());
  // The certificate is loaded first, so that OpenSSL checks the key against it.
  if (!FImpl->Ctx || SSL_CTX_use_certificate_chain_file(FImpl->Ctx, AChainFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(FImpl->Ctx, AKeyFile.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("cannot load the certificate " + AChainFile);
  FImpl->Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Allows binding a port whose earlier connections are still in TIME_WAIT.
  const int one = 1;
  ::setsockopt(FImpl->Listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(APort);
  inet_pton(AF_INET, AHost.c_str(), &sa.sin_addr);
  if (::bind(FImpl->Listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(FImpl->Listener, 16) != 0) {
    // Taken before the cleanup calls, which may change errno.
    const std::string error = std::strerror(errno);
    ::close(FImpl->Listener);
    SSL_CTX_free(FImpl->Ctx);
    throw std::runtime_error("cannot listen on " + AHost + ":" + std::to_string(APort) + ": " + error);
  }
  socklen_t len = sizeof sa;
  ::getsockname(FImpl->Listener, reinterpret_cast<sockaddr*>(&sa), &len);
  // Read back from the socket, because with APort 0 the system picks the port.
  FImpl->Port = ntohs(sa.sin_port);
  FImpl->Address = AHost + ":" + std::to_string(FImpl->Port);
  if (::pipe2(FImpl->WakePipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Started last: the loop uses the listener, the pipe and the TLS context from its first round.
  FImpl->AcceptThread = std::thread([impl = FImpl.get()] { impl->AcceptLoop(); });
}

TMeetingServerTunnelFrontEnd::~TMeetingServerTunnelFrontEnd() { Stop(); }

std::string TMeetingServerTunnelFrontEnd::Address() const { return FImpl->Address; }
uint16_t TMeetingServerTunnelFrontEnd::Port() const { return FImpl->Port; }

void TMeetingServerTunnelFrontEnd::Stop() {
  // Only the first call does the work, so the destructor may follow an explicit Stop.
  if (FImpl->Stopping.exchange(true)) return;
  const char b = 0;
  (void)!::write(FImpl->WakePipe[1], &b, 1);
  if (FImpl->AcceptThread.joinable()) FImpl->AcceptThread.join();
  // The accept thread has ended, so no connection can be added after this. Shutting them down
  // frees the serving threads from blocked reads.
  CloseAll();
  std::list<std::thread> threads;
  std::map<std::string, std::shared_ptr<TTunnelSession>> sessions;
  {
    std::lock_guard g(FImpl->Lock);
    threads.swap(FImpl->Threads);
    sessions.swap(FImpl->Sessions);
  }
  // Closing a session cuts its grace period short; without that, the joins below could wait up to
  // 10 seconds.
  for (auto& [user, session] : sessions) {
    session->Close();
    session->Outbox.Stop();
    if (session->Site > 0) FImpl->Server->Detach(session->Site);
  }
  // Joined without the lock, which Serve may still need on its way out.
  for (std::thread& t : threads) t.join();
  ::close(FImpl->Listener);
  ::close(FImpl->WakePipe[0]);
  ::close(FImpl->WakePipe[1]);
  SSL_CTX_free(FImpl->Ctx);
}

std::vector<TTunnelRequest> TMeetingServerTunnelFrontEnd::Requests() {
  std::lock_guard g(FImpl->Lock);
  return FImpl->Requests;
}

// Counts all requests since the start, so it returns true at once when enough have already come.
bool TMeetingServerTunnelFrontEnd::WaitForRequests(size_t ACount, int ATimeoutMs) {
  std::unique_lock g(FImpl->Lock);
  return FImpl->Changed.wait_for(g, std::chrono::milliseconds(ATimeoutMs),
                                 [&] { return FImpl->Requests.size() >= ACount; });
}

// Applies from the next chunk on, also to a GET already open, whose bytes sent so far count.
void TMeetingServerTunnelFrontEnd::SetServerLimit(int64_t ALimit) { FImpl->Allowance = ALimit; }
// The marker goes out when the next chunk is due, not at once; without a packet to send nothing
// happens.
void TMeetingServerTunnelFrontEnd::SendMarkerSoon() { FImpl->MarkerSoon = true; }
void TMeetingServerTunnelFrontEnd::SetRefusePosts(bool AOn) { FImpl->RefusePosts = AOn; }
void TMeetingServerTunnelFrontEnd::SetSilentPosts(bool AOn) { FImpl->SilentPosts = AOn; }

// Applies to the next ACount requests of any method, before their path is looked at.
void TMeetingServerTunnelFrontEnd::SetRedirect(const std::string& ALocation, int ACount) {
  std::lock_guard g(FImpl->Lock);
  FImpl->RedirectTo = ALocation;
  FImpl->RedirectCount = ACount;
}

// Ends the connections but keeps the sessions, so a client that sends a new GET within the grace
// period carries on. The list is copied so that the shutdowns run outside the lock.
void TMeetingServerTunnelFrontEnd::CloseAll() {
  std::list<std::weak_ptr<TTunnelConnection>> connections;
  {
    std::lock_guard g(FImpl->Lock);
    connections = FImpl->Connections;
    std::erase_if(FImpl->Connections, [](const auto& w) { return w.expired(); });
  }
  for (auto& weak : connections)
    if (auto c = weak.lock()) c->Shutdown();
}

}  // namespace q3x::meetingserver
