#include "Communicator/impl/Q3XHTTPDownloaderImpl.h"

#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// Hands each piece of the body to a stream.
class TStreamSink : public IQ3XHttpBodySink {
 public:
  explicit TStreamSink(TStream& AStream) : FStream(AStream) {}
  void Write(const char* AData, size_t ASize) override {
    FStream.WriteBuffer(AData, static_cast<int32_t>(ASize));
  }

 private:
  TStream& FStream;
};

}  // namespace

TQ3XHTTPDownloader::TQ3XHTTPDownloader(std::unique_ptr<TQ3XHttpClient> AHTTPClient)
    : FHTTPClient(std::move(AHTTPClient)) {
  Q3X_ASSERT(FHTTPClient != nullptr, "c");
  FHTTPClient->ConnectTimeout = KTimeoutMs;
  FHTTPClient->ReadTimeout = KTimeoutMs;
  FGetDone = false;
}

TQ3XHTTPDownloader::~TQ3XHTTPDownloader() = default;

TQ3XProxyConnectionInfo& TQ3XHTTPDownloader::ProxyConfig() { return FHTTPClient->ProxyParams(); }

int64_t TQ3XHTTPDownloader::GetDLTime() const { return FHTTPClient->GetCalculatedTime(); }

void TQ3XHTTPDownloader::Prepare(const std::string& AURL) {
  Q3X_ASSERT(!FGetDone, "Create a new TIdHTTP for each get");
  FGetDone = true;
  const TQ3XHttpUrl url = ParseHttpUrl(AURL);
  if (auto* friendly = dynamic_cast<TQ3XProxyFriendlyHTTPClient*>(FHTTPClient.get())) {
    friendly->ServerHost = url.Host;
    // The scheme's own port unless the URL names one.
    if (url.Valid) friendly->ServerPort = url.Port;
  }
  const TQ3XProxyConnectionInfo& proxy = FHTTPClient->ProxyParams();
  // The URL as it may be logged: no user information, no query values.
  if (!proxy.ProxyServer.empty())
    LogHook()->LogInfo(this, "HTTPDownloader GET %s (proxy) %s:%d",
                       {LoggableURL(AURL), proxy.ProxyServer, static_cast<int>(proxy.ProxyPort)});
  else
    LogHook()->LogInfo(this, "HTTPDownloader GET %s (direct mode)", {LoggableURL(AURL)});
}

void TQ3XHTTPDownloader::GetStream(const std::string& AURL, TStream& AStream) {
  Prepare(AURL);
  TStreamSink sink(AStream);
  FHTTPClient->SetBodySink(&sink);
  try {
    FHTTPClient->Get(AURL);
  } catch (...) {
    FHTTPClient->SetBodySink(nullptr);
    FHTTPClient->Disconnect();
    throw;
  }
  FHTTPClient->SetBodySink(nullptr);
  FHTTPClient->Disconnect();
}

std::string TQ3XHTTPDownloader::Get(const std::string& AURL) {
  Prepare(AURL);
  std::string body;
  try {
    FHTTPClient->Get(AURL, body);
  } catch (...) {
    FHTTPClient->Disconnect();
    throw;
  }
  FHTTPClient->Disconnect();
  return body;
}

}  // namespace q3x
