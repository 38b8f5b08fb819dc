// The JSON services' helper, their Basic authentication and the JSON error
// body of the server.
#pragma once

#include "WebServices/Q3XJsonMapping.h"
#include "WebServices/Q3XRESTWebServiceHelper.h"

namespace q3x {

// The server's error body: {"exception": {"code": 1031, "message": "..."}}.
struct IQ3XJsonException : virtual IInterface {
  Q3X_INTERFACE(IQ3XJsonException, IInterface, "{C0D4E8F2-7A1B-4C39-8E5D-6F2A9B3C1D47}")
  virtual int32_t GetCode() = 0;
  virtual std::string GetMessage() = 0;
};

class TQ3XJsonException : public TInterfacedObject, public IQ3XJsonException {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XJsonException)
  int32_t GetCode() override { return FCode; }
  std::string GetMessage() override { return FMessage; }
  static auto JsonFields() {
    return std::tuple{JsonKey("code", &TQ3XJsonException::FCode),
                      JsonKey("message", &TQ3XJsonException::FMessage)};
  }

 private:
  int32_t FCode = 0;
  std::string FMessage;
};

class TQ3XRESTWebServiceHelper : public TInterfacedObject, public IQ3XRESTWebServiceHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRESTWebServiceHelper)
  TQ3XRESTWebServiceHelper(const Ptr<IQ3XWebServiceAuthentication>& AAuthenticator, std::string AQMDSAddress);

  void SetServicePort(const std::string& AWSDL) override;
  void SetProxySettingsRetriever(const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever) override;
  Ptr<IQ3XProxySettingsRetriever> GetProxySettingsRetriever() override;
  Ptr<IInterface> PrepareCall(const TGUID& AServicePortTypeIID, Ptr<IInterface>& AServicePortType,
                              bool AAuthenticate) override;
  std::unique_ptr<THTTPBaseURL> PrepareCall(bool AAuthenticate) override;
  std::unique_ptr<THTTPBaseURL> PrepareCall(const std::string& AURL) override;

 private:
  Ptr<IQ3XWebServiceAuthentication> FAuthenticator;
  Ptr<IQ3XProxySettingsRetriever> FProxySettingsRetriever;
  std::string FQMDSAddress;
};

class TQ3XRESTWebServiceAuthentication : public TInterfacedObject, public IQ3XWebServiceAuthentication {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceAuthentication)
  TQ3XRESTWebServiceAuthentication(std::string ALogin, const TQ3XSecureString& APassword);

  void SetUsername(const std::string& Value) override { FUserName = Value; }
  std::string GetUsername() override { return FUserName; }
  void SetPassword(const TQ3XSecureString& Value) override { FPassword = Value; }
  TQ3XSecureString GetPassword() override { return FPassword; }
  void SetCaptcha(const std::string& Value) override { FCaptcha = Value; }
  std::string GetCaptcha() override { return FCaptcha; }
  void SetChallenge(const std::string& Value) override { FChallenge = Value; }
  std::string GetChallenge() override { return FChallenge; }
  // Basic credentials on the client (an IQ3XHTTPClientRef); nothing when
  // both the user name and the password are empty.
  void Authenticate(const Ptr<IInterface>& AService) override;

 private:
  std::string FUserName;
  TQ3XSecureString FPassword;
  std::string FCaptcha;
  std::string FChallenge;
};

}  // namespace q3x
