#include "Common/Q3XIniConfigProxy.h"

#include <mutex>

namespace q3x {

namespace ini_config_proxy_detail {

// Refuses to store and knows no reference: without a keyring nothing secret
// reaches a file.
class TQ3XRefusingPasswordStore final : public TInterfacedObject, public IQ3XIniPasswordStore {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIniPasswordStore)

 public:
  TQ3XSecureString EncodePassword(const std::string&, const TQ3XSecureString&) override { return {}; }
  TQ3XSecureString DecodePassword(const std::string&, const TQ3XSecureString& AValue) override {
    return AValue.StartsWith("wc:", false) ? TQ3XSecureString() : AValue;
  }
};

std::mutex GStoreLock;
Ptr<IQ3XIniPasswordStore> GStore;

constexpr const char* KCredentialPrefixes[] = {
    "wc:",         "sha1:",  "tok:", "tok_unauthenticated:", "jwt:", "jwt_unauthenticated:",
    "scryptsha1:", "oauth:", "saml:"};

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

bool IsEncodedPassword(const TQ3XSecureString& AValue) {
  for (const char* prefix : ini_config_proxy_detail::KCredentialPrefixes)
    if (AValue.StartsWith(prefix, false)) return true;
  return false;
}

namespace IniConfigProxy {

TQ3XSecureString DecodePassword(const TQ3XSecureString& AValue) {
  if (!IsEncodedPassword(AValue)) return AValue;
  return GetIniConfigPasswordStore()->DecodePassword(KIniProxyPasswordAccount, AValue);
}

TQ3XSecureString EncodePassword(const TQ3XSecureString& AValue) {
  // Only a keyring reference is written as it stands: the other credential
  // forms ("tok:", "jwt:", ...) are as good as a password.
  if (AValue.StartsWith("wc:", false)) return AValue;
  if (AValue.IsEmpty()) return {};
  TQ3XSecureString reference = GetIniConfigPasswordStore()->EncodePassword(KIniProxyPasswordAccount, AValue);
  return reference.StartsWith("wc:", false) ? reference : TQ3XSecureString();
}

}  // namespace IniConfigProxy

}  // namespace q3x
