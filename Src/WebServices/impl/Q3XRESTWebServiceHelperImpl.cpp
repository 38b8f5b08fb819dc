#include "WebServices/impl/Q3XRESTWebServiceHelperImpl.h"

#include <cstring>
#include <mutex>

#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

std::mutex gRESTPasswordStoreLock;
Ptr<IQ3XSecurePasswordStore> gRESTPasswordStore;

// Whether the URL names a scheme and a host of its own.
bool RESTHasSchemeAndHost(const std::string& AURL) {
  const size_t sep = AURL.find("://");
  if (sep == std::string::npos || sep == 0) return false;
  const size_t slash = AURL.find('/');
  if (slash < sep) return false;
  return ParseHttpUrl(AURL).Valid && !ParseHttpUrl(AURL).Host.empty();
}

// The reason phrase of a status line ("HTTP/1.1 302 Found" gives "Found").
std::string RESTStatusText(const std::string& AStatusLine) {
  const size_t first = AStatusLine.find(' ');
  if (first == std::string::npos) return AStatusLine;
  const size_t second = AStatusLine.find(' ', first + 1);
  return second == std::string::npos ? std::string() : AStatusLine.substr(second + 1);
}

// The client of a call, as an authenticator is handed it.
class TQ3XHTTPClientRefImpl final : public TInterfacedObject, public IQ3XHTTPClientRef {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XHTTPClientRef)
  explicit TQ3XHTTPClientRefImpl(TQ3XHttpClient* AClient) : FClient(AClient) {}
  TQ3XHttpClient* Client() override { return FClient; }

 private:
  TQ3XHttpClient* FClient;
};

}  // namespace

Ptr<IQ3XSecurePasswordStore> RESTPasswordStore() {
  std::lock_guard g(gRESTPasswordStoreLock);
  if (!gRESTPasswordStore) gRESTPasswordStore = CreateSecurePasswordStore();
  return gRESTPasswordStore;
}

void SetRESTPasswordStore(const Ptr<IQ3XSecurePasswordStore>& AStore) {
  std::lock_guard g(gRESTPasswordStoreLock);
  gRESTPasswordStore = AStore;
}

// -- the client ---------------------------------------------------------------------

THTTPBaseURL::THTTPBaseURL(const std::string& ABaseURL) {
  const TQ3XHttpUrl u = ParseHttpUrl(ABaseURL);
  FProtocol = u.Protocol;
  FHost = u.Host;
  // The port as the base URL gives it: "h:8443" keeps 8443, "h" none.
  const std::string hostHeader = u.HostHeader();
  if (const size_t colon = hostHeader.rfind(':');
      colon != std::string::npos && hostHeader.find(']', colon) == std::string::npos)
    FPort = hostHeader.substr(colon + 1);
  HTTPOptions |= hoNoProtocolErrorException;
  MaxDecodedSize = KMaxAnswerSize;
}

std::string THTTPBaseURL::Patch(const std::string& AURL, const std::string& ABody) {
  std::string r;
  DoRequest("PATCH", AURL, &ABody, &r);
  return r;
}

std::string THTTPBaseURL::Delete(const std::string& AURL) {
  std::string r;
  DoRequest("DELETE", AURL, nullptr, &r);
  return r;
}

void THTTPBaseURL::DoRequest(const std::string& AMethod, const std::string& AURL, const std::string* ABody,
                             std::string* AResponseContent) {
  std::string url = AURL;
  if (!RESTHasSchemeAndHost(url)) {
    const std::string path = url.empty() || url[0] != '/' ? "/" + url : url;
    const bool bracket = FHost.find(':') != std::string::npos;
    url =
        FProtocol + "://" + (bracket ? "[" + FHost + "]" : FHost) + (FPort.empty() ? "" : ":" + FPort) + path;
  }
  TQ3XProxyManager::DoRequest(AMethod, url, ABody, AResponseContent);

  const int code = Response().ResponseCode;
  if (code >= 200 && code <= 299) return;
  if (code >= 400 && code <= 599) {
    const std::string text = LastBody();
    bool decoded = false;
    int32_t errorCode = 0;
    std::string message;
    try {
      const TQ3XJsonDocument doc(text);
      const TJson& root = doc.Root();
      if (root.is_object()) {
        const auto ex = root.find("exception");
        if (ex != root.end() && ex->is_object()) {
          TQ3XJsonException e;
          JsonRead(*ex, e);
          errorCode = e.GetCode();
          message = e.GetMessage();
          decoded = true;
        }
      }
    } catch (const std::exception&) {
      decoded = false;
    }
    if (!decoded) throw EQ3XRestException(text);
    throw EQ3XJSonExceptionResult(errorCode, message);
  }
  LogHook()->LogDebug(this, "[HTTP STATUS] %d: %s", {code, RESTStatusText(Response().ResponseText)});
}

void THTTPBaseURL::BuildRequestHeaders(const std::function<void()>& ABuild) {
  TQ3XHttpRequest& rq = Request();
  const TQ3XSecureString kept = rq.Password;
  if (!rq.BasicAuthentication || kept.IsEmpty() || kept.StartsWith("jwt:", false) ||
      kept.StartsWith("jwt_unauthenticated:", false)) {
    ABuild();
    return;
  }
  TQ3XSecureString resolved;
  // Overwrites the resolved text in place (every holder shares its block)
  // unless it is the kept value itself, which belongs to the authentication.
  const auto wipe = [&] {
    const char* bytes = static_cast<const char*>(resolved);
    if (bytes && bytes != static_cast<const char*>(kept))
      std::memset(const_cast<char*>(bytes), 0x90, static_cast<size_t>(resolved.GetLength()));
    rq.Password = kept;
    resolved = TQ3XSecureString();
  };
  try {
    const std::string login = GetWalletLogin(rq.Username, "https://" + HttpUriHost(FHost) + "/meet/");
    resolved = RESTPasswordStore()->DecodePassword(login, kept);
    rq.Password = resolved;
    ABuild();
  } catch (...) {
    wipe();
    throw;
  }
  wipe();
}

void THTTPBaseURL::DoOnSelectAuthorization(const TIdAuthenticationClass*& AClass,
                                           const std::vector<std::string>&) {
  AClass = nullptr;
}

// -- the helper ---------------------------------------------------------------------

TQ3XRESTWebServiceHelper::TQ3XRESTWebServiceHelper(const Ptr<IQ3XWebServiceAuthentication>& AAuthenticator,
                                                   std::string AQMDSAddress)
    : FAuthenticator(AAuthenticator), FQMDSAddress(std::move(AQMDSAddress)) {}

void TQ3XRESTWebServiceHelper::SetServicePort(const std::string&) {}

void TQ3XRESTWebServiceHelper::SetProxySettingsRetriever(
    const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever) {
  FProxySettingsRetriever = AProxySettingsRetriever;
}

Ptr<IQ3XProxySettingsRetriever> TQ3XRESTWebServiceHelper::GetProxySettingsRetriever() {
  return FProxySettingsRetriever;
}

Ptr<IInterface> TQ3XRESTWebServiceHelper::PrepareCall(const TGUID&, Ptr<IInterface>& AServicePortType, bool) {
  AServicePortType = nullptr;
  return nullptr;
}

std::unique_ptr<THTTPBaseURL> TQ3XRESTWebServiceHelper::PrepareCall(bool AAuthenticate) {
  auto client = std::make_unique<THTTPBaseURL>(FQMDSAddress);
  client->SetProxySettings(FProxySettingsRetriever);
  client->Request().ContentType = "application/json";
  client->Request().Accept = "application/json";
  if (AAuthenticate && FAuthenticator)
    FAuthenticator->Authenticate(MakeAs<IQ3XHTTPClientRef, TQ3XHTTPClientRefImpl>(client.get()));
  return client;
}

std::unique_ptr<THTTPBaseURL> TQ3XRESTWebServiceHelper::PrepareCall(const std::string& AURL) {
  auto client = std::make_unique<THTTPBaseURL>(AURL);
  client->SetProxySettings(FProxySettingsRetriever);
  return client;
}

Ptr<IQ3XRESTWebServiceHelper> CreateRESTWebServiceHelper(
    const Ptr<IQ3XWebServiceAuthentication>& AAuthenticator, const std::string& AQMDSAddress) {
  return MakeAs<IQ3XRESTWebServiceHelper, TQ3XRESTWebServiceHelper>(AAuthenticator, AQMDSAddress);
}

// -- the authentication ---------------------------------------------------------------

TQ3XRESTWebServiceAuthentication::TQ3XRESTWebServiceAuthentication(std::string ALogin,
                                                                   const TQ3XSecureString& APassword)
    : FUserName(std::move(ALogin)), FPassword(APassword) {}

void TQ3XRESTWebServiceAuthentication::Authenticate(const Ptr<IInterface>& AService) {
  Ptr<IQ3XHTTPClientRef> ref;
  if (!Supports<IQ3XHTTPClientRef>(AService, ref) || !ref->Client()) return;
  if (FUserName.empty() && FPassword.IsEmpty()) return;
  TQ3XHttpRequest& rq = ref->Client()->Request();
  rq.BasicAuthentication = true;
  rq.Username = FUserName;
  rq.Password = FPassword;
}

Ptr<IQ3XWebServiceAuthentication> CreateRESTWebServiceAuthentication(const std::string& ALogin,
                                                                     const TQ3XSecureString& APassword) {
  return MakeAs<IQ3XWebServiceAuthentication, TQ3XRESTWebServiceAuthentication>(ALogin, APassword);
}

}  // namespace q3x
