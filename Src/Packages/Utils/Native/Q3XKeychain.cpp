// The keyring helpers: passwords kept as items of the desktop keyring (the
// freedesktop secret service, reached through libsecret), one item per login.
//
// An item has the schema "com.vexlo.auth.Password" with one string attribute,
// "login"; it lives in the default collection and is labelled with the login.
// Storing under a login that already has an item replaces its secret.
#include <libsecret/secret.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Packages/Utils/Q3XLinuxVexloLibBase.h"

namespace q3x::keychain_detail {

const SecretSchema* PasswordSchema() {
  static const SecretSchema schema = {
      "com.vexlo.auth.Password",
      SECRET_SCHEMA_NONE,
      {{"login", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

}  // namespace q3x::keychain_detail

extern "C" int32_t QztKeychainWrite(const char* ALogin, const char* APassword) {
  if (!ALogin || !APassword) return -1;
  GError* error = nullptr;
  // The returned flag is not examined: the error slot alone tells.
  secret_password_store_sync(q3x::keychain_detail::PasswordSchema(), SECRET_COLLECTION_DEFAULT, ALogin,
                             APassword, nullptr, &error, "login", ALogin, nullptr);
  if (!error) return 0;
  std::fprintf(stderr, "QztKeychainWrite: can not store password for login %s: error: %s\n", ALogin,
               error->message);
  g_error_free(error);
  return -1;
}

extern "C" char* QztKeychainRead(const char* ALogin) {
  if (!ALogin) return nullptr;
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(q3x::keychain_detail::PasswordSchema(), nullptr, &error, "login",
                                             ALogin, nullptr);
  if (error) {
    std::fprintf(stderr, "QztKeychainRead: can not read password for login %s: error: %s\n", ALogin,
                 error->message);
    g_error_free(error);
    return nullptr;
  }
  if (!found) {
    std::fprintf(stderr, "QztKeychainRead: empty password for login %s\n", ALogin);
    return nullptr;
  }
  // The caller frees the answer with free(); libsecret's own buffer is wiped
  // as it is released.
  const size_t length = std::strlen(found);
  char* answer = static_cast<char*>(std::malloc(length + 1));
  if (answer) std::memcpy(answer, found, length + 1);
  secret_password_free(found);
  return answer;
}

extern "C" int32_t QztKeychainDelete(const char* ALogin) {
  if (!ALogin) return -1;
  GError* error = nullptr;
  // False without an error: there was no item to remove.
  secret_password_clear_sync(q3x::keychain_detail::PasswordSchema(), nullptr, &error, "login", ALogin,
                             nullptr);
  if (!error) return 0;
  std::fprintf(stderr, "QztKeychainDelete: can not remove password for login %s: error: %s\n", ALogin,
               error->message);
  g_error_free(error);
  return -1;
}
