#include "Common/Q3XIniConfigProxy.h"

#include <mutex>

#include "Packages/Network/Security/impl/Q3XSecurePasswordStoreImpl.h"

namespace q3x {

namespace ini_config_proxy_detail {

// Refuses to store and knows no reference: without a keyring nothing secret
// reaches a file.
class TQ3XRefusingPasswordStore final : public TQ3XSecurePasswordStore {
 public:
  TQ3XSecureString EncodePassword(const std::string&, const TQ3XSecureString&) override { return {}; }
  TQ3XSecureString DecodePassword(const std::string&, const TQ3XSecureString& AValue) override {
    return IsKeyringReference(AValue) ? TQ3XSecureString() : AValue;
  }
};

std::mutex GStoreLock;
Ptr<IQ3XIniPasswordStore> GStore;

}  // namespace ini_config_proxy_detail

void SetIniConfigPasswordStore(const Ptr<IQ3XIniPasswordStore>& AStore) {
  std::lock_guard g(ini_config_proxy_detail::GStoreLock);
  ini_config_proxy_detail::GStore = AStore;
}

Ptr<IQ3XIniPasswordStore> GetIniConfigPasswordStore() {
  std::lock_guard g(ini_config_proxy_detail::GStoreLock);
  if (!ini_config_proxy_detail::GStore)
    return MakeAs<IQ3XIniPasswordStore, ini_config_proxy_detail::TQ3XRefusingPasswordStore>();
  return ini_config_proxy_detail::GStore;
}

namespace IniConfigProxy {

TQ3XSecureString DecodePassword(const TQ3XSecureString& AValue) {
  if (!IsEncodedPassword(AValue)) return AValue;
  return GetIniConfigPasswordStore()->DecodePassword(KIniProxyPasswordAccount, AValue);
}

TQ3XSecureString EncodePassword(const TQ3XSecureString& AValue) {
  // Only a keyring reference is written as it stands: the other credential
  // forms ("tok:", "jwt:", ...) are as good as a password.
  if (IsKeyringReference(AValue)) return AValue;
  if (AValue.IsEmpty()) return {};
  return KeyringReferenceOrEmpty(
      GetIniConfigPasswordStore()->EncodePassword(KIniProxyPasswordAccount, AValue));
}

}  // namespace IniConfigProxy

namespace IniConfigServer {

TQ3XSecureString KeepKeyringReference(const TQ3XSecureString& AValue) {
  return KeyringReferenceOrEmpty(AValue);
}

}  // namespace IniConfigServer

}  // namespace q3x
