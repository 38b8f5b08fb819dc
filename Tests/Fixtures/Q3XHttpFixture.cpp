/*
 * Runs a blocking HTTP/1.1 server: one thread accepts connections, and a thread per connection
 * reads requests and answers them in turn. A request is looked up among the raw routes first, then
 * offered to the answer handler, then to the predicate routes, then to the plain route table; with
 * no match it gets a 404. The answer found is turned into bytes, and its flags decide whether they
 * are delayed, cut or trickled, or the connection dropped. The threads share routes, recordings
 * and sockets under one mutex, and Stop() unblocks the threads before it joins them.
 */
#include "Fixtures/Q3XHttpFixture.h"

#include <poll.h>
#include <zlib.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace q3x::test {

namespace http_fixture_detail {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// Window bits of 15 give the zlib wrapper, which is what HTTP calls "deflate"; adding 16 gives the
// gzip one. The output is sized from deflateBound, so a single Z_FINISH call takes the whole
// input, and is then cut to the bytes written.
std::string Compress(const std::string& AData, bool AGzip) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, AGzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, AData.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  z.avail_in = static_cast<uInt>(AData.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Builds the complete answer as one string; ServeOn cuts that string up for the answers that break
// off. Lengths are taken after compression, so Content-Length counts the bytes sent and not those
// of A.Body.
std::string RawAnswer(const THttpAnswer& A) {
  std::string body = A.Encoding.empty() ? A.Body : Compress(A.Body, A.Encoding == "gzip");
  std::string out;
  if (A.Continue100) out += "HTTP/1.1 100 Continue\r\n\r\n";
  out += A.Version + " " + std::to_string(A.Status) + " " + A.Reason + "\r\n";
  for (const auto& [n, v] : A.Headers) out += n + ": " + v + "\r\n";
  if (!A.Encoding.empty()) out += "Content-Encoding: " + A.Encoding + "\r\n";
  if (A.Close) out += "Connection: close\r\n";
  if (A.Chunked) {
    out += "Transfer-Encoding: chunked\r\n\r\n";
    // Two chunks, to show that they are joined.
    const size_t half = body.size() / 2;
    // The body "hello" goes out as "2\r\nhe\r\n3\r\nllo\r\n". A one-byte body has an empty first
    // half, which is skipped because a chunk of length zero would end the body early.
    for (const std::string& part : {body.substr(0, half), body.substr(half)}) {
      if (part.empty()) continue;
      char len[24];
      snprintf(len, sizeof len, "%zx\r\n", part.size());
      out += len + part + "\r\n";
    }
    out += "0\r\n\r\n";
  } else {
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  return out;
}

std::string PathOf(const std::string& ATarget) {
  std::string t = ATarget;
  // The absolute form (through a proxy) names a scheme first; an origin-form
  // target starts with "/" and may hold "://" in its query.
  if (const size_t scheme = t.find("://"); !t.starts_with("/") && scheme != std::string::npos) {
    const size_t slash = t.find('/', scheme + 3);
    t = slash == std::string::npos ? "/" : t.substr(slash);
  }
  return t.substr(0, t.find('?'));
}

// Lets a raw handler use a plain or a TLS connection alike. It holds references to ServeOn's
// stream and buffer, so it must not be kept beyond the handler's call.
template <class TStream>
class TRawStreamOf final : public THttpRawStream {
 public:
  TRawStreamOf(TStream& AStream, boost::beast::flat_buffer& ABuffer) : FStream(AStream), FBuffer(ABuffer) {}
  size_t ReadSome(char* AData, size_t ASize) override {
    // Bytes the HTTP reader read ahead come first.
    if (FBuffer.size() > 0) {
      const size_t n = boost::asio::buffer_copy(boost::asio::buffer(AData, ASize), FBuffer.data());
      FBuffer.consume(n);
      return n;
    }
    boost::system::error_code ec;
    const size_t n = FStream.read_some(boost::asio::buffer(AData, ASize), ec);
    // An error counts as the peer's end, so a handler has just one way out of its read loop to
    // care for.
    return ec ? 0 : n;
  }
  void Write(std::string_view AData) override {
    boost::system::error_code ec;
    boost::asio::write(FStream, boost::asio::buffer(AData.data(), AData.size()), ec);
  }
  bool WaitReadable(int AWaitMs) override {
    if (FBuffer.size() > 0) return true;
    // Bytes the TLS layer already decrypted wait there, not on the socket.
    if constexpr (!std::is_same_v<TStream, boost::asio::ip::tcp::socket>)
      if (SSL_pending(FStream.native_handle()) > 0) return true;
    pollfd p{};
    p.fd = boost::beast::get_lowest_layer(FStream).native_handle();
    p.events = POLLIN;
    // Only a timeout gives false. A closed peer or a failed poll gives true, and the ReadSome that
    // follows then reports the end.
    return ::poll(&p, 1, AWaitMs) != 0;
  }

 private:
  TStream& FStream;
  boost::beast::flat_buffer& FBuffer;
};

}  // namespace http_fixture_detail

// Lock guards the routes, the counters, the recordings, Sockets, Threads and the two stop flags.
// Port and Address are set in Listen before the accept thread starts and do not change afterwards.
struct THttpFixture::TImpl {
  boost::asio::io_context Ioc;
  boost::asio::ip::tcp::acceptor Acceptor{Ioc};
  std::thread AcceptThread;
  mutable std::mutex Lock;
  std::map<std::pair<std::string, std::string>, std::vector<THttpAnswer>> Routes;
  std::map<std::pair<std::string, std::string>, size_t> Served;
  std::vector<THttpRecordedRequest> Recorded;
  // Holds the accepted sockets until the fixture goes, closed ones too: Stop() shuts them down
  // from here and Connections() counts them.
  std::vector<std::shared_ptr<boost::asio::ip::tcp::socket>> Sockets;
  std::vector<std::thread> Threads;
  bool Stopping = false;
  bool Stopped = false;                     // Stop() ran (with Lock)
  std::condition_variable StoppingChanged;  // with Lock
  std::atomic<bool> Lenient{false};
  uint16_t Port = 0;
  std::string Address;  // the loopback address listened on
  std::unique_ptr<boost::asio::ssl::context> Tls;
  struct TPredicateRoute {
    std::string Method, Path;
    TRequestPredicate Predicate;
    std::vector<THttpAnswer> Answers;
    size_t Served = 0;
  };
  std::vector<TPredicateRoute> PredicateRoutes;
  std::map<std::pair<std::string, std::string>, TRawHandler> RawRoutes;

  // Records the request only when a raw route takes it. Otherwise NextAnswer records it, so that a
  // request appears once in either case.
  TRawHandler RawHandler(const THttpRecordedRequest& R) {
    std::lock_guard g(Lock);
    const auto it = RawRoutes.find({R.Method, http_fixture_detail::PathOf(R.Target)});
    if (it == RawRoutes.end()) return {};
    Recorded.push_back(R);
    return it->second;
  }

  TAnswerHandler Handler;

  // Finds the answer for a request, false when nothing matches. The handler is copied and called
  // without Lock, but predicates run with Lock held: a predicate that calls Requests() or adds a
  // route would deadlock.
  bool NextAnswer(const THttpRecordedRequest& R, THttpAnswer& AOut) {
    TAnswerHandler handler;
    {
      std::lock_guard g(Lock);
      Recorded.push_back(R);
      handler = Handler;
    }
    if (handler && handler(R, AOut)) return true;
    std::lock_guard g(Lock);
    for (TPredicateRoute& p : PredicateRoutes)
      if (p.Method == R.Method && p.Path == http_fixture_detail::PathOf(R.Target) && !p.Answers.empty() &&
          p.Predicate(R)) {
        // With two answers the index runs 0, 1, 1, 1: the last one repeats. The check for empty
        // Answers above keeps size() - 1 from wrapping around.
        AOut = p.Answers[std::min(p.Served, p.Answers.size() - 1)];
        ++p.Served;
        return true;
      }
    const auto key = std::make_pair(R.Method, http_fixture_detail::PathOf(R.Target));
    const auto it = Routes.find(key);
    if (it == Routes.end() || it->second.empty()) return false;
    size_t& n = Served[key];
    AOut = it->second[std::min(n, it->second.size() - 1)];
    ++n;
    return true;
  }

  // The TLS handshake runs here, on the connection's own thread, so a client slow to shake hands
  // does not hold up the accepting of others.
  void Serve(std::shared_ptr<boost::asio::ip::tcp::socket> ASocket, int AConnection) {
    if (!Tls) return ServeOn(*ASocket, *ASocket, AConnection);
    boost::asio::ssl::stream<boost::asio::ip::tcp::socket&> stream(*ASocket, *Tls);
    boost::system::error_code ec;
    stream.handshake(boost::asio::ssl::stream_base::server, ec);
    if (!ec) ServeOn(stream, *ASocket, AConnection);
  }

  // Serves one connection, request after request, until an answer, the client or Stop() ends it.
  // ASocketRef is the TCP socket below AStream, needed because shutdowns and resets act on TCP
  // directly, without a TLS goodbye.
  template <class TStream>
  void ServeOn(TStream& AStream, boost::asio::ip::tcp::socket& ASocketRef, int AConnection) {
    namespace http = boost::beast::http;
    boost::asio::ip::tcp::socket* ASocket = &ASocketRef;
    // Outlives the single request: bytes read past the end of one belong to the next, or to a raw
    // handler.
    boost::beast::flat_buffer buffer;
    for (;;) {
      http::request_parser<http::string_body> parser;
      // Raises Beast's default limit for request bodies, which is 1 MiB, so that large uploads get
      // through.
      parser.body_limit(64 * 1024 * 1024);
      boost::system::error_code ec;
      http::read(AStream, buffer, parser, ec);
      // The usual way out: the client closed, or Stop() shut the socket down under the blocked
      // read.
      if (ec) return;
      const auto& msg = parser.get();
      THttpRecordedRequest r;
      r.Method = std::string(msg.method_string());
      r.Target = std::string(msg.target());
      r.Version = "HTTP/" + std::to_string(msg.version() / 10) + "." + std::to_string(msg.version() % 10);
      for (const auto& f : msg) r.Headers.emplace_back(f.name_string(), f.value());
      r.Body = msg.body();
      r.Connection = AConnection;
      if (TRawHandler raw = RawHandler(r)) {
        http_fixture_detail::TRawStreamOf<TStream> stream(AStream, buffer);
        raw(stream, r);
        ASocket->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
        return;
      }
      THttpAnswer a;
      if (!NextAnswer(r, a)) {
        if (Lenient) {
          a = THttpAnswer(404, "Not Found");
        } else {
          ReportHttpFixtureFailure("HTTP fixture: no route for " + r.Method + " " + r.Target);
          a = THttpAnswer(404, "Not Routed");
          a.Close = true;
        }
      }
      // A held answer: the fixture's end cuts the wait short (its client is
      // gone by then), so that a test holding an answer for longer than it
      // runs does not wait the rest out.
      if (a.DelayMs > 0 && Held(std::chrono::milliseconds(a.DelayMs))) return;
      if (a.Echo) {
        a.Body = r.Body;
        a.Headers.emplace_back("Content-Type", r.Header("Content-Type"));
      }
      if (a.Reset) {
        // Lingering for zero seconds makes close() drop the connection with an RST instead of an
        // orderly end.
        ASocket->set_option(boost::asio::socket_base::linger(true, 0), ec);
        ASocket->close(ec);
        return;
      }
      if (r.Method == "HEAD") a.Body.clear();
      std::string raw = a.CloseBeforeHeaders ? std::string() : http_fixture_detail::RawAnswer(a);
      // The headers still announce the full length. A plain body of 10 bytes loses its last 5, so
      // the client waits for them until the connection closes. The inner min keeps the subtraction
      // from going below zero when raw is empty.
      if (a.CutBody) raw = raw.substr(0, raw.size() - std::min(raw.size(), a.Body.size() / 2));
      if (a.CloseAfterHeaders) raw = raw.substr(0, raw.find("\r\n\r\n") + 4);
      if (a.TrickleMs > 0 && !raw.empty()) {
        // The head at once, then the rest in pieces with pauses between.
        const size_t first = raw.find("\r\n\r\n") + 4;
        // After an interim "100 Continue" the first blank line ends only that part, so the real
        // head ends at the second one.
        size_t pos = a.Continue100 ? raw.find("\r\n\r\n", first) + 4 : first;
        boost::asio::write(AStream, boost::asio::buffer(raw.data(), pos), ec);
        // Rounded up, so there are at most eight pieces: 20 bytes give pieces of 3 and go out in
        // seven.
        const size_t piece = (raw.size() - pos + 7) / 8;
        while (!ec && pos < raw.size()) {
          if (Held(std::chrono::milliseconds(a.TrickleMs))) return;
          const size_t n = std::min(piece, raw.size() - pos);
          boost::asio::write(AStream, boost::asio::buffer(raw.data() + pos, n), ec);
          pos += n;
        }
      } else {
        boost::asio::write(AStream, boost::asio::buffer(raw), ec);
      }
      // Answers that break off must end the connection here, or the client would take the next
      // answer's bytes for the rest of this one. The last condition follows the client's own wish,
      // or HTTP/1.0 without keep-alive.
      if (ec || a.Close || a.SilentClose || a.CloseBeforeHeaders || a.CutBody || a.CloseAfterHeaders ||
          !msg.keep_alive()) {
        ASocket->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
        return;
      }
    }
  }

  // Waits AWait; true when the fixture began to stop meanwhile.
  bool Held(std::chrono::milliseconds AWait) {
    // Stopping is tested under Lock before and after each wait, so a stop that came earlier is not
    // missed and a spurious wake-up does not end the wait.
    std::unique_lock g(Lock);
    return StoppingChanged.wait_for(g, AWait, [this] { return Stopping; });
  }

  // Listens on a port of its own at AAddress and starts accepting.
  void Listen(const std::string& AAddress) {
    using boost::asio::ip::tcp;
    Address = AAddress;
    const tcp::endpoint ep(boost::asio::ip::make_address(AAddress), 0);
    Acceptor.open(ep.protocol());
    Acceptor.set_option(tcp::acceptor::reuse_address(true));
    Acceptor.bind(ep);
    Acceptor.listen();
    // The bind asked for port 0, so the number the system chose is known only now. It is read
    // before the accept thread starts.
    Port = Acceptor.local_endpoint().port();
    AcceptThread = std::thread([this] { AcceptLoop(); });
  }

  void AcceptLoop() {
    int number = 0;
    for (;;) {
      auto socket = std::make_shared<boost::asio::ip::tcp::socket>(Ioc);
      boost::system::error_code ec;
      Acceptor.accept(*socket, ec);
      // Taken before Stopping is tested: once Stop() has set the flag under Lock, neither a socket
      // nor a thread is added, and the connection Stop() makes to wake the accept is dropped here
      // uncounted.
      std::lock_guard g(Lock);
      if (ec || Stopping) return;
      // As servers do: an answer written in pieces (after the TLS 1.3
      // session tickets, say) is not held back for the client's delayed
      // acknowledgement.
      socket->set_option(boost::asio::ip::tcp::no_delay(true), ec);
      Sockets.push_back(socket);
      Threads.emplace_back([this, socket, n = ++number] { Serve(socket, n); });
    }
  }
};

std::string THttpRecordedRequest::Header(const std::string& AName) const {
  for (const auto& [n, v] : Headers)
    if (strcasecmp(n.c_str(), AName.c_str()) == 0) return v;
  return {};
}

// The delegated constructor has finished by the time the files are loaded. If loading throws, the
// destructor therefore still runs and ends the accept thread.
THttpFixture::THttpFixture(const std::string& AChainFile, const std::string& AKeyFile) : THttpFixture() {
  auto ctx = std::make_unique<boost::asio::ssl::context>(boost::asio::ssl::context::tls_server);
  ctx->use_certificate_chain_file(AChainFile);
  ctx->use_private_key_file(AKeyFile, boost::asio::ssl::context::pem);
  std::lock_guard g(FImpl->Lock);
  FImpl->Tls = std::move(ctx);
}

THttpFixture::THttpFixture() : FImpl(std::make_unique<TImpl>()) { FImpl->Listen("127.0.0.1"); }

THttpFixture::THttpFixture(TIpv6Loopback) : FImpl(std::make_unique<TImpl>()) { FImpl->Listen("::1"); }

THttpFixture::~THttpFixture() { Stop(); }

// Must not be called from a handler or predicate: those run on a connection's thread, which would
// then join itself.
void THttpFixture::Stop() {
  {
    std::lock_guard g(FImpl->Lock);
    if (FImpl->Stopped) return;
    FImpl->Stopped = true;
    FImpl->Stopping = true;
    boost::system::error_code ec;
    // Ends reads and writes the connection threads are blocked in. The sockets are not closed
    // here, since those threads still use them.
    for (auto& s : FImpl->Sockets) s->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
  }
  FImpl->StoppingChanged.notify_all();
  // Wakes the blocking accept.
  {
    boost::asio::ip::tcp::socket poke(FImpl->Ioc);
    boost::system::error_code ec;
    poke.connect({boost::asio::ip::make_address(FImpl->Address), FImpl->Port}, ec);
  }
  FImpl->AcceptThread.join();
  // A connection asked for later is refused at once instead of waiting in
  // the backlog for an accept that never comes.
  boost::system::error_code ec;
  FImpl->Acceptor.close(ec);
  // Walked without Lock: the accept thread, the one place that adds to Threads, has been joined.
  // Holding Lock would block connection threads that need it to finish.
  for (auto& t : FImpl->Threads) t.join();
}

uint16_t THttpFixture::Port() const { return FImpl->Port; }

namespace {
// Initialised at compile time, so a static initialiser in another source file can install a
// reporter before main() whatever the order.
std::atomic<THttpFixtureFailureReporter> GFailureReporter{nullptr};
}  // namespace

void SetHttpFixtureFailureReporter(THttpFixtureFailureReporter AReporter) {
  GFailureReporter.store(AReporter);
}

void ReportHttpFixtureFailure(const std::string& AMessage) {
  if (THttpFixtureFailureReporter reporter = GFailureReporter.load()) {
    reporter(AMessage);
  } else {
    std::fprintf(stderr, "%s\n", AMessage.c_str());
  }
}

// Takes effect from the next lookup on; a request being answered keeps the copy it took. An empty
// function removes the handler.
void THttpFixture::SetHandler(TAnswerHandler AHandler) {
  std::lock_guard g(FImpl->Lock);
  FImpl->Handler = std::move(AHandler);
}

void THttpFixture::SetLenient(bool ALenient) { FImpl->Lenient.store(ALenient); }

std::string THttpFixture::Url(const std::string& APath) const {
  if (FImpl->Tls) return "https://localhost:" + std::to_string(FImpl->Port) + APath;
  // An IPv6 address needs brackets in a URL, to keep its colons apart from the one before the
  // port.
  const std::string host = FImpl->Address == "::1" ? "[::1]" : FImpl->Address;
  return "http://" + host + ":" + std::to_string(FImpl->Port) + APath;
}

// Replaces the answers of an earlier route with the same method and path, and starts again from
// the first answer.
void THttpFixture::Route(const std::string& AMethod, const std::string& APath,
                         std::vector<THttpAnswer> AAnswers) {
  std::lock_guard g(FImpl->Lock);
  FImpl->Routes[{AMethod, APath}] = std::move(AAnswers);
  FImpl->Served.erase({AMethod, APath});
}

// Appends and never replaces: of two predicates that accept a request, the one added first
// answers.
void THttpFixture::RouteIf(const std::string& AMethod, const std::string& APath, TRequestPredicate APredicate,
                           std::vector<THttpAnswer> AAnswers) {
  std::lock_guard g(FImpl->Lock);
  FImpl->PredicateRoutes.push_back({AMethod, APath, std::move(APredicate), std::move(AAnswers), 0});
}

void THttpFixture::RawRoute(const std::string& AMethod, const std::string& APath, TRawHandler AHandler) {
  std::lock_guard g(FImpl->Lock);
  FImpl->RawRoutes[{AMethod, APath}] = std::move(AHandler);
}

std::vector<THttpRecordedRequest> THttpFixture::Requests() const {
  std::lock_guard g(FImpl->Lock);
  return FImpl->Recorded;
}

// Connections accepted so far, those since closed included.
int THttpFixture::Connections() const {
  std::lock_guard g(FImpl->Lock);
  return static_cast<int>(FImpl->Sockets.size());
}

}  // namespace q3x::test
