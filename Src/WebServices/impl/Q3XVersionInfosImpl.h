// The server's version information, the helper decorator and the client of
// the version service.
#pragma once

#include <mutex>
#include <string>

#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

// Holds one server's settings as ParseVersionInfos read them. After construction only Assign
// changes them, and there is no lock, so an object shared between threads must not be assigned to
// meanwhile.
class TQ3XVersionInfosImpl final : public TInterfacedObject, public IQ3XVersionInfos {
 public:
  // IQ3XCloneable is not listed as a base of the class; it comes in through IQ3XVersionInfos.
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVersionInfos, IQ3XCloneable)
  TQ3XVersionInfosImpl(TQ3XProtocolVersion AProtocolVersion, std::string AUpdPath, std::string AInstallerUrl,
                       std::string AHelpPath, bool ADelegateAuth, std::string ACustomThemeUrl,
                       std::string ACustomThemeSig, std::string ASupportPath, std::string AServerName,
                       bool APinCodeEnabled, bool AFreeRegistrationEnabled, std::string ASsoURL,
                       std::string ASsoCustomText, bool AOTPEnabled, int32_t ATOTPLength);

  IInterfacePtr Clone() override;
  TQ3XProtocolVersion GetProtocolVersion() override { return FProtocolVersion; }
  // Returned by value, like the other texts, so the caller's string stays valid after a later
  // Assign.
  std::string GetUpdPath() override { return FUpdPath; }
  std::string GetInstallerUrl() override { return FInstallerUrl; }
  std::string GetHelpPath() override { return FHelpPath; }
  bool GetDelegateAuth() override { return FDelegateAuth; }
  std::string GetCustomThemeUrl() override { return FCustomThemeUrl; }
  std::string GetCustomThemeSig() override { return FCustomThemeSig; }
  std::string GetSupportPath() override { return FSupportPath; }
  std::string GetServerName() override { return FServerName; }
  bool GetPinCodeEnabled() override { return FPinCodeEnabled; }
  bool GetFreeRegistrationEnabled() override { return FFreeRegistrationEnabled; }
  std::string GetSsoUrl() override { return FSsoUrl; }
  std::string GetSsoCustomText() override { return FSsoCustomText; }
  bool GetOTPEnabled() override { return FOTPEnabled; }
  int32_t GetTOTPLength() override { return FTOTPLength; }
  void Assign(const Ptr<IQ3XVersionInfos>& AVersionInfos) override;

 private:
  // Members are initialised in this order, which differs from that of the constructor's
  // parameters: the support path and the server name come before the delegate flag here.
  TQ3XProtocolVersion FProtocolVersion;
  // When ParseVersionInfos builds the object, this, the installer URL and the theme URL are
  // already rewritten to the host the client reached.
  std::string FUpdPath;
  std::string FInstallerUrl;
  std::string FHelpPath;
  std::string FSupportPath;
  std::string FServerName;
  bool FDelegateAuth;
  std::string FCustomThemeUrl;
  std::string FCustomThemeSig;
  bool FPinCodeEnabled;
  bool FFreeRegistrationEnabled;
  std::string FSsoUrl;
  std::string FSsoCustomText;
  bool FOTPEnabled;
  // Stays 0 when the answer had no otp value.
  int32_t FTOTPLength;
};

// Passes every call to the wrapped helper and keeps the base service URL
// it was given.
class TQ3XWebServiceHelperExAbstract : public TInterfacedObject, public IQ3XWebServiceHelperEx {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceHelperEx, IQ3XWebServiceHelper)
  explicit TQ3XWebServiceHelperExAbstract(Ptr<IQ3XWebServiceHelper> AWebServiceHelper)
      : FWebServiceHelper(std::move(AWebServiceHelper)) {}
  void SetServicePort(const std::string& AWSDL) override;
  void SetProxySettingsRetriever(const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever) override {
    // Forwarded without a nil test, as in the other methods, so the wrapper needs a real helper;
    // TQ3XVersionWebService asserts that before it wraps one.
    FWebServiceHelper->SetProxySettingsRetriever(AProxySettingsRetriever);
  }
  Ptr<IQ3XProxySettingsRetriever> GetProxySettingsRetriever() override {
    return FWebServiceHelper->GetProxySettingsRetriever();
  }
  Ptr<IInterface> PrepareCall(const TGUID& AServicePortTypeIID, Ptr<IInterface>& AServicePortType,
                              bool AAuthenticate) override {
    // Port and guard both come from the wrapped helper; this class adds nothing to the call
    // itself.
    return FWebServiceHelper->PrepareCall(AServicePortTypeIID, AServicePortType, AAuthenticate);
  }
  std::string GetURL() override;

 protected:
  // Set by the constructor and not replaced by the methods here, so it is read without FLock.
  Ptr<IQ3XWebServiceHelper> FWebServiceHelper;
  std::mutex FLock;  // the URL is set on one thread and read on the call's
  // Guarded by FLock, and empty until SetServicePort is called on this object.
  std::string FURL;
};

class TQ3XWebServiceHelperEx final : public TQ3XWebServiceHelperExAbstract {
 public:
  using TQ3XWebServiceHelperExAbstract::TQ3XWebServiceHelperExAbstract;
};

// The version service's client; its helper is the given one wrapped in a
// TQ3XWebServiceHelperEx, so that the base service URL goes through it.
class TQ3XVersionWebService final : public TInterfacedObject, public IQ3XVersionWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVersionWebService, IQ3XWebService)
  // Asserts "web service helper" when AWebServiceHelper is nil.
  explicit TQ3XVersionWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
  // Gives out the wrapper, not the helper that was passed in. The service URL has to be set
  // through this one: set on the inner helper directly, it would not reach GetURL, from which Call
  // takes the host.
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  // The null pointer stands for "no argument", which differs from an empty platform name: that one
  // would be sent.
  Ptr<IQ3XVersionInfos> GetVersionInfos() override { return Call("getVersionInfos", nullptr); }
  Ptr<IQ3XVersionInfos> GetVersionInfosForPlatform(const std::string& APlatform) override {
    // Only the address of the caller's string is passed, which is enough because Call uses it
    // before it returns.
    return Call("getVersionInfosForPlatform", &APlatform);
  }

 private:
  // Without a port: nil, nothing sent.
  Ptr<IQ3XVersionInfos> Call(std::string_view AOperation, const std::string* APlatform);

  Ptr<IQ3XWebServiceHelperEx> FWebServiceHelper;
};

}  // namespace q3x
