// One HTTP or HTTPS GET with a client of its own, directly or through the
// proxy its caller put into the client's proxy parameters. A downloader
// serves one request: callers create a new one for each.
#pragma once

#include <string>

#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Utils/Q3XStream.h"

namespace q3x {

struct IQ3XHTTPDownloader : virtual IInterface {
  Q3X_INTERFACE(IQ3XHTTPDownloader, IInterface, "{E29B7C25-4070-469C-9280-FC2409439186}")
  // The body written into AStream at its position; failures raise.
  virtual void GetStream(const std::string& AURL, TStream& AStream) = 0;
  // The body as text.
  virtual std::string Get(const std::string& AURL) = 0;
  // The client's proxy parameters, to fill before the request.
  virtual TQ3XProxyConnectionInfo& ProxyConfig() = 0;
};

}  // namespace q3x
