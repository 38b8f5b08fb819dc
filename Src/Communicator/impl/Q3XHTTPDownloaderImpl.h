// The HTTP downloader over an HTTP client it owns (in practice a proxy
// manager), with connect and read time-outs of 30000 ms each.
#pragma once

#include <memory>

#include "Communicator/Q3XHTTPDownloader.h"

namespace q3x {

class TQ3XHTTPDownloader : public TInterfacedObject, public IQ3XHTTPDownloader {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XHTTPDownloader)
  // A nil client fails the assertion "c".
  explicit TQ3XHTTPDownloader(std::unique_ptr<TQ3XHttpClient> AHTTPClient);
  ~TQ3XHTTPDownloader() override;
  std::string ClassName() const override { return "TQ3XHTTPDownloader"; }

  void GetStream(const std::string& AURL, TStream& AStream) override;
  std::string Get(const std::string& AURL) override;
  TQ3XProxyConnectionInfo& ProxyConfig() override;

  // The client's measured duration of its last request in ms (without the
  // connection set-up); 0 before any.
  int64_t GetDLTime() const;
  TQ3XHttpClient& HTTPClient() { return *FHTTPClient; }

  static constexpr int KTimeoutMs = 30000;

 private:
  // The checks and settings before the request; a second request fails the
  // assertion "Create a new TIdHTTP for each get".
  void Prepare(const std::string& AURL);

  std::unique_ptr<TQ3XHttpClient> FHTTPClient;
  bool FGetDone = false;
};

}  // namespace q3x
