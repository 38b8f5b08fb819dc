// A small HTTP/1.1 server on 127.0.0.1 with a port of its own, standing in
// for the servers our clients talk to. A route table maps (method, path) to
// answers given in sequence (the last one repeats); every request is
// recorded as it came (raw target, headers in order, body). A request no
// route matches is reported as a failure (in the test program the running
// test fails), unless the fixture is lenient. No GoogleTest in here: the
// fixtures are also served by the demo program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace q3x::test {

struct THttpAnswer {
  THttpAnswer(int AStatus = 200, std::string AReason = "OK",
              std::vector<std::pair<std::string, std::string>> AHeaders = {}, std::string ABody = {})
      : Status(AStatus), Reason(std::move(AReason)), Headers(std::move(AHeaders)), Body(std::move(ABody)) {}
  int Status = 200;
  std::string Reason = "OK";
  std::string Version = "HTTP/1.1";  // the status line's protocol
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  std::string Encoding;  // "gzip" or "deflate": the body is sent compressed
  bool Chunked = false;
  bool Continue100 = false;  // an interim "100 Continue" goes first
  bool Close = false;        // the connection is closed after the answer
  bool SilentClose = false;  // closed too, without saying so in the answer
  int DelayMs = 0;           // wait before answering
  // The connection is closed with no answer.
  bool CloseBeforeHeaders = false;
  // Half the body is sent, then the connection closes.
  bool CutBody = false;
  // The status line and headers are sent, then the connection closes.
  bool CloseAfterHeaders = false;
  // The connection is reset (RST) instead of answered.
  bool Reset = false;
  // The body is the request's body, with its Content-Type.
  bool Echo = false;
  int TrickleMs = 0;  // the body goes out in eight pieces, this far apart
};

// The connection of a raw route once its request was read (a WebSocket
// upgrade, say): bytes in and out as they are.
class THttpRawStream {
 public:
  virtual ~THttpRawStream() = default;
  // Up to ASize bytes; 0 when the peer closed.
  virtual size_t ReadSome(char* AData, size_t ASize) = 0;
  virtual void Write(std::string_view AData) = 0;
  // Waits up to AWaitMs for bytes to read (or the peer's end); false when
  // none came, so that a server can send between two reads.
  virtual bool WaitReadable(int AWaitMs) = 0;
};

struct THttpRecordedRequest {
  std::string Method;
  std::string Target;
  std::string Version;  // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  int Connection = 0;  // number of the connection it came on (from 1)
  // The first header of that name (letter case ignored), empty when missing.
  std::string Header(const std::string& AName) const;
};

// Told of every fixture failure; without one the message goes to standard
// error. The test program installs one that fails the running test.
using THttpFixtureFailureReporter = void (*)(const std::string& AMessage);
void SetHttpFixtureFailureReporter(THttpFixtureFailureReporter AReporter);
void ReportHttpFixtureFailure(const std::string& AMessage);

class THttpFixture {
 public:
  THttpFixture();
  // Over TLS with the certificate chain (PEM, the server's certificate
  // first) and its key; Url() then names https://localhost.
  THttpFixture(const std::string& AChainFile, const std::string& AKeyFile);
  // On the IPv6 loopback address; Url() then names http://[::1].
  struct TIpv6Loopback {};
  explicit THttpFixture(TIpv6Loopback);
  ~THttpFixture();
  THttpFixture(const THttpFixture&) = delete;
  // Stops serving (the destructor does it too): held answers end at once,
  // the open connections are closed and new ones refused; the requests
  // recorded stay readable.
  void Stop();
  THttpFixture& operator=(const THttpFixture&) = delete;

  uint16_t Port() const;
  // "http://127.0.0.1:<port>" (or "https://localhost:<port>") followed by
  // APath.
  std::string Url(const std::string& APath) const;
  void Route(const std::string& AMethod, const std::string& APath, std::vector<THttpAnswer> AAnswers);
  // A route for the requests APredicate accepts; such routes are tried
  // first, in the order they were added.
  using TRequestPredicate = std::function<bool(const THttpRecordedRequest&)>;
  void RouteIf(const std::string& AMethod, const std::string& APath, TRequestPredicate APredicate,
               std::vector<THttpAnswer> AAnswers);
  // Hands the connection of a matching request to AHandler, which owns it
  // until it returns; the connection is closed then.
  using TRawHandler = std::function<void(THttpRawStream&, const THttpRecordedRequest&)>;
  void RawRoute(const std::string& AMethod, const std::string& APath, TRawHandler AHandler);
  // A server whose answers are worked out per request (the demo's world):
  // AHandler is asked first, before every route, and answers by filling
  // its answer and returning true. It is called on the connection's thread
  // without the fixture's lock, so it may take a lock of its own.
  using TAnswerHandler = std::function<bool(const THttpRecordedRequest&, THttpAnswer&)>;
  void SetHandler(TAnswerHandler AHandler);
  // Lenient: a request no route matches gets 404 "Not Found" and is no
  // failure (a server that does not know every page asked for).
  void SetLenient(bool ALenient);
  std::vector<THttpRecordedRequest> Requests() const;
  int Connections() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace q3x::test
