#include "WebServices/impl/Q3XProxyManagerREST.h"

namespace q3x {

TQ3XProxyManagerREST::TQ3XProxyManagerREST() {
  HTTPOptions |= hoNoProtocolErrorException;
  RedirectMaximum = KRedirectMaximum;
  MaxDecodedSize = KMaxDecodedSize;
}

// The connection goes before the layer it runs on.
TQ3XProxyManagerREST::~TQ3XProxyManagerREST() { Disconnect(); }

void TQ3XProxyManagerREST::SetIOHandler(std::unique_ptr<IQ3XHttpTlsLayer> ALayer) {
  Disconnect();
  FIOHandler = std::move(ALayer);
  SetTlsLayer(FIOHandler.get());
}

void TQ3XProxyManagerREST::DoRequest(const std::string& AMethod, const std::string& AURL,
                                     const std::string* ABody, std::string* AResponseContent) {
  try {
    TQ3XProxyManager::DoRequest(AMethod, AURL, ABody, AResponseContent);
  } catch (...) {
    // No status line came: the status reads -1, not the cleared 0.
    if (Response().ResponseCode == 0) Response().ResponseCode = -1;
    throw;
  }
}

void TQ3XProxyManagerREST::DoOnRedirect(const std::string& ADestination, const TQ3XHttpResponse& AResponse) {
  TQ3XProxyManager::DoOnRedirect(ADestination, AResponse);
  const TQ3XHttpUrl from = ParseHttpUrl(Request().URL);
  const TQ3XHttpUrl to = ParseHttpUrl(ADestination);
  if (from.Protocol == "https" && to.Protocol != "https")
    throw EIdException("Redirect from https to " + (to.Protocol.empty() ? std::string("?") : to.Protocol) +
                       " refused");
}

}  // namespace q3x
