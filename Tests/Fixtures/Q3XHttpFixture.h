// A small HTTP/1.1 server on 127.0.0.1 with a port of its own, standing in
// for the servers our clients talk to. A route table maps (method, path) to
// answers given in sequence (the last one repeats); every request is
// recorded as it came (raw target, headers in order, body). A request no
// route matches fails the running test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace q3x::test {

struct THttpAnswer {
  THttpAnswer(int AStatus = 200, std::string AReason = "OK",
              std::vector<std::pair<std::string, std::string>> AHeaders = {}, std::string ABody = {})
      : Status(AStatus), Reason(std::move(AReason)), Headers(std::move(AHeaders)), Body(std::move(ABody)) {}
  int Status = 200;
  std::string Reason = "OK";
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  std::string Encoding;  // "gzip" or "deflate": the body is sent compressed
  bool Chunked = false;
  bool Continue100 = false;  // an interim "100 Continue" goes first
  bool Close = false;        // the connection is closed after the answer
  bool SilentClose = false;  // closed too, without saying so in the answer
  int DelayMs = 0;           // wait before answering
  int TrickleMs = 0;         // the body goes out in eight pieces, this far apart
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

class THttpFixture {
 public:
  THttpFixture();
  ~THttpFixture();
  THttpFixture(const THttpFixture&) = delete;
  THttpFixture& operator=(const THttpFixture&) = delete;

  uint16_t Port() const;
  // "http://127.0.0.1:<port>" followed by APath.
  std::string Url(const std::string& APath) const;
  void Route(const std::string& AMethod, const std::string& APath, std::vector<THttpAnswer> AAnswers);
  std::vector<THttpRecordedRequest> Requests() const;
  int Connections() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace q3x::test
