#pragma once

#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Utils/Q3XAutoLock.h"

namespace q3x {

// Every operation takes the lock (re-entrant; it may be shared with the
// holder's other data). CopyTo holds the source's lock while each setter of
// the target takes the target's, so the source's lock is always taken first.
class TQ3XProxySettings : public TInterfacedObject, public IQ3XProxySettings {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettings)

  TQ3XProxySettings(const Ptr<IQ3XLockable>& ALock, const Ptr<IQ3XSecurePasswordStore>& ASecurePasswordStore);

  void CopyTo(const Ptr<IQ3XProxySettings>& ADest) override;
  bool CompareTo(const Ptr<IQ3XProxySettings>& AProxySettings) override;
  void Reset() override;
  std::string ToString() override;
  bool Usable() override;
  void Load(const Ptr<IXMLConfigType>& AConfig) override;
  void Save(const Ptr<IXMLConfigType>& AConfig) override;
  void Lock() override { FLock->Lock(); }
  void Unlock() override { FLock->Unlock(); }
  bool GetActive() override { return Read(FActive); }
  void SetActive(bool AValue) override { Write(FActive, AValue); }
  bool GetAutoDetect() override { return Read(FAutoDetect); }
  void SetAutoDetect(bool AValue) override { Write(FAutoDetect, AValue); }
  bool GetUseAutoConfigUrl() override { return false; }
  void SetUseAutoConfigUrl(bool) override;
  std::string GetAutoConfigUrl() override { return {}; }
  void SetAutoConfigUrl(const std::string& AValue) override { Write(FAutoConfigUrl, AValue); }
  std::string GetProxy() override { return Read(FProxy); }
  void SetProxy(const std::string& AValue) override { Write(FProxy, AValue); }
  std::string GetProxyByPass() override { return Read(FProxyByPass); }
  void SetProxyByPass(const std::string& AValue) override { Write(FProxyByPass, AValue); }
  bool GetTransparentProxy() override { return Read(FTransparentProxy); }
  void SetTransparentProxy(bool AValue) override { Write(FTransparentProxy, AValue); }
  int32_t GetPort() override { return Read(FPort); }
  void SetPort(int32_t AValue) override { Write(FPort, AValue); }
  std::string GetLogin() override { return Read(FLogin); }
  void SetLogin(const std::string& AValue) override { Write(FLogin, AValue); }
  TQ3XSecureString GetPassword() override { return Read(FPassword); }
  void SetPassword(const TQ3XSecureString& AValue) override { Write(FPassword, AValue); }
  bool GetUseSystemProxySettings() override { return false; }
  void SetUseSystemProxySettings(bool) override;

 private:
  // A field read or written under the lock.
  template <class T>
  T Read(const T& AField) {
    IInterfacePtr guard = AutoLock(FLock);
    return AField;
  }
  template <class T>
  void Write(T& AField, const T& AValue) {
    IInterfacePtr guard = AutoLock(FLock);
    AField = AValue;
  }

  // The keyring account of the password: "proxy-manual_" + host + "_" + port
  // + "_" + login, as held now.
  std::string PasswordAccountName() const;
  // The configuration-script URL as stored (its getter reads empty).
  std::string StoredAutoConfigUrl();

  Ptr<IQ3XLockable> FLock;
  Ptr<IQ3XSecurePasswordStore> FSecurePasswordStore;
  std::string FPreviousToString;
  bool FActive = false;
  bool FAutoDetect = false;
  bool FUseAutoConfigUrl = false;
  std::string FAutoConfigUrl;
  std::string FProxy;
  std::string FProxyByPass;
  bool FTransparentProxy = false;
  int32_t FPort = 0;
  std::string FLogin;
  TQ3XSecureString FPassword;
  bool FUseSystemProxySettings = false;
};

}  // namespace q3x
