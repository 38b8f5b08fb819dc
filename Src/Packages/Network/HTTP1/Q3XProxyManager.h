// The proxy-aware HTTP and HTTPS client every web request outside the SOAP
// runtime is built on: the proxy of each request comes from a proxy
// settings retriever just before the connection opens; proxy and server
// challenges are answered (Digest preferred over Basic, at most five proxy
// scheme selections per request), server credentials are remembered per
// origin and realm; failed GETs go to an exception handler that may ask
// for a repetition; and the HTTP tunnel gets the separate send, read and
// process steps with an adaptive read time-out.
#pragma once

#include <memory>
#include <string>

#include "Packages/Network/Core/Q3XLoginPasswordRequest.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/HTTP1/Q3XExceptionHandler.h"
#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Network/HTTP1/Q3XProxyTimeoutManager.h"
#include "Packages/Utils/Q3XIoC.h"

namespace q3x {

struct IQ3XProxyManagerSaveSettings : virtual IInterface {
  Q3X_INTERFACE(IQ3XProxyManagerSaveSettings, IInterface, "{8B19D31E-4CAF-4C73-A520-865B4995A11E}")
  virtual void SaveSettings(const std::string& ALogin, const TQ3XSecureString& APassword) = 0;
};

// Accepts a login that is not blank; the password is not examined.
class TQ3XProxyManagerLoginPasswordValidator : public TInterfacedObject, public IQ3XLoginPasswordValidator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLoginPasswordValidator)
  TQ3XLoginPasswordValidateResult Validate(const std::string& ALogin,
                                           const TQ3XSecureString& APassword) override;
};

class TQ3XProxyFriendlyHTTPClient : public TQ3XHttpClient {
 public:
  uint16_t ServerPort = 0;
  std::string ServerHost;
  bool LastConnected = false;
  // Whether the connection is open; the answer is kept in LastConnected.
  bool Connected() override;
};

class TQ3XProxyManager : public TQ3XProxyFriendlyHTTPClient {
 public:
  TQ3XProxyManager();
  ~TQ3XProxyManager() override;

  // GET with the retry hook: a failure goes to the exception handler, which
  // may ask for a repetition (proxy credentials cleared first); when it does
  // not, the failure is passed on.
  void Get(const std::string& AURL, std::string& AResponseContent) override;
  using TQ3XHttpClient::Get;
  void DoRequest(const std::string& AMethod, const std::string& AURL, const std::string* ABody,
                 std::string* AResponseContent) override;

  void SetSecuredState(bool AState) { FIsSecured = AState; }
  bool GetSecuredState() const { return FIsSecured; }
  bool IsSecured() const { return FIsSecured; }
  void InitPOSTRequest();
  bool SendZeroContentLength();
  bool DecAuthTries();
  void ResetAuthTries();
  void AssignProxyInfosDetected(TQ3XProxyManager* AProxyManager);
  void SetAuthType(const std::string& AName);
  const std::string& AuthType() const { return FAuthType; }
  bool AuthFailed() const { return FAuthFailed; }
  int AuthTries() const { return FAuthTries; }

  const Ptr<IQ3XProxySettingsRetriever>& ProxySettings() const { return FProxySettings; }
  void SetProxySettings(const Ptr<IQ3XProxySettingsRetriever>& AValue) { FProxySettings = AValue; }
  const Ptr<IQ3XLoginPasswordRequester>& LoginPasswordRequester() const { return FLoginPasswordRequester; }
  void SetLoginPasswordRequester(const Ptr<IQ3XLoginPasswordRequester>& AValue) {
    FLoginPasswordRequester = AValue;
  }
  const Ptr<IQ3XExceptionHandler>& HTTPRequestExceptionHandler() const {
    return FHTTPRequestExceptionHandler;
  }
  void SetHTTPRequestExceptionHandler(const Ptr<IQ3XExceptionHandler>& AValue) {
    FHTTPRequestExceptionHandler = AValue;
  }
  const Ptr<IQ3XProxyManagerSaveSettings>& OnSaveSettings() const { return FOnSaveSettings; }
  void SetOnSaveSettings(const Ptr<IQ3XProxyManagerSaveSettings>& AValue) { FOnSaveSettings = AValue; }
  TQ3XProxyTimeoutManager* TimeOutManager() const { return FTimeoutManager.get(); }
  // Takes AValue over (the manager it replaces is freed).
  void SetTimeOutManager(TQ3XProxyTimeoutManager* AValue);

  // Steps of the HTTP tunnel.
  void InitIOHandler();
  void SendRequestOnly(const std::string& AMethod, const std::string& AURL,
                       const std::string* ABody = nullptr);
  // AKeepOnTimeout: nothing arriving in time leaves the connection open.
  bool ReadResponse(int ATimeout, bool AKeepOnTimeout = false);
  TIdHTTPWhatsNext ProcessResponse(std::string* AResponseContent);
  std::string& SetRequestContent(const std::string& AText);
  bool IsIIS5Server() const { return FProxyServer == "Microsoft-IIS/5.0"; }

 protected:
  // A manager without a TLS layer, for a client that only ever fetches
  // plain http: no TLS context is built for it (its https requests fail).
  struct TWithoutTls {};
  explicit TQ3XProxyManager(TWithoutTls);
  TIdConnectionKind SelectConnectionTarget(const TQ3XHttpUrl& AURL) override;
  void DoOnRedirect(const std::string& ADestination, const TQ3XHttpResponse& AResponse) override;
  void DoOnSelectProxyAuthorization(const TIdAuthenticationClass*& AClass,
                                    const std::vector<std::string>& AChallenges) override;
  void DoOnProxyAuthorization(TIdAuthentication& AAuthentication, bool& AHandled) override;
  void DoOnAuthorization(TIdAuthentication& AAuthentication, bool& AHandled) override;

 private:
  void Init(bool AWithTls);
  void ApplyProxySettings(const std::string& AURL);
  // The credential prompt: asks the requester with the login and password
  // of the scheme object and stores the answer back into it.
  void RequestCredentials(TIdAuthentication& AAuthentication, bool& AHandled);
  void ClearProxyCredentials();

  bool FIsSecured = false;
  std::string FAuthType;
  // The settings' credentials as they were applied last.
  std::string FSettingsLogin;
  TQ3XSecureString FSettingsPassword;
  const TIdAuthenticationClass* FAuthClass = nullptr;
  int FAuthTries = 5;
  bool FAuthFailed = false;
  Ptr<IQ3XExceptionHandler> FHTTPRequestExceptionHandler;
  Ptr<IQ3XProxySettingsRetriever> FProxySettings;
  std::string FProxyServer;
  std::string FStringStream;
  std::unique_ptr<TQ3XProxyTimeoutManager> FTimeoutManager;
  Ptr<IQ3XLoginPasswordRequester> FLoginPasswordRequester;
  bool FRequestAuthenticationHandled = true;
  Ptr<IQ3XProxyManagerSaveSettings> FOnSaveSettings;
  std::unique_ptr<IQ3XHttpTlsLayer> FIOHandler;
};

struct IQ3XApplicationContext;

// Hands every new TQ3XProxyManager a new login/password requester and the
// proxy settings retriever ProxySettings: one set by the client's set-up,
// or made when the injecter is created, by the given factory or by the
// application context's object "ProxySettingsRetrieverFactory".
class TQ3XProxyManagerDepsInjecter : public TInterfacedObject, public IQ3XDependencyInjecter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDependencyInjecter)
  TQ3XProxyManagerDepsInjecter() = default;
  explicit TQ3XProxyManagerDepsInjecter(const Ptr<IQ3XProxySettingsRetrieverFactory>& ARetrieverFactory);
  explicit TQ3XProxyManagerDepsInjecter(const Ptr<IQ3XApplicationContext>& AContext);
  void InjectDependencies(TObject* AObject) override;
  const Ptr<IQ3XProxySettingsRetriever>& ProxySettings() const { return FProxySettings; }
  void SetProxySettings(const Ptr<IQ3XProxySettingsRetriever>& AValue) { FProxySettings = AValue; }

 private:
  Ptr<IQ3XProxySettingsRetriever> FProxySettings;
};

// A URL as it may be logged: without user information, and with the value
// of every query parameter masked.
std::string LoggableURL(const std::string& AURL);
// Forgets the server credentials remembered for the process.
void ClearRememberedServerCredentials();

}  // namespace q3x
