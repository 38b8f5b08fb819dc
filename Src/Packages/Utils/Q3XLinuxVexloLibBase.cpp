// The string-converting wrappers of the TLS check and of the keyring
// helpers. Logins and secrets are already UTF-8; the secret goes to the
// helper straight from the secure value's own block, and the helper's answer
// is copied into a secure value and wiped before it is freed, so no clear
// copy is left behind.
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

bool CheckTLSCertificates(const std::string& AHost, const void* AData, int32_t ASize, std::string& AError) {
  AError.clear();
  LogHook()->LogDebug(nullptr, "QztTLSCheck start: p=%p size=%d", {AData, ASize});
  char* error = QztTLSCheck(AHost.c_str(), AData, ASize);
  LogHook()->LogDebug(nullptr, "QztTLSCheck done: p=%p", {static_cast<const void*>(error)});
  if (!error) return true;
  AError = error;
  free(error);
  return false;
}

int32_t KeychainWrite(const std::string& ALogin, const TQ3XSecureString& APassword) {
  const char* password = static_cast<const char*>(APassword);
  return QztKeychainWrite(ALogin.c_str(), password ? password : "");
}

int32_t KeychainDelete(const std::string& ALogin) { return QztKeychainDelete(ALogin.c_str()); }

TQ3XSecureString KeychainRead(const std::string& ALogin) {
  char* found = QztKeychainRead(ALogin.c_str());
  if (!found) return {};
  const size_t length = std::strlen(found);
  TQ3XSecureString result(std::string_view(found, length));
  explicit_bzero(found, length);
  std::free(found);
  return result;
}

}  // namespace q3x
