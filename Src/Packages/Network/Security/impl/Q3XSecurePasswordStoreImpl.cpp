#include "Packages/Network/Security/impl/Q3XSecurePasswordStoreImpl.h"

#include <glib.h>

#include <cstdint>
#include <string_view>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/Q3XUrlBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

#ifndef VEXLO_PUBLIC_CLOUD_HOST
#define VEXLO_PUBLIC_CLOUD_HOST "meet.vexlo.com"
#endif

namespace q3x {

const char* const KPublicCloudHost = VEXLO_PUBLIC_CLOUD_HOST;

namespace secure_password_store_detail {

constexpr std::string_view KReferencePrefix = "wc:";
constexpr std::string_view KTransportPrefix = "enc:";

constexpr std::string_view KCredentialPrefixes[] = {
    "wc:",         "sha1:",  "tok:", "tok_unauthenticated:", "jwt:", "jwt_unauthenticated:",
    "scryptsha1:", "oauth:", "saml:"};

bool IsBlankName(const std::string& AAccountName) { return TrimBlanks(AAccountName).empty(); }

// "wc:" + Base64 of the UTF-16LE bytes of a new random GUID's braced,
// upper-case text.
TQ3XSecureString NewKeyringReference() {
  gchar* uuid = g_uuid_string_random();
  std::string text = "{" + std::string(uuid) + "}";
  for (char& c : text) c = g_ascii_toupper(c);
  g_free(uuid);
  std::string utf16;
  for (char c : text) {
    utf16 += c;
    utf16 += '\0';
  }
  return KReferencePrefix + TQ3XSecureString(std::string_view(utf16)).ToBase64();
}

}  // namespace secure_password_store_detail

Ptr<IQ3XSecurePasswordStore> CreateSecurePasswordStore() {
  return MakeAs<IQ3XSecurePasswordStore, TQ3XSecurePasswordStore>();
}

std::string LowerAccountName(const std::string& AAccountName) {
  std::string lower;
  size_t pos = 0;
  while (pos < AAccountName.size()) {
    char32_t cp = 0;
    const size_t start = pos;
    if (Utf8DecodeChecked(AAccountName, pos, cp)) {
      Utf8Append(lower, g_unichar_tolower(cp));
    } else {
      lower.append(AAccountName, start, pos - start);
    }
  }
  return lower;
}

std::string GetUrlHost(const std::string& AUrl) {
  // Read by the URI parser, so that a bracketed IPv6 literal is one host
  // (its colons are no port separator); a URL without a scheme is read as
  // an http one. The literal keeps its brackets, as URLs write it.
  const TIdURI uri(AUrl.find("://") == std::string::npos ? "http://" + AUrl : AUrl);
  return uri.IPVersion() == Id_IPv6 ? "[" + uri.Host() + "]" : uri.Host();
}

std::string GetWalletLogin(const std::string& ALogin, const std::string& AQMDSUrl) {
  LogHook()->LogDebug(nullptr, "GetWalletLogin call with login: " + ALogin + ", QMDSUrl: " + AQMDSUrl);
  const std::string host = GetUrlHost(AQMDSUrl);
  if (host.empty()) {
    LogHook()->LogDebug(nullptr, "GetWalletLogin AQMDSUrl is empty: consider it as private server");
    return ALogin;
  }
  if (host == KPublicCloudHost) return ALogin;
  std::string result = "private-server_" + host + "_" + ALogin;
  LogHook()->LogDebug(nullptr, "GetWalletLogin change login to " + result);
  return result;
}

bool IsEncodedPassword(const TQ3XSecureString& AValue) {
  for (std::string_view prefix : secure_password_store_detail::KCredentialPrefixes)
    if (AValue.StartsWith(prefix, false)) return true;
  return false;
}

bool IsKeyringReference(const TQ3XSecureString& AValue) {
  return AValue.StartsWith(secure_password_store_detail::KReferencePrefix, false);
}

TQ3XSecureString KeyringReferenceOrEmpty(const TQ3XSecureString& AValue) {
  return IsKeyringReference(AValue) ? AValue : TQ3XSecureString();
}

TQ3XSecureString TQ3XSecurePasswordStore::EncodePassword(const std::string& AAccountName,
                                                         const TQ3XSecureString& APassword) {
  if (secure_password_store_detail::IsBlankName(AAccountName) || APassword.IsEmpty()) return {};
  if (KeychainWrite(LowerAccountName(AAccountName), APassword) == 0)
    return secure_password_store_detail::NewKeyringReference();
  LogHook()->LogWarning(this, "Unable to store password into linux store (gnomekeyring)");
  return APassword;
}

TQ3XSecureString TQ3XSecurePasswordStore::DecodePassword(const std::string& AAccountName,
                                                         const TQ3XSecureString& APassword) {
  if (secure_password_store_detail::IsBlankName(AAccountName) || APassword.IsEmpty()) return {};
  if (IsKeyringReference(APassword)) return KeychainRead(LowerAccountName(AAccountName));
  return APassword;
}

void TQ3XSecurePasswordStore::RemovePassword(const std::string& AAccountName) {
  if (secure_password_store_detail::IsBlankName(AAccountName)) return;
  if (KeychainDelete(LowerAccountName(AAccountName)) != 0)
    LogHook()->LogWarning(this, "Unable to remove a password from linux store (gnomekeyring)");
}

TQ3XSecureString TQ3XSecurePasswordStore::EncodeBase64(const TQ3XSecureString& Astr) {
  if (Astr.StartsWith(secure_password_store_detail::KTransportPrefix, false)) return Astr;
  return secure_password_store_detail::KTransportPrefix + Astr.ToBase64();
}

}  // namespace q3x

#undef VEXLO_PUBLIC_CLOUD_HOST
