#include "WebServices/impl/Q3XProxyManagerREST.h"

#include "Packages/Utils/Q3XAsciiText.h"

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
  FSendsBody = ABody && !ABody->empty() && AMethod != "GET" && AMethod != "HEAD";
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
  if (from.Protocol != to.Protocol || AsciiLowerCopy(from.Host) != AsciiLowerCopy(to.Host) ||
      from.Port != to.Port) {
    // The body (a login's credentials) stays at its origin, like the
    // credentials the client sets aside: a redirect that would send it on
    // elsewhere fails the request.
    const int code = AResponse.ResponseCode;
    const bool keepsMethod = code != 303 && !((code == 301 || code == 302) && Request().Method == "POST");
    const bool body = FSendsBody && Request().Method != "GET" && Request().Method != "HEAD";
    if (body && keepsMethod) throw EIdException("Redirect of a request body to another origin refused");
  }
}

}  // namespace q3x
