#include "Packages/Network/HTTP1/Q3XProxyManager.h"

#include <map>
#include <mutex>

#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/Network/HTTP1/Q3XHttpAuthChallenge.h"
#include "Packages/Network/HTTP1/Q3XHttpSecureLayer.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::proxy_manager_detail {

// Server credentials accepted once, offered again only to the same origin
// and realm.
struct TCredentials {
  std::string Username;
  TQ3XSecureString Password;
};

struct TCredentialMemory {
  std::mutex Lock;
  std::map<std::string, TCredentials> Entries;
};

TCredentialMemory& Memory() {
  static TCredentialMemory m;
  return m;
}

// The realm is the one of the challenge the scheme answers (of the first
// challenge with a realm when the scheme does not say its name).
std::string CredentialKey(const std::string& AURL, const std::vector<std::string>& AChallenges,
                          std::string_view AScheme) {
  const TQ3XHttpUrl u = ParseHttpUrl(AURL);
  std::string realm;
  for (const TQ3XHttpChallenge& ch : ParseHttpChallenges(AChallenges))
    if (ch.HasParam("realm") && (AScheme.empty() || SameTextAscii(ch.Scheme, AScheme))) {
      realm = ch.Param("realm");
      break;
    }
  return u.Protocol + "://" + u.Host + ":" + std::to_string(u.Port) + "\n" + realm;
}

}  // namespace q3x::proxy_manager_detail

namespace q3x {

std::string LoggableURL(const std::string& AURL) {
  const TQ3XHttpUrl u = ParseHttpUrl(AURL);
  if (!u.Valid) return "(invalid URL)";
  std::string query;
  size_t pos = 0;
  while (pos <= u.Params.size() && !u.Params.empty()) {
    size_t amp = u.Params.find('&', pos);
    if (amp == std::string::npos) amp = u.Params.size();
    const std::string item = u.Params.substr(pos, amp - pos);
    const size_t eq = item.find('=');
    if (!query.empty()) query += '&';
    // Every value is masked: only the caller knows which carry secrets (a
    // meeting's PIN code, a login, a token).
    if (eq != std::string::npos)
      query += item.substr(0, eq) + "=***";
    else
      query += item;
    pos = amp + 1;
  }
  return u.Protocol + "://" + u.HostHeader() + u.Document + (query.empty() ? "" : "?" + query);
}

void ClearRememberedServerCredentials() {
  auto& m = proxy_manager_detail::Memory();
  std::lock_guard g(m.Lock);
  m.Entries.clear();
}

TQ3XLoginPasswordValidateResult TQ3XProxyManagerLoginPasswordValidator::Validate(const std::string& ALogin,
                                                                                 const TQ3XSecureString&) {
  return TrimBlanks(ALogin).empty() ? vrBadLogin : vrOk;
}

bool TQ3XProxyFriendlyHTTPClient::Connected() {
  LastConnected = TQ3XHttpClient::Connected();
  return LastConnected;
}

// -- set-up ---------------------------------------------------------------------

TQ3XProxyManager::TQ3XProxyManager() { Init(true); }

TQ3XProxyManager::TQ3XProxyManager(TWithoutTls) { Init(false); }

void TQ3XProxyManager::Init(bool AWithTls) {
  FIsSecured = false;
  ConnectTimeout = 4000;
  ReadTimeout = 10000;
  HandleRedirects = true;
  FAuthTries = 5;
  FAuthFailed = false;
  if (AWithTls)
    InitIOHandler();
  else
    SetTlsLayer(nullptr);
  FTimeoutManager = std::make_unique<TQ3XProxyTimeoutManager>();
  HTTPOptions |= hoInProcessAuth;
  if (Ptr<IQ3XIoCManager> ioc = GetIoCManager()) ioc->InjectDependencies(this);
  FRequestAuthenticationHandled = true;
  Request().UserAgent = "Vexlo/3.0";
  DecodeContent = true;
}

TQ3XProxyManager::~TQ3XProxyManager() { Disconnect(); }

void TQ3XProxyManager::InitIOHandler() {
  bool compatibility = false;
  try {
    Ptr<IQ3XIniConfig> config = TGDIComponentManager::Resolve<IQ3XIniConfig>();
    compatibility = config && config->Network() && config->Network()->DeprecatedCiphers;
  } catch (const std::exception& e) {
    // Without the engine no TLS layer is installed; https requests fail.
    LogHook()->LogDebug(this, "No TLS layer: %s", {std::string(e.what())});
    return;
  }
  SetTlsLayer(nullptr);
  FIOHandler = CreateHttpSecureLayer(compatibility);
  SetTlsLayer(FIOHandler.get());
}

void TQ3XProxyManager::SetTimeOutManager(TQ3XProxyTimeoutManager* AValue) {
  if (AValue == FTimeoutManager.get()) return;
  FTimeoutManager.reset(AValue);
}

// -- proxies and their authentication -------------------------------------------

void TQ3XProxyManager::ApplyProxySettings(const std::string& AURL) {
  if (!FProxySettings) return;
  Ptr<IQ3XProxySettings> settings = FProxySettings->ProxySettingsForURL(AURL);
  TQ3XProxyConnectionInfo scratch;
  scratch.AssignFrom(ProxyParams());
  scratch.ProxyServer = settings ? settings->GetProxy() : std::string();
  scratch.ProxyPort = settings ? static_cast<uint16_t>(settings->GetPort()) : 0;
  // The settings' credentials go into the proxy parameters when they changed
  // since they were applied last; otherwise what is there stays (what the
  // user entered, or nothing after a refusal, so that the prompt is reached).
  if (settings) {
    const std::string login = settings->GetLogin();
    const TQ3XSecureString password = settings->GetPassword();
    if ((!login.empty() || !password.IsEmpty()) &&
        (login != FSettingsLogin || !SameSecret(password, FSettingsPassword))) {
      scratch.ProxyUsername = login;
      scratch.ProxyPassword = password;
      FSettingsLogin = login;
      FSettingsPassword = password;
    }
  }
  ProxyParams().AssignFrom(scratch);
  // A scheme object handed over by another client (AssignProxyInfosDetected)
  // before any settings were applied answers with these credentials.
  TIdAuthentication* auth = ProxyParams().Authentication.get();
  if (auth && auth->Username().empty() && !ProxyParams().ProxyUsername.empty()) {
    auth->SetUsername(ProxyParams().ProxyUsername);
    auth->SetPassword(ProxyParams().ProxyPassword);
  }
}

TIdConnectionKind TQ3XProxyManager::SelectConnectionTarget(const TQ3XHttpUrl& AURL) {
  ApplyProxySettings(AURL.WithoutUserInfo());
  return TQ3XHttpClient::SelectConnectionTarget(AURL);
}

bool TQ3XProxyManager::DecAuthTries() {
  --FAuthTries;
  FAuthFailed = FAuthTries <= 0;
  return !FAuthFailed;
}

void TQ3XProxyManager::ResetAuthTries() {
  FAuthTries = 5;
  if (ProxyParams().Authentication) ProxyParams().Authentication->Reset();
}

void TQ3XProxyManager::InitPOSTRequest() {
  ResetAuthTries();
  Disconnect();
}

bool TQ3XProxyManager::SendZeroContentLength() {
  return ProxyParams().Authentication && !ProxyParams().Authentication->KeepAlive();
}

void TQ3XProxyManager::DoOnSelectProxyAuthorization(const TIdAuthenticationClass*& AClass,
                                                    const std::vector<std::string>& AChallenges) {
  if (!DecAuthTries()) {
    AClass = nullptr;
    AuthRetries = 0;
    Disconnect();
    return;
  }
  (void)AChallenges;
  // The client proposed the strongest scheme offered; it is kept as chosen.
  if (!AClass) return;
  FAuthType = AsciiUpperCopy(AClass->Name);
  ProxyParams().BasicAuthentication = FAuthType == "BASIC";
}

void TQ3XProxyManager::DoOnProxyAuthorization(TIdAuthentication& AAuthentication, bool& AHandled) {
  RequestCredentials(AAuthentication, AHandled);
  // What the user entered serves the later requests of this client too.
  if (AHandled) {
    ProxyParams().ProxyUsername = AAuthentication.Username();
    ProxyParams().ProxyPassword = AAuthentication.Password();
  }
}

void TQ3XProxyManager::RequestCredentials(TIdAuthentication& AAuthentication, bool& AHandled) {
  AHandled = false;
  if (!FLoginPasswordRequester) return;
  std::string login = AAuthentication.Username();
  TQ3XSecureString password = AAuthentication.Password();
  AHandled = FLoginPasswordRequester->Request(GetRSText("RSNeedAuthProxy"), login, password,
                                              Make<TQ3XProxyManagerLoginPasswordValidator>());
  FRequestAuthenticationHandled = AHandled;
  const bool changed =
      login != AAuthentication.Username() || !SameSecret(password, AAuthentication.Password());
  if (AHandled && changed && FOnSaveSettings) FOnSaveSettings->SaveSettings(login, password);
  AAuthentication.SetUsername(login);
  AAuthentication.SetPassword(password);
}

void TQ3XProxyManager::DoOnAuthorization(TIdAuthentication& AAuthentication, bool& AHandled) {
  auto& memory = proxy_manager_detail::Memory();
  const std::string key = proxy_manager_detail::CredentialKey(Request().URL, AAuthentication.AuthParams(),
                                                              AAuthentication.SchemeName());
  if (AAuthentication.Username().empty()) {
    std::lock_guard g(memory.Lock);
    const auto it = memory.Entries.find(key);
    if (it != memory.Entries.end()) {
      AAuthentication.SetUsername(it->second.Username);
      AAuthentication.SetPassword(it->second.Password);
      AHandled = true;
      return;
    }
  }
  RequestCredentials(AAuthentication, AHandled);
  if (AHandled) {
    std::lock_guard g(memory.Lock);
    memory.Entries[key] = {AAuthentication.Username(), AAuthentication.Password()};
  }
}

void TQ3XProxyManager::SetAuthType(const std::string& AName) {
  Q3X_ASSERT(!AName.empty(), "AName");
  FAuthType = AsciiUpperCopy(AName);
  FAuthClass = FindAuthClass(AName);
  Q3X_ASSERT(FAuthClass != nullptr, AName);
  ProxyParams().BasicAuthentication = FAuthType == "BASIC";
  ProxyParams().Authentication = FAuthClass->Create();
  ProxyParams().Authentication->SetUsername(ProxyParams().ProxyUsername);
  ProxyParams().Authentication->SetPassword(ProxyParams().ProxyPassword);
}

void TQ3XProxyManager::AssignProxyInfosDetected(TQ3XProxyManager* AProxyManager) {
  Q3X_ASSERT(AProxyManager != nullptr, "AProxyManager");
  if (AProxyManager == this) return;
  AProxyManager->TimeOutManager()->SetResponseTimeOut(FTimeoutManager->GetResponseTimeOut());
  AProxyManager->FProxyServer = FProxyServer;
  if (!FAuthType.empty()) AProxyManager->SetAuthType(FAuthType);
}

void TQ3XProxyManager::ClearProxyCredentials() {
  ProxyParams().ProxyUsername.clear();
  ProxyParams().ProxyPassword = TQ3XSecureString();
  if (TIdAuthentication* auth = ProxyParams().Authentication.get()) {
    auth->SetUsername("");
    auth->SetPassword(TQ3XSecureString());
  }
}

// -- requests --------------------------------------------------------------------

void TQ3XProxyManager::DoRequest(const std::string& AMethod, const std::string& AURL,
                                 const std::string* ABody, std::string* AResponseContent) {
  try {
    TQ3XHttpClient::DoRequest(AMethod, AURL, ABody, AResponseContent);
  } catch (const std::exception& e) {
    LogHook()->LogDebug(this, "[HTTP] %s %s\nError: %s", {AMethod, LoggableURL(AURL), std::string(e.what())});
    throw;
  }
}

void TQ3XProxyManager::Get(const std::string& AURL, std::string& AResponseContent) {
  ResetAuthTries();
  const size_t start = AResponseContent.size();
  try {
    TQ3XHttpClient::Get(AURL, AResponseContent);
  } catch (const std::exception& e) {
    if (!FHTTPRequestExceptionHandler) throw;
    const bool repeat = FRequestAuthenticationHandled && FHTTPRequestExceptionHandler->Handle(e, {AURL});
    FRequestAuthenticationHandled = true;
    // Declined (or the user declined the credential prompt): the request
    // failed, and its caller is told so.
    if (!repeat) throw;
    ClearProxyCredentials();
    AResponseContent.resize(start);
    Get(AURL, AResponseContent);
  }
}

void TQ3XProxyManager::DoOnRedirect(const std::string& ADestination, const TQ3XHttpResponse& AResponse) {
  LogHook()->LogDebug(this, "Redirected to %s (%s)", {LoggableURL(ADestination), AResponse.ResponseText});
}

std::string& TQ3XProxyManager::SetRequestContent(const std::string& AText) {
  FStringStream = AText;
  return FStringStream;
}

void TQ3XProxyManager::SendRequestOnly(const std::string& AMethod, const std::string& AURL,
                                       const std::string* ABody) {
  LogHook()->LogDebug(this, "Enter SendRequestOnly");
  TQ3XHttpRequest& r = Request();
  r.Accept = "*/*";
  r.UserAgent.clear();
  r.ProxyConnection.clear();
  r.Connection =
      ProxyParams().Authentication && ProxyParams().Authentication->KeepAlive() ? "keep-alive" : "close";
  r.Pragma = "no-cache";
  r.CacheControl = "no-cache, no-store, must-revalidate";
  r.ContentType = AMethod == "GET" ? "" : "application/octet-stream";
  const int64_t length = r.ContentLength;
  PrepareRequest(AMethod, AURL);
  const std::string method = FIsSecured || ConnectionKind() == ctSSLProxy ? "CONNECT" : AMethod;
  ProtocolVersion = method == "GET" || method == "HEAD" || method == "POST" ? pv1_0 : pv1_1;
  if (AMethod == "GET") FTimeoutManager->SendingRequest();
  r.ContentLength = length;
  ConnectAndSend(ABody);
  LogHook()->LogDebug(this, "Exit SendRequestOnly");
}

bool TQ3XProxyManager::ReadResponse(int ATimeout, bool AKeepOnTimeout) {
  const int timeout = ATimeout >= 0 ? ATimeout : static_cast<int>(FTimeoutManager->GetResponseTimeOut());
  LogHook()->LogDebug(this, "TQ3XProxyManager.ReadResponse timeout=" + std::to_string(timeout) + " ms");
  const bool got = ReadResponseHeaders(timeout, AKeepOnTimeout);
  LogHook()->LogDebug(
      this, std::string("TQ3XProxyManager.ReadResponse timeout reached=") + (got ? "False" : "True"));
  if (got && Response().ResponseCode == 200) FTimeoutManager->GotResponse();
  return got;
}

TIdHTTPWhatsNext TQ3XProxyManager::ProcessResponse(std::string* AResponseContent) {
  const size_t position = AResponseContent ? AResponseContent->size() : 0;
  const TIdHTTPWhatsNext wn = ProcessResponseStep(AResponseContent, nullptr);
  switch (wn) {
    case wnGoToURL:
      if (AResponseContent) AResponseContent->resize(position);
      Request().ClearAuthentication();
      break;
    case wnDontKnow:
      throw EIdException("Undefined situation");
    case wnAuthRequest:
    case wnJustExit:
    case wnReadAndGo:
      break;
  }
  return wn;
}

// -- injection -------------------------------------------------------------------

TQ3XProxyManagerDepsInjecter::TQ3XProxyManagerDepsInjecter(
    const Ptr<IQ3XProxySettingsRetrieverFactory>& ARetrieverFactory) {
  if (ARetrieverFactory) FProxySettings = ARetrieverFactory->CreateProxySettingsRetriever();
}

TQ3XProxyManagerDepsInjecter::TQ3XProxyManagerDepsInjecter(const Ptr<IQ3XApplicationContext>& AContext)
    : TQ3XProxyManagerDepsInjecter(AContext
                                       ? Query<IQ3XProxySettingsRetrieverFactory>(
                                             AContext->GetContextObjectIntf("ProxySettingsRetrieverFactory"))
                                       : Ptr<IQ3XProxySettingsRetrieverFactory>()) {}

void TQ3XProxyManagerDepsInjecter::InjectDependencies(TObject* AObject) {
  auto* manager = dynamic_cast<TQ3XProxyManager*>(AObject);
  if (!manager) return;
  manager->SetLoginPasswordRequester(CreateLoginPasswordRequester());
  manager->SetProxySettings(FProxySettings);
}

}  // namespace q3x
