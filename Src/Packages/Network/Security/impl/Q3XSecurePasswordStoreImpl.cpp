#include "Packages/Network/Security/impl/Q3XSecurePasswordStoreImpl.h"

#include <glib.h>
#include <sys/random.h>

#include <cstdint>
#include <string_view>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XUnicode.h"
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

// A random (version 4) GUID.
TGUID NewGuid() {
  uint8_t bytes[16] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
  }
  TGUID guid = TGUID::FromBytes(bytes);
  guid.D3 = static_cast<uint16_t>((guid.D3 & 0x0FFF) | 0x4000);
  guid.D4[0] = static_cast<uint8_t>((guid.D4[0] & 0x3F) | 0x80);
  return guid;
}

// "wc:" + Base64 of the UTF-16LE bytes of a new GUID's braced text.
TQ3XSecureString NewKeyringReference() {
  const std::string text = NewGuid().ToString();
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
      if (pos == start) ++pos;
      lower.append(AAccountName, start, pos - start);
    }
  }
  return lower;
}

std::string GetUrlHost(const std::string& AUrl) {
  std::string host = AUrl;
  if (StartsWithTextAscii(host, "http://")) host.erase(0, 7);
  if (StartsWithTextAscii(host, "https://")) host.erase(0, 8);
  if (const size_t slash = host.find('/'); slash != std::string::npos) host.resize(slash);
  if (const size_t at = host.find('@'); at != std::string::npos) host.erase(0, at + 1);
  if (const size_t colon = host.find(':'); colon != std::string::npos) host.resize(colon);
  return host;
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

TQ3XSecureString TQ3XSecurePasswordStore::EncodeBase64(const TQ3XSecureString& Astr) {
  if (Astr.StartsWith(secure_password_store_detail::KTransportPrefix, false)) return Astr;
  return secure_password_store_detail::KTransportPrefix + Astr.ToBase64();
}

}  // namespace q3x

#undef VEXLO_PUBLIC_CLOUD_HOST
