// The HTTP proxy that the client's web traffic goes through: a small,
// lock-protected value object with copy and compare, a log summary that
// never shows the password, and load and save against the "Proxy" element of
// Config.xml. The password is kept in memory as a secure value; the file only
// ever holds its keyring reference, under the account name
// "proxy-manual_<host>_<port>_<login>".
//
// On this platform the desktop's proxy settings and proxy configuration
// scripts are not used: UseSystemProxySettings and UseAutoConfigUrl always
// read false, and AutoConfigUrl reads empty (though it is stored, copied,
// compared and saved).
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XLockable.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

struct IXMLConfigType;

struct IQ3XProxySettings : virtual IInterface {
  Q3X_INTERFACE(IQ3XProxySettings, IInterface, "{2988E0F0-1AAB-4F02-9880-B7A1EEED1B23}")
  // Sets every value of ADest from this object's, under this object's lock.
  virtual void CopyTo(const Ptr<IQ3XProxySettings>& ADest) = 0;
  // Whether every value equals the other object's (texts exactly).
  virtual bool CompareTo(const Ptr<IQ3XProxySettings>& AProxySettings) = 0;
  virtual void Reset() = 0;
  // "Proxy disabled", or "Manual proxy: http://[login[:***]@]host:port".
  virtual std::string ToString() = 0;
  // Whether a proxy can be contacted: auto-detection, or a host and a port
  // above 0 (Active does not enter the rule).
  virtual bool Usable() = 0;
  virtual void Load(const Ptr<IXMLConfigType>& AConfig) = 0;
  // Changes the document in memory only.
  virtual void Save(const Ptr<IXMLConfigType>& AConfig) = 0;
  // The lock (re-entrant) for reading several values consistently.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual bool GetActive() = 0;
  virtual void SetActive(bool AValue) = 0;
  virtual bool GetAutoDetect() = 0;
  virtual void SetAutoDetect(bool AValue) = 0;
  virtual bool GetUseAutoConfigUrl() = 0;
  virtual void SetUseAutoConfigUrl(bool AValue) = 0;
  virtual std::string GetAutoConfigUrl() = 0;
  virtual void SetAutoConfigUrl(const std::string& AValue) = 0;
  virtual std::string GetProxy() = 0;
  virtual void SetProxy(const std::string& AValue) = 0;
  virtual std::string GetProxyByPass() = 0;
  virtual void SetProxyByPass(const std::string& AValue) = 0;
  virtual bool GetTransparentProxy() = 0;
  virtual void SetTransparentProxy(bool AValue) = 0;
  virtual int32_t GetPort() = 0;
  virtual void SetPort(int32_t AValue) = 0;
  virtual std::string GetLogin() = 0;
  virtual void SetLogin(const std::string& AValue) = 0;
  virtual TQ3XSecureString GetPassword() = 0;
  virtual void SetPassword(const TQ3XSecureString& AValue) = 0;
  virtual bool GetUseSystemProxySettings() = 0;
  virtual void SetUseSystemProxySettings(bool AValue) = 0;
};

// New settings in their initial state. ALock guards them (nil: a lock of
// their own); the password store is required.
Ptr<IQ3XProxySettings> CreateProxySettings(const Ptr<IQ3XLockable>& ALock,
                                           const Ptr<IQ3XSecurePasswordStore>& ASecurePasswordStore);

}  // namespace q3x
