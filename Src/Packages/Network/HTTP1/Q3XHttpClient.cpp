#include "Packages/Network/HTTP1/Q3XHttpClient.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "Packages/Network/HTTP1/Q3XHttpAuthChallenge.h"
#include "Packages/Network/HTTP1/Q3XStreamTransport.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XUrlBase.h"

namespace q3x::http_client_detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// The message of a failed TLS handshake: "Error connecting with SSL." and
// the TLS library's error line ("error:0A000086:SSL
// routines::certificate verify failed"); a refusal by a pinned certificate
// names the reason "unregistered scheme" instead.
std::string TlsFailureText(const boost::system::error_code& AError, bool APinRefused) {
  std::string line;
  if (AError.category() == asio::error::get_ssl_category()) {
    char buf[256];
    ERR_error_string_n(static_cast<unsigned long>(AError.value()), buf, sizeof buf);
    line = buf;
  } else {
    line = AError.message();
  }
  if (APinRefused) {
    const size_t reason = line.rfind("::");
    line = (reason == std::string::npos ? line + ":" : line.substr(0, reason + 2)) + "unregistered scheme";
  }
  return "Error connecting with SSL.\n" + line;
}

// A control character (CR and LF among them) or DEL; a tab too unless
// ATabAllowed (header values may hold tabs).
bool HasControlChar(std::string_view AText, bool ATabAllowed) {
  for (const char ch : AText) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b < 0x20 && !(ATabAllowed && b == '\t')) || b == 0x7F) return true;
  }
  return false;
}

bool IsHttpToken(std::string_view AText) {
  if (AText.empty()) return false;
  for (const char ch : AText)
    if (!IsHttpTokenChar(ch)) return false;
  return true;
}

// A header line goes out as one line or not at all: its name a token, its
// value without control characters.
void CheckHeaderLine(std::string_view AName, std::string_view AValue) {
  if (!IsHttpToken(AName)) throw EIdException("Invalid header name in the request");
  if (HasControlChar(AValue, true))
    throw EIdException("Invalid character in the request's " + std::string(AName) + " header");
}

// Percent-encodes what may not stand in a request target.
std::string EncodeTarget(const std::string& s) { return PercentEncode(s, "\"<>\\^`{|}"); }

using TCookieTime = std::chrono::sys_seconds;

struct TCookie {
  std::string Name, Value, Domain, Path;
  bool HostOnly = true;
  bool Secure = false;
  // Set for a persistent cookie: the last second it may be sent.
  std::optional<TCookieTime> Expiry;
  bool ExpiredAt(TCookieTime ANow) const { return Expiry && *Expiry < ANow; }
};

TCookieTime CookieNow() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

// Domain matching (RFC 6265 5.1.3): the same text, or a name ending in
// "." and the domain; an address matches only itself.
bool CookieDomainMatch(const std::string& AHost, const std::string& ADomain) {
  if (AHost == ADomain) return true;
  return AHost.size() > ADomain.size() && AHost.ends_with(ADomain) &&
         AHost[AHost.size() - ADomain.size() - 1] == '.' && !IsAddressLiteral(AHost);
}

bool DomainMatch(const std::string& AHost, const TCookie& C) {
  return C.HostOnly ? AHost == C.Domain : CookieDomainMatch(AHost, C.Domain);
}

// ACount digits (AMin to AMax of them) at APos of AToken, followed by its end
// or a non-digit.
bool CookieDigits(std::string_view AToken, size_t& APos, size_t AMin, size_t AMax, int& AValue) {
  size_t n = 0;
  AValue = 0;
  while (APos + n < AToken.size() && n <= AMax && AToken[APos + n] >= '0' && AToken[APos + n] <= '9')
    AValue = AValue * 10 + (AToken[APos + n++] - '0');
  if (n < AMin || n > AMax) return false;
  APos += n;
  return true;
}

bool CookieDigitsToken(std::string_view AToken, size_t AMin, size_t AMax, int& AValue) {
  size_t pos = 0;
  return CookieDigits(AToken, pos, AMin, AMax, AValue);
}

// The date of an Expires attribute, read by the algorithm of RFC 6265
// 5.1.1; none when it does not make a date.
std::optional<TCookieTime> ParseCookieDate(std::string_view AText) {
  const auto delimiter = [](unsigned char c) {
    return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
  };
  static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
  bool haveTime = false, haveDay = false, haveMonth = false, haveYear = false;
  int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
  size_t i = 0;
  while (i < AText.size()) {
    while (i < AText.size() && delimiter(static_cast<unsigned char>(AText[i]))) ++i;
    const size_t start = i;
    while (i < AText.size() && !delimiter(static_cast<unsigned char>(AText[i]))) ++i;
    const std::string_view token = AText.substr(start, i - start);
    if (token.empty()) continue;
    if (!haveTime) {
      size_t pos = 0;
      int h = 0, m = 0, sec = 0;
      if (CookieDigits(token, pos, 1, 2, h) && pos < token.size() && token[pos++] == ':' &&
          CookieDigits(token, pos, 1, 2, m) && pos < token.size() && token[pos++] == ':' &&
          CookieDigits(token, pos, 1, 2, sec)) {
        haveTime = true;
        hour = h;
        minute = m;
        second = sec;
        continue;
      }
    }
    if (!haveDay && CookieDigitsToken(token, 1, 2, day)) {
      haveDay = true;
      continue;
    }
    if (!haveMonth && token.size() >= 3) {
      const std::string prefix = AsciiLowerCopy(token.substr(0, 3));
      for (size_t m = 0; m < 12 && !haveMonth; ++m)
        if (prefix == kMonths[m]) {
          haveMonth = true;
          month = static_cast<int>(m) + 1;
        }
      if (haveMonth) continue;
    }
    if (!haveYear && CookieDigitsToken(token, 2, 4, year)) haveYear = true;
  }
  if (haveYear && year >= 70 && year <= 99) year += 1900;
  if (haveYear && year >= 0 && year <= 69) year += 2000;
  if (!haveTime || !haveDay || !haveMonth || !haveYear || day < 1 || day > 31 || year < 1601 || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

// The expiry a Max-Age value gives (RFC 6265 5.2.2); none when it is not a
// number.
std::optional<TCookieTime> CookieMaxAge(std::string_view AValue, TCookieTime ANow) {
  const bool negative = !AValue.empty() && AValue.front() == '-';
  const std::string_view digits = negative ? AValue.substr(1) : AValue;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  if (negative) return TCookieTime::min();
  // Longer than a century counts as a century.
  constexpr int64_t kLongest = int64_t{100} * 366 * 24 * 3600;
  int64_t seconds = 0;
  for (const char c : digits) seconds = std::min<int64_t>(kLongest, seconds * 10 + (c - '0'));
  if (seconds == 0) return TCookieTime::min();
  return ANow + std::chrono::seconds(seconds);
}

bool PathMatch(const std::string& APath, const std::string& ACookiePath) {
  if (APath == ACookiePath) return true;
  if (!APath.starts_with(ACookiePath)) return false;
  return ACookiePath.ends_with('/') || APath[ACookiePath.size()] == '/';
}

std::string DefaultCookiePath(const std::string& ADocument) {
  const size_t slash = ADocument.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return ADocument.substr(0, slash);
}

// -- the connection ------------------------------------------------------------

// The most of a body that one read takes: the pieces of the streamed and
// sunk reads, and the read buffer's room (Beast reads at most its free room
// at a time, 512 bytes when it has none).
constexpr size_t kBodyPiece = 64 * 1024;

struct TConnection {
  asio::io_context Ioc;
  // The connection, plain or TLS (one stream type for both, so the HTTP
  // operations over it are compiled once).
  std::optional<TQ3XStreamTransport> Net;
  beast::flat_buffer Buffer;
  std::optional<http::response_parser<http::string_body>> Parser;
  // The body of the last answer read as it arrives: its parser and the
  // piece read but not yet taken.
  std::optional<http::response_parser<http::buffer_body>> Stream;
  std::vector<char> StreamPiece;
  size_t StreamPos = 0, StreamEnd = 0;
  // What the open connection goes to: host and port of the peer, and for a
  // tunnel the end host behind it.
  std::string PeerHost;
  uint16_t PeerPort = 0;
  std::string TunnelTarget;
  bool IsTls = false;
  std::string Body;
  std::vector<TCookie> Cookies;
  TQ3XHttpUrl Url;  // of the request in progress
  std::string Method;
  // Whether the request in progress went over a kept connection.
  bool Reused = false;
  // The origin the server's scheme object and URL credentials belong to.
  std::string AuthOrigin;
  bool UrlCredentials = false;
  // The size a body read may reach.
  uint64_t BodyLimit = 1024ull * 1024 * 1024;
  // The bytes of a body read at most before the rest is left unread (0: the
  // whole body), and whether the last body was cut there.
  uint64_t ReadCut = 0;
  bool BodyCut = false;
  // A body that is cut is never read past the cut, whatever length it
  // announces.
  uint64_t ParserBodyLimit() const { return ReadCut != 0 ? std::numeric_limits<uint64_t>::max() : BodyLimit; }
  // When the request in progress began to be written.
  std::chrono::steady_clock::time_point SendStart;
  // The client's deadline for the request in progress, if any.
  std::optional<std::chrono::steady_clock::time_point> Deadline;

  // ATimeoutMs (0 or below: none) shortened to what is left before the
  // deadline; at least 1 ms, so that a wait past it fails at once.
  int Bounded(int ATimeoutMs) const {
    if (!Deadline) return ATimeoutMs;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*Deadline - std::chrono::steady_clock::now())
            .count();
    const int bound = static_cast<int>(std::clamp<int64_t>(left, 1, std::numeric_limits<int>::max()));
    return ATimeoutMs > 0 ? std::min(ATimeoutMs, bound) : bound;
  }

  // The wait in progress, for CutWaitingHttpRequests: its serial number and
  // whether the thread is inside it.
  std::atomic<uint64_t> WaitSerial{0};
  std::atomic<bool> Waiting{false};

  TConnection();
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  bool IsOpen() { return Net && Net->Socket().is_open(); }

  void Close() {
    boost::system::error_code ec;
    if (Net) {
      Net->Socket().shutdown(tcp::socket::shutdown_both, ec);
      Net->Socket().close(ec);
    }
    Net.emplace(Ioc.get_executor());
    Buffer.clear();
    Stream.reset();
    StreamPos = StreamEnd = 0;
    IsTls = false;
    TunnelTarget.clear();
    PeerHost.clear();
    PeerPort = 0;
  }

  void Expire(int ATimeoutMs) {
    ATimeoutMs = Bounded(ATimeoutMs);
    if (ATimeoutMs > 0)
      Net->ExpiresAfter(std::chrono::milliseconds(ATimeoutMs));
    else
      Net->ExpiresNever();
  }

  // The host's addresses, looked up under the deadline (none: no limit). A
  // lookup still running at the deadline is cancelled and left to finish on
  // the resolver's own thread; its late answer lands in shared state.
  tcp::resolver::results_type Resolve(const std::string& AHost, uint16_t APort,
                                      std::optional<std::chrono::steady_clock::time_point> ADeadline) {
    struct TState {
      boost::system::error_code Error;
      tcp::resolver::results_type Results;
      bool Done = false;
      bool Expired = false;
    };
    auto state = std::make_shared<TState>();
    tcp::resolver resolver(Ioc);
    asio::steady_timer timer(Ioc);
    resolver.async_resolve(AHost, std::to_string(APort),
                           [state](const boost::system::error_code& e, tcp::resolver::results_type r) {
                             state->Error = e;
                             state->Results = std::move(r);
                             state->Done = true;
                           });
    if (ADeadline) {
      timer.expires_at(*ADeadline);
      timer.async_wait([state](const boost::system::error_code& e) {
        if (!e) state->Expired = true;
      });
    }
    Ioc.restart();
    while (!state->Done && !state->Expired && Ioc.run_one() > 0) {
    }
    timer.cancel();
    if (!state->Done) {
      resolver.cancel();
      throw EIdConnectTimeout();
    }
    if (state->Error) throw EIdResolveError(state->Error.value(), "Host not found: " + AHost);
    return state->Results;
  }

  // Runs the started operation to its end; a time-out closes the connection.
  void Wait(bool& ADone) {
    Ioc.restart();
    ++WaitSerial;
    Waiting = true;
    while (!ADone && Ioc.run_one() > 0) {
    }
    Waiting = false;
  }

  // Ends the operation in progress (run on this connection's own thread, by
  // a handler posted to its context): it completes with an error.
  void Cut() {
    boost::system::error_code ec;
    if (!Net) return;
    Net->Socket().shutdown(tcp::socket::shutdown_both, ec);
    Net->Cancel();
  }

  // Starts an operation with a completion handler of its own and waits for
  // it, under the time-out; returns its error.
  template <class Start>
  boost::system::error_code Run(int ATimeoutMs, Start&& AStart) {
    Expire(ATimeoutMs);
    boost::system::error_code ec;
    bool done = false;
    AStart([&](const boost::system::error_code& e, auto&&...) {
      ec = e;
      done = true;
    });
    Wait(done);
    return ec;
  }

  // Like Run, but a time-out cancels the operation and leaves the connection
  // open: a pause of the peer, not a failure. ATimedOut tells which.
  template <class Start>
  boost::system::error_code RunPausable(int ATimeoutMs, bool& ATimedOut, Start&& AStart) {
    Net->ExpiresNever();
    ATimeoutMs = Bounded(ATimeoutMs);
    ATimedOut = false;
    boost::system::error_code ec;
    bool done = false;
    bool timerDone = ATimeoutMs <= 0;
    asio::steady_timer timer(Ioc);
    if (ATimeoutMs > 0) {
      timer.expires_after(std::chrono::milliseconds(ATimeoutMs));
      timer.async_wait([&](const boost::system::error_code& e) {
        timerDone = true;
        if (e || done) return;
        ATimedOut = true;
        boost::system::error_code ignored;
        Net->Socket().cancel(ignored);
      });
    }
    AStart([&](const boost::system::error_code& e, auto&&...) {
      ec = e;
      done = true;
    });
    Wait(done);
    timer.cancel();
    // The timer's handler refers to this frame: it runs before the return.
    Ioc.restart();
    while (!timerDone && Ioc.run_one() > 0) {
    }
    return ec;
  }

  // Exactly ASize bytes of the body of the answer whose head was read last,
  // as they arrive; a pause of the peer longer than ATimeoutMs raises
  // EIdReadTimeout and leaves the connection as it is. The body may carry
  // ALimit bytes in all.
  void ReadStreamed(uint8_t* AInto, size_t ASize, int ATimeoutMs, uint64_t ALimit) {
    if (!Stream) {
      if (!Parser || !Parser->is_header_done()) throw EIdException("No answer whose body could be read");
      Stream.emplace(std::move(*Parser));
      Parser.reset();
      Stream->body_limit(ALimit);
      StreamPiece.resize(kBodyPiece);
      StreamPos = StreamEnd = 0;
    }
    while (ASize > 0) {
      if (StreamPos < StreamEnd) {
        const size_t n = std::min(ASize, StreamEnd - StreamPos);
        std::memcpy(AInto, StreamPiece.data() + StreamPos, n);
        StreamPos += n;
        AInto += n;
        ASize -= n;
        continue;
      }
      if (Stream->is_done()) {
        Close();
        throw EIdSocketError(0, "Connection Closed Gracefully.");
      }
      Stream->get().body().data = StreamPiece.data();
      Stream->get().body().size = StreamPiece.size();
      bool timedOut = false;
      auto ec = RunPausable(ATimeoutMs, timedOut,
                            [&](auto&& AHandler) { http::async_read_some(*Net, Buffer, *Stream, AHandler); });
      if (timedOut && ec == asio::error::operation_aborted) throw EIdReadTimeout();
      if (ec == http::error::need_buffer) ec = {};
      if (ec) Fail(ec, false);
      StreamPos = 0;
      StreamEnd = StreamPiece.size() - Stream->get().body().size;
    }
  }

  [[noreturn]] void Fail(const boost::system::error_code& AError, bool AConnecting) {
    Close();
    if (AError == beast::error::timeout) {
      if (AConnecting) throw EIdConnectTimeout();
      throw EIdReadTimeout();
    }
    // A TLS peer that closes without saying so (even within the handshake)
    // has closed the connection too.
    if (AError == http::error::end_of_stream || AError == asio::error::eof ||
        AError == asio::ssl::error::stream_truncated)
      throw EIdSocketError(0, "Connection Closed Gracefully.");
    throw EIdSocketError(AError.value(), AError.message());
  }

  void Connect(const std::string& AHost, uint16_t APort, int ATimeoutMs) {
    Close();
    ATimeoutMs = Bounded(ATimeoutMs);
    // One deadline covers the lookup and the connection.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (ATimeoutMs > 0) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    const auto endpoints = Resolve(AHost, APort, deadline);
    int left = 0;
    if (deadline)
      left = std::max(1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              *deadline - std::chrono::steady_clock::now())
                                              .count()));
    boost::system::error_code ec =
        Run(left, [&](auto&& AHandler) { Net->AsyncConnect(endpoints, AHandler); });
    if (ec) Fail(ec, true);
    Net->Socket().set_option(tcp::no_delay(true), ec);
    PeerHost = AHost;
    PeerPort = APort;
  }

  void StartTls(IQ3XHttpTlsLayer* ALayer, const std::string& AHost, int ATimeoutMs) {
    if (!ALayer) throw EIdException("No TLS layer for https connections");
    Net->StartTls(ALayer->Context());
    ALayer->PrepareConnection(Net->NativeHandle(), AHost);
    const auto ec = Run(ATimeoutMs, [&](auto&& AHandler) {
      Net->AsyncTlsHandshake(asio::ssl::stream_base::client, AHandler);
    });
    if (ec && ec.category() == asio::error::get_ssl_category()) {
      const bool pinRefused = ALayer->PinRefused();
      TQ3XTlsCertificateRefusal refusal = TQ3XTlsCertificateRefusal::crNone;
      if (pinRefused)
        refusal = TQ3XTlsCertificateRefusal::crPin;
      else if (ERR_GET_REASON(static_cast<unsigned long>(ec.value())) == SSL_R_CERTIFICATE_VERIFY_FAILED ||
               SSL_get_verify_result(Net->NativeHandle()) != X509_V_OK)
        refusal = TQ3XTlsCertificateRefusal::crCertificate;
      Close();
      throw EIdOSSLUnderlyingCryptoError(TlsFailureText(ec, pinRefused), refusal);
    }
    if (ec) Fail(ec, true);
    IsTls = true;
  }

  // Writes in pieces, each under a time-out of its own: the time-out is for
  // a peer that stops taking data, not for a long upload.
  void WriteRaw(std::string_view AData, int ATimeoutMs) {
    constexpr size_t kPiece = 64 * 1024;
    for (size_t pos = 0; pos < AData.size(); pos += kPiece) {
      const auto piece = asio::buffer(AData.data() + pos, std::min(kPiece, AData.size() - pos));
      const auto ec = Run(ATimeoutMs, [&](auto&& AHandler) { asio::async_write(*Net, piece, AHandler); });
      if (ec) Fail(ec, false);
    }
  }

  // Reads status line and headers; false on a time-out when ASoftTimeout.
  // APausable: a time-out leaves the connection open (nothing came).
  bool ReadHeader(int ATimeoutMs, bool ASoftTimeout, bool AHeadOnly, bool APausable = false) {
    Stream.reset();
    StreamPos = StreamEnd = 0;
    for (;;) {
      Parser.emplace();
      Parser->body_limit(ParserBodyLimit());
      Parser->header_limit(256 * 1024);
      if (AHeadOnly) Parser->skip(true);
      const auto start = [&](auto&& AHandler) { http::async_read_header(*Net, Buffer, *Parser, AHandler); };
      if (APausable) {
        bool timedOut = false;
        const auto ec = RunPausable(ATimeoutMs, timedOut, start);
        if (timedOut && ec == asio::error::operation_aborted) return false;
        if (ec) Fail(ec, false);
        const unsigned status = Parser->get().result_int();
        if (status >= 100 && status < 200 && status != 101) continue;
        return true;
      }
      const auto ec = Run(ATimeoutMs, start);
      if (ec == beast::error::timeout && ASoftTimeout) {
        Close();
        return false;
      }
      if (ec) Fail(ec, false);
      // Interim answers (100 Continue and the like) come before the real one.
      const unsigned status = Parser->get().result_int();
      if (status >= 100 && status < 200 && status != 101) continue;
      return true;
    }
  }

  // Reads the body step by step; the time-out runs anew before each step,
  // so it limits a pause of the peer, not the whole download.
  void ReadBody(int ATimeoutMs) {
    Body.clear();
    BodyCut = false;
    while (!Parser->is_done()) {
      const auto ec =
          Run(ATimeoutMs, [&](auto&& AHandler) { http::async_read_some(*Net, Buffer, *Parser, AHandler); });
      if (ec) Fail(ec, false);
      if (ReadCut != 0 && Parser->get().body().size() >= ReadCut && !Parser->is_done()) {
        BodyCut = true;
        break;
      }
    }
    Body = std::move(Parser->get().body());
    if (ReadCut != 0 && Body.size() > ReadCut) {
      Body.resize(ReadCut);
      BodyCut = true;
    }
  }

  // Reads the body into ASink piece by piece, under the time-out per piece;
  // AOnPiece gets the bytes so far.
  void ReadBodyInto(int ATimeoutMs, IQ3XHttpBodySink& ASink, const std::function<void(int64_t)>& AOnPiece) {
    Body.clear();
    http::response_parser<http::buffer_body> p(std::move(*Parser));
    Parser.reset();
    p.body_limit(ParserBodyLimit());
    std::vector<char> piece(kBodyPiece);
    int64_t total = 0;
    BodyCut = false;
    while (!p.is_done()) {
      p.get().body().data = piece.data();
      p.get().body().size = piece.size();
      auto ec = Run(ATimeoutMs, [&](auto&& AHandler) { http::async_read_some(*Net, Buffer, p, AHandler); });
      if (ec == http::error::need_buffer) ec = {};
      if (ec) Fail(ec, false);
      size_t n = piece.size() - p.get().body().size;
      if (n == 0) continue;
      if (ReadCut != 0 && static_cast<uint64_t>(total) + n > ReadCut)
        n = ReadCut - static_cast<uint64_t>(total);
      ASink.Write(piece.data(), n);
      total += static_cast<int64_t>(n);
      if (AOnPiece) AOnPiece(total);
      if (ReadCut != 0 && static_cast<uint64_t>(total) >= ReadCut && !p.is_done()) {
        BodyCut = true;
        break;
      }
    }
  }

  // The cookies of an answer, kept as RFC 6265 5.3 says: a later Max-Age
  // before an Expires, a cookie for a domain the host does not match
  // refused, one already expired removing the cookie it replaces.
  void StoreCookies(const TQ3XHttpHeaders& AHeaders) {
    const TCookieTime now = CookieNow();
    for (const std::string& line : AHeaders.Values("Set-Cookie")) {
      TCookie c;
      std::optional<TCookieTime> maxAge, expires;
      size_t pos = 0;
      bool first = true;
      while (pos <= line.size()) {
        size_t semi = line.find(';', pos);
        if (semi == std::string::npos) semi = line.size();
        const std::string_view part = TrimBlanks(std::string_view(line).substr(pos, semi - pos));
        const size_t eq = part.find('=');
        const std::string name(TrimBlanks(part.substr(0, eq)));
        const std::string value(eq == std::string_view::npos ? "" : TrimBlanks(part.substr(eq + 1)));
        if (first) {
          c.Name = name;
          c.Value = value;
          first = false;
        } else if (SameTextAscii(name, "domain") && !value.empty()) {
          c.Domain = AsciiLowerCopy(value.front() == '.' ? value.substr(1) : value);
          c.HostOnly = false;
        } else if (SameTextAscii(name, "path") && !value.empty() && value.front() == '/') {
          c.Path = value;
        } else if (SameTextAscii(name, "secure")) {
          c.Secure = true;
        } else if (SameTextAscii(name, "max-age")) {
          if (const auto t = CookieMaxAge(value, now)) maxAge = t;
        } else if (SameTextAscii(name, "expires")) {
          if (const auto t = ParseCookieDate(value)) expires = t;
        }
        pos = semi + 1;
      }
      if (c.Name.empty()) continue;
      c.Expiry = maxAge ? maxAge : expires;
      // A cookie for another domain than the answering host's is refused.
      if (!c.HostOnly && !CookieDomainMatch(Url.Host, c.Domain)) continue;
      if (c.HostOnly) c.Domain = Url.Host;
      if (c.Path.empty()) c.Path = DefaultCookiePath(Url.Document);
      std::erase_if(Cookies, [&](const TCookie& o) {
        return o.Name == c.Name && o.Domain == c.Domain && o.Path == c.Path;
      });
      if (!c.ExpiredAt(now)) Cookies.push_back(std::move(c));
    }
  }

  // The Cookie line for the request in progress; expired cookies are
  // dropped first.
  std::string CookieHeader() {
    const TCookieTime now = CookieNow();
    std::erase_if(Cookies, [&](const TCookie& c) { return c.ExpiredAt(now); });
    std::string out;
    for (const TCookie& c : Cookies) {
      if (!DomainMatch(Url.Host, c) || !PathMatch(Url.Document, c.Path)) continue;
      if (c.Secure && Url.Protocol != "https") continue;
      if (!out.empty()) out += "; ";
      out += c.Name + "=" + c.Value;
    }
    return out;
  }
};

// The connections alive in the process, so that the program's end can cut
// the requests waiting on the network instead of waiting for them.
struct TLiveConnections {
  std::mutex Lock;
  std::unordered_set<TConnection*> Set;
};

TLiveConnections& LiveConnections() {
  // Never destroyed: connections of threads still running at exit unregister.
  static auto* live = new TLiveConnections;
  return *live;
}

TConnection::TConnection() : Net(std::in_place, Ioc.get_executor()) {
  // With the room of one body piece, a body arrives in pieces of up to
  // kBodyPiece instead of some 512 bytes, each with its own read, sink write
  // and progress call.
  Buffer.reserve(kBodyPiece);
  std::lock_guard lock(LiveConnections().Lock);
  LiveConnections().Set.insert(this);
}

TConnection::~TConnection() {
  std::lock_guard lock(LiveConnections().Lock);
  LiveConnections().Set.erase(this);
}

}  // namespace q3x::http_client_detail

namespace q3x {

void CutWaitingHttpRequests() {
  using namespace http_client_detail;
  std::lock_guard lock(LiveConnections().Lock);
  for (TConnection* connection : LiveConnections().Set) {
    if (!connection->Waiting) continue;
    // The handler runs inside the connection's own wait, on its thread;
    // a wait begun after this one is left alone.
    const uint64_t serial = connection->WaitSerial;
    asio::post(connection->Ioc, [connection, serial] {
      if (connection->WaitSerial == serial) connection->Cut();
    });
  }
}

struct TQ3XHttpClient::TImpl : http_client_detail::TConnection {};

EIdSocketError::EIdSocketError(int ACode, std::string_view AText)
    : EIdException(Format("Socket Error # %d\n%s", ACode, std::string(AText))), FCode(ACode) {}

// -- headers, URLs, answers ------------------------------------------------

std::string TQ3XHttpHeaders::Value(std::string_view AName) const {
  for (const auto& [n, v] : Items)
    if (SameTextAscii(n, AName)) return v;
  return {};
}

std::vector<std::string> TQ3XHttpHeaders::Values(std::string_view AName) const {
  std::vector<std::string> r;
  for (const auto& [n, v] : Items)
    if (SameTextAscii(n, AName)) r.push_back(v);
  return r;
}

bool TQ3XHttpHeaders::Has(std::string_view AName) const {
  for (const auto& item : Items)
    if (SameTextAscii(item.first, AName)) return true;
  return false;
}

void TQ3XHttpHeaders::Set(std::string_view AName, std::string_view AValue) {
  Remove(AName);
  if (!AValue.empty()) Add(AName, AValue);
}

void TQ3XHttpHeaders::Remove(std::string_view AName) {
  std::erase_if(Items, [&](const auto& i) { return SameTextAscii(i.first, AName); });
}

TQ3XHttpUrl ParseHttpUrl(std::string_view AUrl) {
  TQ3XHttpUrl u;
  const size_t colon = AUrl.find("://");
  if (colon == std::string_view::npos) return u;
  u.Protocol = AsciiLowerCopy(AUrl.substr(0, colon));
  std::string_view rest = AUrl.substr(colon + 3);
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
    u.Bookmark = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  const size_t pathStart = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, pathStart);
  std::string_view pathQuery =
      pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view info = authority.substr(0, at);
    const size_t c = info.find(':');
    u.Username = std::string(info.substr(0, c));
    if (c != std::string_view::npos) u.Password = std::string(info.substr(c + 1));
    authority = authority.substr(at + 1);
  }
  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return u;
    u.Host = std::string(authority.substr(1, close - 1));
    if (close + 1 < authority.size() && authority[close + 1] == ':') portText = authority.substr(close + 2);
  } else {
    const size_t c = authority.rfind(':');
    u.Host = std::string(authority.substr(0, c));
    if (c != std::string_view::npos) portText = authority.substr(c + 1);
  }
  u.Host = AsciiLowerCopy(u.Host);
  // A host goes into request lines and header lines as it is: no blank,
  // control character or DEL may stand in it.
  for (const char ch : u.Host)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F) return u;
  unsigned port = u.Protocol == "https" ? 443 : 80;
  if (!portText.empty()) {
    port = 0;
    for (char ch : portText) {
      if (ch < '0' || ch > '9' || port > 65535) return u;
      port = port * 10 + static_cast<unsigned>(ch - '0');
    }
    if (port == 0 || port > 65535) return u;
  }
  u.Port = static_cast<uint16_t>(port);
  const size_t q = pathQuery.find('?');
  u.Document = std::string(pathQuery.substr(0, q));
  if (u.Document.empty()) u.Document = "/";
  if (q != std::string_view::npos) u.Params = std::string(pathQuery.substr(q + 1));
  u.Valid = !u.Host.empty() && (u.Protocol == "http" || u.Protocol == "https");
  return u;
}

std::string TQ3XHttpUrl::HostHeader() const {
  const std::string host = HttpUriHost(Host);
  const bool defaultPort = (Protocol == "https" && Port == 443) || (Protocol == "http" && Port == 80);
  return defaultPort ? host : host + ":" + std::to_string(Port);
}

std::string TQ3XHttpUrl::Target() const { return Params.empty() ? Document : Document + "?" + Params; }

std::string TQ3XHttpUrl::WithoutUserInfo() const { return Protocol + "://" + HostHeader() + Target(); }

std::string OriginText(const TQ3XHttpUrl& AURL) { return AURL.Protocol + "://" + AURL.HostHeader(); }

std::string HttpUriHost(const std::string& AHost) {
  return AHost.find(':') != std::string::npos ? "[" + AHost + "]" : AHost;
}

namespace {

// The five parts of a URI reference (RFC 3986, appendix B); a part that is
// missing is told apart from one that is empty.
struct TUriReference {
  std::optional<std::string_view> Scheme;
  std::optional<std::string_view> Authority;
  std::string_view Path;
  std::optional<std::string_view> Query;
  std::optional<std::string_view> Fragment;
};

TUriReference SplitUriReference(std::string_view ARef) {
  TUriReference r;
  // A scheme is a letter, then letters, digits, "+", "-" or ".", ended by
  // ":" before any "/", "?" or "#"; "/b?next=http://x" has none.
  const auto letter = [](char ACh) { return (ACh >= 'a' && ACh <= 'z') || (ACh >= 'A' && ACh <= 'Z'); };
  const auto schemeChar = [&](char ACh) {
    return letter(ACh) || (ACh >= '0' && ACh <= '9') || ACh == '+' || ACh == '-' || ACh == '.';
  };
  const size_t colon = ARef.find_first_of(":/?#");
  if (colon != std::string_view::npos && colon > 0 && ARef[colon] == ':' && letter(ARef[0]) &&
      std::all_of(ARef.begin(), ARef.begin() + colon, schemeChar)) {
    r.Scheme = ARef.substr(0, colon);
    ARef.remove_prefix(colon + 1);
  }
  if (const size_t hash = ARef.find('#'); hash != std::string_view::npos) {
    r.Fragment = ARef.substr(hash + 1);
    ARef = ARef.substr(0, hash);
  }
  if (const size_t q = ARef.find('?'); q != std::string_view::npos) {
    r.Query = ARef.substr(q + 1);
    ARef = ARef.substr(0, q);
  }
  if (ARef.starts_with("//")) {
    const size_t end = ARef.find('/', 2);
    r.Authority = ARef.substr(2, end == std::string_view::npos ? std::string_view::npos : end - 2);
    ARef = end == std::string_view::npos ? std::string_view() : ARef.substr(end);
  }
  r.Path = ARef;
  return r;
}

// "." and ".." segments taken out of a path (RFC 3986, 5.2.4), in one pass.
std::string RemoveDotSegments(std::string_view AIn) {
  std::string out;
  while (!AIn.empty()) {
    if (AIn.starts_with("../")) {
      AIn.remove_prefix(3);
    } else if (AIn.starts_with("./")) {
      AIn.remove_prefix(2);
    } else if (AIn.starts_with("/./")) {
      AIn.remove_prefix(2);
    } else if (AIn == "/.") {
      AIn = "/";
    } else if (AIn.starts_with("/../") || AIn == "/..") {
      AIn = AIn.size() == 3 ? std::string_view("/") : AIn.substr(3);
      const size_t last = out.rfind('/');
      out.resize(last == std::string::npos ? 0 : last);
    } else if (AIn == "." || AIn == "..") {
      AIn = {};
    } else {
      const size_t next = AIn.find('/', AIn.front() == '/' ? 1 : 0);
      const std::string_view segment = AIn.substr(0, next);
      out += segment;
      AIn.remove_prefix(segment.size());
    }
  }
  return out;
}

}  // namespace

std::string ResolveHttpUrl(std::string_view ABase, std::string_view ARelative) {
  // RFC 3986, 5.2.2, against the base's scheme, host and port (its user
  // information stays behind) and its path and query.
  const TUriReference ref = SplitUriReference(ARelative);
  if (ref.Scheme) return std::string(ARelative);
  const TQ3XHttpUrl base = ParseHttpUrl(ABase);
  std::string authority;
  std::string path;
  std::optional<std::string_view> query;
  if (ref.Authority) {
    authority = std::string(*ref.Authority);
    path = RemoveDotSegments(ref.Path);
    query = ref.Query;
  } else {
    authority = base.HostHeader();
    if (ref.Path.empty()) {
      path = base.Document;
      if (ref.Query)
        query = ref.Query;
      else if (!base.Params.empty())
        query = base.Params;
    } else {
      if (ref.Path.front() == '/') {
        path = RemoveDotSegments(ref.Path);
      } else {
        const size_t slash = base.Document.rfind('/');
        path = RemoveDotSegments(base.Document.substr(0, slash + 1) + std::string(ref.Path));
      }
      query = ref.Query;
    }
  }
  std::string out = base.Protocol + "://" + authority + path;
  if (query) out += "?" + std::string(*query);
  if (ref.Fragment) out += "#" + std::string(*ref.Fragment);
  return out;
}

void TQ3XHttpResponse::Clear() {
  RawHeaders.Clear();
  ResponseCode = 0;
  ResponseText.clear();
  KeepAlive = false;
}

bool TQ3XHttpResponse::IsRedirect() const { return ResponseDigit() == 3 && ResponseCode != 304; }

void TQ3XProxyConnectionInfo::AssignFrom(const TQ3XProxyConnectionInfo& AOther) {
  ProxyServer = AOther.ProxyServer;
  ProxyPort = AOther.ProxyPort;
  ProxyUsername = AOther.ProxyUsername;
  ProxyPassword = AOther.ProxyPassword;
  BasicAuthentication = AOther.BasicAuthentication;
}

std::string InflateHttpBody(std::string_view AData, size_t AMaxSize) {
  bool tooLarge = false;
  auto run = [&](int AWindowBits, std::string& AOut) {
    z_stream z{};
    if (inflateInit2(&z, AWindowBits) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
    z.avail_in = static_cast<uInt>(AData.size());
    char buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) break;
      const size_t produced = sizeof buf - z.avail_out;
      // Refused before it is kept: the body never grows past the bound.
      if (AMaxSize != 0 && produced > AMaxSize - AOut.size()) {
        tooLarge = true;
        break;
      }
      AOut.append(buf, produced);
      if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // truncated
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END && !tooLarge;
  };
  std::string out;
  if (run(15 + 32, out)) return out;  // gzip or zlib
  if (tooLarge) throw EIdException("Decompressed body exceeds " + std::to_string(AMaxSize) + " bytes");
  out.clear();
  if (run(-15, out)) return out;  // raw deflate, as some servers send it
  if (tooLarge) throw EIdException("Decompressed body exceeds " + std::to_string(AMaxSize) + " bytes");
  throw EIdException("Corrupt compressed body");
}

// -- the client ----------------------------------------------------------------

TQ3XHttpClient::TQ3XHttpClient() : FImpl(std::make_unique<TImpl>()) {}

TQ3XHttpClient::~TQ3XHttpClient() = default;

void TQ3XHttpClient::Disconnect() { FImpl->Close(); }

bool TQ3XHttpClient::Connected() { return FImpl->IsOpen(); }

const std::string& TQ3XHttpClient::LastBody() const { return FImpl->Body; }

std::vector<std::string> TQ3XHttpClient::CookieTexts() const {
  std::vector<std::string> r;
  const auto now = http_client_detail::CookieNow();
  for (const http_client_detail::TCookie& c : FImpl->Cookies)
    if (!c.ExpiredAt(now)) r.push_back(c.Name + "=" + c.Value);
  return r;
}

TIdConnectionKind TQ3XHttpClient::SelectConnectionTarget(const TQ3XHttpUrl& AURL) {
  const bool https = AURL.Protocol == "https";
  if (FProxyParams.ProxyServer.empty()) return https ? ctSSL : ctNormal;
  return https ? ctSSLProxy : ctProxy;
}

void TQ3XHttpClient::PrepareRequest(const std::string& AMethod, const std::string& AURL) {
  FImpl->Method = AMethod;
  FRequest.Method = AMethod;
  FRequest.URL = AURL;
  FImpl->Url = ParseHttpUrl(AURL);
  // Not even the loggable form: a URL that does not parse cannot be masked.
  if (!FImpl->Url.Valid) throw EIdException("Invalid URL");
  // A length set for one request does not frame the next.
  FRequest.ContentLength = -1;
  // A body held undecoded is bounded like a decoded one.
  FImpl->BodyLimit = MaxDecodedSize != 0 ? MaxDecodedSize : 1024ull * 1024 * 1024;
  FImpl->ReadCut = BodyReadLimit;
  FImpl->BodyCut = false;
  FImpl->Deadline = Deadline;
  FConnectionKind = SelectConnectionTarget(FImpl->Url);
  // The server's scheme object and credentials taken from a URL belong to
  // one origin: another server never sees them. Credentials set before the
  // first request belong to the origin of that request.
  const std::string origin = OriginText(FImpl->Url);
  if (origin != FImpl->AuthOrigin) {
    if (!FImpl->AuthOrigin.empty()) FRequest.ClearAuthentication();
    if (FImpl->UrlCredentials) {
      FRequest.Username.clear();
      FRequest.Password = TQ3XSecureString();
      FImpl->UrlCredentials = false;
    }
    FImpl->AuthOrigin = origin;
  }
  // Credentials inside the URL serve the server's challenges.
  if (!FImpl->Url.Username.empty() && FRequest.Username.empty()) {
    FRequest.Username = FImpl->Url.Username;
    FRequest.Password = FImpl->Url.Password;
    FImpl->UrlCredentials = true;
  }
}

void TQ3XHttpClient::CheckRequestHead() const {
  using http_client_detail::CheckHeaderLine;
  if (!http_client_detail::IsHttpToken(FRequest.Method)) throw EIdException("Invalid request method");
  const TQ3XHttpUrl& u = FImpl->Url;
  if (!(HTTPOptions & hoForceEncodeParams) && http_client_detail::HasControlChar(u.Target(), false))
    throw EIdException("Invalid character in the request target");
  const std::pair<const char*, const std::string*> fixed[] = {
      {"Connection", &FRequest.Connection},   {"Proxy-Connection", &FRequest.ProxyConnection},
      {"Accept", &FRequest.Accept},           {"User-Agent", &FRequest.UserAgent},
      {"Pragma", &FRequest.Pragma},           {"Cache-Control", &FRequest.CacheControl},
      {"Content-Type", &FRequest.ContentType}};
  for (const auto& [name, value] : fixed) CheckHeaderLine(name, *value);
  for (const auto& [name, value] : FRequest.CustomHeaders.Items) CheckHeaderLine(name, value);
}

void TQ3XHttpClient::ConnectAndSend(const std::string* ABody) {
  TImpl& d = *FImpl;
  const TQ3XHttpUrl& u = d.Url;
  // Refused before anything is sent, the tunnel's CONNECT included.
  CheckRequestHead();
  const bool viaProxy = FConnectionKind == ctProxy || FConnectionKind == ctSSLProxy;
  const std::string peerHost = viaProxy ? FProxyParams.ProxyServer : u.Host;
  const uint16_t peerPort = viaProxy ? FProxyParams.ProxyPort : u.Port;
  const std::string tunnel = FConnectionKind == ctSSLProxy ? u.Host + ":" + std::to_string(u.Port) : "";
  const bool tls = FConnectionKind == ctSSL || FConnectionKind == ctSSLProxy;
  const bool reuse = d.IsOpen() && d.PeerHost == peerHost && d.PeerPort == peerPort &&
                     d.TunnelTarget == tunnel && d.IsTls == tls;
  if (!reuse) {
    d.Connect(peerHost, peerPort, ConnectTimeout);
    if (FConnectionKind == ctSSLProxy) {
      // The tunnel: CONNECT, answering the proxy's challenges on the way.
      for (AuthProxyRetries = 0;;) {
        std::string req = "CONNECT " + tunnel + " HTTP/1.1\r\nHost: " + tunnel + "\r\n";
        if (!FRequest.UserAgent.empty()) req += "User-Agent: " + FRequest.UserAgent + "\r\n";
        req += "Proxy-Connection: keep-alive\r\n";
        if (FProxyParams.Authentication && !FProxyParams.Authentication->Username().empty()) {
          FProxyParams.Authentication->SetRequest("CONNECT", tunnel);
          FProxyParams.Authentication->SetRequestBody({});
          std::string value = FProxyParams.Authentication->Authentication();
          const Ptr<TQ3XNukeString> wiped = NukeStringOnRelease(value);
          if (wiped) {
            http_client_detail::CheckHeaderLine("Proxy-Authorization", wiped->Text());
            req += "Proxy-Authorization: " + wiped->Text() + "\r\n";
          }
        }
        req += "\r\n";
        d.WriteRaw(req, WriteTimeoutMs());
        d.ReadHeader(ReadTimeout, false, false);
        auto& msg = d.Parser->get();
        FResponse.Clear();
        FResponse.ResponseCode = static_cast<int>(msg.result_int());
        FResponse.ResponseText = Format("HTTP/%d.%d %d %s", msg.version() / 10, msg.version() % 10,
                                        FResponse.ResponseCode, std::string(msg.reason()));
        for (const auto& f : msg) FResponse.RawHeaders.Add(f.name_string(), f.value());
        if (FResponse.ResponseCode == 200) break;
        // The body of a refusal is read, so that the connection can serve the
        // next round.
        bool keep = msg.keep_alive() && (msg.has_content_length() || msg.chunked());
        if (keep) d.ReadBody(ReadTimeout);
        if (FResponse.ResponseCode != 407 || !(HTTPOptions & hoInProcessAuth) ||
            HandleAuthentication(true, nullptr) != wnAuthRequest) {
          d.Close();
          RaiseProtocolError();
        }
        if (!keep) d.Connect(peerHost, peerPort, ConnectTimeout);
      }
      d.Buffer.clear();
      d.TunnelTarget = tunnel;
    }
    if (tls) d.StartTls(FTlsLayer, u.Host, ConnectTimeout > 0 ? std::max(ConnectTimeout, ReadTimeout) : 0);
  }

  // The request head. Digest answers carry the target as the request line
  // has it: the server's in origin form, the proxy's as sent.
  const bool absolute = FConnectionKind == ctProxy;
  const bool encode = HTTPOptions & hoForceEncodeParams;
  const std::string originTarget = encode ? http_client_detail::EncodeTarget(u.Target()) : u.Target();
  const std::string target =
      !absolute ? originTarget
                : (encode ? http_client_detail::EncodeTarget(u.WithoutUserInfo()) : u.WithoutUserInfo());
  const std::string_view body = ABody ? std::string_view(*ABody) : std::string_view();
  IQ3XHttpBodySource* source =
      FRequest.Method != "GET" && FRequest.Method != "HEAD" ? FRequest.BodySource : nullptr;
  std::string head;
  // The head is written inside the header-building hook, so that a
  // credential resolved there exists only while the head is made. The joined
  // copy of the request may hold a password (in the body or an Authorization
  // line): it is measured first and reserved whole, so that no unwiped
  // buffer is freed, and the credentials are appended straight into it and
  // wiped on every way out.
  BuildRequestHeaders([&] {
    std::string authValue;
    if (FRequest.Authentication && !FRequest.Authentication->Username().empty()) {
      FRequest.Authentication->SetRequest(FRequest.Method, originTarget);
      if (source)
        FRequest.Authentication->ClearRequestBody();
      else
        FRequest.Authentication->SetRequestBody(body);
      authValue = FRequest.Authentication->Authentication();
    } else if (FRequest.BasicAuthentication && (!FRequest.Username.empty() || !FRequest.Password.IsEmpty())) {
      TIdBasicAuthentication basic;
      basic.SetUsername(FRequest.Username);
      basic.SetPassword(FRequest.Password);
      authValue = basic.Authentication();
    }
    const Ptr<TQ3XNukeString> auth = NukeStringOnRelease(authValue);
    std::string proxyValue;
    if (absolute && FProxyParams.Authentication && !FProxyParams.Authentication->Username().empty()) {
      FProxyParams.Authentication->SetRequest(FRequest.Method, target);
      if (source)
        FProxyParams.Authentication->ClearRequestBody();
      else
        FProxyParams.Authentication->SetRequestBody(body);
      proxyValue = FProxyParams.Authentication->Authentication();
    }
    const Ptr<TQ3XNukeString> proxyAuth = NukeStringOnRelease(proxyValue);
    const std::string cookie = AllowCookies ? d.CookieHeader() : std::string();
    int64_t length = FRequest.ContentLength;
    if (source)
      length = static_cast<int64_t>(source->Size());
    else if (length < 0 && ABody)
      length = static_cast<int64_t>(ABody->size());
    const std::string contentLength =
        length >= 0 && (ABody || source || FRequest.Method != "GET") ? std::to_string(length) : std::string();

    size_t need = 0;
    bool write = false;
    const auto put = [&](std::string_view APiece) {
      if (write)
        head.append(APiece);
      else
        need += APiece.size();
    };
    // The client's own lines are left out when empty; the caller's custom
    // lines go out as they are, an empty value too.
    const auto anyLine = [&](std::string_view AName, std::string_view AValue) {
      // Lines made from credentials too (a Digest user name) are checked
      // while the head is measured, before any of it goes out.
      if (!write) http_client_detail::CheckHeaderLine(AName, AValue);
      put(AName);
      put(": ");
      put(AValue);
      put("\r\n");
    };
    const auto line = [&](std::string_view AName, std::string_view AValue) {
      if (!AValue.empty()) anyLine(AName, AValue);
    };
    const auto all = [&] {
      put(FRequest.Method);
      put(" ");
      put(target);
      put(ProtocolVersion == pv1_0 ? " HTTP/1.0\r\n" : " HTTP/1.1\r\n");
      line("Host", u.HostHeader());
      line("Connection", FRequest.Connection);
      if (absolute) line("Proxy-Connection", FRequest.ProxyConnection);
      line("Accept", FRequest.Accept);
      if (DecodeContent) line("Accept-Encoding", "gzip, deflate");
      line("User-Agent", FRequest.UserAgent);
      line("Pragma", FRequest.Pragma);
      line("Cache-Control", FRequest.CacheControl);
      line("Content-Type", FRequest.ContentType);
      if (auth) line("Authorization", auth->Text());
      if (proxyAuth) line("Proxy-Authorization", proxyAuth->Text());
      line("Cookie", cookie);
      for (const auto& [n, v] : FRequest.CustomHeaders.Items) anyLine(n, v);
      line("Content-Length", contentLength);
      put("\r\n");
    };
    all();
    head.reserve(need + body.size());
    write = true;
    all();
  });
  head.append(body);
  const Ptr<TQ3XNukeString> joined = NukeStringOnRelease(head);
  d.Reused = reuse;
  d.SendStart = std::chrono::steady_clock::now();
  d.WriteRaw(joined->Text(), WriteTimeoutMs());
  if (source) {
    // Exactly the announced length, or the request fails unfinished.
    const uint64_t size = source->Size();
    source->Rewind();
    // The block may hold the envelope's password: wiped on every way out.
    std::vector<char> block(64 * 1024);
    struct TBlockWipe {
      std::vector<char>& Block;
      ~TBlockWipe() { OPENSSL_cleanse(Block.data(), Block.size()); }
    } wipeBlock{block};
    uint64_t sent = 0;
    while (sent < size) {
      const size_t n =
          source->Read(block.data(), static_cast<size_t>(std::min<uint64_t>(block.size(), size - sent)));
      if (n == 0) {
        d.Close();
        throw EIdException("The request body ended before its announced length");
      }
      d.WriteRaw(std::string_view(block.data(), n), WriteTimeoutMs());
      sent += n;
    }
  }
}

bool TQ3XHttpClient::ReadResponseHeaders(int ATimeoutMs, bool AKeepOnTimeout) {
  TImpl& d = *FImpl;
  FResponse.Clear();
  if (!d.ReadHeader(ATimeoutMs, true, d.Method == "HEAD", AKeepOnTimeout)) return false;
  auto& msg = d.Parser->get();
  FResponse.ResponseCode = static_cast<int>(msg.result_int());
  FResponse.ResponseText = Format("HTTP/%d.%d %d %s", msg.version() / 10, msg.version() % 10,
                                  FResponse.ResponseCode, std::string(msg.reason()));
  int lines = 0;
  for (const auto& f : msg) {
    if (++lines > MaxHeaderLines) {
      d.Close();
      throw EIdException("Too many header lines");
    }
    FResponse.RawHeaders.Add(f.name_string(), f.value());
  }
  FResponse.KeepAlive = msg.keep_alive();
  if (AllowCookies) d.StoreCookies(FResponse.RawHeaders);
  return true;
}

void TQ3XHttpClient::ReadBodyPiece(uint8_t* AInto, size_t ASize, int ATimeoutMs, uint64_t ALimit) {
  FImpl->ReadStreamed(AInto, ASize, ATimeoutMs, ALimit);
}

void TQ3XHttpClient::WriteBodyPiece(const uint8_t* AData, size_t ASize) {
  if (!FImpl->IsOpen()) throw EIdSocketError(0, "Not Connected");
  FImpl->WriteRaw(std::string_view(reinterpret_cast<const char*>(AData), ASize), WriteTimeoutMs());
}

void TQ3XHttpClient::CutWaitingRequest() {
  using namespace http_client_detail;
  TImpl& d = *FImpl;
  if (!d.Waiting) return;
  const uint64_t serial = d.WaitSerial;
  asio::post(d.Ioc, [&d, serial] {
    if (d.WaitSerial == serial) d.Cut();
  });
}

TIdHTTPWhatsNext TQ3XHttpClient::ProcessResponseStep(std::string* AResponseContent,
                                                     const std::string* ABody) {
  TImpl& d = *FImpl;
  const int code = FResponse.ResponseCode;
  const bool noBody = d.Method == "HEAD" || code == 204 || code == 304;
  const std::string encoding = AsciiLowerCopy(FResponse.RawHeaders.Value("Content-Encoding"));
  const bool compressed =
      DecodeContent && (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate");
  // A successful answer's body goes to the sink, with the work events.
  const bool toSink = FBodySink && code >= 200 && code < 300 && !noBody;
  if (toSink) {
    const auto& length = d.Parser->content_length();
    const int64_t announced = length ? static_cast<int64_t>(*length) : 0;
    if (FWorkEvents.OnWorkBegin) FWorkEvents.OnWorkBegin(announced);
    if (compressed) {
      // Inflated whole, within the size limit, then handed over.
      d.ReadBody(ReadTimeout);
      d.Body = InflateHttpBody(d.Body, MaxDecodedSize);
      FBodySink->Write(d.Body.data(), d.Body.size());
      if (FWorkEvents.OnWork) FWorkEvents.OnWork(static_cast<int64_t>(d.Body.size()));
      d.Body.clear();
    } else {
      d.ReadBodyInto(ReadTimeout, *FBodySink, FWorkEvents.OnWork);
    }
    if (FWorkEvents.OnWorkEnd) FWorkEvents.OnWorkEnd();
  } else if (noBody) {
    d.Body.clear();
  } else {
    d.ReadBody(ReadTimeout);
    if (compressed) d.Body = InflateHttpBody(d.Body, MaxDecodedSize);
  }
  FCalculatedTime =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - d.SendStart)
          .count();
  // Closed when either side said so, or when the rest of a cut body is
  // still on the way.
  if (!FResponse.KeepAlive || SameTextAscii(FRequest.Connection, "close") || d.BodyCut) d.Close();

  if (FResponse.IsAuthenticationRequest() && (HTTPOptions & hoInProcessAuth)) {
    if (HandleAuthentication(code == 407, ABody) == wnAuthRequest) return wnAuthRequest;
  } else if (HandleRedirects && FResponse.IsRedirect() && !FResponse.Location().empty()) {
    const std::string dest = ResolveHttpUrl(FRequest.URL, FResponse.Location());
    // A request body may hold a password: it never goes to another origin.
    // A 307 or 308 there, which would carry it, is handed back as it came;
    // any other redirect there goes on as a GET without it.
    const bool withBody =
        ABody || (FRequest.BodySource && FRequest.Method != "GET" && FRequest.Method != "HEAD");
    const bool away = withBody && OriginText(ParseHttpUrl(dest)) != OriginText(ParseHttpUrl(FRequest.URL));
    if (!(away && (code == 307 || code == 308))) {
      if (RedirectCount >= RedirectMaximum) RaiseProtocolError();
      ++RedirectCount;
      // 303, 301/302 after a POST and a body's redirect to another origin go
      // on with a GET.
      if (away || code == 303 || ((code == 301 || code == 302) && FRequest.Method == "POST"))
        FRequest.Method = "GET";
      DoOnRedirect(dest, FResponse);
      FRequest.URL = dest;
      return wnGoToURL;
    }
  }
  if (code >= 400 && !(HTTPOptions & hoNoProtocolErrorException)) RaiseProtocolError();
  if (AResponseContent && !toSink) *AResponseContent += d.Body;
  return wnJustExit;
}

TIdHTTPWhatsNext TQ3XHttpClient::HandleAuthentication(bool AProxy, const std::string* ABody) {
  int& retries = AProxy ? AuthProxyRetries : AuthRetries;
  if (retries >= MaxAuthRetries) return wnJustExit;
  ++retries;
  std::unique_ptr<TIdAuthentication>& auth = AProxy ? FProxyParams.Authentication : FRequest.Authentication;
  const std::vector<std::string> challenges =
      FResponse.RawHeaders.Values(AProxy ? "Proxy-Authenticate" : "WWW-Authenticate");
  if (!auth) {
    // The strongest registered scheme among those offered (NTLM, then
    // Digest and the others); Basic only when nothing else is known.
    const TIdAuthenticationClass* proposal = nullptr;
    int best = -1;
    for (const TQ3XHttpChallenge& ch : ParseHttpChallenges(challenges)) {
      const TIdAuthenticationClass* cls = FindAuthClass(ch.Scheme);
      if (!cls) continue;
      const int rank = SameTextAscii(ch.Scheme, "Basic") ? 0 : SameTextAscii(ch.Scheme, "NTLM") ? 2 : 1;
      if (rank > best) {
        best = rank;
        proposal = cls;
      }
    }
    if (AProxy)
      DoOnSelectProxyAuthorization(proposal, challenges);
    else
      DoOnSelectAuthorization(proposal, challenges);
    if (!proposal) return wnJustExit;
    auth = proposal->Create();
    if (AProxy) {
      auth->SetUsername(FProxyParams.ProxyUsername);
      auth->SetPassword(FProxyParams.ProxyPassword);
    } else {
      auth->SetUsername(FRequest.Username);
      auth->SetPassword(FRequest.Password);
    }
  }
  auth->AuthParams() = challenges;
  // The body of this request, empty when it has none, never an earlier one;
  // a streamed body is not at hand, so it is left out of the answer.
  if (FRequest.BodySource && FRequest.Method != "GET" && FRequest.Method != "HEAD")
    auth->ClearRequestBody();
  else
    auth->SetRequestBody(ABody ? std::string_view(*ABody) : std::string_view());
  for (;;) {
    switch (auth->Next()) {
      case wnDoRequest:
        return wnAuthRequest;
      case wnAskTheProgram: {
        bool handled = false;
        if (AProxy)
          DoOnProxyAuthorization(*auth, handled);
        else
          DoOnAuthorization(*auth, handled);
        if (!handled || auth->Username().empty()) return wnJustExit;
        continue;
      }
      case wnFail:
        return wnJustExit;
    }
  }
}

void TQ3XHttpClient::RaiseProtocolError() {
  throw EIdHTTPProtocolException(FResponse.ResponseCode, FResponse.ResponseText, FImpl->Body);
}

void TQ3XHttpClient::DoRequest(const std::string& AMethod, const std::string& AURL, const std::string* ABody,
                               std::string* AResponseContent) {
  RedirectCount = 0;
  AuthRetries = 0;
  AuthProxyRetries = 0;
  FCalculatedTime = 0;
  // A kept server scheme object starts its rounds over, with the current
  // credentials.
  if (TIdAuthentication* auth = FRequest.Authentication.get()) {
    auth->Reset();
    auth->SetUsername(FRequest.Username);
    auth->SetPassword(FRequest.Password);
  }
  std::string url = AURL;
  std::string method = AMethod;
  const size_t contentStart = AResponseContent ? AResponseContent->size() : 0;
  // The caller's server credentials belong to the origin of AURL: while a
  // redirect has taken the request elsewhere they are set aside, and they
  // are back in place when it returns there and when the request ends.
  struct TSetAside {
    TSetAside(TQ3XHttpClient& AClient, std::string AHome) : Client(AClient), Home(std::move(AHome)) {}
    TQ3XHttpClient& Client;
    const std::string Home;
    bool Away = false;
    std::string Username;
    TQ3XSecureString Password;
    bool Basic = false;
    std::vector<std::pair<std::string, std::string>> Lines;
    std::string AuthOrigin;
    bool UrlCredentials = false;

    void EnterOrigin(const std::string& AOrigin) {
      TQ3XHttpRequest& rq = Client.FRequest;
      TImpl& d = *Client.FImpl;
      if (!Away && AOrigin != Home) {
        Away = true;
        Username = std::move(rq.Username);
        rq.Username.clear();
        Password = rq.Password;
        rq.Password = TQ3XSecureString();
        Basic = rq.BasicAuthentication;
        rq.BasicAuthentication = false;
        Lines.clear();
        std::erase_if(rq.CustomHeaders.Items, [&](const auto& AItem) {
          const bool credential =
              SameTextAscii(AItem.first, "Authorization") || SameTextAscii(AItem.first, "Cookie");
          if (credential) Lines.push_back(AItem);
          return credential;
        });
        AuthOrigin = d.AuthOrigin;
        UrlCredentials = d.UrlCredentials;
        d.UrlCredentials = false;
      } else if (Away && AOrigin == Home) {
        Restore();
      }
    }
    void Restore() {
      if (!Away) return;
      Away = false;
      TQ3XHttpRequest& rq = Client.FRequest;
      TImpl& d = *Client.FImpl;
      rq.Authentication.reset();
      rq.Username = std::move(Username);
      rq.Password = Password;
      Password = TQ3XSecureString();
      rq.BasicAuthentication = Basic;
      for (auto& line : Lines) rq.CustomHeaders.Items.push_back(std::move(line));
      Lines.clear();
      d.AuthOrigin = AuthOrigin;
      d.UrlCredentials = UrlCredentials;
    }
    ~TSetAside() { Restore(); }
  } away(*this, OriginText(ParseHttpUrl(AURL)));
  for (;;) {
    away.EnterOrigin(OriginText(ParseHttpUrl(url)));
    PrepareRequest(method, url);
    const std::string* body = method == "GET" || method == "HEAD" ? nullptr : ABody;
    bool answered = false;
    try {
      ConnectAndSend(body);
      answered = ReadResponseHeaders(ReadTimeout);
    } catch (const EIdSocketError&) {
      // A kept connection the peer had closed meanwhile: once more on a new
      // one.
      if (!FImpl->Reused) throw;
      FImpl->Close();
      ConnectAndSend(body);
      answered = ReadResponseHeaders(ReadTimeout);
    }
    if (!answered) throw EIdReadTimeout();
    const TIdHTTPWhatsNext wn = ProcessResponseStep(AResponseContent, body);
    if (wn == wnGoToURL) {
      if (AResponseContent) AResponseContent->resize(contentStart);
      // The scheme object starts over at the new address; a Basic flag
      // stays with the credentials it belongs to.
      FRequest.Authentication.reset();
      url = FRequest.URL;
      method = FRequest.Method;
      continue;
    }
    if (wn == wnAuthRequest) continue;
    return;
  }
}

void TQ3XHttpClient::Get(const std::string& AURL, std::string& AResponseContent) {
  DoRequest("GET", AURL, nullptr, &AResponseContent);
}

std::string TQ3XHttpClient::Get(const std::string& AURL) {
  std::string r;
  Get(AURL, r);
  return r;
}

std::string TQ3XHttpClient::Post(const std::string& AURL, const std::string& ABody) {
  std::string r;
  DoRequest("POST", AURL, &ABody, &r);
  return r;
}

std::string TQ3XHttpClient::Put(const std::string& AURL, const std::string& ABody) {
  std::string r;
  DoRequest("PUT", AURL, &ABody, &r);
  return r;
}

void TQ3XHttpClient::Head(const std::string& AURL) { DoRequest("HEAD", AURL, nullptr, nullptr); }

}  // namespace q3x
