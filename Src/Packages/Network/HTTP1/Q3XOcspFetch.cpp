#include "Packages/Network/HTTP1/Q3XOcspFetch.h"

#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"

namespace q3x {

namespace {

// One OCSP request. The check runs inside a TLS handshake: the client asks
// nobody for proxy credentials (no prompt can answer in time) and has no TLS
// layer (an https responder would start another check inside this one), so
// none is built for it either.
class TOcspHttpClient final : public TQ3XProxyManager {
 public:
  explicit TOcspHttpClient(std::chrono::milliseconds ATimeout) : TQ3XProxyManager(TWithoutTls{}) {
    SetLoginPasswordRequester(nullptr);
    const int ms = static_cast<int>(ATimeout.count());
    ConnectTimeout = ms;
    ReadTimeout = ms;
    Deadline = std::chrono::steady_clock::now() + ATimeout;
    HandleRedirects = true;
    RedirectMaximum = 1;
    DecodeContent = false;
    MaxDecodedSize = KMaxOcspAnswerSize;
    HTTPOptions |= hoNoProtocolErrorException;
    Request().ContentType = "application/ocsp-request";
    Request().Accept = "application/ocsp-response";
    Request().Connection = "close";
  }

 protected:
  void DoOnRedirect(const std::string& ADestination, const TQ3XHttpResponse& AResponse) override {
    if (OriginText(ParseHttpUrl(ADestination)) != OriginText(ParseHttpUrl(Request().URL)))
      throw EIdException("OCSP redirect to another origin refused");
    TQ3XProxyManager::DoOnRedirect(ADestination, AResponse);
  }
};

}  // namespace

bool FetchOcspAnswer(const std::string& AURL, const std::vector<uint8_t>& ARequest,
                     std::chrono::milliseconds ATimeout, std::vector<uint8_t>& AAnswer) {
  AAnswer.clear();
  if (ParseHttpUrl(AURL).Protocol != "http") return false;
  try {
    TOcspHttpClient client(ATimeout);
    const std::string body(ARequest.begin(), ARequest.end());
    std::string answer;
    client.DoRequest("POST", AURL, &body, &answer);
    if (client.Response().ResponseCode != 200) return false;
    AAnswer.assign(answer.begin(), answer.end());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void InstallHttpOcspFetcher() { SetOcspFetcher(&FetchOcspAnswer); }

void UninstallHttpOcspFetcher() { SetOcspFetcher(nullptr); }

}  // namespace q3x
