/*
 * Keeps the manual proxy values behind one lock and moves them between memory, other settings
 * objects and the configuration document. Load and Save pass the password through the secure
 * store, under an account name built from the host, port and login. Public methods call each other
 * while holding the lock, so it must be re-entrant. CopyTo and CompareTo finish with one object's
 * lock before taking the other's.
 */
#include "Packages/Network/Core/impl/Q3XProxySettingsImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAutoLock.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/XML/Q3XClientConfigXMLDataBinding.h"

namespace q3x {

Ptr<IQ3XProxySettings> CreateProxySettings(const Ptr<IQ3XLockable>& ALock,
                                           const Ptr<IQ3XSecurePasswordStore>& ASecurePasswordStore) {
  return MakeAs<IQ3XProxySettings, TQ3XProxySettings>(ALock, ASecurePasswordStore);
}

TQ3XProxySettings::TQ3XProxySettings(const Ptr<IQ3XLockable>& ALock,
                                     const Ptr<IQ3XSecurePasswordStore>& ASecurePasswordStore)
    : FLock(ALock), FSecurePasswordStore(ASecurePasswordStore) {
  Q3X_ASSERT(FSecurePasswordStore != nullptr, "pe");
  // Must come before Reset, which already takes the lock.
  if (!FLock) FLock = MakeAs<IQ3XLockable, TQ3XLockable>();
  Reset();
}

void TQ3XProxySettings::CopyTo(const Ptr<IQ3XProxySettings>& ADest) {
  Q3X_ASSERT(ADest != nullptr);
  // The values are taken under this lock and written after it is released:
  // holding both locks at once would invert the order of a copy the other
  // way round.
  IInterfacePtr guard = AutoLock(FLock);
  const bool active = FActive, autoDetect = FAutoDetect, useUrl = FUseAutoConfigUrl,
             transparent = FTransparentProxy, useSystem = FUseSystemProxySettings;
  const std::string url = FAutoConfigUrl, proxy = FProxy, byPass = FProxyByPass, login = FLogin;
  const int32_t port = FPort;
  const TQ3XSecureString password = FPassword;
  // Dropping the guard releases the lock. The setters below then lock the target one value at a
  // time, so another thread can see it half copied unless the caller holds the target's Lock.
  guard = nullptr;
  ADest->SetActive(active);
  ADest->SetAutoDetect(autoDetect);
  ADest->SetUseAutoConfigUrl(useUrl);
  ADest->SetAutoConfigUrl(url);
  ADest->SetProxy(proxy);
  ADest->SetProxyByPass(byPass);
  ADest->SetTransparentProxy(transparent);
  ADest->SetPort(port);
  ADest->SetLogin(login);
  ADest->SetPassword(password);
  ADest->SetUseSystemProxySettings(useSystem);
}

// Lets CompareTo see the real URL of another object of this class, under that object's lock.
std::string TQ3XProxySettings::StoredAutoConfigUrl() {
  IInterfacePtr guard = AutoLock(FLock);
  return FAutoConfigUrl;
}

bool TQ3XProxySettings::CompareTo(const Ptr<IQ3XProxySettings>& AProxySettings) {
  Q3X_ASSERT(AProxySettings != nullptr);
  // The script URL is compared as stored on both sides: its getter always
  // reads empty, which would make any object with a URL differ from itself.
  auto* other = dynamic_cast<TQ3XProxySettings*>(AProxySettings.get());
  // Another implementation of the interface can be asked only through its public getter.
  const std::string otherUrl = other ? other->StoredAutoConfigUrl() : AProxySettings->GetAutoConfigUrl();
  // The other side is read before this lock is taken: holding both locks at
  // once would invert the order of a CopyTo the other way round.
  const bool active = AProxySettings->GetActive(), autoDetect = AProxySettings->GetAutoDetect(),
             useUrl = AProxySettings->GetUseAutoConfigUrl(),
             transparent = AProxySettings->GetTransparentProxy(),
             useSystem = AProxySettings->GetUseSystemProxySettings();
  const std::string proxy = AProxySettings->GetProxy(), byPass = AProxySettings->GetProxyByPass(),
                    login = AProxySettings->GetLogin();
  const int32_t port = AProxySettings->GetPort();
  const TQ3XSecureString password = AProxySettings->GetPassword();
  // The other object's values are plain copies by now, so just this object's fields need guarding.
  IInterfacePtr guard = AutoLock(FLock);
  return FActive == active && FAutoDetect == autoDetect && FUseAutoConfigUrl == useUrl &&
         FAutoConfigUrl == otherUrl && FProxy == proxy && FProxyByPass == byPass &&
         FTransparentProxy == transparent && FPort == port && FLogin == login &&
         SameSecret(FPassword, password) && FUseSystemProxySettings == useSystem;
}

// FPreviousToString is left alone, so the next Save still compares its summary with the one logged
// before the reset.
void TQ3XProxySettings::Reset() {
  IInterfacePtr guard = AutoLock(FLock);
  FActive = false;
  FAutoDetect = false;
  FUseAutoConfigUrl = false;
  FAutoConfigUrl.clear();
  FProxy.clear();
  FProxyByPass.clear();
  FTransparentProxy = false;
  FPort = 0;
  FLogin.clear();
  FPassword = TQ3XSecureString();
  FUseSystemProxySettings = false;
}

std::string TQ3XProxySettings::ToString() {
  IInterfacePtr guard = AutoLock(FLock);
  if (!FActive) return "Proxy disabled";
  std::string user;
  if (!FLogin.empty()) user = FLogin + (FPassword.IsEmpty() ? "" : ":***") + "@";
  return "Manual proxy: http://" + user + FProxy + ":" + std::to_string(FPort);
}

bool TQ3XProxySettings::Usable() {
  IInterfacePtr guard = AutoLock(FLock);
  return FAutoDetect || (!FProxy.empty() && FPort > 0);
}

// Takes no lock itself, so callers hold it while the three fields are read. Host "proxy1", port
// 8080 and login "ann" give "proxy-manual_proxy1_8080_ann"; changing one of them leads to a
// different account.
std::string TQ3XProxySettings::PasswordAccountName() const {
  return "proxy-manual_" + FProxy + "_" + std::to_string(FPort) + "_" + FLogin;
}

void TQ3XProxySettings::Load(const Ptr<IXMLConfigType>& AConfig) {
  Q3X_ASSERT(AConfig != nullptr, "c");
  Ptr<IXMLProxyType> proxy = AConfig->GetProxy();
  Q3X_ASSERT(proxy != nullptr, "p");
  IInterfacePtr guard = AutoLock(FLock);
  // Fields that are not read here, such as the bypass list and auto-detection, keep their present
  // values.
  FActive = proxy->GetUseProxy();
  FProxy = std::string(TrimBlanks(proxy->GetProxyHost()));
  FPort = proxy->GetProxyPort();
  FLogin = std::string(TrimBlanks(proxy->GetProxyUser()));
  // Host, port and login must be set before this line, because the account name is built from
  // them. An earlier call would look under the account of the previous values.
  FPassword = FSecurePasswordStore->DecodePassword(PasswordAccountName(),
                                                   TQ3XSecureString(TrimBlanks(proxy->GetProxyPwd())));
  LogHook()->LogDebug(this, "Loaded proxy config %s", {ToString()});
}

void TQ3XProxySettings::Save(const Ptr<IXMLConfigType>& AConfig) {
  // Outside the lock: an unchanged configuration is logged once however
  // often it is saved.
  const std::string summary = ToString();
  // The remembered text starts empty and a summary never is, so the first save is logged. Saving
  // again with the same summary logs nothing.
  if (summary != FPreviousToString) {
    LogHook()->LogDebug(this, summary);
    FPreviousToString = summary;
  }
  Q3X_ASSERT(AConfig != nullptr, "c");
  Ptr<IXMLProxyType> proxy = AConfig->GetProxy();
  Q3X_ASSERT(proxy != nullptr, "p");
  // Held to the end, so the document gets values of one moment and the account name fits the
  // password stored under it.
  IInterfacePtr guard = AutoLock(FLock);
  proxy->SetUseSystemConfig(FUseSystemProxySettings);
  proxy->SetUseProxy(FActive);
  proxy->SetUseConfigScript(FUseAutoConfigUrl);
  proxy->SetConfigScript(FAutoConfigUrl);
  proxy->SetProxyHost(FProxy);
  proxy->SetProxyPort(FPort);
  proxy->SetProxyUser(FLogin);
  // Only a keyring reference reaches the file; a password the keyring
  // refused stays in memory.
  TQ3XSecureString stored;
  if (!FPassword.IsEmpty())
    stored = KeyringReferenceOrEmpty(FSecurePasswordStore->EncodePassword(PasswordAccountName(), FPassword));
  // Written also when there is no reference, so that an older one in the document does not outlive
  // its password.
  proxy->SetProxyPwd(static_cast<std::string>(stored));
}

// The argument is ignored and false is stored, so the field agrees with its getter and Save writes
// false, even after a CopyTo from an object that answers true.
void TQ3XProxySettings::SetUseAutoConfigUrl(bool) { Write(FUseAutoConfigUrl, false); }
void TQ3XProxySettings::SetUseSystemProxySettings(bool) { Write(FUseSystemProxySettings, false); }

}  // namespace q3x
