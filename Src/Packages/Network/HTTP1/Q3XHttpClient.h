// The HTTP/1.1 client under every web request of the program: blocking calls
// with real connect and read time-outs, keep-alive, chunked bodies, gzip and
// deflate answers, interim 100 answers skipped, redirects, cookies, and the
// authentication rounds against servers (401) and proxies (407). Each
// request picks its connection target (direct, TLS, through a proxy in
// absolute form, or tunnelled with CONNECT) through a virtual hook; the
// other hooks choose schemes, supply credentials and see redirects. The
// send, read and process steps are also open on their own for the HTTP
// tunnel. One object serves one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Packages/Network/HTTP1/Q3XIdAuthentication.h"
#include "Packages/Network/HTTP1/Q3XIdAuthenticationDigest.h"
#include "Packages/Utils/Q3XSecureString.h"

struct ssl_st;
namespace boost::asio::ssl {
class context;
}

namespace q3x {

enum TIdConnectionKind { ctNormal, ctSSL, ctProxy, ctSSLProxy };
enum TIdHTTPWhatsNext { wnGoToURL, wnJustExit, wnDontKnow, wnReadAndGo, wnAuthRequest };
enum TIdHTTPProtocolVersion { pv1_0, pv1_1 };

// Options of the client.
enum TIdHTTPOption : unsigned {
  hoInProcessAuth = 1,             // answer 401 and 407 challenges inside the request
  hoForceEncodeParams = 2,         // encode characters outside URLs' alphabet in the target
  hoNoProtocolErrorException = 4,  // error statuses are returned, not raised
};

// A socket-level failure; the message starts with "Socket Error".
class EIdSocketError : public EIdException {
 public:
  EIdSocketError(int ACode, std::string_view AText);
  int LastError() const { return FCode; }

 private:
  int FCode;
};
// The host name could not be resolved ("Socket Error # " and the resolver's
// code, then "Host not found: " and the host).
class EIdResolveError : public EIdSocketError {
 public:
  using EIdSocketError::EIdSocketError;
};
// The TLS handshake failed: the server's certificate was refused or the
// protocol failed. The message holds the TLS library's error text, and
// "SSL routines::unregistered scheme" when a pinned certificate refused the
// server's.
//
// The exception also says whether the peer's certificate was what failed:
// refused by the certificate check (chain, host, validity), or refused by a
// pinned certificate; none for a failure of the protocol itself.
enum class TQ3XTlsCertificateRefusal : uint8_t { crNone = 0, crCertificate = 1, crPin = 2 };
class EIdOSSLUnderlyingCryptoError : public EIdException {
 public:
  using EIdException::EIdException;
  EIdOSSLUnderlyingCryptoError(std::string AMessage, TQ3XTlsCertificateRefusal ARefusal)
      : EIdException(std::move(AMessage)), FRefusal(ARefusal) {}
  TQ3XTlsCertificateRefusal CertificateRefusal() const { return FRefusal; }
  bool CertificateRefused() const { return FRefusal != TQ3XTlsCertificateRefusal::crNone; }

 private:
  TQ3XTlsCertificateRefusal FRefusal = TQ3XTlsCertificateRefusal::crNone;
};
class EIdConnectTimeout : public EIdException {
 public:
  EIdConnectTimeout() : EIdException("Connect timed out.") {}
};
class EIdReadTimeout : public EIdException {
 public:
  EIdReadTimeout() : EIdException("Read timed out.") {}
};
// An answer with an error status (or one the client could not follow).
class EIdHTTPProtocolException : public EIdException {
 public:
  EIdHTTPProtocolException(int ACode, std::string AMessage, std::string AErrorMessage)
      : EIdException(std::move(AMessage)), FErrorCode(ACode), FErrorMessage(std::move(AErrorMessage)) {}
  int ErrorCode() const { return FErrorCode; }
  // The body of the answer.
  const std::string& ErrorMessage() const { return FErrorMessage; }

 private:
  int FErrorCode;
  std::string FErrorMessage;
};

// Header fields in the order they came or are sent; names compare without
// letter case.
class TQ3XHttpHeaders {
 public:
  std::vector<std::pair<std::string, std::string>> Items;
  std::string Value(std::string_view AName) const;
  std::vector<std::string> Values(std::string_view AName) const;
  bool Has(std::string_view AName) const;
  void Set(std::string_view AName, std::string_view AValue);
  void Add(std::string_view AName, std::string_view AValue) { Items.emplace_back(AName, AValue); }
  void Remove(std::string_view AName);
  void Clear() { Items.clear(); }
};

// The parts of an http or https URL.
struct TQ3XHttpUrl {
  std::string Protocol;  // lower case
  std::string Username;
  std::string Password;
  std::string Host;
  uint16_t Port = 0;     // the scheme's port when none is given
  std::string Document;  // path, never empty
  std::string Params;    // query without "?"
  std::string Bookmark;  // fragment without "#"
  bool Valid = false;

  // The URL without user information and fragment.
  std::string WithoutUserInfo() const;
  // Path and query, as sent to a server.
  std::string Target() const;
  // "host:port" as the Host header has it (without the scheme's own port).
  std::string HostHeader() const;
};
TQ3XHttpUrl ParseHttpUrl(std::string_view AUrl);
// "scheme://host[:port]" of a URL: two URLs of one origin (scheme, host
// and port) give the same text.
std::string OriginText(const TQ3XHttpUrl& AURL);
// ARelative resolved against ABase (a redirect's Location).
std::string ResolveHttpUrl(std::string_view ABase, std::string_view ARelative);

// The host as URIs and Host headers write it: an IPv6 address in brackets.
std::string HttpUriHost(const std::string& AHost);

// A request body read piece by piece while it is written (a large file,
// say), so that it is never held whole. Rewind starts it over when the
// request is sent again (an authentication round, a redirect).
class IQ3XHttpBodySource {
 public:
  virtual ~IQ3XHttpBodySource() = default;
  virtual uint64_t Size() = 0;
  virtual void Rewind() = 0;
  // Up to ASize bytes; 0 at the end.
  virtual size_t Read(char* AData, size_t ASize) = 0;
};

// Where the body of a successful (2xx) answer goes, piece by piece as it
// arrives, in place of the response content, so that a download is never
// held whole.
class IQ3XHttpBodySink {
 public:
  virtual ~IQ3XHttpBodySink() = default;
  virtual void Write(const char* AData, size_t ASize) = 0;
};

// The progress of reading a body that goes to a sink: the announced length
// (0 when the answer announces none), the bytes so far after each piece,
// the end.
struct TQ3XHttpWorkEvents {
  std::function<void(int64_t AWorkCountMax)> OnWorkBegin;
  std::function<void(int64_t AWorkCount)> OnWork;
  std::function<void()> OnWorkEnd;
};

struct TQ3XHttpRequest {
  std::string Method = "GET";
  std::string URL;
  std::string UserAgent;
  std::string Accept = "text/html, */*";
  std::string Connection = "keep-alive";
  std::string ProxyConnection;
  std::string Pragma;
  std::string CacheControl;
  std::string ContentType;
  int64_t ContentLength = -1;  // -1: from the body
  // Not owned; when set, the body of requests other than GET and HEAD,
  // in place of the one handed to DoRequest.
  IQ3XHttpBodySource* BodySource = nullptr;
  TQ3XHttpHeaders CustomHeaders;
  // Server credentials and the scheme object answering the server.
  std::string Username;
  TQ3XSecureString Password;
  bool BasicAuthentication = false;
  std::unique_ptr<TIdAuthentication> Authentication;
  // Frees the scheme object and drops the Basic flag.
  void ClearAuthentication() {
    Authentication.reset();
    BasicAuthentication = false;
  }
};

struct TQ3XHttpResponse {
  int ResponseCode = 0;
  std::string ResponseText;  // "HTTP/1.1 200 OK"
  TQ3XHttpHeaders RawHeaders;
  bool KeepAlive = false;
  std::string Location() const { return RawHeaders.Value("Location"); }
  void Clear();
  int ResponseDigit() const { return ResponseCode / 100; }
  bool IsRedirect() const;
  bool IsAuthenticationRequest() const { return ResponseCode == 401 || ResponseCode == 407; }
};

struct TQ3XProxyConnectionInfo {
  std::string ProxyServer;
  uint16_t ProxyPort = 0;
  std::string ProxyUsername;
  TQ3XSecureString ProxyPassword;
  bool BasicAuthentication = false;
  std::unique_ptr<TIdAuthentication> Authentication;
  // Copies the settings (not the scheme object).
  void AssignFrom(const TQ3XProxyConnectionInfo& AOther);
};

// What the client needs of a TLS layer for its https connections: the
// OpenSSL context and the set-up of one connection for a host (name check,
// server name indication). The client runs the handshake itself, under its
// own time-outs.
class IQ3XHttpTlsLayer {
 public:
  virtual ~IQ3XHttpTlsLayer() = default;
  virtual boost::asio::ssl::context& Context() = 0;
  // Called on the new connection's SSL object before the handshake.
  virtual void PrepareConnection(ssl_st* ASsl, const std::string& AHost) = 0;
  // Whether the last handshake was refused because a pinned certificate
  // names another one.
  virtual bool PinRefused() const { return false; }
};

class TQ3XHttpClient : public TObject {
 public:
  TQ3XHttpClient();
  TQ3XHttpClient(const TQ3XHttpClient&) = delete;
  TQ3XHttpClient& operator=(const TQ3XHttpClient&) = delete;
  virtual ~TQ3XHttpClient();

  // Whole requests. The body of the answer goes into AResponseContent (or is
  // returned); an error status raises EIdHTTPProtocolException.
  virtual void Get(const std::string& AURL, std::string& AResponseContent);
  virtual std::string Get(const std::string& AURL);
  std::string Post(const std::string& AURL, const std::string& ABody);
  std::string Put(const std::string& AURL, const std::string& ABody);
  void Head(const std::string& AURL);
  // The request machinery all of them go through.
  virtual void DoRequest(const std::string& AMethod, const std::string& AURL, const std::string* ABody,
                         std::string* AResponseContent);

  void Disconnect();
  virtual bool Connected();
  // From another thread: ends the wait on the network this client is in
  // (if any) with a socket error.
  void CutWaitingRequest();

  TQ3XHttpRequest& Request() { return FRequest; }
  TQ3XHttpResponse& Response() { return FResponse; }
  TQ3XProxyConnectionInfo& ProxyParams() { return FProxyParams; }

  int ConnectTimeout = 0;  // ms; 0: the system's
  int ReadTimeout = 0;     // ms; 0 or below: no limit
  // When set, the moment by which every request ends, its redirects and
  // authentication rounds too: each wait on the network is cut short there
  // and fails as a time-out, whatever the time-outs above allow.
  std::optional<std::chrono::steady_clock::time_point> Deadline;
  // ms for each piece of a request written; unset: ReadTimeout's.
  std::optional<int> WriteTimeout;
  int WriteTimeoutMs() const { return WriteTimeout.value_or(ReadTimeout); }
  bool HandleRedirects = false;
  int RedirectMaximum = 15;
  int RedirectCount = 0;
  int MaxAuthRetries = 4;
  int MaxHeaderLines = 255;
  bool AllowCookies = true;
  bool DecodeContent = false;  // ask for and decode gzip and deflate answers
  // The size a body may reach, in bytes, as read and once decoded; past it
  // the request fails ("Decompressed body exceeds … bytes" for a decoded
  // one). Every client starts with KDefaultMaxDecodedSize; one that fetches
  // larger bodies (a download) sets its own. 0: 1 GiB as read, decoded
  // without limit.
  static constexpr size_t KDefaultMaxDecodedSize = size_t{16} << 20;
  size_t MaxDecodedSize = KDefaultMaxDecodedSize;
  // The bytes of an answer's body read at most, as they come (before any
  // decoding): past them the rest is left unread, the connection is closed
  // and the request ends as if the body ended there. 0: the whole body.
  size_t BodyReadLimit = 0;
  unsigned HTTPOptions = hoForceEncodeParams;
  TIdHTTPProtocolVersion ProtocolVersion = pv1_1;
  // Rounds answered for the server and for the proxy in the current request.
  int AuthRetries = 0;
  int AuthProxyRetries = 0;

  // The TLS layer of https connections (not owned; nil: https fails).
  void SetTlsLayer(IQ3XHttpTlsLayer* ALayer) { FTlsLayer = ALayer; }
  IQ3XHttpTlsLayer* TlsLayer() const { return FTlsLayer; }
  // The connection kind chosen for the current request.
  TIdConnectionKind ConnectionKind() const { return FConnectionKind; }
  // The cookies kept, as "name=value" per cookie, for tests and diagnostics.
  std::vector<std::string> CookieTexts() const;
  // Not owned; nil: bodies go to the response content.
  void SetBodySink(IQ3XHttpBodySink* ASink) { FBodySink = ASink; }
  TQ3XHttpWorkEvents& WorkEvents() { return FWorkEvents; }
  // The duration in ms of the last request: from its first byte written on
  // the established connection to the end of its answer (connection set-up
  // not included); 0 while a request runs and before any.
  int64_t GetCalculatedTime() const { return FCalculatedTime; }

 protected:
  // Hooks.
  // The connection kind of the request URL: by default through the proxy
  // when ProxyParams names one.
  virtual TIdConnectionKind SelectConnectionTarget(const TQ3XHttpUrl& AURL);
  virtual void DoOnRedirect(const std::string& ADestination, const TQ3XHttpResponse& AResponse) {
    (void)ADestination;
    (void)AResponse;
  }
  // A scheme for a 401 (server) or 407 (proxy) answer: AClass holds the
  // client's proposal (nil when it knows none of the offered schemes).
  virtual void DoOnSelectAuthorization(const TIdAuthenticationClass*& AClass,
                                       const std::vector<std::string>& AChallenges) {
    (void)AClass;
    (void)AChallenges;
  }
  virtual void DoOnSelectProxyAuthorization(const TIdAuthenticationClass*& AClass,
                                            const std::vector<std::string>& AChallenges) {
    (void)AClass;
    (void)AChallenges;
  }
  // Credentials for a scheme that has none; AHandled true repeats the round.
  virtual void DoOnAuthorization(TIdAuthentication& AAuthentication, bool& AHandled) {
    (void)AAuthentication;
    AHandled = false;
  }
  virtual void DoOnProxyAuthorization(TIdAuthentication& AAuthentication, bool& AHandled) {
    (void)AAuthentication;
    AHandled = false;
  }

  // Runs ABuild, which writes the request head from Request() (the
  // Authorization line included), right before the request is sent; an
  // override may put a credential into Request() for that moment only and
  // must run ABuild exactly once.
  virtual void BuildRequestHeaders(const std::function<void()>& ABuild) { ABuild(); }

  // Steps of a request, open to the HTTP tunnel.
  // Fills the headers of the request to be sent for AURL.
  void PrepareRequest(const std::string& AMethod, const std::string& AURL);
  // Connects (or keeps the open connection) and writes the request; the
  // body is sent as it is, with the Content-Length in force. A method that
  // is not a token, a target (when not encoded) or header value holding a
  // control character, or a header name that is not a token is refused
  // before anything is sent.
  void ConnectAndSend(const std::string* ABody);
  // Reads a status line and the header lines within ATimeoutMs (0 or below:
  // no limit), skipping interim 1xx answers; false when nothing came in
  // time. The connection is closed then, unless AKeepOnTimeout (a request
  // whose body is still to be written).
  bool ReadResponseHeaders(int ATimeoutMs, bool AKeepOnTimeout = false);
  // The body of the answer whose head was read last, as it arrives: exactly
  // ASize bytes of it (any transfer coding removed), never held whole. A
  // pause of the peer longer than ATimeoutMs (0 or below: none) raises
  // EIdReadTimeout and leaves the connection open; the end of the body or
  // of the connection raises EIdSocketError. The body may carry ALimit
  // bytes in all, past which the read fails.
  void ReadBodyPiece(uint8_t* AInto, size_t ASize, int ATimeoutMs, uint64_t ALimit);
  // Writes ASize more bytes of the request body on the open connection,
  // each piece under the write time-out.
  void WriteBodyPiece(const uint8_t* AData, size_t ASize);
  // Reads the body and decides what comes next.
  TIdHTTPWhatsNext ProcessResponseStep(std::string* AResponseContent, const std::string* ABody);
  // The body of the last answer as read (decoded when it was compressed).
  const std::string& LastBody() const;

  // The answer raised as an error.
  [[noreturn]] void RaiseProtocolError();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TQ3XHttpRequest FRequest;
  TQ3XHttpResponse FResponse;
  TQ3XProxyConnectionInfo FProxyParams;
  IQ3XHttpTlsLayer* FTlsLayer = nullptr;
  TIdConnectionKind FConnectionKind = ctNormal;
  IQ3XHttpBodySink* FBodySink = nullptr;
  TQ3XHttpWorkEvents FWorkEvents;
  int64_t FCalculatedTime = 0;

  TIdHTTPWhatsNext HandleAuthentication(bool AProxy, const std::string* ABody);
  void CheckRequestHead() const;
};

// Ends every request of any thread that is waiting on the network at this
// moment: each fails with a socket error at once. Requests begun afterwards
// are not touched. The program's end calls it before it waits for its
// worker threads, so a server that holds an answer cannot hold the end.
void CutWaitingHttpRequests();

// gzip, zlib or raw deflate data inflated; raises on corrupt data and, when
// AMaxSize is not 0, on data that inflates past AMaxSize bytes.
std::string InflateHttpBody(std::string_view AData, size_t AMaxSize = 0);

}  // namespace q3x
