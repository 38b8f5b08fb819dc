// The HTTP client of one typed REST call: the proxy-aware client with error
// statuses returned with their bodies instead of raised, -1 as the status
// when no status line came, at most five
// redirects, decoded answers limited in size, and redirects kept from
// carrying the call's credentials anywhere else.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Packages/Network/HTTP1/Q3XProxyManager.h"

namespace q3x {

class TQ3XProxyManagerREST : public TQ3XProxyManager {
 public:
  // The size a decoded answer may reach (32 MiB).
  static constexpr size_t KMaxDecodedSize = size_t{32} << 20;
  static constexpr int KRedirectMaximum = 5;

  TQ3XProxyManagerREST();
  ~TQ3XProxyManagerREST() override;
  // Takes ALayer over as the layer of the https connections.
  void SetIOHandler(std::unique_ptr<IQ3XHttpTlsLayer> ALayer);
  void DoRequest(const std::string& AMethod, const std::string& AURL, const std::string* ABody,
                 std::string* AResponseContent) override;

 protected:
  // A redirect from https to anything else fails the request; one that
  // leaves the origin (scheme, host and port) drops the extra header lines
  // (the bearer token, the client identifier and the infos' headers), for
  // this and every later hop. A request body never follows to another
  // origin (the HTTP client hands a 307 or 308 there back).
  void DoOnRedirect(const std::string& ADestination, const TQ3XHttpResponse& AResponse) override;

 private:
  std::unique_ptr<IQ3XHttpTlsLayer> FIOHandler;
};

}  // namespace q3x
