// The helper of the JSON services: it hands out, per call, an HTTP client
// bound to the server (THTTPBaseURL) with the JSON content types and the
// user's Basic credentials, whose password is resolved (from the keyring for
// a "wc:" reference) only while the request head is written and wiped right
// after; error statuses come back as EQ3XJSonExceptionResult or
// EQ3XRestException.
#pragma once

#include <memory>
#include <string>

#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "WebServices/Q3XRestExceptions.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

struct IQ3XSecurePasswordStore;

// The HTTP client of one JSON call. A request URL without scheme and host
// ("/meet/services/json/users/me") goes to the base URL's scheme, host and
// port. Status 200 to 299 returns the body; 400 to 599 raises
// EQ3XJSonExceptionResult when the body is a JSON error body ({"exception":
// {"code": ..., "message": ...}}) and EQ3XRestException with the body as
// received otherwise; any other status is logged at debug level and the
// body returned. A redirect is followed only within the origin it was sent
// to (scheme, host and port), where the credentials belong; one that leaves
// it is handed back like any other status.
class THTTPBaseURL : public TQ3XProxyManager {
 public:
  // The largest answer read, in bytes, decoded (real answers are a few
  // hundred KB at most); a larger one fails the request.
  static constexpr size_t KMaxAnswerSize = size_t{4} << 20;

  explicit THTTPBaseURL(const std::string& ABaseURL);

  std::string Patch(const std::string& AURL, const std::string& ABody);
  std::string Delete(const std::string& AURL);
  void DoRequest(const std::string& AMethod, const std::string& AURL, const std::string* ABody,
                 std::string* AResponseContent) override;

  const std::string& Protocol() const { return FProtocol; }
  const std::string& Host() const { return FHost; }
  const std::string& Port() const { return FPort; }

 protected:
  // The Basic password: a "jwt:" or "jwt_unauthenticated:" token as it is,
  // anything else through the password store (a "wc:" reference becomes the
  // keyring's password for the user's wallet login on this host); the
  // resolved text is overwritten with 0x90 once the head is written, and
  // the request's own value is put back.
  void BuildRequestHeaders(const std::function<void()>& ABuild) override;
  // The server's challenges are not answered: the credentials go with the
  // request, and a refusal comes back as the server's error body.
  void DoOnSelectAuthorization(const TIdAuthenticationClass*& AClass,
                               const std::vector<std::string>& AChallenges) override;

 private:
  std::string FProtocol;
  std::string FHost;
  std::string FPort;
};

// What an authenticator is handed: the HTTP client of the call.
struct IQ3XHTTPClientRef : virtual IInterface {
  Q3X_INTERFACE(IQ3XHTTPClientRef, IInterface, "{E3B1A7C5-4D29-4F8E-B06A-91C2D3E4F5A7}")
  virtual TQ3XHttpClient* Client() = 0;
};

struct IQ3XRESTWebServiceHelper : virtual IQ3XWebServiceHelper {
  Q3X_INTERFACE(IQ3XRESTWebServiceHelper, IQ3XWebServiceHelper, "{7A9F2C64-1E3B-4D85-A7C0-5B6E8D9F1A23}")
  using IQ3XWebServiceHelper::PrepareCall;
  // A new JSON client on the server address: content and accepted types
  // "application/json", the credentials applied when AAuthenticate. The
  // caller owns it.
  virtual std::unique_ptr<THTTPBaseURL> PrepareCall(bool AAuthenticate) = 0;
  // A new client on another base URL, without JSON types or credentials.
  virtual std::unique_ptr<THTTPBaseURL> PrepareCall(const std::string& AURL) = 0;
};

Ptr<IQ3XRESTWebServiceHelper> CreateRESTWebServiceHelper(
    const Ptr<IQ3XWebServiceAuthentication>& AAuthenticator, const std::string& AQMDSAddress);
// The Basic credentials of the JSON calls: a login and a password that is a
// session token ("jwt:", "jwt_unauthenticated:"), a keyring reference
// ("wc:") or the password itself. Captcha and challenge are kept, not sent.
Ptr<IQ3XWebServiceAuthentication> CreateRESTWebServiceAuthentication(const std::string& ALogin,
                                                                     const TQ3XSecureString& APassword);

// The password store the JSON clients resolve passwords with, made on first
// use and kept until the program ends (or replaced, for tests).
Ptr<IQ3XSecurePasswordStore> RESTPasswordStore();
void SetRESTPasswordStore(const Ptr<IQ3XSecurePasswordStore>& AStore);

}  // namespace q3x
